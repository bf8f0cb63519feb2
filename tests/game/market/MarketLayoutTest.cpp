/*
 * Checks the opened market scene for the anchors that walking roles and other market code look up,
 * and for their positions relative to each other. Comparing positions, not fixed coordinates, lets
 * the scene be rearranged as long as the order holds.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/market/MarketUi.h"
#include "support/MarketFixture.h"

using markettest::MarketFixture;

namespace {

// What the walk and the dispatcher rely on in the market page.
TEST(MarketLayout, TheSceneHoldsEveryAnchorTheMarketNeeds) {
    MarketFixture m;
    m.open();
    game::PropHandler& p = m.prop();
    // The size is asserted, not just expected, because the loop below indexes the list and must
    // not run past its end.
    ASSERT_EQ(p.fieldIcons.size(), 6u);
    for (std::size_t i = 1; i < 6; ++i) {
        EXPECT_FLOAT_EQ(p.fieldIcons[i]->node().worldPosition().y, p.fieldIcons[0]->node().worldPosition().y);
        EXPECT_GT(p.fieldIcons[i]->node().worldPosition().x, p.fieldIcons[i - 1]->node().worldPosition().x)
            << "six fields in a row";
    }
    ASSERT_EQ(p.shelfTagTrans.size(), 5u);
    for (int s = 0; s < 5; ++s) {
        engine::Node* shelf = p.shelfTagTrans[static_cast<std::size_t>(s)]->findChild("Shelf");
        ASSERT_NE(shelf, nullptr);
        const auto& spots = p.shelfSpots(s);
        ASSERT_EQ(spots.size(), 4u) << "shelf " << s;
        for (std::size_t k = 0; k < 4; ++k) {
            ASSERT_TRUE(spots[k]);
            // Front shelves are picked from below, the back row from between the rows.
            EXPECT_LT(spots[k]->worldPosition().y, shelf->worldPosition().y)
                << "shelf " << s << " spot " << k;
            // Spots run from left to right; the first has no neighbour to compare with.
            if (k > 0) {
                EXPECT_GT(spots[k]->worldPosition().x, spots[k - 1]->worldPosition().x);
            }
        }
    }
    EXPECT_EQ(p.streetEntryList.size(), 3u);
    ASSERT_EQ(p.streetPosList.size(), 4u);
    EXPECT_GT(p.streetPosList[3]->worldPosition().x, 3.75f) << "the exit lies off the right edge";
    EXPECT_EQ(p.blessBagTrans.size(), 9u) << "three free anchors, five on the shelves, the keeper's spot";
    // A zero point also serves as the answer for no place found, so an anchor lying exactly there
    // could not be told from a missing one.
    for (const auto& r : p.streetEntryList) EXPECT_FALSE(game::market_ui::isZero(r->worldPosition()));
    for (const auto& r : p.streetPosList) EXPECT_FALSE(game::market_ui::isZero(r->worldPosition()));
    EXPECT_TRUE(p.roleLayer);
    EXPECT_TRUE(p.autoServiceIcon && p.autoServiceLabel && p.houseTrans && p.houseDoorTrans &&
                p.sloganLabel && p.headIcon && p.rewardPanel && p.cashierIcon && p.scarecrowIcon);
}

}  // namespace
