/*
 * Checks what the dialogs' main actions do: which request goes to the server, with what amount,
 * what the page's callback receives and whether the page closes. Server answers are set by path
 * before the action that needs them, and the bodies sent are read back with sentTo. A reward can
 * be taken plain, through /user/update, or with a video, through /video/finish; the tests check
 * that one way does not also report through the other. A video is played in two steps: the tap
 * asks for the ad, then watchVideo plays it through.
 */
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"
#include "game/panels/AlertAutoSaleHandler.h"
#include "game/panels/AlertRewardModel.h"

using game::GameAsset;
using paneltest::DialogFixture;
using paneltest::Json;
using protocol::ADEventType;

// Task rewards must send no /user/update when taken plain, while the BlessBag reward sends one.
// The callback gets 200 in all three cases, so the caller learns the amount whether or not a
// request goes out.
TEST(RewardDialog, ThePlainButtonOfATaskRewardSendsNothingOtherRewardsAreReported) {
    const struct {
        ADEventType event;
        std::size_t updates;
    } cases[] = {{ADEventType::DailyTask, 0}, {ADEventType::AchievementTask, 0}, {ADEventType::BlessBag, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event));
        // Built inside the loop so that the requests of one case are not counted in the next.
        DialogFixture f;
        std::vector<int> taken;
        // The callback value must hold exactly an int; any_cast throws on another type, even one
        // that would convert.
        f.open(GameAsset::AlertReward, game::AlertRewardModel(c.event, 200),
               [&](std::any money) { taken.push_back(std::any_cast<int>(money)); });
        ASSERT_TRUE(f.app.tap(DialogFixture::pagePath("AlertReward") + "/Panel/Plain"));
        f.app.frames(2);
        EXPECT_EQ(f.page("AlertReward"), nullptr);
        EXPECT_EQ(taken, std::vector<int>{200});
        auto updates = f.sentTo("/user/update");
        // An ASSERT, because updates[0] below would be out of range if the expected request were
        // not there.
        ASSERT_EQ(updates.size(), c.updates);
        if (c.updates) {
            EXPECT_EQ(updates[0]["money"], 200);
        }
    }
}

// The reward of 150 is reported as 300 in /video/finish, and the callback gets the doubled amount
// once. No /user/update may follow, or the same reward would be reported twice.
TEST(RewardDialog, ThePaidVideoDoublesTheRewardAndClosesThePage) {
    DialogFixture f;
    std::vector<int> taken;
    f.open(GameAsset::AlertReward, game::AlertRewardModel(ADEventType::DailyTask, 150),
           [&](std::any money) { taken.push_back(std::any_cast<int>(money)); });
    ASSERT_TRUE(f.app.tap(DialogFixture::pagePath("AlertReward") + "/Panel/Double"));
    // The ad must have been asked for before watchVideo plays it; exactly one request shows that
    // one tap starts one video.
    ASSERT_EQ(f.app.native().callsTo("ShowGMoreAd").size(), 1u);
    EXPECT_NE(f.page("AlertReward"), nullptr) << "open while the video plays";
    f.watchVideo(ADEventType::DailyTask);
    auto finished = f.sentTo("/video/finish");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]["money"], 300);
    EXPECT_EQ(finished[0]["event"], static_cast<int>(ADEventType::DailyTask));
    EXPECT_EQ(f.page("AlertReward"), nullptr);
    EXPECT_EQ(taken, std::vector<int>{300});
    EXPECT_TRUE(f.sentTo("/user/update").empty());
}

// Role 0 replaces the fixture's default of 1. The Double button must be missing from the page,
// with the Placeholder node there instead.
TEST(RewardDialog, APlayerWhoMayNotCashOutSeesNoDoubleButton) {
    DialogFixture f(0);
    f.open(GameAsset::AlertReward, game::AlertRewardModel(ADEventType::DailyTask, 150));
    EXPECT_FALSE(f.app.node(DialogFixture::pagePath("AlertReward") + "/Panel/Double"));
    EXPECT_TRUE(f.app.node(DialogFixture::pagePath("AlertReward") + "/Panel/Placeholder"));
}

// Runs the same steps for two answers: an empty object must store 55058 as invite_mid, and an
// answer with mid 321 must store 321. Confirm is first tapped with the field empty, which must
// give a toast and send nothing, so the single request counted later comes from the filled-in
// code.
TEST(InviteCodeDialog, AnEmptyCodeAsksForOneAnAnswerWithoutInviterStoresTheStandIn) {
    for (const auto& [answer, stored] :
         {std::pair{Json::object(), 55058}, std::pair{Json{{"mid", 321}}, 321}}) {
        DialogFixture f;
        f.answers["/invite/add"] = logintest::ok(answer);
        std::vector<bool> done;
        f.open(GameAsset::AlertInputInviteCode, {},
               [&](std::any ok) { done.push_back(std::any_cast<bool>(ok)); });
        const std::string page = DialogFixture::pagePath("AlertInputInviteCode");
        ASSERT_TRUE(f.app.tap(page + "/Panel/Confirm"));
        f.app.frames(2);
        EXPECT_EQ(f.toast(), "请输入邀请码");
        EXPECT_TRUE(f.sentTo("/invite/add").empty());

        f.app.find<engine::InputField>(page + "/Panel/Input")->setText("QX7K2M");
        ASSERT_TRUE(f.app.tap(page + "/Panel/Confirm"));
        f.app.frames(3);
        auto sent = f.sentTo("/invite/add");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["code"], "QX7K2M");
        EXPECT_EQ(game::Global::userModel->invite_mid, stored);
        EXPECT_EQ(f.page("AlertInputInviteCode"), nullptr);
        EXPECT_EQ(done, std::vector<bool>{true});
    }
}

// A refusal must change nothing the player can lose: the dialog stays, so another code can be
// typed, and invite_mid keeps its value.
TEST(InviteCodeDialog, ARefusedCodeLeavesTheDialogOpen) {
    DialogFixture f;
    f.answers["/invite/add"] = logintest::refused(-36);
    f.open(GameAsset::AlertInputInviteCode);
    const std::string page = DialogFixture::pagePath("AlertInputInviteCode");
    f.app.find<engine::InputField>(page + "/Panel/Input")->setText("NOPE");
    ASSERT_TRUE(f.app.tap(page + "/Panel/Confirm"));
    f.app.frames(3);
    EXPECT_NE(f.page("AlertInputInviteCode"), nullptr);
    EXPECT_EQ(game::Global::userModel->invite_mid, 9) << "the inviter the player had";
}

namespace {

// Seven crops sold while away for 0 days, 3 hours, 5 minutes and 9 seconds.
void openAwayEarnings(DialogFixture& f) {
    Json items = Json::array();
    // The amounts are out of order on purpose, so a list that shows them as received fails the
    // sorting check. They add up to 3641, the total_money in the answer.
    for (auto [crop, money] : {std::pair{0, 860}, {1, 420}, {2, 1250}, {3, 96}, {4, 300}, {5, 75}, {6, 640}})
        items.push_back(Json{{"crop", crop}, {"money", money}});
    f.answers["/warehouse/auto_sell"] = logintest::ok(Json{{"items", items}, {"total_money", 3641}});
    // The answer is registered above before this call, since showing the page depends on what
    // /warehouse/auto_sell returns.
    game::NetworkExtension::showAutoSaleInfo(game::NetworkManager::Instance(),
                                             protocol::DateDiffTime(0, 3, 5, 9, 1766455200000));
    f.app.frames(4);
}

}  // namespace

// Of the seven amounts the five smallest appear in rising order, 75, 96, 300, 420 and 640; 860 and
// 1250 get no row but still count in the total.
TEST(AwayEarnings, ShowsHowLongTheFiveSmallestTakingsAndTheTotal) {
    DialogFixture f;
    openAwayEarnings(f);
    const std::string page = "AlertAutoSaleInfo/Panel/";
    ASSERT_NE(f.page("AlertAutoSaleInfo"), nullptr);
    // With 0 days the title starts at the hours, and each part is padded to two digits.
    EXPECT_EQ(f.label(page + "Title"),
              "老板您离开了03时05分09秒\n在我的打理下菜市场<color #EB5C41> 累计卖出</color>了");
    const char* amounts[] = {"+75", "+96", "+300", "+420", "+640"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.label(page + "Rows/Row" + std::to_string(i) + "/Amount"), amounts[i]);
    auto* icon = f.app.find<engine::Image>(DialogFixture::pagePath(page + "Rows/Row0/Icon"));
    ASSERT_TRUE(icon && icon->sprite());
    EXPECT_NE(f.app.node(DialogFixture::pagePath(page + "More")), nullptr) << "seven crops: more than five";
    EXPECT_EQ(f.label(page + "Total/Amount"), "+3641");

    // With days present the title shows them, and keeps hours and minutes even at 00. The cut at
    // 38 is in UTF-8 bytes: six characters of 3 bytes make 18, and four parts of two digits plus
    // one character make 4 times 5, or 20.
    EXPECT_EQ(game::AlertAutoSaleHandler::awayTitle(protocol::DateDiffTime(2, 0, 0, 5, 0)).substr(0, 38),
              "老板您离开了02天00时00分05秒");
}

TEST(AwayEarnings, TakenPlainReportsTheTotalOnceEvenWhenTappedTwice) {
    DialogFixture f;
    openAwayEarnings(f);
    f.tapBeside();
    ASSERT_EQ(f.page("AlertAutoSaleInfo"), nullptr) << "a tap beside the panel takes it as it is";
    auto updates = f.sentTo("/user/update");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0]["event"], static_cast<int>(ADEventType::AutoSell));
    EXPECT_EQ(updates[0]["money"], 3641);
    EXPECT_TRUE(f.sentTo("/video/finish").empty());
}

// The total of 3641 is doubled to 7282 and sent with the finished video. The page closes here too,
// but this closing must not send the plain /user/update that a tap beside the panel does.
TEST(AwayEarnings, DoubledByAPaidVideoAndNotTakenPlainAsWell) {
    DialogFixture f;
    openAwayEarnings(f);
    ASSERT_TRUE(f.app.tap(DialogFixture::pagePath("AlertAutoSaleInfo/Panel/Double")));
    auto shows = f.app.native().callsTo("ShowGMoreAd");
    ASSERT_EQ(shows.size(), 1u);
    f.watchVideo(ADEventType::AutoSell);
    auto finished = f.sentTo("/video/finish");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]["money"], 7282);
    EXPECT_EQ(finished[0]["event"], static_cast<int>(ADEventType::AutoSell));
    EXPECT_EQ(f.page("AlertAutoSaleInfo"), nullptr);
    EXPECT_TRUE(f.sentTo("/user/update").empty());
}

TEST(BlessBagDialog, APaidVideoOpensTheBagAndTheRaysTurnMeanwhile) {
    DialogFixture f;
    f.open(GameAsset::AlertBlessBag);
    const std::string page = DialogFixture::pagePath("AlertBlessBag");
    engine::Node* rays = f.app.node(page + "/Panel/ShineBg");
    ASSERT_NE(rays, nullptr);
    const float before = rays->localEulerAngles().z;
    f.app.advance(0.2);
    // Ten degrees in 0.2 seconds at one degree a step means fixed steps of 0.02 seconds. The
    // tolerance of 1.5 leaves room for one step more or less.
    EXPECT_NEAR(rays->localEulerAngles().z, before - 10, 1.5) << "a degree clockwise every fixed step";
    ASSERT_TRUE(f.app.tap(page + "/Panel/Open"));
    auto shows = f.app.native().callsTo("ShowGMoreAd");
    ASSERT_EQ(shows.size(), 1u);
    f.watchVideo(ADEventType::BlessBag);
    auto finished = f.sentTo("/video/finish");
    ASSERT_EQ(finished.size(), 1u);
    // The amount is the fixture's video_money as it stands; unlike the reward dialogs above,
    // nothing is doubled.
    EXPECT_EQ(finished[0]["money"], 300);
    EXPECT_EQ(finished[0]["event"], static_cast<int>(ADEventType::BlessBag));
    EXPECT_EQ(f.page("AlertBlessBag"), nullptr);
}
