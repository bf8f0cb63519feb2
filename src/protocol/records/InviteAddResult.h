#pragma once

#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// The answer to entering an invitation code.
struct InviteAddResult {
    static constexpr std::string_view recordName = "InviteAddResult";

    int mid = 0;  // Id of the inviting player.
};

void to_json(Json& j, const InviteAddResult& record);
void from_json(const Json& j, InviteAddResult& record);

}  // namespace protocol
