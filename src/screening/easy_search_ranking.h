#pragma once
// The ranking panel of the easy screening: the first checked of 13 measures ranks every
// issue that passed the other panels into the top 50 (ResultGrid) and the bottom 50
// (ResultGrid2). The value is measured on the scan's worker; the entry into the lists
// runs on the window thread in issue and day order, since where an equal value lands
// depends on that order.
#include "screening/easy_search_results.h"
#include "screening/easy_search_worker.h"
#include "screening/kensaku2_conditions.h"
#include "platform/menu_model.h"

#include <cstdint>

// One issue's measure at one day offset.
struct TRankingEntry {
    int32_t Measure = 0;  // the ranking box used, 1..13; 0 when none applies
    bool Valued = false;  // false: the issue gets no entry
    double Value = 0;
    float Close = 0;      // of the test bar
};

// Column 3's headings of the rising and the falling list for measure 1..13.
const char* RankingHeading(int32_t measure, int32_t list);

// Measures issue of the worker at day offset `back` by the first checked ranking box.
// Measures 1, 3 and 4 without their N bars before the test bar give way to the next
// checked box. A missing figure, a division by zero or any other fault gives no value.
TRankingEntry MeasureRanking(const TKensaku2Conditions& c, TEasySearchWorker& w, int32_t back);

// Writes the measure's headings into both grids and enters issue n: measure 1 by its
// sign into the rising or the falling list (0 into neither), the others into both.
void EnterRanking(TEasySearchResults& r, const TRankingEntry& e, int32_t n);

// Both steps at once, for a run on one thread. Always false: the lists are the output.
bool CheckRanking(const TKensaku2Conditions& c, TEasySearchWorker& w, TEasySearchResults& r,
                  int32_t back);

// The main window's menu of a ranking list, emptied and refilled from its rows 1..50 that
// name an issue: "1301/東１/ 3.50/極洋" (code, market, value with two decimals, short
// name); the items of rows 20 and 40 start a column with a bar.
void FillRankingMenu(const TTextGrid& grid, TMenuModel& menu);
