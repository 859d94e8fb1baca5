/*
 * Translates market codes to and from the forms used outside the master list: display texts,
 * exchange sections, source letters, Japanese names and a stored byte. Texts come from one table
 * indexed by the code. The reading direction scans small text-to-code tables through one template,
 * whose caller picks the result for unknown text. The functions keep no state and can be called in
 * any order.
 */
#include "data/market_codes.h"

#include "core/number_format.h"
#include "core/sjis_text.h"

namespace {

struct TSijoTexts {
    const char* Name;
    const char* ShortName;
    const char* Label;  // nullptr: the import has no label for the market
};

// Indexed by market code 0..13. The trailing spaces are part of the texts: screens line
// the names up by them.
const TSijoTexts kSijoTexts[] = {
    {"東証1部", "東１", "東証1"},
    {"大証1部", "大１", "大証1"},
    {"名証1部", "名１", "名証1"},
    {"ＪＱＳ", "JQS", "JAQ"},
    {"マザーズ", "ﾏｻﾞｰｽﾞ", "NAS･ﾏ"},
    {"指数他 ", "指数", "その他"},
    {"東証2部", "東２", "東証2"},
    {"大証2部", "大２", "大証2"},
    {"名証2部", "名２", "名証2"},
    {"外国   ", "外国", "外国"},
    {"ＪＱＧ", "JQG", nullptr},
    {"札幌", "札幌", nullptr},
    {"福岡", "福岡", nullptr},
    {"その他", "   ", nullptr},
};
// Derived from the table, so a row added at the end widens the range that FindSijoTexts accepts.
constexpr int32_t kSijoTextCount = static_cast<int32_t>(sizeof kSijoTexts / sizeof kSijoTexts[0]);

const TSijoTexts* FindSijoTexts(int32_t code) {
    return code >= 0 && code < kSijoTextCount ? &kSijoTexts[code] : nullptr;
}

struct TDesignation {
    const char* Text;
    uint8_t Sijo;
};

// First entry equal to text, or fallback.
template <std::size_t N>
uint8_t LookUpDesignation(const TDesignation (&table)[N], std::string_view text,
                          uint8_t fallback) {
    // Compares whole texts, case included, and does not trim; a caller that wants blanks ignored
    // trims first.
    for (const TDesignation& d : table)
        if (text == d.Text) return d.Sijo;
    return fallback;
}

// The two market-wide indexes come with a section of their own that means nothing here.
bool IsMarketIndexCode(std::string_view code) { return code == "1010" || code == "1001"; }

const TDesignation kExchSections[] = {
    {"11", 0}, {"12", 6}, {"21", 1}, {"22", 7}, {"27", 7}, {"31", 2},
    {"32", 8}, {"91", 3}, {"13", 4}, {"24", 10}, {"14", 9},
};

const TDesignation kExchSections1[] = {
    {"1", 0}, {"2", 6}, {"6", 1}, {"7", 7}, {"4", 3}, {"3", 4}, {"8", 10},
};

// Case decides here: "T" is code 0 while "t1" and "t2" are 0 and 6.
const TDesignation kSijoLetters[] = {
    {"T", 0}, {"O", 1}, {"t1", 0}, {"t2", 6}, {"o", 1},
    {"q", 3}, {"m", 4}, {"j", 10}, {"i", 5}, {"n", 8},
};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string GetSijoName(int32_t code) {
    if (const TSijoTexts* t = FindSijoTexts(code)) return t->Name;
    return NumToText(static_cast<float>(code)) + "       ";
}

void CopySijoName(int32_t code, ShortString<20>& text) { text = GetSijoName(code); }

std::string GetSijoShortName(int32_t code) {
    if (const TSijoTexts* t = FindSijoTexts(code)) return t->ShortName;
    return "   ";
}

void GetSijoLabel(int32_t code, std::string& text) {
    const TSijoTexts* t = FindSijoTexts(code);
    // Codes 10..13 have a row but a null label, and assigning a null pointer to a std::string is
    // undefined, so both tests are needed.
    if (t && t->Label) text = t->Label;
}

std::string GetSinyoKindText(uint8_t flags) {
    std::string s;
    // The parts add up: 0x31 gives "信用23" and 0x12 gives "信用貸借". Bits 6 and 7 are not looked at,
    // so 0x40 alone gives the four spaces.
    if (flags & 0x10) s += "信用";
    if (flags & 0x0E) s += "貸借";
    if (flags & 0x01) s += "2";
    if (flags & 0x20) s += "3";
    return s.empty() ? std::string("    ") : s;
}

uint8_t SijoFromExchCode(std::string_view code, std::string_view section) {
    // Tested before the section: code "1001" with section "11" gives 5, where the table alone
    // would give 0.
    if (IsMarketIndexCode(TrimBlanks(code))) return 5;
    return LookUpDesignation(kExchSections, TrimBlanks(section), kNoSijo);
}

uint8_t SijoFromExchCode1(std::string_view code, std::string_view section) {
    if (IsMarketIndexCode(TrimBlanks(code))) return 5;
    return LookUpDesignation(kExchSections1, TrimBlanks(section), kNoSijo);
}

uint8_t SijoFromLetter(std::string_view letters) {
    return LookUpDesignation(kSijoLetters, letters, 0);
}

uint8_t SijoFromName(std::string_view name) {
    // Full names are tested before the bare exchange prefix that they share.
    static const TDesignation kTosho[] = {
        {"東証1部", 0}, {"東証2部", 6}, {"東証1部外国", 0}, {"東証マザーズ", 4}};
    static const TDesignation kDaisho[] = {{"大証1部", 1}, {"大証2部", 7}};
    static const TDesignation kMeisho[] = {{"名証1部", 2}, {"名証2部", 8}};
    static const TDesignation kJasdaq[] = {{"JQグロース", 10}, {"JQスタンダード", 3}};
    // 0 is a real market, so a miss needs a value outside the codes to let the search go on.
    constexpr uint8_t kNone = 0xFF;
    uint8_t s = LookUpDesignation(kTosho, name, kNone);
    if (s != kNone) return s;
    // Reached only when the full names missed. Placed earlier, it would turn "東証2部" into 0 instead
    // of 6.
    if (StartsWith(name, "東証")) return 0;
    s = LookUpDesignation(kDaisho, name, kNone);
    if (s != kNone) return s;
    if (StartsWith(name, "大証")) return 1;
    s = LookUpDesignation(kMeisho, name, kNone);
    if (s != kNone) return s;
    if (StartsWith(name, "名証")) return 2;
    return LookUpDesignation(kJasdaq, name, 0);
}

int32_t SijoToExchCode(int32_t code) {
    switch (code) {
        case 0:
        // Code 5 shares section 11 with code 0, so it reads back as 5 only for the two index
        // codes; likewise 10 is written as 91 and reads back as 3.
        case 5: return 11;
        case 1: return 21;
        case 6: return 12;
        // 22 is the section that SijoFromExchCode reads back as 大証2部; 31 would come back
        // as 名証1部.
        case 7: return 22;
        case 3:
        case 10: return 91;
        case 4: return 13;
        default: return 0;
    }
}

uint8_t EncodeSijoByte(int32_t code) {
    // The offset keeps code 0, stored as 100, apart from the 0 that means no market. Code 7 is
    // stored as 107 and decodes to 7 again.
    return code >= 0 && code <= 10 ? static_cast<uint8_t>(code + 100) : 0;
}

int32_t DecodeSijoByte(uint8_t value) { return value >= 100 ? value - 100 : 0; }
