/*
 * Checks what players can cash out and what it costs them: red packet tiers, gold ingots, the
 * one-time first payment and invitation earnings. Each test logs a player in through SetUp(), puts
 * balances or conditions in place with edit(), and asks for money through draw() or drawFirst.
 * Balances are whole hundredths while requests carry yuan as floats, so most expectations turn on
 * how one is converted into the other. Paying tests finish with expectBooksHold() to compare the
 * balances with what was booked.
 */
#include <fstream>

#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

class CashoutRules : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // The base SetUp() can end the test and still return here, so login() must not run before
        // stopped() has been asked.
        if (!stopped()) login();
    }
    // Returns the result code whether or not the request was refused, so 1 means paid. Type 0
    // draws ingots, 1 the red packet balance, 2 invitation earnings.
    int draw(float amount, int type) {
        return refused(ApiType::drawCashAdd, params({{"amount", amount}, {"type", type}}));
    }
};

TEST_P(CashoutRules, RedPacketTiersNeedEveryConditionAndPayOnce) {
    // The first tier is 1.5 yuan: satisfaction 30, level 2, two login days.
    EXPECT_EQ(draw(0.7f, 1), 63) << "no such tier";
    EXPECT_EQ(draw(1.5f, 1), 63) << "balance";
    // 200 is 2.00 yuan, enough for the tier. Every unmet condition gives the same 63, so they are
    // met one after another with a new attempt after each.
    edit([](PlayerState& s) { s.redPacket = 200; });
    EXPECT_EQ(draw(1.5f, 1), 63) << "login days";
    // The test does not log in again: a request on the next day is enough for the second login
    // day.
    advanceMinutes(24 * 60);
    EXPECT_EQ(draw(1.5f, 1), 63) << "satisfaction";
    edit([](PlayerState& s) { s.satisfaction = 30; });
    EXPECT_EQ(draw(1.5f, 1), 63) << "level";
    // 299 is level 2.99, which satisfies level 2.
    edit([](PlayerState& s) { s.levelHundredths = 299; });
    EXPECT_EQ(draw(1.5f, 1), 1);
    EXPECT_EQ(state().redPacket, 50);
    // The balance is filled up again so that 62 can only mean the tier was used, not that 0.50
    // yuan is too little.
    edit([](PlayerState& s) { s.redPacket = 500; });
    EXPECT_EQ(draw(1.5f, 1), 62) << "tier paid before";
    const Json tiers = ok(ApiType::gameInfo)["red_packet"];
    EXPECT_TRUE(tiers[0]["withdraw"].get<bool>());
    EXPECT_FALSE(tiers[1]["withdraw"].get<bool>());
    const Json records = ok(ApiType::drawRecords, params({{"type", Json::array({0, 1})}}));
    ASSERT_EQ(records["items"].size(), 1u);
    EXPECT_FLOAT_EQ(records["items"][0]["amount"].get<float>(), 1.5f);
    EXPECT_TRUE(ok(ApiType::drawRecords, params({{"type", Json::array({2})}}))["items"].empty());
    expectBooksHold();
}

TEST_P(CashoutRules, GoldIngotsPayAtTheSatisfactionRateFromThirtyFen) {
    edit([](PlayerState& s) { s.yuanbao = 2999; });  // 29.99 yuan of ingots at 100:1 is 0.2999 yuan
    EXPECT_EQ(draw(0.3f, 0), 63);
    edit([](PlayerState& s) {
        // 3049 / 80 is 38.1, so 38 fen can be drawn and 39 cannot. The 38 fen cost 38 * 80 = 3040,
        // which leaves 9.
        s.yuanbao = 3049;
        s.satisfaction = 100;  // tier 1: 80 ingots for one yuan, 0.38 yuan worth
    });
    EXPECT_EQ(draw(0.39f, 0), 63);
    EXPECT_EQ(draw(0.38f, 0), 1);
    EXPECT_EQ(state().yuanbao, 3049 - 3040);
    expectBooksHold();
}

// A rate whose ingots per fen are not whole: 3 ingot cents for every 2 fen.
TEST_P(CashoutRules, AnIngotCostBetweenWholeNumbersIsRoundedUp) {
    // Built once for the runs on all stores, and static so that it outlives each service made from
    // it. All rates are overwritten, so the player's satisfaction does not matter.
    static const Content content = [] {
        std::ifstream file(std::string(VEGSTALL_ASSET_DIR) + "/content/game_config.json");
        Json config = Json::parse(file);
        for (auto& rate : config["yb_rate"]) {
            rate["yb"] = 3;
            rate["wd"] = 2;
        }
        return Content::parse(config.dump());
    }();
    ServiceOptions options;
    // The replacement service has to follow the fixture's now, like the one it replaces. The store
    // is kept, and with it the player from SetUp().
    options.clock = [this] { return now; };
    options.utcOffsetMinutes = 480;
    service = std::make_unique<GameService>(*store, content, options);
    edit([](PlayerState& s) { s.yuanbao = 100; });  // worth 66 fen
    EXPECT_EQ(draw(0.67f, 0), 63);
    EXPECT_EQ(draw(0.31f, 0), 1);  // 46.5 ingot cents: the player pays the half
    EXPECT_EQ(state().yuanbao, 100 - 47);
    edit([](PlayerState& s) { s.yuanbao = 47; });  // worth 31 fen, and 31 fen cost all of it
    EXPECT_EQ(draw(0.31f, 0), 1);
    EXPECT_EQ(state().yuanbao, 0);
    expectBooksHold();
}

TEST_P(CashoutRules, PlayersWhoDoNotCashOutAreRefused) {
    ok(ApiType::switchRole, params({{"role", 0}}));
    // 100 yuan rule out the balance as the reason for the refusal.
    edit([](PlayerState& s) { s.redPacket = 10000; });
    EXPECT_EQ(draw(0.3f, 1), 63);
    EXPECT_EQ(ok(ApiType::drawFirst, params({{"ecpm", 12.5f}}))["withdraw_value"], 0.0f);
}

TEST_P(CashoutRules, TheFirstCashOutIsPaidOnce) {
    EXPECT_EQ(refused(ApiType::drawFirst, params({{"ecpm", 0.05f}})), 3);
    // The refused attempt before has not used up the payment. A repeat is no error either: it
    // succeeds with 0.
    EXPECT_FLOAT_EQ(ok(ApiType::drawFirst, params({{"ecpm", 12.5f}}))["withdraw_value"].get<float>(), 0.3f);
    EXPECT_FLOAT_EQ(ok(ApiType::drawFirst, params({{"ecpm", 12.5f}}))["withdraw_value"].get<float>(), 0.0f);
    const Json slogans = ok(ApiType::drawSlogan);
    ASSERT_EQ(slogans["items"].size(), 1u);
    EXPECT_NE(slogans["items"][0]["text"].get<std::string>().find("成功提现0.30元"), std::string::npos);
    // Asking with the time of the last answer returns only newer slogans, here none.
    EXPECT_TRUE(ok(ApiType::drawSlogan, params({{"time", slogans["time"]}}))["items"].empty());
    expectBooksHold();
}

TEST_P(CashoutRules, InvitationsActivateOnTheFirstVideoAndEarnTheInviter) {
    const std::string inviterToken = token;
    const std::int64_t inviter = mid;
    const std::string code = state().inviteCode;
    EXPECT_EQ(refused(ApiType::inviteAdd, params({{"code", code}})), 55) << "own code";

    login("friend");
    EXPECT_EQ(refused(ApiType::inviteAdd, params({{"code", "NOSUCH"}})), 55);
    EXPECT_EQ(ok(ApiType::inviteAdd, params({{"code", code}}))["mid"], inviter);
    EXPECT_EQ(refused(ApiType::inviteAdd, params({{"code", code}})), 54);
    // The ad network's confirmation comes before the player's report, and both carry the same
    // transaction id and event.
    ASSERT_EQ(adNetworkVerifies("friend-1", 4), 200);
    ok(ApiType::videoFinished, params({{"gromore_ad_id", "g"},
                                       {"ad_id", "a"},
                                       {"ecpm", 10.0f},
                                       {"money", 0},
                                       {"event", 4},
                                       {"trans_id", "friend-1"}}));

    // Back to the inviter: token decides who makes the requests, mid whose state is read.
    token = inviterToken;
    mid = inviter;
    const Json invites = ok(ApiType::inviteGet);
    EXPECT_EQ(invites["invite_count"], 1);
    EXPECT_FLOAT_EQ(invites["invite_amount"].get<float>(), 1.0f);
    EXPECT_TRUE(invites["items"][0]["active"].get<bool>());
    EXPECT_EQ(ok(ApiType::inviteFriend)["items"].size(), 1u);

    EXPECT_EQ(draw(5.0f, 2), 63) << "more than earned";
    EXPECT_EQ(draw(0.5f, 2), 63) << "not an offered amount";
    EXPECT_EQ(draw(1.0f, 2), 1) << "the whole balance";
    EXPECT_EQ(state().inviteBalance, 0);
    EXPECT_EQ(ok(ApiType::drawRecords, params({{"type", Json::array({2})}}))["items"].size(), 1u);
    expectBooksHold();
}

TEST_P(CashoutRules, OnlyANewerPlayerCanEnterACode) {
    const std::string olderToken = token;
    login("newcomer");
    const std::string newerCode = state().inviteCode;
    token = olderToken;
    EXPECT_EQ(refused(ApiType::inviteAdd, params({{"code", newerCode}})), 55) << "an older account";
    // Moves the clock so that the next account is clearly newer than the one whose code it enters.
    advanceMinutes(1);
    login("late");
    // Player ids are consecutive, so the account created just before this one is mid - 1.
    EXPECT_EQ(ok(ApiType::inviteAdd, params({{"code", newerCode}}))["mid"].get<std::int64_t>(), mid - 1);
}

VEGSTALL_ON_EVERY_STORE(CashoutRules);

}  // namespace
}  // namespace server::testing
