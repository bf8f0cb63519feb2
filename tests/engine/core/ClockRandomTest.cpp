/*
 * Checks a clock moved by hand, the system clock and a seeded random generator. ManualClock is
 * compared with exact values, SystemClock with std::chrono read just before it. The generator
 * tests use fixed seeds, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <map>

#include "engine/core/ManualClock.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/SystemClock.h"

namespace engine {
namespace {

TEST(ManualClock, MovesOnlyWhenToldAndFrameStepsDoNotDrift) {
    ManualClock clock(1'000, 8 * 3600);
    EXPECT_EQ(clock.nowMillis(), 1'000);
    EXPECT_EQ(clock.utcOffsetSeconds(), 28800);
    // 500 steps of 0.02 s must add exactly 10'000 ms. 0.02 has no exact binary form, so rounding
    // that piled up would show here.
    for (int i = 0; i < 500; ++i) clock.advanceSeconds(0.02);
    EXPECT_EQ(clock.nowMillis(), 11'000);
    clock.advanceMillis(-500);
    clock.setUtcOffsetSeconds(-3600);
    EXPECT_EQ(clock.nowMillis(), 10'500);
    EXPECT_EQ(clock.utcOffsetSeconds(), -3600);
    clock.setMillis(5'000'000'000'000);  // beyond 32 bits
    EXPECT_EQ(clock.nowMillis(), 5'000'000'000'000);
}

TEST(SystemClock, ReadsTheWallClock) {
    SystemClock clock;
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const auto now = clock.nowMillis();
    EXPECT_GE(now, before);
    EXPECT_LT(now - before, 5'000);
    // UTC+14 is the largest offset in use.
    EXPECT_LE(std::abs(clock.utcOffsetSeconds()), 14 * 3600);
}

TEST(SeededRandom, SameSeedSameSequence) {
    SeededRandom a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.next(0, 1000);
        EXPECT_EQ(x, b.next(0, 1000));
        // One differing draw in 100 is enough, since two seeds may agree on single values by
        // chance.
        differs |= x != c.next(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(SeededRandom, StaysInsideItsRanges) {
    SeededRandom random(7);
    std::map<int, int> counts;
    for (int i = 0; i < 6000; ++i) {
        // The upper bound is excluded, so the results are -2 to 3: six values, each expected 6000
        // / 6 = 1000 times.
        const int x = random.next(-2, 4);
        ASSERT_GE(x, -2);
        ASSERT_LT(x, 4);
        ++counts[x];
        const float v = random.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        ASSERT_NE(random.nextInt32(), std::numeric_limits<std::int32_t>::max());
    }
    EXPECT_EQ(counts.size(), 6u);
    for (const auto& [value, count] : counts) EXPECT_GT(count, 800) << value;  // 1000 expected each
    // An empty or reversed range returns its lower bound.
    EXPECT_EQ(random.next(5, 5), 5);
    EXPECT_EQ(random.next(5, 3), 5);
    EXPECT_EQ(random.next(9, 10), 9);
    // This range spans 4294967295 values, more than an int can hold, so its width must be computed
    // in a wider or unsigned type.
    const int wide = random.next(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(SeededRandom, Int32CoversBothSigns) {
    SeededRandom random(1);
    bool negative = false, positive = false;
    for (int i = 0; i < 64; ++i) {
        const auto x = random.nextInt32();
        negative |= x < 0;
        positive |= x > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

}  // namespace
}  // namespace engine
