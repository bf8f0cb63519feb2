/*
 * Checks the rules of the stall through the service: picks, payments, a thief's return, sales
 * while away and the stocking of a new shelf. The fixture starts each test with twenty harvested
 * tomatoes, and its helpers send a pick or a payment. Tests bend the stored state with edit, make
 * their calls and compare state with numbers worked out by hand. Each ends by auditing the books,
 * so an edit that adds crops must also enter them as harvested.
 */
#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

class StallRules : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // A return from the base SetUp does not tell whether it succeeded, so this is asked before
        // login uses the service.
        if (stopped()) return;
        login();
        growAndHarvest();  // 20 tomatoes: 8 on the first shelf, 12 in the warehouse
    }
    // Gives back the result code, 1 for success, so one helper serves both allowed and refused
    // picks. Event 0 is a customer's pick and event 1 a thief's.
    int pick(int event, int shelf, int crop, int position) {
        return refused(ApiType::shelfUpdate, params({{"event", event},
                                                     {"shelf_id", shelf},
                                                     {"crop_type", crop},
                                                     {"uid", "d"},
                                                     {"position", position}}));
    }
    Json pay(Json crops) { return ok(ApiType::collectMoney, params({{"crops", std::move(crops)}})); }
};

TEST_P(StallRules, APickTakesTheSlotAndTheWarehouseRefillsIt) {
    // One tomato is picked, eight stay on the shelf and eleven are left in the warehouse, which
    // again makes 20.
    EXPECT_EQ(pick(0, 0, 0, 3), 1);
    auto s = state();
    EXPECT_EQ(s.picked.at(0), 1);
    EXPECT_EQ(s.shelf[0].crops[3], 0) << "restocked from the warehouse";
    EXPECT_EQ(s.warehouse.at(0), 11);
    expectBooksHold();
}

TEST_P(StallRules, PicksNeedTheCropReallyThere) {
    // Moves one tomato from slot 5 to the warehouse, 7 and 13 instead of 8 and 12, so the books
    // still hold. The -1 marks an empty slot, and edit does not restock it as a pick would.
    edit([](PlayerState& s) {
        s.shelf[0].crops[5] = -1;
        s.warehouse[0] += 1;
    });
    // Code 44 answers a valid place that does not hold the crop, code 3 a number outside the
    // range: a shelf has slots 0 to 7, and shelf 1 exists but is locked.
    EXPECT_EQ(pick(0, 0, 0, 5), 44) << "empty slot";
    EXPECT_EQ(pick(0, 0, 1, 2), 44) << "other crop";
    EXPECT_EQ(pick(0, 1, 0, 0), 44) << "locked shelf";
    EXPECT_EQ(pick(0, 0, 0, 8), 3) << "slot out of range";
    EXPECT_EQ(pick(0, 5, 0, 0), 3) << "shelf out of range";
    EXPECT_TRUE(state().picked.empty());
    expectBooksHold();
}

TEST_P(StallRules, APaymentPaysOnlyWhatWasPickedAndOnlyOnce) {
    ASSERT_EQ(pick(0, 0, 0, 0), 1);
    ASSERT_EQ(pick(0, 0, 0, 1), 1);
    const auto before = state();
    // Crops that were not picked are left out of the sum without failing the payment: of four
    // entries two count, 2 * 500 = 1000 cents.
    const Json answer =
        pay(Json::array({0, 0, 0, 4}));  // two picked tomatoes, a third never picked, a potato
    auto s = state();
    EXPECT_EQ(s.money - before.money, 2 * 500);
    EXPECT_EQ(s.satisfaction, before.satisfaction + 1);
    EXPECT_EQ(s.levelHundredths, before.levelHundredths + 5);
    EXPECT_EQ(s.redPacket - before.redPacket, 1) << "cash-out players get a small red packet";
    EXPECT_FLOAT_EQ(answer["money"].get<float>(), fromCents(s.money));
    pay(Json::array({0, 0}));
    EXPECT_EQ(state().money, s.money) << "nothing left to pay for";
    EXPECT_EQ(state().satisfaction, s.satisfaction) << "an empty payment raises nothing";
    // Text inside the list and a bare number in its place are both refused as malformed, and
    // neither pays anything.
    EXPECT_EQ(refused(ApiType::collectMoney, params({{"crops", Json::array({"0"})}})), 3);
    EXPECT_EQ(refused(ApiType::collectMoney, params({{"crops", 0}})), 3);
    expectBooksHold();
}

TEST_P(StallRules, ACaughtThiefReturnsOnlyWhatWasStolen) {
    EXPECT_EQ(refused(ApiType::warehouseAdd, params({{"crop", 0}, {"weight", 1}})), 38);
    ASSERT_EQ(pick(1, 0, 0, 7), 1);
    const Json answer = ok(ApiType::warehouseAdd, params({{"crop", 0}, {"weight", 1}}));
    EXPECT_EQ(answer["shelf"][0]["crops"][7], 0);
    EXPECT_EQ(refused(ApiType::warehouseAdd, params({{"crop", 0}, {"weight", 1}})), 38);
    EXPECT_TRUE(state().stolen.empty());
    // The warehouse is back at 12 and the shelf is full with 8, so all 20 tomatoes are there
    // again.
    EXPECT_EQ(state().warehouse.at(0), 12);
    expectBooksHold();
}

TEST_P(StallRules, AThiefsCropsGoBackOnlyIntoRoomInTheWarehouse) {
    const int capacity = content().rules().defaultWarehouseCapacity;
    for (int slot = 0; slot < 3; ++slot) ASSERT_EQ(pick(1, 0, 0, slot), 1);  // a thief takes three
    // Fills the warehouse up to two below its capacity. With a capacity of 100 and 9 in store, 89
    // would be added, making 98. The same amount goes into harvested, or the audit would find
    // crops from nowhere.
    edit([&](PlayerState& s) {
        int total = 0;
        for (const auto& [crop, weight] : s.warehouse) total += weight;
        const int potatoes = capacity - 2 - total;  // room for two, not three
        s.warehouse[3] += potatoes;
        s.harvested[3] += potatoes;
    });
    const auto before = state();
    // A return that does not fit is refused whole; the two that would fit are not taken in either.
    EXPECT_EQ(refused(ApiType::warehouseAdd, params({{"crop", 0}, {"weight", 3}})), 39);
    const auto after = state();
    EXPECT_EQ(after.stolen, before.stolen) << "a refused return keeps the loot with the thief";
    EXPECT_EQ(after.warehouse, before.warehouse);
    EXPECT_EQ(after.shelf[0].crops, before.shelf[0].crops);
    EXPECT_EQ(refused(ApiType::warehouseAdd, params({{"crop", 0}, {"weight", 2}})), 1) << "exactly full";
    EXPECT_EQ(state().stolen.at(0), 1);
    expectBooksHold();
}

TEST_P(StallRules, AutomaticSaleWhileAwayIsPaidOnce) {
    edit([](PlayerState& s) { s.facility[0] = {0, 0}; });  // a cashier
    // The time away counts from the player's last request, so this call sets its start.
    ok(ApiType::gameInfo);
    advanceMinutes(2);
    EXPECT_EQ(ok(ApiType::autoSell, params({{"uid", "d"}}))["items"].size(), 0u) << "not away long enough";
    EXPECT_EQ(refused(ApiType::userUpdate, params({{"event", 3}, {"money", 100}})), 31);
    advanceMinutes(6);
    // Ends the six minutes away. The sale keeps them although it is asked for later, and the half
    // minute after this call adds nothing: 6 * 2 = 12 jin at 5 each make 60.
    ok(ApiType::wareHouseList, params({{"uid", "d"}}));  // the client may ask something else first
    advanceMinutes(0.5);
    const Json sale = ok(ApiType::autoSell, params({{"uid", "d"}}));
    const int total = sale["total_money"].get<int>();
    EXPECT_EQ(total, 12 * 5) << "six minutes at two jin a minute";
    EXPECT_EQ(sale["items"][0]["crop"], 0);
    const Cents before = state().money;
    // The amount asked for is cut to the 60 waiting, which is 6000 in cents, and taking it leaves
    // nothing for the next request.
    ok(ApiType::userUpdate, params({{"event", 3}, {"money", 1000000}}));
    EXPECT_EQ(state().money - before, total * 100) << "never more than the takings";
    EXPECT_EQ(refused(ApiType::userUpdate, params({{"event", 3}, {"money", total}})), 31) << "paid once";
    EXPECT_EQ(refused(ApiType::userUpdate, params({{"event", 8}, {"money", 10}})), 31) << "nothing else pays";
    EXPECT_EQ(ok(ApiType::autoSell, params({{"uid", "d"}}))["total_money"], 0)
        << "that time away was sold once";
    expectBooksHold();
}

TEST_P(StallRules, ShelfRefreshStocksANewShelf) {
    // Opens the shelf without stocking it. The refresh, event 2, then moves eight tomatoes onto
    // it, and 12 - 8 = 4 stay in the warehouse.
    edit([](PlayerState& s) { s.shelf[1].build = {0, 0}; });
    const Json answer = ok(ApiType::shelfUpdate, params({{"event", 2}}));
    EXPECT_EQ(answer["shelf"][1]["crops"], Json::array({0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(state().warehouse.at(0), 4);
    expectBooksHold();
}

VEGSTALL_ON_EVERY_STORE(StallRules);

}  // namespace
}  // namespace server::testing
