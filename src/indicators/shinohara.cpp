#include "indicators/shinohara.h"

#include "core/rounding.h"
#include "core/settings_record.h"
#include "platform/faults.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The four per-bar terms: high - open, open - low, high - previous close,
// previous close - low.
struct TShinoharaTerms {
    float T[4][MaxBarCount + 1];
};

void Terms(const TKabukaRec* r, int32_t from, int32_t to, TShinoharaTerms& t) {
    for (int32_t k = std::max(from, 2); k <= to; ++k) {
        const float prev = r[k - 1].Close;
        t.T[0][k] = r[k].High - r[k].Open;
        t.T[1][k] = r[k].Open - r[k].Low;
        t.T[2][k] = r[k].High - prev;
        t.T[3][k] = prev - r[k].Low;
    }
}

float Ratio(float a, float b) { return b != 0.0f ? std::fabs(a / b) * 100.0f : 0.0f; }

typedef float TLanes __attribute__((vector_size(16)));
constexpr int32_t Lanes = 4;

// Window sums of the bars i..i + 3 at once, each lane adding its own window oldest first,
// so that every lane gives the Single sums of the one-bar loop.
void FourBars(const TShinoharaTerms& t, int32_t i, int32_t n, float sums[4][Lanes]) {
    for (int32_t q = 0; q < 4; ++q) {
        TLanes acc = {0, 0, 0, 0};
        const float* base = &t.T[q][i - n + 1];
        for (int32_t k = 0; k < n; ++k) {
            TLanes v;
            std::memcpy(&v, base + k, sizeof v);
            acc += v;
        }
        std::memcpy(sums[q], &acc, sizeof acc);
    }
}

}  // namespace

int32_t CalcSisuShinohara(TKabukaDataBlock& work, const TSisuPaneArgs& args, int32_t n,
                          TSisuSeries& ar, TSisuSeries& br) {
    if (n <= 0 || args.EndDno <= n) return 0;
    ar.Clear();
    br.Clear();
    const int32_t last = std::min(args.EndDno, MaxBarCount);
    const int32_t first = static_cast<int32_t>(std::max<int64_t>(args.StartDno, static_cast<int64_t>(n) + 2));
    if (first > last) return 0;
    static const std::unique_ptr<TShinoharaTerms> terms(new TShinoharaTerms());
    TShinoharaTerms& t = *terms;
    const TKabukaRec* r = work.Rec;
    Terms(r, first - n + 1, last, t);
    int32_t best = 0;
    auto store = [&](int32_t i, float a1, float a2, float b1, float b2) {
        const float a = Ratio(a1, a2);
        const float b = Ratio(b1, b2);
        ar.Value[i] = a;
        br.Value[i] = b;
        best = std::max({best, SafeRound(a), SafeRound(b)});
    };
    for (int32_t i = first; i <= last;) {
        if (i > 1 && !work.Rec[i - 1].KenriDate.Empty()) {
            ApplySisuKenri(args.IssueIndex, i, n, work, args.StartDno);
            Terms(r, first - n + 1, last, t);
        }
        // The bars up to the next rights-off share the terms as they stand.
        int32_t end = i + 1;
        while (end <= last && work.Rec[end - 1].KenriDate.Empty()) ++end;
        int32_t j = i;
        for (; j + Lanes <= end; j += Lanes) {
            float sums[4][Lanes];
            FourBars(t, j, n, sums);
            for (int32_t l = 0; l < Lanes; ++l)
                store(j + l, sums[0][l], sums[1][l], sums[2][l], sums[3][l]);
        }
        for (; j < end; ++j) {
            float s[4] = {0, 0, 0, 0};
            for (int32_t q = 0; q < 4; ++q)
                for (int32_t k = j - n + 1; k <= j; ++k) s[q] += t.T[q][k];
            store(j, s[0], s[1], s[2], s[3]);
        }
        i = end;
    }
    return best;
}

int32_t ShinoharaToY(float value, int32_t height) {
    const int32_t middle = SafeRound(static_cast<float>(height) / 20.0f) * 10;
    const int32_t step = (ShinoharaScaleMax - ShinoharaScaleMin) / 8;
    const float centre = static_cast<float>(ShinoharaScaleMin + step * 4);
    const float f = static_cast<float>(height) / static_cast<float>(step * 10);
    const float d = (value - centre) * f;
    return SafeRound(Settings.ReverseChartFlag ? middle + d : middle - d);
}
