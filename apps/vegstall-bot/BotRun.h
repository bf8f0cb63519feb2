#pragma once
#include <string>
#include <vector>

namespace bot {

struct BotOptions {
    std::string settingsFile;
    std::string dataDir;
    double minutes = 3;
    // Game seconds per wall second, at most. Growth is timed by the server's clock, so this stays at or
    // below the server's own pace (1, or 60 for a server started with --fast).
    double speed = 1;
    // Log in through the simulated WeChat authorisation: a fresh data folder is a new player (with its
    // tutorial, once that exists, and its videos). Off by default: the developer player plays on.
    bool newPlayer = false;
    // Toast texts listed and counted but not failing the run (a known fault being worked on elsewhere).
};

// Plays, checks the client's state against the server's and prints the summary; the exit code.
int runBot(const BotOptions& options);

}  // namespace bot
