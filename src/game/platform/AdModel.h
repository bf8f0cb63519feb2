#pragma once
// The state of one advertising slot (the rewarded video or the interstitial), kept by the global
// controller from startADInitLoad to the end of the run.
#include <optional>
#include <string>

#include "game/platform/AdTypes.h"
#include "game/platform/AdVerifyInfo.h"

namespace game {

class AdModel {
  public:
    std::string uid;     // id of the shown ad, as reported at show time
    std::string unitId;  // the mediation unit id; empty means the slot never loads
    std::string ritId;   // the ad source that filled the slot, empty until reported
    std::string ecpm;    // text, as the mediation layer reports it
    ADType type = ADType::rewarded_video_ad;
    bool playFinished = false;
    int rewardMoney = 0;
    // Present once the SDK verified the play; used up by the close that decides the reward.
    std::optional<AdVerifyInfo> verifyInfo;

    AdModel(std::string id, std::string ritId, std::string ecpm, ADType type)
        : unitId(std::move(id)), ritId(std::move(ritId)), ecpm(std::move(ecpm)), type(type) {}
};

}  // namespace game
