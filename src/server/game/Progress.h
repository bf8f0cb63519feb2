#pragma once

#include "protocol/Json.h"
#include "server/game/Params.h"
#include "server/game/PlayerTurn.h"

namespace server {

// Counted offers, daily and achievement tasks, and the rewards of watched videos.
class Progress {
  public:
    // Adds to the day's and the lifetime progress of a task type.
    static void count(PlayerTurn& turn, int taskType, std::int64_t amount);

    static protocol::Json countAdd(PlayerTurn& turn, const Params& params);
    static protocol::Json taskList(PlayerTurn& turn, const Params& params);
    static protocol::Json taskUpdate(PlayerTurn& turn, const Params& params);
    static protocol::Json unreceivedCount(PlayerTurn& turn);
    // Pays a video the ad network verified for this player and reward kind, once, within the day's cap.
    static protocol::Json videoFinished(PlayerTurn& turn, const Params& params);
    // The reward kind of a video's event: the unlock variants count as their build kin.
    static int videoRewardKind(int event);
    static protocol::Json userUpdate(PlayerTurn& turn, const Params& params);
    static protocol::Json changeAdId(PlayerTurn& turn, const Params& params);
    static protocol::Json yuanbaoTip(PlayerTurn& turn, const Params& params);

    // The gold ingots one video of this eCPM pays (none for players who do not cash out).
    static Cents videoYuanbao(const PlayerTurn& turn, double ecpm);
};

}  // namespace server
