/*
 * Checks the conversions between a market number and its other forms: display names, exchange
 * section numbers, letters, Japanese names and a stored byte. What an unknown input gives differs
 * by function: the section readers return 255, the letter and name readers fall back to 0, and
 * GetSijoLabel leaves the caller's text alone. Callers therefore cannot test for one common
 * failure value.
 */
#include "data/market_codes.h"

#include <gtest/gtest.h>

#include <string>

TEST(MarketCodes, NamesOfEveryKnownCode) {
    struct Case {
        int32_t Code;
        const char* Name;
        const char* ShortName;
        const char* Label;  // nullptr: the destination keeps its text
    };
    // Numbers outside 0 to 13, here 14, 255 and -1, are named by their own digits and seven
    // spaces, and their short name is three spaces.
    const Case cases[] = {
        {0, "東証1部", "東１", "東証1"},   {1, "大証1部", "大１", "大証1"},
        {2, "名証1部", "名１", "名証1"},   {3, "ＪＱＳ", "JQS", "JAQ"},
        {4, "マザーズ", "ﾏｻﾞｰｽﾞ", "NAS･ﾏ"}, {5, "指数他 ", "指数", "その他"},
        {6, "東証2部", "東２", "東証2"},   {7, "大証2部", "大２", "大証2"},
        {8, "名証2部", "名２", "名証2"},   {9, "外国   ", "外国", "外国"},
        {10, "ＪＱＧ", "JQG", nullptr},    {11, "札幌", "札幌", nullptr},
        {12, "福岡", "福岡", nullptr},     {13, "その他", "   ", nullptr},
        {14, "14       ", "   ", nullptr}, {-1, "-1       ", "   ", nullptr},
        {255, "255       ", "   ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(c.Name, GetSijoName(c.Code));
        EXPECT_EQ(c.ShortName, GetSijoShortName(c.Code));
        std::string label = "keep";
        GetSijoLabel(c.Code, label);
        EXPECT_EQ(c.Label ? c.Label : "keep", label);
    }
}

TEST(MarketCodes, TextsAreShiftJisBytes) {
    // Screens align the columns by byte width: full-width digits are two bytes, the
    // half-width katakana one.
    EXPECT_EQ("\x93\x8C\x8F\xD8\x31\x95\x94", GetSijoName(0));
    EXPECT_EQ("\x93\x8C\x82\x50", GetSijoShortName(0));
    // Voicing marks are characters of their own in half-width katakana, which makes six bytes
    // here.
    EXPECT_EQ(6u, GetSijoShortName(4).size());
    EXPECT_EQ("NAS\xA5\xCF", [] { std::string s; GetSijoLabel(4, s); return s; }());
}

TEST(MarketCodes, CopySijoNameFitsTheNameField) {
    ShortString<20> text{};
    CopySijoName(4, text);
    EXPECT_EQ("マザーズ", text.View());
    // The longest name, eleven characters of a number and seven spaces, still fits.
    CopySijoName(-1073741824, text);
    EXPECT_EQ("-1073741824       ", text.View());
}

TEST(MarketCodes, MarginKindText) {
    struct Case {
        uint8_t Flags;
        const char* Text;
    };
    // The digits 2 and 3 follow the words and can also stand alone. 0xC0 has none of the six low
    // bits, so it gives the same four blanks as 0x00.
    const Case cases[] = {
        {0x00, "    "},         {0x10 | 0x02, "信用貸借"}, {0x02 | 0x04 | 0x01, "貸借2"},
        {0x08, "貸借"},         {0x20, "3"},               {0x01, "2"},
        {0x3F, "信用貸借23"},   {0xC0, "    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Flags));
        EXPECT_EQ(c.Text, GetSinyoKindText(c.Flags));
    }
    // Four double-byte characters and two digits make 8 + 2 = 10 bytes.
    EXPECT_LE(GetSinyoKindText(0xFF).size(), 10u);
}

TEST(MarketCodes, ExchangeSections) {
    struct Case {
        const char* Code;
        const char* Section;
        uint8_t Sijo;
    };
    // Codes 1001 and 1010 are market 5 even with the unknown section 99, while the five-digit
    // 10010 is judged by its section. Blanks around either text are ignored.
    const Case twoDigit[] = {
        {"7203", "11", 0},   {"7203", "12", 6},  {"7203", "21", 1},   {"7203", "22", 7},
        {"7203", "27", 7},   {"7203", "31", 2},  {"7203", "32", 8},   {"7203", "91", 3},
        {"7203", "13", 4},   {"7203", "24", 10}, {"7203", "14", 9},   {"7203", " 11 ", 0},
        {" 1001 ", "91", 5}, {"1010", "99", 5},  {"7203", "99", 255}, {"7203", "", 255},
        {"10010", "11", 0},
    };
    for (const Case& c : twoDigit) {
        SCOPED_TRACE(std::string(c.Code) + "/" + c.Section);
        EXPECT_EQ(c.Sijo, SijoFromExchCode(c.Code, c.Section));
    }
    // One-digit sections are a numbering of their own: 2 is market 6 here, and the two-digit 11 is
    // unknown.
    const Case oneDigit[] = {
        {"7203", "1", 0}, {"7203", "2", 6},  {"7203", "6", 1},    {"7203", "7", 7},
        {"7203", "4", 3}, {"7203", "3", 4},  {"7203", "8", 10},   {"7203", " 8\t", 10},
        {"1001", "9", 5}, {" 1010", "", 5},  {"7203", "5", 255},  {"7203", "11", 255},
    };
    for (const Case& c : oneDigit) {
        SCOPED_TRACE(std::string(c.Code) + "/" + c.Section);
        EXPECT_EQ(c.Sijo, SijoFromExchCode1(c.Code, c.Section));
    }
}

TEST(MarketCodes, ExchangeCodesOfMarkets) {
    // Indexed by market number, with 0 where a market has no section number. Market 5 shares 11
    // with market 0.
    const int32_t expected[] = {11, 21, 0, 91, 13, 11, 12, 22, 0, 0, 91, 0, 0, 0};
    for (int32_t code = 0; code <= 13; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(expected[code], SijoToExchCode(code));
    }
    EXPECT_EQ(0, SijoToExchCode(-1));
    EXPECT_EQ(0, SijoToExchCode(255));
}

TEST(MarketCodes, ExchangeCodesReadBackAsTheirMarket) {
    // A current-price file written with these numbers must give the same markets when the
    // daily import reads it again (JASDAQ growth shares the JASDAQ section).
    for (int32_t code : {0, 1, 3, 4, 6, 7}) {
        SCOPED_TRACE(code);
        const std::string section = std::to_string(SijoToExchCode(code));
        EXPECT_EQ(code, SijoFromExchCode("7203", section));
    }
}

TEST(MarketCodes, MarketLetters) {
    struct Case {
        const char* Letters;
        uint8_t Sijo;
    };
    // Case matters: n is market 8, but N is unknown and gives 0. After t only the digit 2 changes
    // the market, and a leading blank is not trimmed.
    const Case cases[] = {
        {"T", 0}, {"O", 1},  {"t1", 0}, {"t2", 6}, {"o", 1},   {"q", 3},  {"m", 4},
        {"j", 10}, {"i", 5}, {"n", 8},  {"N", 0},  {"t3", 0},  {" q", 0}, {"", 0},
        {"t", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Letters);
        EXPECT_EQ(c.Sijo, SijoFromLetter(c.Letters));
    }
}

TEST(MarketCodes, MarketNames) {
    struct Case {
        const char* Name;
        uint8_t Sijo;
    };
    // The last case is half a double-byte character, which has to give 0 like other unknown names.
    const Case cases[] = {
        {"東証1部", 0},       {"東証2部", 6},        {"東証1部外国", 0}, {"東証マザーズ", 4},
        {"東証", 0},          {"東証ＰＲＯ", 0},     {"大証1部", 1},     {"大証2部", 7},
        {"大証ヘラクレス", 1}, {"名証1部", 2},       {"名証2部", 8},     {"名証セントレックス", 2},
        {"JQグロース", 10},   {"JQスタンダード", 3}, {"JQ", 0},          {"札証", 0},
        {"", 0},              {"\x93", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Sijo, SijoFromName(c.Name));
    }
}

TEST(MarketCodes, StoredMarketByte) {
    for (int32_t code = 0; code <= 10; ++code) {
        SCOPED_TRACE(code);
        // Adding 100 keeps market 0, stored as 100, apart from the 0 written for a number out of
        // range.
        EXPECT_EQ(code + 100, EncodeSijoByte(code));
        EXPECT_EQ(code, DecodeSijoByte(EncodeSijoByte(code)));
    }
    EXPECT_EQ(0, EncodeSijoByte(11));
    EXPECT_EQ(0, EncodeSijoByte(-1));
    EXPECT_EQ(0, DecodeSijoByte(0));
    EXPECT_EQ(0, DecodeSijoByte(99));
    // Decoding has no upper limit: 255 - 100 = 155, although encoding stops at 110.
    EXPECT_EQ(155, DecodeSijoByte(255));
}
