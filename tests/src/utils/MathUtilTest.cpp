/*
 * Pins how MathUtil::round treats halves, negative values and the number of decimals.
 */
#include <gtest/gtest.h>

#include "utils/MathUtil.h"

using tristate::MathUtil;

// Halves go towards positive infinity, not away from zero: 2.5 gives 3 but -2.5 gives -2.
TEST(MathUtil, RoundHalvesUpwards) {
    struct Case {
        double value;
        int digits;
        double expected;
    } cases[] = {
        {2.0004, 3, 2},   {1.23456, 4, 1.2346}, {0.25, 1, 0.3},
        {-0.25, 1, -0.2}, {-2.5, 0, -2},        {2.5, 0, 3},
        {-1.005, 2, -1},  {123.456, 0, 123},    {0.123456789, 12, 0.123456789},  // more than 9 decimals is held to 9
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(MathUtil::round(c.value, c.digits), c.expected) << c.value;
    EXPECT_DOUBLE_EQ(MathUtil::round(1.23456), 1.2346);
}

TEST(MathUtil, StepsOfOneThousandthReachOneExactly) {
    int samples = 0;
    double t = 0;
    // Rounding after each addition stops binary error from building up, so t = 1 is still visited.
    for (; t <= 1; t = MathUtil::round(t + 0.001, 3)) ++samples;
    EXPECT_EQ(samples, 1001);
}
