#pragma once

namespace game {

// The unit of a numeric time.
enum class TimeType : int {
    days = 0,
    hours = 1,
    minutes = 2,
    seconds = 3,
    millSeconds = 4,
};

}  // namespace game
