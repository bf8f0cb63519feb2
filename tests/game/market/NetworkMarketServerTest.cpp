/*
 * Drives NetworkMarketServer against a fake HTTP layer in both directions: the exact JSON text a
 * call posts, and what its callback receives for a good answer, a refusal, an unreadable body or a
 * lost connection. After a call the tests run a frame or two before looking up the request in
 * app.http(), then hand in the answer themselves. Payments share the static flag
 * NetworkExtension::canPay, so one payment has to be answered before the next can go out.
 */
#include <gtest/gtest.h>

#include "game/market/NetworkMarketServer.h"
#include "game/net/NetFixture.h"
#include "game/net/NetworkExtension.h"

namespace {

using nettest::NetFixture;

class NetworkMarketServerTest : public NetFixture {};

// Bodies are compared as text, so the order of the keys counts as much as the values.
// updateFieldStatu takes the status as its second argument but sends it last: (1, RipedBird, 6)
// becomes field_index 1, crop_index 6, status 3.
TEST_F(NetworkMarketServerTest, OperationsSendTheirParametersInTheServersOrder) {
    game::NetworkMarketServer server;
    struct Case {
        std::function<void()> send;
        const char* body;
    };
    const Case cases[] = {
        {[&] { server.shelfPick(protocol::ShelfEventType::steal, 2, 7, "dev-1", 5, {}); },
         R"({"event":1,"shelf_id":2,"crop_type":7,"uid":"dev-1","position":5})"},
        {[&] { server.shelfRefresh({}); }, R"({"event":2})"},
        {[&] { server.plantField(3, 4, {}); }, R"({"field_index":3,"crop_index":4,"status":1})"},
        {[&] {
             server.oneKeyPlant({0, 2}, 1, {});
         },
         R"({"field_indexes":[0,2],"crop_index":1})"},
        {[&] { server.updateFieldStatu(1, protocol::PlantStatu::RipedBird, 6, {}); },
         R"({"field_index":1,"crop_index":6,"status":3})"},
        {[&] { server.warehouseAdd(9, 1, {}); }, R"({"crop":9,"weight":1})"},
        {[&] {
             server.rolePay({1, 1, 4}, {});
         },
         R"({"crops":[1,1,4]})"},
    };
    // A round has to answer its own request: the reply takes it out of pending(), so the next
    // round again finds exactly one entry at index 0. The callbacks are all empty, so these
    // answers also arrive with nobody listening.
    for (const Case& c : cases) {
        c.send();
        app.frames(2);
        ASSERT_EQ(app.http().pending().size(), 1u) << c.body;
        EXPECT_EQ(app.http().pending()[0].body, c.body);
        app.http().reply(0, {200, nettest::okEnvelope(protocol::Json::object()), ""});
        app.frames(2);
    }
}

TEST_F(NetworkMarketServerTest, AnswersAndRefusalsReachTheMarketInItsOwnForm) {
    game::NetworkMarketServer server;
    protocol::GamePartInfoPtr got;
    int code = 0;
    server.shelfPick(protocol::ShelfEventType::pick, 0, 1, "d", 0,
                     [&](protocol::GamePartInfoPtr data, int c) {
                         got = data;
                         code = c;
                     });
    app.frames(2);
    // The additional braces around the shelf make it an array with one object in it, not an
    // object.
    protocol::Json data = {{"money", 12.5}, {"shelf", {{{"index", 0}, {"use", 0}, {"crops", {1, -1}}}}}};
    answer({200, nettest::okEnvelope(data), ""});
    ASSERT_TRUE(got);
    EXPECT_EQ(code, 1);
    EXPECT_FLOAT_EQ(got->money, 12.5f);
    ASSERT_EQ(got->shelf.size(), 1u);
    EXPECT_EQ(got->shelf[0]->crops, (std::vector<int>{1, -1}));

    // The warehouse is full: the field hears the server's code.
    got = nullptr;
    // got would stay null even if no callback ran, so the change of code from 1 to 39 is what
    // shows that the refusal was delivered.
    server.updateFieldStatu(0, protocol::PlantStatu::Harvest, 1, [&](protocol::GamePartInfoPtr d, int c) {
        got = d;
        code = c;
    });
    app.frames(2);
    answer({200, nettest::refusal(39, "full", "仓库已满"), ""});
    EXPECT_FALSE(got);
    EXPECT_EQ(code, 39);

    // A broken answer is a failure, never a crash.
    bool called = false;
    // The check inside the callback proves nothing if the callback is skipped, hence the flag.
    server.warehouseAdd(1, 1, [&](std::shared_ptr<protocol::AutoSellModel> d) {
        called = true;
        EXPECT_FALSE(d);
    });
    app.frames(2);
    answer({200, "<html>oops</html>", ""});
    EXPECT_TRUE(called);
}

// Sending a payment closes canPay until its answer comes. A call made meanwhile is not kept for
// later, and its callback is not told.
TEST_F(NetworkMarketServerTest, ASecondPaymentWhileOneIsInFlightIsDroppedAndEveryAnswerReopens) {
    game::NetworkMarketServer server;
    std::vector<protocol::GamePartInfoPtr> first, second;
    server.rolePay({3, 4}, [&](auto info, int) { first.push_back(info); });
    server.rolePay({5}, [&](auto info, int) { second.push_back(info); });
    app.frame();
    ASSERT_EQ(app.http().sent().size(), 1u);
    EXPECT_EQ(app.http().sent()[0].body, R"({"crops":[3,4]})");
    EXPECT_FALSE(game::NetworkExtension::canPay);
    answer({200, nettest::okEnvelope(protocol::Json{{"money", 130.f}}), ""});
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first[0]);
    EXPECT_EQ(first[0]->money, 130.f);
    EXPECT_TRUE(second.empty());
    EXPECT_TRUE(game::NetworkExtension::canPay);

    // Status 0 with an error text means no reply came at all. It has to reopen canPay like a good
    // answer, or no later payment could be sent.
    server.rolePay({5}, [&](auto info, int) { second.push_back(info); });
    app.frame();
    answer({0, "", "Connection refused"});
    ASSERT_EQ(second.size(), 1u);
    EXPECT_FALSE(second[0]);
    EXPECT_TRUE(game::NetworkExtension::canPay);
}

TEST_F(NetworkMarketServerTest, FetchDrawSloganSendsBackTheListTimeOfTheLastAnswer) {
    game::NetworkMarketServer server;
    std::vector<std::size_t> itemCounts;
    auto fetch = [&] {
        // 99 marks a null list, so a failed fetch can't be mistaken for an empty list, which would
        // record 0.
        server.fetchDrawSlogan([&](auto items) { itemCounts.push_back(items ? items->size() : 99); });
        app.frame();
    };
    fetch();
    EXPECT_EQ(app.http().sent().back().body, "{}");
    answer({200,
            nettest::okEnvelope(
                protocol::Json{{"items", protocol::Json::array({protocol::Json{{"text", "张三提现0.3元"}}})},
                               {"time", 1766455200123}}),
            ""});
    fetch();
    // The value is too large for a 32-bit integer, so a narrower type anywhere on the way would
    // change the digits sent back.
    EXPECT_EQ(app.http().sent().back().body, R"({"time":1766455200123})");
    answer({404, "", ""});
    EXPECT_EQ(itemCounts, (std::vector<std::size_t>{1, 99}));
}

}  // namespace
