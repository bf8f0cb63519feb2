#pragma once
// The client on libcurl against the real server front end on loopback, with the settings file the
// server writes for it. `prepare` runs on the server's data folder before the server starts (an
// installer to announce, say).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/backend/curl/CurlHttp.h"
#include "server/support/LiveServer.h"
#include "testkit/TestApp.h"

namespace livetest {

inline std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LiveSession {
  public:
    using Prepare = std::function<void(const server::DataFolder&)>;

    explicit LiveSession(const Prepare& prepare = {}) : server(prepared(dir, prepare)) {
        server.folder().writeClientSettings(server.port());
        testkit::TestAppOptions options;
        options.settingsJson = readAll(server.folder().clientSettingsFile());
        options.startMillis = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        engine::CurlOptions curl;
        curl.caFile = server.folder().certFile().string();
        auto transport = std::make_unique<engine::CurlHttp>(curl);
        http = transport.get();
        options.http = std::move(transport);
        app = std::make_unique<testkit::TestApp>(std::move(options));
        app->boot();
    }

    // Runs frames, letting real time pass, until `done` holds. The minute only ends a hang: a sanitizer
    // build on two loaded cores may need many seconds for a large download.
    bool runUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            app->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    std::string base() const { return "https://127.0.0.1:" + std::to_string(server.port()); }

    server::testing::TempDir dir;
    server::testing::LiveServer server;
    std::unique_ptr<testkit::TestApp> app;
    engine::CurlHttp* http = nullptr;  // the app's transport

  private:
    static const std::filesystem::path& prepared(const server::testing::TempDir& dir,
                                                 const Prepare& prepare) {
        if (prepare) {
            server::DataFolder folder(dir.path());
            folder.prepare();
            prepare(folder);
        }
        return dir.path();
    }
};

// A test with its own live server and client.
class LiveClient : public ::testing::Test, public LiveSession {};

}  // namespace livetest
