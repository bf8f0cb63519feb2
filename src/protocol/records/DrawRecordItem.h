#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/Json.h"

namespace protocol {

// One past cash-out.
struct DrawRecordItem {
    static constexpr std::string_view recordName = "DrawRecordItem";

    float amount = 0;              // Yuan.
    std::int64_t create_time = 0;  // Server time.
    int type = 0;                  // A DrawCashType value.
    std::string type_name;         // Display name of the kind.

    DrawRecordItem() = default;
    DrawRecordItem(float money, std::int64_t time, int type, std::string typeName)
        : amount(money), create_time(time), type(type), type_name(std::move(typeName)) {}
};

void to_json(Json& j, const DrawRecordItem& record);
void from_json(const Json& j, DrawRecordItem& record);

}  // namespace protocol
