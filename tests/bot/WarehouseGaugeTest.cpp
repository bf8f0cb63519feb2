#include <gtest/gtest.h>

#include <optional>

#include "protocol/records/GameConfig.h"
#include "protocol/records/GameInfos.h"
#include "vegstall-bot/WarehouseGauge.h"
#include "vegstall-bot/WatchedMarketServer.h"

namespace bot {
namespace {

using protocol::Json;

TEST(WarehouseGauge, HarvestYieldIsReckonedAsTheServerDoes) {
    struct Case {
        int output, gain, yield;
    } cases[] = {
        {10, 0, 10},   {13, 10, 14},  // 14.3 rounds down
        {13, 20, 15},                 // 15.6 rounds down too
        {7, -5, 7},                   // a negative gain is none
        {3, 5000, 33},                // the gain stops at 1000 %
        {0, 50, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WarehouseGauge::harvestYield(c.output, c.gain), c.yield) << c.output << " " << c.gain;
}

// Warehouse variants of 0 and 300 jin, field models of +0 % and +20 %, one crop of 13 jin.
struct Farm {
    protocol::GameConfig config = Json::parse(R"({
        "facility": [{"items": [{"id": 0}]},
                     {"items": [{"id": 0, "gain_value": 0}, {"id": 1, "gain_value": 300}]}],
        "field": [{"items": [{"id": 0, "gain_value": 0}, {"id": 1, "gain_value": 20}]},
                  {"items": [{"id": 0, "gain_value": 0}]}],
        "crop": [{"id": 0, "output": 13}]})")
                                      .get<protocol::GameConfig>();
    protocol::GameInfos infos = Json::parse(R"({
        "facility": [{"index": 0, "use": 0, "unlock_max": 0}, {"index": 1, "use": 1, "unlock_max": 1}],
        "field": [{"index": 0, "use": 1, "unlock_max": 1}, {"index": 1, "use": -1, "unlock_max": -1}]})")
                                    .get<protocol::GameInfos>();
};

TEST(WarehouseGauge, YieldAndCapacityComeFromTheModelsInUse) {
    Farm farm;
    EXPECT_EQ(WarehouseGauge::harvestYield(farm.infos, farm.config, 0, 0), 15);
    EXPECT_EQ(WarehouseGauge::harvestYield(farm.infos, farm.config, 1, 0), std::nullopt);  // locked field
    EXPECT_EQ(WarehouseGauge::harvestYield(farm.infos, farm.config, 0, 5), std::nullopt);  // unknown crop
    EXPECT_EQ(WarehouseGauge::capacityOf(farm.infos, farm.config), 300);

    // Without a warehouse, or with one that states no capacity, only the server knows the limit.
    farm.infos.facility[1]->use = 0;
    EXPECT_EQ(WarehouseGauge::capacityOf(farm.infos, farm.config), std::nullopt);
    farm.infos.facility[1]->use = -1;
    EXPECT_EQ(WarehouseGauge::capacityOf(farm.infos, farm.config), std::nullopt);
}

TEST(WarehouseGauge, NothingFitsUntilBothTheStockAndTheCapacityAreKnown) {
    WarehouseGauge gauge;
    EXPECT_FALSE(gauge.fits(0));
    gauge.setCapacity(200);
    EXPECT_FALSE(gauge.fits(0));
    ASSERT_TRUE(gauge.wantsLook(0));
    const int look = gauge.lookSent(0);
    EXPECT_FALSE(gauge.fits(0));  // the answer is not in yet
    gauge.lookAnswered(look, 190);
    EXPECT_TRUE(gauge.fits(10));
    EXPECT_FALSE(gauge.fits(11));
    gauge.setCapacity(std::nullopt);
    EXPECT_FALSE(gauge.fits(0));
}

TEST(WarehouseGauge, AHarvestOnItsWayTakesRoomAndItsAnswerBringsALook) {
    WarehouseGauge gauge;
    gauge.setCapacity(100);
    gauge.lookAnswered(gauge.lookSent(0), 70);
    EXPECT_FALSE(gauge.wantsLook(1));  // a person's pace
    gauge.additionSent(20);
    EXPECT_FALSE(gauge.fits(11));
    EXPECT_TRUE(gauge.fits(10));
    EXPECT_FALSE(gauge.wantsLook(10));  // not while the harvest's answer is out: it would race it
    gauge.additionAnswered(20, true, true);
    EXPECT_EQ(gauge.stock(), 90);
    EXPECT_TRUE(gauge.wantsLook(1.5));            // after a harvest answer at once
    gauge.lookAnswered(gauge.lookSent(1.5), 40);  // the stall sold meanwhile
    EXPECT_EQ(gauge.stock(), 40);
    EXPECT_EQ(gauge.seenStock(), 40);
    EXPECT_FALSE(gauge.wantsLook(2));
    EXPECT_TRUE(gauge.wantsLook(1.5 + WarehouseGauge::kLookInterval));

    // A refused harvest stores nothing, frees its room and is counted.
    gauge.additionSent(60);
    gauge.additionAnswered(60, false, true);
    EXPECT_EQ(gauge.stock(), 40);
    EXPECT_TRUE(gauge.fits(60));
    EXPECT_EQ(gauge.refusedHarvests(), 1);
    // A returned crop that was refused is no refused harvest.
    gauge.additionSent(1);
    gauge.additionAnswered(1, false, false);
    EXPECT_EQ(gauge.refusedHarvests(), 1);
}

TEST(WarehouseGauge, WhatIsStoredWhileALookIsOutIsAddedToItsFigure) {
    WarehouseGauge gauge;
    gauge.setCapacity(100);
    gauge.lookAnswered(gauge.lookSent(0), 50);
    gauge.additionSent(1);  // a thief's crop sent back just before the next look
    const int look = gauge.lookSent(3);
    gauge.additionAnswered(1, true, false);
    gauge.lookAnswered(look, 50);  // the server answered the look first
    EXPECT_EQ(gauge.stock(), 51);
    EXPECT_TRUE(gauge.wantsLook(3.1));  // and the figure is looked at again

    // A harvest of unknown size stored: nothing fits until a look tells the stock.
    gauge.additionSent(std::nullopt);
    EXPECT_FALSE(gauge.fits(0));
    gauge.additionAnswered(std::nullopt, true, true);
    EXPECT_EQ(gauge.stock(), std::nullopt);
    EXPECT_FALSE(gauge.fits(0));
    gauge.lookAnswered(gauge.lookSent(4), 64);
    EXPECT_TRUE(gauge.fits(36));
}

TEST(WarehouseGauge, ALookLeftUnansweredIsGivenUpAndItsLateAnswerDropped) {
    WarehouseGauge gauge;
    gauge.setCapacity(100);
    gauge.lookAnswered(gauge.lookSent(0), 10);
    const int lost = gauge.lookSent(3);
    EXPECT_FALSE(gauge.wantsLook(3 + WarehouseGauge::kLookPatience - 1));
    ASSERT_TRUE(gauge.wantsLook(3 + WarehouseGauge::kLookPatience + 1));
    EXPECT_TRUE(gauge.fits(90));  // the figure held stays: sales only take crops out
    const int fresh = gauge.lookSent(30);
    gauge.lookAnswered(lost, 0);
    EXPECT_FALSE(gauge.fits(1));  // still waiting for the fresh look
    gauge.lookAnswered(fresh, 80);
    EXPECT_EQ(gauge.stock(), 80);
    // A failed look keeps the figure too.
    gauge.lookFailed(gauge.lookSent(40));
    EXPECT_EQ(gauge.stock(), 80);
    EXPECT_TRUE(gauge.fits(20));
}

// Answers the market's operations only when the test says so.
class HeldServer : public game::MarketServer {
  public:
    void shelfPick(protocol::ShelfEventType, int, int, const std::string&, int, PartCallback) override {}
    void shelfRefresh(PartCallback) override {}
    void rolePay(const std::vector<int>&, PartCallback) override {}
    void updateFieldStatu(int, protocol::PlantStatu statu, int, PartCallback callback) override {
        statuses.push_back(statu);
        parts.push_back(std::move(callback));
    }
    void plantField(int, int, PartCallback) override {}
    void oneKeyPlant(const std::vector<int>&, int, PartCallback) override {}
    void warehouseAdd(int, int, AutoSellCallback callback) override {
        returns.push_back(std::move(callback));
    }
    void countAdd(protocol::CountType, int) override {}
    void fetchDrawSlogan(SloganCallback) override {}

    std::vector<protocol::PlantStatu> statuses;
    std::vector<PartCallback> parts;
    std::vector<AutoSellCallback> returns;
};

TEST(WatchedMarketServer, TellsTheGaugeOfHarvestsAndReturnedCropsAndPassesTheAnswersOn) {
    auto inner = std::make_shared<HeldServer>();
    auto gauge = std::make_shared<WarehouseGauge>();
    gauge->setCapacity(50);
    gauge->lookAnswered(gauge->lookSent(0), 20);
    WatchedMarketServer watched(inner, gauge,
                                [](int field, int crop) -> std::optional<int> { return field * 10 + crop; });

    int answered = 0;
    watched.updateFieldStatu(2, protocol::PlantStatu::Riped, 0, [&](auto, int) { ++answered; });
    EXPECT_TRUE(gauge->fits(30));  // ripening stores nothing
    watched.updateFieldStatu(2, protocol::PlantStatu::Harvest, 4, [&](auto data, int code) {
        EXPECT_NE(data, nullptr);
        EXPECT_EQ(code, 1);
        ++answered;
    });
    watched.warehouseAdd(3, 1, [&](auto data) {
        EXPECT_EQ(data, nullptr);
        ++answered;
    });
    EXPECT_FALSE(gauge->fits(6));  // 20 in store, 24 + 1 on the way
    EXPECT_TRUE(gauge->fits(5));

    ASSERT_EQ(inner->parts.size(), 2u);
    EXPECT_EQ(inner->statuses[1], protocol::PlantStatu::Harvest);
    inner->parts[0](std::make_shared<protocol::GamePartInfo>(), 1);
    inner->parts[1](std::make_shared<protocol::GamePartInfo>(), 1);
    ASSERT_EQ(inner->returns.size(), 1u);
    inner->returns[0](nullptr);
    EXPECT_EQ(answered, 3);
    EXPECT_EQ(gauge->stock(), 44);
    EXPECT_TRUE(gauge->fits(6));
    EXPECT_FALSE(gauge->fits(7));
}

}  // namespace
}  // namespace bot
