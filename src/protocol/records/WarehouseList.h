/*
 * Holds the stock rows beside a separately stored total; nothing in the struct ties them, so code
 * changing `items` must also update `total_weight`.
 */
#pragma once

#include <string_view>
#include <vector>

#include "protocol/Json.h"
#include "protocol/records/WarehouseItemModel.h"

namespace protocol {

// The warehouse stock.
struct WarehouseList {
    static constexpr std::string_view recordName = "WarehouseList";

    std::vector<WarehouseItemModel> items;
    int total_weight = 0;  // Jin in store.
};

void to_json(Json& j, const WarehouseList& record);
void from_json(const Json& j, WarehouseList& record);

}  // namespace protocol
