#pragma once
// Writers of the text price series: one dated row a line, in ascending date order.
//
// A daily series file ("<name>.csv" in the text folder) holds the series name on line 1,
// the column letters on line 2 ("F:DSHLEK") and then its rows, each beginning with a date
// yymmdd. An intraday series (such as NKS5M.csv) has no name line: line 1 is "F:DTSHLEK"
// and each row begins with "yy/mm/dd hh:mm".
//
// Every rewrite replaces the file whole (WriteFileAtomically), so a failure leaves the old
// series intact; a failed write is shown in a message box and gives false.
#include "state/settings_record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Puts row into the daily series fileName in folder, in date order by its first six
// characters; a row of the same date is replaced. A missing file is created with the name
// line, "F:DSHLEK" ("F:DBSHLEK" for "NY原油") and the row, and the result is then false,
// as it is when the file cannot be written. True when an existing series was rewritten.
bool InsertTextDataRow(const std::string& folder, const std::string& fileName,
                       const std::string& row);

// The lines of a daily series with row put in date order, lines and row compared by their
// first dateLength characters (a date, and for intraday rows a time after a blank): the
// first row of the same key is replaced and every other line kept, a new one goes before
// the first later row, or after the last row or the header lines. Lines that hold no date
// are kept as they are.
std::vector<std::string> MergeDatedRow(const std::vector<std::string>& lines,
                                       const std::string& row, std::size_t dateLength);

// Adds intraday rows to the series fileName in folder by the night-trading rule and
// trims a series of more than 5,500 lines by its oldest rows (1,000 for "NKS3..." and
// "NKS5M...", 500 for others). A series that cannot be read raises EInOutError (it is never
// created here); false when it cannot be written.
bool InsertTextIntradayRow(const std::string& folder, const std::string& fileName,
                           const std::vector<std::string>& rows);

// The night-trading rule for one intraday row against the lines of a series (line 0 is
// the column line): appends it, replaces the row of the same date and time, or ignores it.
void AddIntradayRow(std::vector<std::string>& lines, const std::string& row);

// Writes row into the series of sector 0..41 (GyoshuNames) in the text folder ("TextData"
// in the program folder when Settings.TextDir is empty). A new series is created and listed
// in textfile.lst of the program folder. Failures are not reported.
void AppendGyoshuSisuRow(int32_t sector, const std::string& row);

// Dates [1..31] of the weekdays missing at the end of a series, as yyyymmdd.
using TMissingDays = TRangeArray<std::string, 1, 31>;

// The weekdays after the last row of the series file fileName up to today: from the day
// after its date (mode 2) or from the day before it within its month (mode 3). A file that
// cannot be opened gives one entry, today as yymmdd.
void ListMissingTradingDays(const std::string& fileName, int32_t mode, TMissingDays& dates,
                            int32_t& count);
// The same with today given as "yy/mm/dd".
void ListMissingTradingDaysUntil(const std::string& fileName, int32_t mode,
                                 const std::string& todayYYMMDD, TMissingDays& dates,
                                 int32_t& count);
