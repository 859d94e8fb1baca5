/*
 * Runs the two macro lexers, C-style and Pascal-style, over short sources and checks the tokens
 * they yield, then checks the conversions between literals and values. Scanning is stateful:
 * SetText loads a source, NextToken steps through it, and the current token is read from the
 * lexer's own fields until Kind becomes 0. The scanning tests go through Scan or ExpectScans,
 * which turn that state into a list that can be compared. The conversions take their input as
 * arguments and work on const lexers without a text; ErrorOf turns their failures into strings.
 * Much of the input aims at double-byte characters whose second byte looks like ASCII syntax.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "macro/c_lexer.h"
#include "macro/macro_errors.h"
#include "macro/macro_text.h"
#include "macro/pascal_lexer.h"

namespace {

// Snapshot of a lexer's current token. Kind is the class: 'K' keyword, 'O' operator, 'D'
// delimiter, 'V' variable, 'N' number, 'S' string, '-' invalid run, and for other names 'F' in C
// style or 'I' in Pascal style. Code tells apart the members of a class; names, numbers, strings
// and invalid runs are expected to leave it 0.
struct Tok {
    char Kind;
    std::string Text;
    char Code;
    // EXPECT_EQ on two token vectors needs this, and operator<< below makes a mismatch readable.
    bool operator==(const Tok& o) const {
        return Kind == o.Kind && Text == o.Text && Code == o.Code;
    }
};

// Code is printed as an integer because it is often 0, which would put a NUL byte in the test
// output.
std::ostream& operator<<(std::ostream& os, const Tok& t) {
    return os << "{" << t.Kind << " '" << t.Text << "' " << static_cast<int>(t.Code) << "}";
}

// Collects the tokens of a source up to the end of the text. The fields are copied at each step,
// since the next NextToken overwrites them.
std::vector<Tok> Scan(TBaseParse& lexer, const std::string& source) {
    std::vector<Tok> tokens;
    lexer.SetText(source);
    for (lexer.NextToken(); lexer.Kind != 0; lexer.NextToken()) {
        tokens.push_back({lexer.Kind, lexer.TokenText, lexer.Code});
        // Bounds the loop if a lexer stops advancing: the scan ends once 1001 tokens are held, and
        // the comparison with the expected list then fails.
        if (tokens.size() > 1000) break;
    }
    // At the end of the text the lexer must also clear TokenText, not just set Kind to 0.
    EXPECT_TRUE(lexer.TokenText.empty());
    return tokens;
}

struct ScanCase {
    std::string Source;
    std::vector<Tok> Expected;
};

// One lexer serves all the cases in turn, so state that SetText fails to reset would show up in a
// later case. The source is printed on a mismatch to tell the cases apart.
void ExpectScans(TBaseParse& lexer, const std::vector<ScanCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(Scan(lexer, c.Source), c.Expected) << c.Source;
}

// EExecError message of a conversion, or "" when it succeeded.
template <class F>
std::string ErrorOf(F f) {
    // Only EExecError is caught; an exception of another type escapes and fails the test.
    try {
        f();
    } catch (const EExecError& e) {
        // A conversion knows nothing of the place in the source, so its error must carry zeros
        // here.
        EXPECT_EQ(e.Line, 0);
        EXPECT_EQ(e.Position, 0);
        return e.what();
    }
    return "";
}

// Double-byte characters whose second byte is an ASCII character that matters.
const std::string kSjisA = "\x83\x41";       // second byte 'A'
// 0x83 is a lead byte in Shift_JIS, so 0x5C belongs to the same character. Code that walks byte by
// byte would take it for an escape.
const std::string kSjisBslash = "\x83\x5C";  // second byte '\'
const std::string kSjisBrace = "\x83\x7D";   // second byte '}'

}  // namespace

// The longest operator wins, from left to right: "x+++y" gives "++" then "+", and "===" gives "=="
// then "=". One-character operators and delimiters use their own character as Code, while longer
// operators get another character that stands for the whole, such as 'E' for "==".
TEST(CLexer, Operators) {
    TParseC lexer;
    ExpectScans(lexer, {
        {"a<<=b", {{'F', "a", 0}, {'O', "<<=", '`'}, {'F', "b", 0}}},
        {"x+++y", {{'F', "x", 0}, {'O', "++", 'I'}, {'O', "+", '+'}, {'F', "y", 0}}},
        {"== != = ! && & &= || |= | -- -= - += *= * % %= ^ ^= / /=",
         {{'O', "==", 'E'}, {'O', "!=", 'N'}, {'O', "=", '='}, {'O', "!", '!'},
          {'O', "&&", 'A'}, {'O', "&", '&'}, {'O', "&=", 'Z'}, {'O', "||", 'O'},
          {'O', "|=", 'Y'}, {'O', "|", '|'}, {'O', "--", 'D'}, {'O', "-=", 'H'},
          {'O', "-", '-'}, {'O', "+=", 'T'}, {'O', "*=", 'K'}, {'O', "*", '*'},
          {'O', "%", '%'}, {'O', "%=", 'J'}, {'O', "^", '^'}, {'O', "^=", 'Q'},
          {'O', "/", '/'}, {'O', "/=", 'W'}}},
        {">>= >> >= > << <= <",
         {{'O', ">>=", '\''}, {'O', ">>", 'R'}, {'O', ">=", 'G'}, {'O', ">", '>'},
          {'O', "<<", 'S'}, {'O', "<=", 'L'}, {'O', "<", '<'}}},
        {"===", {{'O', "==", 'E'}, {'O', "=", '='}}},
        {", : ? ~ ( ) ; [ ] { }",
         {{'O', ",", ','}, {'O', ":", ':'}, {'O', "?", '?'}, {'O', "~", '~'},
          {'D', "(", '('}, {'D', ")", ')'}, {'D', ";", ';'}, {'D', "[", '['},
          {'D', "]", ']'}, {'D', "{", '{'}, {'D', "}", '}'}}},
    });
}

// "$" and "#" start a variable even right after a name, so "a$" is the name "a" followed by the
// variable "$". The first character decides the code, 'g' or 'l', however long the variable is. A
// lone "." counts as a number here, in line with StrToNumber, which reads it as 0.
TEST(CLexer, NamesVariablesKeywordsAndNumbers) {
    TParseC lexer;
    ExpectScans(lexer, {
        {"$ # $a1_b a$ #x $1",
         {{'V', "$", 'g'}, {'V', "#", 'l'}, {'V', "$a1_b", 'g'}, {'F', "a", 0},
          {'V', "$", 'g'}, {'V', "#x", 'l'}, {'V', "$1", 'g'}}},
        // Keywords are case-sensitive.
        {"if else while function default exit IF Foo _x9",
         {{'K', "if", 'i'}, {'K', "else", 'e'}, {'K', "while", 'w'}, {'K', "function", 'u'},
          {'K', "default", 't'}, {'K', "exit", 'x'}, {'F', "IF", 0}, {'F', "Foo", 0},
          {'F', "_x9", 0}}},
        {"0x1F 0XaB 12 1.5 .5 . 1. 1e3 1E+3 2e-1",
         {{'N', "0x1F", 0}, {'N', "0XaB", 0}, {'N', "12", 0}, {'N', "1.5", 0}, {'N', ".5", 0},
          {'N', ".", 0}, {'N', "1.", 0}, {'N', "1e3", 0}, {'N', "1E+3", 0}, {'N', "2e-1", 0}}},
        // An exponent without digits is not part of the number.
        {"1e 1e+", {{'N', "1", 0}, {'F', "e", 0}, {'N', "1", 0}, {'F', "e", 0}, {'O', "+", '+'}}},
    });
}

// String tokens keep their quotes and escapes as written; decoding is left to UnquoteString. An
// unclosed string is still an 'S' token that stops before the line break, and a backslash in front
// of the break does not carry it over to the next line.
TEST(CLexer, StringsAndInvalidRuns) {
    TParseC lexer;
    ExpectScans(lexer, {
        {"\"ab\\\"c\" d", {{'S', "\"ab\\\"c\"", 0}, {'F', "d", 0}}},
        {"\"a\\\\\"b", {{'S', "\"a\\\\\"", 0}, {'F', "b", 0}}},
        // A backslash that is the second byte of a double-byte character escapes nothing.
        {"\"" + kSjisBslash + "\"x", {{'S', "\"" + kSjisBslash + "\"", 0}, {'F', "x", 0}}},
        // Unclosed at a line break or at the end.
        {"\"abc\nd", {{'S', "\"abc", 0}, {'F', "d", 0}}},
        {"\"abc\\\nd", {{'S', "\"abc\\", 0}, {'F', "d", 0}}},
        {"\"abc", {{'S', "\"abc", 0}}},
        // Runs go on over blanks and characters outside the stop set.
        {"@x 'a' \\ `", {{'-', "@", 0}, {'F', "x", 0}, {'-', "'", 0}, {'F', "a", 0},
                         {'-', "' \\ `", 0}}},
        // A double-byte character is one character, even with a letter as second byte.
        {kSjisA + "+1", {{'-', kSjisA, 0}, {'O', "+", '+'}, {'N', "1", 0}}},
        {kSjisA + "B", {{'-', kSjisA, 0}, {'F', "B", 0}}},
        {"\x7F\xB1z", {{'-', "\x7F\xB1", 0}, {'F', "z", 0}}},
    });
}

TEST(CLexer, CommentsAndLines) {
    TParseC lexer;
    // The line feeds end the "//" comment, sit twice inside the closed comment and once inside the
    // unclosed one, so a count kept only between tokens would be wrong.
    lexer.SetText("a // one ; \"x\n b /* two\n\n */ c /* open\n");
    std::vector<std::pair<std::string, int>> seen;
    for (lexer.NextToken(); lexer.Kind != 0; lexer.NextToken())
        seen.push_back({lexer.TokenText, lexer.Line});
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"a", 0}, {"b", 1}, {"c", 3}}));
    // The unclosed comment runs to the end of the text, and its line feed is still counted.
    EXPECT_EQ(lexer.Line, 4);
}

// Keywords match in any letter case, but TokenText keeps the spelling of the source. Operators
// with the same meaning share codes with the C style: "=" here has the 'E' of "==", ":=" has the
// '=' of plain assignment, and "<>" has the 'N' of "!=". Keyword codes are not shared: "function"
// is 'g' here and 'u' there. The pair of bracket and double quote is one delimiter, coded '{' or
// '}', while a double quote elsewhere is an invalid run.
TEST(PascalLexer, KeywordsAndOperators) {
    TParseP lexer;
    ExpectScans(lexer, {
        {"BEGIN Begin begin End", {{'K', "BEGIN", 'y'}, {'K', "Begin", 'y'}, {'K', "begin", 'y'},
                                   {'K', "End", 'z'}}},
        {"function var of to downto repeat until then case abort",
         {{'K', "function", 'g'}, {'K', "var", 'v'}, {'K', "of", 'q'}, {'K', "to", 'o'},
          {'K', "downto", 'p'}, {'K', "repeat", 'r'}, {'K', "until", 'u'}, {'K', "then", 't'},
          {'K', "case", 's'}, {'K', "abort", 'a'}}},
        {"and DIV Mod not or shl shr xor",
         {{'O', "and", 'A'}, {'O', "DIV", '\\'}, {'O', "Mod", '%'}, {'O', "not", '!'},
          {'O', "or", 'O'}, {'O', "shl", 'S'}, {'O', "shr", 'R'}, {'O', "xor", 'X'}}},
        {"a<>b", {{'I', "a", 0}, {'O', "<>", 'N'}, {'I', "b", 0}}},
        {"x:=1:y", {{'I', "x", 0}, {'O', ":=", '='}, {'N', "1", 0}, {'D', ":", ':'},
                    {'I', "y", 0}}},
        {"= <= >= < > + - * / , & | ^ ~",
         {{'O', "=", 'E'}, {'O', "<=", 'L'}, {'O', ">=", 'G'}, {'O', "<", '<'}, {'O', ">", '>'},
          {'O', "+", '+'}, {'O', "-", '-'}, {'O', "*", '*'}, {'O', "/", '/'}, {'O', ",", ','},
          {'O', "&", '&'}, {'O', "|", '|'}, {'O', "^", '^'}, {'O', "~", '~'}}},
        {"( ) ; [ ]", {{'D', "(", '('}, {'D', ")", ')'}, {'D', ";", ';'}, {'D', "[", '['},
                       {'D', "]", ']'}}},
        // Key subscript brackets.
        {"a[\"k\"]", {{'I', "a", 0}, {'D', "[\"", '{'}, {'I', "k", 0}, {'D', "\"]", '}'}}},
        {"\"x", {{'-', "\"", 0}, {'I', "x", 0}}},
        {"$1F $ 12.5e-1 .", {{'N', "$1F", 0}, {'N', "$", 0}, {'N', "12.5e-1", 0}, {'N', ".", 0}}},
    });
}

// Quoted parts and "#" character codes that touch form a single string token, and a doubled quote
// stays inside it. The scan does not check the codes, so a bare "#" at the end is still taken in.
// An invalid run also keeps its trailing blanks, as in "} % " before "x".
TEST(PascalLexer, StringsCommentsAndInvalidRuns) {
    TParseP lexer;
    ExpectScans(lexer, {
        {"'It''s'#13#10;", {{'S', "'It''s'#13#10", 0}, {'D', ";", ';'}}},
        {"#$41'b'# x", {{'S', "#$41'b'#", 0}, {'I', "x", 0}}},
        {"'a''' b", {{'S', "'a'''", 0}, {'I', "b", 0}}},
        {"'ab\n'c'", {{'S', "'ab", 0}, {'S', "'c'", 0}}},
        {"'" + kSjisA + "'", {{'S', "'" + kSjisA + "'", 0}}},
        // A "}" that is the second byte of a double-byte character does not end a comment.
        {"a{" + kSjisBrace + "}b", {{'I', "a", 0}, {'I', "b", 0}}},
        {"a{ x\n y}b // c\nd { open", {{'I', "a", 0}, {'I', "b", 0}, {'I', "d", 0}}},
        {"!a ?b } % x", {{'-', "!", 0}, {'I', "a", 0}, {'-', "?", 0}, {'I', "b", 0},
                         {'-', "} % ", 0}, {'I', "x", 0}}},
        // "#" and "$" do not end a run in this style.
        {"@#$1", {{'-', "@#$", 0}, {'N', "1", 0}}},
        {kSjisA + "B", {{'-', kSjisA, 0}, {'I', "B", 0}}},
    });
}

TEST(MacroLexer, CommentsLeavePreviousTokenAndLinesCountLineFeeds) {
    TParseC c;
    c.SetText("a /* c */ + // d\n b");
    c.NextToken();
    c.NextToken();
    EXPECT_EQ(c.TokenText, "+");
    // The comment between "a" and "+" must not count as a token, so the previous one is still the
    // name.
    EXPECT_EQ(c.PrevKind, 'F');
    c.NextToken();
    EXPECT_EQ(c.PrevKind, 'O');
    EXPECT_EQ(c.PrevCode, '+');

    TParseP p;
    p.SetText("x := { c }\r 1\r");
    p.NextToken();
    p.NextToken();
    p.NextToken();
    EXPECT_EQ(p.TokenText, "1");
    EXPECT_EQ(p.PrevKind, 'O');
    EXPECT_EQ(p.PrevCode, '=');
    EXPECT_EQ(p.Line, 0);  // carriage returns alone start no line
    // TokenPos is a zero-based offset: the comment fills 5 to 9, the carriage return is at 10 and
    // a blank at 11, which puts "1" at 12.
    EXPECT_EQ(p.TokenPos(), 12);

    p.SetText("a\r\n  b");
    p.NextToken();
    p.NextToken();
    EXPECT_EQ(p.Line, 1);
    // The offset runs from the start of the text, not of the line: "b" follows "a", CR, LF and two
    // blanks.
    EXPECT_EQ(p.TokenPos(), 5);
}

TEST(MacroLexer, EndOfText) {
    TParseP lexer;
    // The explicit length is needed, since a string built from the bare literal would stop at the
    // 0 byte and the test would not reach it.
    lexer.SetText(std::string("a\0b", 3));  // a 0 byte ends the text
    lexer.NextToken();
    EXPECT_EQ(lexer.TokenText, "a");
    lexer.NextToken();
    EXPECT_EQ(lexer.Kind, 0);
    EXPECT_TRUE(lexer.TokenText.empty());
    // Reaching the end moves the last real token into the Prev fields, as any other step does.
    EXPECT_EQ(lexer.PrevKind, 'I');
    // Stepping again at the end must stay there and not run on to the "b" behind the 0 byte.
    lexer.NextToken();
    EXPECT_EQ(lexer.Kind, 0);

    // A new text starts afresh: nothing of the old one is the previous token.
    lexer.SetText("b");
    EXPECT_EQ(lexer.Line, 0);
    lexer.NextToken();
    EXPECT_EQ(lexer.PrevKind, 0);
    EXPECT_EQ(lexer.TokenText, "b");
}

TEST(MacroLexer, Options) {
    TParseC c;
    TParseP p;
    EXPECT_EQ(c.Option(0), 1);
    EXPECT_EQ(c.Option(1), 1);
    EXPECT_EQ(p.Option(0), 0);
    EXPECT_EQ(p.Option(1), 0);
    // An index outside the known options yields 0 here, just as OptionText yields an empty string
    // below, instead of an error.
    EXPECT_EQ(c.Option(2), 0);
    const std::vector<std::string> cTexts = {"$", "#", "", "$_"};
    const std::vector<std::string> pTexts = {"ParamStr", "Arguments", "Result", "_"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.OptionText(i), cTexts[i]);
        EXPECT_EQ(p.OptionText(i), pTexts[i]);
    }
    EXPECT_EQ(p.OptionText(4), "");
    EXPECT_EQ(p.OptionText(-1), "");
}

// Both styles accept the same number forms, whatever their own lexer would scan, so every text
// goes through both.
TEST(MacroLexer, StrToNumber) {
    const TParseC c;
    const TParseP p;
    // Hexadecimal values are read as signed 32-bit integers: "$FFFFFFFF" becomes -1, and the sign
    // in "-$10" is applied to 16. Decimal text goes to a double, where too small a value such as
    // "1e-400" becomes 0.
    const std::vector<std::pair<std::string, double>> good = {
        {" 12", 12},       {"1e3", 1000},     {"$1F", 31},     {"0x1F", 31},
        {"0X1f", 31},      {"x1F", 31},       {".", 0},        {"-.5", -0.5},
        {"+7", 7},         {"1.", 1},         {"1.5E-1", 0.15}, {"  -2e+2", -200},
        {"-$10", -16},     {"$FFFFFFFF", -1}, {"1e-400", 0},
        {"00012", 12},     {"-2147483648", -2147483648.0},
    };
    for (const auto& [text, value] : good) {
        // The comparison is exact, so "1.5E-1" has to give the very double that the compiler makes
        // of 0.15.
        EXPECT_EQ(c.StrToNumber(text), value) << text;
        EXPECT_EQ(p.StrToNumber(text), value) << text;
    }
    const std::string bad = "数値を表す文字列が不正です";
    // Leading blanks are accepted but trailing ones are not. A sign must come before the "$", and
    // "$100000000" needs 33 bits, one more than a hexadecimal number may have.
    for (const std::string text : {"", " ", "12abc", "1e", "1e+", "12 ", "+", "$", "0x",
                                   "$100000000", "1..2", "1,5", "--1", "$-1", "e3"}) {
        EXPECT_EQ(ErrorOf([&] { c.StrToNumber(text); }), bad) << text;
        EXPECT_EQ(ErrorOf([&] { p.StrToNumber(text); }), bad) << text;
    }
    const std::string overflow = "数値が大きすぎてオーバーフローしました";
    EXPECT_EQ(ErrorOf([&] { p.StrToNumber("1e400"); }), overflow);
    EXPECT_EQ(ErrorOf([&] { c.StrToNumber("-1e400"); }), overflow);
    // The range applies to the value, not to the exponent: 0.00001e310 is 1e305, which a double
    // can hold.
    EXPECT_EQ(ErrorOf([&] { p.StrToNumber("0.00001e310"); }), "");
}

TEST(MacroLexer, NumberToStr) {
    const TParseP p;
    // Text has at most 15 significant digits, with trailing zeros dropped. Rounding comes before
    // the choice of form: 999999999999999.9 rounds to 10^15 and so is written "1E15", while
    // 123456789012345 still fits plainly. On the small side, 0.0001 stays plain and 0.00001
    // becomes "1E-5".
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},
        {12, "12"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {1234567890123456789.0, "1.23456789012346E18"},
        {1e20, "1E20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-1.5e-7, "-1.5E-7"},
        {999999999999999.9, "1E15"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::nan(""), "NAN"},
    };
    for (const auto& [value, text] : cases) {
        std::string out;
        p.NumberToStr(out, value);
        EXPECT_EQ(out, text) << value;
    }
}

// Whole numbers take a shortcut past the 15-digit scientific route; both must agree
// around the 10^15 edge, on halves and tiny fractions next to whole numbers, on negative
// zero and across random magnitudes, written alone or appended to a text.
TEST(MacroLexer, GeneralTextShortcutMatchesDigitRoute) {
    std::vector<double> values = {0.0, -0.0, 1, -1, 1e15, -1e15, 1e15 - 1, -(1e15 - 1), 1e15 - 0.5,
                                  1e15 + 2, 999999999999999.9, 9007199254740992.0, 0.5, -0.5,
                                  std::nextafter(1.0, 2.0), std::nextafter(1.0, 0.0), 1e300,
                                  std::numeric_limits<double>::infinity(), std::nan("")};
    // The fixed seed gives the same values on each run, so a mismatch can be reproduced.
    std::mt19937_64 random(36);
    for (int i = 0; i < 100000; ++i) {
        // Drawing the number of digits first spreads the values over all magnitudes; drawing the
        // value directly would make nearly all of them long.
        const int digits = static_cast<int>(random() % 17);
        // The shift clears the top bit so that the cast to int64_t cannot turn negative. With 3
        // digits the modulus is 1001, giving 0 to 1000, so the power of ten itself can occur.
        const auto whole = static_cast<double>(static_cast<int64_t>(random() >> 1) % static_cast<int64_t>(std::pow(10.0, digits) + 1));
        const double sign = (random() & 1) ? -1.0 : 1.0;
        values.push_back(sign * whole);
        // The next double above a whole number is no longer whole in the lower ranges, yet often
        // rounds to the same 15 digits, which is where a careless test for wholeness would go
        // wrong.
        values.push_back(sign * std::nextafter(whole, 1e300));
        values.push_back(sign * (whole + 0.5));
    }
    // Appended after a text, both routes leave the text before it as it was.
    std::string appended = "k";
    for (double x : values) {
        EXPECT_EQ(FloatToGeneralText(x), FloatToGeneralTextByDigits(x)) << x;
        // Cuts the text back to "k", dropping the number appended in the previous round.
        appended.resize(1);
        AppendGeneralText(appended, x);
        EXPECT_EQ(appended, "k" + FloatToGeneralTextByDigits(x)) << x;
    }
}

TEST(MacroLexer, UnquoteStringC) {
    const TParseC c;
    // Unknown escapes keep their backslash, as "\q" and "\1" show. "\x" takes exactly two digits,
    // so the "z" after "\x00" is plain text, and the expected string needs a length because of its
    // 0 byte. A backslash before a double-byte character leaves the whole character as it is.
    const std::vector<std::pair<std::string, std::string>> good = {
        {"\"ab\\\"c\"", "ab\"c"},
        {"\"a\\\\b\"", "a\\b"},
        {"\"\\n\\r\\t\"", "\n\r\t"},
        {"\"\\x41\\x7e\\x00z\"", std::string("A~\0z", 4)},
        {"\"\\q\\1\"", "\\q\\1"},
        {"\"\"", ""},
        {"\"" + kSjisBslash + "\"", kSjisBslash},
        {"\"\\" + kSjisBslash + "\"", "\\" + kSjisBslash},
    };
    for (const auto& [literal, text] : good) {
        std::string out;
        c.UnquoteString(literal, out);
        EXPECT_EQ(out, text) << literal;
    }
    // Too few characters before the closing quote and characters that are not hexadecimal are
    // separate errors: "\x4" is one digit short, while "\xZ1" has two characters but an invalid
    // one.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"\"\\x4\"", "文字コードは16進2桁で指定して下さい"},
        {"\"\\x\"", "文字コードは16進2桁で指定して下さい"},
        {"\"\\xZ1\"", "16進文字コードが不正です"},
        {"abc", "引用符の使い方が不正です"},
        {"\"", "引用符の使い方が不正です"},
        {"\"abc", "引用符の使い方が不正です"},
        // What the lexer leaves of an unclosed literal whose last quote is escaped.
        {"\"abc\\\"", "引用符の使い方が不正です"},
    };
    for (const auto& [literal, message] : bad) {
        std::string out;
        EXPECT_EQ(ErrorOf([&] { c.UnquoteString(literal, out); }), message) << literal;
    }
}

TEST(MacroLexer, UnquoteStringPascal) {
    const TParseP p;
    // Codes may be decimal, with leading zeros, or hexadecimal after "$". In "''''" the outer
    // quotes delimit and the inner pair stands for one quote.
    const std::vector<std::pair<std::string, std::string>> good = {
        {"'It''s'#13#10", "It's\r\n"},
        {"''", ""},
        {"''''", "'"},
        {"'ab'''", "ab'"},
        {"#$41'b'#$4a", "AbJ"},
        {"#65#066", "AB"},
        {"#0", std::string(1, '\0')},
        {"'" + kSjisA + "'", kSjisA},
    };
    for (const auto& [literal, text] : good) {
        std::string out;
        p.UnquoteString(literal, out);
        EXPECT_EQ(out, text) << literal;
    }
    // A code must fit in one byte. The 20-digit code would overflow a 64-bit integer, and must be
    // reported as too large instead of wrapping into range. In "'ab''" the last two quotes form
    // one quote character, so the literal is never closed.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"#", "文字コードが不正です"},
        {"#$", "文字コードが不正です"},
        {"#$4G", "文字コードが不正です"},
        {"#256", "文字コードは255以内で指定して下さい"},
        {"#$100", "文字コードは255以内で指定して下さい"},
        {"#99999999999999999999", "文字コードは255以内で指定して下さい"},
        {"'abc", "引用符の使い方が不正です"},
        {"'ab''", "引用符の使い方が不正です"},
        {"'a'x", "引用符の使い方が不正です"},
        {"abc", "引用符の使い方が不正です"},
        {"", "引用符の使い方が不正です"},
    };
    for (const auto& [literal, message] : bad) {
        std::string out;
        EXPECT_EQ(ErrorOf([&] { p.UnquoteString(literal, out); }), message) << literal;
    }
}

TEST(MacroLexer, QuoteStringAndRoundTrip) {
    const TParseC c;
    const TParseP p;
    // Bytes from 0x80 up differ by style: a lone 0xB1 stays raw in C style but becomes "#177" in
    // Pascal style. The 0x5C within a double-byte character is not doubled, though a real
    // backslash is in C style.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        // text, C-style literal, Pascal-style literal
        {"", "\"\"", "''"},
        {"It's\r\n", "\"It's\\r\\n\"", "'It''s'#13#10"},
        {"a\tb\"\\", "\"a\\tb\\\"\\\\\"", "'a'#9'b\"\\'"},
        {std::string("\x01\x7F", 2), "\"\\x01\\x7F\"", "#1#127"},
        {"\xB1" + kSjisBslash + "x", "\"\xB1" + kSjisBslash + "x\"", "#177'" + kSjisBslash + "x'"},
        {kSjisA + "'", "\"" + kSjisA + "'\"", "'" + kSjisA + "'''"},
    };
    for (const auto& [text, cLiteral, pLiteral] : cases) {
        // Both strings are reused without clearing, so the checks also require that each call
        // replaces the old content instead of appending to it.
        std::string out, back;
        c.QuoteString(text, out);
        EXPECT_EQ(out, cLiteral);
        c.UnquoteString(out, back);
        EXPECT_EQ(back, text);
        p.QuoteString(text, out);
        EXPECT_EQ(out, pLiteral);
        p.UnquoteString(out, back);
        EXPECT_EQ(back, text);
    }
}

// Every literal the lexers produce decodes, and a scanned literal equals the quoted text.
TEST(MacroLexer, QuotedTextsScanAsOneString) {
    TParseC c;
    TParseP p;
    // These texts hold what could end a literal early: a quote, a final backslash, a double-byte
    // character ending in 0x5C just before a quote, and control characters around a single quote.
    for (const std::string& text : {std::string("a\"b\\"), kSjisBslash + "\"", std::string("\n'\t")}) {
        std::string literal;
        c.QuoteString(text, literal);
        // The semicolon shows that the literal ends exactly at its closing quote; a misread escape
        // would swallow it or split the literal.
        EXPECT_EQ(Scan(c, literal + ";"), (std::vector<Tok>{{'S', literal, 0}, {'D', ";", ';'}}));
        p.QuoteString(text, literal);
        EXPECT_EQ(Scan(p, literal + ";"), (std::vector<Tok>{{'S', literal, 0}, {'D', ";", ';'}}));
    }
}
