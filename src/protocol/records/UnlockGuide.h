#pragma once

#include <string_view>

#include "protocol/Json.h"
#include "protocol/records/Facility.h"

namespace protocol {

// The answer of the unlock-guide request.
struct UnlockGuide {
    static constexpr std::string_view recordName = "UnlockGuide";

    FacilityPtr info;  // The next facility to unlock; none when everything is unlocked.
};

void to_json(Json& j, const UnlockGuide& record);
void from_json(const Json& j, UnlockGuide& record);

}  // namespace protocol
