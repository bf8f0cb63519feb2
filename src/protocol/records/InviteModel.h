#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "protocol/Json.h"
#include "protocol/records/Friend.h"

namespace protocol {

// The player's invitation earnings.
struct InviteModel {
    static constexpr std::string_view recordName = "InviteModel";

    float invite_amount = 0;  // Yuan earned from invitations.
    int invite_count = 0;     // Friends invited.
    std::vector<FriendPtr> items;
};

using InviteModelPtr = std::shared_ptr<InviteModel>;

void to_json(Json& j, const InviteModel& record);
void from_json(const Json& j, InviteModel& record);

}  // namespace protocol
