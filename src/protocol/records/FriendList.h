/*
 * Declares the list of invited friends and its JSON conversions; entries are shared pointers, so a
 * copied list refers to the same Friend objects.
 */
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "protocol/Json.h"
#include "protocol/records/Friend.h"

namespace protocol {

// The invited friends.
struct FriendList {
    static constexpr std::string_view recordName = "FriendList";

    std::vector<FriendPtr> items;
};

using FriendListPtr = std::shared_ptr<FriendList>;

void to_json(Json& j, const FriendList& record);
void from_json(const Json& j, FriendList& record);

}  // namespace protocol
