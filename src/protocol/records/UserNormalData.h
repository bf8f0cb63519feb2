#pragma once

#include <string_view>

#include "protocol/Json.h"
#include "protocol/records/UserAgreement.h"

namespace protocol {

// The answer of the user-agreement and role-switch requests.
struct UserNormalData {
    static constexpr std::string_view recordName = "UserNormalData";

    UserAgreementPtr user_agreement;
};

void to_json(Json& j, const UserNormalData& record);
void from_json(const Json& j, UserNormalData& record);

}  // namespace protocol
