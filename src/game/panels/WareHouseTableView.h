#pragma once
// The warehouse panel (AlertWarehouse): how full the warehouse in use is, and the stored crops.
#include "engine/core/Ref.h"
#include "game/panels/WareHouseItemCell.h"
#include "game/ui/UITableView.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Label;
}  // namespace engine

namespace game {

class WareHouseTableView : public UITableView<WareHouseCellModel> {
  public:
    engine::Ref<engine::Label> weightLabel, weightRatioLabel;
    engine::Ref<engine::Image> weightProgress;

    void refreshData();
    void upgradeAction();
    void didSelectRowAtIndex(int) override {}  // rows are not selectable

    // The capacity label, bar and ratio for a stock and a capacity; a capacity of 0 or less shows full.
    void showWeight(int totalWeight, int capacity);

    void start() override;
    static void reflect(engine::Reflect<WareHouseTableView>& r);
};

}  // namespace game
