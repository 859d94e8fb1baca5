#include "indicators/stochastics.h"

#include "indicators/block_extremes.h"
#include "sisu_pane_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <random>

namespace {

class Stochastics : public SisuPaneEnv {
protected:
    TSisuPaneArgs StcArgs(uint8_t use, int32_t endDno, int32_t p1, int32_t p2, int32_t p3) {
        TSisuPaneArgs a = Args(use, 1, endDno);
        a.Period1 = p1;
        a.Period2 = p2;
        a.Period3 = p3;
        a.Series1 = StcSeries1;
        a.Series2 = StcSeries2;
        a.Series3 = StcSeries3;
        return a;
    }
    static void SetBars(const std::vector<std::array<float, 3>>& hlc) {
        for (size_t k = 0; k < hlc.size(); ++k) {
            TKabukaRec& bar = KabukaData->Rec[k + 1];
            bar.Date = "050301";
            bar.Open = hlc[k][2];
            bar.High = hlc[k][0];
            bar.Low = hlc[k][1];
            bar.Close = hlc[k][2];
        }
    }
    static void SetRandomBars(int32_t count, uint32_t seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> step(-30, 30), spread(0, 25);
        std::vector<std::array<float, 3>> hlc;
        float c = 2000;
        for (int32_t i = 0; i < count; ++i) {
            c += static_cast<float>(step(rng));
            hlc.push_back({c + static_cast<float>(spread(rng)), c - static_cast<float>(spread(rng)), c});
        }
        SetBars(hlc);
    }
};

TEST_F(Stochastics, LanesKRatioOfSumsAndSlowMeanByHand) {
    // High, low, close; the low of bar 5 is 0 and never becomes the lowest low.
    SetBars({{12, 8, 10}, {13, 9, 12}, {14, 10, 11}, {15, 11, 14},
             {14, 0, 12}, {16, 12, 15}, {15, 13, 14}});
    DispSisuSTC(StcArgs(SisuDrawSeriesFill, 7, 3, 2, 2));
    // %K from bar a + 2 = 5: bar 5 (12 - 10) / (15 - 10), bar 6 (15 - 11) / (16 - 11),
    // bar 7 (14 - 12) / (16 - 12).
    const float k[] = {0, 0, 0, 0, 0, 40, 80, 50};
    // %D from bar b + 2 = 4: sums of the numerators over the sums of the denominators.
    const float d[] = {0, 0, 0, 0, 0, 40, 60, 600.0f / 9};
    // Slow %D: mean of two %D values, the first one halved by the zero before it.
    const float slow[] = {0, 0, 0, 0, 0, 20, 50, (60 + 600.0f / 9) / 2};
    for (int32_t i = 1; i <= 7; ++i) {
        EXPECT_FLOAT_EQ(k[i], (*StcSeries1)[i]) << i;
        EXPECT_FLOAT_EQ(d[i], (*StcSeries2)[i]) << i;
        EXPECT_FLOAT_EQ(slow[i], (*StcSeries3)[i]) << i;
    }
    // A window whose highest high equals its lowest low leaves %K at 0.
    SetBars({{10, 10, 10}, {10, 10, 10}, {10, 10, 10}, {10, 10, 10}, {10, 10, 10}});
    DispSisuSTC(StcArgs(SisuDrawSeriesFill, 5, 3, 2, 2));
    EXPECT_EQ(0, (*StcSeries1)[5]);
    EXPECT_EQ(0, (*StcSeries2)[5]);
}

// A NaN among the highs or lows makes the window extremes depend on the order of the
// comparisons: %K then follows the block extremes (a NaN extreme counts as no high or no
// low).
TEST_F(Stochastics, NaNPricesTakeTheBlockExtremes) {
    constexpr int32_t kCount = 600, a = 13;
    SetRandomBars(kCount, 7);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int32_t i : {40, 41, 200, 333}) KabukaData->Rec[i].High = nan;
    for (int32_t i : {90, 334, 500}) KabukaData->Rec[i].Low = nan;
    auto reference = std::make_unique<TBarExtremes>();
    reference->Fill(KabukaData->Rec, a + 2, kCount, a);
    for (TStcForm form : {TStcForm::Widest, TStcForm::FourLane}) {
        CalcSisuSTC(TSisuCalcRange{*KabukaData, kIssue, 1, kCount, kCount}, a, 6, 6,
                    *StcSeries1, *StcSeries2, *StcSeries3, form);
        int32_t nanCount = 0;  // windows whose block extreme is NaN
        for (int32_t i = a + 2; i <= kCount; ++i) {
            const TKabukaRec& bar = KabukaData->Rec[i];
            const float highest = reference->Highest.At(i), lowest = reference->Lowest.At(i);
            nanCount += std::isnan(highest) + std::isnan(lowest);
            const double hh = std::max(0.0f, highest);
            const double ll = std::min(2147483648.0f, lowest);
            const float nm = static_cast<float>(bar.Close - ll);
            const float dn = static_cast<float>(hh - ll);
            const float k = dn != 0 ? static_cast<float>(100.0 * nm / dn) : 0.0f;
            const float actual = (*StcSeries1)[i];
            EXPECT_EQ(0, std::memcmp(&k, &actual, sizeof k))
                << (form == TStcForm::Widest ? "widest " : "four lanes ") << i << ": " << k
                << " " << actual;
        }
        EXPECT_GT(nanCount, 0);
    }
}

// Whatever the series held before, they read as cleared first: 0 wherever a line is not
// computed (before its first bar, before the range, a period of 0), and slow %D averages
// those zeros.
TEST_F(Stochastics, SeriesReadAsClearedFirst) {
    constexpr int32_t kCount = 400;
    SetRandomBars(kCount, 11);
    const int32_t cases[][4] = {{13, 6, 6, 1},  {13, 0, 6, 50}, {5, 14, 0, 200},
                                {40, 2, 9, 30}, {3, 3, 3, 399}, {13, 6, 6, 401}};
    auto k = std::make_unique<TSisuSeries>(), d = std::make_unique<TSisuSeries>(),
         slow = std::make_unique<TSisuSeries>();
    auto ck = std::make_unique<TSisuSeries>(), cd = std::make_unique<TSisuSeries>(),
         cslow = std::make_unique<TSisuSeries>();
    for (const auto& p : cases) {
        SCOPED_TRACE(testing::Message() << p[0] << " " << p[1] << " " << p[2] << " from " << p[3]);
        for (TSisuSeries* s : {k.get(), d.get(), slow.get()})
            std::fill(std::begin(s->Value), std::end(s->Value), 7.0f);
        for (TSisuSeries* s : {ck.get(), cd.get(), cslow.get()}) s->Clear();
        const TSisuCalcRange range{*KabukaData, kIssue, p[3], kCount, kCount};
        CalcSisuSTC(range, p[0], p[1], p[2], *k, *d, *slow);
        CalcSisuSTC(range, p[0], p[1], p[2], *ck, *cd, *cslow);
        EXPECT_EQ(0, std::memcmp(k->Value, ck->Value, sizeof k->Value));
        EXPECT_EQ(0, std::memcmp(d->Value, cd->Value, sizeof d->Value));
        EXPECT_EQ(0, std::memcmp(slow->Value, cslow->Value, sizeof slow->Value));
        EXPECT_EQ(0, (*k)[p[3] - 1]);
        EXPECT_EQ(0, (*slow)[kCount + 1]);
    }
}

TEST_F(Stochastics, NegativePeriodComputesButIsNotDrawn) {
    SetSettingColor(58, RGB(0, 200, 0));
    SetSettingColor(59, RGB(200, 200, 0));
    SetSettingColor(60, RGB(200, 0, 200));
    SetRandomBars(300, 9);
    DispSisuSTC(StcArgs(SisuDrawChart, 300, -13, 6, 6));
    EXPECT_FALSE(ColourInRows(RGB(0, 200, 0), 0, 399));
    EXPECT_TRUE(ColourInRows(RGB(200, 200, 0), 0, 399));
    EXPECT_TRUE(ColourInRows(RGB(200, 0, 200), 0, 399));
    // The same values as with period 13, %K from bar 15, slow %D there the first %D over 6.
    TSisuSeries k = *StcSeries1, slow = *StcSeries3;
    DispSisuSTC(StcArgs(SisuDrawSeriesFill, 300, 13, 6, 6));
    for (int32_t i = 1; i <= 300; ++i) {
        EXPECT_EQ(k[i], (*StcSeries1)[i]) << i;
        EXPECT_EQ(slow[i], (*StcSeries3)[i]) << i;
    }
    EXPECT_EQ(0, (*StcSeries1)[14]);
    EXPECT_NE(0, (*StcSeries1)[15]);
    EXPECT_EQ(0, (*StcSeries2)[14]);
    EXPECT_FLOAT_EQ((*StcSeries2)[15] / 6, (*StcSeries3)[15]);

    // %K no longer than %D: the first %D value is at bar b + 2 and slow %D there is that
    // value over c.
    DispSisuSTC(StcArgs(SisuDrawSeriesFill, 300, 2, 3, 3));
    EXPECT_EQ(0, (*StcSeries2)[4]);
    EXPECT_NE(0, (*StcSeries2)[5]);
    EXPECT_FLOAT_EQ((*StcSeries2)[5] / 3, (*StcSeries3)[5]);

    // The most negative period is a length like any other, beyond every bar.
    DispSisuSTC(StcArgs(SisuDrawChart, 300, INT32_MIN, 6, 6));
    EXPECT_EQ(0, (*StcSeries1)[300]);

    // A slow period longer than the bars before %D starts averages zeros before bar 1
    // rather than failing.
    DispSisuSTC(StcArgs(SisuDrawSeriesFill, 300, 3, 2, 9));
    EXPECT_FLOAT_EQ((*StcSeries2)[5] / 9, (*StcSeries3)[5]);
    EXPECT_NE(0, (*StcSeries3)[300]);
}

TEST_F(Stochastics, MessageLevelTestAndComposite) {
    SetRandomBars(100, 4);
    DispSisuSTC(StcArgs(SisuDrawChart, 100, 0, 6, 6));
    EXPECT_TRUE(ColourInRows(clRed, 200, 230));
    EXPECT_EQ(0, (*StcSeries2)[50]);

    DispSisuSTC(StcArgs(SisuDrawSeriesFill, 100, 13, 6, 6));
    const float d = (*StcSeries2)[100];
    SisuHighLevelText = "0";  // %D, not slow %D, is tested
    EXPECT_EQ(d >= 0 ? 2 : 0, DispSisuSTC(StcArgs(SisuDrawLevelTest, 100, 13, 6, 0)));
    SisuHighLevelText = "101";
    EXPECT_EQ(0, DispSisuSTC(StcArgs(SisuDrawLevelTest, 100, 13, 6, 6)));

    // Use 4 adds 2 x (slow %D - 50), or of %D when there is no slow %D.
    DispSisuSTC(StcArgs(SisuDrawPrecalc, 100, 13, 6, 6));
    EXPECT_FLOAT_EQ(2 * ((*StcSeries3)[60] - 50), (*SumSisuSeries)[60]);
    SumSisuSeries->Clear();
    DispSisuSTC(StcArgs(SisuDrawPrecalc, 100, 13, 6, 0));
    EXPECT_FLOAT_EQ(2 * ((*StcSeries2)[60] - 50), (*SumSisuSeries)[60]);
}

}  // namespace
