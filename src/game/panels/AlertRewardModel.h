#pragma once
// The parameter of the reward dialog: what the reward is for and how much it is.
#include "protocol/records/ADEventType.h"

namespace game {

struct AlertRewardModel {
    protocol::ADEventType eventType = protocol::ADEventType::DailyTask;
    int money = 0;
    AlertRewardModel() = default;
    AlertRewardModel(protocol::ADEventType type, int value) : eventType(type), money(value) {}
};

}  // namespace game
