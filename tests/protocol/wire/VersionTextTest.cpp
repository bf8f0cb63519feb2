/*
 * Checks when a candidate version counts as newer than the installed one, parts being compared as
 * numbers, so 1.0.10 is above 1.0.9.
 */
#include "protocol/wire/VersionText.h"

#include <gtest/gtest.h>

namespace protocol {
namespace {

TEST(VersionText, ComparesNumberByNumber) {
    struct Case {
        const char* candidate;
        const char* installed;
        bool newer;
    };
    // Missing parts count as zero, so 1.1 equals 1.1.0. Text that is empty, malformed or too large
    // on either side is never newer.
    const Case cases[] = {
        {"1.0.10", "1.0.9", true},
        {"1.0.9", "1.0.10", false},
        {"2.0", "1.9.9", true},
        {"1.1", "1.1.0", false},
        {"1.1.1", "1.1", true},
        {"1.0.0", "1.0.0", false},
        {"10.0.0", "9.99.99", true},
        {"", "1.0.0", false},
        {"1..2", "1.0", false},
        {"1.0.x", "1.0.0", false},
        {"2.0.0", "garbage", false},
        {"-1.0", "0.0", false},
        {"99999999999999999999.0", "1.0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionText::isNewer(c.candidate, c.installed), c.newer)
            << c.candidate << " vs " << c.installed;
}

}  // namespace
}  // namespace protocol
