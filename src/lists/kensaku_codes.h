#pragma once
// Screening indicator codes: 1..31 are the chart's indicator pane kinds (SisuKindNames),
// 101..104 the price-movement charts and the volume averages that only macros name. One
// dispatcher turns a code into its computation; the macro pre-calculation uses it to fill
// every series a macro text names before the macro runs.
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/short_string.h"
#include "state/sisu_series.h"

#include <cstdint>
#include <string>
#include <vector>

// Modes of CalcKensakuSisu (the indicator entries' use codes).
constexpr uint8_t KensakuModeTurn = 2;     // turn marks over the last `window` bars
constexpr uint8_t KensakuModeLevel = 3;    // threshold test at bar end - window
constexpr uint8_t KensakuModeCompute = 4;  // compute only (adds to the composite)

// The thresholds of the row being tested in mode 3 (the indicator entries' level texts):
// buy at or below, sell at or above; an empty text is not tested. Read by the calls that
// give no levels of their own.
extern ShortString<10>& KensakuBuyKeisu;
extern ShortString<10>& KensakuSellKeisu;

// What one call computes on: a scan worker's bars, its own series table and the levels of
// the row it tests. A call with a table draws nowhere. Null members stand for the
// program's own: KabukaData, the series table, KensakuBuyKeisu / KensakuSellKeisu.
struct TKensakuSisuTarget {
    const TKabukaDataBlock* Bars = nullptr;
    TSisuSeriesTable* Series = nullptr;
    const TSisuLevels* Levels = nullptr;
};

// Computes `code` for issue `index` over bars start..end of KabukaData. Modes 2 and 3 give
// the entry's bits (1 buy, 2 sell); codes 15, 23..27, 31 and unknown codes give 0 without a
// call, code 30 (the risk indicator) always gives 1, codes 101..104 always compute only and
// give 0. Compute-only calls draw nowhere.
int32_t CalcKensakuSisu(int32_t index, int32_t code, uint8_t mode, int32_t startDno,
                        int32_t endDno, int32_t window, const TKensakuSisuTarget& target = {});

// The codes a macro text asks to compute, in calculation order: one per keyword group
// present (the text upper-cased), "'SINNEASHI'" / "SINNEASHIYO" / "SINNEASHIIN" once each.
std::vector<int32_t> PrecalcMacroSisuCodes(const std::string& macroText);

// Fills the series named by the macro text for the issue whose bars are loaded: the range
// is the dated bars of KabukaData, the composite SumSisuSeries is started afresh, filled
// with the chart's first N kinds when "'SISUSUM'" is named, divided by N and smoothed by
// SisuPeriodTable.SumSisuHeikatu. `result` takes the last computation's result.
void PrecalcMacroSisu(int32_t& result, int32_t index, int32_t window, const std::string& macroText);

// Installs PrecalcMacroSisu, reading MainState.MacroText, behind the macro runs' hook.
void InstallPrecalcMacroSisu();
