#pragma once
// The date axis under the chart: every drawer that walks the shown bars from left to right
// calls DrawDateAxis once per bar; it writes the month number at the first bar of a
// labelled month, the two-digit year at chosen months, and the dotted date lines.
// Intraday futures series ("NKS..." text series) are labelled by day changes and clock
// times instead.
#include "platform/canvas.h"

#include <cstdint>
#include <string>
#include <string_view>

// Whether a bar of month `month` that starts a new month is labelled, by bar period,
// candle width setting and the candle width candlePx in pixels.
bool IsAxisMonth(int32_t month, int32_t candlePx);

// The year label of a bar: shown, where, and its text.
struct TYearLabel {
    bool Show = false;
    int32_t X = 0;
    int32_t Y = 0;
    std::string Text;
};

// The year label of a bar at x (already moved for the graph pane) whose date begins with
// yy and whose month is `month`; monthChanged is month != the previous bar's month.
TYearLabel PlaceYearLabel(int32_t x, int32_t candlePx, std::string_view yy, int32_t month,
                          bool monthChanged);

// Draws the axis part of bar barNo of issue issueIndex at x (see above). lastMonth is the
// drawer's memory of the previous bar's month, counter the kagi chart's spacing counter.
// Any fault ends the call silently.
void DrawDateAxis(int32_t issueIndex, int32_t barNo, TCanvas* lineCanvas, TCanvas* textCanvas,
                  int32_t x, int32_t candlePx, int32_t& lastMonth, std::string_view date,
                  int32_t& counter);

// Whether bar barNo of the loaded intraday series seriesName (its first five characters)
// gets a tick: at day changes by the series' period, within a day at chosen clock times.
bool IsIntradayTick(std::string_view seriesName, int32_t barNo, int32_t candlePx);

// The tick of an intraday bar: a dotted line and either the day ("M月D日", bold) or the
// bar's time text, centred on x.
void DrawIntradayDateAxis(TCanvas* lineCanvas, TCanvas* textCanvas, int32_t issueIndex,
                          int32_t barNo, int32_t x, int32_t candlePx);

// The clock time ("HH:MM") the text loader keeps behind the date of an intraday bar;
// empty when there is none.
std::string BarTimeText(const struct TKabukaRec& bar);
