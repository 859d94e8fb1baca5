/*
 * Computes an exponential average of closes, turns it into a percentage of its own value some bars
 * earlier, and draws or tests the resulting line. The entry validates the periods, then hands
 * RunSisuEntry a callback that fills the series, derives a vertical scale from its extremes and
 * walks the bars through a TSisuPass. Zero means no value throughout, so both loops skip such
 * bars. The calculation rescales prices in the working copy and keeps its averages in one static
 * buffer, so calls must not overlap.
 */
#include "indicators/eroc.h"

#include "data/chart_globals.h"
#include "state/settings_record.h"
#include "indicators/sisu_kinds.h"
#include "indicators/kenri_mark_scan.h"
#include "indicators/sisu_pass.h"
#include "data/sisu_panes.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <algorithm>
#include <memory>

TERocResult CalcSisuEROC(const TSisuCalcRange& range, int32_t p1, int32_t p2, TSisuSeries& out) {
    out.Clear();
    TERocResult res;
    // Worked in 64 bits so that large periods cannot wrap. With p1 = 5 and p2 = 10, StartDno 100
    // starts at 85, while StartDno 12 gives -3 and falls back to 11.
    int64_t s = static_cast<int64_t>(range.StartDno) - p1 - p2;
    if (s < 1) s = static_cast<int64_t>(std::max(p1, p2)) + 1;
    res.First = static_cast<int32_t>(std::min<int64_t>(s, MaxBarCount + 1));
    const int32_t last = std::min(range.LastBar, MaxBarCount);
    const TKabukaRec* r = range.Work.Rec;
    // Must finish before the averaging loop, which would otherwise mix prices from before and
    // after a rescaling.
    for (int32_t i = NextSisuKenriMark(range.Work, res.First, last); i <= last;
         i = NextSisuKenriMark(range.Work, i + 1, last))
        if (r[i].Close != 0.0f)
            ApplySisuKenri(range.IssueIndex, i, i - res.First, range.Work, res.First);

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
        // A bar without a close is not counted and leaves its average at 0, so the bar p2 later
        // gets no value either.
        if (close == 0.0f) continue;
        ++c;
        if (c == p1) {
            long double sum = 0;
            for (int32_t k = i - p1 + 1; k <= i; ++k)
                sum += r[CheckedIndex(k, 0, MaxBarCount)].Close;
            a = sum / p1;
        } else if (c > p1) {
            // The running average stays in extended precision; only the stored copy is rounded.
            // With p1 = 9 alpha is 0.2, so a close 10 above the average lifts it by 2.
            a += (close - a) * alpha;
        }
        if (c >= p1) e.Value[i] = static_cast<float>(a);
        // The index tests keep i - p2 at 1 or more, and the zero test prevents a division by 0. An
        // average of 105 against 100 gives 105.
        if (i > p1 && i > p2 && e.Value[i - p2] != 0.0f)
            out.Value[i] =
                static_cast<float>(static_cast<long double>(e.Value[i]) / e.Value[i - p2] * 100);
        if (i > rangeFrom) {
            const float v = out.Value[i];
            // If no bar here has a value, Max stays 0, which the drawing code tests for.
            if (v > res.Max) res.Max = v;
            if (v != 0.0f && v < res.Min) res.Min = v;
        }
    }
    return res;
}

// Either extreme alone can widen the band, and the limits are strict: 118 and 93 give 20, 125 and
// 95 give 40, and a maximum of exactly 130 still gives 40.
int32_t ERocBand(float max, float min) {
    if (max > 130 || min < 70) return 60;
    if (max > 120 || min < 80) return 40;
    if (max > 110 || min < 90) return 20;
    return 10;
}

namespace {
constexpr int32_t kERocKind = 28;
}  // namespace

int32_t DispSisuEROC(const TSisuPaneArgs& args) {
    if (args.StartDno <= 0) return 0;
    const bool chart = args.SisuDrawMode == SisuDrawChart;
    static const TSisuEntryTexts texts = {"ＥーＲＯＣには計算周期設定なし。",
                                          "ＥーＲＯＣの計算エラー："};
    if (args.Period1 == 0 || args.Period2 == 0) {
        if (chart) DrawSisuMessage(args.Canvas, args.PaneY, texts.PeriodMessage);
        return 0;
    }
    TSisuPaneArgs two = args;
    two.Period3 = 0;
    return RunSisuEntry(
        two, texts,
        [&](TSisuPaneContext& ctx) {
            TSisuSeries& out = RequiredSisuSeries(args.Series1);
            // A p1 of -1 would make the divisor of alpha zero, and a negative p2 would compare
            // with later bars.
            if (args.Period1 < 0 || args.Period2 < 0) throw ERangeError("negative period");
            const TSisuCalcRange range{ctx.Work, args.IssueIndex, args.StartDno, args.EndDno,
                                       std::min(args.EndDno, MaxBarCount)};
            const TERocResult res = CalcSisuEROC(range, args.Period1, args.Period2, out);
            const int32_t band = ERocBand(res.Max, res.Min);
            float k = 0.0f;
            if (chart) {
                if (args.PaneNo != 0 &&
                    (Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2) &&
                    (res.Max == 0.0f || res.Min == 0.0f))
                    return;
                // Pixels per point: band 20 draws a move half as high as band 10.
                k = 2.0f * MainState.ScalePen * SisuStepPixels / static_cast<float>(band);
            }
            const uint8_t use = args.SisuDrawMode;
            if (use != SisuDrawChart && use != SisuDrawTurnTest && use != SisuDrawLevelTest) return;

            TSisuPass pass(args,
                           SisuPassFirstX(CheckedAdd(MainState.SisuRect.Left, SisuDotWidth())));
            const int32_t level = SisuKindInfo(kERocKind).LevelIndex;
            const float sell = Settings.SisuMarkPara1[level];
            const float buy = Settings.SisuMarkPara2[level];
            const TColor color = SisuLineColor(args.PaneNo, 1);
            const TKabukaRec* r = ctx.Work.Rec;
            const bool sums =
                (Settings.DispSumSisuFlag && FindSisuPane(kERocKind)) || Settings.SignFlags[0];
            uint8_t direction = 0;
            TPoint prev{0, 0};
            for (int32_t i = res.First; i <= range.LastBar; ++i) {
                if (r[i].Close == 0.0f) continue;
                const float v = out.Value[i];
                // The column is still used up, but prev is kept, so the next segment bridges the
                // gap.
                if (v == 0.0f) {
                    pass.Advance(i);
                    continue;
                }
                const int32_t y = pass.Row(v - 100.0f, k);
                const bool goOn = pass.Test(i, v, y, sell, buy, out, direction);
                ctx.Result = pass.Result;
                // A prev.Y of 0 marks that no point has been reached yet, so the first value draws
                // no segment.
                if (pass.Drawing() && TSisuPass::Shown(i) && prev.Y > 0) {
                    pass.Segment(color, prev, TPoint{pass.X(), y});
                    if (Settings.SisuTenkanFlag)
                        DrawSisuTenkanMarks(args.Canvas, i, y, pass.X(), sell, buy, out, direction);
                }
                if (sums) {
                    if (SumSisuSeries == nullptr) throw ERangeError("series table not allocated");
                    // Adds the distance from 100 to what the slot already holds: 104 adds 4, 97
                    // takes off 3.
                    SumSisuSeries->Value[i] += v - 100.0f;
                }
                prev = TPoint{pass.X(), y};
                pass.Advance(i);
                // Leaving only here lets the stopping bar still be drawn and summed.
                if (!goOn) break;
            }
        },
        TSisuBaseLine::PaneY);
}
