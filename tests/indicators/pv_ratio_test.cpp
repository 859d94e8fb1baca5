#include "indicators/pv_ratio.h"

#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pane_env.h"
#include "indicators/sisu_work_run.h"

#include <gtest/gtest.h>

#include "state/main_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

namespace {

class PvRatio : public SisuPaneEnv {
protected:
    static void SetBars(const std::vector<float>& closes, const std::vector<float>& volumes) {
        SetCloses(closes);
        for (size_t k = 0; k < volumes.size(); ++k) KabukaData->Rec[k + 1].Dekidaka = volumes[k];
    }
    static TSisuPaneArgs PvArgs(uint8_t use, int32_t end, int32_t p1, int32_t p2, int32_t p3) {
        TSisuPaneArgs a = SisuKindArgs(1, 1, end, use, &MainState.SisuBox.Canvas(), 200);
        a.Period1 = p1;
        a.Period2 = p2;
        a.Period3 = p3;
        return a;
    }
    // The deviation of the close from the volume-weighted average, in per mille.
    static double Dev(double close, double spv, double sv) {
        return (close - spv / sv) / (spv / sv) * 1000;
    }
};

TEST_F(PvRatio, CumulativeWarmUpThenWindowOfCountedBars) {
    SetBars({100, 110, 120, 130, 125, 0, 140}, {10, 20, 30, 40, 0, 5, 10});
    DispSisuPvRatio(PvArgs(SisuDrawMacroFill, 7, 3, 0, 0));
    const TSisuSeries& s = *PvRatioSeries1;
    // Warm-up over bars 1..3, the average cumulative from bar 1.
    double p = 0;
    EXPECT_EQ(0.0f, s[1]);  // deviation 0 keeps the previous value
    p = p + (Dev(110, 3200, 30) - p) * 0.2;
    EXPECT_NEAR(p, s[2], 1e-3);
    p = p + (Dev(120, 6800, 60) - p) * 0.2;
    EXPECT_NEAR(p, s[3], 1e-3);
    // Bar 4: the window of bars 2..4.
    p = p + (Dev(130, 2200 + 3600 + 5200, 20 + 30 + 40) - p) * 0.2;
    EXPECT_NEAR(p, s[4], 1e-3);
    // Bar 5 has no volume: it takes bar 4's 40.
    p = p + (Dev(125, 3600 + 5200 + 40 * 125, 30 + 40 + 40) - p) * 0.2;
    EXPECT_NEAR(p, s[5], 1e-3);
    // Bar 6 has no close: its deviation is -1000. It is not counted, yet its volume stays in
    // the sums: bar 7's window runs back over it to bar 4, its third counted bar.
    p = p + (-1000 - p) * 0.2;
    EXPECT_NEAR(p, s[6], 1e-3);
    p = p + (Dev(140, 5200 + 40 * 125 + 0 + 1400, 40 + 40 + 5 + 10) - p) * 0.2;
    EXPECT_NEAR(p, s[7], 1e-3);
    // Only P1 set: the other lines stay empty.
    for (int32_t i = 1; i <= 7; ++i) EXPECT_EQ(0.0f, (*PvRatioSeries2)[i]);
}

TEST_F(PvRatio, CompositeAndPeriodMessage) {
    std::vector<float> closes, volumes;
    for (int k = 0; k < 80; ++k) {
        closes.push_back(500.0f + 20.0f * ((k / 5) % 2));
        volumes.push_back(1000.0f + k);
    }
    SetBars(closes, volumes);
    DispSisuPvRatio(PvArgs(SisuDrawPrecalc, 80, 0, 5, 0));
    for (int32_t i : {20, 50, 80})
        EXPECT_FLOAT_EQ(2.0f * (*PvRatioSeries2)[i], (*SumSisuSeries)[i]) << i;

    EXPECT_EQ(0, DispSisuPvRatio(PvArgs(SisuDrawChart, 80, 0, 0, 0)));
    bool red = false;
    for (int x = 3; x < 200; ++x)
        for (int y = 208; y < 230; ++y) red = red || (Pixel(x, y) & 0xFF) > 150;
    EXPECT_TRUE(red);
}

TEST_F(PvRatio, RowsFollowTheUpsideDownChart) {
    std::vector<float> closes, volumes;
    for (int k = 0; k < 120; ++k) {
        closes.push_back(k < 60 ? 500.0f : 560.0f);  // a step up: positive values after it
        volumes.push_back(1000.0f);
    }
    SetBars(closes, volumes);
    SetSettingColor(58, RGB(0, 210, 0));
    auto rowsWithLine = [](bool above) {
        int n = 0;
        for (int x = 0; x < 400; ++x)
            for (int y = above ? 0 : 201; y < (above ? 199 : 400); ++y)
                n += Pixel(x, y) == RGB(0, 210, 0);
        return n;
    };
    DispSisuPvRatio(PvArgs(SisuDrawChart, 120, 10, 0, 0));
    EXPECT_GT(rowsWithLine(true), 0);
    EXPECT_EQ(0, rowsWithLine(false));
    MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 400, 400});
    Settings.ReverseChartFlag = true;
    DispSisuPvRatio(PvArgs(SisuDrawChart, 120, 10, 0, 0));
    EXPECT_EQ(0, rowsWithLine(true));
    EXPECT_GT(rowsWithLine(false), 0);
}



// The pane computes its lines one after the other on one working copy, refreshed before a
// line only when the line before it changed it (a rescale or a volume filled in): each line
// must come out as from the caller's bars.
TEST_F(PvRatio, EachLineOfThePaneComputesFromTheCallersBars) {
    auto expected = std::make_unique<TSisuSeries>();
    for (const bool mark : {true, false}) {
        for (const bool holes : {true, false}) {
            SCOPED_TRACE(testing::Message() << (mark ? "rights-off" : "none") << ", "
                                            << (holes ? "holes" : "no holes"));
            RandomPaneBars(mark ? std::initializer_list<int32_t>{150} : std::initializer_list<int32_t>{}, holes);
            TSisuPaneArgs a = PvArgs(SisuDrawMacroFill, 300, 10, 21, 5);
            a.IssueIndex = kIssue;
            DispSisuPvRatio(a);
            const int32_t periods[3] = {10, 21, 5};
            TSisuSeries* const series[3] = {a.Series1, a.Series2, a.Series3};
            for (int32_t k = 0; k < 3; ++k) {
                TSisuWorkCopy copy(*KabukaData);
                const TPvRatioRange range = CalcSisuPvRatio(a, copy.Bars(), periods[k], *expected);
                EXPECT_EQ(mark || holes, range.CopyChanged);
                int32_t differ = 0;
                for (int32_t i = 0; i <= 300; ++i)
                    differ += expected->Value[i] != series[k]->Value[i];
                EXPECT_EQ(0, differ) << "line " << k + 1;
            }
        }
    }
}

// The smoothing's Single, rounded on the bits, against the conversion: random doubles over
// the whole range it serves (and beyond, where it must decline), and the halfway cases and
// one double step either side of them, which it must decline and round exactly.
TEST(SingleRounding, SameAsTheConversionWhereItAccepts) {
    std::mt19937_64 random(7);
    int32_t differ = 0, accepted = 0, declined = 0;
    auto check = [&](double r, bool expectDeclined) {
        double actual = 0.0;
        if (!QuickSingleRound(r, actual)) {
            ++declined;
            return;
        }
        ++accepted;
        EXPECT_FALSE(expectDeclined) << std::hexfloat << r;
        const double expected = static_cast<float>(r);
        if (std::memcmp(&expected, &actual, sizeof expected) != 0 && differ++ < 5)
            ADD_FAILURE() << std::hexfloat << r << ": " << expected << " against " << actual;
    };
    std::uniform_int_distribution<int> exponent(-130, 130);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    for (int k = 0; k < 1000000; ++k) {
        const double r = std::ldexp(mantissa(random), exponent(random)) * (k % 2 ? -1 : 1);
        check(r, false);
        // The Single's halfway point above r and one double step either side of it.
        const float f = static_cast<float>(r);
        const double half = (double(f) + double(std::nextafter(f, 2.0f * f))) / 2.0;
        if (std::fabs(half) >= 0x1p-126 && std::fabs(half) < 0x1p127) check(half, true);
        check(std::nextafter(half, 0.0), false);
        check(std::nextafter(half, 2.0 * half), false);
    }
    for (const double r : {1.0, -1.0, 0.0, 0x1p-126, 0x1.ffffffp126, 0x1.fffffffffffffp126,
                           0x1p127, double(std::numeric_limits<float>::max()), 1e-30, 1e-40,
                           123456.789, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()})
        check(r, false);
    EXPECT_EQ(0, differ);
    // It takes nearly all values of the range: a test that passed by declining is no test.
    EXPECT_GT(accepted, 2500000);
    EXPECT_GT(declined, 900000);
}

// The calculation runs plain stretches (volume and close on every bar, no rights-off) in a
// loop of their own, with the sums and deviations prepared ahead: against the bar-by-bar
// form it replaced, over long random series with fractional prices and volumes, bars
// without volume or close, and rights-offs, for short and long windows.
TEST_F(PvRatio, PlainStretchesAsTheBarByBarForm) {
    constexpr int32_t kBars = 12000;
    // The bar-by-bar form: each bar tests for a rescale, a missing volume and the window's
    // edges itself.
    auto reference = [](const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t n,
                        TSisuSeries& out) {
        auto counted = [](const TKabukaRec& r) { return r.Dekidaka != 0.0f && r.Close != 0.0f; };
        auto deviation = [](double close, double spv, double sv) {
            const double avg = sv != 0.0 ? spv / sv : 0.0;
            return avg != 0.0 ? (close - avg) / avg * 1000.0 : 0.0;
        };
        out.Clear();
        const int32_t end = args.EndDno;
        TKabukaRec* const c = work.Rec;
        int32_t j = std::max(args.StartDno - n - 10, 0);
        double spv = 0.0, sv = 0.0;
        float p = 0.0f;
        int64_t count = 1;
        do {
            ++j;
            if (counted(c[j])) {
                spv += double(c[j].Dekidaka) * c[j].Close;
                sv += c[j].Dekidaka;
                const double value = deviation(c[j].Close, spv, sv);
                out.Value[j] = value == 0.0 ? p : static_cast<float>(p + (value - p) * 0.2);
                if (out.Value[j] != 0.0f) p = out.Value[j];
                ++count;
            }
        } while (count != int64_t(n) + 1 && j != MaxBarCount);
        if (j == MaxBarCount) return;
        int32_t start = -1;
        auto addBar = [&](int32_t k, double sign) {
            spv += sign * double(c[k].Dekidaka) * c[k].Close;
            sv += sign * c[k].Dekidaka;
        };
        auto windowAfresh = [&](int32_t i) {
            spv = sv = 0.0;
            int64_t counted_ = 0;
            int32_t k = i;
            for (; k >= 1 && counted_ < n; --k) {
                addBar(k, 1.0);
                if (counted(c[k])) ++counted_;
            }
            return counted_ == n ? k + 1 : -1;
        };
        float last = c[j].Dekidaka;
        for (int32_t i = j + 1; i <= end; ++i) {
            const bool rescale = !c[i - 1].KenriDate.Empty();
            if (rescale) ApplySisuKenri(args.IssueIndex, i, n, work, j + 1);
            if (c[i].Dekidaka == 0.0f) c[i].Dekidaka = last;
            if (rescale || start < 0) {
                start = windowAfresh(i);
            } else {
                addBar(i, 1.0);
                if (counted(c[i])) {
                    addBar(start, -1.0);
                    ++start;
                    while (!counted(c[start])) addBar(start++, -1.0);
                }
            }
            last = c[i].Dekidaka;
            if (start < 0) continue;
            const double value = deviation(c[i].Close, spv, sv);
            out.Value[i] = static_cast<float>(p + (value - p) * 0.2);
            if (out.Value[i] != 0.0f) p = out.Value[i];
        }
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<float> step(-3.0f, 3.0f), volume(0.5f, 90000.0f);
    std::uniform_int_distribution<int> odd(0, 199);
    float close = 700.0f;
    for (int32_t i = 1; i <= kBars; ++i) {
        TKabukaRec& b = KabukaData->Rec[i];
        close = std::max(20.0f, close + step(random));
        b.Date = "150301";
        b.Open = b.High = b.Low = close;
        const int o = odd(random);
        b.Close = o == 0 ? 0.0f : close + 0.37f;                // no close
        b.Dekidaka = o == 1 || o == 2 ? 0.0f : volume(random);  // no volume
        b.KenriDate = "";
    }
    // Plain stretches a window long, shorter and longer around the holes; two rights-offs.
    for (int32_t i = 3000; i <= 3400; i += 7) KabukaData->Rec[i].Dekidaka = 0.0f;
    KabukaData->Rec[5000].KenriDate = "150301";
    KabukaData->Rec[9000].KenriDate = "150301";
    MainState.KenriList.Clear();
    MainState.KenriList.Add("1301=20150301:1:30");
    KabukaCount = kBars;
    auto expected = std::make_unique<TSisuSeries>();
    auto actual = std::make_unique<TSisuSeries>();
    for (const int32_t n : {1, 2, 9, 21, 150}) {
        for (const int32_t startDno : {1, 4000}) {
            TSisuPaneArgs a = PvArgs(SisuDrawMacroFill, kBars, n, 0, 0);
            a.IssueIndex = kIssue;
            a.StartDno = startDno;
            TSisuWorkCopy copy(*KabukaData), referenceCopy(*KabukaData);
            CalcSisuPvRatio(a, copy.Bars(), n, *actual);
            reference(a, referenceCopy.Bars(), n, *expected);
            int32_t differ = 0, first = -1;
            for (int32_t i = 0; i <= kBars; ++i) {
                if (std::memcmp(&expected->Value[i], &actual->Value[i], sizeof(float)) != 0 &&
                    differ++ == 0)
                    first = i;
            }
            EXPECT_EQ(0, differ) << "period " << n << " from " << startDno << ", first at "
                                 << first;
            // The copies end alike too (volumes filled in, rescales).
            int32_t copiesDiffer = 0;
            for (int32_t i = 1; i <= kBars; ++i)
                copiesDiffer += copy.Bars().Rec[i].Dekidaka != referenceCopy.Bars().Rec[i].Dekidaka ||
                                copy.Bars().Rec[i].Close != referenceCopy.Bars().Rec[i].Close;
            EXPECT_EQ(0, copiesDiffer) << "period " << n;
        }
    }
}

}  // namespace
