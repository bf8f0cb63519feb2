#pragma once
// The game's random source behind an interface, so tests can fix the sequence with a seed.
#include <cstdint>

namespace engine {

class Random {
  public:
    virtual ~Random() = default;
    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty or inverted.
    virtual int next(int minInclusive, int maxExclusive) = 0;
    // Uniform in [0, 1).
    virtual float value() = 0;
    // Uniform over every 32-bit signed value except the largest, i.e. [INT32_MIN, INT32_MAX).
    virtual std::int32_t nextInt32() = 0;
};

}  // namespace engine
