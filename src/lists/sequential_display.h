#pragma once
// The 連続 menu and the slide show: choosing the list that "次" walks and showing its first
// issue, and stepping through the list on the main window's timer (MainState.Timer1Interval).
#include "data/rankings.h"

#include <cstdint>
#include <functional>
#include <string>

// The 連続 items by the sender's name ("mnSelectAll", "mnSelectSijoTosho2",
// "pmSelectChumokuC", "mnSelectTextList4", "mnSelectRankingSinkoDn" ...): prepares the
// list, switches to the single chart and runs the next-issue step. Another sender beeps and
// steps the list in force.
void SelectAllClick(const std::string& sender);
// "時" and "タイマーによる連続表示": starts or stops the slide show.
void mnDispOnTimerClick(const std::string& sender);
// One tick of the timer: the next issue of the slide show; else the intraday fetch while
// its timer item is checked; else the timer stops.
void Timer1Timer(const std::string& sender);
// "タイマー設定": asks the interval in seconds and starts the timer with it.
void mnSetTimerClick(const std::string& sender);

// The intraday fetch that the ticks run while mnJikanChartTimer is checked; the window
// provides it. Without one a tick runs nothing.
void SetIntradayFetch(std::function<void()> fetch);

// Ticks of the 連続 menu's parent items that a tick of the show moves to all issues when the
// data kind has no watch lists (the text lists' tick is MainState.mnSelectTextList).
struct TSelectTicks {
    bool mnSelectAll = false;
    bool mnSelectBookMark = false;
    bool mnSelectChumoku = false;
};
extern TSelectTicks SelectTicks;

// Which rows of a ranking table a list takes.
enum class TRankMarkets { Any, Tosho1, Tosho2, Jasdaq, Sinko };
// Reads today's rankings again and puts the codes of at most 30 rows whose market passes
// into MainState.ListWorkList (rows 1..50, up to the first empty one), with RankingPos 0.
// Returns the number of codes.
int32_t LoadRankingCodes(TRankTableNo table, TRankMarkets markets);
