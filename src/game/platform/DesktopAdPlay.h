#pragma once
// What one play of the desktop ad player needs to know: the slot, the ad that filled it, how long it
// runs, and who decides the outcome (the person at the window, or a setting when nobody watches).
#include <string>

#include "game/platform/AdTypes.h"

namespace game {

enum class DesktopAdOutcome {
    watch,  // to the end, then close
    skip,   // skip during the countdown
    error,  // the player breaks down while playing
};

struct DesktopAdPlay {
    ADType type = ADType::rewarded_video_ad;
    int eventType = 0;
    std::string unitId;  // the mediation unit the slot loaded
    std::string ritId;   // the ad source that filled it
    std::string ecpm;
    std::string uid;     // id of this play
    std::string userId;  // the player's id, as the load configuration named it
    float seconds = 5;
    bool interactive = false;  // a person clicks skip and close; otherwise `outcome` decides
    DesktopAdOutcome outcome = DesktopAdOutcome::watch;
    // Where the stand-in ad network reports a completed rewarded play to the game server.
    std::string callbackUrl;
    std::string callbackKey;
};

}  // namespace game
