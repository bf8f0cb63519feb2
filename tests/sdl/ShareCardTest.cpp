// The share card drawn by the real renderer: its picture carries the share link as a QR code that a
// phone's scanner (zbarimg here) reads back, the nickname, the code and the avatar.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "SdlStage.h"
#include "engine/core/Files.h"
#include "engine/http/ScriptedHttp.h"
#include "engine/image/Png.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"
#include "game/cashout/CameraCapture.h"
#include "game/cashout/ShareCardStamp.h"
#include "game/frame/Global.h"

namespace {

using game::CameraCapture;

std::string zbarRead(const std::string& file) {
    std::string out;
    if (FILE* pipe = popen(("zbarimg --raw -q '" + file + "' 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

int cards(engine::Scene& scene) {
    int count = 0;
    for (engine::Node* child : scene.roots())
        if (child->name() == "ShareScreen" && !child->destroyPending()) ++count;
    return count;
}

class ShareCard : public ::testing::Test {
  protected:
    void SetUp() override {
        game::registerGameComponents();
        user = std::make_shared<protocol::UserModel>("token");
        user->mid = 7;
        user->nick = "菜农小王";
        user->invite_code = "AB12CD34";
        user->share_url = "https://127.0.0.1:4433/invite?code=AB12CD34";
        game::Global::userModel = user;
    }
    void TearDown() override { game::Global::userModel.reset(); }

    // Frames until the card is written and gone; false when it never is.
    bool build() {
        CameraCapture::initShareScreen();
        CameraCapture::initShareScreen();  // a second call while the card is built makes no second card
        EXPECT_EQ(cards(stage.engine().scene()), 1);
        for (int i = 0; i < 30 && cards(stage.engine().scene()) > 0; ++i) stage.frame();
        return cards(stage.engine().scene()) == 0 && std::filesystem::exists(CameraCapture::shareImagePath());
    }

    sdltest::SdlStage stage{450, 800};
    protocol::UserModelPtr user;
};

TEST_F(ShareCard, APlayerWithoutAvatarGetsACardWhoseQrCodeReadsBackAsTheLink) {
    ASSERT_TRUE(build());
    const std::string path = CameraCapture::shareImagePath();
    EXPECT_EQ(zbarRead(path), user->share_url);
    const auto bytes = engine::readFile(path);
    ASSERT_TRUE(bytes);
    const auto picture = engine::decodePng(*bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 750);
    EXPECT_EQ(picture->height, 1334);
    EXPECT_EQ(game::ShareCardStamp::readFrom(*bytes), game::ShareCardStamp::of(*user));

    CameraCapture::initShareScreen();
    EXPECT_EQ(cards(stage.engine().scene()), 0) << "the current player's card is reused";
    user->share_url = "https://127.0.0.1:5544/invite?code=AB12CD34";  // another server
    ASSERT_TRUE(build());
    EXPECT_EQ(zbarRead(path), user->share_url);
}

TEST_F(ShareCard, TheAvatarIsDrawnOnTheCard) {
    auto& http = dynamic_cast<engine::ScriptedHttp&>(stage.engine().http());
    const auto avatar = engine::encodePng(engine::Bitmap::blank(64, 64, 0x2E86DEFF));
    http.setHandler([&](const engine::HttpRequestSpec& request) -> std::optional<engine::ScriptedReply> {
        if (request.url != "https://127.0.0.1:4433/avatar/7.png") return std::nullopt;
        return engine::ScriptedReply{200, std::string(avatar.begin(), avatar.end()), ""};
    });
    user->image = "https://127.0.0.1:4433/avatar/7.png";
    ASSERT_TRUE(build());
    const auto picture = engine::decodePng(*engine::readFile(CameraCapture::shareImagePath()));
    ASSERT_TRUE(picture);
    // The head circle of the card is at (375, 520).
    EXPECT_GT(sdltest::countNear(*picture, 335, 480, 415, 560, {0x2E, 0x86, 0xDE, 255}), 3000);
    // To look at the card: VEGSTALL_KEEP_SHARE_CARD=/some/where.png
    if (const char* keep = std::getenv("VEGSTALL_KEEP_SHARE_CARD"))
        std::filesystem::copy_file(CameraCapture::shareImagePath(), keep,
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
