/*
 * Opens the warehouse dialog for a part-filled and a zero-capacity warehouse, and compares label,
 * bar, percentage and rows with the server's list and the configured capacity.
 */
#include <gtest/gtest.h>

#include "PanelsFixture.h"
#include "game/panels/WareHouseTableView.h"

namespace paneltest {
namespace {

using game::Global;

TEST(WarehousePanel, TheLabelShowsTheServersStockAgainstTheCapacityInUse) {
    struct Case {
        int capacity, stock;
        const char* label;
        float fill;
        const char* ratio;
    };
    // 150 of 200 gives a fill of 0.75. With 0 of 0 there is no quotient, so the result has to be
    // chosen.
    const Case cases[] = {
        {200, 150, "仓库容量：<#EB5C41>150</color>/200斤", 0.75f, "75.00%"},
        {0, 0, "仓库容量：<#EB5C41>0</color>/0斤", 1.f, "100.00%"}};  // no room reads as full
    for (const Case& c : cases) {
        // Each case gets its own client, so no open dialog or changed capacity carries over.
        PanelsFixture f;
        // The capacity is this facility's gain_value, and it is set before the dialog opens.
        Global::gameConfig.getFacility(1, 0)->gain_value = c.capacity;
        f.answers["/warehouse/list"] =
            logintest::ok(Json{{"items", Json::array({Json{{"crop_type", 0}, {"weight", c.stock}},
                                                      Json{{"crop_type", 42}, {"weight", 1}}})},
                               {"total_weight", c.stock}});
        ASSERT_TRUE(f.app.tap("GameMain/MainCanvas/MainSafe/WarehouseButton"));
        f.app.frames(3);
        EXPECT_EQ(f.label("AlertWarehouse/Panel/WeightLabel"), c.label);
        EXPECT_EQ(f.label("AlertWarehouse/Panel/WeightBar/Ratio"), c.ratio);
        auto* bar = f.app.find<engine::Image>("GameMain/MainCanvas/AlertWarehouse/Panel/WeightBar/Fill");
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->fillAmount(), c.fill);
        auto* table = f.app.find<game::WareHouseTableView>(
            "GameMain/MainCanvas/AlertWarehouse/Panel/WareHouseTableView");
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->totalCellCount(), 2);
        auto* first = dynamic_cast<game::WareHouseItemCell*>(table->visibleCell(0));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->stockLabel->text(), "库存：" + std::to_string(c.stock) + "斤");
        EXPECT_EQ(first->titleLabel->text(), "番茄：当前每次收获0斤");
        // Crop 42 still takes up a row, which is why the table counts two cells. Only its texts
        // stay unset.
        auto* unknown = dynamic_cast<game::WareHouseItemCell*>(table->visibleCell(1));
        ASSERT_NE(unknown, nullptr);
        EXPECT_EQ(unknown->stockLabel->text(), "")
            << "a crop the configuration does not know keeps its texts";
    }
}

}  // namespace
}  // namespace paneltest
