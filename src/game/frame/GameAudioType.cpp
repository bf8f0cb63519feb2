/*
 * Converts between sound numbers and clip names through one table, indexed by the enumeration
 * value itself because numbering starts at 0.
 */
#include "game/frame/GameAudioType.h"

#include <array>

namespace game {
namespace {

// Must keep the enumeration's order: entry 5 is "auto_call", the value 5. A list that is too short
// still compiles and ends in empty names.
constexpr std::array<std::string_view, gameAudioTypeCount> names = {
    "bg",
    "click",
    "field",
    "normal",
    "pick",
    "auto_call",
    "harvest",
    "reward1",
    "reward2",
    "drawRedpacket",
    "bird",
    "yuanbao",
    "hit",
    "died",
    "water",
    "drawSuccess",
    "guideCall",
    "guideContinueCall",
    "guideCustomer1",
    "guideCustomer2",
    "guidePlanting",
    "guideRiped",
    "guideHarvest",
    "guideRedpacket",
    "guidePay",
    "guideUnlock",
};

// Compares the last value, 25, with the count, 26, less one; it does not check the order of the
// names.
static_assert(static_cast<int>(GameAudioType::guideUnlock) == gameAudioTypeCount - 1);

}  // namespace

std::string_view gameAudioTypeName(GameAudioType type) {
    const int value = static_cast<int>(type);
    if (value < 0 || value >= gameAudioTypeCount) return {};
    return names[static_cast<std::size_t>(value)];
}

std::optional<GameAudioType> gameAudioTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<GameAudioType>(i);
    }
    return std::nullopt;
}

bool enumFromName(std::string_view name, GameAudioType& value) {
    auto found = gameAudioTypeFromName(name);
    // Written only on a match, so a default set by the caller survives an unknown name.
    if (found) value = *found;
    return found.has_value();
}

}  // namespace game
