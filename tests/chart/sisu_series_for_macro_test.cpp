// The indicator fill of a macro run: its range, the series it leaves for the built-ins
// (the price-movement charts' direction series among them) and the block it writes into.
#include "chart/sisu_series_for_macro.h"
#include "chart_fixture.h"

#include "state/sisu_series.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SisuSeriesForMacroTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        AllocateSisuSeries();
        for (int32_t n = 0; n < SisuSeriesSlotCount; ++n) SisuSeriesSlot(n).Clear();
        // 500 bars of 28-day months with closes rising by 1 a bar.
        Settings.SimCalcPriod = 3;
        SisuPeriodTable.RsiPeriods[0] = 9;
        SisuPeriodTable.KairiPeriods[0] = 5;
        Settings.KagiAshiRitu = 0;
        Settings.KagiAshiNehaba = 1;
        Settings.NeriAshiNehaba = 1;
    }
    static int32_t FirstNonZero(const TSisuSeries& s) {
        for (int32_t i = 1; i <= SisuSeriesLast; ++i)
            if (s.Value[i] != 0) return i;
        return 0;
    }
};

TEST_F(SisuSeriesForMacroTest, FillsTheSeriesOverTheLastPeriods) {
    FillSisuSeriesForMacro(KabukaData, UserSisuData);
    // Three 28-day months end the 500 bars: the fill starts within the last 84 bars.
    for (const int32_t slot : {RsiSeries1Slot, KairiSeries1Slot}) {
        const int32_t first = FirstNonZero(SisuSeriesSlot(slot));
        EXPECT_GE(first, 500 - 3 * 28) << slot;
        EXPECT_LE(first, 500) << slot;
    }
    // Only gains: RSI 100; the close 2 above its five-bar mean: deviation 2 / 498 in %.
    EXPECT_FLOAT_EQ(100.0f, (*RsiSeries1)[500]);
    EXPECT_NEAR(100.0f * 2.0f / 598.0f, (*KairiSeries1)[500], 1e-3f);
    // The kagi and neri-ashi direction series: rising all the way.
    for (const int32_t slot : {KagiAshiSeriesSlot, NeriAshiSeriesSlot})
        EXPECT_EQ(1.0f, SisuSeriesSlot(slot)[500]) << slot;
}

TEST_F(SisuSeriesForMacroTest, WritesIntoTheBlockItIsGiven) {
    auto block = std::make_unique<TSisuSeriesTable>();
    for (TSisuSeries& s : block->Slot) s.Clear();
    FillSisuSeriesForMacro(KabukaData, block->Slot);
    EXPECT_FLOAT_EQ(100.0f, block->Slot[RsiSeries1Slot][500]);
    EXPECT_EQ(1.0f, block->Slot[KagiAshiSeriesSlot][500]);
    EXPECT_EQ(0, FirstNonZero(*RsiSeries1));
    EXPECT_EQ(0, FirstNonZero(SisuSeriesSlot(KagiAshiSeriesSlot)));
}

TEST_F(SisuSeriesForMacroTest, NoBarsLeaveEverySeriesAlone) {
    KabukaCount = 0;
    FillSisuSeriesForMacro(KabukaData, UserSisuData);
    FillSisuSeriesForMacro(nullptr, UserSisuData);
    for (int32_t n = 0; n < SisuSeriesSlotCount; ++n) EXPECT_EQ(0, FirstNonZero(SisuSeriesSlot(n))) << n;
}

}  // namespace
