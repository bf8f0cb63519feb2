#pragma once
// The drawing of one shelf: its picture by model and the crop icon of each slot.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "protocol/records/Facility.h"

namespace engine {
template <class T>
class Reflect;
class Image;
}  // namespace engine

namespace game {

class ShelfHandler : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Image>> cropIcons;  // one per slot, in slot order

    void refreshData(const protocol::FacilityPtr& shelf);
    static void reflect(engine::Reflect<ShelfHandler>& r);
};

}  // namespace game
