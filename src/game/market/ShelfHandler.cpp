/*
 * Draws one shelf from two sources: the facility record gives the picture and the basket offset,
 * and the shelf list in Global::userModel gives the crop of each slot. refreshData stops early
 * when that list or its sizes do not fit, which leaves the crop icons as they were.
 */
#include "game/market/ShelfHandler.h"

#include <fmt/format.h>

#include "engine/asset/Reflect.h"
#include "engine/ui/Image.h"
#include "game/frame/Global.h"
#include "game/market/MarketUi.h"
#include "protocol/records/CropType.h"

namespace game {

void ShelfHandler::refreshData(const protocol::FacilityPtr& shelf) {
    if (!shelf) return;
    market_ui::setSprite(getComponent<engine::Image>(),
                         fmt::format("Images/facilities/shelve_{}", shelf->id + 1));
    if (engine::Node* container = node().findChild("CropContainer")) {
        engine::Vec3 p = container->localPosition();
        // For id 0 the container is lowered just once: y 0 becomes -20, which is below -10, so
        // later refreshes leave it there.
        if (shelf->id == 0) {
            // The first model's baskets sit lower in the picture.
            if (p.y >= -10) container->setLocalPosition({p.x, p.y - 20, p.z});
        } else {
            container->setLocalPosition({0, 0, p.z});
        }
    }
    const protocol::UserModelPtr& user = Global::userModel;
    if (!user || !user->gameInfos) return;
    const auto& shelves = user->gameInfos->shelf;
    // Shelves start at type_index 13, so 13 maps to entry 0 and 15 to entry 2.
    const int position = shelf->type_index - 13;
    if (position < 0 || static_cast<std::size_t>(position) >= shelves.size() || !shelves[position]) return;
    const std::vector<int>& crops = shelves[static_cast<std::size_t>(position)]->crops;
    if (crops.empty() || crops.size() != cropIcons.size()) return;
    for (std::size_t i = 0; i < crops.size(); ++i) {
        engine::Image* icon = cropIcons[i].get();
        if (!icon) continue;
        // A negative crop number is an empty slot, so its icon is hidden.
        if (crops[i] < 0) {
            market_ui::setActive(&icon->node(), false);
            continue;
        }
        market_ui::setActive(&icon->node(), true);
        market_ui::setSprite(icon, fmt::format("Images/vegetables/{}_2", protocol::cropTypeName(crops[i])));
    }
}

void ShelfHandler::reflect(engine::Reflect<ShelfHandler>& r) {
    r.field("cropIcons", &ShelfHandler::cropIcons);
}

}  // namespace game
