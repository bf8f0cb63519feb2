#pragma once

#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// How much a customer picks.
struct CustomerConfig {
    static constexpr std::string_view recordName = "CustomerConfig";

    int pick_crop_max = 0;  // Bounds of how much one customer picks in all.
    int pick_crop_min = 0;
    int pick_per_shelf_max = 0;  // Bounds of how much a customer takes from one shelf.
    int pick_per_shelf_min = 0;
};

void to_json(Json& j, const CustomerConfig& record);
void from_json(const Json& j, CustomerConfig& record);

}  // namespace protocol
