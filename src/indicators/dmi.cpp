#include "indicators/dmi.h"

#include "chart/chart_globals.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "core/settings_record.h"
#include "indicators/sisu_work_run.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

void CalcSisuDMI(const TSisuPaneArgs& args, TKabukaDataBlock& work, int32_t period,
                 const TDmiSeries& out) {
    TSisuSeries* const all[5] = {out.PlusDi, out.MinusDi, out.Dx, out.Adx, out.Adxr};
    for (TSisuSeries* s : all) {
        if (s == nullptr) throw EQuelbaFault(TFaultClass::Other, "no result series");
        s->Clear();
    }
    const int32_t s = args.StartDno;
    const int32_t end = static_cast<int32_t>(CheckedIndex(args.EndDno, 0, SisuSeriesLast));
    if (s < 1 || s > end) return;
    const int64_t n = std::llabs(static_cast<int64_t>(period));
    TKabukaRec* const c = work.Rec;
    ApplySisuKenriCloses(args.IssueIndex, s, end, work, s, s);

    std::vector<float>& plusDm = SisuScratchFloats(0);
    std::vector<float>& minusDm = SisuScratchFloats(1);
    std::vector<double>& trueRange = SisuScratchDoubles(0);
    plusDm.assign(static_cast<size_t>(end) + 1, 0.0f);
    minusDm.assign(plusDm.size(), 0.0f);
    trueRange.assign(plusDm.size(), 0.0);
    float* const plusDi = out.PlusDi->Value;
    float* const minusDi = out.MinusDi->Value;
    float* const dx = out.Dx->Value;
    float* const adx = out.Adx->Value;
    float* const adxr = out.Adxr->Value;
    // An empty ADX window: nothing can be computed (each window sum is gone as soon as it
    // comes in), and the series stay clear.
    if (n == 0) return;
    // Window sums slide from bar to bar: the movements are Singles and the true ranges
    // differences of Singles, so the sums are exact and equal the sums taken afresh. The
    // sums are gathered first (carried chains); the divisions run in loops of their own.
    std::vector<double>& plusSums = SisuScratchDoubles(1);
    std::vector<double>& minusSums = SisuScratchDoubles(2);
    std::vector<double>& rangeSums = SisuScratchDoubles(3);
    plusSums.resize(plusDm.size());
    minusSums.resize(plusDm.size());
    rangeSums.resize(plusDm.size());
    double* const sp = plusSums.data();
    double* const sm = minusSums.data();
    double* const st = rangeSums.data();
    double sumPlus = 0.0, sumMinus = 0.0, sumTr = 0.0;
    for (int32_t i = s; i <= end; ++i) {
        if (i > 1) {
            const float up = c[i].High - c[i - 1].High;
            const float dn = c[i].Low - c[i - 1].Low;
            // Both rising: +DM; both falling: -DM; high up and low down: the larger
            // movement counts and equal ones cancel. Selected without branches, as the
            // directions are random.
            const bool upRises = up > 0, dnRises = dn > 0, dnFalls = dn < 0;
            const bool plus = upRises & (dnRises | (dnFalls & (up > -dn)));
            const bool minus = ((up < 0) & dnFalls) | (upRises & dnFalls & (up < -dn));
            plusDm[i] = plus ? up : 0.0f;
            minusDm[i] = minus ? -dn : 0.0f;
            const double h = c[i].High, l = c[i].Low, before = c[i - 1].Close;
            trueRange[i] = std::max({h - l, h - before, std::fabs(l - before)});
        }
        sumPlus += plusDm[i];
        sumMinus += minusDm[i];
        sumTr += trueRange[i];
        if (i - n >= s) {
            sumPlus -= plusDm[i - n];
            sumMinus -= minusDm[i - n];
            sumTr -= trueRange[i - n];
        }
        sp[i] = sumPlus;
        sm[i] = sumMinus;
        st[i] = sumTr;
    }
    // Bars s.. hold movements only from s on; a window reaching before s would count
    // nothing there, which the sums already do.
    for (int64_t i = int64_t(s) + n + 2; i <= end; ++i) {
        const double p = sp[i], m = sm[i], t = st[i];
        const float pd = static_cast<float>(p / t * 100.0);
        const float md = static_cast<float>(m / t * 100.0);
        const float d = static_cast<float>(std::fabs(p - m) / (p + m) * 100.0);
        plusDi[i] = t != 0.0 ? pd : 0.0f;
        minusDi[i] = t != 0.0 ? md : 0.0f;
        dx[i] = (t != 0.0) & (p + m != 0.0) ? d : 0.0f;
    }
    double* const dxSums = sp;  // the +DM sums are no longer needed
    double sumDx = 0.0;
    for (int32_t i = s; i <= end; ++i) {
        sumDx += std::fabs(dx[i]);
        if (i - n >= s) sumDx -= std::fabs(dx[i - n]);
        dxSums[i] = sumDx;
    }
    const int64_t firstAdx = std::max<int64_t>(s, n + 1);
    const double nd = static_cast<double>(n);
    for (int64_t i = firstAdx; i <= end; ++i) adx[i] = static_cast<float>(dxSums[i] / nd);
    for (int64_t i = firstAdx; i <= end; ++i)
        adxr[i] = static_cast<float>((double(adx[i]) + adx[i - n]) / 2.0);
}

// ---------------------------------------------------------------------------------------
// Pane

namespace {

// The three lines of each mode, as indexes into the five series, and their legend labels.
struct TDmiMode {
    int32_t Kind;  // pane kind: 17 or 18 (its turn levels)
    int32_t Lines[3];
    const char* Labels[3];
};
const TDmiMode kDmiModes[2] = {
    {17, {0, 1, 3}, {" +DI ", " -DI ", " ADX "}},
    {18, {2, 3, 4}, {" DX ", " ADX ", " ADXR"}},
};

void DrawDmiLegend(const TSisuPaneArgs& args, const TDmiMode& mode, int32_t base) {
    TCanvas& c = *args.Canvas;
    const int32_t y = base - SafeRound(3.5f * SisuStepPixels);
    c.Brush.Color = GetSettingColor(3);
    c.Pen.Style = psSolid;
    c.Pen.Width = 2;
    c.Pen.Color = clWhite;
    c.MoveTo(3, y);
    c.LineTo(130, y);
    const int32_t xs[3] = {5, 51, 96};
    for (int32_t l = 0; l < 3; ++l) {
        c.Pen.Color = SisuLineColor(args.PaneNo, l + 1);
        c.MoveTo(xs[l], y);
        c.LineTo(xs[l] + 13, y);
        c.Font.Color = SisuLineColor(args.PaneNo, l + 1);
        c.TextOut(xs[l] + 16, y - 6, mode.Labels[l]);
    }
    c.Pen.Width = 1;
}

}  // namespace

int32_t DispSisuDMI(const TSisuPaneArgs& args) {
    const bool chart = args.SisuDrawMode == SisuDrawChart;
    if (chart && args.Period1 == 0) {
        DrawSisuMessage(args.Canvas, args.PaneY, "DMIの表示には計算周期の設定が必要です。");
        return 0;
    }
    const TDmiMode& mode = kDmiModes[args.Kind == 2 ? 1 : 0];
    const float f = SisuStepPixels;
    const int32_t base = args.PaneY + SafeRound(f * MainState.ScalePen + f);
    const float u = MainState.ScalePen * f / 20.0f;
    bool clean = false;
    RunSisuWork(args, "ＤＭＩの計算エラー：", [&](TSisuWorkRun& run) {
        TSisuSeries* const all[5] = {args.Series1, args.Series2, args.Series3, args.Series4,
                                     args.Series5};
        CalcSisuDMI(args, run.Work, args.Period1,
                    TDmiSeries{all[0], all[1], all[2], all[3], all[4]});
        if (chart && args.Canvas != nullptr) {
            const int64_t n = std::llabs(static_cast<int64_t>(args.Period1));
            const int32_t d = SisuDotWidth();
            int32_t x = SisuFirstX(d);
            const float sell = SisuSellLevel(mode.Kind);
            const float buy = SisuBuyLevel(mode.Kind);
            const TSisuSeries& marked = *all[mode.Lines[2]];
            TCanvas& c = *args.Canvas;
            c.Pen.Style = psSolid;
            c.Pen.Width = SisuLineWidth(args.PaneNo);
            int32_t prevY[3] = {0, 0, 0};
            int32_t prevX = 0;
            uint8_t direction = 0;
            const int32_t s = args.StartDno;
            for (int32_t i = std::max(s, 1); i <= args.EndDno; ++i) {
                if (i <= Settings.RangeEndDno && i > s + n + 1) {
                    for (int32_t l = 0; l < 3; ++l) {
                        const float v = all[mode.Lines[l]]->Value[i];
                        const double offset = double(v) * u;
                        const int32_t y = SafeRound(static_cast<float>(
                            Settings.ReverseChartFlag ? base + offset : base - offset));
                        bool draw = i > n + Settings.RangeStartDno && prevY[l] != 0;
                        if (mode.Lines[l] == 2) draw = draw && n > 0 && v != 100.0f;
                        if (draw) {
                            c.Pen.Color = Settings.DispMode == 3
                                              ? clBlack
                                              : SisuLineColor(args.PaneNo, l + 1);
                            c.MoveTo(prevX, prevY[l]);
                            c.LineTo(x, y);
                        }
                        prevY[l] = y;
                    }
                    if (Settings.SisuTenkanFlag)
                        DrawSisuTenkanMarks(args.Canvas, i, prevY[2], x, sell, buy, marked,
                                            direction);
                    prevX = x;
                }
                x = SisuNextX(x, i);
            }
        }
        clean = true;
    });
    if (chart && clean && args.Canvas != nullptr &&
        !(mode.Kind == 17 && Settings.DispMode >= 5 && Settings.DispMode <= 7)) {
        try {
            DrawDmiLegend(args, mode, base);
        } catch (...) {
        }
    }
    return 0;
}
