#pragma once
// The six-byte real of the company records: byte 0 the exponent biased by 129 (0 = the
// value zero), bytes 1 to 5 a 39-bit fraction, least significant byte first, with the sign
// in the top bit of byte 5. The value is +-(1 + fraction / 2^39) x 2^(exponent - 129).
// Records hold the bytes; every access converts.
#include <cstdint>
#include <type_traits>

struct Real6 {
    uint8_t Bytes[6];

    double Value() const;
    // The nearest six-byte real; zero and values too small to hold give six zero bytes.
    // A value too large to hold (or not a number) raises an overflow fault.
    void Set(double value);

    operator double() const { return Value(); }
    Real6& operator=(double value) {
        Set(value);
        return *this;
    }
};

static_assert(sizeof(Real6) == 6 && alignof(Real6) == 1 && std::is_trivial_v<Real6>);
