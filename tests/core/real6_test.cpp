/*
 * Checks the six-byte Real6 number by assigning doubles, comparing the stored bytes and reading
 * them back with Value().
 */
#include "core/real6.h"

#include "platform/faults.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

TEST(Real6, KnownBytesBothWays) {
    const struct {
        double Value;
        std::array<uint8_t, 6> Bytes;
    } cases[] = {{1.5, {0x81, 0, 0, 0, 0, 0x40}},
                 {-100.0, {0x87, 0, 0, 0, 0, 0xC8}},
                 {50.5, {0x86, 0, 0, 0, 0, 0x4A}},
                 {1.0, {0x81, 0, 0, 0, 0, 0}},
                 {0.0, {0, 0, 0, 0, 0, 0}}};
    for (const auto& c : cases) {
        Real6 r{};
        r = c.Value;
        // Byte 0 is the exponent, 0x81 for 1.0, and the top bit of byte 5 is the sign: -100 is
        // 1.5625 times 2^6, giving 0x87 and 0x48 + 0x80 = 0xC8.
        EXPECT_EQ(0, std::memcmp(r.Bytes, c.Bytes.data(), 6)) << c.Value;
        Real6 read{};
        std::memcpy(read.Bytes, c.Bytes.data(), 6);
        EXPECT_DOUBLE_EQ(c.Value, read.Value());
    }
}

TEST(Real6, KeepsThirtyNineBitsAndRefusesWhatItCannotHold) {
    Real6 r{};
    r = 320.123456789;
    // The allowance is about 5.8e-10, a little more than one step of a 39-bit fraction at this
    // size.
    EXPECT_NEAR(320.123456789, r.Value(), 320.0 / (1LL << 39));
    r = -0.001;
    EXPECT_NEAR(-0.001, r.Value(), 1e-14);
    r = 1e-60;  // below the smallest: zero
    EXPECT_EQ(0, r.Bytes[0]);
    EXPECT_DOUBLE_EQ(0.0, r.Value());
    EXPECT_THROW(r = 1e40, EQuelbaFault);
    Real6 zeroExponent{};
    std::memset(zeroExponent.Bytes, 0xFF, 6);
    zeroExponent.Bytes[0] = 0;
    EXPECT_DOUBLE_EQ(0.0, zeroExponent.Value()) << "exponent 0 is zero whatever the fraction";
}

}  // namespace
