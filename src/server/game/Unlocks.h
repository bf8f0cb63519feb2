#pragma once

#include "protocol/Json.h"
#include "server/game/Params.h"
#include "server/game/PlayerTurn.h"

namespace server {

// Unlocking and switching facility variants, fields, shelves and crop kinds, and the guide to the next
// unlock.
class Unlocks {
  public:
    static protocol::Json unlockFacility(PlayerTurn& turn, const Params& params);
    static protocol::Json useFacility(PlayerTurn& turn, const Params& params);
    static protocol::Json unlockGuide(PlayerTurn& turn);
};

}  // namespace server
