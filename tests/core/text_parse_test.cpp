/*
 * Checks the readers that turn user text into numbers. They share one idea of where a number ends
 * but differ in precision, in rounding and in what they cut or trim first. Text that is no number,
 * or does not fit the result, gives 0 and raises nothing.
 */
#include "core/text_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Spaces and commas are dropped, and other foreign characters end the number, so "12abc34" gives
// 12. Signs and points do not end it: they stay part of the number, and "1-2" or "1.2.3" is then
// rejected as a whole.
TEST(TextToFloat, ReadsTheNumberAtTheStartOfTheText) {
    struct Case { std::string text; float want; };
    const Case cases[] = {
        {"", 0},           {"abc", 0},          {"1,234,567", 1234567}, {"1 234", 1234},
        {"12円", 12},      {"3.5%", 3.5f},      {"  -12.5円", -12.5f},  {"１２", 0},
        {"+5", 5},         {"- 5", -5},         {".5", 0.5f},           {"7.", 7},
        {"\t 42 \r\n", 42}, {"12abc34", 12},    {"1e5", 1},             {"ｱ12", 0},
        {"12あ34", 12},
        // Not a decimal number: nothing, a lone sign, two points, a sign after a digit.
        {"-", 0},          {".", 0},            {"1.2.3", 0},           {"1-2", 0},
        {"12-", 0},        {"+-5", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, TextToFloat(c.text)) << c.text;
}

TEST(TextToFloat, IsSinglePrecisionAndGivesZeroForWhatDoesNotFit) {
    // 16777217 is 2^24 + 1, the first whole number that a single cannot hold.
    EXPECT_EQ(16777216.0f, TextToFloat("16777217"));
    EXPECT_EQ(0.1f, TextToFloat("0.1"));
    EXPECT_EQ(0.0f, TextToFloat(std::string(60, '9')));  // beyond single range
}

TEST(ShortTextToFloat, ReadsOnlyTheFirst255Bytes) {
    // The 1 and 254 spaces fill 255 bytes, so the 2 is byte 256: the long reader joins both digits
    // to 12, the short one never sees the second.
    std::string text = "1" + std::string(254, ' ') + "2";
    EXPECT_EQ(12.0f, TextToFloat(text));
    EXPECT_EQ(1.0f, ShortTextToFloat(text));
    EXPECT_EQ(-3.25f, ShortTextToFloat(" -3.25 "));
}

// A leading tab gives 0 here, though TextToFloat skips it; a leading space is accepted by both.
TEST(ShortTextToReal, DoesNotTrimAndKeepsAbout11Digits) {
    EXPECT_EQ(0.0, ShortTextToReal("\t12"));
    EXPECT_EQ(12.0, ShortTextToReal(" 12"));
    EXPECT_EQ(-1234.5, ShortTextToReal("-1,234.5円"));
    // A 40-bit significand: 123456789012345 comes back as a multiple of 128 near it.
    double big = ShortTextToReal("123456789012345");
    EXPECT_EQ(0.0, std::fmod(big, 128.0));
    // The number needs 47 bits, and 40 are kept, so results step by 2^7 = 128 and lie at most 64
    // away.
    EXPECT_LE(std::fabs(big - 123456789012345.0), 64.0);
    double tenth = ShortTextToReal("0.1");
    EXPECT_NE(0.1, tenth);
    EXPECT_LT(std::fabs(tenth - 0.1), 0.1 * std::ldexp(1.0, -40));
    EXPECT_EQ(2147483647.0, ShortTextToReal("2147483647"));
    EXPECT_EQ(0.0, ShortTextToReal("1" + std::string(40, '0')));  // beyond the real's range
}

// Results are as if a half were added and the fraction then cut: 2.5 becomes 3, but -2.7 becomes
// -2.2 and then -2.
TEST(TextToInt, GoesThroughSinglePrecisionAndRoundsFractionsUp) {
    struct Case { std::string text; int32_t want; };
    const Case cases[] = {
        {"", 0},          {"2.5", 3},        {"2.4", 2},          {"-2.5", -2},
        {"-2.7", -2},     {"3000000000", 0}, {"16777217", 16777216},
        {"2147483647", 0},  // its single value is 2,147,483,648
        {"-2147483647", 0}, {"2147483520", 2147483520}, {"12円", 12}, {"abc", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, TextToInt(c.text)) << c.text;
}

// No step through single precision here, so 16777217 stays exact and both ends of the 32-bit range
// can be read.
TEST(ShortTextToInt, RoundsTiesToEvenWithinThe32BitRange) {
    struct Case { std::string text; int32_t want; };
    const Case cases[] = {
        {"", 0},          {"2.5", 2},           {"3.5", 4},          {"-2.5", -2},
        {"16777217", 16777217},                 {"2147483647", 2147483647},
        {"2147483648", 0}, {"-2147483648", INT32_MIN}, {"-3000000000", 0}, {"\t5", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, ShortTextToInt(c.text)) << c.text;
}

// The range is tested before rounding, so 65535.4 gives 0 although it would round to 65535.
TEST(ShortTextToWord, RoundsTiesToEvenWithin0To65535) {
    struct Case { std::string text; uint16_t want; };
    const Case cases[] = {
        {"", 0}, {"-1", 0}, {"2.5", 2}, {"3.5", 4}, {"65535", 65535}, {"65536", 0},
        {"65535.4", 0}, {"1,000", 1000},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, ShortTextToWord(c.text)) << c.text;
}
