/*
 * Runs the static operations of NetworkExtension inside a headless app and checks what each one
 * sends, reports and leaves behind. The usual path is to call the operation, run one frame so that
 * the queued request goes out, answer it, and then read the callback results, the stored
 * preferences, the global state or the log. Much of that state is static and outlives a single
 * call, so table rows reset what they compare, and tests that install hooks empty them again. One
 * test builds its own app, because the fixture's options are fixed to the desktop.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/data/GameUtil.h"
#include "game/data/StoreKeys.h"
#include "game/frame/PageHandlers.h"
#include "game/net/AutoSaleInfo.h"
#include "game/net/NetFixture.h"
#include "game/net/NetworkExtension.h"
#include "game/platform/PlatformManager.h"
#include "protocol/records/GameInfos.h"

namespace {

using game::GameUtil;
using game::NetworkExtension;
using game::StoreKeys;
using nettest::NetFixture;
using nettest::okEnvelope;
using protocol::Json;

using NetworkExtensionOps = NetFixture;

// The request goes out only when no earlier ecpm is stored and the whole text parses as a large
// enough number. 0.05 is turned away and 0.1 is sent, while "12.5x" fails because of its trailing
// letter.
TEST_F(NetworkExtensionOps, DrawFirstOnlyForAFirstCashOutWithARealEcpm) {
    struct Case {
        const char* name;
        float stored;
        const char* ecpm;
        const char* sentBody;  // nullptr: nothing goes out
        float paid;
        bool expected;
        float storedAfter;
    };
    // The last row keeps two results apart: withdraw_value 0 reports false to the caller, yet the
    // answer counts as a success and 0.1 is stored.
    const Case cases[] = {
        {"already made", 3.f, "12.5", nullptr, 0, false, 3.f},
        {"too small", 0.f, "0.05", nullptr, 0, false, 0.f},
        {"not a number", 0.f, "12.5x", nullptr, 0, false, 0.f},
        {"paid", 0.f, "12.5", R"({"ecpm":12.5})", 0.3f, true, 12.5f},
        {"answered but nothing paid", 0.f, "0.1", R"({"ecpm":0.1})", 0.f, false, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameUtil::savePrefsValue<float>(StoreKeys::firstDrawEcpm, c.stored);
        // The rows share one app, so a request sent by an earlier row would otherwise be counted
        // in this one.
        app.http().clearSent();
        std::vector<bool> results;
        NetworkExtension::drawFirst(&manager(), c.ecpm, [&](bool paid) { results.push_back(paid); });
        app.frame();
        // There is nothing to answer in these rows, so the single false checked below has to come
        // from the local check.
        if (!c.sentBody) {
            EXPECT_TRUE(app.http().sent().empty());
        } else {
            ASSERT_EQ(app.http().sent().size(), 1u);
            EXPECT_EQ(app.http().sent()[0].body, c.sentBody);
            EXPECT_TRUE(app.http().sent()[0].url.ends_with("/withdraw/first"));
            answer({200, okEnvelope(Json{{"withdraw_value", c.paid}}), ""});
        }
        // Comparing the whole vector checks the number of calls as well as the value: a second
        // call would fail even with the right result.
        EXPECT_EQ(results, std::vector<bool>{c.expected});
        EXPECT_EQ(GameUtil::getPrefsValue<float>(StoreKeys::firstDrawEcpm, 0.f), c.storedAfter);
    }
}

// A refusal is still reported, as false, but the stored ecpm stays 0, so the player's first
// cash-out is not used up by a failed attempt.
TEST_F(NetworkExtensionOps, DrawFirstFailureReportsFalseAndStoresNothing) {
    std::vector<bool> results;
    NetworkExtension::drawFirst(&manager(), "12.5", [&](bool paid) { results.push_back(paid); });
    app.frame();
    answer({200, nettest::refusal(65, "audit", "审核中"), ""});
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(GameUtil::getPrefsValue<float>(StoreKeys::firstDrawEcpm, 0.f), 0.f);
}

// Events 21 and 22 are both reported as 8, while 20, which goes out as 2, and the plain kinds 6
// and 8 show that the mapping is not applied to everything.
TEST_F(NetworkExtensionOps, VideoPlayFinishedReportsTheBuildKinOfUnlockEvents) {
    // The hook supplies the finished ad's details. The ecpm is text here and goes out as the
    // number 25.5 in the body.
    NetworkExtension::rewardAdAccess().read = [] {
        return game::RewardAdInfo{"u1", "unit-9", "rit-3", "25.5", 300, "trans-1"};
    };
    const std::pair<int, int> events[] = {{21, 8}, {22, 8}, {20, 2}, {6, 6}, {8, 8}};
    for (auto [event, reported] : events) {
        SCOPED_TRACE(event);
        app.http().clearSent();
        int done = 0;
        NetworkExtension::videoPlayFinished(&manager(), static_cast<protocol::ADEventType>(event),
                                            [&] { ++done; });
        app.frame();
        ASSERT_EQ(app.http().sent().size(), 1u);
        EXPECT_EQ(app.http().sent()[0].body,
                  R"({"gromore_ad_id":"unit-9","ad_id":"rit-3","ecpm":25.5,"money":300,"event":)" +
                      std::to_string(reported) + R"(,"trans_id":"trans-1"})");
        answer({200, okEnvelope(Json{{"money", 10.f}}), ""});
        EXPECT_EQ(done, 1);
    }
    // The log is not cleared between rows, so a match from any row reported as 8 is enough.
    EXPECT_TRUE(app.log().contains("激励视频奖励发放 uid：u1,ecpm：25.5,ritId：rit-3,8"));
    // The hook is static state and would hand this ad to later tests if it stayed installed.
    NetworkExtension::rewardAdAccess() = {};
}

TEST_F(NetworkExtensionOps, CountAddLowersTheOfferCountOnlyAfterSuccess) {
    game::Global::userModel = std::make_shared<protocol::UserModel>("tok");
    game::Global::userModel->gameInfos = std::make_shared<protocol::GameInfos>();
    // This reference is used after the answer too, so it relies on the user model keeping the same
    // GameInfos object when the answered user is applied.
    protocol::GameInfos& infos = *game::Global::userModel->gameInfos;
    infos.ripe_soon_times = 3;
    infos.auto_cash_times = 5;
    int calls = 0;
    NetworkExtension::countAdd(&manager(), protocol::CountType::ripeSoon, 1, [&](auto) { ++calls; });
    app.frame();
    EXPECT_EQ(app.http().sent().back().body, R"({"event":2,"inc":1})");
    EXPECT_EQ(infos.ripe_soon_times, 3) << "not before the answer";
    // The answered user carries only money, so the drop from 3 to 2 comes from the client taking
    // off the inc it sent, and only from the counter of that kind.
    answer({200, okEnvelope(Json{{"user", Json{{"money", 1.f}}}}), ""});
    EXPECT_EQ(infos.ripe_soon_times, 2);
    EXPECT_EQ(infos.auto_cash_times, 5);
    EXPECT_EQ(calls, 1);

    NetworkExtension::countAdd(&manager(), protocol::CountType::ripeSoon, 1, [&](auto) { ++calls; });
    app.frame();
    answer({200, nettest::refusal(47, "exceed", "次数已用完"), ""});
    EXPECT_EQ(infos.ripe_soon_times, 2);
    // Unlike drawFirst, this operation does not call back on a refusal: the count of calls stays
    // at 1, as does the offer count at 2.
    EXPECT_EQ(calls, 1);
}

TEST_F(NetworkExtensionOps, AuditStatusStoresTheFlagAndTheDeveloperChoiceOverridesRealName) {
    struct Case {
        const char* name;
        int stored;  // "needRealName"; -1 leaves it unset
        bool server;
        bool expected;
    };
    // Off the phone real-name verification never runs, whatever the server or the switch say.
    const Case cases[] = {
        {"server's choice", -1, true, false},
        {"switched on", 1, false, false},
        {"switched off", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An unset switch must be removed rather than saved as some number, because 0 already
        // means switched off.
        if (c.stored >= 0)
            GameUtil::savePrefsValue<int>(game::TestType::needRealName, c.stored);
        else
            GameUtil::removePrefsValue(std::string("needRealName"));
        // Starting from the current record keeps the other device fields as they are; only the
        // version sent in the body changes.
        game::DeviceInfo device = game::NetworkManager::deviceInfo();
        device.version_name = "2.0.10";
        game::NetworkManager::setDeviceInfo(device);
        NetworkExtension::checkAppAuditStatu(&manager());
        app.frame();
        EXPECT_EQ(app.http().sent().back().body, R"({"version":"2.0.10"})");
        answer({200,
                okEnvelope(Json{
                    {"info", Json{{"check", true}, {"version", "2.1.0"}, {"need_real_name", c.server}}}}),
                ""});
        EXPECT_EQ(NetworkExtension::upgradeInfo.need_real_name, c.expected);
        EXPECT_EQ(NetworkExtension::upgradeInfo.version, "2.1.0");
        // The default is false, so true can only come from a stored value.
        EXPECT_TRUE(GameUtil::getPrefsValue<bool>(StoreKeys::isAudit, false));
    }
    EXPECT_TRUE(app.native().callsTo("realnameInit").empty());
}

// The mobile option has to be set before the app is built, which is why this test does without the
// fixture.
TEST(NetworkExtensionOnPhone, RealNameVerificationFollowsTheStoredSwitch) {
    auto options = nettest::netOptions();
    options.mobile = true;
    testkit::TestApp app(std::move(options));
    app.boot();
    const std::pair<int, bool> cases[] = {{1, true}, {0, false}};
    for (auto [stored, expected] : cases) {
        app.native().clear();
        GameUtil::savePrefsValue<int>(game::TestType::needRealName, stored);
        NetworkExtension::checkAppAuditStatu(game::NetworkManager::Instance());
        app.frame();
        // The requests of the start were not answered here and may still be pending, so the one
        // just sent is found at the end of the list.
        const std::size_t last = app.http().pending().size() - 1;
        // The server says the opposite of the expected result, so the row passes only if the
        // stored switch wins.
        app.http().reply(last, {200, okEnvelope(Json{{"info", Json{{"need_real_name", !expected}}}}), ""});
        app.frames(2);
        EXPECT_EQ(NetworkExtension::upgradeInfo.need_real_name, expected);
        EXPECT_EQ(app.native().callsTo("realnameInit").size(), expected ? 1u : 0u);
    }
}

// 1 selects the test environment and 2 the production one; other values, here 0 and 7, leave the
// flag as it was.
TEST_F(NetworkExtensionOps, ConfigEnvAppliesTheStoredServerChoice) {
    const std::tuple<int, bool, bool> cases[] = {
        {1, false, true}, {2, true, false}, {0, true, true}, {7, false, false}};
    for (auto [stored, before, after] : cases) {
        GameUtil::savePrefsValue<int>(StoreKeys::useDev, stored);
        // For 1 and 2 the flag starts at the opposite value, so doing nothing would fail the row.
        game::NetworkManager::useDev = before;
        NetworkExtension::configEnv();
        EXPECT_EQ(game::NetworkManager::useDev, after) << stored;
    }
}

// An ecpm that is not a number goes out as 0.0 instead of blocking the request, and a lost
// connection still produces exactly one call.
TEST_F(NetworkExtensionOps, TheTipReportsAFailureAsAnEmptyTip) {
    game::Global::instance()->rewardMaxEcpm = "oops";
    std::vector<std::string> tips;
    NetworkExtension::showYuanbaoTip(&manager(), 1, [&](const std::string& tip) { tips.push_back(tip); });
    app.frame();
    EXPECT_EQ(app.http().sent().back().body, R"({"ecpm":0.0,"tip_type":1})");
    answer({0, "", "Could not resolve host"});
    EXPECT_EQ(tips, std::vector<std::string>{""});
}

}  // namespace

namespace {

using game::NetworkExtension;
using nettest::okEnvelope;
using protocol::Json;
using NetworkExtensionOps = nettest::NetFixture;

TEST_F(NetworkExtensionOps, AutomaticSaleTakingsOpenOnePageAndRebuildTheShelves) {
    game::Global& global = *game::Global::instance();
    // The sale page is hung under the main canvas, so a game screen must be open first.
    global.showGamePage(game::GameAsset::GameMain);
    ASSERT_NE(global.mainCanvasTrans.get(), nullptr);
    app.frames(2);  // the screen's start reports its launch and page: answered, not looked at here
    while (!app.http().pending().empty()) app.http().reply(0, {200, okEnvelope(), ""});
    app.frames(2);
    std::vector<game::AutoSaleInfo> shown;
    // The hook receives the parameter each time the page is shown, including when an open page is
    // reused, so two rounds give two entries.
    game::PageHandlers::instance().setConfigure(
        game::GameAsset::AlertAutoSaleInfo,
        [&](engine::Node&, const game::PageParam& param, const game::PageCallback&) {
            shown.push_back(std::any_cast<game::AutoSaleInfo>(param));
        });
    std::size_t asked = 0, rebuilt = 0;
    std::vector<std::size_t> arrived;  // the shelves of each answer the market heard
    // The outer function runs when a sale is asked for, and the function it returns runs when that
    // request is settled.
    NetworkExtension::shelvesAsked() = [&]() -> NetworkExtension::ShelvesArrived {
        ++asked;
        return [&](const std::vector<protocol::ShelfStatuPtr>& shelves) {
            arrived.push_back(shelves.size());
            rebuilt = shelves.size();
        };
    };
    const Json sale{{"items", Json::array({Json{{"crop", 1}, {"money", 30}}})},
                    {"shelf", Json::array({Json::object()})},
                    {"total_money", 30}};
    for (int round = 0; round < 2; ++round) {
        NetworkExtension::showAutoSaleInfo(&manager(), protocol::DateDiffTime(0, 1, 5, 0, 1766455200000));
        app.frame();
        EXPECT_EQ(app.http().sent().back().body, R"({"uid":"editor000000000"})");
        answer({200, okEnvelope(sale), ""});
        // the page asks for its gold-ingot tip when it first starts
        while (!app.http().pending().empty()) app.http().reply(0, {200, okEnvelope(), ""});
        app.frames(2);
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].model.total_money, 30);
    EXPECT_EQ(shown[0].timeSpan.hours, 1);
    EXPECT_EQ(rebuilt, 1u);
    std::size_t pages = 0;
    for (engine::Node* child : global.mainCanvasTrans->children())
        pages += child->name() == "AlertAutoSaleInfo";
    EXPECT_EQ(pages, 1u) << "an open page is reused";

    // The answer holds one shelf but no items, and the market is told of 0 shelves.
    NetworkExtension::showAutoSaleInfo(&manager(), protocol::DateDiffTime());
    app.frame();
    answer({200, okEnvelope(Json{{"items", Json::array()}, {"shelf", Json::array({Json::object()})}}), ""});
    EXPECT_EQ(shown.size(), 2u) << "nothing sold while away shows nothing and rebuilds nothing";
    // The market hears of every sale sent, and of its answer once, failures too (no shelves then).
    NetworkExtension::showAutoSaleInfo(&manager(), protocol::DateDiffTime());
    app.frame();
    answer({500, "", "server error"});
    NetworkExtension::showAutoSaleInfo(nullptr, protocol::DateDiffTime());
    // Five requests were made: two rounds with takings, one with nothing sold, one server error
    // and one without a manager, which is settled at once with no frame run.
    EXPECT_EQ(asked, 5u);
    EXPECT_EQ(arrived, (std::vector<std::size_t>{1, 1, 0, 0, 0}));
    // Both hooks capture locals of this test by reference, so they must be gone before it returns.
    NetworkExtension::shelvesAsked() = {};
    game::PageHandlers::instance().setConfigure(game::GameAsset::AlertAutoSaleInfo, {});
}

}  // namespace

namespace {

// The return value tells whether the cash-out was accepted. A rejected call never reaches its
// callback, which is why only one answer is recorded below.
TEST_F(NetworkExtensionOps, OneCashOutInFlightForTheWholeClient) {
    std::vector<bool> answered;
    const auto record = [&](std::optional<protocol::GamePartInfo> data) {
        answered.push_back(data.has_value());
    };
    EXPECT_TRUE(NetworkExtension::drawCash(&manager(), protocol::DrawCashType::yuanbao, 57, record));
    EXPECT_FALSE(NetworkExtension::drawCash(&manager(), protocol::DrawCashType::redpacket, 150, record))
        << "a second tap, or the main screen's automatic withdrawal, waits for the first";
    app.frame();
    ASSERT_EQ(app.http().sent().size(), 1u);
    EXPECT_EQ(app.http().sent()[0].body, R"({"amount":0.57,"type":0})") << "57 fen go out as 0.57";
    answer({200, nettest::refusal(63, "balance too low", "元宝余额不足"), ""});
    EXPECT_EQ(answered, std::vector<bool>{false});
    // A refusal ends the wait just as a success would, so the player can try again.
    EXPECT_FALSE(NetworkExtension::drawCashInFlight());

    EXPECT_TRUE(NetworkExtension::drawCash(&manager(), protocol::DrawCashType::redpacket, 150, record));
    // Waiting requests sit in sendList and sent ones in receiveList; with both empty, nothing is
    // left to wait for and no separate reset is needed.
    manager().sendList.clear();  // a logout empties the queue: the wait ends with it
    manager().receiveList.clear();
    EXPECT_FALSE(NetworkExtension::drawCashInFlight());
}

}  // namespace
