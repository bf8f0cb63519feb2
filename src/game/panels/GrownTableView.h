#pragma once
// The seed panel (AlertCrop): every crop kind in a grid, the kind customers favour first, for the
// field the panel was opened for. The page is pooled; its cells survive between openings and are
// refilled for each field.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "protocol/records/Crop.h"
#include "protocol/records/Facility.h"

namespace engine {
template <class T>
class Reflect;
class Label;
class Node;
}  // namespace engine

namespace game {

class VegeItemCell;

class GrownTableView : public engine::Component {
  public:
    std::string cellTemplate = "Prefabs/VegeCellItem";  // the crop cell prefab copied into the grid
    engine::Ref<engine::Node> cellContainer;            // the grid (the scroll area's content)
    engine::Ref<engine::Label> topLabel;

    void refreshData(const protocol::FacilityPtr& field);
    void oneClickPlanting();
    // Closes the page and asks the main screen to plant.
    void plant(const protocol::CropPtr& crop, bool oneClickAll);

    const protocol::FacilityPtr& boundField() const { return field; }
    const protocol::CropPtr& hot() const { return hotCrop; }
    const std::vector<engine::Ref<VegeItemCell>>& cells() const { return cellItems; }

    void onEnable() override;
    static void reflect(engine::Reflect<GrownTableView>& r);

  private:
    protocol::CropPtr hotCrop, minLockedCrop;
    int randomNum = 0;
    protocol::FacilityPtr field;
    std::vector<engine::Ref<VegeItemCell>> cellItems;
};

}  // namespace game
