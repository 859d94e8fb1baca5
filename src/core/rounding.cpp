/*
 * Narrows rounded floating-point values to 32-bit and 16-bit integers, checking the range first
 * because an out-of-range cast is undefined.
 */
#include "core/rounding.h"

#include "platform/faults.h"

#include <cmath>

int32_t SafeRound(float x) {
    if (!(x > -2147483647.0f && x < 2147483647.0f)) return 0;  // also NaN
    return static_cast<int32_t>(RoundHalfEven(x));
}

uint16_t SafeRoundWord(float x) {
    if (!(x >= 0.0f && x <= 65535.0f)) return 0;
    const long double r = RoundHalfEven(x);
    return r > 65535.0L ? 0 : static_cast<uint16_t>(r);
}

int32_t RoundHalfAway(long double x) {
    // 2.5 gives 3 and -2.5 gives -3, where ties to even would give 2 and -2.
    long double r = x < 0 ? std::trunc(x - 0.5L) : std::trunc(x + 0.5L);
    if (!(r >= -2147483648.0L && r <= 2147483647.0L)) throw ERangeError();
    return static_cast<int32_t>(r);
}

uint16_t BytesToWord(uint16_t low, uint16_t high) {
    return SafeRoundWord(static_cast<float>(static_cast<uint32_t>(low) + 256u * high));
}
