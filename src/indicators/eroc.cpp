#include "indicators/eroc.h"

#include "core/settings_record.h"
#include "platform/faults.h"

#include <algorithm>
#include <memory>

TERocResult CalcSisuEROC(TKabukaDataBlock& work, const TSisuPaneArgs& args, int32_t p1,
                         int32_t p2, TSisuSeries& out) {
    out.Clear();
    TERocResult res;
    int64_t s = static_cast<int64_t>(args.StartDno) - p1 - p2;
    if (s < 1) s = static_cast<int64_t>(std::max(p1, p2)) + 1;
    res.First = static_cast<int32_t>(std::min<int64_t>(s, MaxBarCount + 1));
    const int32_t last = std::min(args.EndDno, MaxBarCount);
    const TKabukaRec* r = work.Rec;
    for (int32_t i = res.First; i <= last; ++i)
        if (r[i].Close != 0.0f) ApplySisuKenri(args.IssueIndex, i, i - res.First, work, res.First);

    // The average by bar; 0 where there is none yet.
    static const std::unique_ptr<TSisuSeries> average(new TSisuSeries());
    TSisuSeries& e = *average;
    e.Clear();
    const long double alpha = 2.0L / (static_cast<long double>(p1) + 1);
    long double a = 0;
    int64_t c = 0;
    const int64_t rangeFrom = static_cast<int64_t>(Settings.RangeStartDno) + 30;
    for (int32_t i = res.First; i <= last; ++i) {
        const float close = r[i].Close;
        if (close == 0.0f) continue;
        ++c;
        if (c == p1) {
            long double sum = 0;
            for (int32_t k = i - p1 + 1; k <= i; ++k) sum += r[CheckedIndex(k, 0, MaxBarCount)].Close;
            a = sum / p1;
        } else if (c > p1) {
            a += (close - a) * alpha;
        }
        if (c >= p1) e.Value[i] = static_cast<float>(a);
        if (i > p1 && i > p2 && e.Value[i - p2] != 0.0f)
            out.Value[i] = static_cast<float>(static_cast<long double>(e.Value[i]) / e.Value[i - p2] * 100);
        if (i > rangeFrom) {
            const float v = out.Value[i];
            if (v > res.Max) res.Max = v;
            if (v != 0.0f && v < res.Min) res.Min = v;
        }
    }
    return res;
}

int32_t ERocBand(float max, float min) {
    if (max > 130 || min < 70) return 60;
    if (max > 120 || min < 80) return 40;
    if (max > 110 || min < 90) return 20;
    return 10;
}
