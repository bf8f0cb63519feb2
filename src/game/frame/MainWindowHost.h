#pragma once
// What the global controller asks of the main screen; the market's main screen controller implements
// it, so the frame does not depend on the market.
#include "engine/core/Math.h"
#include "protocol/records/GamePartInfo.h"

namespace game {

class MainWindowHost {
  public:
    virtual ~MainWindowHost() = default;
    virtual void refreshUserInfo(engine::Vec3 startPos, bool showAnim,
                                 const protocol::GamePartInfo& newInfo) = 0;
    virtual void refreshTaskBadge(int newCount) = 0;
    // Redraws the whole screen for the player's role (after a role switch).
    virtual void refreshGameInfo() = 0;
};

}  // namespace game
