#include "data/price_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

template <typename TBlock>
bool AllZero(const TBlock* block) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(block);
    return std::all_of(bytes, bytes + sizeof(TBlock), [](uint8_t b) { return b == 0; });
}

}  // namespace

TEST(PriceModel, BlocksAreAllocatedOnceZeroedAndFreed) {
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
    AllocatePriceBlocks();
    EXPECT_EQ(first, KabukaData);
    EXPECT_EQ(5.0f, KabukaData->Rec[12000].Close);

    ClearBlock(*KabukaData);
    EXPECT_TRUE(AllZero(KabukaData));

    KabukaCount = 3;
    NowMeigaraNo = 12;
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
