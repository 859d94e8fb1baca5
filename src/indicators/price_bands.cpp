#include "indicators/price_bands.h"

#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "indicators/kabuka_ido_draw.h"
#include "indicators/sisu_pane.h"
#include "platform/cpu_features.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>

namespace {

constexpr uint8_t ciBkChart = 2;
constexpr uint8_t ciBollinger = 19;
constexpr uint8_t ciEnvelope = 20;
constexpr float InpulseDefaultRate = 3.0f;

}  // namespace

namespace {

TBollingerStat StatFromSums(double s1, double s2, int32_t n) {
    const double dn = n;
    const double divisor = dn * (dn - 1.0);
    if (divisor == 0.0) throw EDivByZero();  // checked here: the division is inlined
    const double q = (dn * s2 - s1 * s1) / divisor;
    TBollingerStat stat;
    stat.Sigma = q > 0.0 ? std::sqrt(q) : 0.0;
    stat.Mean = s1 / dn;
    return stat;
}

typedef double TPair __attribute__((vector_size(16)));
typedef double TQuad __attribute__((vector_size(32)));
typedef double TOctet __attribute__((vector_size(64)));
typedef float TFloats4 __attribute__((vector_size(16)));
typedef int32_t TMask4 __attribute__((vector_size(16)));

// Square roots lane by lane. The divider takes a wide register about as fast as a narrow
// one or a single number, so the lanes run as wide as the processor has them.
inline void TakeSquareRoots(TPair& v) { v = _mm_sqrt_pd(v); }
__attribute__((target("avx2"))) inline void TakeSquareRoots(TQuad& v) { v = _mm256_sqrt_pd(v); }
__attribute__((target("avx512f"))) inline void TakeSquareRoots(TOctet& v) {
    v = _mm512_maskz_sqrt_pd(0xFF, v);  // the unmasked form warns of an undefined operand
}

// StatFromSums of the windows k..count - 1 in place (s1 becomes the means, s2 the
// deviations), V's lanes side by side, each rounding as the scalar operations do.
// ready(end) is called before the sums of windows up to end - 1 are read. Returns the
// first window not taken.
template <class V, class Ready>
__attribute__((always_inline)) inline int32_t StatsInLanes(double* s1, double* s2, int32_t k, int32_t count,
                                                          double dn, double divisor, Ready& ready) {
    constexpr int32_t kLanes = sizeof(V) / sizeof(double);
    const V zero = {};
    const V n = zero + dn;
    const V d = zero + divisor;
    for (; k + kLanes <= count; k += kLanes) {
        ready(k + kLanes);
        V a, b;
        std::memcpy(&a, s1 + k, sizeof a);
        std::memcpy(&b, s2 + k, sizeof b);
        const V q = (n * b - a * a) / d;
        const V mean = a / n;
        // The root of a negative quotient is not a number; the lane takes 0 there.
        V root = q;
        TakeSquareRoots(root);
        const V sigma = q > zero ? root : zero;
        std::memcpy(s1 + k, &mean, sizeof mean);
        std::memcpy(s2 + k, &sigma, sizeof sigma);
    }
    return k;
}

template <class Ready>
__attribute__((target("avx512f"))) int32_t StatsInOctets(double* s1, double* s2, int32_t k, int32_t count,
                                                         double dn, double divisor, Ready& ready) {
    return StatsInLanes<TOctet>(s1, s2, k, count, dn, divisor, ready);
}

template <class Ready>
__attribute__((target("avx2"))) int32_t StatsInQuads(double* s1, double* s2, int32_t k, int32_t count,
                                                     double dn, double divisor, Ready& ready) {
    return StatsInLanes<TQuad>(s1, s2, k, count, dn, divisor, ready);
}

// StatFromSums of count windows whose sums are s1[k] and s2[k], in place: s1 becomes the
// means, s2 the deviations (n >= 2). ready(end) as for StatsInLanes.
template <class Ready>
void StatsFromSums(double* s1, double* s2, int32_t count, int32_t n, Ready& ready) {
    static const bool octets = CpuHasAvx512();
    static const bool quads = CpuHasAvx2();
    const double dn = n;
    const double divisor = dn * (dn - 1.0);
    int32_t k = octets ? StatsInOctets(s1, s2, 0, count, dn, divisor, ready) : 0;
    k = quads ? StatsInQuads(s1, s2, k, count, dn, divisor, ready) : k;
    k = StatsInLanes<TPair>(s1, s2, k, count, dn, divisor, ready);
    ready(count);
    for (; k < count; ++k) {
        const TBollingerStat stat = StatFromSums(s1[k], s2[k], n);
        s1[k] = stat.Mean;
        s2[k] = stat.Sigma;
    }
}

// The window sums of the bars from Next on, slid on from A and B (those of bar Next - 1)
// into S1s and S2s (indexed from First). Every sum here is exact, so the change of a step
// is added as one difference: one addition a bar on each sum's chain. The statistics of a
// few windows are taken as soon as their sums are there, so that their divisions run
// while the chain goes on.
struct TSlidingSums {
    static constexpr int32_t kLead = 16;
    const TKabukaRec* Work;
    int32_t N;
    int32_t First;
    int32_t Next;
    double A;
    double B;
    double* S1s;
    double* S2s;
    int32_t End;  // the bar after the last to slide to

    // Slides up to window `end` - 1 counted from First, and a stretch on: the statistics
    // then read sums stored a while before, not ones still on their way to memory.
    __attribute__((always_inline)) void operator()(int32_t end) {
        const int32_t to = std::min(First + end + kLead, End);
        double a = A, b = B;
        for (; Next < to; ++Next) {
            const double in = Work[Next].Close;
            const double out = Work[Next - N].Close;
            a += in - out;
            b += in * in - out * out;
            S1s[Next - First] = a;
            S2s[Next - First] = b;
        }
        A = a;
        B = b;
    }
};

// Whether every sum of up to `terms` of the closes of bars lo..hi, and of their squares,
// is exact in double: all closes are multiples of 2^-f below 2^m with 2(m + f) bits
// plus those of `terms` within the 53 of a double. Whole yen up to 2^20 are for any usual
// period; tenths of a few hundred yen for periods up to about 20.
bool CloseSumsExact(const TKabukaRec* work, int32_t lo, int32_t hi, int32_t terms) {
    int32_t lowest = 0;   // exponent of the lowest set bit of any close
    int32_t highest = 0;  // every close is below 2^highest
    float wholeTop = 0.0f;  // the largest of the whole closes, which are quick to tell
    // The usual case, whole closes only, in a pass without branches; the loop below sorts
    // out any other.
    // Four closes side by side. Adding 2^23 leaves a close below 2^20 no fraction bits; NaN
    // fails both tests, and a largest close is kept over it as std::max keeps it.
    const TFloats4 limit = {1048576.0f, 1048576.0f, 1048576.0f, 1048576.0f};
    const TFloats4 shift = {8388608.0f, 8388608.0f, 8388608.0f, 8388608.0f};
    const TMask4 noSign = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    TFloats4 top = {};
    TMask4 whole = {-1, -1, -1, -1};
    auto look = [&](TFloats4 close) {
        const TFloats4 a = reinterpret_cast<TFloats4>(reinterpret_cast<TMask4>(close) & noSign);
        whole &= (a <= limit) & ((a + shift) - shift == a);
        top = top < a ? a : top;
    };
    int32_t j = lo;
    for (; j + 3 <= hi; j += 4)
        look(TFloats4{work[j].Close, work[j + 1].Close, work[j + 2].Close, work[j + 3].Close});
    if (j <= hi)  // the last one to three closes, the last of them again in the lanes past hi
        look(TFloats4{work[j].Close, work[std::min(j + 1, hi)].Close,
                      work[std::min(j + 2, hi)].Close, work[hi].Close});
    const bool allWhole = (whole[0] & whole[1] & whole[2] & whole[3]) != 0;
    if (allWhole) wholeTop = std::max(std::max(top[0], top[1]), std::max(top[2], top[3]));
    for (int32_t k = allWhole ? hi + 1 : lo; k <= hi; ++k) {
        const float a = std::fabs(work[k].Close);
        if (a <= 1048576.0f && static_cast<float>(static_cast<int32_t>(a)) == a) {
            wholeTop = std::max(wholeTop, a);
            continue;
        }
        uint32_t u;
        std::memcpy(&u, &a, sizeof u);
        const int32_t e = static_cast<int32_t>(u >> 23);
        const uint32_t frac = u & 0x7FFFFF;
        if (e == 0 || e == 0xFF) return false;  // subnormal, infinite or not a number
        lowest = std::min(lowest, e - 150 + __builtin_ctz(frac | 0x800000));
        highest = std::max(highest, e - 126);
    }
    if (wholeTop > 0.0f) {
        int e = 0;
        std::frexp(wholeTop, &e);  // wholeTop < 2^e
        highest = std::max(highest, e);
    }
    int32_t termBits = 0;
    while ((int64_t{1} << termBits) < terms) ++termBits;
    return 2 * (highest - lowest) + termBits <= 53;
}

}  // namespace

TBollingerStat BollingerStats(const TKabukaRec* work, int32_t bar, int32_t n) {
    double s1 = 0.0;
    double s2 = 0.0;
    if (bar > static_cast<int64_t>(n) + 1) {
        for (int32_t k = bar - n + 1; k <= bar; ++k) {
            const double c = work[k].Close;
            s1 += c;
            s2 += c * c;
        }
    }
    return StatFromSums(s1, s2, n);
}

TBollingerWindow::TBollingerWindow(const TKabukaRec* work, int32_t first, int32_t last, int32_t n)
    : work_(work), n_(n), first_(first), last_(last) {
    // The window sums run one close ahead of the subtraction of the oldest.
    slides_ = n >= 2 && first >= 1 &&
              CloseSumsExact(work, std::max(first - n + 1, 1), last, n + 1);
}

TBollingerStat TBollingerWindow::AtOutsideBlock(int32_t bar) {
    if (!slides_ || bar < first_ || bar > last_ || bar <= static_cast<int64_t>(n_) + 1)
        return BollingerStats(work_, bar, n_);
    FillBlock(bar);
    return At(bar);
}

void TBollingerWindow::FillBlock(int32_t bar) {
    const int32_t end = static_cast<int32_t>(std::min<int64_t>(last_, int64_t{bar} + kBlock - 1) + 1);
    int32_t from = bar;  // the first bar slid to
    if (bar_ != bar - 1) {
        s1_ = s2_ = 0.0;
        for (int32_t k = bar - n_ + 1; k <= bar; ++k) {
            const double c = work_[k].Close;
            s1_ += c;
            s2_ += c * c;
        }
        mean_[0] = s1_;
        sigma_[0] = s2_;
        from = bar + 1;
    }
    TSlidingSums slide{work_, n_, bar, from, s1_, s2_, mean_, sigma_, end};
    StatsFromSums(mean_, sigma_, end - bar, n_, slide);
    s1_ = slide.A;
    s2_ = slide.B;
    bar_ = end - 1;
    blockFirst_ = bar;
    blockEnd_ = end;
}

namespace {

TParabolicFactors ParabolicFactors() {
    TParabolicFactors f;
    f.Start = Settings.ChartParabolic[1];
    f.Step = Settings.ChartParabolic[2];
    f.Max = Settings.ChartParabolic[3];
    return f;
}

bool StartsLong(const TKabukaIdoArgs& args, int32_t n) {
    if (args.Bars == nullptr || n < 1 || n > MaxBarCount) return false;
    return !(args.Bars->Rec[n].Close <= args.Bars->Rec[1].Close);
}

}  // namespace

TPriceOverlay::TPriceOverlay(const TKabukaIdoArgs& args, int32_t period, bool parabolic, bool draw,
                             TColor lineColor, bool adjusts)
    : args_(args),
      n_(period),
      parabolic_(parabolic),
      draw_(draw),
      lineColor_(lineColor),
      adjusts_(adjusts),
      sar_(ParabolicFactors(), StartsLong(args, period)) {
    if (parabolic) {
        active_ = true;
        if (args.ParabolicPos != nullptr) args.ParabolicPos->Clear();
    } else if (Settings.InpulseSystemFlag) {
        float& q1 = SisuPeriodTable.InpulseEnvelopeRate[0];
        if (q1 <= 0.0f) q1 = InpulseDefaultRate;
        band_ = TBand::Inpulse;
        rates_[0] = q1;
        rates_[1] = SisuPeriodTable.InpulseEnvelopeRate[1];
    } else if (Settings.BollingerFlag) {
        band_ = TBand::Bollinger;
        for (int k = 0; k < 3; ++k) rates_[k] = SisuPeriodTable.BollingerWidths[k];
    } else if (Settings.EnvelopeFlag) {
        band_ = TBand::Envelope;
        for (int k = 0; k < 3; ++k) rates_[k] = SisuPeriodTable.EnvelopeRates[k];
    }
    active_ = active_ || band_ != TBand::None;
    if (active_ && draw_) {
        x_ = CheckedAdd(MainState.ChartRect.Left, SisuDotWidth());
        if (Settings.AshiDot != 0 && AshiDotTable == nullptr)
            throw ERangeError("no candle width table");
    }
}

int32_t TPriceOverlay::NextX(int32_t bar) const {
    const int64_t dot = Settings.AshiDot;
    if (bar < Settings.RangeStartDno || dot == 0) return x_;
    if (dot < 0 && bar % -dot != 0) return x_;
    return CheckedAdd(x_, SafeRound(static_cast<float>(AshiDotTable->Dot[bar]) * MainState.ScaleX));
}

void TPriceOverlay::Bars(const TKabukaRec* work, int32_t first, int32_t last,
                         const TSisuSeries& series) {
    if (!active_) return;
    if (parabolic_ && !draw_) {
        ParabolicPositions(work, first, last);
        return;
    }
    if (band_ == TBand::Bollinger && draw_) bollinger_ = TBollingerWindow(work, first, last, n_);
    for (int32_t bar = first; bar <= last; ++bar) {
        if (work[bar].Open != 0.0f) {
            const bool kenriOk = !adjusts_ || (bar > 1 && work[bar - 1].KenriDate.Empty());
            if (parabolic_) {
                ParabolicBar(work, bar, kenriOk);
            } else {
                const float average = series.Value[bar];
                if (draw_ && average > 0.0f) lineY_ = PriceToY(average);
                Points(bar, average);
                if (draw_) DrawBands(bar, kenriOk);
                for (int k = 0; k < 3; ++k) {
                    prevUpper_[k] = upper_[k];
                    prevLower_[k] = lower_[k];
                }
                prevLineY_ = lineY_;
            }
            prevX_ = x_;
        }
        if (draw_) x_ = NextX(bar);
    }
}

void TPriceOverlay::Points(int32_t bar, float average) {
    if (!draw_) return;  // only the drawing reads the bands (a period of 1 raised before)
    if (band_ == TBand::Bollinger) {
        const TBollingerStat stat = bollinger_.At(bar);
        for (int k = 0; k < 3; ++k) {
            upper_[k] = PriceToY(static_cast<float>(stat.Mean + stat.Sigma * rates_[k]));
            lower_[k] = PriceToY(static_cast<float>(stat.Mean - stat.Sigma * rates_[k]));
        }
        return;
    }
    if (band_ == TBand::None) return;
    const int pairs = band_ == TBand::Inpulse ? 2 : 3;
    for (int k = 0; k < pairs; ++k) {
        // A bar the average has not reached yet has no band either (not a band at price 0).
        if (!(rates_[k] > 0.0f) || !(average > 0.0f)) {
            upper_[k] = lower_[k] = 0;
            continue;
        }
        upper_[k] = PriceToY((1.0f + rates_[k] / 100.0f) * average);
        lower_[k] = PriceToY((1.0f - rates_[k] / 100.0f) * average);
    }
}

void TPriceOverlay::Segment(int32_t prevY, int32_t y) {
    if (band_ != TBand::Bollinger && (prevY == 0 || y == 0)) return;
    TCanvas& c = *args_.Canvas;
    c.MoveTo(prevX_, prevY);
    c.LineTo(x_, y);
}

void TPriceOverlay::DrawBands(int32_t bar, bool kenriOk) {
    if (!kenriOk || prevX_ == 0) return;
    if (bar <= static_cast<int64_t>(Settings.RangeStartDno) + 1 || bar > Settings.RangeEndDno)
        return;
    TCanvas& c = *args_.Canvas;
    c.Pen.Width = 1;
    c.Pen.Style = psSolid;
    switch (band_) {
        case TBand::Inpulse:
            if (prevLineY_ > 0) {
                c.Pen.Color = lineColor_;
                Segment(prevLineY_, lineY_);
            }
            c.Pen.Color = GetSettingColor(ciEnvelope);
            for (int k = 0; k < 2; ++k) {
                if (!(rates_[k] > 0.0f)) continue;
                Segment(prevUpper_[k], upper_[k]);
                Segment(prevLower_[k], lower_[k]);
            }
            break;
        case TBand::Bollinger: {
            const bool shown =
                Settings.DispMode == 4 || (Settings.DispMode == 8 && prevUpper_[0] < BandClipY);
            if (prevUpper_[0] == 0 || !shown) break;
            c.Pen.Color = GetSettingColor(ciBollinger);
            for (int k = 0; k < 3; ++k)
                if (rates_[k] > 0.0f) Segment(prevUpper_[k], upper_[k]);
            for (int k = 0; k < 3; ++k)
                if (rates_[k] > 0.0f) Segment(prevLower_[k], lower_[k]);
            break;
        }
        case TBand::Envelope:
            c.Pen.Color = GetSettingColor(ciEnvelope);
            for (int k = 0; k < 3; ++k) {
                if (!(rates_[k] > 0.0f)) continue;
                Segment(prevUpper_[k], upper_[k]);
                Segment(prevLower_[k], lower_[k]);
            }
            break;
        case TBand::None:
            break;
    }
}

// The stop's state is loaded into registers for the run: packed into one vector, as the
// compiler would pack these neighbouring fields, every step would wait on shuffles.
__attribute__((optimize("no-tree-slp-vectorize"))) void TPriceOverlay::ParabolicPositions(
    const TKabukaRec* work, int32_t first, int32_t last) {
    // ParabolicBar without drawing, with the stop's state held in registers over the run.
    TParabolic sar = sar_;
    TSisuSeries* const pos = args_.ParabolicPos;
    bool any = false;
    for (int32_t bar = first; bar <= last; ++bar) {
        if (work[bar].Open == 0.0f) continue;
        any = true;
        sar.Step(work[bar].High, work[bar].Low);
        if (pos != nullptr) (*pos)[bar] = sar.Long() ? 1.0f : 0.0f;
    }
    sar_ = sar;
    if (any) {
        sarStarted_ = true;
        prevX_ = x_;
    }
}

void TPriceOverlay::ParabolicBar(const TKabukaRec* work, int32_t bar, bool kenriOk) {
    const bool wasLong = sar_.Long();
    const bool first = !sarStarted_;
    sarStarted_ = true;
    const float s = sar_.Step(work[bar].High, work[bar].Low);
    if (draw_) {
        const int32_t y = PriceToY(s);
        // No segment at the first bar or a reversal, none across an uncorrected rights-off
        // and, like every overlay, none outside the shown bars.
        if (!first && sar_.Long() == wasLong && prevX_ > 10 && sarY_ > 0 && kenriOk &&
            bar > static_cast<int64_t>(Settings.RangeStartDno) + 1 && bar <= Settings.RangeEndDno) {
            TCanvas& c = *args_.Canvas;
            c.Pen.Width = 1;
            c.Pen.Style = psSolid;
            c.Pen.Color = GetSettingColor(sar_.Long() ? ciAshiUp : ciAshiDn);
            c.Brush.Color = GetSettingColor(ciBkChart);
            Segment(sarY_, y);
        }
        sarY_ = y;
    }
    if (args_.ParabolicPos != nullptr) (*args_.ParabolicPos)[bar] = sar_.Long() ? 1.0f : 0.0f;
}
