#pragma once
// Numbers to the fixed-width texts that screens, lists and files show.
//
// The fixed-point layout behind most of them writes an optional minus sign (it follows the
// value's own sign, so -0.4 with no decimals gives "-0"), the integer digits and, with
// d > 0, a point and exactly d decimals. Halves round away from zero, decided on the
// value's shortest decimal digits (0.25 with one decimal gives 0.3). Values of 1e36 and
// more in size use exponent form. The text is right-aligned to a minimum width.
#include <cstdint>
#include <string>

// The value rounded to a whole number, no padding, at most 20 characters.
std::string NumToText(float x);
// NumToText with up to 12 zeros in front to make width characters.
std::string ZeroPadNumber(int32_t width, float x);

// At least w characters with d decimals, then cut to w + d characters and a trailing
// point removed: (3, 0, 12345) gives "123", (4, 1, 1234.5) gives "1234". A zero value is
// spaces, "0." and d zeros (at most 77 spaces and 12 zeros).
std::string FloatToFixedText(int32_t w, int32_t d, double x);
// FloatToFixedText without removing a trailing point, every space made "0" ("00-5").
std::string FloatToZeroFixedText(int32_t w, int32_t d, float x);
// One (FloatToText1) or two (FloatToText2) decimals when x has a fraction, else whole.
std::string FloatToText1(float x);
std::string FloatToText2(float x);

// With the user locale's thousands separator and decimal point, at most 12 significant
// digits, two decimals when x has a fraction and none otherwise.
std::string FloatToCommaText(double x);
// Right-aligned with "," between groups of three integer digits; a text longer than
// width keeps its last width characters ((5, 123456) gives "3,456"). Fractions keep one
// decimal only from -9.95 to 1,000.
std::string FormatCommaNumber(int32_t width, double x);
// 0, 1 or 2 decimals as the value needs, at most 10 characters (callers use width 5).
std::string FloatToWidthText(int32_t width, double x);

// The numbers joined by sep, trailing zeros left out: (',', 5, 0, 25, 0, 0, 0) gives
// "5,0,25"; six zeros give the empty text.
std::string JoinNumbers(char sep, int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t n5,
                        int32_t n6);
