#pragma once
// Entering one dated row into each of several text price series at once, as the text
// entry dialog does: the typed rows are parsed here and put into their series files in
// date order. The dialog only collects the grid's cells and shows the outcome.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Rows 1..30 of the entry grid.
inline constexpr int32_t TextEntryRowCount = 30;

// One row of the grid: the series name (the list entry, file "<name>.csv") and the text
// typed beside it.
struct TTextEntryRow {
    std::string Name;
    std::string Text;
};

// Splits a typed row into its date and data. Every "/" becomes ","; a row that begins with
// "D" or "d" and holds a "," carries its own date (its text from the second character up
// to the comma, trimmed) and the data is the rest; any other row takes gridDate.
void ParseTextEntryRow(const std::string& text, const std::string& gridDate, std::string& date,
                       std::string& data);

enum class TTextEntryStatus {
    Written,  // the series file was rewritten with the row in place
    Skipped,  // no date, or the name cannot be a file name in the folder: nothing touched
    BadDate,  // the date is no yymmdd or yyyymmdd date, or fits no row of the series
    Failed,   // the series could not be read or written: the old file is kept
};

// Puts date + "," + data into "<name>.csv" in folder: lines are compared with the date by
// as many leading characters as the date has; a row of the same date is replaced, a new
// one goes before the first later row or at the end. The file is replaced whole, so a
// failure leaves it as it was. A missing series is a failure (it is never created here);
// a date that cannot be placed (not a date, or of another length than the series' dates)
// leaves the file untouched.
TTextEntryStatus WriteTextEntryRow(const std::string& folder, const std::string& name,
                                   const std::string& date, const std::string& data);

enum class TTextDataCheck {
    Ok,
    TooManyFields,  // more fields than the series has columns after its date
    NotANumber,     // a field of a number column is empty or no plain decimal number
};

// Checks the data of a row (fields separated by ",") against the column letters of its
// series ("DSHLEK" ...; the first column is the date). On a fault, field is the 1-based
// bad field (NotANumber, value its text) or the most fields allowed (TooManyFields).
TTextDataCheck CheckTextEntryData(const std::string& layout, const std::string& data,
                                  std::size_t& field, std::string& value);

// The dialog's "実行": with a non-empty gridDate, every row with a name and a text goes into
// its series in folder. The first failure or bad date shows a message naming the series
// and ends the run. Before any file is written, every row's data is checked against its
// series' columns; a row that does not read as the series' numbers is reported, naming
// the row and field, and nothing is written. True when every row was processed (nothing
// failed); false too for an empty date.
bool EnterTextRows(const std::string& folder, const std::string& gridDate,
                   const std::vector<TTextEntryRow>& rows);
