// The two forms of the step from an issue block to the bars: the wide form decodes kind-3
// records eight at a time, and must leave every byte of the bar array as the plain form
// does, over random blocks with every kind of day the decoder sorts out.
#include "data/pack_block_records.h"

#include "data/pack_bar_dates.h"
#include "data/pack_format.h"
#include "data/price_model.h"
#include "platform/cpu_features.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

void PutWord(uint8_t* b, uint32_t v) {
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}

void PutInt32(uint8_t* b, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
}

// A block of kind-3 records and the date table of its day slots.
struct TBlock {
    std::vector<uint8_t> Bytes;
    std::vector<uint8_t> Dates;
    std::vector<uint64_t> Words;

    explicit TBlock(int32_t records) {
        Bytes.resize(PackBlockHeadSize + sizeof(TPackDayRec) * static_cast<std::size_t>(records));
        Dates.resize(PackDateEntrySize * static_cast<std::size_t>(records));
        Words.resize(static_cast<std::size_t>(records));
    }
    uint8_t* Record(int32_t t) { return &Bytes[PackBlockHeadSize + sizeof(TPackDayRec) * (t - 1)]; }
    void Put(int32_t t, uint32_t open, uint32_t high, uint32_t close, int32_t low, int32_t volume) {
        uint8_t* r = Record(t);
        PutWord(r, open);
        PutWord(r + 2, high);
        PutWord(r + 4, close);
        PutInt32(r + 6, low);
        PutInt32(r + 10, volume);
    }
    void Date(int32_t t, uint8_t year, uint8_t month, uint8_t day) {
        uint8_t* e = &Dates[PackDateEntrySize * static_cast<std::size_t>(t - 1)];
        e[0] = year;
        e[1] = month;
        e[2] = day;
        Words[static_cast<std::size_t>(t - 1)] = DateWord(e);
    }
};

// Random days: ordinary ones, codes at and past the band edges, sums that overflow, days
// whose high is below another price, quiet days alone and in runs, negative volumes, and
// dates with year byte 0 or a month or day of three digits.
TBlock RandomBlock(int32_t records, std::mt19937& rng) {
    TBlock block(records);
    std::uniform_int_distribution<int> pick(0, 99), byte(0, 255), run(1, 12);
    std::uniform_int_distribution<uint32_t> anyCode(0, 0xFFFF), smallCode(0, 12000);
    std::uniform_int_distribution<int32_t> anyInt(INT_MIN, INT_MAX), low(0, 5000), volume(0, 900000);
    const uint32_t edges[] = {0, 1, 9999, 10000, 18999, 19000, 27999, 28000,
                              36999, 37000, 45999, 46000, 46001, 0xFFFF};
    for (uint8_t& b : block.Bytes) b = static_cast<uint8_t>(byte(rng));
    int32_t quietRun = 0;
    for (int32_t t = 1; t <= records; ++t) {
        const int kind = pick(rng);
        if (quietRun > 0 || kind < 6) {
            // A day without trading: all zero, or a volume of 0 beside a price of 0.
            if (quietRun == 0 && kind < 3) quietRun = run(rng);
            if (quietRun > 0) --quietRun;
            if (kind % 2 == 0)
                block.Put(t, 0, 0, 0, 0, 0);
            else
                block.Put(t, smallCode(rng), smallCode(rng) + 100, 0, 0, 0);
        } else if (kind < 12) {
            block.Put(t, edges[byte(rng) % 14], edges[byte(rng) % 14], edges[byte(rng) % 14],
                      low(rng), volume(rng));
        } else if (kind < 16) {
            // Near the top of the 32-bit range the sums overflow.
            block.Put(t, anyCode(rng), 0xFFFF - anyCode(rng) % 100, anyCode(rng),
                      INT_MAX - low(rng) * 20000, volume(rng));
        } else if (kind < 22) {
            block.Put(t, anyCode(rng), anyCode(rng), anyCode(rng), anyInt(rng), anyInt(rng));
        } else {
            // An ordinary day, now and then with its high below the close.
            const uint32_t open = smallCode(rng), close = smallCode(rng);
            const uint32_t high = std::max(open, close) + (kind < 30 ? 0 : 7) - (kind < 26 ? 3 : 0);
            block.Put(t, open, high, close, low(rng), kind < 40 ? 0 : volume(rng));
        }
        const int date = pick(rng);
        block.Date(t, date < 3 ? 0 : static_cast<uint8_t>(byte(rng)),
                   date == 4 ? static_cast<uint8_t>(100 + byte(rng) % 156) : static_cast<uint8_t>(1 + byte(rng) % 12),
                   date == 5 ? static_cast<uint8_t>(100 + byte(rng) % 156) : static_cast<uint8_t>(1 + byte(rng) % 31));
    }
    return block;
}

class PackBlockRecords : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CpuHasAvx2()) GTEST_SKIP() << "the processor has no AVX2";
        AllocatePriceBlocks();
        // The bars start out as garbage: bytes the forms do not write must stay as they were.
        std::mt19937 rng(7);
        start = std::make_unique<TKabukaDataBlock>();
        auto* bytes = reinterpret_cast<uint8_t*>(start.get());
        for (std::size_t i = 0; i < sizeof *start; ++i) bytes[i] = static_cast<uint8_t>(rng());
        plain = std::make_unique<TKabukaDataBlock>();
    }

    // Both forms over the same block, from the same bars: the same last bar and bytes.
    void ExpectSameBars(TBlock& block, int32_t records, int32_t mode, bool lastDated, int32_t d) {
        SCOPED_TRACE(testing::Message() << records << " records, mode " << mode << ", last dated "
                                        << lastDated << ", from bar " << d + 1);
        auto run = [&](bool wide) {
            std::memcpy(KabukaData, start.get(), sizeof *start);
            return DecodeBlockRecordsIn(wide, 3, mode, block.Bytes.data(), block.Bytes.size(),
                                        sizeof(TPackDayRec), block.Dates.data(),
                                        block.Words.data(), records, lastDated, d);
        };
        const int32_t plainLast = run(false);
        std::memcpy(plain.get(), KabukaData, sizeof *plain);
        EXPECT_EQ(plainLast, run(true));
        for (int32_t i = 0; i <= MaxBarCount; ++i) {
            if (std::memcmp(&plain->Rec[i], &KabukaData->Rec[i], sizeof(TKabukaRec)) != 0) {
                ADD_FAILURE() << "bar " << i << " differs";
                return;
            }
        }
        EXPECT_EQ(0, std::memcmp(plain.get(), KabukaData, offsetof(TKabukaDataBlock, Rec)));
    }

    std::unique_ptr<TKabukaDataBlock> start, plain;
};

TEST_F(PackBlockRecords, WideFormLeavesTheBarsOfThePlainForm) {
    std::mt19937 rng(20261216);
    for (int32_t records : {0, 1, 7, 8, 9, 15, 16, 17, 24, 250, 4000, MaxBarCount - 37}) {
        TBlock block = RandomBlock(records, rng);
        for (int32_t mode : {0, 1})
            for (bool lastDated : {true, false})
                for (int32_t d : {0, 37})
                    if (d + records <= MaxBarCount) ExpectSameBars(block, records, mode, lastDated, d);
    }
}

TEST_F(PackBlockRecords, WideFormDecodesEveryCodeAsThePlainForm) {
    // Every 16-bit code as open, high and close of a consistent day, above lows of 0 and
    // of a few thousand.
    for (uint32_t first = 0; first <= 0xFFFF; first += MaxBarCount) {
        TBlock block(MaxBarCount);
        for (int32_t t = 1; t <= MaxBarCount; ++t) {
            const uint32_t code = (first + static_cast<uint32_t>(t) - 1) & 0xFFFF;
            block.Put(t, code, code, code, t % 2 == 0 ? 0 : 3000, 1);
            block.Date(t, 40, 1, 5);
        }
        ExpectSameBars(block, MaxBarCount, 1, true, 0);
    }
}

}  // namespace
