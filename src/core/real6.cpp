/*
 * Converts between the six stored bytes and a double. Value and Set mirror each other through the
 * same bias and fraction size, so a change to one must be made in both.
 */
#include "core/real6.h"

#include "platform/faults.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t Bias = 129;
constexpr int32_t FractionBits = 39;
constexpr uint64_t FractionOne = uint64_t{1} << FractionBits;

}  // namespace

double Real6::Value() const {
    // A zero exponent byte means zero whatever the other bytes hold.
    if (Bytes[0] == 0) return 0.0;
    uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | Bytes[i];
    // Removes the sign, which sits just above the 39 fraction bits.
    fraction &= FractionOne - 1;
    const double mantissa = 1.0 + static_cast<double>(fraction) / static_cast<double>(FractionOne);
    const double magnitude = std::ldexp(mantissa, Bytes[0] - Bias);
    return (Bytes[5] & 0x80) != 0 ? -magnitude : magnitude;
}

void Real6::Set(double value) {
    // Clearing first lets the early returns leave a proper zero; a fault raised later also leaves
    // zero, not the old value.
    std::memset(Bytes, 0, sizeof Bytes);
    if (value == 0.0) return;
    if (!std::isfinite(value)) throw EQuelbaFault(TFaultClass::Other, "floating point overflow");
    int exponent = 0;
    // frexp gives [0.5, 1); the stored mantissa is [1, 2).
    const double half = std::frexp(std::fabs(value), &exponent);
    --exponent;
    uint64_t fraction = static_cast<uint64_t>(std::nearbyint((half * 2.0 - 1.0) * static_cast<double>(FractionOne)));
    if (fraction >= FractionOne) {  // rounded up to the next power of two
        fraction = 0;
        ++exponent;
    }
    const int32_t biased = exponent + Bias;
    if (biased <= 0) return;  // below the smallest six-byte real: zero
    if (biased > 255) throw EQuelbaFault(TFaultClass::Other, "floating point overflow");
    // For 1.5 the exponent is 0 and the fraction 2^38, so byte 0 is 129 and byte 5 is 0x40; -1.5
    // makes byte 5 0xC0.
    Bytes[0] = static_cast<uint8_t>(biased);
    for (int i = 1; i <= 5; ++i) {
        Bytes[i] = static_cast<uint8_t>(fraction & 0xFF);
        fraction >>= 8;
    }
    if (value < 0) Bytes[5] |= 0x80;
}
