#pragma once
#include <string>
#include <vector>

namespace bot {

struct BotOptions {
    std::string settingsFile;
    std::string dataDir;
    double minutes = 3;
    double speed = 10;  // game seconds per wall second, at most
    // Toast texts listed and counted but not failing the run (a known fault being worked on elsewhere).
    std::vector<std::string> toleratedToasts;
};

// Plays, checks the client's state against the server's and prints the summary; the exit code.
int runBot(const BotOptions& options);

}  // namespace bot
