// The average workers run a plain loop over each stretch of bars between no-open bars and
// rights-off marks. Here each kind is checked against the per-bar form that takes every
// check at every bar, on a long random series with holes and several rights-off marks,
// run piece by piece as the line worker does: the Singles must be the same.
#include "indicators/kabuka_ido.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// The per-bar form of TKabukaIdoCalc::Run.
class TPerBarIdo {
public:
    TPerBarIdo(int32_t kind, int32_t n, int32_t start)
        : kind_(kind), n_(n), start_(start), alpha_(static_cast<float>(2.0 / (n + 1.0))),
          keep_(1.0 - alpha_) {}

    int32_t Run(const TKabukaRec* work, const TKabukaRec*, int32_t from, int32_t to,
                bool rescaled, bool stop, TSisuSeries& s) {
        for (int32_t b = from; b <= to; ++b) {
            if (work[b].Open == 0.0f) continue;
            if (stop && b > from && FollowsKenriMark(work, b)) return b;
            if (b < n_ + 2) continue;
            if (!IsExponentialIdoKind(kind_)) {
                s.Value[b] = WindowIdoValue(kind_, work, work, b, n_);
            } else if (rescaled && b == from) {
                const int32_t first = std::max(1, start_ - n_);
                Seed(work, first);
                for (int32_t i = first + n_; i <= b; ++i) s.Value[i] = Advance(work[i].Close);
            } else if (e_ == 0.0) {
                Seed(work, b - n_);
            } else {
                s.Value[b] = Advance(work[b].Close);
            }
        }
        return to + 1;
    }

private:
    void Seed(const TKabukaRec* work, int32_t first) {
        double sum = 0.0;
        for (int32_t i = first; i < first + n_; ++i) sum += work[i].Close;
        e_ = sum / n_;
        seeded_ = false;
        e2_ = e3_ = 0.0;
    }
    float Advance(double c) {
        e_ = keep_ * e_ + alpha_ * c;
        if (kind_ == KabukaIdoExponential) return static_cast<float>(e_);
        if (!seeded_) {
            e2_ = e3_ = e_;
            seeded_ = true;
        } else {
            e2_ = keep_ * e2_ + alpha_ * e_;
            e3_ = keep_ * e3_ + alpha_ * e2_;
        }
        if (kind_ == KabukaIdoDouble) return static_cast<float>(2.0 * e_ - e2_);
        return static_cast<float>(3.0 * e_ - 3.0 * e2_ + e3_);
    }

    int32_t kind_, n_, start_;
    double alpha_, keep_;
    double e_ = 0.0, e2_ = 0.0, e3_ = 0.0;
    bool seeded_ = false;
};

// Runs a line over from..last as the line worker does: piece by piece up to each bar that
// follows a rights-off mark, each later piece marked as rescaled.
template <typename Calc>
void RunPieces(Calc& calc, const TKabukaRec* work, int32_t from, int32_t last, bool stop,
               TSisuSeries& s) {
    s.Clear();
    bool rescaled = false;
    for (int32_t bar = from; bar <= last;) {
        const int32_t next = calc.Run(work, work, bar, last, rescaled, stop, s);
        rescaled = next <= last;
        bar = next;
    }
}

TEST(KabukaIdoStretches, EveryKindEqualsThePerBarForm) {
    std::vector<TKabukaRec> bars(MaxBarCount + 1);
    std::mt19937 rng(20261216);
    std::uniform_int_distribution<int> step(-12, 12), hole(0, 60), mark(0, 700), zero(0, 400);
    std::uniform_real_distribution<float> frac(0.0f, 1.0f);
    float c = 3000;
    for (int32_t i = 1; i <= MaxBarCount; ++i) {
        TKabukaRec& bar = bars[i];
        c = std::max(50.0f, c + static_cast<float>(step(rng)));
        // Holes in runs of one to three bars, fractional closes, marks on bars with and
        // without an open.
        const bool isHole = i > 40 && (hole(rng) == 0 || (bars[i - 1].Open == 0 && hole(rng) < 20));
        bar.Open = isHole ? 0 : c;
        bar.Close = isHole ? 0 : c + std::round(frac(rng) * 8) / 8;
        // Now and then a close of 0 on a bar with an open: an exponential line of period 1
        // falls to 0 there and seeds itself again inside a stretch.
        if (!isHole && zero(rng) == 0) bar.Close = 0;
        bar.High = bar.Close + 5;
        bar.Low = isHole ? 0 : bar.Close - 5;
        if (i > 60 && mark(rng) == 0) bar.KenriDate = "050301";
    }
    bars[MaxBarCount - 1].KenriDate = "050301";  // a piece of one bar at the end

    auto fast = std::make_unique<TSisuSeries>();
    auto slow = std::make_unique<TSisuSeries>();
    for (int32_t kind : {KabukaIdoSimple, KabukaIdoRecent, KabukaIdoWeighted, KabukaIdoField,
                         KabukaIdoExponential, KabukaIdoDouble, KabukaIdoTriple}) {
        for (int32_t n : {1, 2, 25, 200}) {
            for (int32_t start : {1, 150, 6001}) {
                for (bool stop : {true, false}) {
                    SCOPED_TRACE(testing::Message() << "kind " << kind << " n " << n << " start "
                                                    << start << " stop " << stop);
                    TKabukaIdoCalc calc(kind, n, start);
                    TPerBarIdo perBar(kind, n, start);
                    RunPieces(calc, bars.data(), start, MaxBarCount, stop, *fast);
                    RunPieces(perBar, bars.data(), start, MaxBarCount, stop, *slow);
                    for (int32_t b = 0; b <= MaxBarCount; ++b)
                        ASSERT_EQ(slow->Value[b], fast->Value[b]) << "bar " << b;
                }
            }
        }
    }
}

}  // namespace
