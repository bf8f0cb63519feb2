#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace server {

struct ServerAppOptions {
    std::filesystem::path dataDir;
    std::string listen = "127.0.0.1:0";
    std::filesystem::path contentFile;  // empty: the default content
    bool fast = false;
    // Empty: the data folder's SQLite file. A "postgresql://" address: that database, which several
    // server processes may share.
    std::string database;
    // Where players reach this server (a load balancer in front of several): share links, avatars and
    // the installer link point there. Empty: this process's own address.
    std::string publicUrl;
};

// The whole server process: prepares the data folder, opens and migrates the database, binds, prints
// "listening on https://127.0.0.1:PORT", writes DIR/port and the client settings, and serves until
// SIGINT or SIGTERM. Returns the process exit code; failures are printed, never thrown.
int runServer(const ServerAppOptions& options);

// Prints every stored analytics event, one line each ("--events").
int printEvents(const std::filesystem::path& dataDir, const std::string& database = {});

// The content file used when none is named: the source tree's assets, else ./assets/content.
std::filesystem::path defaultContentFile(const std::filesystem::path& sourceAssetDir);

}  // namespace server
