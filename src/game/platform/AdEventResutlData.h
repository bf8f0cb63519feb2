#pragma once
// The `data` of most advertising messages: which ad source, its eCPM, when, and for how long it played.
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/Json.h"

namespace game {

struct AdEventResutlData {
    static constexpr std::string_view recordName = "AdEventResutlData";

    std::string uid;
    std::string ritId;
    std::string ecpm;
    std::int64_t time = 0;  // milliseconds since 1970-01-01 00:00 UTC
    int diffTime = 0;       // seconds the video played
    int code = 0;           // the SDK's error code
};

void to_json(protocol::Json& j, const AdEventResutlData& record);
void from_json(const protocol::Json& j, AdEventResutlData& record);

}  // namespace game
