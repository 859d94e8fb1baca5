#include "indicators/kabuka_ido.h"

#include <algorithm>
#include <limits>

namespace {

// Sum of the closes of bars from..to.
double SumCloses(const TKabukaRec* recs, int32_t from, int32_t to) {
    double sum = 0.0;
    for (int32_t i = from; i <= to; ++i) sum += recs[i].Close;
    return sum;
}

// The true range of bar i against the close before it; a low of 0 or one above that close
// gives way to the close.
double TrueRange(const TKabukaRec* recs, int32_t i) {
    const double before = recs[i - 1].Close;
    const double high = recs[i].High;
    const double low = recs[i].Low;
    const double top = std::max({0.0, before, high});
    const double bottom = low > 0.0 && low <= before ? low : before;
    return top - bottom;
}

// What a run does at bar b.
enum class TBarStep { Skip, Stop, Compute };

inline TBarStep StepAt(const TKabukaRec* work, int32_t b, int32_t from, bool stopAtKenri,
                       int32_t firstValueBar) {
    if (work[b].Open == 0.0f) return TBarStep::Skip;
    if (stopAtKenri && b > from && FollowsKenriMark(work, b)) return TBarStep::Stop;
    return b < firstValueBar ? TBarStep::Skip : TBarStep::Compute;
}

// The line's value after the exponential stages have taken close c. The stages are
// separate doubles so that a loop can hold each in a register of its own.
template <int32_t Kind>
inline float AdvanceStages(double& e, double& e2, double& e3, bool& seeded, double alpha,
                           double keep, double c) {
    e = keep * e + alpha * c;
    if (Kind == KabukaIdoExponential) return static_cast<float>(e);
    // Each later stage smooths the one before it with the same rate, starting level with
    // the first exponential value so that the line opens on it.
    if (!seeded) {
        e2 = e;
        e3 = e;
        seeded = true;
    } else {
        e2 = keep * e2 + alpha * e;
        e3 = keep * e3 + alpha * e2;
    }
    if (Kind == KabukaIdoDouble) return static_cast<float>(2.0 * e - e2);
    return static_cast<float>(3.0 * e - 3.0 * e2 + e3);
}

inline float AdvanceExp(TExpIdoState& s, int32_t kind, double alpha, double keep, double c) {
    if (kind == KabukaIdoDouble)
        return AdvanceStages<KabukaIdoDouble>(s.E, s.E2, s.E3, s.StagesSeeded, alpha, keep, c);
    if (kind == KabukaIdoTriple)
        return AdvanceStages<KabukaIdoTriple>(s.E, s.E2, s.E3, s.StagesSeeded, alpha, keep, c);
    return AdvanceStages<KabukaIdoExponential>(s.E, s.E2, s.E3, s.StagesSeeded, alpha, keep, c);
}

}  // namespace

float WindowIdoValue(int32_t kind, const TKabukaRec* work, const TKabukaRec* bars, int32_t bar,
                     int32_t n) {
    const int32_t first = bar - n + 1;
    const double count = n;
    switch (kind) {
    case KabukaIdoSimple:
    case KabukaIdoField:
        return static_cast<float>(SumCloses(work, first, bar) / count);
    case KabukaIdoRecent:
        return static_cast<float>((SumCloses(work, first, bar) + work[bar].Close) / (count + 1.0));
    case KabukaIdoWeighted: {
        double sum = 0.0;
        for (int32_t i = first; i <= bar; ++i)
            sum += static_cast<double>(i - first + 1) * work[i].Close;
        return static_cast<float>(sum / (count * (count + 1.0) / 2.0));
    }
    case KabukaIdoTypical: {
        double sum = 0.0;
        for (int32_t i = first; i <= bar; ++i)
            sum += (static_cast<double>(bars[i].High) + bars[i].Low + bars[i].Close) / 3.0;
        return static_cast<float>(sum / count);
    }
    case KabukaIdoTrueRange: {
        double sum = 0.0;
        for (int32_t i = first; i <= bar; ++i) sum += TrueRange(bars, i);
        return static_cast<float>(sum / count);
    }
    default:
        return 0.0f;
    }
}

TKabukaIdoCalc::TKabukaIdoCalc(int32_t kind, int32_t period, int32_t startDno)
    : kind_(kind),
      n_(period),
      startDno_(startDno),
      firstValueBar_(static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(period) + 2,
                                                            std::numeric_limits<int32_t>::max()))),
      alpha_(static_cast<float>(2.0 / (static_cast<double>(period) + 1.0))),
      keep_(1.0 - alpha_),
      weights_(static_cast<double>(period) * (period + 1.0) / 2.0) {}

double TKabukaIdoCalc::MeanClose(const TKabukaRec* work, int32_t first) const {
    return SumCloses(work, first, first + n_ - 1) / n_;
}

int32_t TKabukaIdoCalc::Run(const TKabukaRec* work, const TKabukaRec* bars, int32_t from,
                            int32_t to, bool rescaled, bool stopAtKenri, TSisuSeries& series) {
    if (IsExponentialIdoKind(kind_))
        return RunExponential(work, from, to, rescaled, stopAtKenri, series);
    switch (kind_) {
    case KabukaIdoSimple:
    case KabukaIdoRecent:
    case KabukaIdoWeighted:
    case KabukaIdoField:
        return RunSliding(work, from, to, rescaled, stopAtKenri, series);
    default:
        return RunWindow(work, bars, from, to, stopAtKenri, series);
    }
}

namespace {

// One bar of an exponential line whose state is seeded: the line may only need seeding
// again where its level has fallen to 0.
template <int32_t Kind>
inline void AdvanceBar(double& e, double& e2, double& e3, bool& seeded, const TKabukaRec* work,
                       int32_t b, int32_t n, double alpha, double keep, float* out) {
    if (__builtin_expect(e == 0.0, 0)) {
        e = SumCloses(work, b - n, b - 1) / n;
        e2 = e3 = 0.0;
        seeded = false;
    } else {
        out[b] = AdvanceStages<Kind>(e, e2, e3, seeded, alpha, keep, work[b].Close);
    }
}

template <int32_t Kind>
void AdvanceOneBar(TExpIdoState& s, const TKabukaRec* work, int32_t b, int32_t n, double alpha,
                   double keep, float* out) {
    AdvanceBar<Kind>(s.E, s.E2, s.E3, s.StagesSeeded, work, b, n, alpha, keep, out);
}

// One exponential line over the bars from b on, as long as they have an open and, with
// Stop, follow no rights-off mark. Returns the first bar it did not compute. A plain loop
// with the state in locals.
template <int32_t Kind, bool Stop>
int32_t AdvanceOn(TExpIdoState& state, const TKabukaRec* work, int32_t b, int32_t to, int32_t n,
                  double alpha, double keep, float* out) {
    // The later stages of a single-stage line stay clear all along (a new seed clears them
    // again), so its loop carries the level alone. Loaded beside the level, they made the
    // compiler hold both in one register and shuffle it in the recursion every bar.
    constexpr bool staged = Kind != KabukaIdoExponential;
    double e = state.E;
    double e2 = staged ? state.E2 : 0.0, e3 = staged ? state.E3 : 0.0;
    bool seeded = staged && state.StagesSeeded;
    for (; b <= to; ++b) {
        if (HasNoOpen(work[b]) || (Stop && work[b - 1].KenriDate.Len != 0)) break;
        AdvanceBar<Kind>(e, e2, e3, seeded, work, b, n, alpha, keep, out);
    }
    state.E = e;
    if (staged) {
        state.E2 = e2;
        state.E3 = e3;
        state.StagesSeeded = seeded;
    }
    return b;
}

// One kind's pieces for the exponential worker.
struct TExpKind {
    void (*Bar)(TExpIdoState&, const TKabukaRec*, int32_t, int32_t, double, double, float*);
    int32_t (*On)(TExpIdoState&, const TKabukaRec*, int32_t, int32_t, int32_t, double, double,
                  float*);
    int32_t (*OnToMark)(TExpIdoState&, const TKabukaRec*, int32_t, int32_t, int32_t, double,
                        double, float*);
};

template <int32_t Kind>
constexpr TExpKind ExpKindOf() {
    return {AdvanceOneBar<Kind>, AdvanceOn<Kind, false>, AdvanceOn<Kind, true>};
}

TExpKind ExpKind(int32_t kind) {
    if (kind == KabukaIdoDouble) return ExpKindOf<KabukaIdoDouble>();
    if (kind == KabukaIdoTriple) return ExpKindOf<KabukaIdoTriple>();
    return ExpKindOf<KabukaIdoExponential>();
}

}  // namespace

int32_t TKabukaIdoCalc::RunExponential(const TKabukaRec* work, int32_t from, int32_t to,
                                       bool rescaled, bool stopAtKenri, TSisuSeries& series) {
    // The state stays in locals for the loop; it goes back at every way out.
    TExpIdoState s = exp_;
    const double alpha = alpha_;
    const double keep = keep_;
    const TExpKind ops = ExpKind(kind_);
    const auto advanceOn = stopAtKenri ? ops.OnToMark : ops.On;
    // The first bar of each stretch takes the per-bar steps; the rest of the stretch is
    // a plain loop.
    for (int32_t b = from; b <= to; ++b) {
        const TBarStep step = StepAt(work, b, from, stopAtKenri, firstValueBar_);
        if (step == TBarStep::Skip) continue;
        if (step == TBarStep::Stop) {
            exp_ = s;
            return b;
        }
        if (rescaled && b == from) {
            // The rescaled history no longer fits the running state: start again from the
            // range start and rewrite the values up to this bar.
            const int32_t first = std::max(1, startDno_ - n_);
            s = TExpIdoState{};
            s.E = MeanClose(work, first);
            for (int32_t i = first + n_; i <= b; ++i)
                series.Value[i] = AdvanceExp(s, kind_, alpha, keep, work[i].Close);
        } else {
            ops.Bar(s, work, b, n_, alpha, keep, series.Value);
        }
        b = advanceOn(s, work, b + 1, to, n_, alpha, keep, series.Value) - 1;
    }
    exp_ = s;
    return to + 1;
}

namespace {

// The divisors of a window kind's values, taken once per run: n, n + 1 and the sum of
// the weights, all exact in double precision.
struct TSlidingDivisors {
    double N;
    double NPlusOne;
    double Weights;
};

// The value of a window kind from its window sums at a bar whose close is `latest`.
template <int32_t Kind>
inline float SlidingValue(double sum, double weighted, double latest, const TSlidingDivisors& d) {
    if (Kind == KabukaIdoRecent) return static_cast<float>((sum + latest) / d.NPlusOne);
    if (Kind == KabukaIdoWeighted) return static_cast<float>(weighted / d.Weights);
    return static_cast<float>(sum / d.N);
}

// Slides the window sums of a window kind on from bar b - 1 (their last bar) over the bars
// from b on, as long as they have an open and, with Stop, follow no rights-off mark; the
// bars' values go to out. Returns the first bar it did not compute. A plain loop: every
// bar it reaches has the sums of the bar before it.
template <int32_t Kind, bool Stop>
int32_t SlideOn(const TKabukaRec* work, int32_t b, int32_t to, int32_t n,
                const TSlidingDivisors& divisors, double& sumRef, double& weightedRef,
                float* out) {
    const TSlidingDivisors d = divisors;
    const double weightOfLatest = n;
    double sum = sumRef;
    double weighted = weightedRef;
    auto ends = [work](int32_t i) {
        return HasNoOpen(work[i]) || (Stop && work[i - 1].KenriDate.Len != 0);
    };
    auto slide = [&](int32_t i) {
        const double latest = work[i].Close;
        // Every weight drops by one as the window moves on; the new close weighs n.
        if (Kind == KabukaIdoWeighted) weighted += weightOfLatest * latest - sum;
        sum += latest - work[i - n].Close;
        out[i] = SlidingValue<Kind>(sum, weighted, latest, d);
    };
    // Two bars a turn while neither ends the stretch: half the loop's own steps per bar.
    for (; b < to && !(ends(b) | ends(b + 1)); b += 2) {
        slide(b);
        slide(b + 1);
    }
    for (; b <= to && !ends(b); ++b) slide(b);
    sumRef = sum;
    weightedRef = weighted;
    return b;
}

// One kind's pieces for the sliding worker: the value of a bar, and the plain loop.
struct TSlidingKind {
    float (*Value)(double, double, double, const TSlidingDivisors&);
    int32_t (*SlideOn)(const TKabukaRec*, int32_t, int32_t, int32_t, const TSlidingDivisors&,
                       double&, double&, float*);
    int32_t (*SlideOnToMark)(const TKabukaRec*, int32_t, int32_t, int32_t,
                             const TSlidingDivisors&, double&, double&, float*);
};

template <int32_t Kind>
constexpr TSlidingKind SlidingKindOf() {
    return {SlidingValue<Kind>, SlideOn<Kind, false>, SlideOn<Kind, true>};
}

TSlidingKind SlidingKind(int32_t kind) {
    if (kind == KabukaIdoRecent) return SlidingKindOf<KabukaIdoRecent>();
    if (kind == KabukaIdoWeighted) return SlidingKindOf<KabukaIdoWeighted>();
    return SlidingKindOf<KabukaIdoSimple>();
}

}  // namespace

int32_t TKabukaIdoCalc::RunSliding(const TKabukaRec* work, int32_t from, int32_t to, bool rescaled,
                                   bool stopAtKenri, TSisuSeries& series) {
    int32_t end = rescaled ? -1 : sumEnd_;
    double sum = sum_;
    double weighted = weighted_;
    const int32_t n = n_;
    const bool weighs = kind_ == KabukaIdoWeighted;
    const TSlidingKind ops = SlidingKind(kind_);
    const auto slideOn = stopAtKenri ? ops.SlideOnToMark : ops.SlideOn;
    const TSlidingDivisors divisors{static_cast<double>(n), n + 1.0, weights_};
    // The first bar of each stretch takes the per-bar steps and may start the sums afresh;
    // the rest of the stretch is slid on in a plain loop.
    for (int32_t b = from; b <= to; ++b) {
        const TBarStep step = StepAt(work, b, from, stopAtKenri, firstValueBar_);
        if (step == TBarStep::Skip) continue;
        if (step == TBarStep::Stop) {
            to = b - 1;
            break;
        }
        const double latest = work[b].Close;
        if (end == b - 1) {
            if (weighs) weighted += n * latest - sum;
            sum += latest - work[b - n].Close;
        } else {
            const int32_t first = b - n + 1;
            sum = 0.0;
            weighted = 0.0;
            for (int32_t i = first; i <= b; ++i) {
                sum += work[i].Close;
                weighted += static_cast<double>(i - first + 1) * work[i].Close;
            }
        }
        series.Value[b] = ops.Value(sum, weighted, latest, divisors);
        b = slideOn(work, b + 1, to, n, divisors, sum, weighted, series.Value) - 1;
        end = b;
    }
    sumEnd_ = end;
    sum_ = sum;
    weighted_ = weighted;
    return to + 1;
}

int32_t TKabukaIdoCalc::RunWindow(const TKabukaRec* work, const TKabukaRec* bars, int32_t from,
                                  int32_t to, bool stopAtKenri, TSisuSeries& series) {
    for (int32_t b = from; b <= to; ++b) {
        const TBarStep step = StepAt(work, b, from, stopAtKenri, firstValueBar_);
        if (step == TBarStep::Skip) continue;
        if (step == TBarStep::Stop) return b;
        series.Value[b] = WindowIdoValue(kind_, work, bars, b, n_);
    }
    return to + 1;
}
