#pragma once

#include <memory>
#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// One cash-out step and the conditions that open it.
struct DrawCashItem {
    static constexpr std::string_view recordName = "DrawCashItem";

    float amount = 0;       // Yuan.
    int stf = 0;            // Satisfaction required.
    int lvl = 0;            // Player level required.
    int lgd = 0;            // Login days required.
    bool withdraw = false;  // Already cashed out.

    DrawCashItem() = default;
    DrawCashItem(float amount, int stf, int lvl, int lgd, bool withdraw)
        : amount(amount), stf(stf), lvl(lvl), lgd(lgd), withdraw(withdraw) {}
};

using DrawCashItemPtr = std::shared_ptr<DrawCashItem>;

void to_json(Json& j, const DrawCashItem& record);
void from_json(const Json& j, DrawCashItem& record);

}  // namespace protocol
