#pragma once
// Rounding of the system's Single values to integers.
#include <cstdint>

// Nearest integer, ties to even; 0 when the value is at or beyond +-2,147,483,647.
int32_t SafeRound(float x);
// Nearest integer 0..65,535, ties to even; 0 when negative or above 65,535.
uint16_t SafeRoundWord(float x);
// value + 0.5 (value - 0.5 when negative) with the fraction cut off; a result outside
// the signed 32-bit range raises ERangeError.
int32_t RoundHalfAway(long double x);
// low + 256 x high through SafeRoundWord: a sum above 65,535 gives 0.
uint16_t BytesToWord(uint16_t low, uint16_t high);
