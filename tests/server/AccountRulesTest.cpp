/*
 * Plays the account rules through API calls: which player a login code or token leads to, when a
 * token stops working, what the developer token opens, and how growing times and local-only tools
 * depend on the service options. Requests without an explicit token go out with the fixture's
 * token, while state() and edit() work on the player in mid, so a test that changes players has to
 * set both. The fixtures differ only in the ServiceOptions they hand to ServiceFixture: its
 * defaults, a fastFactor of 60, or localMode switched off. Tests move time themselves, with
 * advanceMinutes() or by adding milliseconds to now.
 */
#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

class AccountRules : public ServiceFixture {};

TEST_P(AccountRules, EachCodeIsOnePlayerCreatedOnFirstUse) {
    const Json first = call(ApiType::login, params({{"uid", "d"}, {"code", "alice"}}), "").data;
    EXPECT_TRUE(first["first_login"].get<bool>());
    // A new player starts with enough for the tutorial's first crop and its cashier.
    EXPECT_FLOAT_EQ(first["money"].get<float>(), 510.0f);
    EXPECT_EQ(first["satisfaction"], 5);
    EXPECT_EQ(first["gameInfos"]["field"][0]["use"], 0);
    EXPECT_EQ(first["gameInfos"]["field"][1]["use"], -1);
    EXPECT_EQ(first["token"].get<std::string>().size(), 48u);

    // The same uid and code lead back to the same player, but this login hands out a new token.
    const Json again = call(ApiType::login, params({{"uid", "d"}, {"code", "alice"}}), "").data;
    EXPECT_EQ(again["mid"], first["mid"]);
    EXPECT_FALSE(again["first_login"].get<bool>());
    EXPECT_NE(again["token"], first["token"]);
    // The uid is unchanged, so the code alone makes this a second player.
    const Json other = call(ApiType::login, params({{"uid", "d"}, {"code", "bob"}}), "").data;
    EXPECT_NE(other["mid"], first["mid"]);
    EXPECT_NE(other["invite_code"], first["invite_code"]);
}

TEST_P(AccountRules, RefusesEmptyCodesMissingTokensAndExpiredOnes) {
    // An empty code and an absent one are different refusals: 26 for the value, 3 for the missing
    // parameter.
    EXPECT_EQ(call(ApiType::login, params({{"uid", "d"}, {"code", ""}}), "").ret, 26);
    EXPECT_EQ(call(ApiType::login, params({{"uid", "d"}}), "").ret, 3);
    login();
    // No token, an unknown one, and the valid one with a character too many. The same request
    // succeeds with the untouched token below, so the 401 comes from the token and not from the
    // request.
    for (const std::string& bad : {std::string(), std::string("nonsense"), token + "x"})
        EXPECT_EQ(call(ApiType::gameInfo, Json::object(), bad).ret, 401) << bad;
    EXPECT_EQ(call(ApiType::gameInfo, Json::object(), token).ret, 1);
    // The version check comes before any login.
    const auto audit = call(ApiType::appAuditStatu, params({{"version", "1.0.0"}}), "");
    EXPECT_EQ(audit.ret, 1);
    EXPECT_FALSE(audit.data["info"]["check"].get<bool>());
    // 31 days, or 44640 minutes, outlast the session. After that refreshInfo refuses the token
    // too, so an expired session cannot be renewed.
    advanceMinutes(31.0 * 24 * 60);
    EXPECT_EQ(call(ApiType::gameInfo, Json::object(), token).ret, 401);
    EXPECT_EQ(call(ApiType::refreshInfo, params({{"token", token}}), "").ret, 401);
}

TEST_P(AccountRules, RefreshHandsOutAFreshTokenAndTheDeveloperTokenLogsInTheDeveloper) {
    login();
    const Json refreshed = call(ApiType::refreshInfo, params({{"token", token}}), token).data;
    EXPECT_EQ(refreshed["mid"], mid);
    const std::string fresh = refreshed["token"].get<std::string>();
    EXPECT_EQ(call(ApiType::gameInfo, Json::object(), fresh).ret, 1);

    const Json dev = call(ApiType::refreshInfo, params({{"token", kDevToken}}), kDevToken).data;
    EXPECT_NE(dev["mid"], mid);
    // A second use must find the developer created by the first, not make another player.
    const Json devAgain = call(ApiType::refreshInfo, params({{"token", kDevToken}}), kDevToken).data;
    EXPECT_EQ(devAgain["mid"], dev["mid"]);
    // The developer token itself is no session token.
    EXPECT_EQ(call(ApiType::gameInfo, Json::object(), kDevToken).ret, 401);
}

TEST_P(AccountRules, TheDeveloperStartsAsANormalPlayerWithoutTutorialAndKeepsTheRoleItWasSwitchedTo) {
    login();
    EXPECT_EQ(state().role, 1);  // WeChat players are cash-out players
    EXPECT_TRUE(state().tutorial);

    const Json dev = call(ApiType::refreshInfo, params({{"token", kDevToken}}), kDevToken).data;
    EXPECT_EQ(dev["role"], 0);
    EXPECT_EQ(dev["first_login"], false);
    token = dev["token"].get<std::string>();
    mid = dev["mid"].get<std::int64_t>();
    EXPECT_FALSE(state().tutorial) << "its first crop grows like any other";
    ok(ApiType::switchRole, params({{"role", 1}}));

    // Coming back through the developer token must not reset the role to the 0 it began with.
    const Json again = call(ApiType::refreshInfo, params({{"token", kDevToken}}), kDevToken).data;
    EXPECT_EQ(again["mid"], mid);
    EXPECT_EQ(again["role"], 1);
}

TEST_P(AccountRules, TheTutorialReplayPutsThePlayerBackAtItsStartAndItsQuickCropIsAccepted) {
    const Json dev = call(ApiType::refreshInfo, params({{"token", kDevToken}}), kDevToken).data;
    token = dev["token"].get<std::string>();
    mid = dev["mid"].get<std::int64_t>();
    plant(0, 0);
    ASSERT_EQ(setField(0, 0, 0), 36) << "past the tutorial a crop of a minute is not ripe at once";

    // The first field's crop goes to the warehouse; a full one refuses the replay and keeps everything.
    edit([](PlayerState& s) { s.warehouse[5] = 100000; });
    EXPECT_EQ(refused(ApiType::replayTutorial), 39);
    EXPECT_FALSE(state().tutorial);
    EXPECT_EQ(state().field[0].status, 1);
    // With the full entry gone the same call goes through, which shows that the warehouse alone
    // had held it back.
    edit([](PlayerState& s) { s.warehouse.erase(5); });

    const Json replayed = ok(ApiType::replayTutorial);
    const PlayerState s = state();
    EXPECT_TRUE(s.tutorial);
    EXPECT_EQ(s.field[0].status, 0) << "the tutorial plants the first field itself";
    // The crop planted above was still refused as unripe, yet the replay harvests it, so its 20
    // pieces are counted instead of lost when the field is emptied.
    EXPECT_EQ(s.harvested.at(0), 20);
    // Enough for the tutorial's crop and the cashier it offers first.
    EXPECT_FLOAT_EQ(replayed["money"].get<float>(), 510.0f);
    EXPECT_EQ(replayed["satisfaction"], 5);
    EXPECT_EQ(ok(ApiType::unlockGuide)["info"]["type_index"], 0);

    // No time passes between planting and harvesting in either round. The first harvest uses up
    // the tutorial's exception, so the second is judged by growing time again and gets 36.
    plant(0, 0);
    EXPECT_EQ(setField(0, 0, 0), 1) << "the tutorial's crop is taken at once";
    plant(0, 0);
    EXPECT_EQ(setField(0, 0, 0), 36) << "and only the first one";
    expectBooksHold();
}

TEST_P(AccountRules, TokensAreStoredOnlyAsTheirHash) {
    login();
    // Only one login has happened, so the first row is its token. An empty table would give an
    // empty string, which passes the first expectation below but fails the comparison with the
    // hash.
    const std::string stored = inStore([](Storage& s) {
        auto query = s.connection().prepare("SELECT hash FROM tokens");
        return query->step() ? query->columnText(0) : std::string();
    });
    EXPECT_NE(stored, token);
    EXPECT_EQ(stored, Accounts::hashToken(token));
}

TEST_P(AccountRules, ConfigLeavesTheServerRulesOut) {
    login();
    const Json config = ok(ApiType::config);
    EXPECT_EQ(config["crop"].size(), 22u);
    EXPECT_FALSE(config.contains("server_rules"));
    EXPECT_EQ(config["facility"].size(), 7u);
}

class FastRules : public ServiceFixture {
  protected:
    FastRules() : ServiceFixture(fastOptions()) {}
    // Static because it runs while the base class is still being constructed, before this object's
    // own members exist.
    static ServiceOptions fastOptions() {
        ServiceOptions options;
        options.fastFactor = 60;
        return options;
    }
};

TEST_P(FastRules, GrowthTakesSecondsAndTheClientsCountdownIsNeverShorter) {
    login();
    growAndHarvest();
    const Json config = ok(ApiType::config);
    // One minute divided by 60 is far below a minute, but the client counts in whole minutes, so
    // the time is rounded up to 1 and does not become 0.
    EXPECT_EQ(config["crop"][0]["ripe_time"], 1);
    EXPECT_EQ(config["crop"][21]["ripe_time"], 1);  // an hour becomes a minute on the client's clock
    edit([](PlayerState& s) {
        s.crop = {21, 21};
        s.money = 1000000;
    });
    plant(0, 21);
    // 60 minutes / 60 = 60 s; the clocks' tolerance shrinks the same way, to 5 s / 60.
    now += 59 * 1000;
    EXPECT_EQ(setField(0, 21, 2), 36) << "a real second short is a game minute short";
    // Now 59.95 s have passed. The missing 50 ms lie within the shrunken tolerance of 5000 / 60,
    // about 83 ms, whereas the 1000 ms missing before did not.
    now += 950;
    EXPECT_EQ(setField(0, 21, 2), 1);
}

TEST_P(FastRules, AClientOnTheGameClockGetsTheGamesOwnGrowingTimes) {
    login();
    // Shortened to a wall-clock minute, a two-minute crop would end after 1.5 s on a clock running
    // 40 times faster, before the server's 2 s.
    const Json config = ok(ApiType::config, params({{"clock", "game"}}));
    // With the clock parameter set to game, the minutes arrive undivided: crop 21 shows 60 here
    // and 1 without the parameter.
    for (const auto& [crop, minutes] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {21, 60}})
        EXPECT_EQ(config["crop"][crop]["ripe_time"], minutes) << crop;
    EXPECT_EQ(config["bag"]["interval"], 1) << "bags are the client's own pace";
    edit([](PlayerState& s) {
        s.crop = {1, 1};
        s.money = 1000000;
    });
    plant(0, 1);
    // That is 3000 ms of wall time. The server wants two minutes / 60 = 2000 ms, so a client that
    // waits out the full game time arrives late enough.
    now += 2 * 60 * 1000 / 40;  // two game minutes at 40 game seconds per wall second
    EXPECT_EQ(setField(0, 1, 2), 1);
}

class LockedDownRules : public ServiceFixture {
  protected:
    LockedDownRules() : ServiceFixture(remoteOptions()) {}
    static ServiceOptions remoteOptions() {
        ServiceOptions options;
        options.localMode = false;
        return options;
    }
};

TEST_P(LockedDownRules, WithoutLocalModeNoCodeDeveloperTokenOrDeveloperToolIsAccepted) {
    EXPECT_EQ(call(ApiType::login, params({{"uid", "d"}, {"code", "alice"}}), "").ret, 26);
    EXPECT_EQ(call(ApiType::refreshInfo, params({{"token", kDevToken}}), "").ret, 401);

    // A player who came in some other way keeps the role the server gave it, and its place past the
    // tutorial: the replay would harvest at once and hand out money.
    token = "a-session-token";
    // Login is closed in this mode, so the session is written straight into the store. The token
    // goes in as its hash, as a lookup expects, and stays valid for 60000 ms after now.
    inStore([this](Storage& storage) {
        mid = storage.createPlayer("wx:verified", "CODE0001", now);
        PlayerState s;
        s.mid = mid;
        s.tutorial = false;
        s.field[0] = {{0, 0}, 0, 1, now, false};  // a tomato growing on the first field
        storage.savePlayer(s);
        storage.storeToken(Accounts::hashToken(token), mid, now + 60000);
    });
    EXPECT_EQ(refused(ApiType::switchRole, params({{"role", 0}})), 66);
    EXPECT_EQ(state().role, 1);

    const auto replay = call(ApiType::replayTutorial, Json::object(), token);
    EXPECT_EQ(replay.ret, 66);
    EXPECT_EQ(replay.show_msg, "暂不支持重玩新手引导");
    // Status 1 and no money show that the refusal came before the replay had harvested or paid
    // anything.
    const PlayerState after = state();
    EXPECT_FALSE(after.tutorial);
    EXPECT_EQ(after.field[0].status, 1);
    EXPECT_EQ(after.money, 0);
}

// TEST_P bodies run only once their suite is instantiated, so a new fixture class needs its own
// line here.
VEGSTALL_ON_EVERY_STORE(AccountRules);
VEGSTALL_ON_EVERY_STORE(FastRules);
VEGSTALL_ON_EVERY_STORE(LockedDownRules);

}  // namespace
}  // namespace server::testing
