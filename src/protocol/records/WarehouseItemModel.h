#pragma once

#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// Stock of one crop kind in the warehouse.
struct WarehouseItemModel {
    static constexpr std::string_view recordName = "WarehouseItemModel";

    int crop_type = 0;  // Crop id.
    int weight = 0;     // Jin.

    WarehouseItemModel() = default;
    WarehouseItemModel(int type, int weight) : crop_type(type), weight(weight) {}
};

void to_json(Json& j, const WarehouseItemModel& record);
void from_json(const Json& j, WarehouseItemModel& record);

}  // namespace protocol
