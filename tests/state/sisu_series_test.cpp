/*
 * Checks the table that holds the indicator series and the global pointers that name its slots.
 * Allocation creates the table and sets the names, freeing sets them to null, and InitMainState
 * allocates as well. The tests share these globals, so each one allocates or frees first to reach
 * a known state. Access by slot or by bar is range-checked and raises ERangeError.
 */
#include "state/sisu_series.h"

#include "state/main_state.h"
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(SisuSeries, NamedSlotsPointIntoOneZeroedTable) {
    // Drops a table left by an earlier test, so the zero checks at the end look at newly allocated
    // memory.
    FreeSisuSeries();
    EXPECT_EQ(nullptr, SumSisuSeries);
    AllocateSisuSeries();
    ASSERT_NE(nullptr, SisuSeriesTable);
    // Built after the allocation because it copies the pointers, which were null before. User
    // series lie in groups of five counted from 1: group 5, series 5 is 4 * 5 + 4 = 24, and group
    // 2, series 1 is 5.
    struct {
        const char* name;
        TSisuSeries* series;
        int32_t slot;
    } const cases[] = {
        {"UserSisuData", UserSisuData, 0},
        {"user E series 5", &UserSisuData[UserSisuSlot(5, 5)], 24},
        {"user B series 1", &UserSisuData[UserSisuSlot(2, 1)], 5},
        {"SumSisuSeries", SumSisuSeries, 32},
        {"KabukaIdoSeries1", KabukaIdoSeries1, 44},
        {"KabukaIdoSeries6", KabukaIdoSeries6, 49},
        {"PvRatioSeries1", PvRatioSeries1, 52},
        {"PvRatioSeries3", PvRatioSeries3, 54},
        {"DekidakaIdoSeries1", DekidakaIdoSeries1, 61},
        {"DekidakaIdoSeries3", DekidakaIdoSeries3, 63},
        {"StcSeries1", StcSeries1, 71},
        {"StcSeries3", StcSeries3, 73},
        {"MacdSeries", MacdSeries, 91},
        {"RsiSeries1", RsiSeries1, 67},
        {"RsiSeries3", RsiSeries3, 69},
        {"RciSeries1", RciSeries1, 64},
        {"RciSeries3", RciSeries3, 66},
        {"MacdSignalSeries", MacdSignalSeries, 92},
        {"MacdHistSeries", MacdHistSeries, 93},
        {"KairiSeries3", KairiSeries3, 78},
        {"IdoRateSeries1", IdoRateSeries1, 41},
        {"IchimokuSpanBSeries", IchimokuSpanBSeries, 39},
        {"DmiAdxrSeries", DmiAdxrSeries, 88},
        {"VrSeries3", VrSeries3, 60},
        {"WvrSeries1", WvrSeries1, 55},
        {"MaMomentumSeries3", MaMomentumSeries3, 83},
        {"PsychoSeries", PsychoSeries, 75},
        {"VolaSeries", VolaSeries, 31},
        {"ParabolicPosSeries", ParabolicPosSeries, 29},
        {"ShinoharaSeriesBR", ShinoharaSeriesBR, 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(&SisuSeriesTable->Slot[c.slot], c.series);
        EXPECT_EQ(&SisuSeriesSlot(c.slot), c.series);
    }
    for (int32_t n = 0; n < SisuSeriesSlotCount; ++n) {
        const TSisuSeries& s = SisuSeriesSlot(n);
        EXPECT_EQ(0.0f, s.Value[0]);
        EXPECT_EQ(0.0f, s.Value[SisuSeriesLast]);
    }
}

TEST(SisuSeries, AllocatingAgainKeepsTheTableAndFreeingClearsEveryName) {
    AllocateSisuSeries();
    TSisuSeriesTable* const table = SisuSeriesTable;
    (*MacdSeries)[12000] = 3.5f;
    // A second allocation must change nothing: the same table stays and so does the 3.5 just
    // written, so pointers held elsewhere remain valid.
    AllocateSisuSeries();
    EXPECT_EQ(table, SisuSeriesTable);
    EXPECT_EQ(3.5f, (*MacdSeries)[12000]);
    MacdSeries->Clear();
    EXPECT_EQ(0.0f, (*MacdSeries)[12000]);

    FreeSisuSeries();
    for (TSisuSeries* named : {UserSisuData, SumSisuSeries, KabukaIdoSeries1, KabukaIdoSeries6,
                               PvRatioSeries2, DekidakaIdoSeries2, StcSeries2, MacdSeries,
                               RsiSeries2, RciSeries2, MacdHistSeries, ShinoharaSeriesAR})
        EXPECT_EQ(nullptr, named);
    // With no table, the accessor must raise the fault rather than index through a null pointer.
    EXPECT_THROW(SisuSeriesSlot(0), ERangeError);

    // The main window's state owns the table.
    InitMainState();
    EXPECT_NE(nullptr, SisuSeriesTable);
    EXPECT_EQ(&SisuSeriesTable->Slot[32], SumSisuSeries);
}

TEST(SisuSeries, IndexesOutsideTheBarsRaiseTheRangeFault) {
    AllocateSisuSeries();
    auto s = std::make_unique<TSisuSeries>();
    s->Clear();
    const TSisuSeries& view = *s;
    // Bars run from 0 to 12000, so the first two values miss by one. The low 32 bits of 1 << 40
    // are all zero, so an index narrowed before the check would pass as bar 0.
    for (int64_t bad : {int64_t{-1}, int64_t{12001}, int64_t{1} << 40}) {
        SCOPED_TRACE(std::to_string(bad));
        EXPECT_THROW((*s)[bad] = 1, ERangeError);
        // The const operator is separate from the writing one and needs its own check.
        EXPECT_THROW(static_cast<void>(view[bad]), ERangeError);
    }
    (*s)[0] = 1;
    (*s)[12000] = 2;
    EXPECT_EQ(1.0f, view[0]);
    EXPECT_EQ(2.0f, view[12000]);
    EXPECT_THROW(SisuSeriesSlot(-1), ERangeError);
    EXPECT_THROW(SisuSeriesSlot(97), ERangeError);
}

}  // namespace
