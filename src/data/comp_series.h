#pragma once
// A second series drawn over the shown issue: another issue's closes or a market-statistics
// text series, kept in CompSeries (text_series_loader.h) bar by bar of the shown series.
#include <cstdint>
#include <string>

// Loads list entry index of the current data kind (3: an issue whose code is in the list;
// 7: a text series whose file exists) and puts its values into CompSeries at the bars of
// the shown series with the same dates, from the first date both have. An entry of 50 bars
// or fewer gives no values. KabukaData, KabukaCount and NowMeigaraNo are put back in every
// case; CompSeries is cleared first (nothing happens when the entry does not pass).
void LoadCompMeigaraSeries(int32_t index);
// The same load, with CompSeries[i] = the close of the entry's bar i, dates not aligned.
void LoadCompMeigaraClose(int32_t index);

// pos + 1 when KabukaData's bar there has date; otherwise the bar of date among pos - 10 ..
// pos + 100 (within 1..12000). On success pos is that bar; on failure pos has still moved
// on by one.
bool FindBarNear(const std::string& date, int32_t& pos);
