#pragma once
// Texts to numbers. A number is read from the start of the text: signs, digits and points
// are collected while spaces and commas between them are skipped, and the first other
// character (a double-byte one included) ends it. Anything that does not form a decimal
// number gives 0.
#include <cstdint>
#include <string_view>

// Blanks and control characters at both ends are ignored; single precision.
float TextToFloat(std::string_view text);
// As TextToFloat on the text cut to 255 bytes.
float ShortTextToFloat(std::string_view text);
// No trimming first (a leading tab gives 0); about 11 significant digits are kept.
double ShortTextToReal(std::string_view text);

// Through TextToFloat (so single precision: "16777217" gives 16777216); 0 outside
// +-2,147,483,647; a fraction is rounded by adding 0.5 and cutting toward zero.
int32_t TextToInt(std::string_view text);
// Through ShortTextToReal, nearest with ties to even; 0 outside the 32-bit range.
int32_t ShortTextToInt(std::string_view text);
// Through ShortTextToReal, nearest with ties to even; 0 outside 0..65,535.
uint16_t ShortTextToWord(std::string_view text);
