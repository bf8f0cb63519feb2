/*
 * Turns the command line into server options, then either prints the stored events or runs the
 * server, whose result becomes the exit code.
 */
#include <CLI/CLI.hpp>

#include "server/app/ServerApp.h"

int main(int argc, char** argv) {
    CLI::App app{"vegstall-server: the game, log and A/B-test service for local play and tests"};
    server::ServerAppOptions options;
    std::string content;
    bool events = false;
    app.add_option("--data", options.dataDir, "data folder (database, certificate, settings)")->required();
    app.add_option("--listen", options.listen, "HOST:PORT to listen on; port 0 picks a free one");
    app.add_option("--content", content, "game content file");
    app.add_option("--database", options.database,
                   "postgresql://... to share one PostgreSQL database between servers; default the data "
                   "folder's SQLite file");
    app.add_option("--public-url", options.publicUrl,
                   "https://HOST:PORT players reach the server at (a load balancer in front of several)");
    app.add_flag("--fast", options.fast, "growth and timers run 60 times faster");
    app.add_flag("--events", events, "print the stored analytics events and exit");
    // Returns from main on a parse error or after --help, so nothing below runs with incomplete
    // options.
    CLI11_PARSE(app, argc, argv);
    // Comes before the content file is chosen, since printing needs only the data folder and the
    // database; --data stays required here too.
    if (events) return server::printEvents(options.dataDir, options.database);
    options.contentFile =
        content.empty() ? server::defaultContentFile(VEGSTALL_ASSET_DIR) : std::filesystem::path(content);
    return server::runServer(options);
}
