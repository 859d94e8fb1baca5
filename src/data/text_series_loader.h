#pragma once
// Reading a text price series (US issues, stock day files, commodities, text series) into
// the bar array KabukaData in the current bar period, by the file's column letters.
//
// A file longer than 12,000 bars is read in pages of 12,000 bars: TextPageNo chooses the
// page (1 = oldest, 0 = the newest 12,000 bars) and the load sets TextPageCount.
#include "state/short_string.h"
#include "data/price_model.h"

#include <cstdint>
#include <string>

// Column letters of the last series read ("DSHLECK" until a file names its own).
extern ShortString<10> TextSpec;
// Page asked for: 1 = oldest, 0 = the newest bars.
extern int32_t TextPageNo;
// Pages of the file last read; 0 until known.
extern int32_t TextPageCount;
// Bars of the newest page when the newest 12,000 bars span two pages.
extern int32_t TextLastPageBars;

// Values of a comparison series, one per bar of KabukaData (1..12000); 0 = no value.
// Every load clears it whole.
extern float CompSeries[MaxBarCount + 1];

// Loads the text series of one list entry into KabukaData and returns the bar count.
// name is the entry's TMeigaraRec.Name and code its TMeigaraRec.Code; mode, text and index
// are the callers' own and not used here. found tells whether the file exists; when it does
// not, the result is 0 and KabukaData is left cleared.
int32_t LoadTextKabuka(int32_t mode, const std::string& text, const std::string& name,
                       int32_t index, int32_t code, bool& found);

// Parses one row by the column letters layout ("" means "DSHLE"). date is the six-character
// yymmdd, time the time column cut to six characters, month the contract month (kind 6).
void ParseTextRow(int32_t kind, const std::string& line, const std::string& layout,
                  int32_t& month, float& volume, float& close, float& low, float& high,
                  float& open, std::string& time, std::string& date);

// Turns a date field (yy/mm/dd, yyyy/mm/dd, mm/dd/yyyy, yyyymmdd, yymmdd) into yymmdd.
void NormalizeDateText(const std::string& text, std::string& date);

// Period tests between consecutive rows. IsNewWeek takes day numbers (DateStrToDayNo):
// B starts a new week when its weekday is not after A's or it lies 8 or more days later.
bool IsNewWeek(int32_t dayNoA, int32_t dayNoB);
// Both dates non-empty and their yymm (IsNewMonth) or yy (IsNewYear) differ.
bool IsNewMonth(const std::string& a, const std::string& b);
bool IsNewYear(const std::string& a, const std::string& b);
