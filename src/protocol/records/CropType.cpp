/*
 * Translates between CropType values and names through one table, where a name's position must
 * equal its enum value.
 */
#include "protocol/records/CropType.h"

#include <array>

namespace protocol {

namespace {

constexpr std::array<std::string_view, 22> kNames = {
    "tomato",    "potato",     "sweetPotato", "cabbage", "corn",   "redRadish", "pumpkin", "eggplant",
    "cucumber",  "carrot",     "cauliflower", "garlic",  "onion",  "pepper",    "melon",   "grape",
    "pineapple", "strawberry", "blueberry",   "banana",  "pitaya", "kiwifruit",
};

}  // namespace

std::string_view cropTypeName(int value) {
    // Tested before the cast, since -1 would turn into a huge index; 22 is the first value too
    // high.
    if (value < 0 || value >= static_cast<int>(kNames.size())) return {};
    return kNames[static_cast<std::size_t>(value)];
}

std::optional<CropType> cropTypeFromName(std::string_view name) {
    // The match is exact, including case: "sweetPotato" gives 2, "sweetpotato" nothing.
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<CropType>(i);
    }
    return std::nullopt;
}

}  // namespace protocol
