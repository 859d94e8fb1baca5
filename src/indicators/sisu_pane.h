#pragma once
// What every indicator pane entry has in common: the arguments the chart (and screening,
// macros, signals) pass, the use codes, the working copy of the bars with rights-offs
// applied, the fault capture that turns any fault into a pane message, and the pane
// geometry, pen and colour rules the workers share.
//
// An entry is written as
//
//     int32_t DispSisuRSI(const TSisuPaneArgs& args) {
//         return RunSisuEntryPerPeriod(args, {"<period message>", "<error prefix>"},
//             [&](TSisuPaneContext& ctx, int32_t period, int32_t line, TSisuSeries& s) {
//                 ... compute on ctx.Work into s, plot with a TSisuLine ...
//             });
//     }
//
// RunSisuEntry / RunSisuEntryPerPeriod never let a fault escape.
#include "state/short_string.h"
#include "data/price_model.h"
#include "indicators/sisu_marks.h"
#include "state/sisu_series.h"
#include "platform/canvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// Use codes of an entry call (SisuDrawMode).
constexpr uint8_t SisuDrawChart = 0;       // chart redraw: compute and draw
constexpr uint8_t SisuDrawMacroFill = 1;   // macro series fill: compute only
constexpr uint8_t SisuDrawTurnTest = 2;    // screening: turn marks over the last bars
constexpr uint8_t SisuDrawLevelTest = 3;   // condition check: level test at one bar
constexpr uint8_t SisuDrawPrecalc = 4;     // macro pre-calculation: compute and add to the composite
constexpr uint8_t SisuDrawSeriesFill = 7;  // plain series fill: compute only, no scale

// Level texts of an indicator condition, set by the display-condition check before it
// calls an entry with use 3; an empty text is not tested. A call that gives its own
// levels (TSisuPaneArgs::Levels) does not read them.
extern ShortString<10> SisuLowLevelText;
extern ShortString<10> SisuHighLevelText;

// The two levels of a use-3 test, parsed once: an absent level is not tested.
struct TSisuLevels {
    bool HasLow = false;
    bool HasHigh = false;
    float Low = 0;
    float High = 0;
};
// Levels from a low and a high text; an empty text is absent.
TSisuLevels ParseSisuLevels(std::string_view low, std::string_view high);

// The arguments of an entry, in the order the callers think of them.
struct TSisuPaneArgs {
    int32_t StartDno = 0;  // first bar of the range
    int32_t EndDno = 0;    // last bar
    int32_t Window = 0;    // uses 2 and 3: bars before EndDno to examine
    const TKabukaDataBlock* Bars = nullptr;  // never changed by the entry
    TCanvas* Canvas = nullptr;               // pane canvas; null draws nothing
    int32_t Kind = 0;      // for entries that serve two kinds (MACD 11/12, DMI mode 1/2)
    uint8_t SisuDrawMode = SisuDrawChart;
    int32_t PaneY = 0;     // base y of the pane
    int32_t PaneNo = 1;    // 1..6: line width and colours
    int32_t IssueIndex = 0;  // index in MeigaraList, for rights-off lookups
    int32_t Period1 = 0;   // 0 = not set
    int32_t Period2 = 0;
    int32_t Period3 = 0;
    TSisuSeries* Series1 = nullptr;  // result series, one per period
    TSisuSeries* Series2 = nullptr;
    TSisuSeries* Series3 = nullptr;
    // What some entries take beyond the common block, the same for all entries: DMI's
    // fourth and fifth result series (ADX, ADXR), the price moving averages 1..3 that the
    // two-average index and the rate of change read, and the rate of change's out value.
    TSisuSeries* Series4 = nullptr;
    TSisuSeries* Series5 = nullptr;
    const TSisuSeries* IdoSeries[3] = {nullptr, nullptr, nullptr};
    float* OutValue = nullptr;
    // Use 3: the levels of this call; null reads SisuLowLevelText / SisuHighLevelText.
    const TSisuLevels* Levels = nullptr;
};

// An entry: returns, in uses 2 and 3, the marks or levels found (1 buy / low level,
// 2 sell / high level, or both bits); otherwise 0.
using TSisuEntry = int32_t (*)(const TSisuPaneArgs& args);

// The two texts of an entry (CP932): the message shown when no period is set, and the
// prefix of its fault messages ("ＲＳＩの計算エラー：").
struct TSisuEntryTexts {
    const char* PeriodMessage;
    const char* ErrorPrefix;
};

// ---------------------------------------------------------------------------------------
// Working copy of the bars

// A private copy of a bar block on the heap; the workers compute on it and the rights-off
// adjustment changes only it.
class TSisuWorkCopy {
public:
    explicit TSisuWorkCopy(const TKabukaDataBlock& source);
    TKabukaDataBlock& Bars() { return *copy_; }
    // Back to the unadjusted bars of the source.
    void Refresh();

private:
    const TKabukaDataBlock& source_;
    std::unique_ptr<TKabukaDataBlock> copy_;
};

// Rights-off step of a worker at bar i: when i > 1, the rights-off display
// (mnHeikatuKenri) is off and bar i - 1 of the copy carries a rights-off date, rescales the
// copy's bars before it for `period` (back to startDno with the exponential average).
// Returns whether it rescaled. Loops over many bars test SisuKenriMarkBefore first.
inline bool SisuKenriMarkBefore(const TKabukaDataBlock& work, int32_t i) {
    return i > 1 && !work.Rec[i - 1].KenriDate.Empty();
}
bool ApplySisuKenri(int32_t issueIndex, int32_t i, int32_t period, TKabukaDataBlock& work,
                    int32_t startDno);

// What a running entry hands its workers.
struct TSisuPaneContext {
    const TSisuPaneArgs& Args;
    TKabukaDataBlock& Work;  // the working copy
    int32_t BaseY;           // PaneY moved to the pane's base line
    int32_t Result = 0;      // uses 2 and 3: bits found so far
    TSisuWorkCopy& Copy;

    void RefreshWork() { Copy.Refresh(); }
    bool ApplyKenri(int32_t i, int32_t period) {
        return ApplySisuKenri(Args.IssueIndex, i, period, Work, Args.StartDno);
    }
    bool Drawing() const { return Args.SisuDrawMode == SisuDrawChart && Args.Canvas != nullptr; }
};

// What a calculation reads: the working copy (rescaled for rights-offs as the calculation
// goes), the issue for the rights-off lookups and the bars. The calculations fill their
// series without a canvas; the entries draw and test from the series afterwards.
struct TSisuCalcRange {
    TKabukaDataBlock& Work;
    int32_t IssueIndex;
    int32_t StartDno;
    int32_t EndDno;
    int32_t LastBar;  // the calculation stops after this bar (EndDno, or a level test's bar)
};

// The range of an entry's calculation: up to EndDno, except in use 3 when the level test's
// bar EndDno - Window is one the worker computes (testedBarComputed), where it stops after it.
TSisuCalcRange SisuCalcRange(TSisuPaneContext& ctx, bool testedBarComputed);
// Whether the level test's bar EndDno - Window is a bar with an open: how the entries that
// compute every bar with prices tell SisuCalcRange that bar is computed.
bool SisuTestedBarHasOpen(const TSisuPaneContext& ctx);

// ---------------------------------------------------------------------------------------
// Entry skeleton

// Runs an entry: with no period set shows the period message (use 0) and returns 0; else
// makes the working copy, moves the base line and calls body(ctx). Any fault is caught and,
// in use 0, shown in the pane as the error prefix followed by the fault text. Returns
// ctx.Result (what was found before a fault, if one came).
// Panes that measure their rows from PaneY itself (MACD family, RCI) pass
// TSisuBaseLine::PaneY: ctx.BaseY and the fault message stay at PaneY.
enum class TSisuBaseLine { Moved, PaneY };
using TSisuBodyFn = void (*)(void* closure, TSisuPaneContext& ctx);
int32_t RunSisuEntryRaw(const TSisuPaneArgs& args, const TSisuEntryTexts& texts,
                        TSisuBodyFn body, void* closure,
                        TSisuBaseLine baseLine = TSisuBaseLine::Moved);

template <typename Body>
int32_t RunSisuEntry(const TSisuPaneArgs& args, const TSisuEntryTexts& texts, Body&& body,
                     TSisuBaseLine baseLine = TSisuBaseLine::Moved) {
    using B = std::remove_reference_t<Body>;
    return RunSisuEntryRaw(
        args, texts, [](void* c, TSisuPaneContext& ctx) { (*static_cast<B*>(c))(ctx); },
        const_cast<void*>(static_cast<const void*>(&body)), baseLine);
}

// A result series the caller must give: a missing one is a fault of the entry.
inline TSisuSeries& RequiredSisuSeries(TSisuSeries* series) {
    if (series == nullptr) throw EQuelbaFault(TFaultClass::Other, "no result series");
    return *series;
}

// The arguments of an entry that reads only its first period: periods 2 and 3 neither
// start the run nor count against the period message.
inline TSisuPaneArgs SisuFirstPeriodOnly(TSisuPaneArgs args) {
    args.Period2 = args.Period3 = 0;
    return args;
}

// The common case: worker(ctx, period, line, series) once for each period above 0, in the
// order Period1..Period3 with line 1..3 and Series1..Series3, the working copy refreshed
// after each. A period with no series given is a fault.
template <typename Worker>
int32_t RunSisuEntryPerPeriod(const TSisuPaneArgs& args, const TSisuEntryTexts& texts,
                              Worker&& worker, TSisuBaseLine baseLine = TSisuBaseLine::Moved) {
    return RunSisuEntry(args, texts, [&](TSisuPaneContext& ctx) {
        const int32_t periods[3] = {args.Period1, args.Period2, args.Period3};
        TSisuSeries* const series[3] = {args.Series1, args.Series2, args.Series3};
        for (int32_t k = 0; k < 3; ++k) {
            if (periods[k] <= 0) continue;
            worker(ctx, periods[k], k + 1, RequiredSisuSeries(series[k]));
            ctx.RefreshWork();
        }
    }, baseLine);
}

// ---------------------------------------------------------------------------------------
// Pens, colours, messages

// Pen width of pane p (1..6) from Settings.SisuLineWidth, padded with "1" to six
// characters first (and stored back); 1 for another pane.
int32_t SisuLineWidth(int32_t pane);
// Colour of line l (1 short, 2 medium, 3 long) of pane p; $C0C0C0 for a pane outside 1..6.
TColor SisuLineColor(int32_t pane, int32_t line);
// A message in red on the pane background at (3, y + 8); an empty text draws nothing.
void DrawSisuMessage(TCanvas* canvas, int32_t y, const std::string& text);

// ---------------------------------------------------------------------------------------
// Pane geometry shared by the workers

// Candle width in dots at the current scale: round(CandleDotWidth x ScaleX).
int32_t SisuDotWidth();
// First x of a worker: left of SisuRect + 2 x dotw, less the graph area while no chart
// child window is open.
int32_t SisuFirstX(int32_t dotw);
// The x of the bar after bar i.
int32_t SisuNextX(int32_t x, int32_t i);
// x moved on by bar i's width whatever the shown range: AshiDotTable[i] x ScaleX when
// AshiDot > 0; with AshiDot < 0 only on bars that are multiples of -AshiDot; never with 0.
int32_t SisuStepX(int32_t x, int32_t i);
// Whether the segment ending at bar i (drawn at x) lies in the shown range.
bool SisuSegmentShown(int32_t i, int32_t x, int32_t dotw);
// Pixels per value unit of a 0..100 oscillator: ScalePen x SisuStepPixels / 12.5 / 2.
float SisuOscillatorUnit();
// y of value v above (below, when the chart is upside down) the base line.
int32_t SisuValueToY(int32_t baseY, float v, float pixelsPerUnit);
// Whether the kind adds to the composite sign in this call.
bool SisuAddsToSum(int32_t kind, uint8_t use);
// Adds a centred value to SumSisuSeries[i] when the kind takes part in this call.
void AddSisuSum(int32_t kind, uint8_t use, int32_t i, float centred);
// Use 3: 1 when the low level is set and at or above v, else 2 when the high level is set
// and at or below v, else 0. The levels are the call's own, else the level texts.
int32_t SisuLevelTest(const TSisuPaneArgs& args, float v);
// y of a volume in the volume area of the price chart, in a unit of 10^digits volumes
// with unitMax units at the area's top; 0 when unitMax is not positive.
int32_t DekidakaAreaToY(float value, int32_t digits, float unitMax);

// One line of a worker: draws its segments and turn marks in use 0, gathers the turn marks
// in use 2 and the level hit in use 3, and steps x from bar to bar.
class TSisuLine {
public:
    // sellLevel / buyLevel: the kind's turn levels.
    TSisuLine(TSisuPaneContext& ctx, TColor color, float sellLevel, float buyLevel);
    // Bar i with value v at row y; s is the line's series (for the turn marks). Returns
    // false when the worker is to stop after this bar (use 3 at its bar). segmentShown:
    // the worker's own condition for drawing this segment (the turn marks do not depend on it).
    bool Plot(int32_t i, float v, int32_t y, const TSisuSeries& s, bool segmentShown = true);
    // Bar i has no value yet: x steps on, and the next point starts a new line.
    void Skip(int32_t i);
    int32_t X() const { return x_; }
    int32_t DotWidth() const { return dotw_; }

private:
    TSisuPaneContext& ctx_;
    TColor color_;
    float sellLevel_;
    float buyLevel_;
    int32_t penWidth_;
    int32_t dotw_;
    int32_t x_;
    bool hasPrev_ = false;
    TPoint prev_;
    uint8_t direction_ = 0;
};
