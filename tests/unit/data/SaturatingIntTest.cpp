// Sums of outside numbers clamp to the int range at both ends instead of overflowing.
#include "data/SaturatingInt.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(SaturatingInt, SumsStopAtBothEndsOfTheIntRange)
{
    struct Case {
        int a, b, sum;
    };
    // INT_MAX - 1 plus 1 reaches the limit exactly, while INT_MAX plus 1 has to be held there.
    // Operands of opposite sign cannot overflow, so INT_MIN plus INT_MAX gives a plain -1.
    const Case cases[] = {
        {2, 3, 5},
        {-2, 3, 1},
        {INT_MAX, 0, INT_MAX},
        {INT_MAX, 1, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX - 1, 1, INT_MAX},
        {INT_MIN, -1, INT_MIN},
        {INT_MIN, INT_MIN, INT_MIN},
        {INT_MIN, INT_MAX, -1},
        {INT_MIN + 1, -1, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST(SaturatingInt, WideValuesClampToTheNearestInt)
{
    EXPECT_EQ(clampToInt(0), 0);
    // The cast must come before the addition: INT_MAX + 1 computed as int would overflow, which is
    // undefined in C++.
    EXPECT_EQ(clampToInt(static_cast<long long>(INT_MAX) + 1), INT_MAX);
    EXPECT_EQ(clampToInt(static_cast<long long>(INT_MIN) - 1), INT_MIN);
    EXPECT_EQ(clampToInt(LLONG_MAX), INT_MAX);
    EXPECT_EQ(clampToInt(LLONG_MIN), INT_MIN);
    EXPECT_EQ(clampToInt(-7), -7);
}

} // namespace
