#pragma once

#include <string>

namespace game {

// The keys of the event bus. Each key carries callbacks of one shape:
//   Planting              (field Facility, crop Crop, bool oneClickAll) — seed panel / tutorial → main screen
//   RefreshFacilityItems  (prop Facility)                               — unlock panel / build menu → build
//   menu
enum class GameEventType : int {
    Planting = 0,
    RefreshFacilityItems = 1,
};

// The key's name; a value outside the enumeration is written as its number.
std::string gameEventTypeName(GameEventType type);

}  // namespace game
