#pragma once
// One waypoint of a walking role: where, what happens on arrival, and for a pick spot the slot record
// the role was promised.
#include "engine/core/Math.h"
#include "game/market/MarketEnums.h"
#include "protocol/records/ShelfCrop.h"

namespace game {

struct RolePosition {
    engine::Vec3 value{};
    RolePosType type = RolePosType::None;
    protocol::ShelfCropPtr shelfCrop;

    bool isPickSpot() const { return type == RolePosType::PickTop || type == RolePosType::PickBottom; }
};

}  // namespace game
