#pragma once
// What the reward operations read of the rewarded-video slot. The advertising module owns the slot and
// installs NetworkExtension::rewardAdAccess() to hand these values over and take the new unit id.
#include <functional>
#include <string>

namespace game {

struct RewardAdInfo {
    std::string uid;
    std::string unitId;
    std::string ritId;
    std::string ecpm;  // as the mediation layer reports it, text
    int rewardMoney = 0;
    std::string transId;  // of the server-side verification, empty when none
};

struct RewardAdAccess {
    std::function<RewardAdInfo()> read;
    std::function<void(const std::string& unitId)> setUnitId;
};

}  // namespace game
