/*
 * Checks how the table lays rows out, picks the ones to show, reuses them and handles taps, jumps
 * and odd lists. The tests fill it through UpdateContents, whose second argument forces a refresh,
 * and compare visible indexes and positions, some of them after a scroll. Unless a test changes
 * it, the gap between rows is 20 and no insets apply, which the expected sums rely on.
 */
#include <gtest/gtest.h>

#include "TableFixture.h"

using uitest::Item;
using uitest::items;
using uitest::TableFixture;

TEST(UITableView, LaysTenRowsOutByExtentAndGapAndShowsOnlyTheVisibleOnes) {
    TableFixture f;
    f.table->UpdateContents(items(10), false);
    EXPECT_FLOAT_EQ(f.table->totalViewSize().y, 2220);  // 10 × 204 + 9 × 20
    EXPECT_FLOAT_EQ(f.table->totalScrollDistance(), 2220 - 800);
    // Row 3 starts at 672, inside the 800 of the viewport, while row 4 would start at 896.
    EXPECT_EQ(f.visible(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(f.row(3)->node().rectLayout().anchoredPosition.y, -672);  // 3 × 204 + 3 × 20
    EXPECT_EQ(f.row(3)->node().name(), "3");
}

TEST(UITableView, ScrollingReusesRowsAndATapReportsTheItemShownNow) {
    TableFixture f;
    f.table->UpdateContents(items(10), false);
    f.scrolledTo(710);
    // The view covers 710 to 1510: row 3 ends at 876, row 6 starts at 1344 and row 7 only at 1568.
    EXPECT_EQ(f.visible(), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(f.table->rowsMade, 4) << "rows that left the range were reused, none made";
    EXPECT_EQ(f.row(5)->shownId, 5);
    f.row(5)->clickAction(f.row(5)->Index);
    EXPECT_EQ(f.table->selected, (std::vector<int>{5}));
    f.scrolledTo(1420);
    EXPECT_EQ(f.visible().back(), 9);
    EXPECT_EQ(f.table->rowsMade, 4);
}

TEST(UITableView, ATapOnARowWhoseItemWentWithoutARefreshDoesNothing) {
    TableFixture f;
    f.table->UpdateContents(items(10), false);
    uitest::Row* third = f.row(3);
    // No refresh is forced, so row 3 outlives its item although the list now holds two.
    f.table->UpdateContents(items(2), false);
    ASSERT_TRUE(third->alive());
    third->clickAction(third->Index);
    EXPECT_TRUE(f.table->selected.empty());
}

TEST(UITableView, InsetsLargerThanTheGapStillReachTheLastItem) {
    TableFixture f;
    f.table->cellInterval = 10;
    f.table->contentInsets = game::UIEdgeInsets(150, 0, 0, 150);
    f.table->UpdateContents(items(12, 100), false);
    EXPECT_FLOAT_EQ(f.table->totalViewSize().y, 1200 + 300 + 110);
    f.table->scrollToBottom();
    ASSERT_FALSE(f.visible().empty());
    // The furthest scroll is 1610 - 800 = 810, so the view reaches 1610 and takes in row 11, which
    // starts at 1360.
    EXPECT_EQ(f.visible().back(), 11);
    EXPECT_FLOAT_EQ(f.row(11)->node().rectLayout().anchoredPosition.y, -(150 + 11 * 110));
    f.table->scrollToTop();
    EXPECT_EQ(f.visible().front(), 0);
}

TEST(UITableView, ARowThatCannotShowItsItemIsLoggedAndTheOthersStillShow) {
    TableFixture f;
    auto list = items(4);
    // The negative id makes Row throw while it is being filled.
    list[1].id = -1;
    f.table->UpdateContents(list, false);
    EXPECT_TRUE(f.app.log().contains("row 1 of List could not show its item: no picture for this crop"));
    EXPECT_EQ(f.row(2)->shownId, 2);
    EXPECT_NO_THROW(f.app.frames(2));
}

TEST(UITableView, EdgesOfTheList) {
    {
        SCOPED_TRACE("a list shorter than the viewport: every row, scroll reports ignored");
        TableFixture f;
        f.table->UpdateContents(items(2), false);
        EXPECT_EQ(f.visible(), (std::vector<int>{0, 1}));
        // Zero would mean the end of the list, yet two rows need just 428 of the 800 units.
        f.table->ScrollViewDidScroll({0, 0});
        EXPECT_FLOAT_EQ(f.table->contentOffset().y, 0);
        f.table->scrollToBottom();
        EXPECT_FLOAT_EQ(f.scroll->content()->rectLayout().anchoredPosition.y, 0) << "nothing to scroll";
    }
    {
        SCOPED_TRACE("an empty list: the insets less one gap, earlier rows stay until a forced refresh");
        TableFixture f;
        f.table->contentInsets = game::UIEdgeInsets(30, 0, 0, 40);
        f.table->UpdateContents(items(3), false);
        f.table->UpdateContents({}, false);
        EXPECT_EQ(f.table->totalCellCount(), 0);
        // Gaps are counted as items less one, so zero items give minus one gap of 20, and the size
        // is 50.
        EXPECT_FLOAT_EQ(f.table->totalViewSize().y, 30 + 40 - 20);
        EXPECT_EQ(f.table->visibleCount(), 3u);
        f.table->UpdateContents({}, true);
        EXPECT_EQ(f.table->visibleCount(), 0u);
        EXPECT_EQ(f.table->cellContainer()->childCount(), 0u);
    }
    {
        SCOPED_TRACE("without a forced refresh a row that stays keeps what it showed");
        TableFixture f;
        f.table->UpdateContents(items(10), false);
        auto renamed = items(10);
        for (auto& item : renamed) item.id += 100;
        f.table->UpdateContents(renamed, false);
        EXPECT_EQ(f.row(0)->shownId, 0);
        f.table->UpdateContents(renamed, true);
        EXPECT_EQ(f.row(0)->shownId, 100);
    }
    {
        SCOPED_TRACE("a row prefab without its cell component");
        TableFixture f;
        f.table->rowsWithoutCell = true;
        f.table->UpdateContents(items(1), false);
        EXPECT_TRUE(f.app.log().contains("component not found in code."));
        EXPECT_EQ(f.table->visibleCount(), 0u);
    }
}

TEST(UITableView, AJumpToAnItemBringsItIntoView) {
    TableFixture f;
    f.table->UpdateContents(items(100, 150), false);
    f.table->scrollToIndex(60);
    EXPECT_EQ(f.visible().front(), 60);
    // Each row takes 150 plus a gap of 20, so item 60 starts at 10200.
    EXPECT_FLOAT_EQ(f.scroll->content()->rectLayout().anchoredPosition.y, 60 * 170);
    // Item 99 starts at 16830, but the furthest scroll is 16980 - 800 = 16180, so it ends up at
    // the bottom of the view and not at its top.
    f.table->scrollToIndex(99);
    EXPECT_EQ(f.visible().back(), 99) << "the jump stops at the end of the list";
}

TEST(UITableView, AHorizontalTableStepsAlongXByTheHeight) {
    TableFixture f(true);
    f.table->UpdateContents(items(10, 150), false);
    // The step is the item's height of 150, not its width of 600, so row 2 starts at 340.
    EXPECT_FLOAT_EQ(f.table->totalViewSize().x, 1500 + 180);
    EXPECT_FLOAT_EQ(f.row(2)->node().rectLayout().anchoredPosition.x, 340);
    f.table->scrollToBottom();
    // The content moves left, so x is negative, and the viewport is 600 wide.
    EXPECT_FLOAT_EQ(f.scroll->content()->rectLayout().anchoredPosition.x, -(1680 - 600));
    EXPECT_EQ(f.visible().back(), 9);
}

// The visible range is walked from the last step's range; small steps, long jumps and reversals over
// a long list of mixed heights must show exactly the rows that overlap the viewport.
TEST(UITableView, TheVisibleRangeFollowsStepsAndJumpsOverALongList) {
    TableFixture f;
    const float heights[] = {455, 204, 65, 140, 198};
    std::vector<Item> list;
    // Successive heights run 455, 65, 198, 204, 140 and then repeat.
    for (int i = 0; i < 2000; ++i) list.emplace_back(i, heights[(i * 7) % 5]);
    f.table->UpdateContents(list, false);
    std::vector<float> tops{0};  // each row's top in content units, the 20-unit gaps included
    for (const Item& item : list) tops.push_back(tops.back() + item.height + 20);
    const float total = f.table->totalScrollDistance();
    // Row 0 is 455 high and its gap ends at 475. It still counts at offset 455, where only the gap
    // is in view, and drops out at 475 because the comparison is strict.
    for (float offset : {37.f, 74.f, 3000.f, 2990.f, 150000.f, 10.f, total - 5, total, 411.f, 455.f, 475.f}) {
        f.scrolledTo(offset);
        std::vector<int> expected;
        for (int i = 0; i < 2000; ++i)
            if (tops[i + 1] > offset && tops[i] < offset + 800) expected.push_back(i);
        EXPECT_EQ(f.visible(), expected) << "at offset " << offset;
    }
}
