/*
 * Runs the game's network layer over libcurl and TLS against a live server in the same process.
 * The fixture starts the server, writes the client's settings from it and boots the app. The tests
 * queue requests or downloads and then call runUntil, which runs frames until a callback has
 * stored an outcome. Callbacks write to locals captured by reference, so each wait has to finish
 * before the test goes on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "game/net/GameRequests.h"
#include "game/net/NetworkDownloader.h"
#include "game/net/NetworkManager.h"
#include "support/LiveClient.h"

namespace {

namespace fs = std::filesystem;
using livetest::LiveClient;
using livetest::readAll;

TEST_F(LiveClient, ASignedLoginAndAQueuedCallAreAnsweredThroughTheFrameLoop) {
    game::NetworkManager& manager = *game::NetworkManager::Instance();
    // Success and failure have separate slots and the wait ends on either, so a refused login
    // fails at once with its code and text instead of using up the whole time limit.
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

    // The token has to be in place before the call is queued and sent; the login above is the only
    // request here that goes out without one.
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
    // The bytes repeat every 256 without the second term, and 1048576 is a multiple of 256, so
    // data resumed from offset 0 would look like data from the right offset. Adding i / 5000
    // shifts the pattern by 209 at that point, which makes a wrong offset visible in the final
    // comparison.
    for (std::size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 7 + i / 5000);
    fs::create_directories(server.folder().installerDir());
    { std::ofstream(server.folder().installerDir() / "vegstall-9.9.9.apk", std::ios::binary) << package; }
    // The name matches the one given to download(), so the first megabyte written here is taken
    // for the rest of an interrupted download.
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
    // 1048576 of 2101473 bytes are already there, about 0.499, so the first report must lie above
    // 0.45; a download starting from zero would begin lower.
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
