/*
 * Checks the fixed-capacity string with a length byte: assignment cuts and pads, and reading never
 * goes past the capacity.
 */
#include "state/short_string.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ShortString, AssignmentCutsToTheCapacityAndZeroesTheTail) {
    ShortString<8> s{};
    s = "1234567890";
    EXPECT_EQ(8, s.Len);
    EXPECT_EQ("12345678", s.Str());

    s = std::string("250");
    EXPECT_EQ(3, s.Len);
    EXPECT_EQ("250", std::string(s));
    // The longer text before left characters here, so the zeroes prove that assignment clears the
    // tail.
    for (std::size_t i = 3; i < 8; ++i) EXPECT_EQ(0, s.Chars[i]) << i;

    // CP932 bytes are kept as they are; the cut is by bytes.
    s = std::string_view("株価データ");
    EXPECT_EQ(8, s.Len);
    EXPECT_EQ(std::string("株価データ").substr(0, 8), s.Str());
}

TEST(ShortString, EmptyNullAndComparisons) {
    ShortString<13> s = "250101";
    EXPECT_TRUE(s == "250101");
    EXPECT_TRUE(s != "250102");
    EXPECT_FALSE(s.Empty());
    // A null pointer is accepted and empties the string.
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.Empty());
    EXPECT_EQ("", s.Str());
    ShortString<13> zeroed{};
    EXPECT_TRUE(zeroed.Empty());
}

TEST(ShortString, ADamagedLengthByteReadsAsTheCapacity) {
    ShortString<4> s{};
    std::memcpy(s.Chars, "ABCD", 4);
    // 200 exceeds the capacity of 4, so Length must limit it before Str copies.
    s.Len = 200;
    EXPECT_EQ(4u, s.Length());
    EXPECT_EQ("ABCD", s.Str());
}
