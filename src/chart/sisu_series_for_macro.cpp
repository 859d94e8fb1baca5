/*
 * Recomputes the indicator series in a fixed order into a block that need not be the global one.
 * The argument builders point at slots of UserSisuData, so RunKind and RunKabukaIdo move those
 * pointers to the same slots of the caller's block before calling an entry. The three
 * price-movement charts take their series directly and are given their slot by number. One bar
 * range, worked out once, serves the whole fill.
 */
#include "chart/sisu_series_for_macro.h"

#include "chart/kagi_ashi.h"
#include "chart/neri_ashi.h"
#include "chart/sinne_ashi.h"
#include "data/recent_period.h"
#include "indicators/kabuka_ido_draw.h"
#include "indicators/sisu_kinds.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <string>

namespace {

// Indicator pane kinds in the order the fill runs them, with the price averages first and
// the three price-movement charts between Williams %R and volatility.
enum class TFillStep : int8_t { KabukaIdo, Kind, NeriAshi, SinneAshi, KagiAshi };
// Kind is read only when Step is TFillStep::Kind; the other rows carry 0 there.
struct TFillRow {
    TFillStep Step;
    int8_t Kind;
};
// Kinds 12, 15, 16 and 18 have no row, so no entry is called for them here. A new kind needs a
// row, placed after those whose series it reads.
constexpr TFillRow FillOrder[] = {
    {TFillStep::KabukaIdo, 0}, {TFillStep::Kind, 1},  {TFillStep::Kind, 2},  {TFillStep::Kind, 3},
    {TFillStep::Kind, 4},      {TFillStep::Kind, 5},  {TFillStep::Kind, 6},  {TFillStep::Kind, 7},
    {TFillStep::Kind, 8},      {TFillStep::Kind, 9},  {TFillStep::Kind, 10}, {TFillStep::Kind, 11},
    {TFillStep::Kind, 13},     {TFillStep::Kind, 14}, {TFillStep::Kind, 17}, {TFillStep::Kind, 19},
    {TFillStep::NeriAshi, 0},  {TFillStep::SinneAshi, 0}, {TFillStep::KagiAshi, 0},
    {TFillStep::Kind, 20},     {TFillStep::Kind, 21},
};

// The same slot in the block the caller passed.
template <typename T>
T* InBlock(T* series, TSisuSeries* block) {
    // Moves a pointer by its slot number: UserSisuData + 5 becomes block + 5. Null stays null, and
    // nothing needs moving when the block is the global table itself.
    if (series == nullptr || UserSisuData == nullptr || block == UserSisuData) return series;
    const TSisuSeries* first = UserSisuData;
    // A pointer outside the table has no slot number, so it is kept and the entry goes on using
    // the series it names.
    if (series < first || series >= first + SisuSeriesSlotCount) return series;
    return block + (series - first);
}

void RunKind(int32_t kind, int32_t first, int32_t last, const TKabukaDataBlock* bars, TSisuSeries* block,
             TCanvas* canvas) {
    TSisuPaneArgs args = SisuKindArgs(kind, first, last, SisuDrawMacroFill, canvas);
    args.Bars = bars;
    // SisuKindArgs is given the canvas to build the arguments, but the entry itself runs without
    // one.
    args.Canvas = nullptr;
    args.Series1 = InBlock(args.Series1, block);
    args.Series2 = InBlock(args.Series2, block);
    args.Series3 = InBlock(args.Series3, block);
    args.Series4 = InBlock(args.Series4, block);
    args.Series5 = InBlock(args.Series5, block);
    // These are inputs, pointers to const, which is why InBlock is a template. They must move
    // along with the results, or the entry would read the global table while writing to the block.
    for (const TSisuSeries*& s : args.IdoSeries) s = InBlock(s, block);
    CallSisuEntry(kind, args);
}

void RunKabukaIdo(int32_t first, int32_t last, const TKabukaDataBlock* bars, TSisuSeries* block) {
    TKabukaIdoArgs args = KabukaIdoGlobalArgs(first, last, SisuDrawMacroFill, nullptr);
    args.Bars = bars;
    for (TSisuSeries*& s : args.Series) s = InBlock(s, block);
    args.ParabolicPos = InBlock(args.ParabolicPos, block);
    DispKabukaIdo(args);
}

}  // namespace

void FillSisuSeriesForMacro(const TKabukaDataBlock* bars, TSisuSeries* seriesBlock) {
    if (bars == nullptr || seriesBlock == nullptr) return;
    try {
        int32_t first = 0, last = 0;
        std::string period;
        // The period text is an output the call requires; only the two bar numbers are used. Being
        // inside the try, a fault here ends the fill before the first row.
        GetRecentPeriodRange(Settings.SimCalcPriod, first, last, period);
        // A canvas of the window, never drawn on in these uses.
        TCanvas* canvas = &MainState.ChartBox.Canvas();
        // One try covers the whole loop, so a fault in one row also skips the rows after it: if
        // kind 19 fails, the three price-movement charts and kinds 20 and 21 are not run.
        for (const TFillRow& row : FillOrder) {
            switch (row.Step) {
            case TFillStep::KabukaIdo: RunKabukaIdo(first, last, bars, seriesBlock); break;
            case TFillStep::Kind: RunKind(row.Kind, first, last, bars, seriesBlock, canvas); break;
            case TFillStep::NeriAshi:
                DrawNeriAshi(first, last, bars, canvas, canvas, 1, 0, seriesBlock[NeriAshiSeriesSlot]);
                break;
            case TFillStep::SinneAshi:
                DrawSinneAshi(first, last, bars, canvas, canvas, 1, 0, MainState.MeigaraIndex,
                              seriesBlock[SinneAshiSeriesSlot]);
                break;
            case TFillStep::KagiAshi:
                DrawKagiAshi(first, last, bars, canvas, 1, 0, 0, seriesBlock[KagiAshiSeriesSlot]);
                break;
            }
        }
    } catch (...) {
        // what was filled stays
    }
}
