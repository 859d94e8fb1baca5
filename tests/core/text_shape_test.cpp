/*
 * Pins down helpers that strip, pad, cut, upper-case and percent-encode byte strings and expand
 * short dates. Plain literals are expected to hold Shift-JIS, since "あ" must encode as %82%A0,
 * while the u8 literals are UTF-8. The byte limits and lead-byte cases rest on this, so another
 * execution character set would break them.
 */
#include "core/text_shape.h"

#include <gtest/gtest.h>

#include <string>

TEST(RemoveSpaces, DropsSingleByteSpacesOnly) {
    EXPECT_EQ("ab", RemoveSpaces(" a b "));
    EXPECT_EQ("全　角", RemoveSpaces("全　角"));  // the full-width space stays
    EXPECT_EQ("アイ", RemoveSpaces("ア イ"));
    EXPECT_EQ("", RemoveSpaces("   "));
}

// Two caps apply: at most 77 spaces are added, so a width of 100 gives 77 from empty text, and the
// text is cut at 255 bytes.
TEST(PadRight, PadsWithUpTo77Spaces) {
    EXPECT_EQ("ab   ", PadRight("ab", 5));
    EXPECT_EQ("abcdef", PadRight("abcdef", 3));
    EXPECT_EQ(std::string(77, ' '), PadRight("", 100));
    EXPECT_EQ(std::string(255, 'x'), PadRight(std::string(300, 'x'), 400));
}

TEST(AlignRightNoSpaces, TrimsDeletesSixInnerSpacesAndAlignsRight) {
    EXPECT_EQ("    ab", AlignRightNoSpaces("  a b  ", 6));
    // Of the seven inner spaces six go, leaving the one before h; the result is longer than 3 and
    // gets no padding.
    EXPECT_EQ("abcdefg h", AlignRightNoSpaces("a b c d e f g h", 3));
    EXPECT_EQ(std::string(77, ' ') + "x", AlignRightNoSpaces("x", 100));
    EXPECT_EQ("", AlignRightNoSpaces("", 0));
}

TEST(CopySjisLeft, NeverSplitsADoubleByteCharacter) {
    struct Case { std::string s; int32_t limit; std::string want; };
    // The copy normally ends after limit - 1 bytes, five for a limit of 6. A double-byte character
    // starting on byte 5 is still taken whole, which makes six. Splitting a literal after a hex
    // escape keeps the following C and D from being read as more hex digits.
    const Case cases[] = {
        {"ABCDEFG", 6, "ABCDE"},
        {"ABCDあい", 6, "ABCDあ"},          // a character that begins at limit - 1
        {"ABCあいう", 6, "ABCあ"},
        {"AB\x07" "CD", 6, "AB"},            // a control byte ends the copy
        {"AB\x80" "CD", 6, "AB"},
        {"あいう", 1, "あ"},                 // at least the first character
        {"ABC", 0, "A"},
        {"ABC\x82", 10, "ABC"},              // a lead byte at the end is dropped
        {"ｱｲｳｴｵｶ", 6, "ｱｲｳｴｵ"},
        {"ABCDEFGHIJ", 8, "ABCDEFG"},
        {"", 6, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, CopySjisLeft(c.s, c.limit)) << c.s;
}

TEST(UpperShortStr, UpperCasesAsciiLettersOnly) {
    EXPECT_EQ("ABCあｱZ1", UpperShortStr("abcあｱz1"));
    // 0x61 is also the code of "a", so upper-casing has to step over whole double-byte characters.
    EXPECT_EQ(std::string("\x83\x61" "A"), UpperShortStr("\x83\x61" "a"));  // trail byte kept
    EXPECT_EQ("", UpperShortStr(""));
    EXPECT_EQ(255u, UpperShortStr(std::string(300, 'a')).size());
}

TEST(UrlEncode, EncodesEveryByte) {
    struct Case { std::string text; std::string want; };
    // Letters are encoded too. The case with the zero byte passes its length, because a string
    // built from the bare literal would end at that byte.
    const Case cases[] = {
        {"AB", "%41%42"},
        {"a b", "%61%20%62"},
        {"", ""},
        {u8"株", "%E6%A0%AA"},
        {u8"À", "%C3%80"},                        // 0x80 after a two-byte lead
        {"\xC2\xA0", "%C2%A0"},                   // no-break space in UTF-8
        {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},     // four-byte sequence
        {"\xE6", "%E6"},                          // a lone lead byte at the end
        {std::string("\x00\x7F", 2), "%00%7F"},
        {"あ", "%82%A0"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, UrlEncode(c.text)) << c.want;
}

TEST(ExpandShortDate, ExpandsSixDigitDatesWithTheYear50Pivot) {
    struct Case { std::string text; std::string want; };
    // Year 50 becomes 2050 and 51 becomes 1951. Text that is not six bytes long comes back as it
    // was.
    const Case cases[] = {
        {"500101", "20500101"}, {"510101", "19510101"}, {"000229", "20000229"},
        {"991231", "19991231"}, {"ab0101", "20ab0101"}, {"0101", "0101"},
        {"", ""},               {"20240101", "20240101"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, ExpandShortDate(c.text)) << c.text;
}
