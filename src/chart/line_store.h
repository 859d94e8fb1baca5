#pragma once
// Storing drawn objects in LineTable and placing them on the chart: a record is anchored
// to dates and prices; its pixel points are recomputed for every drawing.
#include "platform/canvas_types.h"
#include "state/line_table.h"

#include <cstdint>
#include <string>

// Stores one record: recordNo 0 appends (a new record with a new identity), any other
// number in 1..300 replaces that record (its Shares, Style, Reserve, Caption and identity
// stay). Prices are rounded to whole numbers (halves to even), the text's comma fields
// are trimmed and joined by "-". Kinds 1 to 5 and 7 then write the issue's line file.
// Nothing happens while the table holds 300 records.
void AddLineRecord(int32_t kind, int32_t issueIndex, TPoint point1, TPoint point2,
                   const std::string& date1, const std::string& date2, float price1,
                   float price2, const std::string& text, int32_t color, int32_t storedStyle,
                   int32_t recordNo, int32_t lineLength);

// Puts a whole record back (undo, paste of a copy) into place recordNo, or appended for
// 0, and writes the line file. The record keeps every field it holds.
void RestoreLineRecord(int32_t issueIndex, const TLineRec& rec, int32_t recordNo);

// Moves a pixel point onto the middle column of its bar and the row of its whole price.
void SnapPointToBar(int32_t& x, int32_t& y);

// Recomputes the pixel points of record lineNo for candle pitch `pitch`; span := the bars
// between its two dates. A record whose dates are both not found keeps its points.
void PlaceLine(int32_t lineNo, int32_t pitch, int32_t& span);
