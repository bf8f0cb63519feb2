/*
 * Fetches the pages that need no signed call, the legal texts and avatar pictures, and checks the
 * version announced from installers in the data folder. The first test logs in through a signed
 * client, then follows the links found in the answers with plain GET requests to a live server.
 * The second starts no server: it prepares a DataFolder, drops files into it and reads the
 * announcement back.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/image/Png.h"
#include "server/game/PublicPages.h"
#include "server/support/LiveServer.h"
#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

TEST(PublicPages, ServesTheLegalPagesAndEachPlayersAvatar) {
    TempDir dir;
    LiveServer server(dir.path());
    SignedClient client(server.port(), server.folder().certFile(), server.folder().settings().signKey);
    const std::string base = "https://127.0.0.1:" + std::to_string(server.port());

    const auto login = client.call(ApiType::login, params({{"uid", "d"}, {"code", "avatar-1"}}));
    ASSERT_EQ(login.envelope.ret, 1) << login.body;
    const auto mid = login.envelope.data["mid"].get<std::int64_t>();
    const std::string image = login.envelope.data["image"];
    ASSERT_EQ(image, base + "/avatar/" + std::to_string(mid) + ".png");
    client.token = login.envelope.data["token"];

    // The ASSERT above proves that image starts with base, so cutting base off leaves a bare path
    // such as /avatar/7.png for Get.
    const auto avatar = client.http().Get(image.substr(base.size()));
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->status, 200);
    EXPECT_EQ(avatar->get_header_value("Content-Type"), "image/png");
    const auto picture = engine::decodePng(
        std::span(reinterpret_cast<const std::uint8_t*>(avatar->body.data()), avatar->body.size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 128);
    EXPECT_EQ(PublicPages::avatarPng(mid), avatar->body) << "the same picture on every request";
    // The neighbouring id must differ, or one constant picture for everybody would pass the line
    // before.
    EXPECT_NE(PublicPages::avatarPng(mid + 1), avatar->body);

    const auto links = client.call(ApiType::userAgreement).envelope.data["user_agreement"];
    for (const char* name : {"agreement_url", "policy_url"}) {
        const std::string link = links[name];
        ASSERT_TRUE(link.starts_with(base)) << link;
        const auto page = client.http().Get(link.substr(base.size()));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_NE(page->body.find("<title>"), std::string::npos);
    }
    EXPECT_EQ(client.call(ApiType::config).envelope.data["user_agreement"], links);

    // Each path fails in its own way: id zero, a climb to the key file, text after the suffix, no
    // digits, and twenty digits, more than 64 bits hold.
    for (const char* path : {"/avatar/0.png", "/avatar/../server-key.pem", "/avatar/12.png.bak",
                             "/avatar/x.png", "/avatar/99999999999999999999.png"}) {
        const auto refused = client.http().Get(path);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 404) << path;
    }
}

TEST(PublicPages, AnInstallerDroppedIntoTheDataFolderIsAnnounced) {
    TempDir dir;
    DataFolder folder(dir.path());
    folder.prepare();
    EXPECT_EQ(folder.announcedVersion()["version"], "1.0.0") << "the settings' version without installers";
    // Compared as text, 1.0.9 would beat 1.0.10, so the expected answer needs a comparison number
    // by number. The last two names carry no usable version and must not win.
    for (const char* name : {"vegstall-1.0.9.apk", "vegstall-1.0.10.apk", "vegstall-9.bad.apk", "notes.apk"})
        std::ofstream(folder.installerDir() / name) << "package";
    std::ofstream(folder.installerDir() / "vegstall-1.0.10.txt") << "修复了一些问题";
    const auto announced = folder.announcedVersion();
    EXPECT_EQ(announced["version"], "1.0.10");
    EXPECT_EQ(announced["log"], "修复了一些问题");
    EXPECT_EQ(announced["download_url"], "") << "filled in by the service once its address is known";
}

}  // namespace
}  // namespace server::testing
