/*
 * Moves a settable time in whole milliseconds, rounding each step by itself: 0.0166 s adds 17.
 */
#include "engine/core/ManualClock.h"

#include <cmath>

namespace engine {

ManualClock::ManualClock(std::int64_t startMillis, int offsetSeconds)
    : millis_(startMillis), offsetSeconds_(offsetSeconds) {}

void ManualClock::advanceSeconds(double seconds) {
    millis_ += std::llround(seconds * 1000.0);
}

}  // namespace engine
