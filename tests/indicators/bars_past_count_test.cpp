// Indicators read only bars 1..KabukaCount: whatever the bars behind the count hold (here
// a poison pattern in place of the zeros a load leaves there) changes no indicator's
// series or drawing.
#include "indicators/sample_issue_render.h"
#include "indicators/sisu_kinds.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

class BarsPastCount : public SampleIssueRender {};

// Valid bars 1 to count stay untouched. The values are far from the zeros of a load, so a maximum,
// sum or average that takes in one of these bars comes out different.
void PoisonBarsAfter(int32_t count) {
    for (int32_t i = count + 1; i <= MaxBarCount; ++i) {
        TKabukaRec& bar = KabukaData->Rec[i];
        bar.Date = "991231";
        bar.Mark = 7;
        bar.Open = bar.High = bar.Low = bar.Close = 12345.0f;
        bar.Dekidaka = 54321.0f;
    }
}

TEST_F(BarsPastCount, NoIndicatorKindReadsABarBehindTheCount) {
    const int32_t bars = LoadSampleIssue(true);
    ASSERT_GT(bars, 80);
    constexpr int32_t kDots = 3;
    constexpr int32_t kUnit = 20;
    const TShownBars shown = ShowLastBarsInSixPanes(bars, kDots, kUnit);
    // The reference copy from which each run starts, since poisoning overwrites the shared block.
    const auto loaded = std::make_unique<TKabukaDataBlock>(*KabukaData);

    struct TRun {
        QImage Image;
        std::vector<float> Series;
    };
    // Resets data, count, series and canvas before each call, so the poison is the only difference
    // between two runs and nothing from the previous kind is compared.
    auto run = [&](int32_t kind, bool poisoned) {
        *KabukaData = *loaded;
        KabukaCount = bars;
        if (poisoned) PoisonBarsAfter(bars);
        for (int32_t n = 0; n < SisuSeriesSlotCount; ++n) SisuSeriesSlot(n).Clear();
        Blank(MainState.SisuBox, shown.Width, 6 * 3 * kUnit, RGB(0, 0, 0));
        CallSisuEntry(kind, SisuKindArgs(kind, shown.Start, bars, SisuDrawChart, &MainState.SisuBox.Canvas(),
                                         3 * kUnit, 1));
        // copy() detaches the picture from the canvas; the next run draws on the same box and must
        // not alter a result already taken.
        TRun result{MainState.SisuBox.Image().copy(), {}};
        for (int32_t n = 0; n < SisuSeriesSlotCount; ++n)
            result.Series.insert(result.Series.end(), SisuSeriesSlot(n).Value,
                                 SisuSeriesSlot(n).Value + SisuSeriesLast + 1);
        return result;
    };
    for (int32_t kind = 1; kind <= SisuKindCount; ++kind) {
        if (SisuKindEntry(kind) == nullptr) continue;  // the user panes are macros
        SCOPED_TRACE(kind);
        const TRun clean = run(kind, false);
        const TRun poisoned = run(kind, true);
        EXPECT_TRUE(clean.Image == poisoned.Image);
        // Compares bits, not values, so NaN matches an identical NaN, which a float comparison
        // would report as a difference.
        EXPECT_EQ(0, std::memcmp(clean.Series.data(), poisoned.Series.data(), clean.Series.size() * sizeof(float)));
    }
    *KabukaData = *loaded;
}

}  // namespace
