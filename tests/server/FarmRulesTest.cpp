/*
 * Checks the rules for planting, ripening and harvesting through API requests. A test usually
 * brings the saved player into position with edit(), sends requests, moves the fixture's clock
 * forward, and compares the stored state with an earlier copy. Field statuses run from 0 for empty
 * through 1 for growing and 2 for ripe to 3 for ripe with a sparrow, and a request names the
 * status it wants. Most tests end by checking that the books still balance, so an edit that adds
 * stock must also add it to the harvested total.
 */
#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

// Gives a test a logged-in player with one harvest behind them and field 0 empty again.
class FarmRules : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // The base setup may end the test early, but a return there leaves only that function, so
        // this one has to check before it logs in.
        if (stopped()) return;
        login();
        growAndHarvest();  // ends the tutorial, whose first crop ripens at once
    }
};

TEST_P(FarmRules, PlantingChargesTheCropAndStampsTheServerTime) {
    const Cents before = state().money;
    const Json answer = plant(0, 0);
    EXPECT_EQ(answer["time"], now);
    const auto s = state();
    // Money is stored in cents: a tomato costs 1000, which is 10 in the answer's float.
    EXPECT_EQ(s.money, before - 1000);
    EXPECT_FLOAT_EQ(answer["money"].get<float>(), fromCents(s.money));
    EXPECT_EQ(s.field[0].status, 1);
    EXPECT_EQ(s.field[0].plantTime, now);
    expectBooksHold();
}

// Two refusals are told apart: 3 for parameters that are malformed or out of range, and 36 for a
// proper request that the state of the game forbids.
TEST_P(FarmRules, PlantingRefusals) {
    // Occupies field 0 for the "field taken" case, while field 1 is still locked for the one after
    // it.
    plant(0, 0);
    struct Case {
        const char* name;
        Json params;
        int ret;
    };
    const std::vector<Case> cases{
        {"field taken", params({{"field_index", 0}, {"crop_index", 0}, {"status", 1}}), 36},
        {"field locked", params({{"field_index", 1}, {"crop_index", 0}, {"status", 1}}), 36},
        {"field out of range", params({{"field_index", 6}, {"crop_index", 0}, {"status", 1}}), 3},
        {"negative field", params({{"field_index", -1}, {"crop_index", 0}, {"status", 1}}), 3},
        {"text for a number", params({{"field_index", "0"}, {"crop_index", 0}, {"status", 1}}), 3},
        {"bool for a number", params({{"field_index", true}, {"crop_index", 0}, {"status", 1}}), 3},
        {"float for an int", params({{"field_index", 0.5f}, {"crop_index", 0}, {"status", 1}}), 3},
        {"missing status", params({{"field_index", 0}, {"crop_index", 0}}), 3},
        {"status out of range", params({{"field_index", 0}, {"crop_index", 0}, {"status", 4}}), 3},
    };
    for (const auto& c : cases) EXPECT_EQ(refused(ApiType::fieldUpdate, c.params), c.ret) << c.name;

    // Opens field 1, so that the refusals below come from the crop and the money and not from the
    // field. No satisfaction keeps crop 1 locked.
    edit([](PlayerState& s) {
        s.field[1].build = {0, 0};
        s.satisfaction = 0;
    });
    EXPECT_EQ(refused(ApiType::fieldUpdate, params({{"field_index", 1}, {"crop_index", 1}, {"status", 1}})),
              36)
        << "locked crop";
    EXPECT_EQ(refused(ApiType::fieldUpdate, params({{"field_index", 1}, {"crop_index", 99}, {"status", 1}})),
              3)
        << "unknown crop";
    // Half the price of a tomato. The balance and the field are read afterwards to show that the
    // refusal changed neither.
    edit([](PlayerState& s) { s.money = 500; });
    EXPECT_EQ(refused(ApiType::fieldUpdate, params({{"field_index", 1}, {"crop_index", 0}, {"status", 1}})),
              36)
        << "too little money";
    EXPECT_EQ(state().money, 500);
    EXPECT_EQ(state().field[1].status, 0);
    expectBooksHold();
}

TEST_P(FarmRules, RipeningWaitsForTheGrowingTimeShortenedByThePipe) {
    plant(0, 0);  // tomatoes: one minute
    advanceMinutes(0.5);
    EXPECT_EQ(setField(0, 0, 2), 36);
    EXPECT_EQ(setField(0, 0, 0), 36) << "harvest of a growing crop";
    // 0.5 and 0.45 minutes make 57 s of the 60 s needed, which is accepted.
    advanceMinutes(0.45);  // within the tolerance of a few seconds
    EXPECT_EQ(setField(0, 0, 2), 1);
    EXPECT_EQ(setField(0, 0, 2), 1) << "telling again changes nothing";
    EXPECT_EQ(setField(0, 1, 3), 36) << "sparrow named with another crop";
    EXPECT_EQ(setField(0, 0, 3), 1);
    EXPECT_EQ(state().field[0].status, 3);
    EXPECT_EQ(setField(0, 0, 0), 1);
    EXPECT_EQ(setField(0, 0, 3), 36) << "sparrow on an empty field";

    edit([](PlayerState& s) { s.facility[4] = {3, 3}; });  // pipe: 20 % faster
    plant(0, 0);
    // 0.65 minutes are 39 s, too far from 48 s to be accepted.
    advanceMinutes(0.65);
    EXPECT_EQ(setField(0, 0, 2), 36);
    advanceMinutes(0.1);  // 45 s of the 48 s a piped tomato needs, within the tolerance
    EXPECT_EQ(setField(0, 0, 2), 1);
}

// The harvest's yield lands in the warehouse only when all of it fits.
TEST_P(FarmRules, AHarvestFitsTheWarehouseExactlyOrIsRefused) {
    const int yield = state().harvested.at(0);  // the setup's harvest of field 0
    const int capacity = content().rules().defaultWarehouseCapacity;
    plant(0, 0);
    advanceMinutes(1.1);
    // The order matters: the refused harvest leaves the crop on the field, and the second round
    // harvests that same crop.
    for (const auto& [over, ret] : std::vector<std::pair<int, int>>{{1, 39}, {0, 1}}) {
        // Potatoes fill the warehouse up to `over` beyond what the tomatoes need.
        edit([&](PlayerState& s) {
            int others = 0;
            for (const auto& [crop, weight] : s.warehouse)
                if (crop != 3) others += weight;
            // With a capacity of 200, a yield of 20 and 12 of other crops, `over` 1 gives 169
            // potatoes: 169 + 12 + 20 is 201, one too many.
            const int potatoes = capacity - yield + over - others;
            // The harvested total moves by the same difference as the stock, which keeps the books
            // balanced. It must come first, because the next line overwrites the old stock.
            s.harvested[3] += potatoes - s.warehouse[3];
            s.warehouse[3] = potatoes;
        });
        const auto before = state();
        EXPECT_EQ(setField(0, 0, 0), ret) << over << " over";
        const auto after = state();
        if (ret == 1) {
            EXPECT_EQ(after.harvested.at(0) - before.harvested.at(0), yield);
            EXPECT_EQ(after.field[0].status, 0);
        } else {
            EXPECT_EQ(after.warehouse, before.warehouse);
            EXPECT_EQ(after.harvested, before.harvested);
            EXPECT_EQ(after.field[0].status, before.field[0].status) << "the crop stays on the field";
        }
    }
    expectBooksHold();
}

TEST_P(FarmRules, HarvestFillsTheWarehouseAndRestocksTheShelves) {
    edit([](PlayerState& s) {
        s.field[0].build = {2, 2};  // +20 % yield
    });
    const auto before = state();
    plant(0, 0);
    advanceMinutes(1.1);
    const Json answer =
        ok(ApiType::fieldUpdate, params({{"field_index", 0}, {"crop_index", 0}, {"status", 0}}));
    ASSERT_EQ(answer["shelf"].size(), 5u);
    const auto s = state();
    // The usual 20 plus 20 % is 24. The total keeps growing over harvests, so the earlier one is
    // subtracted.
    EXPECT_EQ(s.harvested.at(0) - before.harvested.at(0), 24);
    // The harvest puts tomatoes, crop 0, into the eight slots of the first shelf, and -1 marks an
    // empty slot on the second.
    EXPECT_EQ(answer["shelf"][0]["crops"], Json::array({0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(answer["shelf"][1]["crops"], Json::array({-1, -1, -1, -1, -1, -1, -1, -1}));
    const Json list = ok(ApiType::wareHouseList, params({{"uid", "d"}}));
    // What was harvested and is not on the shelf lies in the warehouse: 20 from the setup and 24
    // now, less 8, leaves 36.
    EXPECT_EQ(list["total_weight"], s.harvested.at(0) - 8);
    expectBooksHold();
}

TEST_P(FarmRules, AFullWarehouseRefusesTheHarvestAndKeepsTheCrop) {
    // Leaves too little room for another harvest. Stock and harvested total rise together for the
    // sake of the books.
    edit([](PlayerState& s) {
        s.warehouse[3] = 190;
        s.harvested[3] += 190;
    });
    plant(0, 0);
    advanceMinutes(1.1);
    EXPECT_EQ(setField(0, 0, 2), 1);
    EXPECT_EQ(setField(0, 0, 3), 1);
    EXPECT_EQ(setField(0, 0, 0), 39);
    const auto s = state();
    // The refusal keeps even the sparrow: the status is still 3, not set back to ripe or growing.
    EXPECT_EQ(s.field[0].status, 3);
    EXPECT_EQ(s.warehouse.at(3), 190);
    expectBooksHold();
}

// One unusable field refuses the whole request: field 3 is locked, which gives 36, and naming
// field 1 twice gives 3. An empty list is accepted and costs nothing.
TEST_P(FarmRules, OneKeyPlantIsAllOrNothing) {
    edit([](PlayerState& s) {
        s.field[1].build = {0, 0};
        s.field[2].build = {0, 0};
    });
    const Cents money = state().money;
    EXPECT_EQ(
        refused(ApiType::oneKeyPlant, params({{"field_indexes", Json::array({0, 1, 3})}, {"crop_index", 0}})),
        36);
    EXPECT_EQ(
        refused(ApiType::oneKeyPlant, params({{"field_indexes", Json::array({1, 1})}, {"crop_index", 0}})),
        3);
    EXPECT_EQ(state().money, money);
    ok(ApiType::oneKeyPlant, params({{"field_indexes", Json::array()}, {"crop_index", 0}}));
    ok(ApiType::oneKeyPlant, params({{"field_indexes", Json::array({0, 1, 2})}, {"crop_index", 0}}));
    const auto s = state();
    // Three tomatoes at 1000 each since the first copy of the balance, so the refused requests and
    // the empty one took no money.
    EXPECT_EQ(s.money, money - 3000);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.field[static_cast<std::size_t>(i)].status, 1);
}

TEST_P(FarmRules, MatureAtOnceIsPaidForOncePerDayAllowance) {
    plant(0, 0);
    EXPECT_EQ(setField(0, 0, 2), 36);
    // Event 2 uses up one of the day's allowances and lets the crops now growing be reported ripe
    // before their time.
    ok(ApiType::countAdd, params({{"event", 2}, {"inc", 1}}));
    EXPECT_EQ(setField(0, 0, 2), 1);
    EXPECT_EQ(setField(0, 0, 0), 1);
    plant(0, 0);
    EXPECT_EQ(setField(0, 0, 2), 36) << "the allowance covered the crops growing when it was used";
    const int allowed = content().rules().dailyRipeSoon;
    // Starts at 1 because one allowance is already spent. After the loop none is left and the next
    // request gets 47.
    for (int i = 1; i < allowed; ++i) ok(ApiType::countAdd, params({{"event", 2}, {"inc", 1}}));
    EXPECT_EQ(refused(ApiType::countAdd, params({{"event", 2}, {"inc", 1}})), 47);
    EXPECT_EQ(ok(ApiType::gameInfo)["ripe_soon_times"], 0);
    now += 24LL * 3600 * 1000;  // the next local day
    EXPECT_EQ(ok(ApiType::gameInfo)["ripe_soon_times"], allowed);
}

VEGSTALL_ON_EVERY_STORE(FarmRules);

}  // namespace
}  // namespace server::testing
