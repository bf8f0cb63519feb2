#pragma once

#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// Allowances of the call-customer button.
struct CallCustomer {
    static constexpr std::string_view recordName = "CallCustomer";

    int free_count = 0;        // Calls the player may make before a video is needed.
    int video_once_count = 0;  // Customers one video calls at once.
    int video_count = 0;       // Calls granted after a video.
};

void to_json(Json& j, const CallCustomer& record);
void from_json(const Json& j, CallCustomer& record);

}  // namespace protocol
