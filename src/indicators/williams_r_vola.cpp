#include "indicators/williams_r_vola.h"

#include "platform/faults.h"

#include <algorithm>
#include <cmath>
#include <limits>

int32_t CalcSisuWilliamsR(TKabukaDataBlock& work, const TSisuPaneArgs& args, int32_t n,
                          TSisuSeries& series, TSisuSeries& inverted) {
    if (n <= 0 || args.EndDno <= n) return 0;
    series.Clear();
    inverted.Clear();
    int32_t s = static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(args.StartDno) - n - 10, 0));
    if (s <= n) s = n + 1;
    const TKabukaRec* r = work.Rec;
    const int32_t last = std::min(args.EndDno, MaxBarCount);
    for (int32_t i = s + 1; i <= last; ++i) {
        if (r[i].Open == 0.0f) continue;
        ApplySisuKenri(args.IssueIndex, i, n, work, s + 1);
        float hh = 0.0f;
        float ll = std::numeric_limits<float>::infinity();
        for (int32_t k = i - n; k <= i; ++k) {
            hh = std::max(hh, r[k].High);
            if (r[k].Low != 0.0f) ll = std::min(ll, r[k].Low);
        }
        float v = 0.0f;
        // A window with no low at all has no range either.
        if (ll != std::numeric_limits<float>::infinity() && hh - ll != 0.0f)
            v = static_cast<float>(std::nearbyint(100.0L * (static_cast<long double>(hh) - r[i].Close) /
                                                  (static_cast<long double>(hh) - ll)));
        series.Value[i] = v;
        inverted.Value[i] = 100.0f - v;
    }
    return s + 1;
}

void CalcSisuVola(TKabukaDataBlock& work, const TSisuPaneArgs& args, int32_t p,
                  TSisuSeries& series) {
    series.Clear();
    if (p <= 0) return;
    const TKabukaRec* r = work.Rec;
    const int64_t firstValue = static_cast<int64_t>(args.StartDno) + p + 2;
    const int32_t last = std::min(args.EndDno, MaxBarCount);
    for (int32_t i = std::max(args.StartDno, 1); i <= last; ++i) {
        if (r[i].Open == 0.0f) continue;
        ApplySisuKenri(args.IssueIndex, i, p, work, CheckedAdd(CheckedAdd(args.StartDno, p), 1));
        if (i < firstValue || i - p + 1 < 1) continue;
        double sum = 0.0;
        for (int32_t k = i - p + 1; k <= i; ++k) sum += r[k].Close;
        const double mean = sum / p;
        double squares = 0.0;
        for (int32_t k = i - p + 1; k <= i; ++k) {
            const double d = mean - r[k].Close;
            squares += d * d;
        }
        series.Value[i] = static_cast<float>(CheckedFloatDiv(std::sqrt(squares / p), r[i].Close) * 100.0);
    }
}
