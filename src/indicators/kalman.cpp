#include "indicators/kalman.h"

#include "data/loaded_bar_count.h"
#include "data/chart_globals.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "indicators/kenri_mark_scan.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pass.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <limits>
#include <iterator>
#include <memory>

thread_local TSisuSeries KalmanObs;

namespace {

// RoundHalfEven(double) with the sign taken by a selection: the averages go up and down at
// random, and a branch on their sign would be mispredicted half the time.
inline double RoundHalfEvenSelect(double x) {
    constexpr double Shift = 6755399441055744.0;  // 1.5 x 2^52
    const double shift = x >= 0 ? Shift : -Shift;
    return std::fabs(x) < 2251799813685248.0 ? (x + shift) - shift : x;
}

}  // namespace

TKalmanStates& KalmanStates() {
    // 288 KB kept for the program's life: the pane, the screening and the series fills
    // call the smoothing for every issue.
    static const std::unique_ptr<TKalmanStates> states(new TKalmanStates());
    return *states;
}

double SetKalmanModel(TKalmanModel& model, int32_t order, int32_t stateDim, int32_t noiseDim) {
    if (order != 1 || stateDim != 1 || noiseDim != 1)
        throw EQuelbaFault(TFaultClass::Other, "trend model not built");
    model.F = 1.0;
    model.G = 1.0;
    model.H = 1.0;
    return 1.0;
}

void InitKalmanState(TKalmanModel& model, int32_t order, int32_t, double mean, double variance) {
    if (order != 1) throw EQuelbaFault(TFaultClass::Other, "trend model not built");
    model.X0 = mean;
    model.V0 = variance;
}

void KalmanObsMeanVar(int32_t count, double& mean, double& variance) {
    if (count < 1 || count > SisuSeriesLast) throw ERangeError("observation count");
    double sum = 0.0;
    for (int32_t t = 1; t <= count; ++t) sum += KalmanObs.Value[t];
    mean = sum / count;
    double squares = 0.0;
    for (int32_t t = 1; t <= count; ++t) {
        const double d = KalmanObs.Value[t] - mean;
        squares += d * d;
    }
    variance = squares / count;
}

namespace {

// The observation of a step as it stands in KalmanObs.
struct TStoredObs {
    float operator()(int32_t t) const { return KalmanObs.Value[t]; }
};

// The filter's steps. With Unit the model's factors are all 1 (the trend model): the
// products by them are exact, and leaving them out shortens the state's chain of
// dependent operations from five to three. Without Fit only the states are kept: the
// likelihood's terms, a division per step, are left out. The observation of each step
// comes from `observe`, which may work it out there and then.
template <bool Unit, bool Fit = true, typename Observe = TStoredObs>
TKalmanFit FilterSteps(const TKalmanModel& m, double r, double tau2, int32_t likelihoodKind,
                       bool keep, int32_t first, int32_t last, int32_t lastObserved,
                       Observe&& observe = Observe()) {
    TKalmanStates& st = KalmanStates();
    const double F = Unit ? 1.0 : m.F;
    const double G = Unit ? 1.0 : m.G;
    const double H = Unit ? 1.0 : m.H;
    constexpr double Missing = 2147483647.0;
    double x = m.X0;
    double v = m.V0;
    double s2 = 0.0;
    double sl = 0.0;
    double lastF = std::numeric_limits<double>::quiet_NaN();
    double logF = 0.0;
    int64_t count = 0;
    // The variances do not depend on the observations and settle to a fixed point within
    // a few dozen steps; from the step where v comes back unchanged they are reused.
    double vSeen = std::numeric_limits<double>::quiet_NaN();
    double vp = 0.0, f = 0.0, gain = 0.0, vNext = 0.0;
    // The kept variances as Singles, rounded when they are worked out.
    float vpKept = 0.0f, vNextKept = 0.0f;
    for (int32_t t = first; t <= last; ++t) {
        const double xp = F * x;
        const double y = observe(t);
        const bool observed = -Missing < y && y < Missing && t <= lastObserved;
        if (!(v == vSeen) || !observed) {
            vSeen = v;
            vp = F * v * F + G * tau2 * G;
            f = H * vp * H + r;
            gain = vp * H / f;
            vNext = vp - gain * H * vp;
            vpKept = static_cast<float>(vp);
            vNextKept = static_cast<float>(vNext);
            if (!observed) vSeen = std::numeric_limits<double>::quiet_NaN();
        }
        if (observed) {
            const double k = gain;
            const double e = y - H * xp;
            x = xp + k * e;
            v = vNext;
            if (Fit) {
                s2 += e * e / f;
                // The variance settles to a fixed value within a few dozen steps: its
                // logarithm is then the one already taken.
                if (f != lastF) {
                    lastF = f;
                    logF = std::log(f);
                }
                sl += logF;
            }
            ++count;
        } else {
            x = xp;
            v = vp;
        }
        if (keep) {
            st.Xp[t] = static_cast<float>(xp);
            st.Vp[t] = vpKept;
            st.Xf[t] = static_cast<float>(x);
            st.Vf[t] = observed ? vNextKept : vpKept;  // v as it now stands
        }
    }
    TKalmanFit fit;
    if (!Fit || count == 0) return fit;
    fit.Sigma2 = s2 / static_cast<double>(count);
    constexpr double TwoPi = 6.283185307179586;
    const double n = static_cast<double>(count);
    fit.LogLikelihood = likelihoodKind == 0 ? -0.5 * (n * (std::log(TwoPi * fit.Sigma2) + 1.0) + sl)
                                            : -0.5 * (n * (std::log(TwoPi) + fit.Sigma2) + sl);
    return fit;
}

}  // namespace

TKalmanFit KalmanFilterPass(const TKalmanModel& m, double r, double tau2, int32_t likelihoodKind,
                            int32_t keepStates, int32_t first, int32_t last, int32_t lastObserved) {
    if (first < 1 || last > MaxBarCount) throw ERangeError("filter steps");
    const bool keep = keepStates > 1;
    if (m.F == 1.0 && m.G == 1.0 && m.H == 1.0)
        return FilterSteps<true>(m, r, tau2, likelihoodKind, keep, first, last, lastObserved);
    return FilterSteps<false>(m, r, tau2, likelihoodKind, keep, first, last, lastObserved);
}

bool InvertSmallMatrix(int32_t order, double* a) {
    if (order < 1 || order > 3) return false;
    int32_t colOf[3];
    for (int32_t c = 0; c < order; ++c) {
        // Partial pivoting: the largest entry of column c at or below row c.
        int32_t pivot = c;
        for (int32_t row = c + 1; row < order; ++row)
            if (std::fabs(a[row * order + c]) > std::fabs(a[pivot * order + c])) pivot = row;
        if (std::fabs(a[pivot * order + c]) < 1e-10) return false;
        colOf[c] = pivot;
        if (pivot != c)
            for (int32_t k = 0; k < order; ++k) std::swap(a[c * order + k], a[pivot * order + k]);
        const double inv = 1.0 / a[c * order + c];
        a[c * order + c] = 1.0;
        for (int32_t k = 0; k < order; ++k) a[c * order + k] *= inv;
        for (int32_t row = 0; row < order; ++row) {
            if (row == c) continue;
            const double factor = a[row * order + c];
            a[row * order + c] = 0.0;
            for (int32_t k = 0; k < order; ++k) a[row * order + k] -= factor * a[c * order + k];
        }
    }
    // Undo the row swaps as column swaps, last first.
    for (int32_t c = order - 1; c >= 0; --c)
        if (colOf[c] != c)
            for (int32_t row = 0; row < order; ++row)
                std::swap(a[row * order + c], a[row * order + colOf[c]]);
    return true;
}

namespace {

// The fixed-interval smoother one step at a time, backwards from last - 1 to first, so
// that a caller can run other work alongside its chain of dependent operations.
class TKalmanSmoother {
public:
    TKalmanSmoother(const TKalmanModel& m, int32_t first, int32_t last)
        : st_(KalmanStates()), f_(m.F), first_(first), t_(last - 1) {
        st_.Xs[last] = st_.Xf[last];
        st_.Vs[last] = st_.Vf[last];
        // The smoothed state of the step after is carried in registers, not read back.
        xsNext_ = st_.Xs[last];
        vsNext_ = st_.Vs[last];
    }
    bool More() const { return t_ >= first_; }
    void Step() {
        const int32_t t = t_--;
        float xs = st_.Xf[t];
        float vs = st_.Vf[t];
        if (st_.Vf[t] > 1e-12f) {
            // The gain repeats once the variances have settled: invert only when they change.
            bool gained = true;
            if (!(st_.Vf[t] == vfSeen_ && st_.Vp[t + 1] == vpSeen_)) {
                vsInSeen_ = std::numeric_limits<float>::quiet_NaN();
                double vpInv = st_.Vp[t + 1];
                if (!InvertSmallMatrix(1, &vpInv)) {
                    vfSeen_ = std::numeric_limits<float>::quiet_NaN();
                    gained = false;
                } else {
                    vfSeen_ = st_.Vf[t];
                    vpSeen_ = st_.Vp[t + 1];
                    gainSeen_ = static_cast<double>(st_.Vf[t]) * f_ * vpInv;
                }
            }
            if (gained) {
                const double a = gainSeen_;
                xs = static_cast<float>(st_.Xf[t] + a * (static_cast<double>(xsNext_) - st_.Xp[t + 1]));
                // With the variances and the gain settled the smoothed variance comes to a
                // fixed point: the step after's value seen again gives the value it gave.
                if (vsNext_ == vsInSeen_) {
                    vs = vsOutSeen_;
                } else {
                    vs = static_cast<float>(st_.Vf[t] + a * (static_cast<double>(vsNext_) - st_.Vp[t + 1]) * a);
                    vsInSeen_ = vsNext_;
                    vsOutSeen_ = vs;
                }
            }
        }
        st_.Xs[t] = xs;
        st_.Vs[t] = vs;
        xsNext_ = xs;
        vsNext_ = vs;
    }

private:
    TKalmanStates& st_;
    double f_;
    int32_t first_;
    int32_t t_;
    float vfSeen_ = std::numeric_limits<float>::quiet_NaN();
    float vpSeen_ = 0.0f;
    double gainSeen_ = 0.0;
    // The last smoothed variance worked out under the settled gain, and its input.
    float vsInSeen_ = std::numeric_limits<float>::quiet_NaN();
    float vsOutSeen_ = 0.0f;
    float xsNext_;
    float vsNext_;
};

}  // namespace

void KalmanSmoothPass(const TKalmanModel& m, int32_t first, int32_t last) {
    if (first < 1 || last > MaxBarCount || last < first) return;
    TKalmanSmoother smoother(m, first, last);
    while (smoother.More()) smoother.Step();
}

namespace {

// The observations bar by bar into KalmanObs: a bar with no close repeats the one before.
// The highest and lowest opens and closes are kept apart, side by side in two lanes, so
// that each bar adds one step to each chain of comparisons, and joined at the end: the
// same extremes. Each step is a selection (a price that is not a number never counts),
// since gaps and new extremes come at random.
class TKalmanObserver {
public:
    // bars[t] is the bar of step t.
    explicit TKalmanObserver(const TKabukaRec* bars) : bars_(bars) {}
    // Steps 1, 2, ... in order; returns the observation of step t, worked out once.
    float operator()(int32_t t) {
        if (t <= done_) return KalmanObs.Value[t];
        done_ = t;
        const __m128 zero = _mm_setzero_ps();
        const __m128 inf = _mm_set1_ps(std::numeric_limits<float>::infinity());
        const __m128 c = _mm_set_ss(bars_[t].Close);
        // Lane 0 the open, lane 1 the close.
        const __m128 prices = _mm_unpacklo_ps(_mm_set_ss(bars_[t].Open), c);
        const __m128 has = _mm_shuffle_ps(_mm_cmpneq_ss(c, zero), zero, 0);
        prev_ = _mm_or_ps(_mm_and_ps(has, c), _mm_andnot_ps(has, prev_));
        const float y = _mm_cvtss_f32(prev_);
        KalmanObs.Value[t] = y;
        // max(x, hi) keeps hi unless x > hi; min(x, lo) keeps lo unless x < lo.
        hi_ = _mm_max_ps(_mm_and_ps(has, prices), hi_);
        const __m128 counts = _mm_and_ps(has, _mm_cmpgt_ps(prices, zero));
        lo_ = _mm_min_ps(_mm_or_ps(_mm_and_ps(counts, prices), _mm_andnot_ps(counts, inf)), lo_);
        return y;
    }
    float Hi() const {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, hi_);
        return std::max(lanes[0], lanes[1]);
    }
    float Lo() const {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, lo_);
        return std::min(lanes[0], lanes[1]);
    }

private:
    const TKabukaRec* bars_;
    int32_t done_ = 0;
    __m128 prev_ = _mm_setzero_ps();
    // Lane 0 the opens', lane 1 the closes'.
    __m128 hi_ = _mm_setzero_ps();
    // Starts above every price, so that any range is normalised against its own bottom.
    __m128 lo_ = _mm_set1_ps(std::numeric_limits<float>::infinity());
};

}  // namespace

int32_t CalcSisuKalman(const TSisuCalcRange& range, int32_t period, TSisuSeries& out,
                       int32_t& first) {
    out.Clear();
    first = std::max(range.StartDno, 1);
    const int32_t last = std::min(range.LastBar, MaxBarCount);
    const TKabukaRec* r = range.Work.Rec;
    for (int32_t i = NextSisuKenriMark(range.Work, first, last); i <= last;
         i = NextSisuKenriMark(range.Work, i + 1, last))
        ApplySisuKenri(range.IssueIndex, i, i - first, range.Work, first);

    const int32_t n = std::max(last - first + 1, 0);
    // The first tenth of the observations gives the start of the filter; the rest are
    // worked out step by step alongside it.
    TKalmanObserver observer(r + first - 1);
    for (int32_t t = 1; t <= (n < 20 ? n : n / 10); ++t) observer(t);
    if (n < 20) return n;

    double mean, variance;
    KalmanObsMeanVar(n / 10, mean, variance);
    TKalmanModel model;
    // One candidate system noise for the first-order model; the best likelihood wins.
    const double candidates[] = {KalmanSystemNoise};
    double best = -1.0e30;
    double tau2 = candidates[0];
    // With a single candidate the likelihood has nothing to choose between.
    if (std::size(candidates) > 1)
        for (int32_t t = 1; t <= n; ++t) observer(t);
    for (double c : candidates) {
        if (std::size(candidates) == 1) break;
        const double rNoise = SetKalmanModel(model, 1, 1, 1);
        InitKalmanState(model, 1, 1, mean, variance);
        const TKalmanFit fit = KalmanFilterPass(model, rNoise, c, 0, 0, 1, n, n);
        if (fit.LogLikelihood > best) {
            best = fit.LogLikelihood;
            tau2 = c;
        }
    }
    const double rNoise = SetKalmanModel(model, 1, 1, 1);
    InitKalmanState(model, 1, 1, mean, variance);
    // Only the states are wanted here, not the fit.
    FilterSteps<true, false>(model, rNoise, tau2, 0, true, 1, n, n, observer);
    const float hi = observer.Hi();
    const float lo = observer.Lo();
    // The smoother runs below, alongside the window sums: both read only the filter's
    // states, and their two chains of dependent operations overlap.
    TKalmanSmoother smoother(model, 1, n);

    const float span = hi - lo;
    const int32_t loaded = std::min(std::max(LoadedBarCount(), last), MaxBarCount);
    std::fill(KalmanObs.Value + 1, KalmanObs.Value + loaded + 1, 0.0f);
    out.Clear();
    if (span == 0.0f) {
        while (smoother.More()) smoother.Step();
        return n;
    }
    const TKalmanStates& st = KalmanStates();
    double sum = 0.0;
    int32_t sumEnd = -1;
    for (int32_t t = 1; t <= n; ++t)
        KalmanObs.Value[first + t - 1] = static_cast<float>((st.Xf[t] - lo) / span * 100.0f - 50.0f);
    // Windows end past the period (none at all for a period beyond the bars).
    const int32_t lastBar = first + n - 1;
    const int32_t from = static_cast<int32_t>(std::min<int64_t>(
        std::max<int64_t>(first, static_cast<int64_t>(period) + 1), static_cast<int64_t>(lastBar) + 1));
    for (int32_t b = from; b <= lastBar; ++b) {
        // The window sum slides in double precision, as sums of Singles; the average is
        // then rounded to a whole number.
        if (sumEnd < 0) {
            sum = 0.0;
            for (int32_t k = b - period + 1; k <= b; ++k) sum += KalmanObs.Value[k];
        } else {
            sum += static_cast<double>(KalmanObs.Value[b]) - KalmanObs.Value[b - period];
        }
        sumEnd = b;
        out.Value[b] = static_cast<float>(RoundHalfEvenSelect(sum / period));
        if (smoother.More()) smoother.Step();
    }
    while (smoother.More()) smoother.Step();
    return n;
}

namespace {
constexpr int32_t kKalmanKind = 13;
}  // namespace

int32_t DispSisuKalman(const TSisuPaneArgs& args) {
    static const TSisuEntryTexts texts = {"ｶﾙﾏﾝ周期の計算に必要な計算周期の設定がありません。",
                                          "カルマン平滑の計算エラー："};
    const TSisuPaneArgs one = SisuFirstPeriodOnly(args);
    const bool chart = args.SisuDrawMode == SisuDrawChart;
    return RunSisuEntry(
        one, texts,
        [&](TSisuPaneContext& ctx) {
            if (args.Period1 < 0) return;
            TSisuSeries& out = RequiredSisuSeries(args.Series1);
            // The chart filters its shown range; every other use the whole issue.
            const int32_t last = chart ? args.EndDno : LoadedBarCount();
            const int32_t start = chart ? args.StartDno : 1;
            const TSisuCalcRange range{ctx.Work, args.IssueIndex, start, last, last};
            int32_t first = 0;
            int32_t n = 0;
            try {
                n = CalcSisuKalman(range, args.Period1, out, first);
            } catch (...) {
                return;  // the worker ends quietly
            }
            if (n < 20) return;

            const float q = MainState.ScalePen * SisuStepPixels / 25.0f;
            const int32_t d = SisuDotWidth();
            const bool wide =
                (Settings.DataKind == 3 && Settings.AshiKind == 1) ||
                ((Settings.DataKind == 6 || Settings.DataKind == 7) && Settings.AshiKind == 2);
            TSisuPass pass(args, SisuPassFirstX(CheckedAdd(MainState.SisuRect.Left,
                                                           wide ? CheckedMul(2, d) : d)));
            const int32_t level = SisuKindInfo(kKalmanKind).LevelIndex;
            const float sell = Settings.SisuMarkPara1[level];
            const float buy = Settings.SisuMarkPara2[level];
            const TColor color = SisuLineColor(args.PaneNo, 1);
            const bool toSum =
                SisuAddsToSum(kKalmanKind, args.SisuDrawMode) || Settings.SignFlags[0];
            const TKabukaRec* r = ctx.Work.Rec;
            uint8_t direction = 0;
            TPoint prev{0, 0};
            for (int32_t t = 1; t <= n; ++t) {
                const int32_t b = first + t - 1;
                if (r[b].Close == 0.0f) continue;
                const float v = out.Value[b];
                const float dy = v * q;
                const int32_t y =
                    SafeRoundWord(Settings.ReverseChartFlag ? args.PaneY + dy : args.PaneY - dy);
                const bool goOn = pass.Test(b, v, y, sell, buy, out, direction);
                ctx.Result = pass.Result;
                if (pass.Drawing() && prev.Y != 0 && TSisuPass::Shown(b)) {
                    pass.Segment(color, prev, TPoint{pass.X(), y});
                    if (Settings.SisuTenkanFlag)
                        DrawSisuTenkanMarks(args.Canvas, b, y, pass.X(), sell, buy, out, direction);
                }
                if (toSum) {
                    if (SumSisuSeries == nullptr) throw ERangeError("series table not allocated");
                    SumSisuSeries->Value[b] += 2.0f * v;
                }
                prev = TPoint{pass.X(), y};
                pass.Advance(b);
                if (!goOn) break;
            }
        },
        TSisuBaseLine::PaneY);
}
