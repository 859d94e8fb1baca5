/*
 * Tests the memory behind the price data: allocating and freeing the shared blocks, the byte
 * layout of a bar record, and the zero mark that tells from which bar on a block is known to be
 * empty. The mark spares clearing work, so it must never claim zeros where data may lie. Writers
 * therefore note how far they wrote, and clearing behind a bar sets the mark anew.
 */
#include "data/price_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Looks at every byte of the block, so data left between or behind the fields counts too.
template <typename TBlock>
bool AllZero(const TBlock* block) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(block);
    return std::all_of(bytes, bytes + sizeof(TBlock), [](uint8_t b) { return b == 0; });
}

}  // namespace

TEST(PriceModel, BlocksAreAllocatedOnceZeroedAndFreed) {
    // Starts from nothing, whatever an earlier test in the same process left allocated.
    FreePriceBlocks();
    AllocatePriceBlocks();
    ASSERT_NE(nullptr, KabukaData);
    ASSERT_NE(nullptr, ChukiKabukaData);
    ASSERT_NE(nullptr, TankiKabukaData);
    ASSERT_NE(nullptr, AshiDotTable);
    ASSERT_NE(nullptr, WorkIndexTable);
    ASSERT_NE(nullptr, DateYear);
    ASSERT_NE(nullptr, DateMonth);
    ASSERT_NE(nullptr, DateDay);
    EXPECT_TRUE(AllZero(KabukaData));
    EXPECT_TRUE(AllZero(ChukiKabukaData));
    EXPECT_TRUE(AllZero(TankiKabukaData));
    EXPECT_TRUE(AllZero(AshiDotTable));
    EXPECT_TRUE(AllZero(WorkIndexTable));
    EXPECT_TRUE(AllZero(DateDay));

    // A second allocation keeps the blocks and their contents.
    TKabukaDataBlock* first = KabukaData;
    KabukaData->Rec[12000].Close = 5.0f;
    WorkIndexTable->Entry[16000] = 7;
    // Callers may allocate again without losing loaded bars: the pointer and the contents both
    // stay.
    AllocatePriceBlocks();
    EXPECT_EQ(first, KabukaData);
    EXPECT_EQ(5.0f, KabukaData->Rec[12000].Close);

    ClearBlock(*KabukaData);
    EXPECT_TRUE(AllZero(KabukaData));

    KabukaCount = 3;
    NowMeigaraNo = 12;
    // Freeing also resets the count and the issue number, which would otherwise describe bars that
    // no longer exist.
    FreePriceBlocks();
    EXPECT_EQ(nullptr, KabukaData);
    EXPECT_EQ(nullptr, WorkIndexTable);
    EXPECT_EQ(nullptr, DateYear);
    EXPECT_EQ(0, KabukaCount);
    EXPECT_EQ(0, NowMeigaraNo);
    FreePriceBlocks();  // harmless when nothing is allocated

    AllocatePriceBlocks();
    EXPECT_TRUE(AllZero(KabukaData));
    EXPECT_TRUE(AllZero(WorkIndexTable));
}

// Pins the record's layout, which has no padding. A date is a length byte followed by its
// characters. The five floats fill bytes 15 to 34, low byte first, so the top byte of Open, 0x3F,
// is at 18 and that of Dekidaka, 0xC0, at 34. The second date follows at 35.
TEST(PriceModel, BarRecordBytes) {
    TKabukaRec rec{};
    rec.Date = "250131";
    rec.Mark = 9;
    rec.Open = 1.0f;  // 0x3F800000
    rec.Dekidaka = -2.0f;  // 0xC0000000
    rec.KenriDate = "250130";
    uint8_t bytes[sizeof rec];
    std::memcpy(bytes, &rec, sizeof rec);
    EXPECT_EQ(6, bytes[0]);
    EXPECT_EQ(0, std::memcmp(bytes + 1, "250131", 6));
    EXPECT_EQ(9, bytes[14]);
    EXPECT_EQ(0x00, bytes[15]);
    EXPECT_EQ(0x80, bytes[17]);
    EXPECT_EQ(0x3F, bytes[18]);
    EXPECT_EQ(0xC0, bytes[34]);
    EXPECT_EQ(6, bytes[35]);
    EXPECT_EQ(0, std::memcmp(bytes + 36, "250130", 6));
    EXPECT_EQ(0, bytes[42]);
    EXPECT_EQ(0, bytes[43]);
}

// The mark is the first bar of the zero tail and 0 means unknown. Valid marks run from 1 to
// MaxBarCount + 1, the last meaning that no bar is known to be zero.
TEST(PriceModel, ZeroMarkIsKnownOnlyInRangeAndRisesWithBarsWrittenPastIt) {
    auto block = std::make_unique<TKabukaDataBlock>();
    ClearBlock(*block);
    EXPECT_EQ(0, BarsZeroFrom(*block));  // a cleared block knows of no mark

    struct TCase {
        int32_t Mark, Written, After;
    };
    const TCase cases[] = {
        {0, 500, 0},                              // nothing known stays unknown
        {300, 200, 300},                          // bars before the mark change nothing
        {300, 299, 300},
        {300, 300, 301},                          // a bar at the mark moves it behind
        {300, 9000, 9001},
        {300, MaxBarCount, MaxBarCount + 1},      // every bar may hold data
        {MaxBarCount + 1, MaxBarCount, MaxBarCount + 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Mark << " after bars to " << c.Written);
        SetBarsZeroFrom(*block, c.Mark);
        EXPECT_EQ(c.Mark, BarsZeroFrom(*block));
        // A known mark becomes the larger of itself and the last written bar + 1: with mark 300,
        // writing to 299 keeps 300 and writing to 300 gives 301.
        NoteBarsWritten(*block, c.Written);
        EXPECT_EQ(c.After, BarsZeroFrom(*block));
    }

    // A mark outside the bars, as garbage would hold, is no mark at all.
    for (int32_t bad : {-1, MaxBarCount + 2, 0x7F7F7F7F}) {
        SetBarsZeroFrom(*block, bad);
        EXPECT_EQ(0, BarsZeroFrom(*block)) << bad;
    }

    // The mark travels with a whole copy.
    SetBarsZeroFrom(*block, 42);
    const auto copy = std::make_unique<TKabukaDataBlock>(*block);
    EXPECT_EQ(42, BarsZeroFrom(*copy));
}

TEST(PriceModel, ClearingBehindABarLeavesZerosUpToTheEndWhateverTheMarkSpared) {
    auto block = std::make_unique<TKabukaDataBlock>();
    const auto fill = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i <= to; ++i) block->Rec[i].Close = static_cast<float>(i);
    };
    // Compares whole records up to the end and ignores the mark, so bars that were wrongly spared
    // are found.
    const auto zeroBehind = [&](int32_t last) {
        const TKabukaRec empty{};
        for (int32_t i = last + 1; i <= MaxBarCount; ++i)
            if (std::memcmp(&block->Rec[i], &empty, sizeof empty) != 0) return false;
        return true;
    };
    ClearBlock(*block);
    fill(1, MaxBarCount);  // bars written by a writer that keeps no mark
    // The mark is unknown here, so everything from bar 101 to the end has to be cleared. Only then
    // may the mark become 101.
    ClearBarsBehind(*block, 100);
    EXPECT_TRUE(zeroBehind(100));
    EXPECT_EQ(101, BarsZeroFrom(*block));
    EXPECT_EQ(100.0f, block->Rec[100].Close);

    // Bars from 101 on are known to be zero, so only 41 to 100 still need clearing.
    ClearBarsBehind(*block, 40);
    EXPECT_TRUE(zeroBehind(40));
    EXPECT_EQ(40.0f, block->Rec[40].Close);

    fill(1, 700);  // a writer past the mark that notes it
    // Without this note the mark would stay at 41 although bars up to 700 hold data, and a later
    // clearing could trust it and leave old prices behind.
    NoteBarsWritten(*block, 700);
    ClearBarsBehind(*block, 650);
    EXPECT_TRUE(zeroBehind(650));
    ClearBarsBehind(*block, 50);
    EXPECT_EQ(51, BarsZeroFrom(*block));
    EXPECT_TRUE(zeroBehind(50));

    ClearBarsBehind(*block, MaxBarCount);  // nothing behind the last bar
    // The mark rises from 51 to its highest value, as bars up to the last may now hold data.
    EXPECT_EQ(MaxBarCount + 1, BarsZeroFrom(*block));
}
