/*
 * Checks the conversions into Shift-JIS, or CP932, from EUC, from JIS codes and from UTF-8.
 * Expected texts are partly plain literals, so they match only if the compiler stores those in the
 * same code page.
 */
#include "core/text_code_conversion.h"
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <string>

TEST(EucToSjis, ConvertsPairsAndCopiesSingleBytes) {
    EXPECT_EQ("\x82\xA0", EucToSjis("\xA4\xA2"));
    EXPECT_EQ("x漢字あア", EucToSjis("x\xB4\xC1\xBB\xFA\xA4\xA2\xA5\xA2"));
    EXPECT_EQ("ＡＢ 1", EucToSjis("\xA3\xC1\xA3\xC2 1"));
    EXPECT_EQ("abc", EucToSjis("abc"));
    EXPECT_EQ("", EucToSjis(""));
    EXPECT_EQ("a", EucToSjis("a\xA4"));  // a high byte at the very end is dropped
}

// The lead byte jumps from 0x9F to 0xE0 between rows 0x5E and 0x5F, because Shift-JIS uses the
// bytes between for single-byte katakana.
TEST(JisToSjis, FollowsTheStandardArithmetic) {
    EXPECT_EQ(0x82A0, JisToSjis(0x2422));
    EXPECT_EQ(0x8140, JisToSjis(0x2121));
    EXPECT_EQ(0x9F9F, JisToSjis(0x5E21));
    EXPECT_EQ(0xE040, JisToSjis(0x5F21));
    EXPECT_EQ(0xEFFC, JisToSjis(0x7E7E));
    EXPECT_THROW(JisToSjis(0xFFFF), ERangeError);
}

TEST(JisToSjis, AgreesWithIconvOnEveryAssignedCode) {
    iconv_t cd = iconv_open("SHIFT_JIS", "EUC-JP");
    ASSERT_NE(reinterpret_cast<iconv_t>(-1), cd);
    int compared = 0;
    for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
        for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
            // Setting the high bit of both bytes turns a JIS code into EUC, so 0x2422 goes to
            // iconv as A4 A2.
            char in[2] = {static_cast<char>(j1 | 0x80), static_cast<char>(j2 | 0x80)};
            unsigned char out[8];
            char* pin = in;
            char* pout = reinterpret_cast<char*>(out);
            size_t inLeft = 2, outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Codes that iconv cannot convert are unassigned and have nothing to compare with.
            if (iconv(cd, &pin, &inLeft, &pout, &outLeft) == static_cast<size_t>(-1)) continue;
            if (sizeof out - outLeft != 2) continue;
            ++compared;
            EXPECT_EQ(out[0] * 256 + out[1], JisToSjis(static_cast<uint16_t>(j1 * 256 + j2)))
                << std::hex << j1 << j2;
        }
    }
    iconv_close(cd);
    // Guards against a run in which nearly every one of the 94 x 94 codes was skipped and nothing
    // was really tested.
    EXPECT_GT(compared, 6000);
}

// The bytes E3 81 41 show the lenient decoding: only the low six bits of 0x41 are used, which
// gives U+3041. An overlong form of "A" still becomes a question mark, not the letter.
TEST(Utf8ToAnsi, DecodesLenientlyAndMarksWhatCp932Lacks) {
    struct Case { std::string utf8; std::string want; };
    const Case cases[] = {
        {u8"漢字かなABC", "漢字かなABC"},
        {u8"ｱｲ①", "ｱｲ①"},
        {"", ""},
        {"\xF0\x9F\x98\x80" "x", "?x"},           // a four-byte character CP932 lacks
        {"a\x80" "b\xFF" "c\xBF", "abc"},           // bytes that cannot begin a sequence
        {"ab\xE6\xBC", "ab"},                       // a sequence cut by the end
        {"\xE3\x81" "A", "ぁ"},                     // continuation bytes are not checked
        {"\xED\xA0\x80" "z", "?z"},                 // a lone surrogate
        {"\xF0\x80\x81\x81", "?"},                  // an overlong four-byte form
        {"\xF7\xBF\xBF\xBF", "?"},                  // beyond U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, Utf8ToAnsi(c.utf8)) << c.want;
}

// The three bytes are dropped whatever they are, and a shorter text gives an empty one.
TEST(Utf8BomToAnsi, DropsTheFirstThreeBytes) {
    EXPECT_EQ("日本", Utf8BomToAnsi("\xEF\xBB\xBF" + std::string(u8"日本")));
    EXPECT_EQ("abc", Utf8BomToAnsi("XYZabc"));
    EXPECT_EQ("", Utf8BomToAnsi("ab"));
    EXPECT_EQ("", Utf8BomToAnsi(""));
}
