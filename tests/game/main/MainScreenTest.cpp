/*
 * Plays the main screen from outside: a test logs a player in, taps buttons or calls the screen's
 * methods, runs frames, and then reads label texts, scene nodes and the requests that went out.
 * What the player owns goes into the JSON handed to the fixture, because its constructor already
 * logs in and waits for the screen. Answers changed afterwards only count for the next request, so
 * those tests make the screen ask again and run a few frames before they look. Request counts add
 * up over a test, so a repeated action is checked against the running total.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/Image.h"
#include "game/frame/Global.h"
#include "game/main/MainScreenFixture.h"
#include "game/market/Role.h"
#include "game/market/RoleHandller.h"

using game::Global;
using maintest::Json;
using maintest::MainScreenFixture;

namespace {

// Runs the scene at 50 frames to the second and returns the size of `seen`, not the number of
// newcomers: calls sharing one set get a running total. The scene is searched after every frame so
// that a customer who leaves before the end still counts, and the set of ids keeps one who stays
// for many frames from counting twice.
int calledCustomers(MainScreenFixture& f, double seconds, std::set<std::string>& seen) {
    // The product is cut to whole frames: 0.1 s gives 5, and anything under 0.02 s gives none.
    for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
        f.app.frame();
        for (auto* handler : f.app.scene().findComponents<game::RoleHandller>())
            if (handler->role && handler->role->isCall) seen.insert(handler->role->roleId);
    }
    return static_cast<int>(seen.size());
}

// The server's answer to an unlock that leaves 100 in cash and a reward still to collect. The
// reward is not part of the 100, so collecting 50 must end at 150.
protocol::GamePartInfo unlockAnswer(float reward) {
    protocol::GamePartInfo info(0, 0, 100, 0, 0);
    info.unlock_money = reward;
    return info;
}

}  // namespace

// The balances are set before the fixture is built, since the labels are first drawn while its
// constructor runs.
TEST(MainScreen, OpensAfterLoginWithTheBalancesDrawn) {
    Json user = logintest::userJson("tok");
    user["money"] = 12345.f;
    user["red_packet"] = 3.5f;
    user["yuanbao"] = 0.3f;
    user["satisfaction"] = 42;
    MainScreenFixture f(user);
    ASSERT_NE(f.screen(), nullptr);
    EXPECT_EQ(f.app.node("TopCanvas/LoginWindow"), nullptr);
    EXPECT_EQ(f.app.node("LoginBGTexture"), nullptr) << "no tutorial: the login background is released";
    EXPECT_TRUE(Global::instance()->enterGameSuccess);
    EXPECT_EQ(f.text("Top/Cash/CashLabel"), "1.23万");
    EXPECT_EQ(f.text("Top/RedPacket/RedPacketLabel"), "3.50元");
    EXPECT_EQ(f.text("Top/YuanBao/YuanBaoLabel"), "0.30元");
    EXPECT_EQ(f.text("Top/Satisfaction/SatisfactionLabel"), "42");
    EXPECT_NE(f.app.node("GameMain/MainCanvas/MainSafe/RedpacketPin"), nullptr) << "a cash-out player";
    // Exactly one call each: opening the screen must not repeat these native requests.
    EXPECT_EQ(f.app.native().callsTo("InitLocalNoticeInfo").size(), 1u);
    EXPECT_EQ(f.app.native().callsTo("CheckShowNotificationSetting").size(), 1u);
}

// Pins the edges of the short form. 10000 is still written out, 12345 becomes 1.23万 with two
// decimals, and cash drops its fraction instead of rounding (99.9 gives 99), while the red packet
// keeps two decimals.
TEST(MainScreen, NumberFormatsOfTheBalances) {
    struct Case {
        float money, redPacket;
        const char *cash, *red;
    };
    MainScreenFixture f;
    for (Case c : {Case{9999, 0, "9999", "0.00元"}, Case{10000, 10000, "10000", "10000.00元"},
                   Case{12345, 12345.6f, "1.23万", "1.23万元"}, Case{99.9f, 0.05f, "99", "0.05元"}}) {
        // The first argument of the part info is the red packet and the third is the cash. With
        // `false` nothing flies, so the labels can be read without running a frame.
        f.screen()->refreshUserInfo({}, false, protocol::GamePartInfo(c.redPacket, 0, c.money, 0, 0));
        EXPECT_EQ(f.text("Top/Cash/CashLabel"), c.cash) << c.money;
        EXPECT_EQ(f.text("Top/RedPacket/RedPacketLabel"), c.red) << c.redPacket;
    }
}

TEST(MainScreen, GainsFlyToTheirLabelsAndLossesRedrawAtOnce) {
    MainScreenFixture f;
    // A second of frames lets the opening settle, so that `before` is a resting value.
    f.app.frames(50);
    const std::string before = f.text("Top/Cash/CashLabel");
    f.screen()->refreshUserInfo({}, true, protocol::GamePartInfo(2.f, 0, 500, 0, 0));
    f.app.frames(5);
    EXPECT_EQ(f.text("Top/Cash/CashLabel"), before) << "redrawn when the flight lands";
    EXPECT_EQ(f.text("Top/RedPacket/RedPacketLabel"), "0.00元");
    // Four seconds are enough for both flights to land; five frames, a tenth of a second, were
    // not.
    f.app.advance(4);
    EXPECT_EQ(f.text("Top/Cash/CashLabel"), "500");
    EXPECT_EQ(f.text("Top/RedPacket/RedPacketLabel"), "2.00元");
    // Cash falls from 500 to 100 while the red packet stays at 2. The flag still asks for a
    // flight, yet the label must be right with no frame in between.
    f.screen()->refreshUserInfo({}, true, protocol::GamePartInfo(2.f, 0, 100, 0, 0));
    EXPECT_EQ(f.text("Top/Cash/CashLabel"), "100") << "nothing flies for a loss";
}

// The default config grants three free calls and each takes two taps. Six taps therefore bring
// three customers, and the seventh opens the dialog instead.
TEST(MainScreen, FreeCallsBringACustomerEverySecondTapThenTheDialog) {
    MainScreenFixture f;
    std::set<std::string> seen;
    // Ten frames for the market to get going. The set is empty up to here, which the exact totals
    // below rely on.
    calledCustomers(f, 0.2, seen);
    for (int tap = 1; tap <= 6; ++tap) {
        ASSERT_TRUE(f.tapScreen("CallButton")) << tap;
        // Integer division gives the expected total: 0 after tap 1, 1 after taps 2 and 3, 3 after
        // tap 6.
        EXPECT_EQ(calledCustomers(f, 0.1, seen), tap / 2) << "after tap " << tap;
        EXPECT_EQ(f.app.node("GameMain/MainCanvas/AlertCallCustomer"), nullptr);
    }
    // One request per customer, not per tap.
    EXPECT_EQ(f.sentTo("/count/add"), 3);
    ASSERT_TRUE(f.tapScreen("CallButton"));
    f.app.frame();
    EXPECT_NE(f.app.node("GameMain/MainCanvas/AlertCallCustomer"), nullptr) << "no free call left";
    EXPECT_EQ(calledCustomers(f, 0.1, seen), 3);
    // The stored count stands one above the three customers who came.
    EXPECT_EQ(game::GameUtil::getPrefsValue<int>(game::StoreKeys::callCount, 0), 4);
}

// Starts the run directly, as if the video had been watched. The five customers are the config's
// video_once_count.
TEST(MainScreen, AWatchedCallVideoBringsFiveCustomersOneSecondApartWhileTheButtonIsBlocked) {
    MainScreenFixture f;
    std::set<std::string> seen;
    calledCustomers(f, 0.2, seen);
    f.screen()->startAutoCallMultiCustomer();
    EXPECT_NE(f.app.node("GameMain/MainCanvas/MainSafe/CallButton/CallMask"), nullptr);
    f.app.frames(2);
    // The whole batch is reported in a single request that carries the 5, so the total of one
    // below also shows that no customer is reported separately.
    EXPECT_NE(f.bodyOf("/count/add").find("5"), std::string::npos);
    f.tapScreen("CallButton");
    f.app.frames(2);
    EXPECT_EQ(f.sentTo("/count/add"), 1) << "taps do nothing during the run";
    EXPECT_EQ(f.app.node("GameMain/MainCanvas/AlertCallCustomer"), nullptr);
    // Totals again: two customers by now, and three more within the next six seconds.
    EXPECT_EQ(calledCustomers(f, 4.1, seen), 2);
    EXPECT_EQ(calledCustomers(f, 6.0, seen), 5);
    EXPECT_EQ(f.app.node("GameMain/MainCanvas/MainSafe/CallButton/CallMask"), nullptr);
    EXPECT_EQ(f.screen()->freeCallCount, 3) << "the video's free calls";
    EXPECT_EQ(f.screen()->callCount, 1);
}

// The number in the line counts within one kind of facility: type_index 9 is the third field and
// 14 the second shelf, while the street at 3 gets no number. A null info means that nothing is
// left to unlock. A reward waiting to be collected takes the line over from the guide.
TEST(MainScreen, TheUnlockLineNamesTheNextFacilityOrTheWaitingReward) {
    struct Case {
        Json info;
        const char* line;
    };
    for (const Case& c : {Case{Json{{"type_index", 3}, {"name", "石板街"}}, "解锁<#D38237>石板街"},
                          Case{Json{{"type_index", 9}, {"name", "菜地"}}, "解锁<#D38237>3号菜地"},
                          Case{Json{{"type_index", 14}, {"name", "货架"}}, "解锁<#D38237>2号货架"},
                          Case{Json(), "已解锁全部设施"}}) {
        MainScreenFixture f;
        // Login has already asked for the guide once, so the new answer shows only after the
        // explicit refresh.
        f.answers["/facility/guide"] = logintest::ok(Json{{"info", c.info}});
        f.screen()->refreshUnlockInfo();
        f.app.frames(4);
        EXPECT_EQ(f.text("UnlockGuide/UnlockLabel"), c.line);
        if (c.info.is_null()) {
            // Long enough for the finger to appear if it had anything to point at.
            f.app.advance(2.5);
            EXPECT_EQ(f.app.node("GameMain/MainCanvas/HandGuide"), nullptr) << "no finger at a finished line";
        }
    }
    MainScreenFixture f;
    f.screen()->unlockPropAction(nullptr, nullptr, unlockAnswer(50));
    EXPECT_EQ(f.text("UnlockGuide/UnlockLabel"), "50<#EB5C41>领取");
    // A second reward of 80 neither replaces the 50 nor adds to it while that one is uncollected.
    f.screen()->unlockPropAction(nullptr, nullptr, unlockAnswer(80));
    EXPECT_EQ(f.text("UnlockGuide/UnlockLabel"), "50<#EB5C41>领取") << "the waiting reward stays";
    f.held.insert("/user/update");  // the screen does not wait for this answer
    ASSERT_TRUE(f.tapScreen("UnlockGuide"));
    f.app.frames(2);
    EXPECT_NE(f.bodyOf("/user/update").find("50"), std::string::npos);
    // The fixture's default guide answer has no info, hence the finished line.
    EXPECT_EQ(f.text("UnlockGuide/UnlockLabel"), "已解锁全部设施") << "the guide is asked for again";
    f.app.advance(4);
    // 100 from the unlock answer plus the collected 50, although /user/update is still unanswered.
    EXPECT_EQ(f.text("Top/Cash/CashLabel"), "150") << "the collected reward is shown at once";
}

// Counterpart to the whole reward above, which is written as 50 without decimals.
TEST(MainScreen, AFractionalUnlockRewardKeepsItsFraction) {
    MainScreenFixture f;
    f.screen()->unlockPropAction(nullptr, nullptr, unlockAnswer(12.5f));
    EXPECT_EQ(f.text("UnlockGuide/UnlockLabel"), "12.5<#EB5C41>领取");
}

// Apart from the amount, the tier's conditions already hold for this player, so the balance alone
// decides: 0.2 is below 0.3 and sends nothing, 0.35 sends one request.
TEST(MainScreen, ARedPacketTierIsWithdrawnOnceItsConditionsHold) {
    Json infos = maintest::defaultInfos();
    infos["red_packet"] =
        Json::array({Json{{"amount", 0.3f}, {"stf", 0}, {"lvl", 0}, {"lgd", 1}, {"withdraw", false}}});
    Json user = logintest::userJson("tok");
    user["red_packet"] = 0.2f;
    MainScreenFixture f(user, infos);
    f.app.frames(5);
    EXPECT_EQ(f.sentTo("/withdraw/add"), 0) << "0.2 yuan is below the tier";
    // Must be in place before the refresh that sends the request. The label later shows this 0.05,
    // which is 0.35 less the tier's 0.3.
    f.answers["/withdraw/add"] = logintest::ok(Json{{"red_packet", 0.05f}, {"money", 120.f}});
    f.screen()->refreshUserInfo({}, false, protocol::GamePartInfo(0.35f, 0, 120, 0, 0));
    f.screen()->refreshPartInfo();  // a second redraw while the first request is out asks nothing more
    f.app.frames(5);
    EXPECT_EQ(f.sentTo("/withdraw/add"), 1);
    EXPECT_NE(f.app.node("GameMain/MainCanvas/AlertFirstRedpacket"), nullptr);
    EXPECT_EQ(f.text("Top/RedPacket/RedPacketLabel"), "0.05元");
    f.screen()->refreshPartInfo();
    f.app.frames(5);
    EXPECT_EQ(f.sentTo("/withdraw/add"), 1) << "the tier is marked withdrawn";
}

TEST(MainScreen, TheTaskBadgeShowsUnclaimedTasks) {
    MainScreenFixture f;
    EXPECT_EQ(f.app.node("GameMain/MainCanvas/MainSafe/TaskButton/TaskBadge"), nullptr);
    f.answers["/task/un_receive"] = logintest::ok(Json{{"everyday_count", 2}, {"achievement_count", 1}});
    // With -1 the screen asks the server and adds both counts, 2 + 1 = 3, so frames must pass
    // first. A count of 0 is applied directly and removes the badge at once.
    f.screen()->refreshTaskBadge(-1);
    f.app.frames(4);
    EXPECT_EQ(f.text("TaskButton/TaskBadge/badgeText"), "3");
    f.screen()->refreshTaskBadge(0);
    EXPECT_EQ(f.app.node("GameMain/MainCanvas/MainSafe/TaskButton/TaskBadge"), nullptr);
}

// An unlock is only stored by unlockPropAction; handlerUnlockAction plays what is stored and
// empties it. The request for shelf stock serves as the sign that an effect has played.
TEST(MainScreen, UnlockEffectsWaitForTheLastDialogAndTheFingerFindsTheNextAction) {
    Json infos = maintest::defaultInfos();
    infos["field"][1]["status"] = 0;             // an empty unlocked field
    infos["shelf"][0]["crops"] = Json::array();  // nothing to pick: every shelf request is the refresh
    MainScreenFixture f(logintest::userJson("tok"), infos);
    f.app.advance(2.5);
    engine::Node* finger = f.app.node("GameMain/MainCanvas/HandGuide");
    ASSERT_NE(finger, nullptr) << "the finger points at the empty field";
    engine::Node* field = f.app.node("GameMain/MainBgCanvas/Market/Fields/Field1");
    ASSERT_NE(field, nullptr);
    // Within 200 units is near enough, as the finger stands beside its target and not exactly on
    // it.
    EXPECT_LT((finger->worldPosition().xy() - field->worldPosition().xy()).length(), 200.f);

    // The second shelf, index 1, matches type_index 14 of the facility unlocked with it.
    auto shelf = std::make_shared<protocol::BuildStatu>();
    shelf->index = 1;
    auto prop = std::make_shared<protocol::Facility>();
    prop->type_index = 14;
    f.screen()->unlockPropAction(shelf, prop, protocol::GamePartInfo(0, 0, 120, 0, 0));
    f.app.frames(3);
    EXPECT_EQ(f.sentTo("/shelf/update"), 0) << "a dialog may still be open: the effect waits";
    f.screen()->handlerUnlockAction();
    f.app.frames(3);
    EXPECT_EQ(f.sentTo("/shelf/update"), 1) << "the unlocked shelf asks for its new stock";
    f.screen()->handlerUnlockAction();
    f.app.frames(3);
    EXPECT_EQ(f.sentTo("/shelf/update"), 1) << "each waiting unlock plays once";
}

// Catches the dialog's callback instead of watching a video, then answers it by hand, first with
// the wrong event and then with the right one.
TEST(MainScreen, ThePaidVideoOfTheMatureAtOnceButtonCountsTheUseAndRipensTheFields) {
    Json infos = maintest::defaultInfos();
    for (auto& field : infos["field"]) {
        field["status"] = 1;  // growing
        field["crop_index"] = 0;
        // The same moment as `time` in the default infos, so the crops have only just been
        // planted.
        field["plant_time"] = 1766455200000;
    }
    MainScreenFixture f(logintest::userJson("tok"), infos);
    game::PageCallback dialogAnswer;
    // The handlers are shared by the whole process and this one refers to a local variable, so it
    // has to be cleared before the test returns.
    game::PageHandlers::instance().setConfigure(
        game::GameAsset::AlertMatureFast,
        [&](engine::Node&, const game::PageParam&, const game::PageCallback& callback) {
            dialogAnswer = callback;
        });
    f.screen()->matureImmediately();
    ASSERT_TRUE(dialogAnswer);
    f.app.frames(2);
    // Taken as a baseline, so that only updates caused by the answers are counted.
    const int fieldUpdates = f.sentTo("/plant/update");
    dialogAnswer(std::any(protocol::ADEventType::BlessBag));
    f.app.frames(2);
    EXPECT_EQ(f.sentTo("/count/add"), 0) << "another video's answer does nothing";
    dialogAnswer(std::any(protocol::ADEventType::RipeSoon));
    f.app.frames(2);
    EXPECT_EQ(f.sentTo("/count/add"), 1);
    // All six fields are marked as growing, but only the first two are unlocked.
    EXPECT_EQ(f.sentTo("/plant/update") - fieldUpdates, 2) << "both growing fields ripen";
    game::PageHandlers::instance().setConfigure(game::GameAsset::AlertMatureFast, {});
}

// The first case also has a facility to unlock, so it shows that an empty field wins over the
// unlock line.
TEST(MainScreen, TheFingerFollowsTheFirstConditionThatHoldsAndHidesWhenNoneDoes) {
    struct Case {
        const char* name;
        int fieldStatus;  // of field 1: 0 empty, 1 growing
        Json guide;       // the next facility to unlock, none when everything is unlocked
        const char* at;   // where the finger stays: "field", "line" or nullptr (hidden)
    };
    const Json street = Json{{"info", Json{{"type_index", 3}, {"name", "石板街"}}}};
    const Case cases[] = {
        {"an empty field comes first", 0, street, "field"},
        {"planted: the unlock line", 1, street, "line"},
        {"planted and all unlocked: hidden", 1, Json::object(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json infos = maintest::defaultInfos();
        infos["field"][0]["status"] = 1;
        infos["field"][1]["status"] = c.fieldStatus;
        infos["shelf"][0]["crops"] = Json::array();  // no customer comes to the cashier
        MainScreenFixture f(logintest::userJson("tok"), infos);
        f.answers["/facility/guide"] = logintest::ok(c.guide);
        f.screen()->refreshUnlockInfo();
        f.app.frames(4);
        engine::Node* field = f.app.node("GameMain/MainBgCanvas/Market/Fields/Field1");
        engine::Node* line = f.app.node("GameMain/MainCanvas/MainSafe/UnlockGuide");
        ASSERT_TRUE(field && line);
        // Looks five times over about ten seconds, because the finger must stay where it is and
        // not merely pass by.
        for (int step = 0; step < 5; ++step) {
            f.app.advance(2.1);
            engine::Node* finger = f.app.node("GameMain/MainCanvas/HandGuide");
            // The hidden case has to leave the loop body here: a std::string must not be built
            // from the null pointer below.
            if (!c.at) {
                EXPECT_EQ(finger, nullptr) << "step " << step;
                continue;
            }
            ASSERT_NE(finger, nullptr) << "step " << step;
            engine::Node* target = std::string(c.at) == "field" ? field : line;
            EXPECT_LT((finger->worldPosition().xy() - target->worldPosition().xy()).length(), 200.f)
                << "step " << step << " finger at " << finger->worldPosition().x << ","
                << finger->worldPosition().y;
        }
    }
}
