/*
 * Checks what unlocking costs, grants and refuses, for facilities, crop kinds and shelves. A test
 * sets satisfaction and money directly with edit(), sends the unlock and compares the stored state
 * with the content tables, so prices are read from there and not repeated. Rewards take two steps:
 * the unlock sets money aside, and a later userUpdate with event 20 pays it out. Most tests end by
 * checking that the books still hold after the edits and payments.
 */
#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

class UnlockRules : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        if (!stopped()) login();
    }
    // Returns the answer's code. The tests below expect 74 for too little satisfaction, 73 for too
    // little money, 71 for something already unlocked and 3 for a type or index that does not
    // exist.
    int unlock(int type, int index) {
        return refused(ApiType::unlockFacility, params({{"type", type}, {"index", index}}));
    }
};

TEST_P(UnlockRules, UnlockingChecksSatisfactionAndMoneyAndGrantsTheVariantsGains) {
    const int wallType = 2;
    const auto& wall = content().variants(wallType)[0];  // 600 money, 10 satisfaction
    ASSERT_GT(wall.unlockSatisfaction, 0);
    EXPECT_EQ(unlock(wallType, 0), 74);
    edit([&](PlayerState& s) {
        s.satisfaction = wall.unlockSatisfaction;
        s.money = 0;
    });
    EXPECT_EQ(unlock(wallType, 0), 73);
    // Exactly the price and not a cent more, so the unlock must succeed at the limit and leave 0.
    edit([&](PlayerState& s) { s.money = wall.unlockMoney; });
    const Json answer = ok(ApiType::unlockFacility, params({{"type", wallType}, {"index", 0}}));
    EXPECT_FLOAT_EQ(answer["unlock_money"].get<float>(), fromCents(wall.gainMoney));
    const auto s = state();
    // The money gain is not in the balance yet: it waits for the claim further down, while
    // satisfaction and red packet are credited at once.
    EXPECT_EQ(s.money, 0);
    EXPECT_EQ(s.satisfaction, wall.unlockSatisfaction + wall.gainSatisfaction);
    EXPECT_EQ(s.redPacket, wall.gainRedPacket);
    EXPECT_EQ(s.facility[wallType].use, 0);
    EXPECT_EQ(unlock(wallType, 0), 71);
    EXPECT_EQ(unlock(0, 9), 3);
    EXPECT_EQ(unlock(19, 0), 3);

    // The unlock reward is claimed once, never above what was granted.
    ok(ApiType::userUpdate, params({{"event", 20}, {"money", 999999}}));
    EXPECT_EQ(state().money, wall.gainMoney);
    EXPECT_EQ(refused(ApiType::userUpdate, params({{"event", 20}, {"money", 1}})), 31);
    expectBooksHold();
}

TEST_P(UnlockRules, UnlockRewardsAddUpAndEachPartIsPaidOnce) {
    edit([](PlayerState& s) {
        s.satisfaction = 100;
        s.money = 1000000;
    });
    const Cents wall = content().variants(2)[0].gainMoney;
    const Cents fence = content().variants(5)[0].gainMoney;
    ok(ApiType::unlockFacility, params({{"type", 2}, {"index", 0}}));
    const Json second = ok(ApiType::unlockFacility, params({{"type", 5}, {"index", 0}}));
    EXPECT_FLOAT_EQ(second["unlock_money"].get<float>(), fromCents(wall + fence)) << "what waits in all";
    const Cents before = state().money;
    // Claims are in whole units and the state is in cents, hence the division. Cents it cuts off
    // would stay waiting, and the next, oversized claim takes all that is left, so the sum still
    // comes to wall plus fence.
    ok(ApiType::userUpdate, params({{"event", 20}, {"money", wall / 100}}));  // the client held the first
    ok(ApiType::userUpdate, params({{"event", 20}, {"money", 999999}}));
    EXPECT_EQ(state().money - before, wall + fence);
    EXPECT_EQ(refused(ApiType::userUpdate, params({{"event", 20}, {"money", 1}})), 31);
    expectBooksHold();
}

TEST_P(UnlockRules, CropKindsUnlockForTheirMoneyAndTheFavouredKindIsNotThePlayersChoice) {
    edit([](PlayerState& s) {
        s.satisfaction = 10;
        s.money = 100000;
    });
    ok(ApiType::unlockFacility, params({{"type", 18}, {"index", 2}}));
    auto s = state();
    // unlockMax is the highest open kind, so opening kind 2 directly covers kind 1 too. That is
    // why unlocking kind 1 afterwards answers 71.
    EXPECT_EQ(s.crop.unlockMax, 2);
    EXPECT_EQ(s.crop.use, 2);
    EXPECT_EQ(s.money, 100000 - content().crops()[2].unlockMoney);
    EXPECT_EQ(unlock(18, 1), 71);
    // Choosing the kind customers favour would let a client steer every customer to its dearest crop.
    EXPECT_EQ(refused(ApiType::useFacility, params({{"type", 18}, {"index", 1}})), 3);
    EXPECT_EQ(state().crop.use, 2);
    // The same operation is accepted for an ordinary facility, so the refusal above is about the
    // crop type.
    ok(ApiType::useFacility, params({{"type", 7}, {"index", 0}}));
    expectBooksHold();
}

TEST_P(UnlockRules, PlantingALockedCropWhoseConditionsAreMetUnlocksItInTheSameRequest) {
    growAndHarvest();  // ends the tutorial
    edit([](PlayerState& s) { s.field[1].build = {0, 0}; });
    const CropDef& potato = content().crops()[1];  // 300 money, 5 satisfaction, 20 to plant
    // plantCost is in whole units and money in cents: 20 to plant becomes 2000. With an unlock
    // price of 300, or 30000 cents, the second case holds 31999, one cent short.
    const Cents plantCost = static_cast<Cents>(potato.plantCost) * 100;
    struct Case {
        const char* name;
        int satisfaction;
        Cents money;
        int ret;
    };
    const Case cases[] = {
        {"satisfaction short", potato.unlockSatisfaction - 1, potato.unlockMoney + plantCost, 36},
        {"unlock paid but not the seeds", potato.unlockSatisfaction, potato.unlockMoney + plantCost - 1, 36},
    };
    for (const auto& c : cases) {
        edit([&](PlayerState& s) {
            s.satisfaction = c.satisfaction;
            s.money = c.money;
        });
        EXPECT_EQ(setField(0, 1, 1), c.ret) << c.name;
        // A refused planting must undo the unlock as well. Keeping it would open the crop, or
        // charge for it, with nothing planted.
        EXPECT_EQ(state().crop.unlockMax, 0) << c.name;
        EXPECT_EQ(state().money, c.money) << c.name;
    }

    // Satisfaction is still what the last case set, which is enough. The money is 30000 for the
    // unlock, 2 x 2000 for seeds and 500 over, so a second unlock charge could not be paid.
    edit([&](PlayerState& s) { s.money = potato.unlockMoney + 2 * plantCost + 500; });
    ok(ApiType::oneKeyPlant, params({{"field_indexes", Json::array({0, 1})}, {"crop_index", 1}}));
    const auto s = state();
    EXPECT_EQ(s.crop.unlockMax, 1);
    EXPECT_EQ(s.money, 500) << "the unlock is charged once for both fields";
    EXPECT_EQ(s.field[0].cropIndex, 1);
    EXPECT_EQ(s.field[1].cropIndex, 1);
    expectBooksHold();
}

TEST_P(UnlockRules, TheGuideProposesTheCheapestNextVariant) {
    Json guide = ok(ApiType::unlockGuide);
    ASSERT_TRUE(guide.contains("info"));
    // A market without a cashier is offered the cashier first (the tutorial's unlock); after it, least
    // satisfaction first, then least money: the second shelf (300, 5).
    EXPECT_EQ(guide["info"]["type_index"], 0);
    EXPECT_EQ(guide["info"]["id"], 0);
    // Gives the market its cashier, so that the ordinary order by satisfaction and money decides
    // the next proposal.
    edit([](PlayerState& s) { s.status(0).unlockMax = 0; });
    EXPECT_EQ(ok(ApiType::unlockGuide)["info"]["type_index"], 14);
    edit([](PlayerState& s) {
        // Puts types 0 to 17 past their last variant. Type 18, the crop kinds, is left alone, and
        // the guide must still propose nothing.
        for (int type = 0; type < 18; ++type) s.status(type).unlockMax = 10;
    });
    EXPECT_FALSE(ok(ApiType::unlockGuide).contains("info"));
}

TEST_P(UnlockRules, AShelfUnlockedLaterIsStockedFromTheWarehouse) {
    growAndHarvest();
    const auto& shelf = content().variants(14)[0];
    edit([&](PlayerState& s) {
        s.satisfaction = shelf.unlockSatisfaction;
        s.money = shelf.unlockMoney;
    });
    const Json answer = ok(ApiType::unlockFacility, params({{"type", 14}, {"index", 0}}));
    // Shelf 1 is the one just opened. Its eight slots come back filled with crop 0 from the
    // harvest, in the same answer as the unlock.
    EXPECT_EQ(answer["shelf"][1]["crops"], Json::array({0, 0, 0, 0, 0, 0, 0, 0}));
    expectBooksHold();
}

VEGSTALL_ON_EVERY_STORE(UnlockRules);

}  // namespace
}  // namespace server::testing
