#include "indicators/rsi.h"

#include "core/settings_record.h"
#include "indicators/sisu_kinds.h"
#include "platform/faults.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kRsiKind = 7;

// Changes of the closes are differences of Singles, exact in double precision, and so are
// their sums: sliding the window gives the same sums as adding the n changes afresh.
struct TUpDown {
    double Up = 0.0;
    double Down = 0.0;
    // Without branches (rises and falls come at random): (|c| + c) / 2 and (|c| - c) / 2 are
    // exact and equal max(c, 0) and max(-c, 0); adding or taking away 0 changes nothing.
    void Add(double change) {
        const double size = std::fabs(change);
        Up += (size + change) * 0.5;
        Down += (size - change) * 0.5;
    }
    void Remove(double change) {
        const double size = std::fabs(change);
        Up -= (size + change) * 0.5;
        Down -= (size - change) * 0.5;
    }
};

// Sums hold the changes of the n bars before `from`: slides the sums over the bars from
// `from` on up to the next bar without a close or with a rights-off mark before it, or past
// `last`, and writes their RSI. Returns that bar.
// The sums are exact, so a step may add the difference of the change coming in and the
// one going out in one addition. One loop reads the closes and slides the sums (the rest
// of a step runs beside their additions), and the divisions run side by side after it.
int32_t SlideRsi(const TKabukaRec* bars, int32_t from, int32_t last, int32_t n, TUpDown& sums,
                 float* out) {
    static thread_local std::vector<double> buffer;
    const int32_t base = from - n - 1;
    const size_t count = static_cast<size_t>(last + 1 - base);
    if (buffer.size() < 3 * count) buffer.resize(3 * count);
    // Bar k's close and sums at place k - base.
    double* const c = buffer.data();
    double* const ups = buffer.data() + count;
    double* const downs = buffer.data() + 2 * count;
    for (int32_t k = base; k < from; ++k) c[k - base] = bars[k].Close;
    double up = sums.Up, down = sums.Down;
    double previous = c[from - 1 - base];
    int32_t end = from;
    for (; end <= last; ++end) {
        const float closeSingle = bars[end].Close;
        if (closeSingle == 0 || !bars[end - 1].KenriDate.Empty()) break;
        const int32_t i = end - base;
        const double close = closeSingle;
        c[i] = close;
        const double added = close - previous;
        const double removed = c[i - n] - c[i - n - 1];
        previous = close;
        const double addedSize = std::fabs(added), removedSize = std::fabs(removed);
        up += (addedSize + added) * 0.5 - (removedSize + removed) * 0.5;
        down += (addedSize - added) * 0.5 - (removedSize - removed) * 0.5;
        ups[i] = up;
        downs[i] = down;
    }
    sums.Up = up;
    sums.Down = down;
    // Without branches: the sums are not negative, and a flat window (total 0, up 0)
    // divides 0 by 1 and gives 0.
    float* const o = out + base;
    for (int32_t i = from - base; i < end - base; ++i) {
        const double total = ups[i] + downs[i];
        o[i] = static_cast<float>(100.0 * ups[i] / (total + static_cast<double>(total <= 0)));
    }
    return end;
}

}  // namespace

void CalcSisuRSI(const TSisuCalcRange& r, int32_t n, TSisuSeries& s) {
    s.Clear();
    if (n <= 0 || n >= r.EndDno) return;
    const int32_t last = static_cast<int32_t>(CheckedIndex(r.LastBar, 0, MaxBarCount));
    TKabukaRec* const bars = r.Work.Rec;
    auto change = [bars](int32_t k) {
        return static_cast<double>(bars[k].Close) - static_cast<double>(bars[k - 1].Close);
    };
    TUpDown sums;
    int32_t sumEnd = -1;  // sums hold the changes of bars sumEnd - n + 1..sumEnd
    for (int32_t i = std::max(r.StartDno, 1); i <= last; ++i) {
        if (sumEnd >= 0 && sumEnd == i - 1) {
            // The stretch up to the next hole or rights-off mark slides in tight loops.
            const int32_t end = SlideRsi(bars, i, last, n, sums, s.Value);
            if (end > i) {
                sumEnd = end - 1;
                i = end - 1;
                continue;
            }
        }
        if (bars[i].Close == 0) continue;
        if (SisuKenriMarkBefore(r.Work, i) && ApplySisuKenri(r.IssueIndex, i, n, r.Work, r.StartDno))
            sumEnd = -1;
        if (i < n + 3) continue;
        if (sumEnd == i - 1) {
            sums.Add(change(i));
            sums.Remove(change(i - n));
        } else if (sumEnd < 0 || i - sumEnd >= n) {
            sums = TUpDown();
            for (int32_t k = i - n + 1; k <= i; ++k) sums.Add(change(k));
        } else {
            for (int32_t k = sumEnd + 1; k <= i; ++k) {
                sums.Add(change(k));
                sums.Remove(change(k - n));
            }
        }
        sumEnd = i;
        const double total = sums.Up + sums.Down;
        if (total > 0) s.Value[i] = static_cast<float>(100.0 * sums.Up / total);
    }
}

int32_t DispSisuRSI(const TSisuPaneArgs& args) {
    static const TSisuEntryTexts texts = {"ＲＳＩの計算に必要な計算周期の設定がありません。",
                                          "ＲＳＩの計算エラー："};
    return RunSisuEntryPerPeriod(
        args, texts, [&](TSisuPaneContext& ctx, int32_t n, int32_t line, TSisuSeries& s) {
            const int64_t tested = static_cast<int64_t>(args.EndDno) - args.Window;
            const bool testedComputed = tested >= 1 && tested <= MaxBarCount &&
                                        ctx.Work.Rec[tested].Close != 0;
            const TSisuCalcRange range = SisuCalcRange(ctx, testedComputed);
            CalcSisuRSI(range, n, s);
            if (n >= args.EndDno) return;

            const int32_t level = SisuKindInfo(kRsiKind).LevelIndex;
            TSisuLine plot(ctx, SisuLineColor(args.PaneNo, line), Settings.SisuMarkPara1[level],
                           Settings.SisuMarkPara2[level]);
            const float k = SisuOscillatorUnit();
            for (int32_t i = std::max(args.StartDno, 1); i <= range.LastBar; ++i) {
                if (ctx.Work.Rec[i].Close == 0) continue;
                const float v = s.Value[i];
                AddSisuSum(kRsiKind, args.SisuDrawMode, i, v - 50);
                if (!plot.Plot(i, v, SisuValueToY(ctx.BaseY, v, k), s, std::fabs(v) < 300))
                    break;
            }
        });
}
