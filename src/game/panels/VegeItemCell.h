#pragma once
// One crop of the seed panel's grid: picture, planting cost, lock and hot marks. A tap plants an
// unlocked crop on the panel's field; a locked crop (or the detail button) opens the crop unlock dialog.
#include "engine/core/Ref.h"
#include "game/ui/Cell.h"
#include "game/ui/CellData.h"
#include "protocol/records/Crop.h"
#include "protocol/records/Facility.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Label;
class Node;
}  // namespace engine

namespace game {

struct VegeCellModel : CellData {
    protocol::CropPtr crop;
    explicit VegeCellModel(protocol::CropPtr c) : crop(std::move(c)) {}
    engine::Vec2 cellSize() const override { return {182, 198}; }
};

class VegeItemCell : public Cell<VegeCellModel> {
  public:
    engine::Ref<engine::Image> bgIcon, vegeIcon;
    engine::Ref<engine::Node> lockView, hotIcon;
    engine::Ref<engine::Label> titleLabel, cashLabel;
    protocol::FacilityPtr field;

    void UpdateContent(const VegeCellModel& model) override;
    void itemClicked(bool isDetail);
    void cellTapped() { itemClicked(false); }
    void detailTapped() { itemClicked(true); }
    const protocol::CropPtr& cropModel() const { return crop; }

    static void reflect(engine::Reflect<VegeItemCell>& r);

  private:
    protocol::CropPtr crop;
};

}  // namespace game
