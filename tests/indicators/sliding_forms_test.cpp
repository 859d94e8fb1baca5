// The RSI, MACD signal, stochastics and RCI slide their window sums, extremes and ranks
// from bar to bar. Here each is checked against the plain form that forms every bar's
// sums, extremes and ranks afresh, on a long random series with holes, ties and a
// rights-off: the Singles must be the same.
#include "indicators/indicator_lanes.h"
#include "indicators/macd.h"
#include "indicators/rci.h"
#include "indicators/rsi.h"
#include "indicators/stochastics.h"

#include "data/kenri_adjust.h"
#include "sisu_pane_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>

namespace {

constexpr int32_t kBars = MaxBarCount;
constexpr int32_t kKenriBar = 6000;  // last bar before a 1:2 split

class SlidingForms : public SisuPaneEnv {
protected:
    void SetUp() override {
        SisuPaneEnv::SetUp();
        std::mt19937 rng(20240611);
        std::uniform_int_distribution<int> step(-12, 12), spread(0, 9), hole(0, 199);
        float c = 3000;
        for (int32_t i = 1; i <= kBars; ++i) {
            TKabukaRec& bar = KabukaData->Rec[i];
            bar.Date = "050301";
            c = std::max(50.0f, c + static_cast<float>(step(rng)));
            const bool isHole = i > 40 && hole(rng) == 0;
            bar.Open = isHole ? 0 : c;
            bar.Close = isHole ? 0 : c;
            bar.High = isHole ? 0 : c + static_cast<float>(spread(rng));
            bar.Low = isHole ? 0 : c - static_cast<float>(spread(rng));
        }
        KabukaData->Rec[kKenriBar].KenriDate = "050301";
        MainState.KenriList.Add("1301=20050301:1:100");
        work = std::make_unique<TKabukaDataBlock>();
        reference = std::make_unique<TKabukaDataBlock>();
        Refresh();
    }
    void Refresh() {
        std::memcpy(work.get(), KabukaData, sizeof(TKabukaDataBlock));
        std::memcpy(reference.get(), KabukaData, sizeof(TKabukaDataBlock));
    }
    TSisuCalcRange Range(TKabukaDataBlock& bars, int32_t start = 1) {
        return TSisuCalcRange{bars, kIssue, start, kBars, kBars};
    }
    static void ExpectSame(const TSisuSeries& expected, const TSisuSeries& actual,
                           const char* what) {
        for (int32_t i = 0; i <= kBars; ++i)
            ASSERT_EQ(expected.Value[i], actual.Value[i]) << what << " at bar " << i;
    }

    std::unique_ptr<TKabukaDataBlock> work, reference;
};

// RSI with both sums formed afresh at every bar.
void FreshRsi(const TSisuCalcRange& r, int32_t n, TSisuSeries& s) {
    s.Clear();
    TKabukaRec* bars = r.Work.Rec;
    for (int32_t i = r.StartDno; i <= r.LastBar; ++i) {
        if (bars[i].Close == 0) continue;
        ApplySisuKenri(r.IssueIndex, i, n, r.Work, r.StartDno);
        if (i < n + 3) continue;
        double up = 0, down = 0;
        for (int32_t k = i - n + 1; k <= i; ++k) {
            const double d = static_cast<double>(bars[k].Close) - bars[k - 1].Close;
            if (d > 0) up += d;
            if (d < 0) down -= d;
        }
        if (up + down > 0) s.Value[i] = static_cast<float>(100.0 * up / (up + down));
    }
}

TEST_F(SlidingForms, Rsi) {
    for (int32_t n : {2, 14, 40}) {
        SCOPED_TRACE(n);
        Refresh();
        TSisuSeries sliding{}, fresh{};
        CalcSisuRSI(Range(*work), n, sliding);
        FreshRsi(Range(*reference), n, fresh);
        ExpectSame(fresh, sliding, "RSI");
        EXPECT_GT(std::count_if(sliding.Value, sliding.Value + kBars + 1,
                                [](float v) { return v != 0; }),
                  kBars / 2);
    }
}

TEST_F(SlidingForms, MacdSignal) {
    // The signal formed afresh from the MACD values the calculation left.
    for (int32_t p3 : {1, 9, 30}) {
        SCOPED_TRACE(p3);
        Refresh();
        TSisuSeries macd{}, signal{};
        const int32_t s = MacdFirstBar(200, 12, 26, p3);
        CalcSisuMACD(Range(*work, s), 12, 26, p3, macd, signal);
        TSisuSeries fresh{};
        int32_t c = 0;
        for (int32_t i = s; i <= kBars; ++i) {
            if (work->Rec[i].Close == 0) continue;
            if (++c < 26 + p3) continue;
            double sum = 0;
            for (int32_t k = i - p3 + 1; k <= i; ++k) sum += macd.Value[k];
            fresh.Value[i] = static_cast<float>(sum / p3);
        }
        ExpectSame(fresh, signal, "signal");
        EXPECT_NE(0, signal.Value[kBars]);
    }
}

// Where the prices crash from ten million to a ten-thousandth and back, the averages of a
// long signal window span more bits than a double has, so its window sums are not exact
// and where a run of the sliding starts afresh changes them: one stretch of every bar, its
// runs laid out as SlideInRuns lays them, from the MACD values the calculation left.
TEST_F(SlidingForms, MacdSignalRunsOnInexactSums) {
    std::mt19937 rng(46);
    std::uniform_real_distribution<float> jitter(1.0f, 1.5f);
    for (int32_t i = 1; i <= kBars; ++i) {
        TKabukaRec& bar = KabukaData->Rec[i];
        bar.Open = bar.High = bar.Low = bar.Close = (i / 400 % 2 ? 1e-4f : 1e7f) * jitter(rng);
        bar.KenriDate = "";
    }
    Refresh();
    constexpr int32_t p3 = 300;
    TSisuSeries macd{}, signal{};
    CalcSisuMACD(Range(*work, 1), 12, 26, p3, macd, signal);
    const float* const m = macd.Value;
    auto fresh = [m](int32_t j) {  // the window sum of bar j - 1 formed afresh
        double sum = 0;
        for (int32_t k = j - p3; k < j; ++k) sum += m[k];
        return sum;
    };
    std::vector<double> sums(kBars + 1);
    const int32_t first = 26 + p3;  // the first bar with a signal
    auto slide = [&](int32_t j, double sum) {
        sum += static_cast<double>(m[j]) - m[j - p3];
        sums[j] = sum;
        return sum;
    };
    sums[first] = fresh(first + 1);
    SlideInRuns(first + 1, kBars + 1, sums[first], fresh, slide);
    TSisuSeries expected{};
    for (int32_t i = first; i <= kBars; ++i) expected.Value[i] = static_cast<float>(sums[i] / p3);
    ExpectSame(expected, signal, "signal");
    // The case is one where the runs matter: sliding on without them comes out elsewhere.
    double slid = sums[first];
    int32_t elsewhere = 0;
    for (int32_t j = first + 1; j <= kBars; ++j) {
        slid += static_cast<double>(m[j]) - m[j - p3];
        elsewhere += slid != sums[j];
    }
    EXPECT_GT(elsewhere, 0);
}

// The MACD, signal and histogram stepped bar by bar in one loop over bars s..last of bars.
void SteppedMacd(const TKabukaRec* bars, int32_t s, int32_t last, const int32_t (&p)[3],
                 TSisuSeries& macd, TSisuSeries& signal, TSisuSeries& hist) {
    auto mean = [bars](int32_t i, int32_t n) {
        double sum = 0;
        for (int32_t k = i - n + 1; k <= i; ++k) sum += bars[k].Close;
        return static_cast<float>(sum / n);
    };
    const float a1 = 2.0f / (p[0] + 1.0f), a2 = 2.0f / (p[1] + 1.0f);
    float e1 = 0, e2 = 0;
    int32_t c = 0;
    for (int32_t i = s; i <= last; ++i) {
        const double close = bars[i].Close;
        if (close == 0) continue;
        ++c;
        if (c == p[0]) e1 = mean(i, p[0]);
        else if (c > p[0]) e1 = static_cast<float>(e1 + (close - e1) * a1);
        if (c == p[1]) e2 = mean(i, p[1]);
        else if (c > p[1]) e2 = static_cast<float>(e2 + (close - e2) * a2);
        if (c >= p[1]) macd.Value[i] = static_cast<float>(static_cast<double>(e1) - e2);
        if (c >= p[1] + p[2]) {
            double sum = 0;
            for (int32_t k = i - p[2] + 1; k <= i; ++k) sum += macd.Value[k];
            signal.Value[i] = static_cast<float>(sum / p[2]);
        }
        hist.Value[i] =
            static_cast<float>(static_cast<double>(macd.Value[i]) - signal.Value[i]);
    }
}

// The MACD stepped bar by bar in one loop, and the histogram as MACD less signal, with a
// first period longer than the other two (the signal starts while the averages seed); from
// before the rights-off and from after it (no rescale in the range).
TEST_F(SlidingForms, MacdAveragesAndHistogram) {
    const struct {
        int32_t Start;
        int32_t P[3];
    } cases[] = {{200, {12, 26, 9}}, {200, {40, 5, 3}}, {kKenriBar + 300, {12, 26, 9}},
                 {kKenriBar + 300, {40, 5, 3}}};
    for (const auto& t : cases) {
        const auto& p = t.P;
        const int32_t start = t.Start;
        SCOPED_TRACE(p[0]);
        SCOPED_TRACE(start);
        Refresh();
        // The results read as if the series were cleared first, whatever they held.
        TSisuSeries macd, signal, hist, histMacd;
        for (TSisuSeries* stale : {&macd, &signal, &hist, &histMacd})
            std::fill(stale->Value, stale->Value + kBars + 1, 7.5f);
        const int32_t s = MacdFirstBar(start, p[0], p[1], p[2]);
        CalcSisuMACD(Range(*work, s), p[0], p[1], p[2], macd, signal);
        CalcSisuMacdHist(Range(*reference, s), p[0], p[1], p[2], hist, histMacd);
        TSisuSeries fresh{}, freshSignal{}, freshHist{};
        SteppedMacd(work->Rec, s, kBars, p, fresh, freshSignal, freshHist);
        ExpectSame(fresh, macd, "MACD");
        ExpectSame(freshSignal, signal, "signal");
        ExpectSame(macd, histMacd, "histogram's MACD");
        ExpectSame(freshHist, hist, "histogram");
        EXPECT_NE(0, hist.Value[kBars]);
    }
}

// A step where E x (1 - alpha) + C x alpha, rounded once, lands on the other side of a
// Single's rounding midpoint than the step as defined (C - E is not exact in double
// precision here): the calculation must still give the defined step's Singles.
TEST_F(SlidingForms, MacdStepWhoseShortFormRoundsTheOtherWay) {
    const float x = 0x1.007502p+0f, c = 0x1.4cc3fcp+40f;
    constexpr int32_t kLast = 60;
    for (int32_t i = 1; i <= kLast; ++i) {
        const float close = i <= 24 ? x : i % 3 == 1 ? c : i % 3 == 2 ? x : 1000.0f;
        work->Rec[i].Close = reference->Rec[i].Close = close;
    }
    const int32_t p[3] = {12, 24, 9};
    TSisuSeries macd{}, signal{}, hist{}, histMacd{};
    const TSisuCalcRange range{*work, kIssue, 1, kLast, kLast};
    CalcSisuMACD(range, p[0], p[1], p[2], macd, signal);
    CalcSisuMacdHist(range, p[0], p[1], p[2], hist, histMacd);
    TSisuSeries fresh{}, freshSignal{}, freshHist{};
    SteppedMacd(reference->Rec, 1, kLast, p, fresh, freshSignal, freshHist);
    ExpectSame(fresh, macd, "MACD");
    ExpectSame(freshSignal, signal, "signal");
    ExpectSame(freshHist, hist, "histogram");
}

// Stochastics with the extremes scanned and the sums formed afresh at every bar.
void FreshStc(const TSisuCalcRange& r, int32_t a, int32_t b, int32_t c, TSisuSeries& k,
              TSisuSeries& d, TSisuSeries& slow) {
    k.Clear();
    d.Clear();
    slow.Clear();
    auto num = std::make_unique<TSisuSeries>(), den = std::make_unique<TSisuSeries>();
    num->Clear();
    den->Clear();
    TKabukaRec* bars = r.Work.Rec;
    for (int32_t i = r.StartDno; i <= r.LastBar; ++i) {
        if (bars[i].Open == 0) continue;
        ApplySisuKenri(r.IssueIndex, i, std::max({a, b, c}), r.Work, r.StartDno);
        if (i >= a + 2) {
            float hh = 0, ll = 2147483648.0f;
            for (int32_t j = i - a + 1; j <= i; ++j) {
                hh = std::max(hh, bars[j].High);
                if (bars[j].Low != 0 && bars[j].Low < ll) ll = bars[j].Low;
            }
            num->Value[i] = static_cast<float>(static_cast<double>(bars[i].Close) - ll);
            den->Value[i] = static_cast<float>(static_cast<double>(hh) - ll);
            if (den->Value[i] != 0)
                k.Value[i] = static_cast<float>(100.0 * num->Value[i] / den->Value[i]);
        }
        if (i >= b + 2) {
            double ns = 0, ds = 0;
            for (int32_t j = i - b + 1; j <= i; ++j) {
                ns += num->Value[j];
                ds += den->Value[j];
            }
            if (ds > 0) d.Value[i] = static_cast<float>(100.0 * ns / ds);
            double ss = 0;
            for (int32_t j = std::max(i - c + 1, 0); j <= i; ++j) ss += d.Value[j];
            slow.Value[i] = static_cast<float>(ss / c);
        }
    }
}

TEST_F(SlidingForms, Stochastics) {
    const int32_t cases[][3] = {{13, 6, 6}, {5, 14, 3}, {40, 2, 9}};
    for (const auto& p : cases) {
        SCOPED_TRACE(p[0]);
        Refresh();
        auto k = std::make_unique<TSisuSeries>(), d = std::make_unique<TSisuSeries>(),
             slow = std::make_unique<TSisuSeries>();
        auto fk = std::make_unique<TSisuSeries>(), fd = std::make_unique<TSisuSeries>(),
             fslow = std::make_unique<TSisuSeries>();
        FreshStc(Range(*reference), p[0], p[1], p[2], *fk, *fd, *fslow);
        // The processor's widest form and the four-lane one, each on bars as they stood
        // (a rights-off rescales the working bars).
        for (TStcForm form : {TStcForm::Widest, TStcForm::FourLane}) {
            SCOPED_TRACE(form == TStcForm::Widest ? "widest" : "four lanes");
            Refresh();
            CalcSisuSTC(Range(*work), p[0], p[1], p[2], *k, *d, *slow, form);
            ExpectSame(*fk, *k, "%K");
            ExpectSame(*fd, *d, "%D");
            ExpectSame(*fslow, *slow, "slow %D");
        }
    }
}

// RCI with every window ranked afresh by the ranking routine.
void FreshRci(const TSisuCalcRange& r, int32_t n, TSisuSeries& s) {
    s.Clear();
    TKabukaRec* bars = r.Work.Rec;
    const float f = static_cast<float>(6.0 / (static_cast<double>(n) * (n * n - 1.0)));
    auto ranks = std::make_unique<TRciRanks>();
    for (int32_t i = r.StartDno; i <= r.LastBar; ++i) {
        if (!bars[i].KenriDate.Empty())
            AdjustKabukaForKenri(r.IssueIndex, i + 1, n, r.Work, r.StartDno,
                                 SisuPeriodTable.IdoKind);
        if (i < n + 2) continue;
        CalcRCISeries(*ranks, bars, n, i - n + 1, i);
        double d = 0;
        for (int32_t j = 1; j <= n; ++j) d += (j - (*ranks)[j]) * static_cast<double>(j - (*ranks)[j]);
        s.Value[i] = static_cast<float>(100.0 - static_cast<double>(f) * d * 100.0);
    }
}

TEST_F(SlidingForms, Rci) {
    for (int32_t n : {2, 9, 21, 52}) {
        SCOPED_TRACE(n);
        Refresh();
        TSisuSeries sliding{}, fresh{};
        CalcSisuRCI(Range(*work), n, sliding);
        FreshRci(Range(*reference), n, fresh);
        ExpectSame(fresh, sliding, "RCI");
    }
}

}  // namespace
