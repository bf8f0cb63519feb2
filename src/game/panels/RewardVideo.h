#pragma once
// The one way a dialog plays a rewarded video: the advertising module's Global::showRewardAd(event
// type, amount, done(playOK)). The server credits the amount when the video is reported finished;
// a video that did not play to its end calls done(false) and the dialog stays as it was.
#include <functional>

#include "protocol/records/ADEventType.h"

namespace game {

struct RewardVideo {
    static void show(protocol::ADEventType eventType, int money, std::function<void(bool playOK)> done);
};

}  // namespace game
