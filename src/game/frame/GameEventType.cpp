/*
 * Gives event keys their text for the bus's error messages; a value without a case, say 7, becomes
 * "7".
 */
#include "game/frame/GameEventType.h"

namespace game {

std::string gameEventTypeName(GameEventType type) {
    switch (type) {
        case GameEventType::Planting:
            return "Planting";
        case GameEventType::RefreshFacilityItems:
            return "RefreshFacilityItems";
    }
    return std::to_string(static_cast<int>(type));
}

}  // namespace game
