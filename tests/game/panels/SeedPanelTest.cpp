/*
 * Tests planting from the seed list: reuse of the pooled page, the order of the crops, planting
 * all fields at once and the dialog for a locked crop. Each test opens AlertCrop, finds a crop's
 * cell or a button and checks the planting request that follows. Here sentTo gives the number of
 * requests to a path, and bodyOf gives the text that is searched for the indices. Two tests click
 * before the list has had time to refresh, because the page must already hold the right field and
 * crops by then.
 */
#include <gtest/gtest.h>

#include "PanelsFixture.h"
#include "game/panels/GrownTableView.h"
#include "game/panels/VegeItemCell.h"

namespace paneltest {
namespace {

using game::Global;

game::GrownTableView* seedTable(PanelsFixture& f) {
    return f.app.find<game::GrownTableView>("GameMain/MainCanvas/AlertCrop/Panel/GrownTableView");
}

// Finds a cell by crop id, since a cell's place depends on the order the list chooses. Cells that
// are gone or have no crop yet are skipped, and the result is null when no cell matches.
game::VegeItemCell* cellOf(game::GrownTableView& table, int cropId) {
    for (const auto& ref : table.cells())
        if (game::VegeItemCell* cell = ref.get();
            cell && cell->cropModel() && cell->cropModel()->id == cropId)
            return cell;
    return nullptr;
}

TEST(SeedPanel, APooledPagePlantsTheFieldItWasOpenedForAtOnce) {
    PanelsFixture f;
    f.held.insert("/plant/");
    ASSERT_TRUE(f.app.tap("GameMain/MainBgCanvas/Market/Fields/Field0"));
    // Half a second gives the list time to refresh. The second opening below leaves this wait out
    // on purpose.
    f.app.advance(0.5);
    game::GrownTableView* table = seedTable(f);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(f.label("AlertCrop/Panel/TopLabel").find("番茄") != std::string::npos ||
                  f.label("AlertCrop/Panel/TopLabel").find("土豆") != std::string::npos,
              true);
    ASSERT_TRUE(f.tapPage("AlertCrop/Panel/CloseButton"));
    f.app.frame();
    ASSERT_FALSE(f.shown("AlertCrop"));

    // The same page object comes back for the second field; a tap before its list refresh plants that
    // field, not the first.
    ASSERT_TRUE(f.app.tap("GameMain/MainBgCanvas/Market/Fields/Field1"));
    ASSERT_EQ(seedTable(f), table) << "the pooled page";
    game::VegeItemCell* tomato = cellOf(*table, 0);
    ASSERT_NE(tomato, nullptr);
    tomato->itemClicked(false);
    f.app.frame();
    ASSERT_EQ(f.sentTo("/plant/update"), 1);
    // Field1 has index 1; a page still holding its first field would send 0.
    EXPECT_NE(f.bodyOf("/plant/update").find("\"field_index\":1"), std::string::npos)
        << f.bodyOf("/plant/update");
    EXPECT_FALSE(f.shown("AlertCrop"));
}

TEST(SeedPanel, TheFavouredCropComesFirstAndPlantsEveryEmptyFieldInOneTap) {
    maintest::Json infos = panelInfos();
    // Makes crop 1 the one in use. PanelsFixture passes panelInfos unchanged, so this test builds
    // the base fixture with the changed state.
    infos["crop"] = maintest::Json{{"index", 0}, {"unlock_max", 1}, {"use", 1}};
    maintest::MainScreenFixture f(logintest::userJson("tok"), infos, panelConfig());
    f.held.insert("/plant/");
    Global::instance()->showGamePage(game::GameAsset::AlertCrop, Global::gameConfig.getFacility(7, 0));
    auto* table = f.app.find<game::GrownTableView>("GameMain/MainCanvas/AlertCrop/Panel/GrownTableView");
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(table->cells().empty());
    // The configuration lists crop 0 first, so finding 1 here shows that the list was reordered.
    EXPECT_EQ(table->cells()[0]->cropModel()->id, 1) << "the hot crop first";
    ASSERT_TRUE(f.app.tap("GameMain/MainCanvas/AlertCrop/Panel/OneClickButton"))
        << "at once, before the refresh";
    f.app.frame();
    ASSERT_EQ(f.sentTo("/plant/multi"), 1);
    EXPECT_NE(f.bodyOf("/plant/multi").find("\"crop_index\":1"), std::string::npos)
        << f.bodyOf("/plant/multi");
}

TEST(SeedPanel, ALockedCropWhoseConditionsAreMetIsPlantedThroughItsDialog) {
    PanelsFixture f;
    f.held.insert("/plant/");
    // Enough for the second crop, which costs 300 and asks for a satisfaction of 5; exactly 5 must
    // already count as met.
    Global::userModel->money = 400;
    Global::userModel->satisfaction = 5;
    ASSERT_TRUE(f.app.tap("GameMain/MainBgCanvas/Market/Fields/Field0"));
    f.app.advance(0.5);
    game::VegeItemCell* potato = cellOf(*seedTable(f), 1);
    ASSERT_NE(potato, nullptr);
    EXPECT_TRUE(potato->lockView && potato->lockView->activeSelf());
    // The crop still shows its lock, so the click must open AlertUnlockCrop instead of planting at
    // once. With both conditions met, that dialog shows no tip and no unlock row.
    potato->itemClicked(false);
    f.app.frames(2);
    ASSERT_TRUE(f.shown("AlertUnlockCrop"));
    EXPECT_EQ(f.label("AlertUnlockCrop/Panel/BottomTip"), "");
    EXPECT_FALSE(f.shown("AlertUnlockCrop/Panel/UnlockRow"));
    ASSERT_TRUE(f.tapPage("AlertUnlockCrop/Panel/MainButton"));
    f.app.frame();
    EXPECT_FALSE(f.shown("AlertUnlockCrop"));
    EXPECT_FALSE(f.shown("AlertCrop"));
    ASSERT_EQ(f.sentTo("/plant/update"), 1);
    EXPECT_NE(f.bodyOf("/plant/update").find("\"crop_index\":1"), std::string::npos);
    EXPECT_EQ(f.sentTo("/facility/unlock"), 0) << "the planting unlocks it on the server";

    // With too little money the dialog says so and plants nothing.
    Global::userModel->money = 100;
    // Satisfaction is still 5 and only the money, 100 against 300, falls short, so the tip must be
    // the one about money.
    ASSERT_TRUE(f.app.tap("GameMain/MainBgCanvas/Market/Fields/Field1"));
    f.app.advance(0.5);
    cellOf(*seedTable(f), 1)->itemClicked(false);
    f.app.frames(2);
    EXPECT_EQ(f.label("AlertUnlockCrop/Panel/BottomTip"), "钞票不足");
}

}  // namespace
}  // namespace paneltest
