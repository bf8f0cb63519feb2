#pragma once

#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// Takings of the automatic cashier for one crop kind.
struct AutoSellItem {
    static constexpr std::string_view recordName = "AutoSellItem";

    int crop = 0;   // Crop id.
    int money = 0;  // Takings for that crop.
};

void to_json(Json& j, const AutoSellItem& record);
void from_json(const Json& j, AutoSellItem& record);

}  // namespace protocol
