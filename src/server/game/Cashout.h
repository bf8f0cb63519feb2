#pragma once

#include "protocol/Json.h"
#include "server/game/Params.h"
#include "server/game/PlayerTurn.h"

namespace server {

// Cash-out of red packets, gold ingots and invitation earnings, the withdrawal records and slogans, and
// the invitations that earn the latter.
class Cashout {
  public:
    static protocol::Json drawCashAdd(PlayerTurn& turn, const Params& params);
    static protocol::Json drawFirst(PlayerTurn& turn, const Params& params);
    static protocol::Json drawRecords(PlayerTurn& turn, const Params& params);
    static protocol::Json drawSlogan(PlayerTurn& turn, const Params& params);
    static protocol::Json inviteAdd(PlayerTurn& turn, const Params& params);
    static protocol::Json inviteGet(PlayerTurn& turn);
    static protocol::Json inviteFriend(PlayerTurn& turn);

    // The gold-ingot rate tier of a satisfaction, chosen as the cash-out page chooses it.
    static const YuanbaoRateDef& rateFor(const Content& content, int satisfaction);
};

}  // namespace server
