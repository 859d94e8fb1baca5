#pragma once
// Market-wide series from web pages into text series of the text folder: the indicators
// of the market-data site's page, and the Mothers index of the index-data site.
#include <array>
#include <cstdint>
#include <string>

// One row of the indicator table. A row without a name takes no part; the table as the
// program carries it names none, so the step fetches the page and writes nothing.
struct TIndicatorRow {
    std::string Name;         // the series is Name + ".csv"
    std::string Page;         // a history page of the market-data site (not read here)
    std::string Digits;       // decimals of the values, one digit
    std::string Layout;       // column line of a new series
    std::string Description;  // written after the name on the first line of a new series
};
inline constexpr int32_t IndicatorRowCount = 36;
// Rows 1..36 at [0..35].
extern std::array<TIndicatorRow, IndicatorRowCount> IndicatorTable;
// The table as carried.
std::array<TIndicatorRow, IndicatorRowCount> CarriedIndicatorTable();

// Gets "/marketdata/" of the market-data site and reads each named indicator of rows 1..11
// into KabukaDataState.RowResults[1]. Errors are swallowed.
void FetchMarketIndicatorPage();

// One indicator's newest month and day, as yy (of the first text-series date row) + mmdd,
// and up to six values, from the page; false when its section or cells are missing.
bool ParseMarketIndicatorPage(int32_t row, std::string& date, std::array<float, 6>& values,
                              const std::string& page);

// Each named row with a value read becomes a row of its series in the text folder; a
// missing series is created with its name and layout lines.
void WriteIndicatorTextSeries();

// The Mothers index page of the index-data site (EUC-JP), newest day first, into
// "マザーズ指数.csv" of the text folder, back to the text tab's start date. Errors are
// swallowed.
void FetchMothersIndex();
