#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/Json.h"
#include "protocol/records/GameInfos.h"
#include "protocol/records/GamePartInfo.h"
#include "protocol/records/UserType.h"

namespace protocol {

// The player record. Shared: the global controller holds it and operations change it in place.
struct UserModel {
    static constexpr std::string_view recordName = "UserModel";

    std::string nick;
    int mid = 0;  // The player's id at the server.
    UserType role{};
    std::string image;  // Avatar URL.
    float level = 0;    // The integer part is the level, the fraction the progress to the next.
    std::string token;  // Login token, sent with every call.
    int status = 0;
    float red_packet = 0;  // Yuan.
    float yuanbao = 0;     // Yuan of gold ingots.
    float money = 0;       // Play money.
    int satisfaction = 0;
    float invite_amount = 0;
    std::string invite_code;
    std::int64_t invite_mid = 0;  // The inviting player; 0 or less means none yet.
    std::string share_url;        // Link in the share card's QR code.
    bool recommend = false;
    std::int64_t time = 0;     // Server time of the login answer.
    std::string channel;       // Distribution channel known to the server.
    bool first_login = false;  // The tutorial runs.
    GameInfosPtr gameInfos;    // None until the state request has answered.

    UserModel() = default;
    explicit UserModel(std::string token) : token(std::move(token)) {}

    // Takes over the balances of a partial update; the rest of the update is for the caller to apply.
    void configNewData(const GamePartInfo& partInfo);
};

using UserModelPtr = std::shared_ptr<UserModel>;

void to_json(Json& j, const UserModel& record);
void from_json(const Json& j, UserModel& record);

}  // namespace protocol
