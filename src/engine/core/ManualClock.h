#pragma once
#include "engine/core/Clock.h"

namespace engine {

// A clock that moves only when told to; the zone offset is whatever the test sets.
class ManualClock : public Clock {
  public:
    explicit ManualClock(std::int64_t startMillis = 0, int offsetSeconds = 0);

    std::int64_t nowMillis() const override { return millis_; }
    int utcOffsetSeconds() const override { return offsetSeconds_; }

    void setMillis(std::int64_t millis) { millis_ = millis; }
    void advanceMillis(std::int64_t millis) { millis_ += millis; }
    // Rounded to the nearest millisecond, so repeated frame steps of 0.02 s do not drift.
    void advanceSeconds(double seconds);
    void setUtcOffsetSeconds(int offsetSeconds) { offsetSeconds_ = offsetSeconds; }

  private:
    std::int64_t millis_;
    int offsetSeconds_;
};

}  // namespace engine
