#pragma once

#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// A gold-ingot exchange step: `yb` yuan of gold ingots are worth `wd` yuan of cash.
struct YuanbaoRate {
    static constexpr std::string_view recordName = "YuanbaoRate";

    int stf = 0;  // The satisfaction from which the step applies.
    int yb = 0;
    int wd = 0;
};

void to_json(Json& j, const YuanbaoRate& record);
void from_json(const Json& j, YuanbaoRate& record);

}  // namespace protocol
