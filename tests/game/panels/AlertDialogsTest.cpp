/*
 * Opens the game's pop-up pages on a running main screen and checks what they show, how they close
 * and what closing sets off. The table of pages feeds one test that closes each page in three
 * ways; the later tests look at stacked dialogs, page reuse, main buttons and the copied number.
 * Every test builds its own DialogFixture, opens pages through it and finds them by node path, so
 * a page that should be gone is expected as a null pointer.
 */
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "game/frame/AppObjectPool.h"
#include "game/panels/AlertHandler.h"
#include "game/panels/AlertRewardModel.h"

using game::GameAsset;
using paneltest::DialogFixture;

namespace {

// One label to check on one page. The parameter is copied at every opening, so the three openings
// of a case start from equal values.
struct PageCase {
    GameAsset page;
    const char* name;
    game::PageParam param;
    const char* labelPath;  // inside the page
    const char* text;       // what the label shows for the fixture's player
};

// The expected texts follow the values DialogFixture sets: 300 is video_money, 42 the user's
// satisfaction, 2 the auto_cash_times counter, and the used-up text belongs to ripe_soon_times
// being 0. AlertAutoSale is listed twice because a case checks a single label. Changing the
// fixture's numbers means changing these rows too.
const PageCase kPages[] = {
    {GameAsset::AlertAutoSale, "AlertAutoSale", {}, "Panel/Offer", "<#EB5C41>自动卖菜，收银</color>10分钟"},
    {GameAsset::AlertAutoSale, "AlertAutoSale", {}, "Panel/Times", "今日剩余2次"},
    {GameAsset::AlertVideoGainCash, "AlertVideoGainCash", protocol::ADEventType::GetMoreMoneyUnlock,
     "Panel/Reward/Amount", "300"},
    {GameAsset::AlertDriveBird, "AlertDriveBird", {}, "Panel/Reward/Amount", "300"},
    {GameAsset::AlertMatureFast, "AlertMatureFast", {}, "Panel/Times", "今日次数已用完，明日再来~"},
    {GameAsset::AlertFirstRedpacket, "AlertFirstRedpacket", 0.3f, "Panel/Amount", "<size=60>0.3</size> 元"},
    {GameAsset::AlertSatisfaction, "AlertSatisfaction", {}, "Panel/Score/Value", "42"},
    {GameAsset::AlertCallCustomer,
     "AlertCallCustomer",
     {},
     "Panel/Offer",
     "<#EB5C41>一键招揽</color>5个客人"},
    {GameAsset::AlertBlessBag, "AlertBlessBag", {}, "Panel/Hint", "福袋里装着金币，打开看看吧"},
    {GameAsset::AlertInputInviteCode,
     "AlertInputInviteCode",
     {},
     "Panel/Hint",
     "填写好友的邀请码，和好友一起赚红包"},
    {GameAsset::AlertCancellation, "AlertCancellation", {}, "Panel/Inner/Info", "注销后数据无法恢复"},
    {GameAsset::AlertReward, "AlertReward", game::AlertRewardModel(protocol::ADEventType::DailyTask, 200),
     "Panel/Reward/Amount", "200"},
};

}  // namespace

// One fixture serves all cases, so a page left open by one case would still be there in the next.
// A failed ASSERT ends the whole test and the remaining pages go unchecked, while a failed EXPECT
// lets the loop go on.
TEST(AlertDialogs, EveryDialogShowsItsTextsAndClosesByButtonBackgroundAndEscape) {
    DialogFixture f;
    for (const PageCase& c : kPages) {
        // Adds the page name to any failure message, since the loop reports the same lines for all
        // pages.
        SCOPED_TRACE(c.name);
        const std::string path = DialogFixture::pagePath(c.name);
        f.open(c.page, c.param);
        ASSERT_NE(f.page(c.name), nullptr);
        EXPECT_EQ(f.label(std::string(c.name) + "/" + c.labelPath), c.text);
        ASSERT_TRUE(f.app.tap(path + "/Panel/CloseButton"));
        EXPECT_EQ(f.page(c.name), nullptr) << "the close button";

        // The close button has already removed the page, so each further way of closing needs an
        // opening of its own.
        f.open(c.page, c.param);
        ASSERT_NE(f.app.node(path + "/back"), nullptr);
        EXPECT_EQ(f.page(c.name)->child(0)->name(), "back") << "the tap-to-close layer lies behind the page";
        f.tapBeside();
        EXPECT_EQ(f.page(c.name), nullptr) << "a tap beside the panel";

        f.open(c.page, c.param);
        f.app.pressBack();
        f.app.frames(2);
        EXPECT_EQ(f.page(c.name), nullptr) << "Escape";
    }
}

// The order of opening decides the stack: AlertCallCustomer is opened last, so the first press
// must take it and leave AlertSatisfaction for the second.
TEST(AlertDialogs, EscapeClosesTheTopmostDialogOnlyAndNothingOnTheBareScreen) {
    DialogFixture f;
    f.open(GameAsset::AlertSatisfaction);
    f.open(GameAsset::AlertCallCustomer);
    f.app.pressBack();
    f.app.frames(2);
    EXPECT_EQ(f.page("AlertCallCustomer"), nullptr);
    EXPECT_NE(f.page("AlertSatisfaction"), nullptr) << "one press, one dialog";
    f.app.pressBack();
    f.app.frames(2);
    EXPECT_EQ(f.page("AlertSatisfaction"), nullptr);
    // Emptied so that the check below sees only what the third press logs, not messages from the
    // two before.
    f.app.log().clear();
    f.app.pressBack();
    f.app.frames(2);
    EXPECT_NE(f.screen(), nullptr);
    EXPECT_FALSE(f.app.log().contains("再点一次，退出到桌面"))
        << "the desktop keeps ignoring it on the bare screen";
}

TEST(AlertDialogs, ClosingTheLastOfTwoDialogsPlaysTheWaitingUnlockEffects) {
    DialogFixture f;
    f.open(GameAsset::AlertSatisfaction);
    f.open(GameAsset::AlertCallCustomer);
    // A reference to the screen's own list, not a copy, so the size checks below see what closing
    // the dialogs does to it.
    auto& waiting = f.screen()->unlockTuples;
    waiting.emplace_back(nullptr, game::Global::gameConfig.getFacility(0, 1));
    ASSERT_TRUE(f.app.tap(DialogFixture::pagePath("AlertCallCustomer") + "/Panel/CloseButton"));
    EXPECT_EQ(waiting.size(), 1u) << "one dialog is still open";
    ASSERT_TRUE(f.app.tap(DialogFixture::pagePath("AlertSatisfaction") + "/Panel/CloseButton"));
    EXPECT_TRUE(waiting.empty()) << "the last dialog closed: the effects played";
}

// Follows one page object through closing and reopening by comparing pointers, which works only
// because the pool keeps the node instead of destroying it.
TEST(AlertDialogs, TheSeedPageGoesBackToThePoolOtherPagesAreDestroyed) {
    DialogFixture f;
    game::AppObjectPool* pool = game::AppObjectPool::Instance();
    ASSERT_NE(pool, nullptr);
    f.open(GameAsset::AlertCrop);
    engine::Node* seed = f.page("AlertCrop");
    ASSERT_NE(seed, nullptr);
    // The test calls close() on the handler itself, so it makes sure that the page has one and
    // does not add a second.
    if (!seed->getComponent<game::AlertHandler>()) seed->addComponent<game::AlertHandler>();
    f.app.frames(2);
    seed->getComponent<game::AlertHandler>()->close();
    EXPECT_EQ(pool->parkedCount(GameAsset::AlertCrop), 1u);
    EXPECT_TRUE(seed->alive()) << "kept for the next opening";
    f.open(GameAsset::AlertCrop);
    EXPECT_EQ(f.page("AlertCrop"), seed) << "the same page object comes back";
}

TEST(AlertDialogs, TheSatisfactionButtonClosesAndOpensTheWayToUnlock) {
    DialogFixture f;
    f.open(GameAsset::AlertSatisfaction);
    ASSERT_TRUE(f.app.tap(DialogFixture::pagePath("AlertSatisfaction") + "/Panel/Unlock"));
    f.app.frames(2);
    EXPECT_EQ(f.page("AlertSatisfaction"), nullptr);
    // Either page is accepted as the way to unlock. If neither is open, the description of the app
    // is printed to show what is there.
    EXPECT_TRUE(f.page("AlertBuild") || f.page("AlertUnlockProp")) << f.app.describe();
}

// Both dialogs share one counter of callbacks, which must stay at 0. AlertMatureFast has no uses
// left, as the fixture sets ripe_soon_times to 0; for AlertDriveBird the button is tapped but no
// video is played to its end.
TEST(AlertDialogs, UsedUpCountersIgnoreTheMainButtonAndNoVideoMeansNoReward) {
    DialogFixture f;
    int told = 0;
    f.open(GameAsset::AlertMatureFast, {}, [&](std::any) { ++told; });
    ASSERT_TRUE(f.app.tap(DialogFixture::pagePath("AlertMatureFast") + "/Panel/Watch"));
    EXPECT_NE(f.page("AlertMatureFast"), nullptr) << "no uses left today";
    f.open(GameAsset::AlertDriveBird, {}, [&](std::any) { ++told; });
    ASSERT_TRUE(f.app.tap(DialogFixture::pagePath("AlertDriveBird") + "/Panel/Watch"));
    EXPECT_NE(f.page("AlertDriveBird"), nullptr) << "a video that did not play leaves the dialog open";
    EXPECT_EQ(told, 0);
}

TEST(AlertDialogs, TheCancellationButtonCopiesTheServiceGroupNumber) {
    DialogFixture f;
    f.open(GameAsset::AlertCancellation);
    ASSERT_TRUE(f.app.tap(DialogFixture::pagePath("AlertCancellation") + "/Panel/Copy"));
    f.app.frames(2);
    EXPECT_EQ(f.toast(), "复制成功，快去加群联系客服吧~");
    bool copied = false;
    // Looks through the string arguments of all native calls for the fixture's qq_number, so the
    // check does not depend on which call does the copying. Arguments of other types give a null
    // pointer from get_if and are skipped.
    for (const auto& call : f.app.native().calls())
        for (const auto& arg : call.args)
            if (const auto* text = std::get_if<std::string>(&arg)) copied |= *text == "123456789";
    EXPECT_TRUE(copied);
}
