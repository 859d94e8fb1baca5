#include "indicators/hilbert_panes.h"

#include "core/settings_record.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t hrDetrended = 9;  // the row the cycle measurement leaves alone

// Mean of the newest `count` entries of a row.
long double Average(const float* row, int32_t count) {
    long double sum = 0;
    for (int32_t k = 0; k < count; ++k) sum += row[k];
    return sum / count;
}

}  // namespace

THilbertOscResult CalcHilbertOscillator(const TKabukaDataBlock& bars, int32_t startDno,
                                        int32_t endDno, THilbertWork& work, TSisuSeries& out,
                                        TSisuSeries& half) {
    out.Clear();
    half.Clear();
    std::memset(&work, 0, sizeof work);
    THilbertOscResult res;
    res.First = std::max(startDno, 1);
    const int32_t last = std::min(endDno, MaxBarCount);
    for (int32_t i = res.First; i <= last; ++i) {
        if (bars.Rec[i].Close == 0.0f) continue;
        ShiftHilbertHistory(work);
        CalcHilbertCycle(bars, i, res.First, false, work);
        const float* smooth = work.Row[hrSmooth];
        float period = work.Row[hrSmoothPeriod][0];
        if (!(period >= 0.0f && period <= 2.0f * HilbertDepth)) period = 0.0f;  // never measured so
        float* detrended = work.Row[hrDetrended];
        detrended[0] = static_cast<float>(0.5L * (static_cast<long double>(smooth[0]) - smooth[2]) *
                                          (0.1759L * period + 0.4607L));
        // Periods stay within 0..50, so the averages stay within the 101 entries.
        const int32_t n = std::min(static_cast<int32_t>(period / 2), HilbertDepth);
        half.Value[i] = n > 0 ? static_cast<float>(1.57L * Average(detrended, n)) : 0.0f;
        const int32_t m = std::min(static_cast<int32_t>(period / 4), HilbertDepth);
        out.Value[i] = m > 0 ? static_cast<float>(1.25L * Average(detrended, m)) : 0.0f;
        if (i > Settings.RangeStartDno) {
            const float v = out.Value[i];
            if (v > res.Max) res.Max = v;
            if (v != 0.0f && v < res.Min) res.Min = v;
        }
    }
    return res;
}

int32_t CalcSineWavePhase(const TKabukaDataBlock& bars, int32_t startDno, int32_t endDno,
                          THilbertWork& work, TSisuSeries& out) {
    out.Clear();
    std::memset(&work, 0, sizeof work);
    const int32_t first = std::max(startDno, 1);
    const int32_t last = std::min(endDno, MaxBarCount);
    for (int32_t i = first; i <= last; ++i) {
        if (bars.Rec[i].Close == 0.0f || static_cast<int64_t>(i) - startDno <= 5) continue;
        ShiftHilbertHistory(work);
        CalcHilbertCycle(bars, i, first, false, work);
        out.Value[i] = work.Row[hrPhase][0];
    }
    return first;
}
