#pragma once

#include <string>

#include "protocol/Json.h"
#include "server/game/PlayerTurn.h"
#include "server/game/ServiceOptions.h"

namespace server {

// The player's state in the record shapes the client reads (member names as the client's fields).
class Views {
  public:
    static protocol::Json shelves(const PlayerState& state);
    static protocol::Json gamePartInfo(const PlayerTurn& turn, bool withShelves, Cents unlockMoney = 0);
    static protocol::Json gameInfos(const PlayerTurn& turn);
    static protocol::Json userModel(const PlayerTurn& turn, const std::string& token, bool firstLogin);
    static protocol::Json normalResult(const PlayerTurn& turn);
    static protocol::Json redPacketTiers(const PlayerTurn& turn);
    static protocol::Json friendOf(const ServiceOptions& options, const PlayerState& invitee);
    // The player's picture: its own, or the one this server draws for it.
    static std::string avatarUrl(const ServiceOptions& options, const PlayerState& state);
};

}  // namespace server
