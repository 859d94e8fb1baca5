#include "indicators/dekidaka_ido.h"

#include "data/chart_globals.h"
#include "core/color_table.h"
#include "data/comment_panel.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/chart_geometry.h"
#include "data/meigara_list.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <algorithm>
#include <cmath>
#include <string>

int32_t DekidakaIdoDigits = 0;
float DekidakaIdoUnitMax = 0.0f;

namespace {

// Line colours: those of the short, medium and long price averages.
constexpr uint8_t ciSisuTanki = 16;
constexpr uint8_t ciSisuChuki = 17;
constexpr uint8_t ciSisuChoki1 = 18;

// The averages' unit follows the largest volume shown: its digits less three, so that the
// area's scale reads in at most three digits; rounded, and kept apart from the shared
// volume scale of the chart.
void SetDekidakaUnit() {
    DekidakaIdoDigits = static_cast<int32_t>(NumToText(DataMaxVolume).size()) - 3;
    const double unit = std::pow(10.0, DekidakaIdoDigits);
    const double units = unit != 0.0 ? DataMaxVolume / unit + 0.5 : DataMaxVolume;
    DekidakaIdoUnitMax =
        static_cast<float>(SafeRound(static_cast<float>(std::clamp(units, -3e9, 3e9))));
}

// x of the bar after bar i; several bars share one dot when the candle width is negative.
int32_t NextBarX(int32_t x, int32_t i) {
    const int64_t step = Settings.AshiDot;
    if (i < Settings.RangeStartDno || step == 0) return x;
    if (step < 0 && i % -step != 0) return x;
    if (AshiDotTable == nullptr) throw ERangeError("no candle width table");
    const uint8_t dots = AshiDotTable->Dot[CheckedIndex(i, 0, MaxBarCount)];
    return CheckedAdd(x, SafeRound(static_cast<float>(dots) * MainState.ScaleX));
}

double SumOfVolumes(const TKabukaRec* bars, int64_t from, int64_t to) {
    double sum = 0.0;
    for (int64_t k = from; k <= to; ++k) sum += bars[k].Dekidaka;
    return sum;
}

// Moves the window sum of the n volumes before bar i on to bar i.
inline void SlideVolumes(const TKabukaRec* bars, int64_t i, int64_t n, double& windowSum) {
    windowSum += static_cast<double>(bars[i].Dekidaka) - bars[i - n].Dekidaka;
    // A volume that is not a number would spoil every later sum; start afresh.
    if (!std::isfinite(windowSum)) windowSum = SumOfVolumes(bars, i - n + 1, i);
}

// The averages of the bars from i on, as long as they have an open, into out; returns the
// first bar it did not reach. A sum once not finite stays so, which a finite sum at the
// end rules out: then the plain loop needed no fresh start. Otherwise the stretch is done
// again bar by bar.
int64_t AverageStretch(const TKabukaRec* bars, int64_t i, int64_t last, int64_t n,
                       double& windowSum, float* out) {
    const double dn = static_cast<double>(n);
    double sum = windowSum;
    int64_t k = i;
    for (; k <= last && !HasNoOpen(bars[k]); ++k) {
        sum += static_cast<double>(bars[k].Dekidaka) - bars[k - n].Dekidaka;
        out[k] = static_cast<float>(sum / dn);
    }
    if (!std::isfinite(sum)) {
        sum = windowSum;
        for (int64_t j = i; j < k; ++j) {
            SlideVolumes(bars, j, n, sum);
            out[j] = static_cast<float>(sum / dn);
        }
    }
    windowSum = sum;
    return k;
}

// The averages of the bars first..last into out, without drawing: bars with no open move
// the window on and get no value; the stretches between them are plain loops.
void AverageBars(const TKabukaRec* bars, int64_t first, int64_t last, int64_t n,
                 double windowSum, float* out) {
    for (int64_t i = first; i <= last;) {
        if (bars[i].Open == 0.0f) {
            SlideVolumes(bars, i, n, windowSum);
            ++i;
            continue;
        }
        i = AverageStretch(bars, i, last, n, windowSum, out);
    }
}

}  // namespace

TDekidakaIdoArgs DekidakaIdoGlobalArgs(int32_t startDno, int32_t endDno, uint8_t use,
                                       TCanvas* canvas) {
    TDekidakaIdoArgs args;
    args.StartDno = startDno;
    args.EndDno = endDno;
    args.Bars = KabukaData;
    args.Canvas = canvas;
    args.SisuDrawMode = use;
    args.IssueIndex = MainState.MeigaraIndex;
    args.Series1 = DekidakaIdoSeries1;
    args.Series2 = DekidakaIdoSeries2;
    args.Series3 = DekidakaIdoSeries3;
    return args;
}

void CalcDekidakaIdo(const TDekidakaIdoArgs& args, int32_t period, TColor colour,
                     TSisuSeries& series) {
    if (args.Bars == nullptr) throw EQuelbaFault(TFaultClass::Other, "no bars");
    const TKabukaRec* const bars = args.Bars->Rec;
    const int64_t n = period;
    const bool draw = args.SisuDrawMode == SisuDrawChart && args.Canvas != nullptr;
    const int32_t d = SisuDotWidth();
    SetDekidakaUnit();
    // Values of an earlier issue or range must not stay behind for the screening to read.
    series.Clear();
    if (period <= 0) return;  // no bar count ever reaches it

    // Warm-up: the bar at which n bars with volume have been seen.
    const int64_t s =
        std::max<int64_t>(args.SisuDrawMode == SisuDrawChart ? args.StartDno - n - 10 : 0, 0);
    int64_t counted = 0;
    double warmSum = 0.0;
    int64_t w = s;
    while (counted < n) {
        ++w;
        if (w > MaxBarCount) return;
        const float v = bars[w].Dekidaka;
        if (v != 0.0f) {
            ++counted;
            warmSum += v;
        }
    }

    int32_t x = 0;
    TPoint prev{0, 0};
    if (draw) {
        const int32_t left = MainState.ChartRect.Left;
        if (w < args.StartDno) {
            x = CheckedAdd(left, d);
        } else {
            const int32_t bar = static_cast<int32_t>(w);
            const int32_t offset = CheckedMul(CheckedSub(bar, args.StartDno), d);
            x = CheckedAdd(CheckedAdd(offset, left), CheckedMul(2, d));
        }
        prev = TPoint{x, DekidakaAreaToY(static_cast<float>(warmSum / static_cast<double>(n)),
                                          DekidakaIdoDigits, DekidakaIdoUnitMax)};
        args.Canvas->Pen.Width = 1;
        args.Canvas->Pen.Style = psSolid;
        args.Canvas->Pen.Color = Settings.DispMode == 3 ? clBlack : colour;
    }

    // Running sum of the volumes of bars i - n + 1 .. i (w >= n, so the window stays
    // inside the block).
    double windowSum = SumOfVolumes(bars, w - n + 1, w);
    if (!draw) {
        AverageBars(bars, w + 1, std::min<int64_t>(args.EndDno, MaxBarCount), n, windowSum,
                    series.Value);
        // A range past the block ends as the drawing loop does, after the last bar.
        if (args.EndDno > MaxBarCount) CheckedIndex(int64_t{MaxBarCount} + 1, 0, MaxBarCount);
        return;
    }
    for (int64_t i = w + 1; i <= args.EndDno; ++i) {
        CheckedIndex(i, 0, MaxBarCount);
        SlideVolumes(bars, i, n, windowSum);
        if (bars[i].Open == 0.0f) continue;
        const float average = static_cast<float>(windowSum / static_cast<double>(n));
        series.Value[i] = average;
        const int32_t y = DekidakaAreaToY(average, DekidakaIdoDigits, DekidakaIdoUnitMax);
        if (Settings.RangeStartDno < i && i <= Settings.RangeEndDno) {
            args.Canvas->MoveTo(prev.X, prev.Y);
            args.Canvas->LineTo(x, y);
        }
        prev = TPoint{x, y};
        x = NextBarX(x, static_cast<int32_t>(i));
    }
}

int32_t DispDekidakaIdo(const TDekidakaIdoArgs& args) {
    if (!MainState.mnDispDekidaka) return 0;
    try {
        const TSisuPeriodTable& t = SisuPeriodTable;
        const int32_t periods[3] = {t.DekidakaIdoPeriod1, t.DekidakaIdoPeriod2,
                                    t.DekidakaIdoPeriod3};
        if (periods[0] == 0 && periods[1] == 0 && periods[2] == 0) {
            if (Settings.DispMode == 8) {
                if (MeigaraList == nullptr) throw ERangeError("no issue list");
                const TMeigaraRec& issue =
                    MeigaraList->Rec[CheckedIndex(args.IssueIndex, 0, MaxMeigaraCount)];
                ShowCommentPanelText(MainState.CommentPanel, 9,
                                     issue.Name.Str() + "(" + std::to_string(issue.Code) + ")",
                                     "出来高移動の計算に必要な計算周期の設定がありません。");
            }
            return 0;
        }
        const uint8_t colours[3] = {ciSisuTanki, ciSisuChuki, ciSisuChoki1};
        TSisuSeries* const series[3] = {args.Series1, args.Series2, args.Series3};
        for (int k = 0; k < 3; ++k) {
            if (periods[k] == 0) continue;
            CalcDekidakaIdo(args, periods[k], GetSettingColor(colours[k]),
                            RequiredSisuSeries(series[k]));
        }
    } catch (...) {
        ShowMsgBox(std::string("出来高移動計算のエラー：") + CurrentFaultText(), "", 3);
    }
    return 0;
}
