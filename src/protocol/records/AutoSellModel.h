#pragma once

#include <string_view>
#include <vector>

#include "protocol/Json.h"
#include "protocol/records/AutoSellItem.h"
#include "protocol/records/ShelfStatu.h"

namespace protocol {

// The takings of the automatic cashier while the player was away. The same record answers the return of a
// caught thief's loot, where only `shelf` is used.
struct AutoSellModel {
    static constexpr std::string_view recordName = "AutoSellModel";

    std::vector<AutoSellItem> items;
    std::vector<ShelfStatuPtr> shelf;  // The shelves after the sale.
    int total_money = 0;
};

void to_json(Json& j, const AutoSellModel& record);
void from_json(const Json& j, AutoSellModel& record);

}  // namespace protocol
