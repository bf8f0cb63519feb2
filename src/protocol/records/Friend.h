#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// A friend the player invited.
struct Friend {
    static constexpr std::string_view recordName = "Friend";

    int mid = 0;
    std::string nick;
    std::string image;            // Avatar URL.
    float amount = 0;             // Yuan earned through this friend.
    bool active = false;          // The friend counts as active.
    std::int64_t first_time = 0;  // Server time the friend joined.
};

using FriendPtr = std::shared_ptr<Friend>;

void to_json(Json& j, const Friend& record);
void from_json(const Json& j, Friend& record);

}  // namespace protocol
