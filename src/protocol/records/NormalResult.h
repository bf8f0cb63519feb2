#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/Json.h"
#include "protocol/records/GamePartInfo.h"

namespace protocol {

// The answer of the operations that return a little of everything.
struct NormalResult {
    static constexpr std::string_view recordName = "NormalResult";

    std::int64_t time = 0;     // Server time.
    std::string video_ad;      // A new rewarded-video unit id.
    float withdraw_value = 0;  // Yuan paid by a first cash-out; more than 0 means it was paid.
    GamePartInfoPtr user;
    std::string tip;  // The gold-ingot bubble text.
};

void to_json(Json& j, const NormalResult& record);
void from_json(const Json& j, NormalResult& record);

}  // namespace protocol
