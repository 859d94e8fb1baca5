// The calculations keep running window sums (and sliding extremes) where the indicator's
// definition sums its window afresh at every bar. Here each is set against that plain
// form, written straight from the definition, over a long random series that crosses a
// rights-off: the Singles must be the same.
#include "indicators/dmi.h"
#include "indicators/ichimoku.h"
#include "indicators/kairi.h"
#include "indicators/momentum.h"
#include "indicators/psycho.h"
#include "indicators/pv_ratio.h"
#include "indicators/volume_ratio.h"

#include "indicators/sisu_pane_env.h"
#include "core/rounding.h"
#include "core/sisu_periods.h"
#include "data/kenri_adjust.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr int32_t kBars = 12000;
constexpr int32_t kKenriBar = 6000;  // the last bar before a 1:2 split

class RunningSums : public SisuPaneEnv {
protected:
    void SetUp() override {
        SisuPaneEnv::SetUp();
        std::mt19937 random(20240315);
        std::uniform_int_distribution<int> step(-12, 12);
        std::uniform_int_distribution<int> spread(0, 9);
        std::uniform_int_distribution<int> volume(0, 90000);
        float close = 1000.0f;
        for (int32_t i = 1; i <= kBars; ++i) {
            TKabukaRec& b = KabukaData->Rec[i];
            close = std::max(50.0f, close + step(random));
            b.Date = "150301";
            b.Open = close - step(random) / 2;
            b.High = std::max(b.Open, close) + spread(random);
            b.Low = std::min(b.Open, close) - spread(random);
            b.Close = close;
            b.Dekidaka = i % 97 == 0 ? 0.0f : float(volume(random));  // some bars without volume
        }
        KabukaData->Rec[kKenriBar].KenriDate = "150301";
        MainState.KenriList.Add("1301=20150301:1:100");
        KabukaCount = kBars;
        work = std::make_unique<TSisuWorkCopy>(*KabukaData);
        naive = std::make_unique<TSisuSeries>();
        naive->Clear();
    }

    TKabukaDataBlock& Fresh() {
        work->Refresh();
        return work->Bars();
    }
    static void ExpectSame(const TSisuSeries& expected, const TSisuSeries& actual,
                           const char* what) {
        int32_t mismatches = 0, first = 0;
        for (int32_t i = 0; i <= kBars; ++i)
            if (expected.Value[i] != actual.Value[i] && mismatches++ == 0) first = i;
        EXPECT_EQ(0, mismatches) << what << ": first at bar " << first << ", "
                                 << expected.Value[first] << " against " << actual.Value[first];
    }

    std::unique_ptr<TSisuWorkCopy> work;
    std::unique_ptr<TSisuSeries> naive;
    TSisuSeries actual;
    TSisuSeries actual2;
};

TEST_F(RunningSums, DeviationRate) {
    const int32_t n = 13, m = 3;
    TSisuPaneArgs a = Args(SisuDrawMacroFill, 1, kBars);
    CalcSisuKairi(a, Fresh(), n, m, actual);
    // Plain form: the rights-off step at each bar, then the window of n closes afresh.
    TKabukaDataBlock& w = Fresh();
    TSisuSeries ratio;
    ratio.Clear();
    for (int32_t i = 1; i <= kBars; ++i) {
        if (w.Rec[i].Close == 0) continue;
        ApplySisuKenri(kIssue, i, n, w, 1);
        if (i - n + 1 > 0) {
            double sum = 0;
            for (int32_t k = i - n + 1; k <= i; ++k) sum += w.Rec[k].Close;
            const float avg = float(sum / n);
            ratio.Value[i] = float(100.0 * w.Rec[i].Close / avg);
        }
        double r = 0;
        for (int32_t k = std::max(i - m + 1, 0); k <= i; ++k) r += ratio.Value[k];
        naive->Value[i] = i > m ? float(r / m - 100.0) : float(double(ratio.Value[i]) - 100.0);
    }
    ExpectSame(*naive, actual, "deviation");
    EXPECT_GT(actual[kKenriBar + 1], 15.0f);  // the bars before the split were halved
}

TEST_F(RunningSums, RateOfChangeSmoothing) {
    // A price average of 25 bars from the random closes, then the changes smoothed over 8.
    TSisuSeries m;
    m.Clear();
    for (int32_t i = 25; i <= kBars; ++i) {
        double sum = 0;
        for (int32_t k = i - 24; k <= i; ++k) sum += KabukaData->Rec[k].Close;
        m.Value[i] = float(sum / 25);
    }
    TSisuPaneArgs a = Args(SisuDrawMacroFill, 1, kBars);
    // A power of two (whose quotients come from the reciprocal) and another smoothing.
    for (const int32_t smoothing : {8, 5}) {
        const float largest = CalcSisuIdoRate(a, m, 7, smoothing, actual);
        TSisuSeries change;
        change.Clear();
        naive->Clear();
        float naiveLargest = 0;
        for (int32_t i = 2; i <= kBars; ++i) {
            if (m.Value[i - 1] > 0)
                change.Value[i] =
                    float(100.0 * (double(m.Value[i]) - m.Value[i - 1]) / m.Value[i - 1]);
            double sum = 0;
            for (int32_t k = i - smoothing + 1; k <= i; ++k) sum += change.Value[std::max(k, 0)];
            naive->Value[i] = i > smoothing ? float(sum / smoothing) : change.Value[i];
            naiveLargest = std::max(naiveLargest, std::fabs(naive->Value[i]));
        }
        ExpectSame(*naive, actual, "rate of change");
        EXPECT_EQ(naiveLargest, largest) << smoothing;
    }
}

TEST_F(RunningSums, MomentumSmoothingAndMovingAverageMomentum) {
    const int32_t p1 = 4, p2 = 13, p3 = 26;
    // Bars without an open get no value and pass their M over to the next bar; bars
    // without a close keep the last ratios, with an open and without.
    for (const int32_t noOpen : {500, 501, 4000, 9000}) KabukaData->Rec[noOpen].Open = 0;
    for (const int32_t noClose : {700, 701, 702, 5002, 8003}) {
        KabukaData->Rec[noClose].Close = 0;
        if (noClose != 701) KabukaData->Rec[noClose].Open = 0;
    }
    // Both forms the processor may pick.
    for (const TMomentumForm form : {TMomentumForm::Widest, TMomentumForm::TwoLane}) {
        SCOPED_TRACE(form == TMomentumForm::Widest ? "widest" : "two lanes");
        TSisuPaneArgs a = Args(SisuDrawMacroFill, 200, kBars);
        ASSERT_EQ(TMomentumStatus::Computed,
                  CalcMomentumSeries(a, Fresh(), p1, p2, p3, actual, actual2, form));
        // Plain form of the weighted smoothing, the ratios as the calculation forms them.
        TKabukaDataBlock& w = Fresh();
        const int32_t s = p3 + 10;
        for (int32_t i = s; i <= kBars; ++i)
            if (w.Rec[i].Close != 0) ApplySisuKenri(kIssue, i, i - s, w, s);
        TSisuSeries A, B, WA, WB;
        A.Clear(), B.Clear(), WA.Clear(), WB.Clear();
        float last = 0;
        for (int32_t i = s + p3; i <= kBars; ++i) {
            if (w.Rec[i].Close != 0 && w.Rec[i - p3].Close != 0)
                last = float(double(w.Rec[i].Close) / w.Rec[i - p3].Close);
            A.Value[i] = last;
        }
        last = 0;
        for (int32_t i = s + 1; i <= kBars; ++i) {
            if (w.Rec[i].Close != 0 && w.Rec[i].Dekidaka != 0 && w.Rec[i - p2].Close != 0)
                last = float(double(w.Rec[i].Close) / w.Rec[i - p2].Close);
            B.Value[i] = last;
        }
        for (int32_t i = 200 + p2 + 1; i <= kBars; ++i) {
            double sa = 0, sb = 0;
            for (int32_t k = 0; k < p2; ++k) {
                sa += (1 + 0.25 * k) * A.Value[i - p2 + 1 + k];
                sb += (1 + 0.25 * k) * B.Value[i - p2 + 1 + k];
            }
            WA.Value[i] = float(sa / p2);
            WB.Value[i] = float(sb / p2);
        }
        float mPrev = 0;
        for (int32_t i = 200; i <= kBars; ++i) {
            if (w.Rec[i].Open == 0) continue;
            const float mm = float(0.6 * WA.Value[i] + 0.4 * WB.Value[i]);
            const float t = mPrev != 0 ? float(double(mm) / mPrev) : 0.0f;
            mPrev = mm;
            naive->Value[i] = float((double(t) - 1.0) * 100.0);
        }
        ExpectSame(*naive, actual, "MO1");
        // MO2, the mean of the last p1 MO1 values, with p1 a power of two (whose quotients come
        // from the reciprocal) and with another p1; the MO1 values do not depend on p1.
        for (const int32_t q1 : {p1, 5}) {
            if (q1 != p1) {
                ASSERT_EQ(TMomentumStatus::Computed,
                          CalcMomentumSeries(a, Fresh(), q1, p2, p3, actual, actual2, form));
            }
            TSisuSeries mo2;
            mo2.Clear();
            for (int32_t i = 200; i <= kBars; ++i) {
                if (w.Rec[i].Open == 0 || i - q1 + 1 <= 0) continue;
                double sum = 0;
                for (int32_t k = i - q1 + 1; k <= i; ++k) sum += naive->Value[k];
                mo2.Value[i] = float(sum / q1);
            }
            ExpectSame(mo2, actual2, "MO2");
        }

        // Moving-average momentum, N = 10 over the average of 25: the averages afresh per bar,
        // over whole closes (window sums that are Singles) and over closes with a fraction.
        for (const float fraction : {0.0f, 0.3f}) {
            for (int32_t i = 1; i <= kBars; ++i) {
                TKabukaRec& bar = KabukaData->Rec[i];
                bar.Close = std::floor(bar.Close) + fraction;
            }
            const int32_t n = 10, ma = 25;
            CalcSisuMomentum2(a, Fresh(), n, ma, actual, form);
            TKabukaDataBlock& w2 = Fresh();
            for (int32_t i = 200; i <= kBars; ++i)
                if (w2.Rec[i].Close != 0) ApplySisuKenri(kIssue, i, i - 200, w2, 200);
            naive->Clear();
            auto avg = [&](int32_t j) {
                double sum = 0;
                for (int32_t k = j - ma + 1; k <= j; ++k) sum += w2.Rec[k].Close;
                return float(sum / ma);
            };
            for (int32_t i = 200; i <= kBars; ++i) {
                if (w2.Rec[i].Open == 0 || i - n - ma + 1 <= 0) continue;
                const float older = avg(i - n + 1);
                if (older > 0) naive->Value[i] = float((double(avg(i)) / older - 1.0) * 100.0);
            }
            ExpectSame(*naive, actual, "moving-average momentum");
        }
    }
}

TEST_F(RunningSums, DirectionalMovement) {
    const int32_t n = 14;
    TSisuSeries adx, adxr, dx;
    TSisuPaneArgs a = Args(SisuDrawMacroFill, 300, kBars);
    CalcSisuDMI(a, Fresh(), n, TDmiSeries{&actual, &actual2, &dx, &adx, &adxr});
    TKabukaDataBlock& w = Fresh();
    const TKabukaRec* c = w.Rec;
    for (int32_t i = 300; i <= kBars; ++i)
        if (c[i].Close != 0) ApplySisuKenri(kIssue, i, i - 300, w, 300);
    TSisuSeries nDx;
    nDx.Clear();
    for (int32_t i = 300 + n + 2; i <= kBars; ++i) {
        double sp = 0, sm = 0, tr = 0;
        for (int32_t j = i - n + 1; j <= i; ++j) {
            const float up = c[j].High - c[j - 1].High, dn = c[j].Low - c[j - 1].Low;
            if ((up > 0 && dn > 0) || (up > 0 && dn < 0 && std::fabs(up) > std::fabs(dn))) {
                sp += up;
            } else if ((up < 0 && dn < 0) || (up > 0 && dn < 0 && std::fabs(up) < std::fabs(dn))) {
                sm += std::fabs(dn);
            }
            tr += std::max({double(c[j].High) - c[j].Low, double(c[j].High) - c[j - 1].Close,
                            std::fabs(double(c[j].Low) - c[j - 1].Close)});
        }
        if (tr != 0) naive->Value[i] = float(sp / tr * 100.0);
        if (tr != 0 && sp + sm != 0) nDx.Value[i] = float(std::fabs(sp - sm) / (sp + sm) * 100.0);
    }
    ExpectSame(*naive, actual, "+DI");
    ExpectSame(nDx, dx, "DX");
    naive->Clear();
    for (int32_t i = 300; i <= kBars; ++i) {
        double sum = 0;
        for (int32_t j = i - n + 1; j <= i; ++j) sum += std::fabs(nDx.Value[j]);
        naive->Value[i] = float(sum / n);
    }
    ExpectSame(*naive, adx, "ADX");
    TSisuSeries nAdxr;
    nAdxr.Clear();
    for (int32_t i = 300; i <= kBars; ++i)
        nAdxr.Value[i] = float((double(naive->Value[i]) + naive->Value[i - n]) / 2.0);
    ExpectSame(nAdxr, adxr, "ADXR");
}

// The volume ratios rescale on a bar that itself carries a mark (when the bar before it
// does too); the window is then summed afresh, so weights kept from before the rescale
// must not be reused. Then marks at each place in a group of four bars (the bars are
// taken four at a time up to a mark), with closes that are NaN and bars without prices.
TEST_F(RunningSums, VolumeRatiosAcrossTheirOwnRescale) {
    const int32_t n = 26;
    KabukaData->Rec[kKenriBar + 1].KenriDate = "150301";
    for (const bool scattered : {false, true}) {
        SCOPED_TRACE(scattered ? "scattered marks" : "marks side by side");
        if (scattered) {
            for (const int32_t bar : {3001, 3006, 3011, 3016, 8004})
                KabukaData->Rec[bar].KenriDate = "150301";
            for (const int32_t bar : {2999, 3007, 5000, 5001, 5003})
                KabukaData->Rec[bar].Close = std::nanf("");
            for (const int32_t bar : {4000, 4001, 4002, 7001}) {
                KabukaData->Rec[bar].Close = 0.0f;
                KabukaData->Rec[bar].Dekidaka = 0.0f;
            }
        }
        TSisuPaneArgs a = Args(SisuDrawMacroFill, 1, kBars);
        for (const TVrForm form : {TVrForm::Widest, TVrForm::TwoLane}) {
            SCOPED_TRACE(form == TVrForm::Widest ? "widest" : "two lanes");
            // Values left over from before read as cleared.
            std::fill(actual.Value, actual.Value + kBars + 1, 7.0f);
            std::fill(actual2.Value, actual2.Value + kBars + 1, 7.0f);
            CalcSisuVR(a, Fresh(), n, actual, nullptr, form);
            CalcSisuWVR(a, Fresh(), n, actual2, nullptr, form);
            for (const bool wako : {false, true}) {
                TKabukaDataBlock& w = Fresh();
                const TKabukaRec* c = w.Rec;
                const int32_t first = wako ? n + 2 : VrWarmUpBar(c, SisuDrawMacroFill, 1, n) + 1;
                naive->Clear();
                for (int32_t i = first; i <= kBars; ++i) {
                    if (!c[i].KenriDate.Empty())
                        AdjustKabukaForKenri(kIssue, i, n, w, wako ? n + 3 : first,
                                             SisuPeriodTable.IdoKind);
                    if (i < n || c[i].Dekidaka == 0) continue;
                    double up = 0, total = 0;
                    for (int32_t k = std::max(i - n + 1, 1); k <= i; ++k) {
                        const double v = c[k].Dekidaka;
                        total += v;
                        if (wako)
                            up += c[k].Close > c[k - 1].Close ? v : -v;
                        else
                            up += c[k].Close > c[k - 1].Close    ? v
                                  : c[k].Close == c[k - 1].Close ? v / 2
                                                                 : 0;
                    }
                    if (wako)
                        naive->Value[i] = float(SafeRound(float(100.0 * up / total)));
                    else if (up != 0 && total != 0)
                        naive->Value[i] = float(100.0 * up / total);
                }
                ExpectSame(*naive, wako ? actual2 : actual, wako ? "WVR" : "VR");
                // The rescale did move the closes before the marks.
                EXPECT_NE(KabukaData->Rec[kKenriBar].Close, c[kKenriBar].Close);
            }
        }
    }
}

TEST_F(RunningSums, VolumeRatiosPvRatioAndPsychologicalLine) {
    const int32_t n = 26;
    TSisuPaneArgs a = Args(SisuDrawMacroFill, 1, kBars);
    // The volume ratios' own rights-off step (on bar i itself) finds nothing to rescale
    // here, so the plain form reads the bars as they are.
    CalcSisuVR(a, Fresh(), n, actual);
    CalcSisuWVR(a, Fresh(), n, actual2);
    const TKabukaRec* c = KabukaData->Rec;
    TSisuSeries wvr;
    wvr.Clear();
    const int32_t j = VrWarmUpBar(c, SisuDrawMacroFill, 1, n);
    for (int32_t i = n + 2; i <= kBars; ++i) {
        if (c[i].Dekidaka == 0) continue;
        double up = 0, total = 0, net = 0;
        for (int32_t k = i - n + 1; k <= i; ++k) {
            total += c[k].Dekidaka;
            up += c[k].Close > c[k - 1].Close    ? c[k].Dekidaka
                  : c[k].Close == c[k - 1].Close ? c[k].Dekidaka / 2.0
                                                 : 0.0;
            net += c[k].Close > c[k - 1].Close ? c[k].Dekidaka : -double(c[k].Dekidaka);
        }
        if (i > j && up != 0 && total != 0) naive->Value[i] = float(100.0 * up / total);
        wvr.Value[i] = float(std::lround(100.0 * net / total));
    }
    ExpectSame(*naive, actual, "VR");
    ExpectSame(wvr, actual2, "WVR");

    // P/V ratio, 21 bars: the window afresh going back over the counted bars.
    const int32_t pv = 21;
    CalcSisuPvRatio(a, Fresh(), pv, actual);
    TKabukaDataBlock& w = Fresh();
    TKabukaRec* r = w.Rec;
    naive->Clear();
    int32_t b = 0;
    double spv = 0, sv = 0;
    float p = 0;
    for (int32_t count = 1; count != pv + 1;) {
        ++b;
        if (r[b].Dekidaka == 0 || r[b].Close == 0) continue;
        spv += double(r[b].Dekidaka) * r[b].Close;
        sv += r[b].Dekidaka;
        const double avg = spv / sv, v = (r[b].Close - avg) / avg * 1000;
        naive->Value[b] = v == 0 ? p : float(p + (v - p) * 0.2);
        if (naive->Value[b] != 0) p = naive->Value[b];
        ++count;
    }
    float lastVolume = r[b].Dekidaka;
    for (int32_t i = b + 1; i <= kBars; ++i) {
        ApplySisuKenri(kIssue, i, pv, w, b + 1);
        if (r[i].Dekidaka == 0) r[i].Dekidaka = lastVolume;
        lastVolume = r[i].Dekidaka;
        spv = sv = 0;
        int32_t counted = 0;
        for (int32_t k = i; k >= 1 && counted < pv; --k) {
            spv += double(r[k].Dekidaka) * r[k].Close;
            sv += r[k].Dekidaka;
            counted += r[k].Dekidaka != 0 && r[k].Close != 0;
        }
        const double avg = spv / sv, v = (r[i].Close - avg) / avg * 1000;
        naive->Value[i] = float(p + (v - p) * 0.2);
        if (naive->Value[i] != 0) p = naive->Value[i];
    }
    ExpectSame(*naive, actual, "P/V");

    // Psychological line: the rises among the last 12 counted afresh.
    CalcPsychoLine(*KabukaData, 1, kBars, 12, actual);
    naive->Clear();
    for (int32_t i = 13; i <= kBars; ++i) {
        int rises = 0;
        for (int32_t k = i - 11; k <= i; ++k) rises += c[k].Close > c[k - 1].Close;
        naive->Value[i] = float(double(rises) / 12 * 100.0);
    }
    ExpectSame(*naive, actual, "psychological");
}

TEST_F(RunningSums, IchimokuExtremes) {
    const TIchimokuPeriods p;
    auto lines = std::make_unique<TIchimokuLines>();
    CalcIchimoku(p, kIssue, Fresh(), 151, kBars, *lines, actual, actual2);
    TKabukaDataBlock& w = Fresh();
    const TKabukaRec* c = w.Rec;
    for (int32_t bar = 1; bar <= kBars; ++bar) {
        ApplySisuKenri(kIssue, bar, bar - 1, w, 1);
        if (p.P3 < bar - 2) {
            float hh = c[bar].High, ll = c[bar].Low;
            for (int32_t k = bar - p.P3 + 1; k <= bar; ++k) {
                hh = std::max(hh, c[k].High);
                ll = std::min(ll, c[k].Low);
            }
            naive->Value[bar] = float((double(hh) + ll) / 2.0);
        }
    }
    ExpectSame(*naive, lines->SpanB, "span B");

    // The span series from the lines, with the running sum of the bar midpoints while a
    // window is not complete; some bars without prices among them.
    for (const int32_t hole : {20, 21, 90, 7000}) KabukaData->Rec[hole].High = 0;
    const int32_t s = IchimokuFirstBar(151);
    CalcIchimoku(p, kIssue, Fresh(), 151, kBars, *lines, actual, actual2);
    TKabukaDataBlock& w2 = Fresh();
    TSisuSeries spanA;
    spanA.Clear();
    naive->Clear();
    double midSum = 0;
    for (int32_t bar = s; bar <= kBars; ++bar) {
        ApplySisuKenri(kIssue, bar, bar - s, w2, s);
        const TKabukaRec& r = w2.Rec[bar];
        if (r.High == 0 || r.Low == 0) continue;
        midSum += (double(r.High) + r.Low) / 2.0;
        const int32_t n[3] = {p.P1, p.P2, p.P3};
        const TSisuSeries* line[3] = {&lines->Tenkan, &lines->Kijun, &lines->SpanB};
        float v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = n[k] < bar - s - 1 ? line[k]->Value[bar] : float(midSum);
        naive->Value[bar] = v[2];
        spanA.Value[bar] = float((double(v[1]) + v[0]) / 2.0);
    }
    ExpectSame(*naive, actual, "span B series");
    ExpectSame(spanA, actual2, "span A series");
    EXPECT_EQ(0.0f, lines->Tenkan[7000]);
}

// A price that is not a number (a damaged file) makes the order of comparisons matter: a
// window's extreme is then the one that a pass from its oldest bar, keeping the older
// value only when strictly better, ends with.
// The three lengths in any order (the windows of the shorter ones are formed first), across
// prices that are not numbers, and across prices so large that the sum of a high and a low
// overflows a Single or so small that it is not a normal Single (a damaged file).
TEST_F(RunningSums, IchimokuExtremesOfUnorderedLengthsAndAcrossNotANumber) {
    enum { Plain, NotANumber, Extreme };
    for (const int variant : {Plain, NotANumber, Extreme}) {
        const bool withNan = variant == NotANumber;
        if (withNan) {
            KabukaData->Rec[3000].High = std::nanf("");
            KabukaData->Rec[3020].Low = std::nanf("");
            KabukaData->Rec[9000].High = std::nanf("");
        }
        if (variant == Extreme) {
            KabukaData->Rec[3000].High = KabukaData->Rec[3020].Low = KabukaData->Rec[9000].High =
                1000.0f;
            for (int32_t i = 7000; i < 7040; ++i)
                KabukaData->Rec[i].High = KabukaData->Rec[i].Low = 3e38f;
            for (int32_t i = 8000; i < 8060; ++i) {
                KabukaData->Rec[i].High = 3e-39f;
                KabukaData->Rec[i].Low = 1e-39f;
            }
        }
        const TIchimokuPeriods p = withNan ? TIchimokuPeriods{} : TIchimokuPeriods{30, 5, 17, 26, 26};
        auto lines = std::make_unique<TIchimokuLines>();
        CalcIchimoku(p, kIssue, Fresh(), 151, kBars, *lines, actual, actual2);
        TKabukaDataBlock& w = Fresh();
        const TKabukaRec* c = w.Rec;
        const struct {
            int32_t Period;
            const TSisuSeries& Line;
            const char* What;
        } cases[] = {{p.P1, lines->Tenkan, "conversion"},
                     {p.P2, lines->Kijun, "base"},
                     {p.P3, lines->SpanB, "span B"}};
        auto expected = std::make_unique<TSisuSeries[]>(3);
        for (int32_t bar = 1; bar <= kBars; ++bar) {
            ApplySisuKenri(kIssue, bar, bar - 1, w, 1);
            for (int32_t n = 0; n < 3; ++n) {
                const int32_t period = cases[n].Period;
                expected[n].Value[bar] = 0.0f;
                if (bar < period + 3) continue;
                float hh = c[bar - period + 1].High, ll = c[bar - period + 1].Low;
                for (int32_t j = bar - period + 2; j <= bar; ++j) {
                    hh = hh > c[j].High ? hh : c[j].High;
                    ll = ll < c[j].Low ? ll : c[j].Low;
                }
                expected[n].Value[bar] = float((double(hh) + ll) / 2.0);
            }
        }
        for (int32_t n = 0; n < 3; ++n) {
            const auto& k = cases[n];
            *naive = expected[n];
            int32_t mismatches = 0;
            for (int32_t i = 0; i <= kBars; ++i) {
                const float a = naive->Value[i], b = k.Line.Value[i];
                mismatches += !(a == b || (a != a && b != b));
            }
            EXPECT_EQ(0, mismatches) << k.What << " variant " << variant;
            if (withNan) {
                EXPECT_TRUE(std::isnan(k.Line.Value[3000]) ||
                            std::isnan(k.Line.Value[3000 + k.Period]))
                    << k.What;
            }
        }
    }
}

}  // namespace
