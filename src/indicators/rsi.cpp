#include "indicators/rsi.h"

#include "state/settings_record.h"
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

// The rise and fall parts of a change, side by side: (|c| + c) / 2 and (|c| - c) / 2 as
// TUpDown::Add takes them.
typedef double TUpDownPair __attribute__((vector_size(16)));
inline TUpDownPair ChangeParts(double change) {
    const double size = std::fabs(change);
    return (TUpDownPair{size, size} + TUpDownPair{change, -change}) * 0.5;
}

// Sums hold the changes of the n bars before `from`: slides the sums over the bars from
// `from` on up to the next bar without a close or with a rights-off mark before it, or past
// `last`, and writes their RSI. Returns that bar.
// The sums are exact, so a step may add the difference of the change coming in and the
// one going out in one addition. One loop reads the closes and slides both sums in one
// register (the parts of each change are kept for the step where it goes out), and the
// divisions run side by side after it.
int32_t SlideRsi(const TKabukaRec* bars, int32_t from, int32_t last, int32_t n, TUpDown& sums,
                 float* out) {
    static thread_local std::vector<TUpDownPair> partBuffer;
    static thread_local std::vector<double> sumBuffer;
    const int32_t base = from - n;
    const size_t count = static_cast<size_t>(last + 1 - base);
    if (partBuffer.size() < count) partBuffer.resize(count);
    if (sumBuffer.size() < 2 * count) sumBuffer.resize(2 * count);
    // Bar k's change parts and sums at place k - base.
    TUpDownPair* const parts = partBuffer.data();
    double* const ups = sumBuffer.data();
    double* const downs = sumBuffer.data() + count;
    for (int32_t k = base; k < from; ++k)
        parts[k - base] = ChangeParts(static_cast<double>(bars[k].Close) - bars[k - 1].Close);
    TUpDownPair window = {sums.Up, sums.Down};
    double previous = bars[from - 1].Close;
    int32_t end = from;
    for (; end <= last; ++end) {
        const float closeSingle = bars[end].Close;
        if (closeSingle == 0 || !bars[end - 1].KenriDate.Empty()) break;
        const int32_t i = end - base;
        const double close = closeSingle;
        const TUpDownPair added = ChangeParts(close - previous);
        previous = close;
        parts[i] = added;
        window += added - parts[i - n];
        ups[i] = window[0];
        downs[i] = window[1];
    }
    sums.Up = window[0];
    sums.Down = window[1];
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
