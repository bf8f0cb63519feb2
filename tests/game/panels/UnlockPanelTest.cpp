/*
 * Checks the dialog that unlocks a facility: what its buttons, tips and rows say for a given
 * balance, satisfaction and player role, and which requests its taps send. The fixture writes the
 * balance into the shared user model and then opens the page directly through Global, without a
 * tap on the main screen. From there a test taps buttons, plays videos or releases held answers,
 * and reads the outcome from labels, request counts and the shared model. The role has to be set
 * before the page opens, since it decides whether a video and the red packet row are offered.
 */
#include <gtest/gtest.h>

#include "PanelsFixture.h"
#include "game/frame/Global.h"
#include "game/market/MarketHooks.h"
#include "protocol/records/StatisticsFacility.h"

namespace paneltest {
namespace {

using game::Global;

const std::string kPage = "AlertUnlockProp/Panel/";

class UnlockPanel : public ::testing::Test {
  protected:
    PanelsFixture f;

    // Money and satisfaction are written first so that the dialog's first drawing already uses
    // them. The facility comes from the shared configuration, where a successful unlock is later
    // visible.
    void open(float money, int satisfaction, int variant = 0) {
        Global::userModel->money = money;
        Global::userModel->satisfaction = satisfaction;
        Global::instance()->showGamePage(
            game::GameAsset::AlertUnlockProp,
            protocol::StatisticsFacility(protocol::UnlockFrom::building,
                                         Global::gameConfig.getFacility(0, variant)));
        f.app.frames(2);
    }
};

// The cashier costs 1000 and needs satisfaction 10; one video makes up 300.
TEST_F(UnlockPanel, TheMainButtonFollowsTheShortfallRoundedUpAgainstOneVideo) {
    // An empty tip means the label must be empty, while an empty disableLabel means the whole
    // DisableRow must be hidden. The button text is compared only when the main button is expected
    // to show.
    struct Case {
        const char* name;
        float money;
        int satisfaction;
        bool cashOut;
        std::string button, tip, disableLabel;
        bool mainShown, disableShown;
        std::string conditionIcon;
    };
    const std::string shortTip = "钞票不足，快去招揽顾客赚钱吧";
    // The shortfall is 1000 minus the money, rounded up. At 700.5 it is 299.5, so 300, which one
    // video covers. At 699.5 it is 300.5, so 301, which is more than one video, and the button
    // goes back to the price with the tip below it.
    const Case cases[] = {
        {"affordable", 1000, 10, true, "1000", "", "", true, false, "Images/selected"},
        {"exactly one video short", 700, 10, true, "看视频补足", "", "300即可解锁", true, true,
         "Images/selected"},
        {"short by a fraction under one video", 700.5f, 10, true, "看视频补足", "", "300即可解锁", true, true,
         "Images/selected"},
        {"a fraction more than one video short", 699.5f, 10, true, "1000", shortTip, "", true, false,
         "Images/selected"},
        {"no video offer for a player who may not cash out", 900, 10, false, "", shortTip, "", false, true,
         "Images/selected"},
        {"satisfaction short", 2000, 5, true, "1000", "满意度不足", "", true, false, "Images/warning_2"},
        {"both short, one video: the tip clears", 800, 5, true, "看视频补足", "", "200即可解锁", true, true,
         "Images/warning_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Global::userModel->role = c.cashOut ? protocol::UserType::drawCash : protocol::UserType::normal;
        open(c.money, c.satisfaction);
        if (c.mainShown) {
            EXPECT_EQ(f.label(kPage + "MainButton/Label"), c.button);
        }
        EXPECT_EQ(f.label(kPage + "BottomTip"), c.tip);
        EXPECT_EQ(f.shown(kPage + "MainButton"), c.mainShown);
        EXPECT_EQ(f.shown(kPage + "DisableButton"), c.disableShown);
        if (c.disableShown) {
            // The second button carries the full price in each case that shows it, even where the
            // main button offers a video.
            EXPECT_EQ(f.label(kPage + "DisableButton/Label"), "1000");
        }
        EXPECT_EQ(f.shown(kPage + "DisableRow"), !c.disableLabel.empty());
        if (!c.disableLabel.empty()) {
            EXPECT_EQ(f.label(kPage + "DisableRow/Label"), c.disableLabel);
        }
        EXPECT_EQ(f.sprite(kPage + "UnlockRow/ConditionIcon"), c.conditionIcon);
        EXPECT_EQ(f.label(kPage + "PropName"), "收银台1");
        EXPECT_EQ(f.label(kPage + "GainRow/Value"), "自动服务时间<color=#eb5c41>+5分钟</color>");
        EXPECT_EQ(f.shown(kPage + "RedpacketRow"), c.cashOut);
        if (c.cashOut) {
            EXPECT_EQ(f.label(kPage + "RedpacketRow/Value"), "0.5元");
        }
        // The page is removed before the next round so that the same paths find the newly opened
        // dialog and not this one.
        engine::destroyImmediate(f.page("AlertUnlockProp"));
    }
}

TEST_F(UnlockPanel, APlayerWhoMayNotCashOutIsToldWhatIsMissingWithTheSpaceOfTheSecondButton) {
    Global::userModel->role = protocol::UserType::normal;
    // The shortfall is 100, well within one video, yet this role gets no offer and can only tap
    // the second button. Its toast has a space before the comma, which the bottom tip does not
    // have.
    open(900, 10);
    ASSERT_TRUE(f.tapPage(kPage + "DisableButton"));
    f.app.frame();
    EXPECT_EQ(f.toastText(), "钞票不足 ，快去招揽顾客赚钱吧");
    EXPECT_EQ(f.sentTo("/facility/unlock"), 0);
}

TEST_F(UnlockPanel, AnAffordableUnlockGoesToTheServerAndAnAnswerClosesThePanel) {
    f.held.insert("/facility/unlock");
    std::vector<std::string> steps;
    // Records the tutorial steps in order of arrival, so that the end of the test can look for
    // "pay" among them.
    game::MarketHooks::instance().guideStep = [&](const std::string& step, engine::Node*) {
        steps.push_back(step);
    };
    Global::userModel->first_login = true;
    open(1500, 10);
    ASSERT_TRUE(f.tapPage(kPage + "MainButton"));
    f.app.frame();
    ASSERT_EQ(f.sentTo("/facility/unlock"), 1);
    EXPECT_NE(f.bodyOf("/facility/unlock").find("\"type\":0"), std::string::npos);
    ASSERT_NE(f.page("AlertUnlockProp"), nullptr) << "open until the server answers";
    // An impatient second tap while the unlock is on its way asks for nothing more.
    ASSERT_TRUE(f.tapPage(kPage + "MainButton"));
    f.app.frame();
    EXPECT_EQ(f.sentTo("/facility/unlock"), 1);
    // A refused unlock leaves the dialog open, and the next tap asks again.
    f.answerAll("/facility/unlock", logintest::refused(73));  // not enough money
    f.app.frames(2);
    ASSERT_NE(f.page("AlertUnlockProp"), nullptr);
    // This tap gets through only if the refusal has lifted the block that swallowed the earlier
    // second tap. The total of requests then goes from 1 to 2.
    ASSERT_TRUE(f.tapPage(kPage + "MainButton"));
    f.app.frame();
    ASSERT_EQ(f.sentTo("/facility/unlock"), 2);
    f.held.clear();
    f.answerAll("/facility/unlock", logintest::ok(Json{{"money", 500.0f}, {"satisfaction", 13}}));
    f.app.frames(2);
    EXPECT_EQ(f.page("AlertUnlockProp"), nullptr);
    EXPECT_FLOAT_EQ(Global::userModel->money, 500.f) << "the server's balance";
    // Read back from the shared configuration: the server's consent must both unlock the facility
    // and put it in use.
    auto cashier = Global::gameConfig.getFacility(0, 0);
    EXPECT_TRUE(cashier->unlocked && cashier->isUsing);
    EXPECT_NE(std::find(steps.begin(), steps.end(), "pay"), steps.end()) << "the tutorial moves on";
}

// Facility (1, 0) is in use from the start, so the dialog hides the unlock row and a tap on the
// main button ends in a toast.
TEST_F(UnlockPanel, TheVariantInUseSaysSoAndSendsNothing) {
    Global::userModel->role = protocol::UserType::drawCash;
    Global::instance()->showGamePage(
        game::GameAsset::AlertUnlockProp,
        protocol::StatisticsFacility(protocol::UnlockFrom::building, Global::gameConfig.getFacility(1, 0)));
    f.app.frames(2);
    EXPECT_EQ(f.label(kPage + "MainButton/Label"), "使用中");
    EXPECT_FALSE(f.shown(kPage + "UnlockRow"));
    ASSERT_TRUE(f.tapPage(kPage + "MainButton"));
    f.app.frame();
    EXPECT_EQ(f.toastText(), "正在使用中");
    EXPECT_EQ(f.sentTo("/facility/use"), 0);
    EXPECT_EQ(f.sentTo("/facility/unlock"), 0);
}

// The video page's money is added locally only to redraw the dialog; the server's answer to the
// video, applied after that, has the last word on the balance.
TEST_F(UnlockPanel, TheExtraMoneyVideoRedrawsTheDialogBeforeTheServersBalanceReplacesTheLocalSum) {
    f.answers["/video/finish"] = logintest::ok(Json{{"money", 810.0f}, {"satisfaction", 10}});
    open(500, 10);
    EXPECT_EQ(f.label(kPage + "BottomTip"), "钞票不足，快去招揽顾客赚钱吧");
    // With 500 missing, more than one video brings, the main button leads to the page that offers
    // extra money instead of sending an unlock.
    ASSERT_TRUE(f.tapPage(kPage + "MainButton"));
    f.app.frames(2);
    ASSERT_TRUE(f.tapPage("AlertVideoGainCash/Panel/Watch"));
    f.app.frames(2);
    f.watchVideo(protocol::ADEventType::SupplyMoneyBuild);
    f.app.frames(3);
    EXPECT_EQ(f.page("AlertVideoGainCash"), nullptr);
    EXPECT_FLOAT_EQ(Global::userModel->money, 810.f) << "the server's money, not 500 + 300 + a refresh";
    EXPECT_EQ(f.label(kPage + "MainButton/Label"), "看视频补足") << "redrawn for 800: one more video";
    // 200 is 1000 minus the local sum of 800. Had the dialog been drawn from the server's 810, it
    // would say 190.
    EXPECT_EQ(f.label(kPage + "DisableRow/Label"), "200即可解锁");

    // That one video pays nothing locally: the server credits it, and the next tap unlocks.
    ASSERT_TRUE(f.tapPage(kPage + "MainButton"));
    f.app.frames(2);
    f.watchVideo(protocol::ADEventType::SupplyMoneyBuild);
    f.app.frames(3);
    // The preset video answer still says 810, below the price. The button returns to 1000 because
    // the make-up video was watched, not because the local balance is sufficient.
    EXPECT_EQ(f.label(kPage + "MainButton/Label"), "1000");
    EXPECT_FALSE(f.shown(kPage + "DisableButton"));
    ASSERT_TRUE(f.tapPage(kPage + "MainButton"));
    f.app.frame();
    EXPECT_EQ(f.sentTo("/facility/unlock"), 1);
}

}  // namespace
}  // namespace paneltest
