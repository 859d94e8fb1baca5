#pragma once
// The run of the easy screening window: the checks, the set-up of the result pages and the
// output watch list, the scan of every issue of the master list (pre-filters, load, market
// value, the day loop over the condition panels and the chart tests) and the end steps
// (ranking menus, watch-list count and menus).
//
// Issues are loaded on the calling (window) thread and tested by workers, each with its own
// copy of the bars and its own series; their results are taken over in issue order, so any
// number of workers gives the grids, counters, menus and watch list of a one-worker run.
#include "data/price_model.h"
#include "screening/easy_search_checks.h"
#include "screening/kensaku2_conditions.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TEasySearchRunHooks {
    int32_t OpenMode = 0;  // MainState.Kensaku2OpenMode: 1 and 2 skip the confirmation
    int32_t Workers = 0;   // 0: one per core
    // Serves the window's events (once per usable issue, and while waiting on workers).
    std::function<void()> Pump;
    // Shows Prompt's new text at once.
    std::function<void(const std::string&)> Prompt;
    // Called once the result pages are prepared, before the first issue.
    std::function<void()> Started;
    // Called on the testing thread before issue n is tested; a fault it raises fails the
    // issue like a fault of a test.
    std::function<void(int32_t n)> BeforeIssueTest;
};

struct TEasySearchRunOutcome {
    bool Ran = false;  // false: refused by the checks
    bool Aborted = false;
    int32_t Scanned = 0;
    int32_t Hits = 0;
    std::vector<int32_t> FailedCodes;  // issues whose test raised a fault
};

// The reference series of the ratio-cator (master entry 2), loaded by the run's checks;
// KabukaCount of it in RefKabukaCount.
TKabukaDataBlock& RefKabukaData();
extern int32_t RefKabukaCount;

// Whether issue n passes the market, sector, exclusion and Nikkei filters of c.
bool PassesEasySearchFilters(const TKensaku2Conditions& c, int32_t n);

// The whole run over the conditions. The side forced by the turn boxes is applied to c
// first (the caller refreshes its captions when c.BuySell changed); OutChumoku is emptied
// when it names no watch list. Results go to EasySearchResults().
TEasySearchRunOutcome RunEasySearch(TKensaku2Conditions& c, const TEasySearchRunHooks& hooks);
