#pragma once

#include <string>
#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// The local notification the client registers with the device.
struct NotificationInfo {
    static constexpr std::string_view recordName = "NotificationInfo";

    std::string text;
    std::string url;  // Optional picture; empty means text only.
};

void to_json(Json& j, const NotificationInfo& record);
void from_json(const Json& j, NotificationInfo& record);

}  // namespace protocol
