#include "indicators/uosc.h"

#include "core/small_math.h"
#include "platform/faults.h"

#include <cmath>

namespace {

constexpr int32_t Weights[3] = {4, 2, 1};

// Buying pressure and true range of bar k against the close before it.
void PressureAndRange(const TKabukaRec* r, int32_t k, long double& bp, long double& tr) {
    const float prevClose = r[k - 1].Close;
    const float th = MaxFloat3(r[k].High, prevClose, 0.0f);
    const float tl = MinPositive3(r[k].Low, prevClose, 10000000000.0f);
    bp = static_cast<long double>(r[k].Close) - tl;
    tr = static_cast<long double>(th) - tl;
}

float Whole(long double v) { return static_cast<float>(std::nearbyint(v)); }

}  // namespace

int32_t CalcSisuUOSC(TKabukaDataBlock& work, const TSisuPaneArgs& args, int32_t n,
                     TSisuSeries& series) {
    series.Clear();
    const int64_t p3 = 4 * static_cast<int64_t>(n);
    if (n <= 0 || p3 + 1 > MaxBarCount) return 0;
    const int32_t p[3] = {n, 2 * n, static_cast<int32_t>(p3)};
    const TKabukaRec* r = work.Rec;

    // Enough closes from a little before the range on?
    int64_t counted = 0;
    int32_t k = std::max<int32_t>(args.StartDno - p[2] - 10, 0) + 1;
    for (; k < MaxBarCount && counted < p3 + 1; ++k)
        if (r[k].Close != 0.0f) ++counted;
    if (counted < p3 + 1) return 0;
    // ... and from bar 1 on within the loaded bars.
    counted = 0;
    for (k = 1; k <= KabukaCount && k <= MaxBarCount && counted < p3 + 1; ++k)
        if (r[k].Close != 0.0f) ++counted;
    if (counted < p3 + 1) return 0;

    const int32_t f = p[2] + 1;
    long double b[3] = {};
    long double t[3] = {};
    for (int32_t m = 0; m < 3; ++m)
        for (k = f - p[m] + 1; k <= f; ++k) {
            long double bp, tr;
            PressureAndRange(r, k, bp, tr);
            b[m] += bp;
            t[m] += tr;
        }
    long double sum = 0;
    for (int32_t m = 0; m < 3; ++m) {
        // A flat window has no range: the division fails as the float unit's would.
        if (t[m] == 0) throw EQuelbaFault(TFaultClass::Other, "zero true range");
        sum += Weights[m] * b[m] / t[m];
    }
    series[f] = Whole(sum / 7 * 100);

    const int32_t last = std::min(args.EndDno, MaxBarCount);
    for (int32_t i = f + 1; i <= last; ++i) {
        if (r[i].Open == 0.0f) continue;
        ApplySisuKenri(args.IssueIndex, i, p[2], work, f + 1);
        long double bp, tr;
        PressureAndRange(r, i, bp, tr);
        for (int32_t m = 0; m < 3; ++m) {
            long double bpOld, trOld;
            PressureAndRange(r, i - p[m], bpOld, trOld);
            b[m] += bp;
            t[m] += tr;
            b[m] -= bpOld;
            t[m] -= trOld;
        }
        const long double a1 = t[0] != 0 ? 4 * b[0] / t[0] : 0;
        const long double a2 = t[1] > 0 ? 2 * b[1] / t[1] : 0;
        const long double a3 = t[2] > 0 ? b[2] / t[2] : 0;
        series.Value[i] = Whole((a1 + a2 + a3) / 7 * 100);
    }
    return f;
}
