/*
 * Pins down the edge cases of small number helpers: powers with a whole exponent, picking and
 * swapping values, and several roundings. The roundings differ in two ways that callers depend on:
 * where a tie goes, and whether a value out of range gives 0 or raises ERangeError.
 */
#include "core/rounding.h"
#include "core/small_math.h"
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Powers above 10 give 1 instead of a product, while negative ones have no such limit: power -3 of
// -2 is 1 / -2 / -2 / -2 = -0.125. At power -200 the result is too small for a single and becomes
// 0.
TEST(PowerSmall, MultipliesUpToTenAndDividesForNegativePowers) {
    struct Case { int32_t n; float x; float want; };
    const Case cases[] = {
        {0, 5, 1},     {11, 2, 1},      {1000, 2, 1},    {1, -3, -3},     {3, 2, 8},
        {10, 2, 1024}, {-1, 4, 0.25f},  {-2, 2, 0.25f},  {-3, -2, -0.125f},
        {-200, 2, 0},  {-2, 0.5f, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, PowerSmall(c.n, c.x)) << c.n << " " << c.x;
    EXPECT_THROW(PowerSmall(-3, 0.0f), EDivByZero);
}

// Dividing once per step would take some two billion rounds here. INT32_MIN is even and INT32_MIN
// + 1 odd, which decides the sign; signbit is needed because -0 equals 0 in a comparison.
TEST(PowerSmall, VeryNegativePowersFinishAndKeepTheSign) {
    EXPECT_EQ(1.0f, PowerSmall(INT32_MIN, -1.0f));
    EXPECT_EQ(-1.0f, PowerSmall(INT32_MIN + 1, -1.0f));
    EXPECT_EQ(0.0f, PowerSmall(INT32_MIN, 2.0f));
    EXPECT_TRUE(std::signbit(PowerSmall(INT32_MIN + 1, -2.0f)));
    EXPECT_FALSE(std::signbit(PowerSmall(INT32_MIN, -2.0f)));
    EXPECT_EQ(std::numeric_limits<float>::infinity(), PowerSmall(INT32_MIN, 0.5f));
}

TEST(SmallMath, PicksAsTheComparisonsSay) {
    EXPECT_EQ(3, MaxInt3(1, 2, 3));
    EXPECT_EQ(3, MaxInt3(3, 2, 1));
    EXPECT_EQ(-1, MaxInt3(-5, -1, -3));
    EXPECT_EQ(3.0f, MaxFloat3(2, 3, 1));
    EXPECT_EQ(3.0f, MaxFloat3(3, 2, 1));
    EXPECT_EQ(5.0f, MaxFloat3(2, 1, 5));

    // Despite its name, MinPositive3 can return zero or less. A zero in first place is passed
    // over, so 0, 5, 3 gives 3, but a zero in third place is taken, and negative values win.
    struct Case { float p1, p2, p3, want; };
    const Case cases[] = {
        {3, 2, 1, 1},   {1, 2, 3, 1},    {0, 5, 3, 3},   {2, 5, 0, 0},  // p3 0 is taken
        {2, 5, -1, -1}, {-1, -2, 3, -2}, {1, -5, 3, -5}, {4, 4, 4, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, MinPositive3(c.p1, c.p2, c.p3)) << c.p1 << " " << c.p2 << " " << c.p3;

    int32_t a = 1, b = -2;
    SwapInt(a, b);
    EXPECT_EQ(-2, a);
    EXPECT_EQ(1, b);
    float f = 1.5f, g = -0.25f;
    SwapSingle(f, g);
    EXPECT_EQ(-0.25f, f);
    EXPECT_EQ(1.5f, g);
}

TEST(Rounding, RoundsWithinRangeAndGivesZeroOutside) {
    EXPECT_EQ(2, SafeRound(2.5f));
    EXPECT_EQ(4, SafeRound(3.5f));
    EXPECT_EQ(-2, SafeRound(-2.5f));
    // As a single, 2147483647 becomes 2147483648, which is out of range. The largest single below
    // that is 2147483520, and it still passes.
    EXPECT_EQ(0, SafeRound(2147483647.0f));
    EXPECT_EQ(0, SafeRound(-2147483647.0f));
    EXPECT_EQ(2147483520, SafeRound(2147483520.0f));
    EXPECT_EQ(0, SafeRound(std::numeric_limits<float>::quiet_NaN()));

    EXPECT_EQ(0, SafeRoundWord(-1.0f));
    EXPECT_EQ(2, SafeRoundWord(2.5f));
    EXPECT_EQ(65535, SafeRoundWord(65535.0f));
    // Rounding cannot bring a value back into range: anything above 65535 gives 0.
    EXPECT_EQ(0, SafeRoundWord(65535.5f));
    EXPECT_EQ(0, SafeRoundWord(65536.0f));

    EXPECT_EQ(0x1234, BytesToWord(0x34, 0x12));
    EXPECT_EQ(65535, BytesToWord(255, 255));
    EXPECT_EQ(0, BytesToWord(0, 256));
}

// Both overloads must agree. 1e20 does not fit a 64-bit integer, so going through one would fail
// here.
TEST(Rounding, RoundHalfEvenInBothPrecisions) {
    const struct {
        long double x;
        long double whole;
    } cases[] = {{2.5L, 2},        {3.5L, 4},       {-2.5L, -2},        {-3.5L, -4},
                 {0.49999997L, 0}, {-0.5L, 0},      {1e6L + 0.5L, 1e6L}, {123456789.75L, 123456790},
                 {1e20L, 1e20L},   {-1e20L, -1e20L}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.whole, RoundHalfEven(c.x)) << static_cast<double>(c.x);
        EXPECT_EQ(static_cast<double>(c.whole), RoundHalfEven(static_cast<double>(c.x)))
            << static_cast<double>(c.x);
    }
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""))));
}

// The limit applies to the rounded result: 2147483647.4 comes down to the largest integer and
// passes, while 2147483647.5 goes up to 2147483648 and raises.
TEST(Rounding, RoundHalfAwayRaisesOutsideThe32BitRange) {
    EXPECT_EQ(3, RoundHalfAway(2.5L));
    EXPECT_EQ(-3, RoundHalfAway(-2.5L));
    EXPECT_EQ(2, RoundHalfAway(2.49L));
    EXPECT_EQ(2147483647, RoundHalfAway(2147483647.4L));
    EXPECT_EQ(INT32_MIN, RoundHalfAway(-2147483648.4L));
    EXPECT_THROW(RoundHalfAway(2147483647.5L), ERangeError);
    EXPECT_THROW(RoundHalfAway(-2147483648.5L), ERangeError);
}
