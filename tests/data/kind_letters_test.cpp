/*
 * Checks the conversions between numbers and letters, for data kinds and for bar periods, in both
 * directions. Data kinds ignore the top bit. Unknown numbers become a space, and unknown letters
 * return the fallback the caller passes in.
 */
#include "data/kind_letters.h"

#include <gtest/gtest.h>

namespace {

TEST(KindLetters, DataKindsMapBothWaysOnTheirLowSevenBits) {
    const struct {
        uint8_t kind;
        char letter;
    } kinds[] = {{0, 'U'}, {3, 'Q'}, {4, 'K'}, {5, 'D'}, {6, 'C'}, {7, 'T'}};
    for (const auto& k : kinds) {
        EXPECT_EQ(k.letter, DataKindToChar(k.kind)) << int(k.kind);
        EXPECT_EQ(k.letter, DataKindToChar(static_cast<uint8_t>(k.kind | 0x80))) << int(k.kind);
        // 99 is no kind, so a letter that was not recognised would show.
        EXPECT_EQ(k.kind, CharToDataKind(k.letter, 99));
    }
    // 131 is 128 + 3, so without the top bit it is kind 3.
    EXPECT_EQ('Q', DataKindToChar(131));
    for (uint8_t other : {1, 2, 8, 127, 255}) EXPECT_EQ(' ', DataKindToChar(other)) << int(other);
    for (char other : {'q', 'X', ' ', '\0'}) EXPECT_EQ(42, CharToDataKind(other, 42)) << other;
}

TEST(KindLetters, BarPeriodsAreDWMYAndOthersFallBack) {
    const char letters[] = {'D', 'W', 'M', 'Y'};
    for (int period = 0; period < 4; ++period) {
        EXPECT_EQ(letters[period], AshiToChar(period));
        EXPECT_EQ(period, CharToAshi(letters[period], 9));
    }
    for (int other : {-1, 4, 255}) EXPECT_EQ(' ', AshiToChar(other)) << other;
    for (char other : {'d', 'w', 'X', ' '}) EXPECT_EQ(7, CharToAshi(other, 7)) << other;
}

}  // namespace
