#include "engine/core/SeededRandom.h"

#include <limits>

namespace engine {

SeededRandom::SeededRandom(std::uint32_t seed) : engine_(seed) {}

SeededRandom SeededRandom::fromEntropy() {
    std::random_device device;
    return SeededRandom(device());
}

std::uint64_t SeededRandom::below(std::uint64_t span) {
    // Spans here never exceed 2^32, so one 32-bit draw per attempt suffices; reject the uneven tail.
    const std::uint64_t range = std::uint64_t{1} << 32;
    const std::uint64_t limit = range - range % span;
    for (;;) {
        const std::uint64_t draw = engine_();
        if (draw < limit) return draw % span;
    }
}

int SeededRandom::next(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(below(span)));
}

float SeededRandom::value() {
    // 24 random bits fill a float's mantissa exactly, so 1.0 can never come out.
    return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
}

std::int32_t SeededRandom::nextInt32() {
    return next(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

}  // namespace engine
