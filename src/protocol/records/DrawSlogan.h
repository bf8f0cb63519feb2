#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "protocol/Json.h"
#include "protocol/records/DrawSloganItem.h"

namespace protocol {

// The slogan banner's lines.
struct DrawSlogan {
    static constexpr std::string_view recordName = "DrawSlogan";

    std::vector<DrawSloganItem> items;
    // Server time of the list, sent back with the next request so only newer lines come.
    std::int64_t time = 0;
};

void to_json(Json& j, const DrawSlogan& record);
void from_json(const Json& j, DrawSlogan& record);

}  // namespace protocol
