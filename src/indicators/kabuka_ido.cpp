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

// The last bar of the check-free stretch that starts at computed bar b: the bars after it
// up to `to` have an open and follow no rights-off mark the run stops at. The exponential
// worker runs a plain loop over each stretch and takes the per-bar steps only at its ends.
inline int32_t StretchEnd(const TKabukaRec* work, int32_t b, int32_t to, bool stopAtKenri) {
    int32_t e = b;
    if (stopAtKenri) {
        while (e < to && work[e + 1].Open != 0.0f && work[e].KenriDate.Empty()) ++e;
    } else {
        while (e < to && work[e + 1].Open != 0.0f) ++e;
    }
    return e;
}

// The line's value after the exponential stages have taken close c.
inline float AdvanceExp(TExpIdoState& s, int32_t kind, double alpha, double keep, double c) {
    s.E = keep * s.E + alpha * c;
    if (kind == KabukaIdoExponential) return static_cast<float>(s.E);
    // Each later stage smooths the one before it with the same rate, starting level with
    // the first exponential value so that the line opens on it.
    if (!s.StagesSeeded) {
        s.E2 = s.E;
        s.E3 = s.E;
        s.StagesSeeded = true;
    } else {
        s.E2 = keep * s.E2 + alpha * s.E;
        s.E3 = keep * s.E3 + alpha * s.E2;
    }
    if (kind == KabukaIdoDouble) return static_cast<float>(2.0 * s.E - s.E2);
    return static_cast<float>(3.0 * s.E - 3.0 * s.E2 + s.E3);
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

// One exponential line over the bars b..e of a stretch, each already started (the state
// is seeded): the line may only need seeding again where its level has fallen to 0.
template <int32_t Kind>
void AdvanceStretch(TExpIdoState& s, const TKabukaRec* work, int32_t b, int32_t e, int32_t n,
                    double alpha, double keep, float* out) {
    for (; b <= e; ++b) {
        if (s.E == 0.0) {
            s = TExpIdoState{};
            s.E = SumCloses(work, b - n, b - 1) / n;
        } else {
            out[b] = AdvanceExp(s, Kind, alpha, keep, work[b].Close);
        }
    }
}

using TAdvanceStretch = void (*)(TExpIdoState&, const TKabukaRec*, int32_t, int32_t, int32_t,
                                 double, double, float*);

TAdvanceStretch AdvanceStretchOf(int32_t kind) {
    if (kind == KabukaIdoDouble) return AdvanceStretch<KabukaIdoDouble>;
    if (kind == KabukaIdoTriple) return AdvanceStretch<KabukaIdoTriple>;
    return AdvanceStretch<KabukaIdoExponential>;
}

}  // namespace

int32_t TKabukaIdoCalc::RunExponential(const TKabukaRec* work, int32_t from, int32_t to,
                                       bool rescaled, bool stopAtKenri, TSisuSeries& series) {
    // The state stays in locals for the loop; it goes back at every way out.
    TExpIdoState s = exp_;
    const double alpha = alpha_;
    const double keep = keep_;
    const TAdvanceStretch advance = AdvanceStretchOf(kind_);
    for (int32_t b = from; b <= to; ++b) {
        const TBarStep step = StepAt(work, b, from, stopAtKenri, firstValueBar_);
        if (step == TBarStep::Skip) continue;
        if (step == TBarStep::Stop) {
            exp_ = s;
            return b;
        }
        const int32_t e = StretchEnd(work, b, to, stopAtKenri);
        if (rescaled && b == from) {
            // The rescaled history no longer fits the running state: start again from the
            // range start and rewrite the values up to this bar.
            const int32_t first = std::max(1, startDno_ - n_);
            s = TExpIdoState{};
            s.E = MeanClose(work, first);
            for (int32_t i = first + n_; i <= b; ++i)
                series.Value[i] = AdvanceExp(s, kind_, alpha, keep, work[i].Close);
            advance(s, work, b + 1, e, n_, alpha, keep, series.Value);
        } else {
            advance(s, work, b, e, n_, alpha, keep, series.Value);
        }
        b = e;
    }
    exp_ = s;
    return to + 1;
}

int32_t TKabukaIdoCalc::RunSliding(const TKabukaRec* work, int32_t from, int32_t to, bool rescaled,
                                   bool stopAtKenri, TSisuSeries& series) {
    int32_t end = rescaled ? -1 : sumEnd_;
    double sum = sum_;
    double weighted = weighted_;
    const int32_t n = n_;
    const bool weighs = kind_ == KabukaIdoWeighted;
    for (int32_t b = from; b <= to; ++b) {
        const TBarStep step = StepAt(work, b, from, stopAtKenri, firstValueBar_);
        if (step == TBarStep::Skip) continue;
        if (step == TBarStep::Stop) {
            to = b - 1;
            break;
        }
        const double latest = work[b].Close;
        if (end == b - 1) {
            // Every weight drops by one as the window moves on; the new close weighs n.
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
        end = b;
        switch (kind_) {
        case KabukaIdoRecent:
            series.Value[b] = static_cast<float>((sum + latest) / (n + 1.0));
            break;
        case KabukaIdoWeighted:
            series.Value[b] = static_cast<float>(weighted / weights_);
            break;
        default:
            series.Value[b] = static_cast<float>(sum / n);
            break;
        }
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
