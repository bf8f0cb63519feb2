#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "protocol/Json.h"
#include "protocol/records/CropType.h"

namespace protocol {

// A crop kind of the configuration. Shared: the configuration's list owns it and lookups hand it out.
struct Crop {
    static constexpr std::string_view recordName = "Crop";

    int id = 0;  // The crop kind, a CropType value; also the crop's position in the configuration's list.
    std::string name;
    int price = 0;       // Sale price of one jin.
    int plant_cost = 0;  // Cost of planting a field with it.
    int output = 0;      // Jin one field yields at harvest.
    int ripe_time = 0;   // Growing time in minutes.
    int unlock_satisfaction = 0;
    float unlock_money = 0;
    bool isHot = false;     // Set by the seed panel for the kind customers currently favour.
    bool unlocked = false;  // Set by the seed panel from the player's crop status.

    Crop() = default;
    Crop(CropType type, std::string name, int plantCost, int salePrice, int gainWeight, int grownTime,
         int unlockSatisfaction, float unlockMoney);

    // "Images/vegetables/{name}" with the CropType name of `id`; an id outside the enumeration gives its
    // digits.
    std::string spritePath() const;
};

using CropPtr = std::shared_ptr<Crop>;

void to_json(Json& j, const Crop& record);
void from_json(const Json& j, Crop& record);

}  // namespace protocol
