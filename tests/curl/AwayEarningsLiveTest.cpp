// The away-earnings dialog against the real server: the takings taken as they are, and another
// time doubled by a paid video, each leave exactly one credit in the player's ledger.
#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "game/frame/Global.h"
#include "game/frame/PageHandlers.h"
#include "game/net/AutoSaleInfo.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkManager.h"
#include "protocol/wire/AdNetworkCallback.h"
#include "server/storage/Storage.h"
#include "server/storage/Store.h"
#include "support/LiveClient.h"
#include "testkit/AdMessages.h"

namespace {

using protocol::ADEventType;

// Each test starts logged in on the main screen with the video slot loaded. The dialog is filled
// by the test and not by a server answer, so awayTakings() and openPage() have to be given the
// same amount for the two sides to agree.
class AwayEarningsLive : public livetest::LiveClient {
  protected:
    void SetUp() override {
        game::NetworkManager& manager = *game::NetworkManager::Instance();
        std::optional<protocol::UserModel> user;
        manager.dataRequest<protocol::UserModel>(game::GameRequests::login("device-away", "away-code", {}),
                                                 [&](auto response, auto) {
                                                     if (response) user = response->data;
                                                 });
        // The callback writes to a local of this method, so the answer is awaited here. The token
        // and mid taken from it are needed by everything below.
        ASSERT_TRUE(runUntil([&] { return user.has_value(); }));
        manager.xtoken = user->token;
        mid = user->mid;
        game::Global::userModel = std::make_shared<protocol::UserModel>(*user);
        // Changes the client's copy of the player only; nothing is written to the server here.
        game::Global::userModel->role = protocol::UserType::drawCash;  // the player the video doubles for
        game::Global::userModel->first_login = false;  // back from time away: past the tutorial
        // Set on a failed answer too, so the wait ends either way; the configuration is replaced
        // only when a response came.
        bool configured = false;
        manager.addRequest(game::GameRequests::config(false, [&](auto response, auto) {
            if (response) game::Global::gameConfig = response->data;
            configured = true;
        }));
        ASSERT_TRUE(runUntil([&] { return configured; }));
        // Logged in by hand: the login page goes as the login sequence would take it away.
        if (engine::Node* login = app->node("TopCanvas/LoginWindow")) engine::destroyImmediate(login);
        // Must come before openPage(), which hangs the dialog under this screen's main canvas.
        game::Global::instance()->showGamePage(game::GameAsset::GameMain);
        app->frames(5);
        ASSERT_TRUE(game::Global::instance()->rewardAd) << "the main screen loads the video slot";
    }

    // The server holds takings of `money` from the player's time away (as its automatic sale left them).
    void awayTakings(int money) {
        server.store().transact([&](server::Storage& storage) {
            // The store may run this work again after a conflict. It loads the player afresh and
            // sets the amount instead of adding to it, so a second run ends the same. Yuan become
            // cents: 60 is held as 6000.
            server::PlayerState state = storage.loadPlayer(mid);
            state.pendingAutoSale = money * 100;
            storage.savePlayer(state);
        });
    }
    // The page as the automatic sale's answer opens it.
    void openPage(int total) {
        protocol::AutoSellModel model;
        // One item carries the whole sum, so the item list and total_money agree.
        model.items.push_back(protocol::AutoSellItem{});
        model.items.back().crop = 0;
        model.items.back().money = total;
        model.total_money = total;
        engine::Engine& engine = engine::Engine::current();
        engine::Node* page = engine.assets().spawn("Prefabs/AlertAutoSaleInfo", engine.scene(),
                                                   game::Global::instance()->mainCanvasTrans.get());
        ASSERT_NE(page, nullptr);
        // The tests' taps and pageOpen() find the dialog by this name in the node path.
        page->setName("AlertAutoSaleInfo");
        game::PageHandlers::instance().configure(
            game::GameAsset::AlertAutoSaleInfo, *page,
            game::AutoSaleInfo{model, protocol::DateDiffTime(0, 1, 2, 3, 0)}, {});
        app->frames(2);
    }
    // The ad network's signed report of a play it verified for this player, as it reaches the server.
    void adNetworkVerifies(const std::string& transId, ADEventType event) {
        protocol::AdNetworkCallback report;
        report.transId = transId;
        report.userId = mid;
        report.event = static_cast<int>(event);
        // Read from the configuration SetUp() loaded, so the report names the same ad unit the
        // client was given.
        report.unitId = game::Global::gameConfig.ad->video_ad;
        report.time = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
        // The signature covers these exact bytes, so the one string is both signed and sent. The
        // key comes from the running server's own settings.
        const std::string body = report.body();
        const std::string key = server.folder().settings().adNetworkKey;
        ASSERT_EQ(server.service().adNetworkReport(body, protocol::signAdNetworkCallback(key, body)).status,
                  200);
    }
    bool pageOpen() { return app->node("GameMain/MainCanvas/AlertAutoSaleInfo") != nullptr; }
    // Adds up the player's money entries booked under `reason`: a credit of 6000 booked twice
    // would read 12000. The result is assigned and not accumulated, which keeps a repeated run of
    // the work harmless.
    server::Cents ledger(const std::string& reason) {
        server::Cents sum = 0;
        server.store().transact(
            [&](server::Storage& storage) { sum = storage.ledgerSum(mid, "money", reason); });
        return sum;
    }
    server::Cents balance() {
        server::Cents money = 0;
        server.store().transact([&](server::Storage& storage) { money = storage.loadPlayer(mid).money; });
        return money;
    }

    std::int64_t mid = 0;
};

// Both ways of taking the money run in one test, so the second half can also show that the first
// credit did not grow.
TEST_F(AwayEarningsLive, TakenPlainThenDoubledEachCreditOnce) {
    awayTakings(60);
    openPage(60);
    const server::Cents start = balance();
    ASSERT_TRUE(app->tap("GameMain/MainCanvas/AlertAutoSaleInfo/Panel/Plain"));
    EXPECT_FALSE(pageOpen());
    ASSERT_TRUE(runUntil([&] { return ledger("auto_sell") != 0; }));
    // The wait above ends at the first credit. These extra frames give a second one time to arrive
    // before the sums are checked.
    app->frames(20);
    EXPECT_EQ(ledger("auto_sell"), 6000) << "the takings, once";
    EXPECT_EQ(balance() - start, 6000);

    awayTakings(45);
    openPage(45);
    ASSERT_TRUE(app->tap("GameMain/MainCanvas/AlertAutoSaleInfo/Panel/Double"));
    // The network's report and the client's play carry the same transaction id, and the report
    // reaches the server first.
    adNetworkVerifies("away-tx-1", ADEventType::AutoSell);
    testkit::playVerifiedVideo(*app, ADEventType::AutoSell, "away-tx-1");
    ASSERT_TRUE(runUntil([&] { return ledger("video_auto_sell") != 0; }));
    app->frames(20);
    EXPECT_FALSE(pageOpen());
    EXPECT_EQ(ledger("video_auto_sell"), 9000) << "twice the takings, once";
    // Had the 45 yuan also been taken plain, this sum would be 6000 + 4500 = 10500.
    EXPECT_EQ(ledger("auto_sell"), 6000) << "the doubled takings were not also taken plain";
    EXPECT_EQ(balance() - start, 6000 + 9000);
}

}  // namespace
