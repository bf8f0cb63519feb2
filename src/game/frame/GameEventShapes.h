#pragma once
// The callback shape of each event key, so that broadcasters and listeners name the same types: a
// broadcast whose argument types differ from the listeners' (a Facility where a FacilityPtr was
// registered) is refused by the bus.

#include "game/frame/CallBack.h"
#include "protocol/records/Crop.h"
#include "protocol/records/Facility.h"

namespace game {

// GameEventType::Planting: (field, crop, oneClickAll).
using PlantingCallBack = CallBack<protocol::FacilityPtr, protocol::CropPtr, bool>;

// GameEventType::RefreshFacilityItems: (prop).
using RefreshFacilityItemsCallBack = CallBack<protocol::FacilityPtr>;

}  // namespace game
