/*
 * Opens account pages in a running test game and checks what they show, log and send. The fixture
 * puts a signed-in player in place first; each test then opens a page and calls its handler
 * directly. Server answers are supplied by the test where a request is expected.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/account/AlertSettingHandler.h"
#include "game/account/AlertTestSwitchHandler.h"
#include "game/account/AlertUpgradeHandler.h"
#include "game/frame/Global.h"
#include "game/net/NetFixture.h"
#include "game/platform/PlatformManager.h"

namespace {

using game::Global;
using nettest::okEnvelope;
using protocol::Json;

class AccountPages : public nettest::NetFixture {
  protected:
    // The base set-up must come first, since this replaces the player and token afterwards. The
    // token is held both in the model and in the network manager.
    void SetUp() override {
        NetFixture::SetUp();
        Global::userModel = std::make_shared<protocol::UserModel>("tok");
        Global::userModel->mid = 41;
        Global::userModel->level = 3.75f;
        manager().xtoken = "tok";
    }
    // Gives the page two frames to appear and returns null if it did not, which callers assert on.
    engine::Node* open(game::GameAsset page, game::PageParam param = {}) {
        Global::instance()->showGamePage(page, std::move(param));
        app.frames(2);
        return app.node(game::gameAssetName(page));
    }
    std::string text(const std::string& path) {
        auto* label = app.find<engine::Label>(path);
        return label ? label->text() : "<none>";
    }
};

TEST_F(AccountPages, TheUpdateCheckComparesVersionsNumberByNumber) {
    game::PlatformManager::instance().appInfo.version_name = "1.0.9";
    ASSERT_TRUE(open(game::GameAsset::AlertSetting));
    // The level 3.75 is cut to 3, not rounded.
    EXPECT_EQ(text("AlertSetting/Panel/Player/Level/Label"), "LV.3");
    struct Case {
        const char* server;
        bool offered;
    };
    // 1.0.10 is newer than 1.0.9 although it sorts before it as text. It has to be the last case,
    // because the upgrade page it opens stays open and would break the checks of a later case.
    for (const Case& c : {Case{"1.0.9", false}, Case{"1.0.8", false}, Case{"1.0.10", true}}) {
        SCOPED_TRACE(c.server);
        // Drops the toast line of the previous case.
        app.log().clear();
        app.find<game::AlertSettingHandler>("AlertSetting")->checkUpdate();
        app.frame();
        answer({200, okEnvelope(Json{{"info", {{"version", c.server}, {"download_url", "https://x/1.apk"}}}}),
                ""});
        EXPECT_EQ(app.node("AlertUpgrade") != nullptr, c.offered);
        EXPECT_EQ(app.log().contains("toast: 暂无新版本!"), !c.offered);
    }
    EXPECT_EQ(text("AlertUpgrade/Panel/Title"), "发现新版本(V1.0.10)");
}

TEST_F(AccountPages, TheRecommendationSwitchSurvivesALogin) {
    ASSERT_TRUE(open(game::GameAsset::AlertSetting));
    app.find<game::AlertSettingHandler>("AlertSetting")->recommend();
    EXPECT_TRUE(Global::userModel->recommend);
    // Same player id but a fresh model without the choice, so the flag must come back from
    // somewhere other than the old model.
    Global::userModel = std::make_shared<protocol::UserModel>("tok2");  // the next login's answer
    Global::userModel->mid = 41;
    engine::destroyImmediate(app.node("AlertSetting"));
    ASSERT_TRUE(open(game::GameAsset::AlertSetting));
    EXPECT_TRUE(Global::userModel->recommend);
}

TEST_F(AccountPages, TheRoleSwitchWaitsForALogin) {
    // Both copies of the token have to go for the player to count as logged out.
    manager().xtoken.clear();
    Global::userModel->token.clear();
    Global::instance()->showGamePage(game::GameAsset::AlertTestSwitch);
    app.frames(2);
    auto* page = app.find<game::AlertTestSwitchHandler>("TopCanvas/AlertTestSwitch");
    ASSERT_TRUE(page);
    EXPECT_FALSE(app.find<engine::Button>("TopCanvas/AlertTestSwitch/Panel/Row1")->interactable());
    // Calls the handler past the disabled button, so its own check for a login is tested too.
    page->testRowClickedAction(1);
    app.frames(2);
    EXPECT_TRUE(app.http().sent().empty()) << "no request without a token, so no logout";
    EXPECT_TRUE(Global::userModel) << "still the same player";
}

// The percentage is cut down, so 0.999 shows 99% and 100% appears only when the download is
// complete.
TEST_F(AccountPages, UpgradeProgressShowsTheWholePercent) {
    EXPECT_EQ(game::AlertUpgradeHandler::progressText(0.999f), "正在下载 99%");
    EXPECT_EQ(game::AlertUpgradeHandler::progressText(0.f), "正在下载 0%");
    EXPECT_EQ(game::AlertUpgradeHandler::progressText(1.f), "正在下载 100%");
}

}  // namespace
