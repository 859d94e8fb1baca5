#pragma once
// The market-indicator page's series chart and its helpers, without the window: the
// series table SihyoSeries (state) is read from comma-separated series files and drawn as
// up to eleven lines over the last N points, with a date axis, a value scale and labels.
#include "core/field_split.h"
#include "platform/canvas.h"
#include "state/sihyo_series.h"

#include <array>
#include <cstdint>
#include <string>

// Issues on the buy and the sell side (0..10) of the recommended list shown last.
extern int32_t MinnaBuyCount;
extern int32_t MinnaSellCount;

// Colour of series slot 1..11 (black for any other).
TColor SihyoSeriesColor(int32_t slot);

// Names of slots 1..11 ([0] unused); a slot is drawn only when it has a name.
using TSihyoNames = std::array<std::string, 12>;

// The recommended-list legend and the red line at the list's date.
struct TSihyoChartList {
    bool Show = false;
    const TFieldTable* BuyCodes = nullptr;   // codes 1..100
    const TFieldTable* SellCodes = nullptr;
    std::string FileName;
    std::string Date;                        // "YYMMDD"; empty: no line
    int32_t Side = 0;                        // 1 buy, 2 sell
};

// Draws slots 1..11 of SihyoSeries, points 1..pointCount, on the canvas of the given size.
// roundUnit (1 or 10) rounds the scale; values are drawn times 10^scaleExponent, which is
// kept in MainState.SihyoScaleExponent for the cursor read-out. View 12 adds the sector
// header, view 15 the shown issue. Stops silently where there is nothing to draw.
void DrawSihyoChart(int32_t viewKind, TCanvas& canvas, int32_t pointCount, int32_t width,
                    int32_t height, int32_t roundUnit, int32_t scaleExponent, const std::string& title,
                    const TSihyoNames& names, const TSihyoChartList& list = TSihyoChartList());

// White from (1, 1) to (width, height), the font black.
void ClearSihyoImage(TCanvas& canvas, int32_t width, int32_t height);

// "3月5日" of "YYMMDD" (or of a five-character "?M?DD"); "0月0日" of the empty text.
std::string DateToMonthDayText(const std::string& date);

// Reads the last Settings.MaxOtherDataNum rows of a series file of the text folder (data
// kind 3; the US folder for kind 0) into slot: dates from field 1, values from field
// column; lastFields gets the fields of the last line, count the points read. A missing
// file or another data kind answers true and touches nothing; false after a read fault.
bool LoadSihyoCsvSeries(const std::string& fileName, TSihyoSeries& slot, TFieldTable& lastFields,
                        int32_t& count, int32_t column);
