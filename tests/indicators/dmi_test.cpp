#include "indicators/dmi.h"

#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pane_env.h"

#include <gtest/gtest.h>

#include "platform/cpu_features.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

class Dmi : public SisuPaneEnv {
protected:
    // Bars 1..count with a wandering high, low and close.
    static void SetWanderingBars(int32_t count) {
        for (int32_t i = 1; i <= count; ++i) {
            TKabukaRec& b = KabukaData->Rec[i];
            const float mid = 1000.0f + 40.0f * std::sin(i * 0.37f) + 3.0f * (i % 5);
            b.Date = "050301";
            b.Open = mid;
            b.High = mid + 5.0f + (i % 3);
            b.Low = mid - 4.0f - (i % 4);
            b.Close = mid + ((i % 2) ? 2.0f : -2.0f);
            b.Dekidaka = 1000;
        }
    }
    static TSisuPaneArgs DmiArgs(uint8_t use, int32_t start, int32_t end, int32_t n) {
        TSisuPaneArgs a = SisuKindArgs(17, start, end, use, &MainState.SisuBox.Canvas(), 100);
        a.Period1 = n;
        return a;
    }
};

TEST_F(Dmi, WindowSumsByHand) {
    SetWanderingBars(200);
    DispSisuDMI(DmiArgs(SisuDrawMacroFill, 100, 200, 14));
    const TKabukaRec* c = KabukaData->Rec;
    EXPECT_EQ(0.0f, (*DmiPlusDiSeries)[115]);
    EXPECT_EQ(0.0f, (*DmiDxSeries)[115]);
    EXPECT_NE(0.0f, (*DmiPlusDiSeries)[116]);
    EXPECT_NE(0.0f, (*DmiMinusDiSeries)[116]);
    for (int32_t i : {116, 150}) {
        // Wilder's movements and true range over the plain window of 14 bars; an unchanged
        // high or low moves in neither direction.
        double sp = 0, sm = 0, tr = 0;
        for (int32_t j = i - 13; j <= i; ++j) {
            const double up = c[j].High - c[j - 1].High;
            const double dn = c[j].Low - c[j - 1].Low;
            if (up > 0 && dn > 0) {
                sp += up;  // both rose
            } else if (up < 0 && dn < 0) {
                sm += -dn;  // both fell
            } else if (up > 0 && dn < 0) {
                // An outside bar: the larger movement counts, equal ones cancel.
                if (up > -dn) sp += up;
                if (up < -dn) sm += -dn;
            }
            tr += std::max({double(c[j].High) - c[j].Low, double(c[j].High) - c[j - 1].Close,
                            std::fabs(double(c[j].Low) - c[j - 1].Close)});
        }
        EXPECT_NEAR(sp / tr * 100, (*DmiPlusDiSeries)[i], 1e-3) << i;
        EXPECT_NEAR(sm / tr * 100, (*DmiMinusDiSeries)[i], 1e-3) << i;
        EXPECT_NEAR(std::fabs(sp - sm) / (sp + sm) * 100, (*DmiDxSeries)[i], 1e-3) << i;
    }
    // ADX: the mean of the last 14 DX (the bars before 116 count as 0); ADXR with ADX 14 back.
    double sumDx = 0;
    for (int32_t j = 130 - 13; j <= 130; ++j) sumDx += (*DmiDxSeries)[j];
    EXPECT_NEAR(sumDx / 14, (*DmiAdxSeries)[130], 1e-3);
    EXPECT_NEAR(((*DmiAdxSeries)[130] + (*DmiAdxSeries)[116]) / 2, (*DmiAdxrSeries)[130], 1e-4);
}

TEST_F(Dmi, MovementRulesAndFlatPrices) {
    // Flat bars: no true range, every value 0.
    SetCloses(std::vector<float>(80, 300.0f));
    DispSisuDMI(DmiArgs(SisuDrawMacroFill, 1, 80, 5));
    for (int32_t i = 1; i <= 80; ++i) {
        EXPECT_EQ(0.0f, (*DmiPlusDiSeries)[i]);
        EXPECT_EQ(0.0f, (*DmiAdxrSeries)[i]);
    }
    // Bar 20 an outside bar (high +2, low -2): neither movement, so the window that holds
    // only it and flat bars has a true range but no DI.
    KabukaData->Rec[20].High = 302.0f;
    KabukaData->Rec[20].Low = 298.0f;
    DispSisuDMI(DmiArgs(SisuDrawMacroFill, 1, 80, 5));
    EXPECT_EQ(0.0f, (*DmiPlusDiSeries)[20]);
    EXPECT_EQ(0.0f, (*DmiMinusDiSeries)[20]);
    // Only a rising high and low in the window: DX exactly 100.
    KabukaData->Rec[20].Low = 301.0f;
    KabukaData->Rec[20].Close = 301.0f;
    for (int32_t i = 21; i <= 80; ++i)
        KabukaData->Rec[i].High = KabukaData->Rec[i].Low = KabukaData->Rec[i].Close =
            KabukaData->Rec[i].Open = 301.0f;
    DispSisuDMI(DmiArgs(SisuDrawMacroFill, 1, 80, 5));
    EXPECT_EQ(100.0f, (*DmiDxSeries)[22]);

    // Period 0 outside the chart: the empty window stops the calculation quietly.
    DispSisuDMI(DmiArgs(SisuDrawSeriesFill, 1, 80, 0));
    for (int32_t i = 1; i <= 80; ++i) EXPECT_EQ(0.0f, (*DmiDxSeries)[i]);
}

TEST_F(Dmi, PaneDrawsLegendAndLinesOrThePeriodMessage) {
    for (int32_t line = 0; line < 3; ++line)
        SetSettingColor(58 + line, RGB(10 + 100 * line, 200, 30));
    SetWanderingBars(300);
    Settings.RangeStartDno = 1;
    Settings.RangeEndDno = 300;
    DispSisuDMI(DmiArgs(SisuDrawChart, 1, 300, 14));
    int found[3] = {0, 0, 0};
    for (int x = 140; x < 400; ++x)
        for (int y = 0; y < 400; ++y)
            for (int l = 0; l < 3; ++l) found[l] += Pixel(x, y) == RGB(10 + 100 * l, 200, 30);
    for (int l = 0; l < 3; ++l) EXPECT_GT(found[l], 20) << l;
    // The legend's white rule at base - 3.5 units: base = 100 + round(50 + 50).
    auto whiteRule = [] {
        for (int x = 0; x < 140; ++x)
            for (int y = 23; y <= 27; ++y)
                if (Pixel(x, y) == clWhite) return true;
        return false;
    };
    EXPECT_TRUE(whiteRule());

    MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 400, 400});
    DispSisuDMI(DmiArgs(SisuDrawChart, 1, 300, 0));
    EXPECT_FALSE(whiteRule());
    bool red = false;
    for (int x = 3; x < 200; ++x)
        for (int y = 108; y < 130; ++y) red = red || (Pixel(x, y) & 0xFF) > 150;
    EXPECT_TRUE(red);
}

TEST_F(Dmi, KindRowsPassAllFiveSeriesAndTheMode) {
    const TSisuPaneArgs a = SisuKindArgs(18, 1, 100, SisuDrawChart, nullptr);
    EXPECT_EQ(2, a.Kind);
    EXPECT_EQ(DmiPlusDiSeries, a.Series1);
    EXPECT_EQ(DmiDxSeries, a.Series3);
    EXPECT_EQ(DmiAdxSeries, a.Series4);
    EXPECT_EQ(DmiAdxrSeries, a.Series5);
    EXPECT_EQ(1, SisuKindArgs(17, 1, 100, 0, nullptr).Kind);
    EXPECT_EQ(nullptr, SisuKindArgs(7, 1, 100, 0, nullptr).Series4);
}

// The four-lane and the two-lane movements agree to the bit, ties, zeros of either sign,
// infinities and NaNs included, whatever the stretch's start and length (the lanes' tails).
TEST(DmiMovements, WideAndNarrowFormsAgree) {
    if (!CpuHasAvx2()) GTEST_SKIP() << "no AVX2: only the two-lane form runs here";
    constexpr int32_t kCount = 2000;
    std::mt19937 random(15);
    const float specials[] = {0.0f, -0.0f, std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), 1e-30f};
    std::vector<float> prices[3];
    for (std::vector<float>& v : prices) {
        v.resize(kCount + 1);
        float p = 500.0f;
        for (float& x : v) {
            const uint32_t r = random() % 100;
            if (r < 3) {
                x = specials[random() % 6];
                continue;
            }
            if (r >= 20) p += static_cast<float>(static_cast<int32_t>(random() % 21) - 10) * 0.25f;
            x = p;  // else a tie with the bar before
        }
    }
    auto bits = [](const auto& v) {
        std::vector<unsigned char> b(v.size() * sizeof v[0]);
        std::memcpy(b.data(), v.data(), b.size());
        return b;
    };
    for (const auto& range : {std::pair<int32_t, int32_t>{1, kCount}, {2, 2}, {3, 9},
                              {5, 1234}, {17, kCount - 3}}) {
        std::vector<float> plus[2], minus[2];
        std::vector<double> trueRange[2];
        for (int32_t form = 0; form < 2; ++form) {
            plus[form].assign(kCount + 1, 7.0f);
            minus[form].assign(kCount + 1, 7.0f);
            trueRange[form].assign(kCount + 1, 7.0);
            (form == 0 ? DmiMovementsWide : DmiMovementsNarrow)(
                prices[0].data(), prices[1].data(), prices[2].data(), range.first,
                range.second, plus[form].data(), minus[form].data(), trueRange[form].data());
        }
        EXPECT_EQ(bits(plus[0]), bits(plus[1])) << range.first << ".." << range.second;
        EXPECT_EQ(bits(minus[0]), bits(minus[1])) << range.first << ".." << range.second;
        EXPECT_EQ(bits(trueRange[0]), bits(trueRange[1])) << range.first << ".." << range.second;
    }
}


// The ratios and the averages from window sums, in four lanes, in two and bar by bar as
// written plainly, agree to the bit: sums with no range, no movement, equal movements,
// infinities and NaNs, over stretches whose lengths leave every tail.
TEST(DmiRatios, EveryFormAgreesWithThePlainOne) {
    constexpr int32_t kCount = 3000;
    std::mt19937 random(23);
    const double specials[] = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), 1e-300, 3.0};
    std::vector<double> sums[3];
    for (std::vector<double>& v : sums) {
        v.resize(kCount + 1);
        for (double& x : v)
            x = random() % 10 < 2 ? specials[random() % 6]
                                  : static_cast<double>(random() % 100000) * 0.125;
    }
    auto bits = [](const std::vector<float>& v) {
        std::vector<uint32_t> b(v.size());
        std::memcpy(b.data(), v.data(), v.size() * sizeof v[0]);
        return b;
    };
    const TDmiSums in{sums[0].data(), sums[1].data(), sums[2].data()};
    for (const auto& range : {std::pair<int32_t, int32_t>{2, kCount}, {20, 20}, {17, 22},
                              {5, 1234}, {31, kCount - 1}}) {
        const int32_t from = range.first, to = range.second;
        const int64_t n = from - 1 > 14 ? 14 : from - 1;
        std::vector<float> out[3][6];  // +DI, -DI, DX, |DX|, ADX, ADXR of each form
        for (int32_t form = 0; form < 3; ++form) {
            if (form == 0 && !CpuHasAvx2()) continue;
            for (std::vector<float>& v : out[form]) v.assign(kCount + 1, 7.0f);
            const TDmiRatioSeries ratios{out[form][0].data(), out[form][1].data(),
                                         out[form][2].data(), out[form][3].data()};
            float* const adx = out[form][4].data();
            float* const adxr = out[form][5].data();
            if (form == 0) {
                DmiRatiosWide(in, from, to, ratios);
                DmiAveragesWide(sums[0].data(), n, from, to, adx, adxr);
            } else if (form == 1) {
                DmiRatiosNarrow(in, from, to, ratios);
                DmiAveragesNarrow(sums[0].data(), n, from, to, adx, adxr);
            } else {
                for (int32_t i = from; i <= to; ++i) {
                    const double p = sums[0][i], mi = sums[1][i], t = sums[2][i];
                    ratios.PlusDi[i] = t != 0.0 ? static_cast<float>(p / t * 100.0) : 0.0f;
                    ratios.MinusDi[i] = t != 0.0 ? static_cast<float>(mi / t * 100.0) : 0.0f;
                    ratios.Dx[i] = t != 0.0 && p + mi != 0.0
                                       ? static_cast<float>(std::fabs(p - mi) / (p + mi) * 100.0)
                                       : 0.0f;
                    ratios.AbsDx[i] = std::fabs(ratios.Dx[i]);
                }
                for (int32_t i = from; i <= to; ++i)
                    adx[i] = static_cast<float>(sums[0][i] / static_cast<double>(n));
                for (int32_t i = from; i <= to; ++i)
                    adxr[i] = static_cast<float>((double(adx[i]) + adx[i - n]) / 2.0);
            }
        }
        for (int32_t form = 0; form < 2; ++form) {
            if (form == 0 && !CpuHasAvx2()) continue;
            for (int32_t k = 0; k < 6; ++k)
                EXPECT_EQ(bits(out[form][k]), bits(out[2][k]))
                    << (form == 0 ? "four lanes, " : "two lanes, ") << "series " << k << ", "
                    << from << ".." << to;
        }
    }
}

}  // namespace
