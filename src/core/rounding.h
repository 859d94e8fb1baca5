#pragma once
// Rounding of the system's Single values to integers.
#include <cstdint>

// Nearest whole number, ties to even, in extended precision (values of 2^62 and more are
// whole already and come back as they are). Much quicker than nearbyint, which saves and
// restores the floating-point environment.
inline long double RoundHalfEven(long double x) {
    // Adding 1.5 x 2^63 leaves no fraction bits in the 64-bit mantissa: the sum is rounded
    // to a whole number, ties to even, and subtracting gives it back exactly.
    constexpr long double Shift = 13835058055282163712.0L;
    if (!(x < 4611686018427387904.0L && x > -4611686018427387904.0L)) return x;  // 2^62; NaN
    return x >= 0 ? (x + Shift) - Shift : (x - Shift) + Shift;
}
// The same in double precision (SSE registers, no round trip through the x87 unit).
inline double RoundHalfEven(double x) {
    constexpr double Shift = 6755399441055744.0;  // 1.5 x 2^52
    if (!(x < 2251799813685248.0 && x > -2251799813685248.0)) return x;  // 2^51; NaN
    return x >= 0 ? (x + Shift) - Shift : (x - Shift) + Shift;
}
// Nearest integer, ties to even; 0 when the value is at or beyond +-2,147,483,647.
int32_t SafeRound(float x);
// Nearest integer 0..65,535, ties to even; 0 when negative or above 65,535.
uint16_t SafeRoundWord(float x);
// value + 0.5 (value - 0.5 when negative) with the fraction cut off; a result outside
// the signed 32-bit range raises ERangeError.
int32_t RoundHalfAway(long double x);
// low + 256 x high through SafeRoundWord: a sum above 65,535 gives 0.
uint16_t BytesToWord(uint16_t low, uint16_t high);
