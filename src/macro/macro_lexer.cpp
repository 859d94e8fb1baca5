/*
 * Supplies the scanning steps from which a derived lexer builds NextToken. A token starts with
 * BeginToken, SkipBlanks then fixes TokenStart, and EndToken or EndInvalidRun cuts the text and
 * moves Cursor past it. Line advances only as blanks and comments are skipped here, so a token
 * that itself spans line feeds is not counted by EndToken.
 */
#include "macro/macro_lexer.h"

#include <limits>

#include "macro/macro_text.h"
#include "platform/text_codec.h"

namespace {

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Bytes that may follow a lead byte in CP932. A lead byte before anything else (a line
// break, a quote, the end) stands alone, so a broken character never swallows them.
bool IsSjisTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

}  // namespace

void TBaseParse::SetText(const std::string& source) {
    Source = source;
    Cursor = 0;
    Line = 0;
    // Nothing of a previous text may leak into the first token's PrevKind.
    TokenStart = 0;
    TokenText.clear();
    Kind = Code = PrevKind = PrevCode = 0;
}

void TBaseParse::NumberToStr(std::string& text, double number) const {
    text = FloatToGeneralText(number);
}

void TBaseParse::LoadKeywords(const char* const* table, std::size_t count, bool caseSensitive) {
    Keywords.clear();
    KeywordsCaseSensitive = caseSensitive;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string entry = table[i];
        if (entry.size() < 2) continue;
        std::string text = entry.substr(1);
        // An entry "x:=" would store ":=" with code 'x'; of two entries with the same text the
        // later wins. FindKeyword must fold case the same way, or lookups would miss.
        Keywords[caseSensitive ? text : UpperAscii(text)] = entry[0];
    }
}

uint8_t TBaseParse::Option(int index) const {
    return index >= 0 && index < 2 ? Options[index] : 0;
}

const std::string& TBaseParse::OptionText(int index) const {
    static const std::string empty;
    return index >= 0 && index < 4 ? OptionTexts[index] : empty;
}

int32_t TBaseParse::TokenPos() const {
    // Offsets beyond the int32_t range are clamped, so the position never turns negative.
    constexpr std::size_t kMax = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(TokenStart < kMax ? TokenStart : kMax);
}

std::size_t TBaseParse::CharEnd(std::size_t i) const {
    if (IsSjisLeadByte(At(i)) && IsSjisTrailByte(At(i + 1))) return i + 2;
    return i + 1;
}

std::size_t TBaseParse::IdentEnd(std::size_t i) const {
    while (IsIdentChar(At(i))) ++i;
    return i;
}

std::size_t TBaseParse::DecimalNumberEnd(std::size_t i) const {
    while (IsDigit(At(i))) ++i;
    if (At(i) == '.') {
        ++i;
        while (IsDigit(At(i))) ++i;
    }
    if (At(i) == 'e' || At(i) == 'E') {
        std::size_t j = i + 1;
        if (At(j) == '+' || At(j) == '-') ++j;
        // The exponent is taken only with at least one digit: "2e+5" is one number, while "2e+x"
        // ends after "2" and leaves "e" for the next token.
        if (IsDigit(At(j))) {
            while (IsDigit(At(j))) ++j;
            i = j;
        }
    }
    return i;
}

char TBaseParse::FindKeyword(const std::string& text) const {
    auto it = Keywords.find(KeywordsCaseSensitive ? text : UpperAscii(text));
    return it == Keywords.end() ? 0 : it->second;
}

void TBaseParse::BeginToken() {
    PrevKind = Kind;
    PrevCode = Code;
    TokenText.clear();
    Kind = 0;
    Code = 0;
}

void TBaseParse::CountLineFeed() {
    if (Line < std::numeric_limits<int32_t>::max()) ++Line;
}

bool TBaseParse::SkipBlanks() {
    for (;;) {
        unsigned char c = At(Cursor);
        // A 0 byte is tested apart from the blanks because it ends the text; stepping over it
        // would run past the end.
        if (c == 0 || c > 32) break;
        if (c == '\n') CountLineFeed();
        ++Cursor;
    }
    TokenStart = Cursor;
    return At(Cursor) != 0;
}

void TBaseParse::SkipTo(std::size_t end) {
    for (; Cursor < end; ++Cursor)
        if (At(Cursor) == '\n') CountLineFeed();
}

void TBaseParse::SkipLineComment(std::size_t from) {
    // Stops on the line break without consuming it, so the next SkipBlanks counts the line feed.
    // At gives 0 past the end, which also stops the loop.
    std::size_t end = from + 2;
    while (!IsLineBreak(At(end))) ++end;
    Cursor = end;
}

void TBaseParse::EndToken(std::size_t end, char kind, char code) {
    TokenText.assign(Source, TokenStart, end - TokenStart);
    Cursor = end;
    Kind = kind;
    Code = code;
    if (kind == 'O' || kind == 'D') {
        char found = FindKeyword(TokenText);
        // An operator or delimiter without an entry in Keywords is its own code, and the code
        // argument is ignored for both kinds.
        Code = found != 0 ? found : TokenText[0];
    }
}

void TBaseParse::EndInvalidRun(bool (*isStop)(unsigned char)) {
    // The first character is taken untested, so the run is never empty and scanning always moves
    // on. Stepping by CharEnd keeps a trail byte in the ASCII range from being tested as a stop.
    std::size_t i = CharEnd(TokenStart);
    for (;;) {
        unsigned char c = At(i);
        if (c == 0 || (c < 128 && isStop(c))) break;
        i = CharEnd(i);
    }
    EndToken(i, '-');
}
