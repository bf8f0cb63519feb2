#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// Links of the user agreement and the privacy policy.
struct UserAgreement {
    static constexpr std::string_view recordName = "UserAgreement";

    std::string agreement_url;
    std::string policy_url;
};

using UserAgreementPtr = std::shared_ptr<UserAgreement>;

void to_json(Json& j, const UserAgreement& record);
void from_json(const Json& j, UserAgreement& record);

}  // namespace protocol
