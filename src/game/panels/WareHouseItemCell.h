/*
 * Declares the model and the cell for one row of the warehouse table: the table wraps a protocol
 * item in a model, and the cell receives it through UpdateContent.
 */
#pragma once
// One stored crop of the warehouse panel: its stock, harvest size and price.
#include "engine/core/Ref.h"
#include "game/ui/Cell.h"
#include "game/ui/CellData.h"
#include "protocol/records/WarehouseList.h"

namespace engine {
template <class T>
class Reflect;
class Button;
class Image;
class Label;
}  // namespace engine

namespace game {

struct WareHouseCellModel : CellData {
    protocol::WarehouseItemModel item;
    explicit WareHouseCellModel(protocol::WarehouseItemModel i) : item(i) {}
    // A fixed size that does not depend on the item, so rows with long titles or large stocks get
    // no extra room.
    engine::Vec2 cellSize() const override { return {614, 204}; }
};

class WareHouseItemCell : public Cell<WareHouseCellModel> {
  public:
    engine::Ref<engine::Image> cropIcon;
    engine::Ref<engine::Label> titleLabel, stockLabel, priceLabel;
    engine::Ref<engine::Button> button;

    void Initialize(std::function<void(int)> action) override;
    void UpdateContent(const WareHouseCellModel& model) override;
    static void reflect(engine::Reflect<WareHouseItemCell>& r);
};

}  // namespace game
