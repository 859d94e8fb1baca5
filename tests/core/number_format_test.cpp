/*
 * Pins down the exact text the number formatting functions return, mostly through tables of
 * arguments and expected strings. The cases centre on the edges: halves, signs, text longer than
 * its width and limits on padding. Expected strings include their leading spaces, so alignment and
 * length are checked too. One test sets Qt's process-wide default locale and puts it back at the
 * end.
 */
#include "core/number_format.h"
#include "platform/faults.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {
std::string Sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
}  // namespace

TEST(NumToText, RoundsHalvesAwayFromZeroAndKeepsTheSign) {
    struct Case { float x; std::string want; };
    // The sign comes from the value before rounding, so -0.4f gives "-0" while -0.0f gives "0".
    // 16777217 has no single-precision form and is already 16777216 before the call.
    const Case cases[] = {
        {2.5f, "3"},      {-2.5f, "-3"},       {-0.4f, "-0"},   {0, "0"},  {-0.0f, "0"},
        {1234567, "1234567"},  {0.5f, "1"},    {1.49f, "1"},    {-1.5f, "-2"},
        {16777217.0f, "16777216"},
        {1e30f, "10000000150474662198"},  // cut to 20 characters
        {3e38f, "3E+38"},                 // exponent form from 1e36 up
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, NumToText(c.x)) << c.x;
}

TEST(ZeroPadNumber, PutsUpToTwelveZerosInFront) {
    EXPECT_EQ("0007", ZeroPadNumber(4, 7));
    EXPECT_EQ("123", ZeroPadNumber(2, 123));
    EXPECT_EQ("0-5", ZeroPadNumber(3, -5));
    EXPECT_EQ(std::string(12, '0') + "1", ZeroPadNumber(20, 1));
}

TEST(FloatToFixedText, LaysOutCutsAndDropsATrailingPoint) {
    struct Case { int32_t w, d; double x; std::string want; };
    // The width w includes the decimals, but longer text may run to w + d characters: 1234.5 with
    // w 4 and d 1 is cut to "1234." and then loses the point. 1.005 must give "1.01" although its
    // nearest double lies just below 1.005, so rounding the exact binary value would fail.
    const Case cases[] = {
        {5, 0, 12, Sp(3) + "12"},      {6, 2, 3.14159, Sp(2) + "3.14"},
        {4, 2, 0, "0.00"},             {5, 2, 0, " 0.00"},
        {3, 0, 0, "  0"},              {6, 2, -1.5, " -1.50"},
        {3, 0, 12345, "123"},          {4, 1, 1234.5, "1234"},  // cut to w + d, point dropped
        {3, 1, 0.25, "0.3"},           {2, 0, 2.5, " 3"},       {2, 0, -2.5, "-3"},
        {4, 1, -0.25, "-0.3"},         {2, 0, -0.4, "-0"},      {4, 2, 1.005, "1.01"},
        {4, 1, 9.96, "10.0"},          {4, 2, 0.125, "0.13"},   {5, 3, 2.0005, "2.001"},
        {6, 2, 99.995, "100.00"},      {1, 1, 9.96, "10"},      // cut to 2, point dropped
        {1, 15, 0, "0." + std::string(12, '0')},                // at most 12 zeros
        {10, 2, 1e36, "  1.00E+36"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, FloatToFixedText(c.w, c.d, c.x)) << c.w << " " << c.d << " " << c.x;
    EXPECT_EQ(std::string(77, ' ') + "0", FloatToFixedText(200, 0, 0));
}

TEST(FloatToFixedText, WidthSumsThatOverflowRaise) {
    EXPECT_THROW(FloatToFixedText(INT32_MAX, 1, 0), EIntOverflow);
    // INT32_MIN + 0 stays within 32 bits, so this case needs more than an overflow check on w + d.
    EXPECT_THROW(FloatToFixedText(INT32_MIN, 0, 0), EIntOverflow);
}

TEST(FloatToZeroFixedText, TurnsSpacesIntoZerosAndKeepsATrailingPoint) {
    EXPECT_EQ("007", FloatToZeroFixedText(3, 0, 7));
    EXPECT_EQ("00-5", FloatToZeroFixedText(4, 0, -5));
    EXPECT_EQ("00.0", FloatToZeroFixedText(4, 1, 0));
    EXPECT_EQ("1234.", FloatToZeroFixedText(4, 1, 1234.5f));
    EXPECT_EQ("1234", FloatToFixedText(4, 1, 1234.5f));
}

TEST(FloatToText, ShowsDecimalsOnlyForFractions) {
    EXPECT_EQ("12.3", FloatToText1(12.25f));
    EXPECT_EQ("5", FloatToText1(5));
    // Decimals depend on the value, not on the rounded result: 0.04 rounds to 0.0 but still shows
    // its decimal.
    EXPECT_EQ("0.0", FloatToText1(0.04f));
    EXPECT_EQ("-1.5", FloatToText1(-1.5f));
    EXPECT_EQ("1234", FloatToText1(1234.5f));  // cut to 5 characters, point dropped
    EXPECT_EQ("12345", FloatToText1(12345.67f));
    EXPECT_EQ("3.14", FloatToText2(3.14159f));
    EXPECT_EQ("7", FloatToText2(7));
    EXPECT_EQ("-0.50", FloatToText2(-0.5f));
    EXPECT_EQ("1.00", FloatToText2(1.005f));  // its single value is just below 1.005
}

TEST(FloatToCommaText, GroupsWithTheLocaleSeparatorsAndTwelveDigits) {
    // Copies the current default for the restore below. The checks are EXPECT so that a mismatch
    // still reaches that restore; a failed ASSERT would return early and leave later tests in the
    // wrong locale.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_EQ("1,234,567", FloatToCommaText(1234567));
    EXPECT_EQ("1,234.50", FloatToCommaText(1234.5));
    EXPECT_EQ("-1,234.57", FloatToCommaText(-1234.567));
    EXPECT_EQ("0", FloatToCommaText(0));
    EXPECT_EQ("999", FloatToCommaText(999));
    EXPECT_EQ("0.13", FloatToCommaText(0.125));
    EXPECT_EQ("123,456,789,013.00", FloatToCommaText(123456789012.5));
    EXPECT_EQ("1,234,567,890,120,000", FloatToCommaText(1234567890123456.0));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ("1.234,50", FloatToCommaText(1234.5));
    QLocale::setDefault(saved);
}

TEST(FormatCommaNumber, GroupsRightAlignsAndKeepsTheLastWidthCharacters) {
    struct Case { int32_t w; double x; std::string want; };
    // Rounding to one decimal comes before the decimal is dropped: 9999.96 becomes 10000.0 and
    // then "10,000". 999.96 still counts as below 1,000, so it shows as "1000.0", with a decimal
    // and no comma. At width 30, 16 spaces and four digits fill the field, and the comma makes 21
    // characters.
    const Case cases[] = {
        {10, 0, Sp(9) + "0"},           {6, 1234, " 1,234"},
        {5, 123456, "3,456"},           {8, 12.5, Sp(4) + "12.5"},
        {12, 1234567, Sp(3) + "1,234,567"},
        {8, -1234, "  -1,234"},         {10, -1234567, "-1,234,567"},
        {6, -123, "  -123"},            {8, -1.5, Sp(4) + "-1.5"},
        {8, 1234.56, Sp(3) + "1,234"},  {8, 9999.96, Sp(2) + "10,000"},
        {8, 999.96, Sp(2) + "1000.0"},  {5, 7, Sp(4) + "7"},
        {15, 1234567890, Sp(2) + "1,234,567,936"},  // through single precision
        {3, 1234, "234"},
        {30, 1234, Sp(16) + "1,234"},   // not padded beyond its 20-character field
        // Fractions outside -9.95 .. 1,000 lose their decimal.
        {10, 123456.78, Sp(3) + "123,456"},  {8, -12.34, Sp(5) + "-12"},
        {10, -12345.6, Sp(3) + "-12,345"},   {8, -9.96, Sp(5) + "-10"},
        {8, -9.94, Sp(4) + "-9.9"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, FormatCommaNumber(c.w, c.x)) << c.w << " " << c.x;
}

TEST(FloatToWidthText, UsesAsFewDecimalsAsTheValueNeeds) {
    struct Case { int32_t w; double x; std::string want; };
    // As a double, 0.1f is slightly above 0.1, so one decimal does not hold it and two are shown.
    // Width 12 puts eleven spaces before the 1, and the cut to 10 removes the digit.
    const Case cases[] = {
        {5, 12, Sp(3) + "12"},   {5, 1.5, Sp(2) + "1.5"}, {5, 123.5, "123.5"},
        {5, 1234.5, " 1234"},    {5, 1.25, " 1.25"},      {5, 0.1f, " 0.10"},
        {5, -2.5, " -2.5"},      {12, 1, Sp(10)},          // cut to 10 characters
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, FloatToWidthText(c.w, c.x)) << c.w << " " << c.x;
}

TEST(JoinNumbers, LeavesOutTrailingZerosOnly) {
    // Zeros before the last nonzero number stay, so later numbers keep their positions.
    EXPECT_EQ("5,0,25", JoinNumbers(',', 5, 0, 25, 0, 0, 0));
    EXPECT_EQ("", JoinNumbers(',', 0, 0, 0, 0, 0, 0));
    EXPECT_EQ("0,5", JoinNumbers(',', 0, 5, 0, 0, 0, 0));
    EXPECT_EQ("5/25/75", JoinNumbers('/', 5, 25, 75, 0, 0, 0));
    EXPECT_EQ("1,2,3,4,5,6", JoinNumbers(',', 1, 2, 3, 4, 5, 6));
    EXPECT_EQ("0,0,0,0,0,-1", JoinNumbers(',', 0, 0, 0, 0, 0, -1));
}
