#pragma once
// The mediation SDK's verification of a watched rewarded video; `transId` is what the game server
// checks against the ad network's own report before it pays.
#include <string>
#include <string_view>

#include "protocol/Json.h"

namespace game {

struct AdVerifyInfo {
    static constexpr std::string_view recordName = "AdVerifyInfo";

    std::string uid;
    std::string adnName;  // the ad network that filled the play
    std::string ecpm;
    std::string transId;  // sent to the server as "trans_id"
    int rewardType = 0;
};

void to_json(protocol::Json& j, const AdVerifyInfo& record);
void from_json(const protocol::Json& j, AdVerifyInfo& record);

}  // namespace game
