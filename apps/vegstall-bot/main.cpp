// vegstall-bot: a headless autoplayer on the game's own engine. It logs in with the server's client
// settings, plays the market for N game minutes and exits 0 only when the client's balances, fields and
// shelves end equal to the server's and no error toast was shown.
#include <CLI/CLI.hpp>

#include <filesystem>

#include "BotRun.h"

int main(int argc, char** argv) {
    CLI::App cli{"vegstall-bot — plays the village market without a screen"};
    bot::BotOptions options;
    cli.add_option("--settings", options.settingsFile, "the server's client-settings.json")->required();
    cli.add_option("--minutes", options.minutes, "game minutes to play")->check(CLI::Range(0.05, 600.0));
    cli.add_option("--data", options.dataDir,
                   "the bot client's data folder (default: a fresh temporary one)");
    cli.add_option(
           "--speed", options.speed,
           "game seconds per wall second, at most; at or below the server's pace (1, or 60 with --fast)")
        ->check(CLI::Range(0.5, 1000.0));
    cli.add_flag("--new-player", options.newPlayer,
                 "log in as a WeChat player of this data folder's own (a fresh folder is a new player) "
                 "instead of the developer player");
    CLI11_PARSE(cli, argc, argv);
    return bot::runBot(options);
}
