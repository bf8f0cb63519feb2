#pragma once

#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// How often thieves come and how much they take.
struct ThiefConfig {
    static constexpr std::string_view recordName = "ThiefConfig";

    int interval = 0;       // Customers coming by themselves before a thief is sent.
    int pick_crop_max = 0;  // Bounds of how much a thief takes.
    int pick_crop_min = 0;
};

void to_json(Json& j, const ThiefConfig& record);
void from_json(const Json& j, ThiefConfig& record);

}  // namespace protocol
