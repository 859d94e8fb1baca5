#include "indicators/rsi.h"

#include "core/settings_record.h"
#include "indicators/sisu_kinds.h"
#include "platform/faults.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kRsiKind = 7;

// Changes of the closes are differences of Singles, exact in double precision, and so are
// their sums: sliding the window gives the same sums as adding the n changes afresh.
struct TUpDown {
    double Up = 0.0;
    double Down = 0.0;
    // Branch-free: adding or taking away 0 changes nothing.
    void Add(double change) {
        Up += std::max(change, 0.0);
        Down += std::max(-change, 0.0);
    }
    void Remove(double change) {
        Up -= std::max(change, 0.0);
        Down -= std::max(-change, 0.0);
    }
};

}  // namespace

void CalcSisuRSI(const TSisuCalcRange& r, int32_t n, TSisuSeries& s) {
    s.Clear();
    if (n <= 0 || n >= r.EndDno) return;
    CheckedIndex(r.LastBar, 0, MaxBarCount);
    TKabukaRec* const bars = r.Work.Rec;
    auto change = [bars](int32_t k) {
        return static_cast<double>(bars[k].Close) - static_cast<double>(bars[k - 1].Close);
    };
    TUpDown sums;
    int32_t sumEnd = -1;  // sums hold the changes of bars sumEnd - n + 1..sumEnd
    for (int32_t i = std::max(r.StartDno, 1); i <= r.LastBar; ++i) {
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
