#include "macro/pascal_lexer.h"

#include <iterator>

#include "macro/macro_text.h"

namespace {

// Codes a to z make a keyword, other codes an operator.
const char* const kPascalKeywords[] = {
    "aabort", "bbreak", "ccontinue", "ddo",    "eelse",  "ffor",    "gfunction",
    "iif",    "oto",    "pdownto",   "qof",    "rrepeat", "scase",  "tthen",
    "uuntil", "vvar",   "wwhile",    "xexit",  "ybegin", "zend",    "Aand",
    "\\div",  "%mod",   "!not",      "Oor",    "Sshl",   "Rshr",    "Xxor",
    "L<=",    "G>=",    "E=",        "N<>",    "=:=",    "{[\"",    "}\"]",
};

// Bytes that end a run of characters that cannot start a token.
bool IsPascalStop(unsigned char c) {
    // Zero has to be a stop: At yields it at the end of the text, which the brace comment scan
    // below relies on too.
    if (c == 0 || c == '\n' || c == '\r') return true;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    switch (c) {
        case '"': case '\'': case '(': case ')': case '*': case '+': case ',': case '-':
        case '/': case ':': case ';': case '<': case '=': case '>': case '[': case ']':
        case '_': case '{': case '}':
            return true;
        default:
            return false;
    }
}

}  // namespace

TParseP::TParseP() {
    // The first character of an entry is its code and the rest its spelling, so shl becomes an
    // operator with code S. The expression compiler tests these codes, so a change in the table
    // must be matched in its precedence and associativity lists.
    LoadKeywords(kPascalKeywords, std::size(kPascalKeywords), false);
    Options[0] = 0;
    Options[1] = 0;
    OptionTexts[0] = "ParamStr";
    OptionTexts[1] = "Arguments";
    OptionTexts[2] = "Result";
    OptionTexts[3] = "_";
}

// A sequence of "#" codes and quoted parts; an unclosed quoted part (line break or end of
// the text) ends the sequence.
std::size_t TParseP::StringEnd(std::size_t i) const {
    // Parts must touch to form one literal: 'it''s'#33 is a single token, but 'a' 'b' are two,
    // which an expression rejects for want of an operator. Each pass consumes at least one
    // character or returns, so the loop ends.
    std::size_t j = i;
    for (;;) {
        const unsigned char c = At(j);
        if (c == '#') {
            ++j;
            if (At(j) == '$') {
                ++j;
                while (IsHexDigit(At(j))) ++j;
            } else {
                while (IsDigit(At(j))) ++j;
            }
        } else if (c == '\'') {
            ++j;
            for (;;) {
                const unsigned char d = At(j);
                // The line break itself is left out of the token.
                if (IsLineBreak(d)) return j;
                if (d == '\'') {
                    if (At(j + 1) != '\'') break;
                    j += 2;  // a doubled quote stands for one quote
                } else {
                    j = CharEnd(j);
                }
            }
            ++j;
        } else {
            return j;
        }
    }
}

void TParseP::NextToken() {
    BeginToken();
    for (;;) {
        if (!SkipBlanks()) return;
        const std::size_t i = TokenStart;
        const unsigned char c = At(i);
        const unsigned char n = At(i + 1);
        if (IsIdentStart(c)) {
            const std::size_t end = IdentEnd(i + 1);
            // The whole word is looked up, so a name such as order is not split at or.
            const char code = FindKeyword(Source.substr(i, end - i));
            if (code >= 'a' && code <= 'z')
                EndToken(end, 'K', code);
            else
                EndToken(end, code != 0 ? 'O' : 'I');
            return;
        }
        // A leading point starts a number as well, so it never comes out as a delimiter.
        if (IsDigit(c) || c == '.') {
            EndToken(DecimalNumberEnd(i), 'N');
            return;
        }
        switch (c) {
            case '#': case '\'':
                EndToken(StringEnd(i), 'S');
                return;
            case '$': {
                std::size_t end = i + 1;
                while (IsHexDigit(At(end))) ++end;
                // A $ with no hex digit after it still becomes a number token, one character long.
                EndToken(end, 'N');
                return;
            }
            // A lone = is the comparison; the assignment := is taken whole in the case for the
            // colon.
            case '&': case '*': case '+': case ',': case '-': case '=': case '^': case '|':
            case '~':
                EndToken(i + 1, 'O');
                return;
            case '(': case ')': case ';': case ']':
                EndToken(i + 1, 'D');
                return;
            case '[':
                // A [ directly followed by a double quote is one token, the key bracket. With a
                // blank between them it is a plain [ and then a stray quote.
                EndToken(n == '"' ? i + 2 : i + 1, 'D');
                return;
            case '"':
                if (n == ']')
                    EndToken(i + 2, 'D');
                else
                    EndToken(i + 1, '-');
                return;
            case ':':
                // A lone colon is a delimiter, which is what ends the expression of a case label.
                if (n == '=')
                    EndToken(i + 2, 'O');
                else
                    EndToken(i + 1, 'D');
                return;
            case '<':
                EndToken(n == '=' || n == '>' ? i + 2 : i + 1, 'O');
                return;
            case '>':
                EndToken(n == '=' ? i + 2 : i + 1, 'O');
                return;
            case '/':
                if (n == '/') {
                    SkipLineComment(i);
                    continue;
                }
                EndToken(i + 1, 'O');
                return;
            // Comments do not nest: the first closing brace ends one. An unclosed comment runs to
            // the end of the text without an error here.
            case '{': {
                // A "}" that is the second byte of a double-byte character closes nothing.
                std::size_t end = i + 1;
                while (At(end) != 0 && At(end) != '}') end = CharEnd(end);
                SkipTo(At(end) == '}' ? end + 1 : end);
                // Going round again skips the blanks behind the comment and any comment that
                // follows, so a comment yields no token.
                continue;
            }
            default:
                EndInvalidRun(IsPascalStop);
                return;
        }
    }
}

double TParseP::StrToNumber(const std::string& text) const { return MacroTextToNumber(text); }

// A literal cut out by StringEnd can mix # codes with quoted parts and can lack its closing quote,
// so UnquoteTextPascal has to accept all these forms.
void TParseP::UnquoteString(const std::string& literal, std::string& text) const {
    text = UnquoteTextPascal(literal);
}

void TParseP::QuoteString(const std::string& text, std::string& literal) const {
    literal = QuoteTextPascal(text);
}
