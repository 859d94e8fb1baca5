#pragma once
// Literal rules of the macro language: reading number texts, the general number form, and
// string literals of both syntaxes. Failures raise EExecError with line 0 and position 0;
// the executor restates them at the token that caused them.
#include <string>
#include <string_view>

// Optional spaces, an optional sign, digits with an optional "." (a lone "." is 0) and an
// optional exponent; failing that a 32-bit integer, decimal or hexadecimal after "$", "x",
// "X", "0x" or "0X" (hexadecimal gives the 32-bit pattern: "$FFFFFFFF" is -1). The whole
// text must be used. "数値を表す文字列が不正です" when it is no number,
// "数値が大きすぎてオーバーフローしました" when it is too large for a double.
double MacroTextToNumber(std::string_view text);

// General form with at most 15 significant digits: 1234.5, 0.0001, 1E15, 1.5E-7, -INF,
// NAN. Independent of the locale.
std::string FloatToGeneralText(double x);
// The same into text, in the buffer it has.
void AssignGeneralText(std::string& text, double x);
// The same appended to text.
void AppendGeneralText(std::string& text, double x);
// The same form made from the 15 significant digits of every value, whole numbers too:
// what FloatToGeneralText gives, by the longer route.
std::string FloatToGeneralTextByDigits(double x);

// C-style literal: in double quotes, with \t \n \r \" \\ and \xHH for other control bytes.
std::string QuoteTextC(const std::string& text);
std::string UnquoteTextC(const std::string& literal);

// Pascal-style literal: printable runs and double-byte characters in single quotes (a
// quote doubled), every other byte as "#" and its decimal code.
std::string QuoteTextPascal(const std::string& text);
std::string UnquoteTextPascal(const std::string& literal);
