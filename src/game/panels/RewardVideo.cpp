#include "game/panels/RewardVideo.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace game {

void RewardVideo::show(protocol::ADEventType eventType, int money, std::function<void(bool)> done) {
    // Until the advertising module is in, no video can play: nothing is credited and nobody is told
    // of a reward.
    engine::logWarn(fmt::format("rewarded video ({}, {}) requested but no advertising is installed",
                                static_cast<int>(eventType), money));
    if (done) done(false);
}

}  // namespace game
