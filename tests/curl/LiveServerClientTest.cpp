#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/backend/curl/CurlHttp.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkDownloader.h"
#include "game/net/NetworkManager.h"
#include "server/support/LiveServer.h"
#include "testkit/TestApp.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The client on libcurl against the real server front end on loopback, with the settings file the
// server writes for it.
class LiveClient : public ::testing::Test {
  protected:
    LiveClient() : server(dir.path()) {
        server.folder().writeClientSettings(server.port());
        testkit::TestAppOptions options;
        options.settingsJson = readAll(server.folder().clientSettingsFile());
        options.startMillis = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        engine::CurlOptions curl;
        curl.caFile = server.folder().certFile().string();
        options.http = std::make_unique<engine::CurlHttp>(curl);
        app = std::make_unique<testkit::TestApp>(std::move(options));
        app->boot();
    }
    // Runs frames, letting real time pass, until `done` holds or ten seconds went by.
    bool runUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            app->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    server::testing::TempDir dir;
    server::testing::LiveServer server;
    std::unique_ptr<testkit::TestApp> app;
};

TEST_F(LiveClient, ASignedLoginAndAQueuedCallAreAnsweredThroughTheFrameLoop) {
    game::NetworkManager& manager = *game::NetworkManager::Instance();
    std::optional<protocol::UserModel> user;
    std::optional<game::NetError> loginError;
    manager.dataRequest<protocol::UserModel>(game::GameRequests::login("device-live", "live-code", {}),
                                             [&](auto response, auto error) {
                                                 if (response && !error) user = response->data;
                                                 loginError = error;
                                             });
    ASSERT_TRUE(runUntil([&] { return user || loginError; }));
    ASSERT_FALSE(loginError) << loginError->code << " " << loginError->msg;
    ASSERT_FALSE(user->token.empty());

    manager.xtoken = user->token;
    std::optional<protocol::GameInfos> infos;
    std::optional<game::NetError> infoError;
    manager.addRequest(game::GameRequests::gameInfo([&](auto response, auto error) {
        if (response && !error) infos = response->data;
        infoError = error;
    }));
    ASSERT_TRUE(runUntil([&] { return infos || infoError; }));
    ASSERT_FALSE(infoError) << infoError->code << " " << infoError->msg;
    EXPECT_FALSE(infos->field.empty());

    // A token the server never issued ends in the 401 path.
    manager.xtoken = "forged";
    std::optional<game::NetError> refused;
    manager.addRequest(game::GameRequests::gameInfo([&](auto, auto error) { refused = error; }));
    ASSERT_TRUE(runUntil([&] { return refused.has_value(); }));
    EXPECT_EQ(refused->code, 401);
}

TEST_F(LiveClient, ADownloadResumesFromAPartialFileOverHttpRange) {
    std::string package(2 * 1024 * 1024 + 4321, '\0');
    for (std::size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 7 + i / 5000);
    fs::create_directories(server.folder().installerDir());
    { std::ofstream(server.folder().installerDir() / "vegstall-9.9.9.apk", std::ios::binary) << package; }
    const fs::path target = fs::path(app->dataDir()) / "999.apk";
    { std::ofstream(target, std::ios::binary) << package.substr(0, 1024 * 1024); }

    std::vector<float> progress;
    std::optional<std::string> completed;
    int failures = 0;
    game::NetworkManager::Instance()->download(
        "https://127.0.0.1:" + std::to_string(server.port()) + "/download/vegstall-9.9.9.apk", "999.apk",
        [&](float p, game::NetworkDownloader&) { progress.push_back(p); },
        [&](const std::string& path) { completed = path; }, [&] { ++failures; });
    ASSERT_TRUE(runUntil([&] { return completed || failures > 0; }));
    EXPECT_EQ(failures, 0);
    ASSERT_TRUE(completed);
    EXPECT_EQ(*completed, target.string());
    ASSERT_FALSE(progress.empty());
    EXPECT_GT(progress.front(), 0.45f) << "the stored megabyte counts from the start";
    EXPECT_FLOAT_EQ(progress.back(), 1.f);
    EXPECT_EQ(readAll(target), package);

    // The whole file is there now: asking for more gets 416, which throws the stored copy away.
    completed.reset();
    game::NetworkManager::Instance()->download(
        "https://127.0.0.1:" + std::to_string(server.port()) + "/download/vegstall-9.9.9.apk", "999.apk", {},
        [&](const std::string& path) { completed = path; }, [&] { ++failures; });
    ASSERT_TRUE(runUntil([&] { return completed || failures > 0; }));
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
