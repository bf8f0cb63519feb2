#pragma once

#include <string_view>

#include "protocol/Json.h"
#include "protocol/records/UpgradeInfo.h"

namespace protocol {

// The answer of the upgrade and audit-status requests.
struct Upgrade {
    static constexpr std::string_view recordName = "Upgrade";

    UpgradeInfo info;
};

void to_json(Json& j, const Upgrade& record);
void from_json(const Json& j, Upgrade& record);

}  // namespace protocol
