#include "indicators/macd.h"

#include "chart/chart_globals.h"
#include "chart/sisu_scale.h"
#include "core/number_format.h"
#include "core/settings_record.h"
#include "data/sisu_panes.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pass.h"
#include "indicators/sisu_scale_labels.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMacdKind = 11;
constexpr int32_t kSignalKind = 12;
constexpr int32_t kHistKind = 29;

const TSisuEntryTexts MacdTexts = {"ＭＡＣＤには計算周期の設定が３つ共必要です。",
                                   "ＭＡＣＤの計算エラー："};
const TSisuEntryTexts HistTexts = {"Ｍａｃｄシストグラムには計算周期の設定が３つ共必要です。",
                                   "ＭＡＣＤの計算エラー："};

// Plain mean of the n closes ending at bar i (closes of 0 count as 0).
double MeanClose(const TKabukaRec* bars, int32_t i, int32_t n) {
    double sum = 0.0;
    for (int32_t k = i - n + 1; k <= i; ++k) sum += bars[k].Close;
    return sum / n;
}

// The MACD into macd and the signal into out; with `histogram`, out becomes MACD - signal
// on every counted bar. The signal's window sum slides from bar to bar: MACD values are
// differences of Single averages of like size, so their sums are exact in double
// precision and equal the sums formed afresh.
void MacdPass(const TSisuCalcRange& r, int32_t p1, int32_t p2, int32_t p3, TSisuSeries& macd,
              TSisuSeries& out, bool histogram) {
    macd.Clear();
    out.Clear();
    if (p1 <= 0 || p2 <= 0 || p3 <= 0) return;
    const int32_t s = std::max(r.StartDno, 1);
    const int32_t last = static_cast<int32_t>(CheckedIndex(r.LastBar, 0, MaxBarCount));
    TKabukaRec* const bars = r.Work.Rec;
    // The rare mark first: the scan then reads one byte a bar.
    for (int32_t i = s; i <= last; ++i)
        if (SisuKenriMarkBefore(r.Work, i) && bars[i].Close != 0)
            ApplySisuKenri(r.IssueIndex, i, i - s, r.Work, s);

    const float a1 = 2.0f / (static_cast<float>(p1) + 1.0f);
    const float a2 = 2.0f / (static_cast<float>(p2) + 1.0f);
    float* const m = macd.Value;
    float* const o = out.Value;
    // The averages, up to the bar where both have their seeds; then, in a loop that
    // carries nothing else, every counted bar's step.
    float e1 = 0.0f;
    float e2 = 0.0f;
    int64_t c = 0;
    const int64_t longest = std::max(p1, p2);
    const int64_t signalFrom = static_cast<int64_t>(p2) + p3;
    int32_t signalBar = last + 1;  // the counted bar where the signal starts
    int32_t i = s;
    for (; i <= last && c < longest; ++i) {
        if (bars[i].Close == 0) continue;
        ++c;
        const double close = bars[i].Close;
        if (c == p1) e1 = static_cast<float>(MeanClose(bars, i, p1));
        else if (c > p1) e1 = static_cast<float>(e1 + (close - e1) * a1);
        if (c == p2) e2 = static_cast<float>(MeanClose(bars, i, p2));
        else if (c > p2) e2 = static_cast<float>(e2 + (close - e2) * a2);
        if (c >= p2) m[i] = static_cast<float>(static_cast<double>(e1) - e2);
        if (c == signalFrom) signalBar = i;
    }
    for (; i <= last; ++i) {
        const float closeSingle = bars[i].Close;
        if (closeSingle == 0) continue;
        ++c;
        const double close = closeSingle;
        e1 = static_cast<float>(e1 + (close - e1) * a1);
        e2 = static_cast<float>(e2 + (close - e2) * a2);
        m[i] = static_cast<float>(static_cast<double>(e1) - e2);
        if (c == signalFrom) signalBar = i;
    }
    // The signal on the counted bars from signalBar on: the window sums first (0 on the
    // other bars), then the divisions, side by side.
    static thread_local std::vector<double> sums;
    if (sums.size() <= static_cast<size_t>(last)) sums.resize(static_cast<size_t>(last) + 1);
    double* const w = sums.data();
    double sum = 0.0;
    int32_t sumEnd = -1;  // sum holds macd over sumEnd - p3 + 1..sumEnd
    for (i = signalBar; i <= last; ++i) {
        if (bars[i].Close == 0) {
            w[i] = 0.0;
            continue;
        }
        if (sumEnd == i - 1) {
            sum += static_cast<double>(m[i]) - m[i - p3];
        } else if (sumEnd < 0 || i - sumEnd >= p3) {
            sum = 0.0;
            for (int32_t k = i - p3 + 1; k <= i; ++k) sum += m[k];
        } else {
            for (int32_t k = sumEnd + 1; k <= i; ++k)
                sum += static_cast<double>(m[k]) - m[k - p3];
        }
        sumEnd = i;
        w[i] = sum;
    }
    for (i = signalBar; i <= last; ++i) o[i] = static_cast<float>(w[i] / p3);
    // MACD less signal; a bar without a close has neither and stays 0.
    if (histogram)
        for (i = s; i <= last; ++i) o[i] = static_cast<float>(static_cast<double>(m[i]) - o[i]);
}

int64_t PeriodSum(int32_t p1, int32_t p2, int32_t p3) {
    return static_cast<int64_t>(p1) + p2 + p3;
}

std::string MacdTitle(const char* head, const TSisuPaneArgs& a) {
    return std::string(head) + NumToText(static_cast<float>(a.Period1)) + "," +
           NumToText(static_cast<float>(a.Period2)) + "," +
           NumToText(static_cast<float>(a.Period3)) + ")";
}

// The scale of a pane: rounds max and min, draws the scale strip and title in use 0, and
// gives the span S and middle M.
struct TMacdScale {
    float Span = 0;
    float Middle = 0;
    float Max = 0;
    float Min = 0;
};
TMacdScale MakeMacdScale(const TSisuPaneArgs& a, float max, float min, const char* head) {
    TMacdScale scale;
    std::string top, bottom, middle;
    MakeScaleLabels(0, max, min, 1.0f, scale.Middle, top, bottom, middle, scale.Span);
    scale.Max = max;
    scale.Min = min;
    if (a.SisuDrawMode == SisuDrawChart &&
        (Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2) && a.PaneNo != 0)
        DrawSisuScale(true, MacdTitle(head, a), false, &MainState.SisuBox.Canvas(),
                      &MainState.SisuMemoriBox.Canvas(), a.PaneY, a.PaneNo, a.Kind, top,
                      middle, bottom);
    return scale;
}

bool Tests(uint8_t use) {
    return use == SisuDrawChart || use == SisuDrawTurnTest || use == SisuDrawLevelTest;
}

// Pixels per value unit of a pane that spans S.
float MacdUnit(float span) { return 2.0f * MainState.ScalePen * SisuStepPixels / span; }

float SellLevel(int32_t kind) { return Settings.SisuMarkPara1[SisuKindInfo(kind).LevelIndex]; }
float BuyLevel(int32_t kind) { return Settings.SisuMarkPara2[SisuKindInfo(kind).LevelIndex]; }

void AddToSum(int32_t i, float v) {
    if (SumSisuSeries == nullptr) throw ERangeError("series table not allocated");
    (*SumSisuSeries)[i] += v;
}

// The MACD and signal lines of kinds 11 and 12 from bar StartDno on.
int32_t DrawMacdLines(TSisuPaneContext& ctx, const TSisuSeries& macd, const TSisuSeries& signal,
                      float k) {
    const TSisuPaneArgs& a = ctx.Args;
    const bool kind11 = a.Kind == kMacdKind;
    TSisuPass pass(a, SisuPassFirstX(MainState.ChartRect.Left + SisuDotWidth()));
    const TColor macdColor = SisuLineColor(a.PaneNo, 2);
    const TColor signalColor = SisuLineColor(a.PaneNo, 1);
    const float sell = SellLevel(kMacdKind);
    const float buy = BuyLevel(kMacdKind);
    const bool signFlag = Settings.SignFlags[0];
    const bool macdToSum = kind11 && ((Settings.DispSumSisuFlag && FindSisuPane(kSignalKind)) ||
                                      signFlag);
    const bool signalToSum =
        (Settings.DispSumSisuFlag && (FindSisuPane(kMacdKind) || FindSisuPane(kSignalKind))) ||
        signFlag;
    uint8_t macdDirection = 0, signalDirection = 0, crossDirection = 0;
    TPoint prevMacd, prevSignal;  // row 0: none yet
    for (int32_t i = std::max(a.StartDno, 1); i <= a.EndDno; ++i) {
        if (ctx.Work.Rec[i].Close == 0) continue;
        const float m = macd.Value[i];
        if (m != 0) {
            const int32_t x = pass.X();
            int32_t y = 0;
            if (kind11) {
                y = pass.Row(m, k);
                if (!pass.Test(i, m, y, sell, buy, macd, macdDirection)) return pass.Result;
                if (pass.Drawing() && prevMacd.Y != 0 && TSisuPass::Shown(i))
                    pass.Segment(macdColor, prevMacd, {x, y});
                if (macdToSum) AddToSum(i, 2 * (*MacdSeries)[i]);
                prevMacd = {x, y};
            }
            const float sg = signal.Value[i];
            const int32_t y2 = pass.Row(sg, k);
            if (!pass.Test(i, sg, y2, sell, buy, signal, signalDirection)) return pass.Result;
            if (pass.Drawing() && TSisuPass::Shown(i) && prevSignal.Y > 0) {
                if (!kind11) pass.Stick(signalColor, x, y2);
                pass.Segment(signalColor, prevSignal, {x, y2});
                if (Settings.SisuTenkanFlag) {
                    if (kind11)
                        DrawCrossMarks(a.Canvas, i, y, x, signal, macd, crossDirection);
                    else
                        DrawSisuTenkanMarks(a.Canvas, i, y2, x, sell, buy, signal,
                                            signalDirection);
                }
            }
            if (signalToSum) AddToSum(i, (*MacdSignalSeries)[i]);
            prevSignal = {x, y2};
        }
        pass.Advance(i);
    }
    return pass.Result;
}

}  // namespace

int32_t MacdFirstBar(int32_t startDno, int32_t p1, int32_t p2, int32_t p3) {
    const int64_t s = startDno - PeriodSum(p1, p2, p3);
    if (s >= 1) return static_cast<int32_t>(s);
    const int64_t longest = std::max({p1, p2, p3});
    return static_cast<int32_t>(std::min<int64_t>(longest + 1, INT32_MAX));
}

int32_t MacdHistFirstBar(int32_t startDno, int32_t p1, int32_t p2, int32_t p3) {
    return static_cast<int32_t>(std::max<int64_t>(startDno - PeriodSum(p1, p2, p3), 1));
}

void CalcSisuMACD(const TSisuCalcRange& range, int32_t p1, int32_t p2, int32_t p3,
                  TSisuSeries& macd, TSisuSeries& signal) {
    MacdPass(range, p1, p2, p3, macd, signal, false);
}

void CalcSisuMacdHist(const TSisuCalcRange& range, int32_t p1, int32_t p2, int32_t p3,
                      TSisuSeries& hist, TSisuSeries& macd) {
    MacdPass(range, p1, p2, p3, macd, hist, true);
}

int32_t DispSisuMACD(const TSisuPaneArgs& args) {
    if (args.StartDno <= 0) return 0;
    if (args.Period1 <= 0 || args.Period2 <= 0 || args.Period3 <= 0) {
        if (args.SisuDrawMode == SisuDrawChart)
            DrawSisuMessage(args.Canvas, args.PaneY, MacdTexts.PeriodMessage);
        return 0;
    }
    return RunSisuEntry(
        args, MacdTexts,
        [&](TSisuPaneContext& ctx) {
            if (args.Series1 == nullptr || args.Series2 == nullptr)
                throw EQuelbaFault(TFaultClass::Other, "no result series");
            TSisuSeries& macd = *args.Series1;
            TSisuSeries& signal = *args.Series2;
            const int32_t s = MacdFirstBar(args.StartDno, args.Period1, args.Period2, args.Period3);
            CalcSisuMACD(TSisuCalcRange{ctx.Work, args.IssueIndex, s, args.EndDno, args.EndDno},
                         args.Period1, args.Period2, args.Period3, macd, signal);
            if (args.SisuDrawMode == SisuDrawSeriesFill) return;
            if (args.Kind != kMacdKind && args.Kind != kSignalKind) return;

            float max = -2147483648.0f, min = 2147483648.0f;
            const int64_t from = static_cast<int64_t>(Settings.RangeStartDno) + 30;
            for (int32_t i = std::max(s, 1); i <= args.EndDno; ++i) {
                const float m = macd.Value[i];
                if (i <= from || ctx.Work.Rec[i].Close == 0) continue;
                if (m > max) max = m;
                if (m != 0 && m < min) min = m;
            }
            const TMacdScale scale = MakeMacdScale(
                args, max, min, args.Kind == kMacdKind ? "MACD(" : "MACDｼｸﾞﾅﾙ(");
            if (args.SisuDrawMode == SisuDrawChart &&
                ((scale.Max == 0 && scale.Min == 0) || scale.Span == 0 || scale.Max > 1000000 ||
                 scale.Middle <= -1000000 ||
                 (scale.Middle != 0 && std::fabs(scale.Middle) < 0.001f)))
                return;
            if (!Tests(args.SisuDrawMode)) return;
            ctx.Result = DrawMacdLines(ctx, macd, signal, MacdUnit(scale.Span));
        },
        TSisuBaseLine::PaneY);
}

int32_t DispSisuMacdHist(const TSisuPaneArgs& args) {
    if (args.StartDno <= 0) return 0;
    if (args.Period1 <= 0 || args.Period2 <= 0 || args.Period3 <= 0) {
        if (args.SisuDrawMode == SisuDrawChart)
            DrawSisuMessage(args.Canvas, args.PaneY, HistTexts.PeriodMessage);
        return 0;
    }
    return RunSisuEntry(
        args, HistTexts,
        [&](TSisuPaneContext& ctx) {
            TSisuSeries& hist = RequiredSisuSeries(args.Series1);
            const auto macd = std::make_unique<TSisuSeries>();
            const int32_t s =
                MacdHistFirstBar(args.StartDno, args.Period1, args.Period2, args.Period3);
            CalcSisuMacdHist(TSisuCalcRange{ctx.Work, args.IssueIndex, s, args.EndDno, args.EndDno},
                             args.Period1, args.Period2, args.Period3, hist, *macd);
            if (!Tests(args.SisuDrawMode)) return;

            float max = 0.0f, min = 2147483648.0f;
            const int64_t from = static_cast<int64_t>(Settings.RangeStartDno) + 30;
            for (int32_t i = s; i <= args.EndDno; ++i) {
                if (i <= from || ctx.Work.Rec[i].Close == 0) continue;
                max = std::max(max, hist.Value[i]);
                min = std::min(min, hist.Value[i]);
            }
            const TMacdScale scale = MakeMacdScale(args, max, min, "MACDﾋｽﾄｸﾞﾗﾑ(");
            if (args.SisuDrawMode == SisuDrawChart &&
                (scale.Max == 0 || scale.Min == 0 || scale.Span == 0))
                return;
            const float k = MacdUnit(scale.Span);

            TSisuPass pass(args, SisuPassFirstX(MainState.SisuRect.Left));
            const TColor color = SisuLineColor(args.PaneNo, 1);
            const float sell = SellLevel(kHistKind);
            const float buy = BuyLevel(kHistKind);
            const bool toSum =
                (Settings.DispSumSisuFlag && FindSisuPane(kSignalKind)) || Settings.SignFlags[0];
            uint8_t direction = 0;
            TPoint prev;
            for (int32_t i = s; i <= args.EndDno; ++i) {
                if (ctx.Work.Rec[i].Close == 0) continue;
                pass.Advance(i);
                const float v = hist.Value[i];
                if (v == 0) continue;
                const int32_t x = pass.X();
                const int32_t y = pass.Row(v, k);
                if (!pass.Test(i, v, y, sell, buy, hist, direction)) break;
                if (pass.Drawing() && prev.Y != 0 && TSisuPass::Shown(i)) {
                    pass.Segment(color, prev, {x, y});
                    pass.Stick(color, x, y);
                    if (Settings.SisuTenkanFlag)
                        DrawSisuTenkanMarks(args.Canvas, i, y, x, sell, buy, hist, direction);
                }
                if (toSum) AddToSum(i, 2 * (*MacdHistSeries)[i]);
                prev = {x, y};
            }
            ctx.Result = pass.Result;
        },
        TSisuBaseLine::PaneY);
}
