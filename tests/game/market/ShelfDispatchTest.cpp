#include <gtest/gtest.h>

#include "game/market/GameInfosOps.h"
#include "protocol/records/GameInfos.h"

using game::AllShelfStatu;
using game::GameInfosOps;

namespace {

// Shelves by crops per slot; a shelf given as empty list is not in use.
protocol::GameInfos stall(const std::vector<std::vector<int>>& shelves) {
    protocol::GameInfos infos;
    for (std::size_t i = 0; i < shelves.size(); ++i) {
        auto s = std::make_shared<protocol::ShelfStatu>();
        s->index = static_cast<int>(i);
        s->use = shelves[i].empty() ? -1 : 0;
        s->crops = shelves[i].empty() ? std::vector<int>(8, -1) : shelves[i];
        infos.shelf.push_back(s);
    }
    GameInfosOps::refreshAllShelf(infos, nullptr);
    return infos;
}

std::vector<std::pair<int, int>> slots(const game::ShelfCropList& list) {
    std::vector<std::pair<int, int>> out;
    for (auto& s : list) out.emplace_back(s->shelfNum, s->posInShelf);
    return out;
}

// A server answer that repeats the shelves as they are, for a test to change.
std::vector<protocol::ShelfStatuPtr> answerOf(const protocol::GameInfos& infos) {
    std::vector<protocol::ShelfStatuPtr> answer;
    for (const auto& old : infos.shelf) {
        auto s = std::make_shared<protocol::ShelfStatu>();
        s->index = old->index;
        s->use = old->use;
        s->crops = old->crops;
        answer.push_back(s);
    }
    return answer;
}

const std::vector<int> kNone(8, -1);
// Shelf 0: crops in slots 0, 1, 2; shelf 2: slots 3 and 4; shelf 1 not in use.
const std::vector<int> kShelf0{5, 6, 7, -1, -1, -1, -1, -1};
const std::vector<int> kShelf2{-1, -1, -1, 1, 2, -1, -1, -1};

TEST(ShelfDispatch, ChoosesInTurnsByTheParityOfTheWish) {
    struct Case {
        int expect, perShelf;
        std::vector<std::pair<int, int>> chosen;
    };
    const Case cases[] = {
        {2, 1, {{0, 2}, {2, 3}}},          // even: forward, one per shelf
        {3, 2, {{2, 3}, {2, 4}, {0, 2}}},  // odd: backward, two per shelf
        {2, 0, {{0, 2}, {2, 3}}},          // a limit of 0 acts as 1
        {2, -3, {{0, 2}, {2, 3}}},
        {4, 1, {{0, 2}, {2, 3}, {0, 1}, {2, 4}}},  // second pass in the same direction
        {5,
         1,
         {{0, 2}, {0, 1}, {0, 0}, {2, 3}, {2, 4}}},  // wish >= stock: all, shelf order, front shelf reversed
        {9, 3, {{0, 2}, {0, 1}, {0, 0}, {2, 3}, {2, 4}}},
        {0, 1, {{0, 2}}},  // a passer's wish still takes one slot
    };
    for (const Case& c : cases) {
        protocol::GameInfos infos = stall({kShelf0, {}, kShelf2});
        auto [chosen, statu] =
            GameInfosOps::getDispatchShelfCropsAndAllShelfStatu(infos, c.expect, c.perShelf);
        EXPECT_EQ(slots(chosen), c.chosen) << "expect " << c.expect << " per shelf " << c.perShelf;
        EXPECT_EQ(statu, AllShelfStatu::Few);
        for (auto& s : chosen) EXPECT_FALSE(s->dispatched) << "marking is the caller's";
    }
}

TEST(ShelfDispatch, StockClassCountsEveryHeldSlotOfShelvesInUse) {
    const std::vector<int> full{1, 1, 1, 1, 1, 1, 1, 1};
    struct Case {
        std::vector<std::vector<int>> shelves;
        AllShelfStatu statu;
    };
    const Case cases[] = {
        {{{}, {}}, AllShelfStatu::Empty},        // no shelf in use
        {{kNone, kNone}, AllShelfStatu::Empty},  // in use, holding nothing
        {{full, {}}, AllShelfStatu::Full},       // the shelf not in use does not count
        {{full, full}, AllShelfStatu::Full},    {{full, kShelf0}, AllShelfStatu::Few},
    };
    for (const Case& c : cases) {
        protocol::GameInfos infos = stall(c.shelves);
        EXPECT_EQ(GameInfosOps::getDispatchShelfCropsAndAllShelfStatu(infos, 1, 1).second, c.statu);
    }
    // Full even when every crop is already promised.
    protocol::GameInfos infos = stall({full});
    for (auto& s : infos.shelf[0]->shelfCrops) s->dispatched = true;
    EXPECT_EQ(GameInfosOps::getDispatchShelfCropsAndAllShelfStatu(infos, 1, 1).second, AllShelfStatu::Full);
}

TEST(ShelfDispatch, NothingLeftReleasesEveryPromiseSoTheNextVisitorCanBeServed) {
    protocol::GameInfos infos = stall({kShelf0, {}, kShelf2});
    for (auto& shelf : infos.shelf)
        for (auto& s : shelf->shelfCrops) s->dispatched = true;
    auto [none, statu] = GameInfosOps::getDispatchShelfCropsAndAllShelfStatu(infos, 2, 1);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(statu, AllShelfStatu::Few);
    for (auto& shelf : infos.shelf)
        for (auto& s : shelf->shelfCrops) EXPECT_FALSE(s->dispatched) << "shelves not in use are cleared too";
    EXPECT_EQ(GameInfosOps::getDispatchShelfCropsAndAllShelfStatu(infos, 2, 1).first.size(), 2u);

    // A passer's wish on an empty stall clears the marks too.
    protocol::GameInfos empty = stall({kNone});
    empty.shelf[0]->shelfCrops[3]->dispatched = true;
    EXPECT_TRUE(GameInfosOps::getDispatchShelfCropsAndAllShelfStatu(empty, 0, 1).first.empty());
    EXPECT_FALSE(empty.shelf[0]->shelfCrops[3]->dispatched);
}

TEST(ShelfDispatch, NewContentsCarryPromisesOverAndTellWalkersOfEmptiedSlots) {
    protocol::GameInfos infos = stall({kShelf0, {}, kShelf2});
    auto walkerSlot = infos.shelf[0]->shelfCrops[1];  // a role walks to this one
    walkerSlot->dispatched = true;
    infos.shelf[0]->shelfCrops[2]->dispatched = true;
    infos.shelf[2]->shelfCrops[3]->dispatched = true;

    std::vector<protocol::ShelfStatuPtr> fresh = answerOf(infos);
    fresh[0]->crops[1] = -1;  // the server emptied the walker's slot
    fresh[0]->crops[2] = 9;   // another crop, still held: the promise stays
    fresh[2]->crops[5] = 4;   // newly filled: not promised
    GameInfosOps::refreshAllShelf(infos, &fresh);

    EXPECT_EQ(infos.shelf[0], fresh[0]);
    EXPECT_LT(walkerSlot->cropNum, 0) << "the walker's record shows the crop is gone";
    EXPECT_FALSE(infos.shelf[0]->shelfCrops[1]->dispatched);
    EXPECT_TRUE(infos.shelf[0]->shelfCrops[2]->dispatched);
    EXPECT_EQ(infos.shelf[0]->shelfCrops[2]->cropNum, 9);
    EXPECT_TRUE(infos.shelf[2]->shelfCrops[3]->dispatched);
    EXPECT_FALSE(infos.shelf[2]->shelfCrops[5]->dispatched);
    EXPECT_EQ(infos.shelf[2]->shelfCrops[5]->shelfNum, 2);

    // A second answer: the slot the walker lost is stocked again, the promised one is sold and restocked.
    auto promised = infos.shelf[0]->shelfCrops[2];
    std::vector<protocol::ShelfStatuPtr> later = answerOf(infos);
    later[0]->crops[1] = 3;
    later[0]->crops[2] = 11;
    GameInfosOps::refreshAllShelf(infos, &later);
    EXPECT_LT(walkerSlot->cropNum, 0) << "the lost slot stays lost for its walker";
    EXPECT_NE(infos.shelf[0]->shelfCrops[1], walkerSlot);
    EXPECT_FALSE(infos.shelf[0]->shelfCrops[1]->dispatched) << "the new crop is free for the next role";
    EXPECT_EQ(infos.shelf[0]->shelfCrops[2], promised) << "a walker's record stays its slot's record";
    EXPECT_EQ(promised->cropNum, 11) << "and shows what the server put there";
    EXPECT_TRUE(promised->dispatched);

    // Empty slot lists keep the records they had; a null entry in an answer keeps the shelf.
    auto kept = infos.shelf[1];
    auto keptSlots = kept->shelfCrops;
    std::vector<protocol::ShelfStatuPtr> broken{infos.shelf[0], nullptr, infos.shelf[2]};
    kept->crops.clear();
    GameInfosOps::refreshAllShelf(infos, &broken);
    EXPECT_EQ(infos.shelf[1], kept);
    EXPECT_EQ(infos.shelf[1]->shelfCrops, keptSlots);
}

TEST(ShelfDispatch, AnswersOfOtherShapesAreTakenWithoutReadingPastTheLists) {
    protocol::GameInfos infos = stall({kShelf0});
    infos.shelf[0]->shelfCrops[0]->dispatched = true;
    auto shorter = std::make_shared<protocol::ShelfStatu>();
    shorter->crops = {5, -1, 2};  // fewer slots than before
    auto extra = std::make_shared<protocol::ShelfStatu>();
    extra->crops = std::vector<int>(12, 1);  // a shelf the stall does not have yet, with too many slots
    std::vector<protocol::ShelfStatuPtr> answer{shorter, extra};
    GameInfosOps::refreshAllShelf(infos, &answer);
    ASSERT_EQ(infos.shelf.size(), 2u);
    ASSERT_EQ(infos.shelf[0]->shelfCrops.size(), 3u);
    EXPECT_TRUE(infos.shelf[0]->shelfCrops[0]->dispatched);
    ASSERT_EQ(infos.shelf[1]->shelfCrops.size(), 12u) << "a shelf the answer adds is ready for dispatch";
    EXPECT_EQ(infos.shelf[1]->shelfCrops[11]->shelfNum, 1);
    auto [chosen, statu] = GameInfosOps::getDispatchShelfCropsAndAllShelfStatu(infos, 3, 1);
    EXPECT_EQ(slots(chosen), (std::vector<std::pair<int, int>>{{1, 11}, {0, 2}, {1, 10}}));
    EXPECT_EQ(statu, AllShelfStatu::Few);
}

TEST(ShelfDispatch, ModelInUseByTypeIndex) {
    protocol::GameConfig config;
    protocol::PropItem cashier;
    for (int id = 0; id < 2; ++id) {
        auto f = std::make_shared<protocol::Facility>();
        f->id = id;
        cashier.items.push_back(f);
    }
    config.facility.push_back(cashier);
    config.shelf.push_back(cashier);
    protocol::GameInfos infos = stall({kShelf0});
    auto status = std::make_shared<protocol::BuildStatu>();
    infos.facility.push_back(status);

    struct Case {
        int typeIndex, use;
        int expectedId;  // -1: none
    };
    for (Case c : {Case{0, 1, 1}, Case{0, -1, -1}, Case{0, 2, -1}, Case{13, 0, 0}, Case{14, 0, -1},
                   Case{7, 0, -1}, Case{3, 0, -1}}) {
        status->use = c.typeIndex == 0 ? c.use : 0;
        infos.shelf[0]->use = c.typeIndex == 13 ? c.use : 0;
        protocol::FacilityPtr model = GameInfosOps::getUsingFacility(infos, config, c.typeIndex);
        EXPECT_EQ(model ? model->id : -1, c.expectedId) << "type " << c.typeIndex << " use " << c.use;
        if (model) {
            EXPECT_EQ(model->type_index, c.typeIndex);
        }
    }
    EXPECT_EQ(GameInfosOps::getPropStatu(infos, 13), infos.shelf[0]);
    EXPECT_EQ(GameInfosOps::getPropStatu(infos, 0), status);
    EXPECT_EQ(GameInfosOps::getPropStatu(infos, 9), nullptr);
}

}  // namespace
