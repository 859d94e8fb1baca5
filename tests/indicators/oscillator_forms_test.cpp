// The volatility, Williams %R, exit line and Kalman smoothing are worked out in
// stretches between rights-off steps, several bars side by side, the ultimate
// oscillator's sums in double precision, the Shinohara ratio's sums slid where exact and
// the rights-off steps of the E-ROC and Kalman smoothing found by a scan. Here each is
// checked against the plain form that takes every bar alone (or keeps every sum in
// extended precision), on a long random series with holes, ties and a rights-off: the
// Singles must be the same.
#include "indicators/eroc.h"
#include "indicators/kalman.h"
#include "indicators/kenri_mark_scan.h"
#include "indicators/shinohara.h"
#include "indicators/tejimai_line.h"
#include "indicators/uosc.h"
#include "indicators/williams_r_vola.h"

#include "core/rounding.h"
#include "platform/cpu_features.h"
#include "platform/faults.h"
#include "sisu_pane_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

// Fills the whole block, so the calculations run right up to the last record.
constexpr int32_t kBars = MaxBarCount;
constexpr int32_t kKenriBar = 6000;  // last bar before a 1:2 split

// KabukaData holds the bars as made, and each calculation runs on a copy: the plain form on
// `reference`, the tested form on `work`. The rights-off steps rescale the bars they are given, so
// a copy must be renewed before every run; a second run on a used one would start from rescaled
// prices.
class OscillatorForms : public SisuPaneEnv {
protected:
    void SetUp() override {
        SisuPaneEnv::SetUp();
        // A fixed seed, so a failure at some bar can be run again with the same series.
        std::mt19937 rng(20240917);
        std::uniform_int_distribution<int> step(-12, 12), spread(0, 9), hole(0, 149);
        float c = 3000;
        for (int32_t i = 1; i <= kBars; ++i) {
            TKabukaRec& bar = KabukaData->Rec[i];
            bar.Date = "050301";
            // Flat runs give ties and empty ranges.
            if (i % 500 >= 20) c = std::max(50.0f, c + static_cast<float>(step(rng)));
            // About one bar in 150 past bar 40 has all prices 0. The walk in c goes on underneath,
            // so the price after a hole stays near the one before it.
            const bool isHole = i > 40 && hole(rng) == 0;
            const bool flat = i % 500 < 20;
            bar.Open = isHole ? 0 : c;
            bar.Close = isHole ? 0 : c;
            bar.High = isHole ? 0 : c + (flat ? 0.0f : static_cast<float>(spread(rng)));
            bar.Low = isHole ? 0 : c - (flat ? 0.0f : static_cast<float>(spread(rng)));
        }
        // A run of holes longer than the windows.
        for (int32_t i = 9000; i < 9040; ++i) {
            TKabukaRec& bar = KabukaData->Rec[i];
            bar.Open = bar.Close = bar.High = bar.Low = 0;
        }
        KabukaCount = kBars;
        // The bar carries just the date; the terms of the split come from the list entry for the
        // issue. The mark is on the last bar before the split, so the step is due at bar 6001.
        KabukaData->Rec[kKenriBar].KenriDate = "050301";
        MainState.KenriList.Add("1301=20050301:1:100");
        work = std::make_unique<TKabukaDataBlock>();
        reference = std::make_unique<TKabukaDataBlock>();
        // Copied last, so that both blocks hold the holes and the mark.
        std::memcpy(work.get(), KabukaData, sizeof(TKabukaDataBlock));
        std::memcpy(reference.get(), KabukaData, sizeof(TKabukaDataBlock));
    }
    // The range refers to the block and does not copy it, so a calculation changes the bars passed
    // in here.
    TSisuCalcRange Range(TKabukaDataBlock& bars, int32_t start = 1) {
        return TSisuCalcRange{bars, kIssue, start, kBars, kBars};
    }
    static void ExpectSame(const TSisuSeries& expected, const TSisuSeries& actual,
                           const char* what) {
        // Singles are compared exactly, with no tolerance, index 0 included. The assertion leaves
        // this helper at the first bar that differs, but the calling test goes on.
        for (int32_t i = 0; i <= kBars; ++i)
            ASSERT_EQ(expected.Value[i], actual.Value[i]) << what << " at bar " << i;
    }

    // The exit line's levels in both forms the processor may pick against the plain form.
    void ExpectExitLinesAsPlain(std::initializer_list<int32_t> periods);

    std::unique_ptr<TKabukaDataBlock> work, reference;
};

// The ultimate oscillator with its running sums and quotients in extended precision.
int32_t PlainUosc(const TSisuCalcRange& range, int32_t n, TSisuSeries& series) {
    series.Clear();
    const int32_t p[3] = {n, 2 * n, 4 * n};
    TKabukaRec* r = range.Work.Rec;
    int64_t counted = 0;
    // Two counts must both find 4n + 1 closes other than 0: one from a little before the start,
    // the other from bar 1. For n = 7 and start 300 the first count begins at bar 263. They decide
    // only whether to calculate; the bar where they stop is not used.
    int32_t k = std::max(range.StartDno - p[2] - 10, 0) + 1;
    for (; k < MaxBarCount && counted < p[2] + 1; ++k)
        if (r[k].Close != 0.0f) ++counted;
    if (counted < p[2] + 1) return 0;
    counted = 0;
    for (k = 1; k <= KabukaCount && counted < p[2] + 1; ++k)
        if (r[k].Close != 0.0f) ++counted;
    if (counted < p[2] + 1) return 0;
    // Buying pressure and true range of bar j. A low of 0, or one above the previous close, gives
    // way to that close. A hole after a close of 100 has true high and true low 100, so its true
    // range is 0 and its pressure -100.
    auto bpTr = [&](int32_t j, long double& bp, long double& tr) {
        const float prev = r[j - 1].Close;
        const float th = std::max({r[j].High, prev, 0.0f});
        const float low = r[j].Low > 0 && r[j].Low <= prev ? r[j].Low : prev;
        const float tl = low > 0 && low >= 1e10f ? 1e10f : low;
        bp = static_cast<double>(r[j].Close) - tl;
        tr = static_cast<double>(th) - tl;
    };
    // For n = 7 this is bar 29: the longest window covers bars 2 to 29, and bar 2 still needs the
    // close of bar 1. StartDno has no part in it.
    const int32_t f = p[2] + 1;
    long double b[3] = {}, t[3] = {};
    for (int32_t m = 0; m < 3; ++m)
        for (k = f - p[m] + 1; k <= f; ++k) {
            long double bp, tr;
            bpTr(k, bp, tr);
            b[m] += bp;
            t[m] += tr;
        }
    long double sum = 0;
    const int32_t weights[3] = {4, 2, 1};
    for (int32_t m = 0; m < 3; ++m) {
        // Just the first bar stops on an empty sum; in the loop below a sum of 0 makes its term 0.
        if (t[m] == 0) return -1;  // the calculation raises
        sum += weights[m] * b[m] / t[m];
    }
    // The weights add up to 7, so this is a whole percentage, with halves going to the even side:
    // 62.5 becomes 62.
    series[f] = static_cast<float>(RoundHalfEven(sum / 7 * 100));
    for (int32_t i = f + 1; i <= range.LastBar; ++i) {
        // A hole is passed over whole, so its terms are not added and nothing leaves the sums at
        // this bar. The sums therefore depend on the path taken and have to be slid here too, not
        // formed afresh.
        if (r[i].Open == 0.0f) continue;
        // Comes before the terms are read, since it may rescale bars behind i, the leaving ones
        // among them.
        ApplySisuKenri(range.IssueIndex, i, p[2], range.Work, f + 1);
        for (int32_t m = 0; m < 3; ++m) {
            long double bp, tr, bpOut, trOut;
            bpTr(i, bp, tr);
            bpTr(i - p[m], bpOut, trOut);
            // The entering term goes in before the leaving one comes out. Rounding depends on that
            // order.
            b[m] += bp;
            t[m] += tr;
            b[m] -= bpOut;
            t[m] -= trOut;
        }
        const long double a1 = t[0] != 0 ? 4 * b[0] / t[0] : 0;
        const long double a2 = t[1] > 0 ? 2 * b[1] / t[1] : 0;
        const long double a3 = t[2] > 0 ? b[2] / t[2] : 0;
        series.Value[i] = static_cast<float>(RoundHalfEven((a1 + a2 + a3) / 7 * 100));
    }
    return f;
}

// Three sets of bars: the fixture's; small prices in quarter steps, whose ratios often
// sum to an exact half; and prices spanning far more than double precision's sums can
// hold exactly, which run in extended precision throughout.
TEST_F(OscillatorForms, UltimateOscillator) {
    // The loop for sets 1 and 2 rewrites prices only, so the rights-off mark on bar 6000 stays in
    // place.
    for (int32_t set = 0; set < 3; ++set) {
        if (set > 0) {
            std::mt19937 rng(set);
            std::uniform_int_distribution<int> step(-2, 2), spread(0, 2), hole(0, 99);
            float c = 20;
            for (int32_t i = 1; i <= kBars; ++i) {
                TKabukaRec& bar = KabukaData->Rec[i];
                c = std::clamp(c + static_cast<float>(step(rng)) / 4, 1.0f, 40.0f);
                float v = c;
                // 1e9 has its top bit at 2^29 and the Single 0.001 its lowest at 2^-33, a span of
                // 63 bits against the 53 of a double. Bar 6300 is a multiple of both 700 and 900,
                // and there the small price wins.
                if (set == 2 && i % 700 == 0) v = 1.0e9f;
                if (set == 2 && i % 900 == 0) v = 0.001f;
                const bool isHole = i > 40 && hole(rng) == 0;
                bar.Open = isHole ? 0 : v;
                bar.Close = isHole ? 0 : v;
                bar.High = isHole ? 0 : v + static_cast<float>(spread(rng)) / 4;
                bar.Low = isHole ? 0 : std::max(0.25f, v - static_cast<float>(spread(rng)) / 4);
            }
        }
        TSisuSeries expected, actual;
        int compared = 0;
        for (int32_t n : {1, 3, 7, 14}) {
            for (int32_t start : {1, 300}) {
                std::memcpy(work.get(), KabukaData, sizeof(TKabukaDataBlock));
                std::memcpy(reference.get(), KabukaData, sizeof(TKabukaDataBlock));
                const int32_t first = PlainUosc(Range(*reference, start), n, expected);
                if (first < 0) {
                    // Where the plain form gives up, the tested one must throw; there is no series
                    // to compare then.
                    EXPECT_ANY_THROW(CalcSisuUOSC(Range(*work, start), n, actual)) << n;
                    continue;
                }
                ASSERT_EQ(first, CalcSisuUOSC(Range(*work, start), n, actual));
                ExpectSame(expected, actual, "ultimate oscillator");
                ++compared;
            }
        }
        // Of the eight pairs of n and start, at least half must reach the comparison, or the set
        // could pass on exceptions alone.
        EXPECT_GE(compared, 4) << "set " << set;
    }
}

// The Shinohara ratio with every window's Single sums formed afresh, oldest first.
int32_t PlainShinohara(const TSisuCalcRange& range, int32_t n, TSisuSeries& ar, TSisuSeries& br) {
    ar.Clear();
    br.Clear();
    TKabukaRec* r = range.Work.Rec;
    float best = 0;
    // A zero divisor gives 0 and no error; sums of 30 and 20 give 150.
    auto ratio = [](float a, float b) { return b != 0.0f ? std::fabs(a / b) * 100.0f : 0.0f; };
    // With n = 26 the earliest bar is 28, whose window opens at bar 3 and reads the close of bar
    // 2.
    for (int32_t i = std::max(range.StartDno, n + 2); i <= range.LastBar; ++i) {
        // The mark sits on the bar before, so the one on bar 6000 takes effect at 6001, before
        // that bar's window is summed.
        if (!r[i - 1].KenriDate.Empty()) ApplySisuKenri(range.IssueIndex, i, n, range.Work, range.StartDno);
        float s[4] = {0, 0, 0, 0};
        for (int32_t k = i - n + 1; k <= i; ++k) {
            s[0] += r[k].High - r[k].Open;
            s[1] += r[k].Open - r[k].Low;
            s[2] += r[k].High - r[k - 1].Close;
            s[3] += r[k - 1].Close - r[k].Low;
        }
        ar.Value[i] = ratio(s[0], s[1]);
        br.Value[i] = ratio(s[2], s[3]);
        best = std::max({best, ar.Value[i], br.Value[i]});
    }
    return SafeRound(best);
}

// The fixture's bars in whole yen (exact sums, slid), then prices with full mantissas in
// one stretch (sums formed afresh there) and in another a term far larger than the rest.
TEST_F(OscillatorForms, ShinoharaRatio) {
    for (int32_t set = 0; set < 2; ++set) {
        if (set == 1) {
            // Multiplying by 1.1 fills the mantissas, so Single sums round and adding then
            // subtracting a term need not restore them.
            for (int32_t i = 2000; i < 2600; ++i) {
                TKabukaRec& bar = KabukaData->Rec[i];
                bar.Open *= 1.1f;
                bar.High *= 1.1f;
                bar.Low *= 1.1f;
                bar.Close *= 1.1f;
            }
            // Singles near 5e7 lie 4 apart, so a difference of 1 added to such a sum is lost. Once
            // this bar leaves the window, a slid sum would still lack it, while a fresh one has
            // it.
            KabukaData->Rec[8000].High = 5.0e7f;
        }
        TSisuSeries expectedAr, expectedBr, actualAr, actualBr;
        for (int32_t n : {1, 3, 4, 5, 26}) {
            for (int32_t start : {1, 300}) {
                std::memcpy(work.get(), KabukaData, sizeof(TKabukaDataBlock));
                std::memcpy(reference.get(), KabukaData, sizeof(TKabukaDataBlock));
                const int32_t best = PlainShinohara(Range(*reference, start), n, expectedAr, expectedBr);
                EXPECT_EQ(best, CalcSisuShinohara(Range(*work, start), n, actualAr, actualBr));
                ExpectSame(expectedAr, actualAr, "Shinohara AR");
                ExpectSame(expectedBr, actualBr, "Shinohara BR");
            }
        }
    }
}

// Volatility with every bar's window sum and squares formed afresh.
void PlainVola(const TSisuCalcRange& range, int32_t p, TSisuSeries& s) {
    s.Clear();
    TKabukaRec* r = range.Work.Rec;
    for (int32_t i = std::max(range.StartDno, 1); i <= range.LastBar; ++i) {
        if (r[i].Open == 0.0f) continue;
        // Tried before the test below, so bars too early for a value still take their rights-off
        // step. With start 5 and p = 10 the first value falls on bar 17.
        ApplySisuKenri(range.IssueIndex, i, p, range.Work, range.StartDno + p + 1);
        if (i < range.StartDno + p + 2 || i - p + 1 < 1) continue;
        double sum = 0;
        // Holes inside the window count as closes of 0; just a hole at its end is passed over.
        for (int32_t k = i - p + 1; k <= i; ++k) sum += r[k].Close;
        const double mean = sum / p;
        double squares = 0;
        for (int32_t k = i - p + 1; k <= i; ++k) squares += (mean - r[k].Close) * (mean - r[k].Close);
        if (r[i].Close == 0.0f) throw EDivByZero();
        s.Value[i] = static_cast<float>(std::sqrt(squares / p) / r[i].Close * 100.0);
    }
}

TEST_F(OscillatorForms, Volatility) {
    TSisuSeries expected, actual;
    for (int32_t p : {1, 3, 10, 25}) {
        std::memcpy(work.get(), KabukaData, sizeof(TKabukaDataBlock));
        std::memcpy(reference.get(), KabukaData, sizeof(TKabukaDataBlock));
        PlainVola(Range(*reference, 5), p, expected);
        // Every width of the pending bars' steps the processor has, whichever it picks.
        for (int32_t lanes : {2, 4, 8}) {
            // Two lanes run everywhere; the wider forms need AVX2 or AVX-512 and are left out on a
            // processor without them.
            if ((lanes == 4 && !CpuHasAvx2()) || (lanes == 8 && !CpuHasAvx512())) continue;
            std::memcpy(work.get(), KabukaData, sizeof(TKabukaDataBlock));
            CalcSisuVolaIn(lanes, Range(*work, 5), p, actual);
            SCOPED_TRACE(lanes);
            ExpectSame(expected, actual, "volatility");
        }
    }
}

// A close of 0 in a window end stops the calculation; the bars before it keep their values.
TEST_F(OscillatorForms, VolatilityStopsAtAZeroClose) {
    // Open keeps its price, so the bar is not passed over as a hole and reaches the division.
    KabukaData->Rec[7000].Close = 0;
    std::memcpy(work.get(), KabukaData, sizeof(TKabukaDataBlock));
    std::memcpy(reference.get(), KabukaData, sizeof(TKabukaDataBlock));
    TSisuSeries expected, actual;
    EXPECT_THROW(PlainVola(Range(*reference), 10, expected), EDivByZero);
    EXPECT_THROW(CalcSisuVola(Range(*work), 10, actual), EDivByZero);
    // Compared after the exception, so results still pending from bars side by side must be
    // written out before the tested form throws.
    ExpectSame(expected, actual, "volatility");
    // Makes sure there were values before bar 7000 to keep; two empty series would be equal as
    // well.
    EXPECT_NE(0.0f, *std::max_element(actual.Value, actual.Value + 7000));
}

// Williams %R with every window's extremes found by a scan.
void PlainWilliamsR(const TSisuCalcRange& range, int32_t n, TSisuSeries& s, TSisuSeries& inv) {
    s.Clear();
    inv.Clear();
    TKabukaRec* r = range.Work.Rec;
    int32_t first = std::max(range.StartDno - n - 10, 0);
    // Moves the start up until a full window fits: start 1 with n = 14 gives first = 15, so the
    // first value is at bar 16 over bars 2 to 16. Start 300 gives 276 and bar 277.
    if (first <= n) first = n + 1;
    for (int32_t i = first + 1; i <= range.LastBar; ++i) {
        if (r[i].Open == 0.0f) continue;
        ApplySisuKenri(range.IssueIndex, i, n, range.Work, first + 1);
        float hh = -INFINITY, ll = INFINITY;
        for (int32_t k = i - n; k <= i; ++k) {
            hh = std::max(hh, r[k].High);
            // The zero low of a hole must not become the lowest price; its zero high cannot win
            // anyway.
            if (r[k].Low != 0.0f) ll = std::min(ll, r[k].Low);
        }
        hh = std::max(0.0f, hh);
        float v = 0.0f;
        // A window of holes, or one where high and low are equal, has no range to divide by and
        // gets 0, and so 100 in the inverted series.
        if (ll != INFINITY && hh != ll)
            v = static_cast<float>(RoundHalfEven(100.0 * (static_cast<double>(hh) - r[i].Close) /
                                                 (static_cast<double>(hh) - ll)));
        s.Value[i] = v;
        inv.Value[i] = 100.0f - v;
    }
}

TEST_F(OscillatorForms, WilliamsR) {
    TSisuSeries expected, expectedInv, actual, actualInv;
    for (int32_t n : {1, 5, 14, 20}) {
        for (int32_t start : {1, 300}) {
            std::memcpy(work.get(), KabukaData, sizeof(TKabukaDataBlock));
            std::memcpy(reference.get(), KabukaData, sizeof(TKabukaDataBlock));
            PlainWilliamsR(Range(*reference, start), n, expected, expectedInv);
            // Both forms of the stretches, whichever the processor picks.
            for (bool wide : {false, true}) {
                if (wide && !CpuHasAvx2()) continue;
                std::memcpy(work.get(), KabukaData, sizeof(TKabukaDataBlock));
                CalcSisuWilliamsRIn(wide, Range(*work, start), n, actual, actualInv);
                ExpectSame(expected, actual, wide ? "Williams %R, wide" : "Williams %R");
                ExpectSame(expectedInv, actualInv, "inverted Williams %R");
            }
        }
    }
}

// Exit line with every window's extremes and true-range sum formed afresh.
void PlainExitLine(TKabukaDataBlock& bars, int32_t issue, int32_t start, int32_t n, TSisuSeries& longExit,
                   TSisuSeries& shortExit) {
    longExit.Clear();
    shortExit.Clear();
    TKabukaRec* r = bars.Rec;
    for (int32_t i = std::max(start, 1); i <= kBars; ++i) {
        if (r[i].Open == 0.0f) continue;
        ApplySisuKenri(issue, i, n, bars, start + n);
        // The oldest true range in the window reads the close of bar i - n, so that bar must
        // exist: for n = 10 the first value is at bar 11.
        if (i - n <= 0) continue;
        float hi = -INFINITY, lo = INFINITY;
        double sum = 0;
        for (int32_t k = i - n + 1; k <= i; ++k) {
            hi = std::max(hi, r[k].High);
            // Unlike in PlainWilliamsR, a hole's low of 0 counts here and brings the lowest low
            // down to 0.
            lo = std::min(lo, r[k].Low);
            const float prev = r[k - 1].Close;
            sum += std::max({std::fabs(r[k].High - r[k].Low), std::fabs(r[k].High - prev),
                             std::fabs(r[k].Low - prev)});
        }
        // Rounded before it is tripled, so the exit moves away from the price in steps of 3.
        const double atr = RoundHalfEven(sum / n);
        longExit.Value[i] = static_cast<float>(std::max(0.0f, hi) - 3.0 * atr);
        shortExit.Value[i] = static_cast<float>(std::min(2147483648.0f, lo) + 3.0 * atr);
    }
}

// Copies KabukaData as it stands at the call, so a test may change the bars beforehand, as
// ExitLineOverLongOpenRuns does.
void OscillatorForms::ExpectExitLinesAsPlain(std::initializer_list<int32_t> periods) {
    TSisuSeries expectedLong, expectedShort, actualLong, actualShort;
    for (int32_t n : periods) {
        for (int32_t start : {1, 300}) {
            std::memcpy(work.get(), KabukaData, sizeof(TKabukaDataBlock));
            std::memcpy(reference.get(), KabukaData, sizeof(TKabukaDataBlock));
            PlainExitLine(*reference, kIssue, start, n, expectedLong, expectedShort);
            for (bool wide : {false, true}) {
                if (wide && !CpuHasAvx2()) continue;
                std::memcpy(work.get(), KabukaData, sizeof(TKabukaDataBlock));
                CalcTejimaiLineIn(wide, *work, kIssue, start, kBars, n, actualLong, actualShort);
                ExpectSame(expectedLong, actualLong, wide ? "long exit, wide" : "long exit");
                ExpectSame(expectedShort, actualShort, wide ? "short exit, wide" : "short exit");
            }
        }
    }
}

TEST_F(OscillatorForms, ExitLine) { ExpectExitLinesAsPlain({1, 10, 30}); }

// Without holes the true range sums slide over thousands of open bars in one go, which the
// running sum splits into runs side by side.
TEST_F(OscillatorForms, ExitLineOverLongOpenRuns) {
    // Goes upwards so that a run of holes fills from the last real bar: 9000 takes its prices from
    // 8999, then 9001 from 9000. Bar 1 is no hole, as they start past bar 40.
    for (int32_t i = 2; i <= kBars; ++i) {
        TKabukaRec& bar = KabukaData->Rec[i];
        if (bar.Open != 0.0f) continue;
        const TKabukaRec& before = KabukaData->Rec[i - 1];
        bar.Open = before.Open;
        bar.High = before.High;
        bar.Low = before.Low;
        bar.Close = before.Close;
    }
    ExpectExitLinesAsPlain({2, 10, 30});
}

// Kalman smoothing with the filter's variances and the smoother's gain worked out at every
// bar, and every window of the normalised states summed afresh.
void PlainKalman(const TSisuCalcRange& range, int32_t period, TSisuSeries& out) {
    out.Clear();
    const int32_t first = std::max(range.StartDno, 1);
    const int32_t last = range.LastBar;
    TKabukaRec* r = range.Work.Rec;
    // The rights-off steps are all done before the first close is read, so the observations are on
    // one price scale.
    for (int32_t i = first; i <= last; ++i)
        ApplySisuKenri(range.IssueIndex, i, i - first, range.Work, first);
    int32_t n = 0;
    float hi = 0, lo = INFINITY;
    for (int32_t i = first; i <= last; ++i) {
        ++n;
        const float c = r[i].Close;
        // A hole repeats the observation before it, so there is one observation per bar, but it
        // leaves hi and lo alone.
        KalmanObs.Value[n] = c != 0 ? c : KalmanObs.Value[n - 1];
        if (c == 0) continue;
        hi = std::max({hi, r[i].Open, c});
        if (r[i].Open > 0) lo = std::min(lo, r[i].Open);
        lo = std::min(lo, c);
    }
    double mean, variance;
    KalmanObsMeanVar(n / 10, mean, variance);
    TKalmanModel model;
    const double noise = SetKalmanModel(model, 1, 1, 1);
    InitKalmanState(model, 1, 1, mean, variance);
    // The filter with every step's variances and every product by the model's factors.
    TKalmanStates& st = KalmanStates();
    // x and v stay in double from step to step; only the stored copies are rounded to Single, and
    // the smoother works from those.
    double x = model.X0, v = model.V0;
    for (int32_t t = 1; t <= n; ++t) {
        const double xp = model.F * x;
        const double vp = model.F * v * model.F + model.G * KalmanSystemNoise * model.G;
        const double f = model.H * vp * model.H + noise;
        const double gain = vp * model.H / f;
        x = xp + gain * (KalmanObs.Value[t] - model.H * xp);
        v = vp - gain * model.H * vp;
        st.Xp[t] = static_cast<float>(xp);
        st.Vp[t] = static_cast<float>(vp);
        st.Xf[t] = static_cast<float>(x);
        st.Vf[t] = static_cast<float>(v);
    }
    st.Xs[n] = st.Xf[n];
    st.Vs[n] = st.Vf[n];
    // Runs backwards from the last state, whose smoothed value is the filtered one. Where a
    // variance is close to 0 the filtered state stands. The gain multiplies by a reciprocal
    // instead of dividing, which can differ in the last bit.
    for (int32_t t = n - 1; t >= 1; --t) {
        st.Xs[t] = st.Xf[t];
        st.Vs[t] = st.Vf[t];
        if (!(st.Vf[t] > 1e-12f) || std::fabs(st.Vp[t + 1]) < 1e-10) continue;
        const double a = static_cast<double>(st.Vf[t]) * (1.0 / st.Vp[t + 1]);
        st.Xs[t] = static_cast<float>(st.Xf[t] + a * (static_cast<double>(st.Xs[t + 1]) - st.Xp[t + 1]));
        st.Vs[t] = static_cast<float>(st.Vf[t] + a * (static_cast<double>(st.Vs[t + 1]) - st.Vp[t + 1]) * a);
    }
    // The observations are done with, and their array now takes the normalised states, moved from
    // step t to bar first + t - 1. Clearing leaves 0 outside the range. With lo 1000 and hi 3000 a
    // state of 2500 becomes 75 - 50 = 25. It is the filtered state that is used, so the smoothed
    // ones do not reach the output.
    std::fill(KalmanObs.Value, KalmanObs.Value + kBars + 1, 0.0f);
    for (int32_t t = 1; t <= n; ++t)
        KalmanObs.Value[first + t - 1] = static_cast<float>((st.Xf[t] - lo) / (hi - lo) * 100.0f - 50.0f);
    // The first windows may reach back before the range: with start 300 and period 13, bar 300
    // averages twelve zeros and one state.
    for (int32_t b = std::max(first, period + 1); b <= last; ++b) {
        double sum = 0;
        for (int32_t k = b - period + 1; k <= b; ++k) sum += KalmanObs.Value[k];
        out.Value[b] = static_cast<float>(RoundHalfEven(sum / period));
    }
}

TEST_F(OscillatorForms, KalmanSmoothing) {
    TSisuSeries expected, actual;
    for (int32_t period : {1, 13}) {
        for (int32_t start : {1, 300}) {
            std::memcpy(work.get(), KabukaData, sizeof(TKabukaDataBlock));
            std::memcpy(reference.get(), KabukaData, sizeof(TKabukaDataBlock));
            PlainKalman(Range(*reference, start), period, expected);
            // Saved before the tested form runs, which overwrites the same global states.
            const auto plain = std::make_unique<TKalmanStates>(KalmanStates());
            int32_t first = 0;
            CalcSisuKalman(Range(*work, start), period, actual, first);
            ExpectSame(expected, actual, "Kalman");
            const TKalmanStates& st = KalmanStates();
            // One state per bar of the range. The smoothed states are compared here because the
            // output series would not show a difference in them.
            for (int32_t t = 1; t <= kBars - start + 1; ++t) {
                ASSERT_EQ(plain->Xp[t], st.Xp[t]) << "predicted state at " << t;
                ASSERT_EQ(plain->Vp[t], st.Vp[t]) << "predicted variance at " << t;
                ASSERT_EQ(plain->Xf[t], st.Xf[t]) << "filtered state at " << t;
                ASSERT_EQ(plain->Vf[t], st.Vf[t]) << "filtered variance at " << t;
                ASSERT_EQ(plain->Xs[t], st.Xs[t]) << "smoothed state at " << t;
                ASSERT_EQ(plain->Vs[t], st.Vs[t]) << "smoothed variance at " << t;
            }
        }
    }
}

// The E-ROC with the rights-off step tried at every bar.
void PlainEROC(const TSisuCalcRange& range, int32_t p1, int32_t p2, TSisuSeries& out) {
    out.Clear();
    // For periods 13 and 21, start 300 gives bar 266, while start 1 gives -33 and so falls back to
    // 21 + 1 = 22.
    int64_t s = static_cast<int64_t>(range.StartDno) - p1 - p2;
    if (s < 1) s = std::max(p1, p2) + 1;
    const int32_t first = static_cast<int32_t>(s);
    TKabukaRec* r = range.Work.Rec;
    // As in PlainKalman, the bars are rescaled before any average is formed, but here bars without
    // a close do not try the step.
    for (int32_t i = first; i <= range.LastBar; ++i)
        if (r[i].Close != 0.0f) ApplySisuKenri(range.IssueIndex, i, i - first, range.Work, first);
    std::vector<float> e(kBars + 1, 0.0f);
    const long double alpha = 2.0L / (static_cast<long double>(p1) + 1);
    long double a = 0;
    int64_t c = 0;
    for (int32_t i = first; i <= range.LastBar; ++i) {
        if (r[i].Close == 0.0f) continue;
        ++c;
        // c counts closes other than 0, so the seed comes at the p1-th of them, while its mean
        // covers the p1 bars by number that end there.
        if (c == p1) {
            long double sum = 0;
            for (int32_t k = i - p1 + 1; k <= i; ++k) sum += r[k].Close;
            a = sum / p1;
        } else if (c > p1) {
            a += (r[i].Close - a) * alpha;
        }
        if (c >= p1) e[i] = static_cast<float>(a);
        // Bars without a close keep an average of 0, so a bar p2 after one gets no ratio and stays
        // 0.
        if (i > p1 && i > p2 && e[i - p2] != 0.0f)
            out.Value[i] = static_cast<float>(static_cast<long double>(e[i]) / e[i - p2] * 100);
    }
}

TEST_F(OscillatorForms, ERocRatio) {
    TSisuSeries expected, actual;
    for (const auto& [p1, p2] : {std::pair{13, 21}, std::pair{1, 1}, std::pair{40, 3}}) {
        // Start 6010 begins at bar 5976 for periods 13 and 21 and at 6008 for 1 and 1, so the mark
        // on bar 6000 lies inside the range in one case and before it in the other.
        for (int32_t start : {1, 300, kKenriBar + 10}) {
            std::memcpy(work.get(), KabukaData, sizeof(TKabukaDataBlock));
            std::memcpy(reference.get(), KabukaData, sizeof(TKabukaDataBlock));
            PlainEROC(Range(*reference, start), p1, p2, expected);
            CalcSisuEROC(Range(*work, start), p1, p2, actual);
            ExpectSame(expected, actual, "E-ROC");
        }
    }
}

// The scan for rights-off marks stops where the bar-by-bar test first holds, wherever the
// marks fall among the records it tests four at a time.
TEST(KenriMarkScan, FindsTheMarksTheBarByBarTestFinds) {
    auto bars = std::make_unique<TKabukaDataBlock>();
    std::memset(bars.get(), 0, sizeof(TKabukaDataBlock));
    // Marks in neighbouring records, with gaps and at both ends of the block, so that they fall on
    // different places within a group of four.
    for (int32_t mark : {0, 1, 2, 3, 4, 5, 8, 9, 57, 58, 59, 60, 61, MaxBarCount - 1, MaxBarCount})
        bars->Rec[mark].KenriDate = "050301";
    for (int32_t from : {0, 1, 2, 3, 5, 6, 50, 58, 59, 60, MaxBarCount - 3, MaxBarCount}) {
        for (int32_t last : {from - 1, from, from + 2, from + 7, 62, MaxBarCount}) {
            if (last > MaxBarCount) continue;
            int32_t expected = from;
            while (expected <= last && !SisuKenriMarkBefore(*bars, expected)) ++expected;
            // A range without a mark gives last + 1. That holds for an empty one too, even where
            // last is far below from, as with MaxBarCount - 3 and 62: the answer is 63, not from.
            if (expected > last) expected = last + 1;
            ASSERT_EQ(expected, NextSisuKenriMark(*bars, from, last)) << from << ".." << last;
        }
    }
}

}  // namespace
