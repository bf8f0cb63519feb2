/*
 * Drives the task dialog as a player would: taps on scene paths open pages, preset answers serve
 * the requests, and the checks read labels, row cells and the bodies that went out. Before each
 * test of the fixture the dialog is opened from the main screen with one claimable daily task. A
 * claim runs from a row's button to the reward page, then to /task/update, and ends in the badges
 * and the balance of the shared user model. Requests put in the held set stay unanswered, which
 * lets a test choose the moment and order of the answers. The last test needs no screen, as it
 * checks a static text function.
 */
#include <gtest/gtest.h>

#include "PanelsFixture.h"
#include "game/panels/PanelText.h"
#include "game/panels/TaskItemCell.h"
#include "game/panels/TaskItemsHandler.h"
#include "game/panels/TaskTableView.h"

namespace paneltest {
namespace {

using game::Global;

// The single task is complete (current 1 of val 1), so its row offers the claim button. The
// argument sets how many seconds the server says remain until the list renews.
Json dailyList(int refreshSeconds) {
    return Json{{"items", Json::array({Json{{"id", "d_login"},
                                            {"status", 1},
                                            {"task_type", 7},
                                            {"name", "今日登录游戏"},
                                            {"val", 1},
                                            {"money", 100},
                                            {"current", 1}}})},
                {"refresh_seconds", refreshSeconds}};
}

class TasksPanel : public ::testing::Test {
  protected:
    PanelsFixture f;
    void SetUp() override {
        // The answers are registered before the tap so that requests sent while the dialog opens
        // find them. The everyday_count of 1 is what the first test reads back as the "1" on tab
        // 1's badge.
        f.answers["/task/un_receive"] = logintest::ok(Json{{"everyday_count", 1}, {"achievement_count", 0}});
        f.answers["/task/list"] = logintest::ok(dailyList(30));
        // 220 is the balance a plain claim must leave in the user model.
        f.answers["/task/update"] = logintest::ok(Json{{"user", Json{{"money", 220.0f}}}});
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // dialog that did not open.
        ASSERT_TRUE(f.app.tap("GameMain/MainCanvas/MainSafe/TaskButton"));
        f.app.advance(0.5);
    }
    game::TaskTableView* table() {
        return f.app.find<game::TaskTableView>("GameMain/MainCanvas/AlertTask/Panel/ListArea/TaskTableView");
    }
    game::TaskItemsHandler* strip() {
        return f.app.find<game::TaskItemsHandler>("GameMain/MainCanvas/AlertTask/Panel/Tabs");
    }
    // This badge is judged by whether its node can be found, while the tab badges are judged by
    // f.shown.
    bool mainBadge() { return f.app.node("GameMain/MainCanvas/MainSafe/TaskButton/TaskBadge") != nullptr; }
};

// One claim takes the daily count from 1 to 0, which must hide the tab's badge and the main
// screen's badge together. The same decrement is then repeated to check the floor.
TEST_F(TasksPanel, APlainClaimDropsTheBadgesByOneAndNeverBelowZero) {
    ASSERT_NE(strip(), nullptr);
    EXPECT_TRUE(f.shown("AlertTask/Panel/Tabs/1/Badge"));
    EXPECT_EQ(f.label("AlertTask/Panel/Tabs/1/Badge/badgeText"), "1");
    EXPECT_TRUE(mainBadge());
    ASSERT_TRUE(f.tapPage("AlertTask/Panel/Tabs/1"));
    f.app.advance(0.2);
    ASSERT_EQ(table()->tab(), 1);
    auto* row = dynamic_cast<game::TaskItemCell*>(table()->visibleCell(0));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->statuIcon && row->statuIcon->sprite());
    EXPECT_EQ(row->statuIcon->sprite()->path, "Images/btn_task_gain");
    // The row's button only leads to the reward page. How the reward is taken is chosen there,
    // with Plain or Double, and that choice sets receive_type.
    f.tapNode(row->button->node());
    f.app.frames(2);
    // New balances make the main screen ask the server for its count again: held here, so what the
    // badges show is the panel's own count.
    f.held.insert("/task/un_receive");
    ASSERT_TRUE(f.tapPage("AlertReward/Panel/Plain"));
    f.app.frames(3);
    ASSERT_EQ(f.sentTo("/task/update"), 1);
    const std::string body = f.bodyOf("/task/update");
    // A plain claim sends receive_type 0 and a doubled one sends 1. The task_id field is an array
    // even for a single task.
    EXPECT_NE(body.find("\"receive_type\":0"), std::string::npos) << body;
    EXPECT_NE(body.find("\"task_id\":[\"d_login\"]"), std::string::npos) << body;
    EXPECT_FALSE(f.shown("AlertTask/Panel/Tabs/1/Badge"));
    EXPECT_FALSE(mainBadge());
    EXPECT_FLOAT_EQ(Global::userModel->money, 220.f) << "a plain claim shows the answer's balance";

    strip()->refreshBadge(1, false);  // a second answer for the same tab
    // The count was already 0, so subtracting once more without a floor would give -1 here.
    EXPECT_EQ(strip()->dailyCount(), 0);
    EXPECT_FALSE(f.shown("AlertTask/Panel/Tabs/1/Badge"));
    EXPECT_FALSE(mainBadge());
}

// Lists travel on several connections: an answer to an earlier tab's request arriving last does not
// replace the list of the tab asked for last, and a row tapped while the next tab's list is on its way
// is claimed for the tab it came from (the server knows a task only under its own tab).
TEST_F(TasksPanel, ListsAnsweredOutOfOrderAndClaimsWhileAListIsOnItsWay) {
    // The second list has the same shape as the daily one, so the id is what tells the checks
    // whose rows are on screen.
    Json achievements = dailyList(30);
    achievements["items"][0]["id"] = "a_unlock_shelf2";
    achievements["items"][0]["name"] = "解锁2号货架";
    f.held.insert("/task/list");
    ASSERT_TRUE(f.tapPage("AlertTask/Panel/Tabs/1"));
    f.app.frames(2);
    ASSERT_TRUE(f.tapPage("AlertTask/Panel/Tabs/0"));
    f.app.frames(2);
    // Answers the first pending list request whose body names the given tab. It returns right
    // after the reply, because the indexes were taken from the pending list as it was before that
    // reply. With no match it returns false and the caller's assertion stops the test.
    auto answerList = [&](int tab, const Json& list) {
        auto pending = f.app.http().pending();
        for (std::size_t i = 0; i < pending.size(); ++i)
            if (pending[i].url.find("/task/list") != std::string::npos &&
                pending[i].body.find("\"type\":" + std::to_string(tab)) != std::string::npos) {
                f.app.http().reply(i, {200, logintest::ok(list), ""});
                f.app.frames(2);
                return true;
            }
        return false;
    };
    // The requests went out for tab 1 and then tab 0, and the answers come back as 0 and then 1.
    // The second answer must therefore be dropped.
    ASSERT_TRUE(answerList(0, achievements));
    ASSERT_TRUE(answerList(1, dailyList(30)));
    EXPECT_EQ(table()->tab(), 0);
    EXPECT_EQ(table()->shownTab(), 0);
    ASSERT_EQ(table()->ItemsSource().size(), 1u);
    EXPECT_EQ(table()->ItemsSource()[0].task.id, "a_unlock_shelf2") << "the later tab's list stays";

    ASSERT_TRUE(f.tapPage("AlertTask/Panel/Tabs/1"));  // its list stays on its way
    f.app.frames(2);
    EXPECT_EQ(table()->tab(), 1);
    // tab() is the tab asked for and shownTab() the one whose rows are on screen. They differ (1
    // and 0) until the list arrives, and the claim below must take its type from the shown one.
    EXPECT_EQ(table()->shownTab(), 0);
    auto* row = dynamic_cast<game::TaskItemCell*>(table()->visibleCell(0));
    ASSERT_NE(row, nullptr);
    f.tapNode(row->button->node());
    f.app.frames(2);
    ASSERT_TRUE(f.tapPage("AlertReward/Panel/Plain"));
    f.app.frames(3);
    ASSERT_EQ(f.sentTo("/task/update"), 1);
    const std::string body = f.bodyOf("/task/update");
    EXPECT_NE(body.find("\"type\":0"), std::string::npos) << body;
    EXPECT_NE(body.find("a_unlock_shelf2"), std::string::npos) << body;
}

TEST_F(TasksPanel, ADoubledRewardIsClaimedAsDoubled) {
    // The two answers carry different balances, 320 from the video and 220 from the claim set in
    // SetUp, so the final balance shows which of them was kept.
    f.answers["/video/finish"] = logintest::ok(Json{{"money", 320.0f}});
    ASSERT_TRUE(f.tapPage("AlertTask/Panel/Tabs/1"));
    f.app.advance(0.2);
    auto* row = dynamic_cast<game::TaskItemCell*>(table()->visibleCell(0));
    ASSERT_NE(row, nullptr);
    f.tapNode(row->button->node());
    f.app.frames(2);
    ASSERT_TRUE(f.tapPage("AlertReward/Panel/Double"));
    f.app.frames(2);
    f.watchVideo(protocol::ADEventType::DailyTask);
    f.app.frames(3);
    ASSERT_EQ(f.sentTo("/task/update"), 1);
    EXPECT_NE(f.bodyOf("/task/update").find("\"receive_type\":1"), std::string::npos);
    EXPECT_FLOAT_EQ(Global::userModel->money, 320.f) << "the video's answer, not the claim's";
}

TEST_F(TasksPanel, TheCountdownRunsToTheServersDayBoundaryAndCrossesIt) {
    ASSERT_TRUE(f.tapPage("AlertTask/Panel/Tabs/1"));
    f.app.advance(0.1);
    // Still 30 although up to a tenth of a second has passed since the list came: a part of a
    // second that has begun does not lower the count.
    EXPECT_EQ(table()->secondsToRenewal(), 30);
    EXPECT_EQ(game::panel_text::renewalCountdown(table()->secondsToRenewal()), "00时00分30秒后刷新");
    // The label follows once a second.
    const std::string before = f.label("AlertTask/Panel/TimeLabel");
    // Stops at the first changed label, so the comparison is made in the frame of the refresh. The
    // limit of 60 frames ends the loop if the label stays as it is.
    for (int i = 0; i < 60 && f.label("AlertTask/Panel/TimeLabel") == before; ++i) f.app.frame();
    EXPECT_EQ(f.label("AlertTask/Panel/TimeLabel"),
              game::panel_text::renewalCountdown(table()->secondsToRenewal()));
    // With at most 30 seconds left, 31 more end one to about two seconds past the boundary. Adding
    // a day of 86400 seconds gives the range from 86398 to 86400.
    f.app.advance(31);  // past the renewal: the next one is a day after it
    EXPECT_GE(table()->secondsToRenewal(), 86400 - 2);
    EXPECT_LE(table()->secondsToRenewal(), 86400);
}

TEST(TaskRows, ProgressTextsAsTheRowShowsThem) {
    struct Case {
        protocol::TaskType type;
        int current, val;
        const char* text;
    };
    // Money from 10000 up is written in units of 万: 12345 becomes 1.23万 and 20000 becomes 2万
    // without trailing zeros, while 9999 stays as it is. The customer task with the same numbers
    // keeps them in full.
    const Case cases[] = {{protocol::TaskType::money, 12345, 20000, "1.23万/2万"},
                          {protocol::TaskType::money, 9999, 9999, "9999/9999"},
                          {protocol::TaskType::payCustomers, 12345, 20000, "12345/20000"}};
    for (const Case& c : cases) {
        protocol::GameTask task;
        task.task_type = c.type;
        task.current = c.current;
        task.val = c.val;
        EXPECT_EQ(game::TaskItemCell::countText(task), c.text);
    }
}

}  // namespace
}  // namespace paneltest
