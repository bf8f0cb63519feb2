#pragma once
// Wall-clock time as the game reads it. Tests inject a ManualClock so that dates, countdowns and
// timestamps are reproducible.
#include <cstdint>

namespace engine {

class Clock {
  public:
    virtual ~Clock() = default;
    // UTC milliseconds since 1970-01-01 00:00.
    virtual std::int64_t nowMillis() const = 0;
    // The local zone's offset from UTC in force now, in seconds (east positive).
    virtual int utcOffsetSeconds() const = 0;
};

}  // namespace engine
