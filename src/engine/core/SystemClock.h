#pragma once
#include "engine/core/Clock.h"

namespace engine {

// The device's clock and time zone.
class SystemClock : public Clock {
  public:
    std::int64_t nowMillis() const override;
    int utcOffsetSeconds() const override;
};

}  // namespace engine
