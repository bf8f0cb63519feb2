/*
 * Runs the real controller inside a test app and steps it frame by frame. Each test boots its own
 * app, acts through the one Global instance, then inspects the scene tree and the recorded native
 * calls. Global's hooks, its player and the page handler table are static, so lambdas that capture
 * a test's locals are removed before the test ends. Work that is due on a frame or after a delay
 * has to be stepped before it can be checked, and pages of the main canvas need GameMain opened
 * first.
 */
#include <gtest/gtest.h>

#include "engine/store/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "game/data/GameUtil.h"
#include "game/frame/AppObjectPool.h"
#include "game/frame/Global.h"
#include "game/frame/PageHandlers.h"
#include "protocol/records/Crop.h"
#include "protocol/records/DrawCashType.h"
#include "protocol/records/UpgradeInfo.h"
#include "testkit/TestApp.h"

using game::GameAsset;
using game::Global;
using testkit::TestApp;

namespace {

TEST(GlobalBoot, BootMakesOneControllerThatOpensTheLoginPage) {
    TestApp app;
    app.boot();
    ASSERT_NE(Global::instance(), nullptr);
    EXPECT_EQ(&Global::instance()->node(), app.node("Global"));
    EXPECT_NE(app.node("TopCanvas/LoginWindow"), nullptr);
    EXPECT_NE(app.node("LoginBGTexture"), nullptr);
    EXPECT_TRUE(Global::instance()->isBgVoicePlaying()) << "the background music starts on the first frame";

    // A second controller destroys its own object at once and leaves the first in charge.
    Global* first = Global::instance();
    app.engine().assets().spawn("Prefabs/Global", app.scene());
    // Gives the second controller a frame to start and remove itself.
    app.frame();
    EXPECT_EQ(Global::instance(), first);
    int controllers = 0;
    // alive() keeps an already destroyed controller out of the count.
    for (auto* g : app.scene().findComponents<Global>(true)) controllers += g->alive() ? 1 : 0;
    EXPECT_EQ(controllers, 1);

    // The login page is not made twice while its background exists.
    Global::instance()->showGamePage(GameAsset::LoginWindow);
    app.frame();
    int loginPages = 0;
    // Counts the children by name, because a lookup by path would return one node even if there
    // were two.
    for (auto* n : app.node("TopCanvas")->children()) loginPages += n->name() == "LoginWindow";
    EXPECT_EQ(loginPages, 1);
}

TEST(GlobalBackKey, TwoPressesWithinTwoSecondsCloseTheApp) {
    struct Case {
        std::int64_t gapMillis;
        bool closes;
    };
    // The limit is exclusive: a gap of 1999 ms closes the app and exactly 2000 ms does not.
    for (Case c : {Case{1999, true}, Case{2000, false}, Case{5000, false}}) {
        testkit::TestAppOptions options;
        options.mobile = true;
        TestApp app(std::move(options));
        app.boot();
        app.clock().advanceMillis(2500);  // past the window that starts when the controller is made
        app.pressBack();
        app.frame();
        EXPECT_TRUE(app.native().callsTo("ExitApplication").empty());
        EXPECT_NE(app.node("TipWindow"), nullptr) << "the first press shows the toast";
        // The gap runs between the frames that handle the presses, so one frame's length is taken
        // off the manual advance to land exactly on 1999 or 2000.
        app.clock().advanceMillis(c.gapMillis - app.frameMillis());  // the next frame adds its own step
        app.pressBack();
        app.frame();
        EXPECT_EQ(!app.native().callsTo("ExitApplication").empty(), c.closes) << "gap " << c.gapMillis;
    }
}

TEST(GlobalBackKey, APressSoonAfterStartClosesAndDesktopIgnoresTheKey) {
    {
        testkit::TestAppOptions options;
        options.mobile = true;
        TestApp app(std::move(options));
        app.boot();
        // No time is skipped after boot, so this press still falls in the window that the
        // controller's start opens, and a single press is enough.
        app.pressBack();
        app.frame();
        EXPECT_EQ(app.native().callsTo("ExitApplication").size(), 1u);
    }
    // Default options leave the mobile flag unset, so two quick presses, enough to close the app
    // on mobile, do nothing.
    TestApp desktop;
    desktop.boot();
    desktop.pressBack();
    desktop.frame();
    desktop.pressBack();
    desktop.frame();
    EXPECT_TRUE(desktop.native().callsTo("ExitApplication").empty());
}

TEST(GlobalInterstitial, TimerRunsOnlyForCashOutPlayersInTheGame) {
    TestApp app;
    app.boot();
    Global& global = *Global::instance();
    int requests = 0;
    // The hook stands in for the ad request and counts calls. It captures a local by reference, so
    // it has to be cleared at the end of the test.
    Global::hooks().interstitial = [&](Global&, protocol::ADEventType type) {
        EXPECT_EQ(type, protocol::ADEventType::FixedTime);
        ++requests;
    };
    Global::gameConfig.ad->insert_interval = 60;
    Global::userModel = std::make_shared<protocol::UserModel>("token");
    Global::userModel->role = protocol::UserType::normal;
    global.enterGameSuccess = true;
    // One second more than the interval, so a timer that ran for this player would have fired.
    app.advance(61);
    EXPECT_EQ(requests, 0) << "a normal player never advances the timer";
    EXPECT_EQ(global.interstitialSeconds(), 0.f);

    Global::userModel->role = protocol::UserType::drawCash;
    // The step on which the float sum of 0.02 s steps first exceeds 60.
    int expectedSteps = 0;
    // Repeats the timer's own float addition instead of assuming a count. Exactly 0.02 would reach
    // 60 after 3000 steps and pass it on step 3001, but rounding in 0.02f can move that point.
    for (float sum = 0; sum <= 60.f; ++expectedSteps) sum += 0.02f;
    // Stops one step short to show that the request doesn't come early; the next frame has to
    // trigger it.
    app.frames(expectedSteps - 1);
    EXPECT_EQ(requests, 0);
    app.frames(1);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(global.interstitialSeconds(), 0.f) << "the sum restarts at 0";

    global.enterGameSuccess = false;
    // Ten steps would add 0.2 s if the timer still ran.
    app.frames(10);
    EXPECT_EQ(global.interstitialSeconds(), 0.f) << "outside the game the timer stands still";
    Global::hooks().interstitial = nullptr;
}

TEST(GlobalPages, CreationFollowsTheTable) {
    TestApp app;
    app.boot();
    Global& global = *Global::instance();
    // The main canvas belongs to GameMain, so this page has to exist before the alert pages below
    // can be attached.
    global.showGamePage(GameAsset::GameMain);
    app.frame();
    ASSERT_NE(app.node("GameMain/MainCanvas/MainContainer"), nullptr);
    // Global keeps its own references to these nodes, and they must point at the page just
    // created.
    EXPECT_EQ(global.mainCanvasTrans.get(), app.node("GameMain/MainCanvas"));
    EXPECT_EQ(global.mainContainerTrans.get(), app.node("GameMain/MainCanvas/MainContainer"));

    // Wrong parameter types create nothing.
    global.showGamePage(GameAsset::AlertUpgrade, std::string("not an upgrade"));
    global.showGamePage(GameAsset::AlertDrawRecord, 3);
    global.showGamePage(GameAsset::AlertUnlockProp, 1.5f);
    // The parameter type has to match the page: the plain int 3 isn't accepted where a
    // DrawCashType is expected.
    EXPECT_TRUE(global.mainCanvasActiveAlertPages().empty());
    global.showGamePage(GameAsset::AlertUpgrade, protocol::UpgradeInfo{});
    global.showGamePage(GameAsset::AlertDrawRecord, protocol::DrawCashType::redpacket);
    app.frame();
    auto pages = global.mainCanvasActiveAlertPages();
    // Stops before indexing if a page is missing. The list follows the order in which the pages
    // were opened.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->name(), "AlertUpgrade");
    EXPECT_EQ(pages[1]->name(), "AlertDrawRecord");

    // Handler rows pass the parameter and callback to the page's own handler.
    std::any seenParam;
    // The handler table outlives this test, and the lambda writes to a local, so the entry is
    // reset to nullptr once it has been checked.
    game::PageHandlers::instance().setConfigure(
        GameAsset::AlertSetting,
        [&](engine::Node& page, const game::PageParam& param, const game::PageCallback&) {
            EXPECT_EQ(page.name(), "AlertSetting");
            seenParam = param;
        });
    global.showGamePage(GameAsset::AlertSetting, 42);
    // No frame has run since the call, so the handler is invoked inside showGamePage itself.
    ASSERT_TRUE(seenParam.has_value());
    EXPECT_EQ(std::any_cast<int>(seenParam), 42);
    game::PageHandlers::instance().setConfigure(GameAsset::AlertSetting, nullptr);

    // clearMask hides the dimming background of the three settings sub-pages.
    global.showGamePage(GameAsset::AlertAboutMe, {}, {}, true);
    global.showGamePage(GameAsset::AlertCancellation, {}, {}, false);
    // Alpha 0 makes the background invisible while the image stays in place; the page opened with
    // false keeps a visible one.
    EXPECT_EQ(app.find<engine::Image>("GameMain/MainCanvas/AlertAboutMe")->color(),
              (engine::Color{255, 255, 255, 0}));
    EXPECT_NE(app.find<engine::Image>("GameMain/MainCanvas/AlertCancellation")->color().a, 0);

    // Pages on the top layer, and values that are not pages.
    global.showGamePage(GameAsset::AlertTestSwitch);
    EXPECT_NE(app.node("TopCanvas/AlertTestSwitch"), nullptr);
    // Role3 and TipWindow are valid assets but not pages, so showGamePage must leave the node
    // count unchanged. Toasts go through showToast instead.
    std::size_t before = app.scene().nodeCount();
    global.showGamePage(GameAsset::Role3);
    global.showGamePage(GameAsset::TipWindow);
    EXPECT_EQ(app.scene().nodeCount(), before);
}

TEST(GlobalPages, SeedPageComesBackFromThePoolAndIsRefilledLater) {
    TestApp app;
    app.boot();
    Global& global = *Global::instance();
    global.showGamePage(GameAsset::GameMain);
    app.frame();
    std::vector<std::string> refreshed;
    // The refresh handler receives the list node inside the page, not the page itself, along with
    // the parameter the page was opened with.
    game::PageHandlers::instance().setRefresh(GameAsset::AlertCrop,
                                              [&](engine::Node& list, const game::PageParam& param) {
                                                  EXPECT_EQ(list.name(), "GrownTableView");
                                                  refreshed.push_back(std::any_cast<std::string>(param));
                                              });
    global.showGamePage(GameAsset::AlertCrop, std::string("field 1"));
    engine::Node* first = app.node("GameMain/MainCanvas/AlertCrop");
    ASSERT_NE(first, nullptr);
    app.advance(0.1);
    EXPECT_TRUE(refreshed.empty()) << "the list fills 0.2 s after the page opened";
    // 0.1 + 0.15 s passes the 0.2 s delay, so the list has been filled exactly once by now.
    app.advance(0.15);
    EXPECT_EQ(refreshed, (std::vector<std::string>{"field 1"}));

    // Parks the page in the pool, from which the next showGamePage for the same asset takes it.
    game::AppObjectPool::Instance()->storeObject(first, GameAsset::AlertCrop, false);
    app.frame();
    global.showGamePage(GameAsset::AlertCrop, std::string("field 2"));
    EXPECT_EQ(app.node("GameMain/MainCanvas/AlertCrop"), first) << "the same page object is reused";
    // A reused page waits for the delay again and must get the new parameter, not the one from its
    // first opening.
    app.advance(0.25);
    EXPECT_EQ(refreshed.back(), "field 2");
    // The lambda captures the local refreshed, so it must not stay in the shared table.
    game::PageHandlers::instance().setRefresh(GameAsset::AlertCrop, nullptr);
}

TEST(GlobalLogout, ReturnsToTheLoginPageAndClearsThePlayer) {
    TestApp app;
    app.boot();
    Global& global = *Global::instance();
    Global::userModel = std::make_shared<protocol::UserModel>("token");
    Global::userModel->role = protocol::UserType::drawCash;
    // Saves the record as well, so the test can show that logging out clears the stored player
    // along with the one in memory.
    game::GameUtil::savePrefsValue("userInfo", *Global::userModel);
    app.node("TopCanvas/LoginWindow")->setActive(false);  // the login page is gone once the game opens
    // The login page isn't made again while its background exists, so the background is removed to
    // let logout build a new one.
    engine::destroyImmediate(app.node("LoginBGTexture"));
    global.showGamePage(GameAsset::GameMain);
    global.showGamePage(GameAsset::AlertSetting);
    global.enterGameSuccess = true;
    global.ripedCount = 4;
    app.frame();
    // Confirms there is an open page to clear; otherwise the empty list after logout would prove
    // nothing.
    ASSERT_EQ(global.mainCanvasActiveAlertPages().size(), 1u);

    global.logout();
    // The checks come after one frame, which lets the removal of GameMain take effect.
    app.frame();
    EXPECT_EQ(app.node("GameMain"), nullptr);
    EXPECT_TRUE(global.mainCanvasActiveAlertPages().empty());
    // The player had the drawCash role, so a false here shows that the role went with the player.
    EXPECT_FALSE(Global::canDrawCash());
    EXPECT_FALSE(global.enterGameSuccess);
    EXPECT_EQ(global.ripedCount, 0);
    // A record left in the store would let a later read find the old login token.
    EXPECT_FALSE(app.engine().store().hasKey("userInfo"));
    EXPECT_NE(app.node("LoginBGTexture"), nullptr);
}

TEST(GlobalToast, ReusesTheParkedToastWindow) {
    TestApp app;
    app.boot();
    Global& global = *Global::instance();
    global.showToast("你好", false);
    engine::Node* window = app.node("TipWindow");
    ASSERT_NE(window, nullptr);
    // Parking takes the window out of reach of a lookup by name, as the next check shows.
    game::AppObjectPool::Instance()->storeObject(window, GameAsset::TipWindow, false);
    EXPECT_EQ(app.node("TipWindow"), nullptr);
    global.showToast("再见", false);
    // The same address means that the parked window was taken back and no second one was built.
    EXPECT_EQ(app.node("TipWindow"), window);
    EXPECT_EQ(window->parent(), app.node("TopCanvas"));

    global.showToast("系统提示", true);
    // With true, the message goes to the platform's own toast. Exactly one recorded call also
    // shows that the two earlier toasts stayed inside the game.
    ASSERT_EQ(app.native().callsTo("ShowToast").size(), 1u);
}

}  // namespace
