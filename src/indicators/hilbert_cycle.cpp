#include "indicators/hilbert_cycle.h"

#include "core/rounding.h"
#include "data/chart_geometry.h"
#include "platform/faults.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

namespace {

using Real = long double;

// The Hilbert transform of a row's newest entries, scaled by the period factor.
Real Transform(const float* x, Real g) {
    return (0.0962L * x[0] + 0.5769L * x[2] - 0.5769L * x[4] - 0.0962L * x[6]) * g;
}

// Degree cosines and sines of 360 k / p for the periods p = 1..50 and k = 0..p - 1, as
// the phase sums take them: the smoothed period never leaves that range once measured.
constexpr int32_t TrigPeriods = HilbertTablePeriods;
struct TPhaseTrig {
    double Cos[TrigPeriods + 1][TrigPeriods];
    double Sin[TrigPeriods + 1][TrigPeriods];
    TPhaseTrig() {
        for (int32_t p = 1; p <= TrigPeriods; ++p)
            for (int32_t k = 0; k < p; ++k) {
                const double angle = CheckedFloatDiv(static_cast<double>(360.0L * k), p);
                Cos[p][k] = CosDeg(angle);
                Sin[p][k] = SinDeg(angle);
            }
    }
};
const TPhaseTrig& PhaseTrig() {
    static const TPhaseTrig table;
    return table;
}

// Weighted 4-3-2-1 smoothing of a row's four newest entries.
Real Smooth4(const float* x) { return (4.0L * x[0] + 3.0L * x[1] + 2.0L * x[2] + x[3]) / 10.0L; }

// Division that traps on a zero divisor, as the measurement's float unit did; the checked
// call only where the divisor is 0.
inline Real Div(Real a, Real b) {
    const double x = static_cast<double>(a);
    const double y = static_cast<double>(b);
    return y != 0.0 ? x / y : CheckedFloatDiv(x, y);
}

// RoundHalfAway of a smoothed period: periods lie within 0..50, where adding a half and
// cutting the fraction off is all it does; anything else goes through the checked call.
inline int32_t RoundPeriod(Real x) {
    return x >= 0 && x < 1.0e9L ? static_cast<int32_t>(x + 0.5L) : RoundHalfAway(x);
}

}  // namespace

void THilbertRows::Rebase(int32_t rows) {
    // The window then has room to move back again.
    for (int32_t row = 0; row < rows; ++row)
        std::memmove(&buf_[row][HilbertSlack + 1], &buf_[row][0], (HilbertDepth - 1) * sizeof(float));
    head_ = HilbertSlack;
}

bool CrossedAbove(const float* a, const float* b) { return a[1] < b[1] && a[0] >= b[0]; }

namespace {

// The terms of the phase sums from the table, two at a time (the caller sums them in
// extended precision). An odd period also fills the term after its last, from the
// table's zero past the period: it is not summed.
static_assert(TrigPeriods % 2 == 0, "the table rows hold the term after an odd period");
void TablePhaseProducts(const float* smoothPrice, int32_t dcPeriod, double* cosTerms,
                        double* sinTerms) {
    const TPhaseTrig& trig = PhaseTrig();
    const double* cosines = trig.Cos[dcPeriod];
    const double* sines = trig.Sin[dcPeriod];
    for (int32_t k = 0; k < dcPeriod; k += 2) {
        double pair[2] = {smoothPrice[k], smoothPrice[k + 1]};
        const __m128d x = _mm_loadu_pd(pair);
        _mm_storeu_pd(cosTerms + k, _mm_mul_pd(_mm_loadu_pd(cosines + k), x));
        _mm_storeu_pd(sinTerms + k, _mm_mul_pd(_mm_loadu_pd(sines + k), x));
    }
}

// The phase in degrees from the cosine and sine sums as their slots hold them (rounded to
// Single), into its slot step by step.
inline void PhaseFromParts(float imagPart, float realPart, float smoothPeriodSingle,
                           float& phase) {
    auto set = [](float& slot, Real v) { slot = static_cast<float>(v); };
    const Real imag = imagPart;
    const Real real = realPart;
    const Real smoothPeriod = smoothPeriodSingle;
    if (std::fabs(imag) > 0) set(phase, SlopeToAngle(static_cast<double>(Div(real, imag))));
    if (std::fabs(imag) <= 0.001L) set(phase, phase + (imag >= 0 ? 90.0L : -90.0L));
    set(phase, phase + 90.0L + Div(360.0L, smoothPeriod));
    if (real < 0) set(phase, phase + 180.0L);
    if (phase > 315.0f) set(phase, phase - 360.0L);
}

}  // namespace

void MeasureHilbertPhase(const float* smoothPrice, float smoothPeriodSingle, int32_t& dcPeriod,
                         float& imagPart, float& realPart, float& phase) {
    const Real smoothPeriod = smoothPeriodSingle;
    // Dominant cycle phase from the correlation with one cycle of sine and cosine.
    dcPeriod = RoundPeriod(smoothPeriod);
    const int32_t terms = std::min<int32_t>(dcPeriod, HilbertDepth);
    Real imag = 0;
    Real real = 0;
    if (dcPeriod >= 1 && dcPeriod <= TrigPeriods) {
        double cosTerms[TrigPeriods];
        double sinTerms[TrigPeriods];
        TablePhaseProducts(smoothPrice, dcPeriod, cosTerms, sinTerms);
        for (int32_t k = 0; k < terms; ++k) {
            imag += cosTerms[k];
            real += sinTerms[k];
        }
    } else {
        for (int32_t k = 0; k < terms; ++k) {
            const Real angle = Div(360.0L * k, dcPeriod);
            imag += CosDeg(static_cast<double>(angle)) * smoothPrice[k];
            real += SinDeg(static_cast<double>(angle)) * smoothPrice[k];
        }
    }
    imagPart = static_cast<float>(imag);
    realPart = static_cast<float>(real);
    PhaseFromParts(imagPart, realPart, smoothPeriodSingle, phase);
}

void MeasureHilbertPhases(const float* const smoothPrice[HilbertPhaseLanes],
                          const float smoothPeriod[HilbertPhaseLanes],
                          int32_t dcPeriod[HilbertPhaseLanes], float imagPart[HilbertPhaseLanes],
                          float realPart[HilbertPhaseLanes], float phase[HilbertPhaseLanes]) {
    constexpr int32_t lanes = HilbertPhaseLanes;
    // The terms of each bar, zero past its own period up to the longest: adding +0 leaves
    // an extended sum as it is (no sum that starts from +0 is ever -0), so every bar can
    // take as many terms as the longest.
    double cosTerms[lanes][TrigPeriods];
    double sinTerms[lanes][TrigPeriods];
    int32_t longest = 0;
    for (int32_t b = 0; b < lanes; ++b) {
        // A float period plus a half is exact in double precision, so this rounds as the
        // extended form does, without switching the x87 rounding mode.
        dcPeriod[b] = static_cast<int32_t>(static_cast<double>(smoothPeriod[b]) + 0.5);
        longest = std::max(longest, dcPeriod[b]);
        TablePhaseProducts(smoothPrice[b], dcPeriod[b], cosTerms[b], sinTerms[b]);
    }
    for (int32_t b = 0; b < lanes; ++b)
        for (int32_t k = dcPeriod[b]; k < longest; ++k) cosTerms[b][k] = sinTerms[b][k] = 0.0;
    // Each bar's sums take their terms in the same order as one bar alone; the bars side
    // by side, so that one bar's additions need not wait for the one before.
    Real imag[lanes] = {};
    Real real[lanes] = {};
    for (int32_t k = 0; k < longest; ++k)
        for (int32_t b = 0; b < lanes; ++b) {
            imag[b] += cosTerms[b][k];
            real[b] += sinTerms[b][k];
        }
    for (int32_t b = 0; b < lanes; ++b) {
        imagPart[b] = static_cast<float>(imag[b]);
        realPart[b] = static_cast<float>(real[b]);
    }
    for (int32_t b = 0; b < lanes; ++b)
        PhaseFromParts(imagPart[b], realPart[b], smoothPeriod[b], phase[b]);
}

bool CalcHilbertCycle(const TKabukaDataBlock& bars, int32_t i, int32_t start, bool trendMode,
                      THilbertWork& work, THilbertUpTo upTo) {
    try {
        // Rows by name, worked out where used: no table of row starts to fill per bar.
        THilbertRows& rows = work.Row;
        const auto r = [&rows](int32_t row) { return rows[row]; };
        auto set = [&rows](int32_t row, Real v) { rows[row][0] = static_cast<float>(v); };

        const TKabukaRec& bar = bars.Rec[CheckedIndex(i, 0, MaxBarCount)];
        const float high = bar.High;
        const float low = bar.Low;
        set(hrPrice, (static_cast<Real>(high) + low) / 2.0L);
        set(hrSmooth, Smooth4(r(hrPrice)));

        const Real g = 0.075L * r(hrPeriod)[1] + 0.54L;
        set(hrDetrender, Transform(r(hrSmooth), g));
        set(hrQ1, Transform(r(hrDetrender), g));
        set(hrI1, r(hrDetrender)[3]);
        set(hrJI, Transform(r(hrI1), g));
        set(hrJQ, Transform(r(hrQ1), g));

        // Phasor addition, then smoothing of the components.
        set(hrI2, static_cast<Real>(r(hrI1)[0]) - r(hrJQ)[0]);
        set(hrQ2, static_cast<Real>(r(hrQ1)[0]) + r(hrJI)[0]);
        set(hrI2, 0.2L * r(hrI2)[0] + 0.8L * r(hrI2)[1]);
        set(hrQ2, 0.2L * r(hrQ2)[0] + 0.8L * r(hrQ2)[1]);

        // Homodyne discriminator.
        set(hrRe, static_cast<Real>(r(hrI2)[0]) * r(hrI2)[1] + static_cast<Real>(r(hrQ2)[0]) * r(hrQ2)[1]);
        set(hrIm, static_cast<Real>(r(hrI2)[0]) * r(hrQ2)[1] - static_cast<Real>(r(hrQ2)[0]) * r(hrI2)[1]);
        set(hrRe, 0.2L * r(hrRe)[0] + 0.8L * r(hrRe)[1]);
        set(hrIm, 0.2L * r(hrIm)[0] + 0.8L * r(hrIm)[1]);
        if (r(hrIm)[0] != 0.0f && r(hrRe)[0] != 0.0f)
            set(hrPeriod, Div(360.0L, SlopeToAngle(Div(r(hrIm)[0], r(hrRe)[0]))));

        const Real lastPeriod = r(hrPeriod)[1];
        Real period = r(hrPeriod)[0];
        if (period > 1.5L * lastPeriod) period = 1.5L * lastPeriod;
        if (period < 0.67L * lastPeriod) period = 0.67L * lastPeriod;
        if (period < 6.0L) period = 6.0L;
        if (period > 50.0L) period = 50.0L;
        set(hrPeriod, period);
        set(hrPeriod, 0.2L * r(hrPeriod)[0] + 0.8L * lastPeriod);

        set(hrSmoothPeriod, 0.33L * r(hrPeriod)[0] + 0.67L * r(hrSmoothPeriod)[1]);
        set(hrSmoothPrice, Smooth4(r(hrPrice)));
        if (upTo == THilbertUpTo::Period) return true;

        MeasureHilbertPhase(r(hrSmoothPrice), r(hrSmoothPeriod)[0], work.DCPeriod,
                            r(hrImagPart)[0], r(hrRealPart)[0], r(hrPhase)[0]);
        const Real smoothPeriod = r(hrSmoothPeriod)[0];
        const int32_t terms = std::min<int32_t>(work.DCPeriod, HilbertDepth);

        set(hrSine, SinDeg(r(hrPhase)[0]));
        set(hrLeadSine, SinDeg(static_cast<double>(r(hrPhase)[0]) + 45.0));

        // Instantaneous trend line over one dominant cycle.
        if (work.DCPeriod >= 1) {
            Real sum = 0;
            for (int32_t k = 0; k < terms; ++k) sum += r(hrPrice)[k];
            set(hrITrend, sum / work.DCPeriod);
        }
        set(hrTrendline, Smooth4(r(hrITrend)));
        if (static_cast<int64_t>(i) - start < 12) set(hrTrendline, r(hrPrice)[0]);

        if (!trendMode) return true;
        // A cycle begins where the sine and its lead cross, either way.
        Real trend = 1;
        if (CrossedAbove(r(hrSine), r(hrLeadSine)) || CrossedAbove(r(hrLeadSine), r(hrSine))) {
            work.DaysInTrend = 0;
            trend = 0;
        }
        work.DaysInTrend = static_cast<float>(static_cast<Real>(work.DaysInTrend) + 1);
        if (0.5L * smoothPeriod > work.DaysInTrend) trend = 0;
        if (smoothPeriod != 0) {
            const Real step = static_cast<Real>(r(hrPhase)[0]) - r(hrPhase)[1];
            if (241.2L / smoothPeriod < step && step < 540.0L / smoothPeriod) trend = 0;
        }
        const Real trendline = r(hrTrendline)[0];
        if (std::fabs(Div(r(hrSmoothPrice)[0] - trendline, trendline)) >= 0.015L) trend = 1;
        set(hrTrend, trend);
        return true;
    } catch (...) {
        // The bar keeps what was measured before the fault.
        return false;
    }
}
