#include "indicators/sisu_step.h"

#include "data/chart_globals.h"
#include "indicators/sisu_scale.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/sisu_panes.h"
#include "indicators/pane_values.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_marks.h"
#include "indicators/sisu_pane.h"
#include "indicators/sisu_scale_labels.h"
#include "state/kaso_trade.h"
#include "state/main_state.h"
#include "state/tenzoko_table.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>

namespace {

// How a kind turns a value into a row.
enum class TStepRow : uint8_t {
    Standard,     // round(base - k v)
    PaneValue,    // PaneValueToY(base, v, k)
    AddedUp,      // SafeRound(base + k v)
    MaMomentum,   // base - round(k v 100 / 4) daily, / 10 otherwise
    Centred,      // SafeRound(base - k (v - centre))
    Centred100,   // SafeRound(base - k (v - 100))
};

// How a kind's k (pixels per value unit) is found, as a multiple of P.U.
enum class TStepScale : uint8_t {
    Fixed,        // Factor[line] P.U
    PerSpan,      // Factor P.U / span of the first line, which also gives the centre
    DailyDouble,  // Factor P.U, twice that on daily bars
    IdoRate,      // P.U longer periods; daily 4 P.U for an index issue of the stock kinds, else 2
};

constexpr int8_t FromKindsTable = -2;
constexpr int8_t NoLevel = -1;

// What the step adds to the kinds table for one kind: which of the kind's result series
// are its lines, its k, its base shift, its row rule and where its turn levels differ from
// the kind's own level index. The series and periods themselves come from the kinds table.
struct TStepKind {
    uint8_t LineCount;      // lines drawn, from the kind's series FirstLine on; 0 = not stepped
    uint8_t FirstLine;      // 0-based series of the kinds table that is line 1
    TStepScale Scale;
    float Factor[3];        // per line (Fixed) or for the whole pane
    float ShiftPU;          // base shift in P.U
    float ShiftU;           // and in U
    bool ShiftUByScaleX;    // the U part is also multiplied by ScaleX
    TStepRow Row;
    int8_t SellLevel;       // mark index of the sell level; FromKindsTable, or NoLevel
    int8_t BuyLevel;
    bool Histogram;         // a bar from the base to the previous row at X
};

constexpr float F1 = 1.0f;
#define FIX(a) TStepScale::Fixed, {a, a, a}
#define SPAN TStepScale::PerSpan, {2, 2, 2}
#define TABLE FromKindsTable, FromKindsTable

// Kinds 1..29 in order (kind 15 and 22 have their own steps below).
const TStepKind StepKinds[29] = {
    /* 1 */ {3, 0, FIX(F1 / 100), 0, 0, false, TStepRow::PaneValue, TABLE, false},
    /* 2 */ {3, 0, SPAN, 0, 0, false, TStepRow::Standard, TABLE, false},
    /* 3 */ {3, 0, FIX(F1 / 12.5f), 0, 4, true, TStepRow::Standard, TABLE, false},
    /* 4 */ {3, 0, FIX(F1 / 50), 0, 0, false, TStepRow::Standard, TABLE, false},
    /* 5 */ {1, 0, FIX(F1 / 25), 2, 0, false, TStepRow::Standard, TABLE, false},
    /* 6 */ {2, 0, TStepScale::DailyDouble, {1, 1, 1}, 0, 0, false, TStepRow::Standard, TABLE, false},
    /* 7 */ {3, 0, FIX(F1 / 25), 2, 0, false, TStepRow::Standard, TABLE, false},
    /* 8 */ {3, 0, FIX(F1 / 25), 2, 0, false, TStepRow::Standard, TABLE, false},
    /* 9 */ {1, 0, FIX(F1 / 2.5f), 0, 0, false, TStepRow::Standard, TABLE, false},
    /* 10 */ {3, 0, FIX(F1 / 50), 0, 0, false, TStepRow::Standard, 22, 19, false},
    /* 11 */ {2, 0, SPAN, 0, 0, false, TStepRow::Standard, TABLE, false},
    /* 12 */ {1, 1, SPAN, 0, 0, false, TStepRow::Standard, TABLE, true},
    /* 13 */ {1, 0, FIX(F1 / 25), 0, 0, false, TStepRow::Standard, TABLE, false},
    /* 14 */ {1, 0, FIX(F1 / 25), 0, 0, false, TStepRow::Standard, TABLE, false},
    /* 15 */ {0, 0, FIX(F1 / 10), 0, 0, false, TStepRow::Standard, NoLevel, NoLevel, false},
    /* 16 */ {1, 0, FIX(F1 / 10), 5, 0, false, TStepRow::Standard, TABLE, false},
    /* 17 */ {3, 0, TStepScale::Fixed, {8, 8, F1 / 12.5f}, 1, 1, false, TStepRow::Standard, 30, 30, false},
    /* 18 */ {3, 0, FIX(F1 / 12.5f), 1, 1, false, TStepRow::Standard, 30, 30, false},
    /* 19 */ {1, 0, FIX(F1 / 50), -1, 0, false, TStepRow::AddedUp, TABLE, false},
    /* 20 */ {1, 0, FIX(F1), 1, 0, false, TStepRow::Standard, TABLE, false},
    /* 21 */ {3, 0, FIX(F1 / 375), 0, 0, false, TStepRow::MaMomentum, TABLE, false},
    /* 22 */ {3, 0, TStepScale::IdoRate, {1, 1, 1}, 0, 0, false, TStepRow::Standard, NoLevel, NoLevel, false},
    /* 23 */ {1, 0, SPAN, 0, 0, false, TStepRow::Centred, TABLE, false},
    /* 24 */ {1, 0, SPAN, 0, 0, false, TStepRow::Centred, TABLE, false},
    /* 25 */ {1, 0, SPAN, 0, 0, false, TStepRow::Centred, TABLE, false},
    /* 26 */ {1, 0, SPAN, 0, 0, false, TStepRow::Centred, TABLE, false},
    /* 27 */ {1, 0, SPAN, 0, 0, false, TStepRow::Centred, TABLE, false},
    /* 28 */ {1, 0, SPAN, 0, 0, false, TStepRow::Centred100, TABLE, false},
    /* 29 */ {1, 0, SPAN, 0, 0, false, TStepRow::Standard, TABLE, true},
};

#undef FIX
#undef SPAN
#undef TABLE

constexpr int32_t TenzokoKind = 15;
constexpr int32_t IdoRateKind = 22;
constexpr int32_t ERocKind = 28;
constexpr int32_t LastSteppedKind = 29;
constexpr int IndexMarket = 5;

bool PanesShown() { return Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2; }
bool DailyBars() { return Settings.AshiKind == 0; }

float LevelOf(int8_t index, int8_t fromTable, const TRangeArray<float, 0, 32>& levels) {
    const int8_t i = index == FromKindsTable ? fromTable : index;
    return i < 0 ? NoTurnLevel : levels[i];
}

// The kind's result series of line `line` (0-based): the kinds table's slot, or for the
// user indicators series 1 of their UserSisuData group.
const TSisuSeries* LineSeries(int32_t kind, const TSisuPaneArgs& args, int line) {
    if (kind >= FirstUserSisuKind && kind <= LastUserSisuKind)
        return UserSisuData ? &UserSisuData[UserSisuSlot(kind - FirstUserSisuKind + 1, line + 1)]
                            : nullptr;
    const TSisuSeries* series[3] = {args.Series1, args.Series2, args.Series3};
    return line < 3 ? series[line] : nullptr;
}

// The period of a line: the kind's period of the same place, or its first period where it
// has fewer periods than lines.
int32_t LinePeriod(const TSisuPaneArgs& args, const TSisuKindInfo& info, int line) {
    const int32_t periods[3] = {args.Period1, args.Period2, args.Period3};
    return line < info.PeriodCount && line < 3 ? periods[line] : args.Period1;
}

float IdoRateK(float pu) {
    if (!DailyBars()) return pu;
    const int32_t n = MainState.MeigaraIndex;
    const bool index = Settings.DataKind >= 3 && Settings.DataKind <= 5 && MeigaraInfo &&
                       n >= 1 && n <= MaxMeigaraCount && MeigaraInfo->Rec[n].Sijo == IndexMarket;
    return (index ? 4 : 2) * pu;
}

// The scale strip of the user-indicator and E-ROC panes: the title only.
void DrawStepTitle(int32_t pane, int32_t kind, int32_t base, const TSisuPaneArgs& args) {
    if (!PanesShown()) return;
    std::string title;
    if (kind == ERocKind)
        title = "E-ROC(" + NumToText(static_cast<float>(args.Period1)) + "," +
                NumToText(static_cast<float>(args.Period2)) + ")";
    else
        title = std::string("ﾕｰｻﾞｰ") + static_cast<char>('A' + kind - FirstUserSisuKind) + "     ";
    DrawSisuScale(true, title, false, &MainState.SisuBox.Canvas(),
                  &MainState.SisuMemoriBox.Canvas(), base, pane, kind, "", "", "");
}

TSisuSeries& IdoRateWork() {
    static const std::unique_ptr<TSisuSeries> work = std::make_unique<TSisuSeries>();
    return *work;
}

// The top/bottom ratio extends its line only within one interval between turns (the same
// kind byte at both bars): colour 1 below zero, colour 2 above, the last one at zero.
void StepTenzoko(const TSisuStepPoint& step, int32_t pane, int32_t base, float k, const TSisuPaneArgs& args,
                 TColor below, TColor above) {
    static TColor last = clBlack;
    if (args.Series1 == nullptr || step.Index < 2 || step.Index > SisuSeriesLast) return;
    if (TenzokoTable.Rec[step.Index - 1].Kind != TenzokoTable.Rec[step.Index].Kind) return;
    const float v = args.Series1->Value[step.Index];
    if (v < 0) last = below;
    if (v > 0) last = above;
    constexpr int32_t AnyPeriod = 999;
    StepSisuSegment(step, pane, base, TenzokoKind, AnyPeriod, last, NoTurnLevel, NoTurnLevel, k, *args.Series1);
}

void StepPane(int32_t pane, int32_t kind, TSisuStepPoint step) {
    const TStepKind& row = StepKinds[kind - 1];
    const TSisuKindInfo& info = SisuKindInfo(kind);
    const TSisuPaneArgs args = SisuKindArgs(kind, 0, 0, SisuDrawChart, nullptr);
    TColor colors[3] = {clBlack, clBlack, clBlack};
    GetSisuPaneColors(pane, colors[0], colors[1], colors[2]);

    const float u = SisuStepPixels;
    const float pu = MainState.ScalePen * u;
    const float shift = row.ShiftPU * pu + row.ShiftU * u * (row.ShiftUByScaleX ? MainState.ScaleX : 1);
    const int32_t base = static_cast<int32_t>(std::lround((3.0f * pane - 1) * u * MainState.ScalePen)) +
                         MainState.SisuRect.Top + static_cast<int32_t>(std::lround(shift));
    const float sell = LevelOf(row.SellLevel, info.LevelIndex, Settings.SisuMarkPara1);
    const float buy = LevelOf(row.BuyLevel, info.LevelIndex, Settings.SisuMarkPara2);

    if (kind == TenzokoKind) {
        StepTenzoko(step, pane, base, row.Factor[0] * pu, args, colors[0], colors[1]);
        return;
    }

    if (kind == IdoRateKind) {
        const TSisuSeries* averages[3] = {KabukaIdoSeries1, KabukaIdoSeries2, KabukaIdoSeries3};
        const int32_t periods[3] = {args.Period1, args.Period2, args.Period3};
        for (int line = 0; line < 3; ++line) {
            if (!averages[line]) continue;
            StepIdoRate(step.Index, periods[line], *averages[line], IdoRateWork());
            StepSisuSegment(step, pane, base, kind, periods[line], colors[line], NoTurnLevel,
                            NoTurnLevel, IdoRateK(pu), IdoRateWork());
        }
        return;
    }

    float k = row.Factor[0] * pu;
    if (row.Scale == TStepScale::DailyDouble && DailyBars()) k *= 2;
    if (row.Scale == TStepScale::PerSpan) {
        const TSisuSeries* first = LineSeries(kind, args, row.FirstLine);
        if (!first) return;
        float max = 0, min = 0, middle = 0;
        const float span = CalcStepScale(*first, max, min, middle);
        step.Centre = middle;
        if (!(span > 0)) return;
        if (kind >= FirstUserSisuKind && kind <= ERocKind) DrawStepTitle(pane, kind, base, args);
        k = row.Factor[0] * pu / span;
    }
    for (int line = 0; line < row.LineCount; ++line) {
        const TSisuSeries* series = LineSeries(kind, args, row.FirstLine + line);
        if (!series) continue;  // the kind's indicator fills no series yet
        const float lineK = row.Scale == TStepScale::Fixed ? row.Factor[line] * pu : k;
        StepSisuSegment(step, pane, base, kind, LinePeriod(args, info, row.FirstLine + line),
                        colors[line], sell, buy, lineK, *series);
    }
}

int32_t RowOf(const TStepKind& row, const TSisuStepPoint& step, int32_t base, float k, float v) {
    switch (row.Row) {
    case TStepRow::PaneValue:
        return PaneValueToY(base, v, k);
    case TStepRow::AddedUp:
        return SafeRound(base + k * v);
    case TStepRow::MaMomentum:
        return base - SafeRound(k * v * 100 / (DailyBars() ? 4 : 10));
    case TStepRow::Centred:
        return SafeRound(base - k * (v - step.Centre));
    case TStepRow::Centred100:
        return SafeRound(base - k * (v - 100));
    case TStepRow::Standard:
        break;
    }
    return SafeRound(base - k * v);
}

}  // namespace

void GetSisuPaneColors(int32_t pane, TColor& c1, TColor& c2, TColor& c3) {
    if (pane < 1 || pane > 6) return;
    const int first = 58 + 3 * (pane - 1);
    c1 = GetSettingColor(static_cast<uint8_t>(first));
    c2 = GetSettingColor(static_cast<uint8_t>(first + 1));
    c3 = GetSettingColor(static_cast<uint8_t>(first + 2));
}

void StepSisuSegment(const TSisuStepPoint& step, int32_t pane, int32_t base, int32_t kind,
                     int32_t period, TColor color, float sellLevel, float buyLevel, float k,
                     const TSisuSeries& series) {
    try {
        if (!PanesShown() || period == 0 || step.Index < 2) return;
        if (kind < 1 || kind > LastSteppedKind) return;
        const TStepKind& row = StepKinds[kind - 1];
        const int32_t y1 = RowOf(row, step, base, k, series[step.Index - 1]);
        const int32_t y2 = RowOf(row, step, base, k, series[step.Index]);
        TCanvas& canvas = MainState.SisuBox.Canvas();
        canvas.Pen.Width = SisuLineWidth(pane);
        canvas.Pen.Color = color;
        canvas.Pen.Style = psSolid;
        canvas.MoveTo(step.X - step.DotW, y1);
        canvas.LineTo(step.X, y2);
        if (buyLevel != NoTurnLevel) {
            uint8_t direction = 0;
            DrawSisuTenkanMarks(&canvas, step.Index, y2, step.X, sellLevel, buyLevel, series,
                                direction);
        }
        if (row.Histogram) {
            canvas.MoveTo(step.X, base);
            canvas.LineTo(step.X, y1);
        }
    } catch (const std::exception&) {
    }
}

float CalcStepScale(const TSisuSeries& series, float& max, float& min, float& middle) {
    max = 0;
    min = 2147483648.0f;
    middle = 0;
    float span = 0;
    const int32_t record = KasoTradeState.NowDno;
    if (record >= 1 && record <= KasoTradeRecordCount && KabukaData) {
        const int32_t last = std::min(KabukaCount, MaxBarCount);
        const int32_t first = std::max(KasoTradeState.Trades[record].StartDno, 1);
        const int64_t after = static_cast<int64_t>(Settings.RangeStartDno) + 30;
        for (int32_t i = first; i <= last; ++i) {
            if (KabukaData->Rec[i].Close == 0 || i <= after) continue;
            const float v = series.Value[i];
            if (v > max) max = v;
            if (v != 0 && v < min) min = v;
        }
    }
    if (max == 0 && min == 2147483648.0f) {
        // No current trade, or no value in it: no scale.
        min = 0;
        return 0;
    }
    std::string top, bottom, centre;
    MakeScaleLabels(0, max, min, 1.0f, middle, top, bottom, centre, span);
    if (max == 0 && middle == 0) min = 0;
    return span;
}

void StepIdoRate(int32_t index, int32_t p, const TSisuSeries& s, TSisuSeries& t) {
    const int32_t from = index - std::max(p, 1);
    auto rate = [&](int32_t i) -> float {
        if (i < 2 || i < from || s[i - 1] == 0) return 0;
        return (s[i] - s[i - 1]) / s[i - 1] * 100;
    };
    if (p < 1 || p >= index) {
        t[index - 1] = rate(index - 1);
        t[index] = rate(index);
        return;
    }
    // Rates of bars index - p .. index; the two means share p - 1 of them.
    double shared = 0;
    for (int32_t i = index - p + 1; i <= index - 1; ++i) shared += rate(i);
    t[index - 1] = static_cast<float>((shared + rate(index - p)) / p);
    t[index] = static_cast<float>((shared + rate(index)) / p);
}

void StepKasoSisuPanes(int32_t index, int32_t dotW, int32_t x) {
    const int32_t panes = std::min(GetSisuPaneCount(), 6);
    for (int32_t pane = 1; pane <= panes; ++pane) {
        try {
            const int32_t kind = Settings.SisuKinds[pane];
            if (kind < 1 || kind > LastSteppedKind) continue;
            TSisuStepPoint step;
            step.Index = index;
            step.DotW = dotW;
            step.X = x;
            StepPane(pane, kind, step);
        } catch (const std::exception&) {
        }
    }
}
