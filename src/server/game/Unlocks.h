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
    // The unlock the guide proposes: a tutorial player's cashier while it has none, else the next
    // variant needing the least satisfaction, then the least money. No variant when all are unlocked.
    struct Proposal {
        int typeIndex = -1;
        const VariantDef* variant = nullptr;
    };
    static Proposal guideProposal(const PlayerTurn& turn);
    // Charges a crop kind's unlock price and makes it the newest unlocked kind; the caller checked the
    // conditions.
    static void unlockCrop(PlayerTurn& turn, int cropId);
};

}  // namespace server
