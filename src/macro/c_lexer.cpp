/*
 * Cuts C-style macro text into tokens for the parser, one per call of NextToken. A token carries a
 * kind letter (K keyword, F other bare name, V variable, N number, S string, O operator, D
 * delimiter) and a code that tells tokens of one kind apart. The keyword table set up by the
 * constructor supplies the codes, and the parser compares against the same letters, so the two
 * must change together. The remaining methods convert number and string literals to values and
 * back.
 */
#include "macro/c_lexer.h"

#include <iterator>

#include "macro/macro_text.h"

namespace {

// The first character of an entry is its code and the rest its spelling: "acase" gives case the
// code 'a', and "I++" gives ++ the code 'I'.
const char* const kCKeywords[] = {
    "acase",  "bbreak",  "ccontinue", "ddo",   "eelse", "ffor", "iif",
    "rreturn", "sswitch", "tdefault", "ufunction", "wwhile", "xexit",
    "I++",    "D--",     "S<<",       "R>>",   "L<=",   "G>=",  "E==",
    "N!=",    "A&&",     "O||",       "K*=",   "W/=",   "J%=",  "T+=",
    "H-=",    "`<<=",    "'>>=",      "Z&=",   "Q^=",   "Y|=",
};

// Bytes that end a run of characters that cannot start a token.
bool IsCStop(unsigned char c) {
    // The zero byte has to stop the run, since it marks the end of the text.
    if (c == 0 || c == '\n' || c == '\r') return true;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    switch (c) {
        case '!': case '"': case '$': case '%': case '&': case '\'': case '(': case ')':
        case '*': case '+': case ',': case '-': case '.': case '/': case ':': case ';':
        case '<': case '=': case '>': case '?': case '[': case ']': case '^': case '_':
        case '{': case '|': case '}': case '~':
            return true;
        default:
            return false;
    }
}

}  // namespace

TParseC::TParseC() {
    LoadKeywords(kCKeywords, std::size(kCKeywords), true);
    // TNestedRun builds a fresh variable table from options 0 and 1 and option text 1, so these
    // values also shape variables outside a running macro.
    Options[0] = 1;
    Options[1] = 1;
    OptionTexts[0] = "$";
    OptionTexts[1] = "#";
    OptionTexts[2] = "";
    OptionTexts[3] = "$_";
}

// Up to and including the closing quote; an escape takes the whole next character, so a
// backslash that is the second byte of a double-byte character escapes nothing. A line
// break or the end of the text leaves the literal unclosed.
std::size_t TParseC::StringEnd(std::size_t i) const {
    std::size_t j = i + 1;
    for (;;) {
        unsigned char c = At(j);
        // This test comes before any step forward, so the scan cannot leave the line or the text.
        if (IsLineBreak(c)) return j;
        if (c == '"') return j + 1;
        if (c == '\\') {
            // A backslash just before a line break ends the literal after the backslash; taking
            // the break as the escaped character would carry the string into the next line.
            if (IsLineBreak(At(j + 1))) return j + 1;
            // In "a\"b" the backslash at offset 2 moves the scan to offset 4, so the quote at 3
            // does not close the literal and the result is 6.
            j = CharEnd(j + 1);
        } else {
            j = CharEnd(j);
        }
    }
}

// Decides by the first byte and takes the longest operator that fits. Comments loop back for
// another try, so they produce no token. At the end of the text it returns without calling
// EndToken.
void TParseC::NextToken() {
    BeginToken();
    for (;;) {
        if (!SkipBlanks()) return;
        const std::size_t i = TokenStart;
        const unsigned char c = At(i);
        const unsigned char n = At(i + 1);
        if (IsIdentStart(c)) {
            const std::size_t end = IdentEnd(i + 1);
            const char code = FindKeyword(Source.substr(i, end - i));
            // Variables carry a prefix character, so a bare word that is no keyword can only be a
            // function name.
            EndToken(end, code != 0 ? 'K' : 'F', code);
            return;
        }
        // A number may begin with a point but not with a sign; "-" is cut as an operator and the
        // parser makes it a negation.
        if (IsDigit(c) || c == '.') {
            std::size_t end;
            if (c == '0' && (n == 'x' || n == 'X')) {
                end = i + 2;
                while (IsHexDigit(At(end))) ++end;
            } else {
                end = DecimalNumberEnd(i);
            }
            EndToken(end, 'N');
            return;
        }
        switch (c) {
            case '$':
                EndToken(IdentEnd(i + 1), 'V', 'g');
                return;
            case '#':
                EndToken(IdentEnd(i + 1), 'V', 'l');
                return;
            case '"':
                EndToken(StringEnd(i), 'S');
                return;
            case '!': case '=': case '%': case '*': case '^':
                EndToken(n == '=' ? i + 2 : i + 1, 'O');
                return;
            case '&': case '+': case '-': case '|':
                // Takes either the doubled form or the one with "=": "&&" and "&=" are two bytes,
                // "&" followed by anything else is one.
                EndToken(n == c || n == '=' ? i + 2 : i + 1, 'O');
                return;
            case '<': case '>':
                // The doubled form needs a third byte of look-ahead: ">>=" takes three bytes, ">>"
                // and ">=" two, ">" one.
                if (n == c)
                    EndToken(At(i + 2) == '=' ? i + 3 : i + 2, 'O');
                else
                    EndToken(n == '=' ? i + 2 : i + 1, 'O');
                return;
            case ',': case ':': case '?': case '~':
                EndToken(i + 1, 'O');
                return;
            case '(': case ')': case ';': case '[': case ']': case '{': case '}':
                EndToken(i + 1, 'D');
                return;
            case '/':
                if (n == '/') {
                    SkipLineComment(i);
                    continue;
                }
                if (n == '*') {
                    std::size_t end = i + 2;
                    while (At(end) != 0 && !(At(end) == '*' && At(end + 1) == '/')) ++end;
                    // An unclosed comment runs to the end of the text without an error.
                    SkipTo(At(end) != 0 ? end + 2 : end);
                    continue;
                }
                EndToken(n == '=' ? i + 2 : i + 1, 'O');
                return;
            default:
                EndInvalidRun(IsCStop);
                return;
        }
    }
}

double TParseC::StrToNumber(const std::string& text) const {
    // The "0x" is swapped for the "$" prefix that MacroTextToNumber reads as hexadecimal: "0x1F"
    // becomes "$1F", which is 31.
    if (text.size() > 2 && text[0] == '0' && text[1] == 'x')
        return MacroTextToNumber("$" + text.substr(2));
    return MacroTextToNumber(text);
}

void TParseC::UnquoteString(const std::string& literal, std::string& text) const {
    text = UnquoteTextC(literal);
}

void TParseC::QuoteString(const std::string& text, std::string& literal) const {
    literal = QuoteTextC(text);
}
