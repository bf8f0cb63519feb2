#pragma once

#include <optional>
#include <string_view>

namespace protocol {

// The crop kinds; the names also name the crop pictures.
enum class CropType : int {
    tomato = 0,
    potato = 1,
    sweetPotato = 2,
    cabbage = 3,
    corn = 4,
    redRadish = 5,
    pumpkin = 6,
    eggplant = 7,
    cucumber = 8,
    carrot = 9,
    cauliflower = 10,
    garlic = 11,
    onion = 12,
    pepper = 13,
    melon = 14,
    grape = 15,
    pineapple = 16,
    strawberry = 17,
    blueberry = 18,
    banana = 19,
    pitaya = 20,
    kiwifruit = 21,
};

// The value's name, or empty for an integer outside the enumeration.
std::string_view cropTypeName(int value);
std::optional<CropType> cropTypeFromName(std::string_view name);

}  // namespace protocol
