#pragma once
// One group row of the build menu: the group's title and a grid of its variants.
#include <string>

#include "engine/core/Ref.h"
#include "game/ui/Cell.h"
#include "game/ui/CellData.h"
#include "protocol/records/Facility.h"

namespace engine {
template <class T>
class Reflect;
class Label;
class Node;
}  // namespace engine

namespace game {

class BuildItem;

struct BuildCellModel : CellData {
    std::string title;
    std::vector<protocol::FacilityPtr> items;  // shared with the configuration
    BuildCellModel(std::string t, std::vector<protocol::FacilityPtr> i)
        : title(std::move(t)), items(std::move(i)) {}
    engine::Vec2 cellSize() const override { return {614, 455}; }
};

class BuildItemCell : public Cell<BuildCellModel> {
  public:
    engine::Ref<engine::Label> titleLabel;
    engine::Ref<engine::Node> gridContainer;
    std::string gridTemplate = "Prefabs/BuildItem";  // the item prefab copied into the grid
    engine::Ref<BuildItem> selectedItem;

    void UpdateContent(const BuildCellModel& model) override;
    static void reflect(engine::Reflect<BuildItemCell>& r);
};

}  // namespace game
