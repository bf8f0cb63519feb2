#pragma once

#include <string>
#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// One A/B experiment the player takes part in; the client uses `expName` and `version` only.
struct ABData {
    static constexpr std::string_view recordName = "ABData";

    std::string version;
    std::string expName;
    std::string config;
    bool isPublish = false;
};

void to_json(Json& j, const ABData& record);
void from_json(const Json& j, ABData& record);

}  // namespace protocol
