#pragma once
#include <random>

#include "engine/core/Random.h"

namespace engine {

// Mersenne twister: the same seed gives the same sequence on every machine.
class SeededRandom : public Random {
  public:
    explicit SeededRandom(std::uint32_t seed);
    // Seeded from the operating system, for normal play.
    static SeededRandom fromEntropy();

    int next(int minInclusive, int maxExclusive) override;
    float value() override;
    std::int32_t nextInt32() override;

  private:
    // Uniform in [0, span) without modulo bias; the standard distributions differ between libraries.
    std::uint64_t below(std::uint64_t span);
    std::mt19937 engine_;
};

}  // namespace engine
