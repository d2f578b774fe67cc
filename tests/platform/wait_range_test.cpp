// Wait ranges as the settings give them ("1000-2000").
#include <gtest/gtest.h>

#include "common/platform/wait.h"

namespace {
TEST(WaitRangeTest, ParsesRangesAndSingleNumbers) {
    const struct {
        const char* text;
        int low, high;
    } cases[] = {
        {"1000-2000", 1000, 2000}, {"0-0", 0, 0}, {"500", 500, 500},
        {" 1 - 2 ", 1, 2},         {"7-7", 7, 7},
    };
    for (const auto& test : cases) {
        const auto range = parse_wait_range(test.text);
        ASSERT_TRUE(range) << test.text;
        EXPECT_EQ(range->low, test.low) << test.text;
        EXPECT_EQ(range->high, test.high) << test.text;
    }
}

TEST(WaitRangeTest, RefusesMalformedText) {
    for (const char* text :
         {"", "-", "a-b", "2000-1000", "-5", "1-2-3", "1000-", "1.5-2", "99999999999-1", "1e3"})
        EXPECT_FALSE(parse_wait_range(text)) << text;
}

TEST(WaitRangeTest, PicksWithinTheRange) {
    std::mt19937 random(1);
    const WaitRange range{10, 12};
    for (int i = 0; i < 100; ++i) {
        const int ms = range.pick(random);
        EXPECT_GE(ms, 10);
        EXPECT_LE(ms, 12);
    }
    EXPECT_EQ((WaitRange{0, 0}).pick(random), 0);
}
} // namespace
