/*
 * Runs the drawing entry of an indicator in its fill-only mode so that one chosen result lands in
 * the caller's series. The Kinds table gives the pane kind, the number of periods and the result
 * to keep. CalcSisuSeries wires the caller's series into that result's place and lets the others
 * fall into temporary series.
 */
#include "chart/sisu_series_calc.h"

#include "data/price_model.h"
#include "indicators/sisu_kinds.h"
#include "platform/faults.h"

#include <memory>

namespace {

// Stochastics is tested on its slow line, the MACD signal on the entry's second series.
constexpr TSisuSeriesKind Kinds[SisuSeriesKindCount] = {
    {"P/V･ﾚｼｵ", 1, 1, 1},      {"ｶｲﾘ率", 2, 1, 1},        {"ﾎﾞﾘｭｰﾑ･ﾚｼｵ", 3, 1, 1},
    {"ﾜｺｰﾎﾞﾘｭｰﾑﾚｼｵ", 4, 1, 1}, {"ｻｲｺﾛｼﾞｶﾙ", 5, 1, 1},     {"RSI", 7, 1, 1},
    {"STC(slow)", 8, 3, 3},    {"RCI", 10, 1, 1},         {"ｶﾙﾏﾝ平滑", 13, 1, 1},
    {"究極ｵｼﾚｰﾀｰ", 16, 1, 1},  {"ｳｲﾘｱﾑ％R", 19, 1, 1},    {"ﾎﾞﾗﾃｲﾘﾃｲ", 20, 1, 1},
    {"Macd", 11, 3, 1},        {"Macdｼｸﾞﾅﾙ", 12, 3, 2},   {"Macdﾋｽﾄｸﾞﾗﾑ", 29, 3, 1},
};

}  // namespace

const TSisuSeriesKind* SisuSeriesKind(int32_t kind) {
    return kind >= 1 && kind <= SisuSeriesKindCount ? &Kinds[kind - 1] : nullptr;
}

void CalcSisuSeries(int32_t kind, int32_t startDno, int32_t endDno, int32_t issueIndex,
                    int32_t period1, int32_t period2, int32_t period3, TSisuSeries& series,
                    TCanvas* canvas, const TKabukaDataBlock* bars) {
    series.Clear();
    if (bars == nullptr) bars = KabukaData;
    const TSisuSeriesKind* row = SisuSeriesKind(kind);
    if (row == nullptr || period1 == 0 || bars == nullptr) return;
    // The entry's other result series are scratch.
    auto scratch = std::make_unique<TSisuSeries[]>(2);
    // The caller's series takes the place of the main result, and the scratch series it displaces
    // moves to the third place. For MainSeries 2 the order becomes scratch 0, series, scratch 1;
    // for 1 it is series, scratch 1, scratch 0. For 3 the null is simply replaced, so no place is
    // left null.
    TSisuSeries* results[3] = {&scratch[0], &scratch[1], nullptr};
    results[2] = results[row->MainSeries - 1];
    results[row->MainSeries - 1] = &series;

    TSisuPaneArgs args;
    args.StartDno = startDno;
    args.EndDno = endDno;
    args.Bars = bars;
    args.Canvas = canvas;
    args.SisuDrawMode = SisuDrawSeriesFill;
    args.IssueIndex = issueIndex;
    args.Period1 = period1;
    if (row->PeriodCount == 3) {
        args.Period2 = period2;
        args.Period3 = period3;
    }
    args.Series1 = results[0];
    args.Series2 = results[1];
    args.Series3 = results[2];
    try {
        // Only EQuelbaFault is swallowed here; an exception of another type goes on to the caller.
        CallSisuEntry(row->PaneKind, args);
    } catch (const EQuelbaFault&) {
    }
}
