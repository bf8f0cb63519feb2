#include "server/game/Tutorial.h"

#include <algorithm>

#include "server/game/ApiError.h"
#include "server/game/Market.h"
#include "server/game/Unlocks.h"
#include "server/game/Views.h"

namespace server {

using protocol::ErrorCode;
using protocol::Json;

bool Tutorial::arm(PlayerTurn& turn, const std::string& reason) {
    PlayerState& s = turn.state;
    // The tutorial plants the first field and waits for that crop: whatever grows there now would keep
    // the step from ever ending (a tap on a growing field does nothing in the tutorial).
    FieldState& first = s.field[0];
    const bool harvested = first.build.use >= 0 && first.status != static_cast<int>(Plant::Harvest);
    if (harvested) Market::harvest(turn, 0);
    s.tutorial = true;
    s.tutorialStart = true;
    const auto& crops = turn.content.crops();
    const Unlocks::Proposal proposal = Unlocks::guideProposal(turn);
    if (crops.empty() || !proposal.variant) return harvested;
    const Cents needed = proposal.variant->unlockMoney + static_cast<Cents>(crops[0].plantCost) * 100;
    if (s.money < needed) turn.change(Currency::money, needed - s.money, reason);
    s.satisfaction = std::max(s.satisfaction, proposal.variant->unlockSatisfaction);
    return harvested;
}

Json Tutorial::replay(PlayerTurn& turn) {
    // It hands out money and harvests at once: a developer's tool, never a public server's.
    if (!turn.options.localMode)
        throw ApiError(ErrorCode::RiskErr, "the tutorial replay is a developer tool of a local server",
                       "暂不支持重玩新手引导");
    const bool shelvesChanged = arm(turn, "tutorial_replay");
    return Views::gamePartInfo(turn, shelvesChanged);
}

}  // namespace server
