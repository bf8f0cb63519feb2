#pragma once

#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// How often passers-by come in.
struct StrangerConfig {
    static constexpr std::string_view recordName = "StrangerConfig";

    // Customers coming by themselves before a passer-by is sent while the shelves are full...
    int full_interval = 0;
    int few_interval = 0;  // ...and while few crops are left.
};

void to_json(Json& j, const StrangerConfig& record);
void from_json(const Json& j, StrangerConfig& record);

}  // namespace protocol
