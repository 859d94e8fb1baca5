#include "data/pack_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct TDay {
    float Open, High, Low, Close, Volume;
};

TDay Decode(const std::vector<uint8_t>& buffer, int32_t position, uint8_t kind, bool fix = false) {
    TDay d{-1, -1, -1, -1, -1};
    DecodeDayRecord(fix, buffer.data(), buffer.size(), position, d.Open, d.High, d.Low, d.Close,
                    d.Volume, kind);
    return d;
}

void ExpectDay(const TDay& want, const TDay& got) {
    EXPECT_EQ(want.Open, got.Open);
    EXPECT_EQ(want.High, got.High);
    EXPECT_EQ(want.Low, got.Low);
    EXPECT_EQ(want.Close, got.Close);
    EXPECT_EQ(want.Volume, got.Volume);
}

const TDay kZeroDay{0, 0, 0, 0, 0};

}  // namespace

TEST(PackedPrice, ThreeDigitCodesAtTheBandEdges) {
    struct Case {
        float Price;
        uint16_t Code;
        int32_t ReadBack;
    };
    const Case cases[] = {
        {0, 0, 0},
        {999, 999, 999},
        {1000, 1000, 1000},
        {9990, 1899, 9990},
        {9999, 1900, 10000},  // rounding carries into the next band
        {12345, 1923, 12300},
        {99900, 2799, 99900},
        {100000, 2800, 100000},
        {9999999, 4600, 10000000},
        {95000000, 5450, 95000000},
        {99900000, 5499, 99900000},
        {100000000, 5500, 100000000},
        {150000000, 5550, 150000000},
        {999000000, 6399, 999000000},
        {1000000000, 6400, 0},  // beyond the format
        {-5, 0, 0},
        {1e12f, 0, 0},  // the code would pass 65,535
        {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Code, EncodePackedPrice(c.Price)) << c.Price;
        EXPECT_EQ(c.ReadBack, DecodePackedPrice(c.Code)) << c.Price;
    }
    EXPECT_EQ(0, DecodePackedPrice(6400));
    EXPECT_EQ(0, DecodePackedPrice(65535));
    EXPECT_EQ(0, DecodePackedPrice(-1));
}

TEST(PackedPrice, FourDigitCodesAtTheBandEdges) {
    struct Case {
        float Price;
        uint16_t Code;
        int32_t ReadBack;
    };
    const Case cases[] = {
        {9999, 9999, 9999},
        {10000, 10000, 10000},
        {12345, 10234, 12340},  // 10234.5 rounds to even
        {12355, 10236, 12360},  // 10235.5 rounds to even
        {99999, 19000, 100000},
        {100000, 19000, 100000},
        {99990000, 45999, 99990000},
        {100000000, 46000, 0},  // prices from 10^8 on read as 0
        {1000000000, 55000, 0},
        {-1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Code, EncodePackedPrice4(c.Price)) << c.Price;
        EXPECT_EQ(c.ReadBack, DecodePackedPrice4(c.Code)) << c.Price;
    }
    EXPECT_EQ(0, DecodePackedPrice4(46000));
    EXPECT_EQ(99990000, DecodePackedPrice4(45999));
}

// Every code past the last band, up to the largest a day record can form (a DPAC low
// code plus an offset byte), reads as 0 and never as a wrapped product.
TEST(PackedPrice, EveryCodePastTheBandsReadsAsZero) {
    for (int32_t code = 6400; code <= 65535 + 255; ++code) ASSERT_EQ(0, DecodePackedPrice(code)) << code;
    for (int32_t code = 46000; code <= 65535; ++code) ASSERT_EQ(0, DecodePackedPrice4(code)) << code;
    for (int32_t code : {-1, -900, -9000, std::numeric_limits<int32_t>::min()}) {
        EXPECT_EQ(0, DecodePackedPrice(code)) << code;
        EXPECT_EQ(0, DecodePackedPrice4(code)) << code;
    }
}

TEST(PackedPrice, EveryCodeOfTheFormatSurvivesARoundTrip) {
    for (int32_t code = 0; code < 6400; ++code)
        ASSERT_EQ(code, EncodePackedPrice(static_cast<float>(DecodePackedPrice(code)))) << code;
    for (int32_t code = 0; code < 46000; ++code)
        ASSERT_EQ(code, EncodePackedPrice4(static_cast<float>(DecodePackedPrice4(code)))) << code;
}

TEST(PackDayRecord, RecordSizePerKind) {
    const std::pair<uint8_t, int32_t> cases[] = {{0, 14},    {1, 14},    {3, 14},  {6, 14},
                                                 {5, 9},     {2, 0},     {4, 0},   {7, 0},
                                                 {0x83, 14}, {0x85, 9},  {0xFF, 0}};
    for (auto [kind, size] : cases) EXPECT_EQ(size, GetDayRecSize(kind)) << int(kind);
}

TEST(PackDayRecord, QpacDayHasTheLayoutBytesAndReadsBack) {
    std::vector<uint8_t> buffer(1 + 14 + 3, 0xAA);
    bool fix = true;
    TPackFixCodes codes{};
    // Prices with fractions are cut to whole numbers before packing.
    EncodeDayRecord(fix, codes, buffer.data(), buffer.size(), 2, 25000.7f, 40000, 10000.2f, 30000,
                    3000000, 3);
    EXPECT_FALSE(fix);
    const std::vector<uint8_t> want = {
        0xAA,
        0x04, 0x29,              // open - low 15,000 -> 10500
        0xE0, 0x2E,              // high - low 30,000 -> 12000
        0xF8, 0x2A,              // close - low 20,000 -> 11000
        0x10, 0x27, 0x00, 0x00,  // low 10,000
        0xC0, 0xC6, 0x2D, 0x00,  // volume 3,000,000
        0xAA, 0xAA, 0xAA};
    EXPECT_EQ(want, buffer);
    ExpectDay({25000, 40000, 10000, 30000, 3000000}, Decode(buffer, 2, 3));
}

TEST(PackDayRecord, DpacDayHasTheLayoutBytesAndReadsBack) {
    std::vector<uint8_t> buffer(9, 0xAA);
    bool fix = true;
    TPackFixCodes codes{};
    EncodeDayRecord(fix, codes, buffer.data(), buffer.size(), 1, 1200, 1500, 1000, 1300,
                    100000000, 5);
    EXPECT_FALSE(fix);
    // Offsets 20, 50, 30 above the low code 1000; volume 0x05F5E100.
    const std::vector<uint8_t> want = {20, 50, 0xE8, 0x03, 30, 0x00, 0xE1, 0xF5, 0x05};
    EXPECT_EQ(want, buffer);
    ExpectDay({1200, 1500, 1000, 1300, 100000000}, Decode(buffer, 1, 5));

    // Bit 7 of the last byte is not part of the volume.
    buffer[8] |= 0x80;
    EXPECT_EQ(100000000.0f, Decode(buffer, 1, 5).Volume);
    // A low code of 0 means no data, whatever the other bytes hold.
    buffer[2] = buffer[3] = 0;
    ExpectDay(kZeroDay, Decode(buffer, 1, 5));
}

TEST(PackDayRecord, WideDpacSpreadAsksForACorrectionRecord) {
    std::vector<uint8_t> buffer(9);
    bool fix = false;
    TPackFixCodes codes{};
    EncodeDayRecord(fix, codes, buffer.data(), buffer.size(), 1, 1000, 5000, 1000, 1000, 0, 5);
    ASSERT_TRUE(fix);
    EXPECT_EQ(144, buffer[1]);  // offset 400 keeps its low byte
    EXPECT_EQ((TPackFixCodes{0xE8, 0x03, 0x78, 0x05, 0xE8, 0x03}), codes);

    // The loader decodes the correction codes with the flag set.
    const std::vector<uint8_t> fixArea(codes.begin(), codes.end());
    ExpectDay({1000, 5000, 0, 1000, 0}, Decode(fixArea, 1, 5, true));
    // With another kind the flag is ignored.
    ExpectDay(kZeroDay, Decode(fixArea, 1, 2, true));
}

TEST(PackDayRecord, ThreeDigitKindsLimitLowAndVolumeToAWord) {
    std::vector<uint8_t> buffer(14);
    bool fix = false;
    TPackFixCodes codes{};
    EncodeDayRecord(fix, codes, buffer.data(), buffer.size(), 1, 600, 13000, 500, 12845, 70000, 1);
    EXPECT_EQ((std::vector<uint8_t>{100, 0, 0x85, 0x07, 0x83, 0x07, 0xF4, 0x01, 0, 0, 0, 0, 0, 0}),
              buffer);
    ExpectDay({600, 13000, 500, 12800, 0}, Decode(buffer, 1, 1));

    // Negative low and volume read as 0.
    buffer = {10, 0, 20, 0, 5, 0, 0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ExpectDay({10, 20, 0, 5, 0}, Decode(buffer, 1, 6));
}

TEST(PackDayRecord, InconsistentDaysAreStoredAndReadAsZeros) {
    for (uint8_t kind : {uint8_t(3), uint8_t(5)}) {
        const std::size_t size = static_cast<std::size_t>(GetDayRecSize(kind));
        std::vector<uint8_t> buffer(size + 2, 0xAA);
        bool fix = true;
        TPackFixCodes codes{};
        // High below the close.
        EncodeDayRecord(fix, codes, buffer.data(), buffer.size(), 2, 100, 110, 90, 120, 5, kind);
        EXPECT_FALSE(fix);
        EXPECT_EQ(0xAA, buffer.front());
        EXPECT_EQ(0xAA, buffer.back());
        EXPECT_EQ(std::vector<uint8_t>(size, 0),
                  std::vector<uint8_t>(buffer.begin() + 1, buffer.end() - 1));
        ExpectDay(kZeroDay, Decode(buffer, 2, kind));
    }
    // A stored kind-3 day whose open lies above its high reads as zeros.
    std::vector<uint8_t> bad = {50, 0, 20, 0, 0, 0, 100, 0, 0, 0, 9, 0, 0, 0};
    ExpectDay(kZeroDay, Decode(bad, 1, 3));
}

TEST(PackDayRecord, PositionsOutsideTheBufferAreRefused) {
    std::vector<uint8_t> buffer(20, 0x11);
    bool fix = false;
    TPackFixCodes codes{};
    for (int32_t position : {0, -3, 8, 21, std::numeric_limits<int32_t>::max()}) {
        EncodeDayRecord(fix, codes, buffer.data(), buffer.size(), position, 1, 1, 1, 1, 1, 3);
        ExpectDay(kZeroDay, Decode(buffer, position, 3));
    }
    EXPECT_EQ(std::vector<uint8_t>(20, 0x11), buffer);
    // The last record that fits is written and read.
    EncodeDayRecord(fix, codes, buffer.data(), buffer.size(), 7, 12, 13, 11, 12, 4, 3);
    ExpectDay({12, 13, 11, 12, 4}, Decode(buffer, 7, 3));
    // The correction codes need only their six bytes.
    ExpectDay(kZeroDay, Decode(buffer, 16, 5, true));
}

TEST(PackDayRecord, FaultsGiveZerosOrAPartlyWrittenRecord) {
    // The low plus a price code overflows 32 bits, in any of the three prices and with
    // either packing.
    for (uint8_t kind : {uint8_t(1), uint8_t(3), uint8_t(6)}) {
        for (int field = 0; field < 3; ++field) {
            std::vector<uint8_t> buffer = {0, 0, 0, 0, 0, 0, 0xFA, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0};
            buffer[static_cast<std::size_t>(2 * field)] = 10;
            ExpectDay(kZeroDay, Decode(buffer, 1, kind));
        }
    }
    std::vector<uint8_t> buffer;

    // A DPAC volume beyond 31 bits stops the writer after the prices.
    buffer.assign(9, 0xAA);
    bool fix = false;
    TPackFixCodes codes{};
    EncodeDayRecord(fix, codes, buffer.data(), buffer.size(), 1, 1200, 1500, 1000, 1300, 3e9f, 5);
    EXPECT_EQ((std::vector<uint8_t>{20, 50, 0xE8, 0x03, 30, 0, 0, 0, 0}), buffer);

    // Kinds without records write and read nothing.
    buffer.assign(14, 0xAA);
    for (uint8_t kind : {uint8_t(0), uint8_t(2), uint8_t(0x83)}) {
        EncodeDayRecord(fix, codes, buffer.data(), buffer.size(), 1, 1, 1, 1, 1, 1, kind);
        EXPECT_EQ(std::vector<uint8_t>(14, 0xAA), buffer);
        ExpectDay(kZeroDay, Decode(buffer, 1, kind));
    }
}

// The loader checks its records' range once and decodes each whole record in place: that
// form gives what the checked form gives, for every kind, on records of random bytes
// (overflows, inconsistent days, codes past the bands and empty DPAC days among them).
TEST(PackDayRecord, WholeRecordDecodingMatchesTheCheckedForm) {
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<uint8_t>(seed >> 24);
    };
    std::vector<uint8_t> buffer(14);
    for (uint8_t kind : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(3), uint8_t(5), uint8_t(6),
                         uint8_t(0x83)}) {
        for (int round = 0; round < 20000; ++round) {
            for (uint8_t& byte : buffer) byte = next();
            // Small codes and lows half of the time, so that many days are consistent.
            if (round % 2 == 0) {
                for (std::size_t i : {1u, 3u, 5u, 8u, 9u}) buffer[i] &= 0x03;
                buffer[2] = kind == 5 ? static_cast<uint8_t>(round % 7) : buffer[2];
            }
            SCOPED_TRACE(::testing::Message() << "kind " << int(kind) << " round " << round);
            const TDay want = Decode(buffer, 1, kind);
            TDay got{-1, -1, -1, -1, -1};
            DecodeWholeDayRecord(buffer.data(), got.Open, got.High, got.Low, got.Close, got.Volume,
                                 kind);
            ExpectDay(want, got);
            if (::testing::Test::HasFailure()) return;
        }
    }
}
