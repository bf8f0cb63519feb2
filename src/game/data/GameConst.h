#pragma once

namespace game {

struct GameConst {
    // Seconds of play after which the health reminder starts.
    static constexpr int PlayTimeInterval = 10800;
    // Least seconds between two health reminders.
    static constexpr int showTipInterval = 1800;
};

}  // namespace game
