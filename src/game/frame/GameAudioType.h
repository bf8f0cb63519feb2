#pragma once
// The sound catalogue. A value indexes the clip list, and each clip's name equals the value's name, so
// both the numbers and the names below must match the audio assets.

#include <optional>
#include <string_view>

namespace game {

enum class GameAudioType : int {
    bg = 0,
    click,
    field,
    normal,
    pick,
    auto_call,  // 5
    harvest,
    reward1,
    reward2,
    drawRedpacket,
    bird,  // 10
    yuanbao,
    hit,
    died,
    water,
    drawSuccess,  // 15
    guideCall,
    guideContinueCall,
    guideCustomer1,
    guideCustomer2,
    guidePlanting,  // 20
    guideRiped,
    guideHarvest,
    guideRedpacket,
    guidePay,
    guideUnlock,  // 25
};

inline constexpr int gameAudioTypeCount = 26;

// The value's name; empty for a number that names no sound.
std::string_view gameAudioTypeName(GameAudioType type);

// The value named exactly `name` (case matters).
std::optional<GameAudioType> gameAudioTypeFromName(std::string_view name);

// Lets the generic name parser (GameUtil::toEnum) find this enumeration.
bool enumFromName(std::string_view name, GameAudioType& value);

}  // namespace game
