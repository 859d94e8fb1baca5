#pragma once
// Text series fetched day by day from the web into the text folder: the exchange rates of
// the financial futures exchange's daily CSV files (one series per currency pair), and the
// history pages of Nikkei 225 futures, TOPIX futures and WTI crude oil on the investing
// portal. Rows go in through InsertTextDataRow, which keeps date order; failures leave the
// series as they were and are not reported.
#include <cstdint>
#include <string>

// Keys of the main settings file's "data" section that hold the scheme and host of the
// financial futures exchange (its daily exchange-rate CSVs) and of the investing portal
// (its futures history pages).
inline constexpr char kFuturesExchangeKey[] = "futuresexchangeads";
inline constexpr char kInvestingPortalKey[] = "investingportalads";

// Futures history kinds 1..3: "日経先物.csv", "東証先物.csv", "WTI先物.csv".
std::string FuturesHistoryFileName(int32_t kind);

// The exchange-rate CSVs of every weekday from two days before the text tab's start date
// (KabukaDataView.TextStartDate, "YYYYMMDD" or "YYMMDD") up to today ("YYYYMMDD"), at most
// 30 calendar days.
void FetchFxSince(const std::string& todayYYYYMMDD);
// One day's CSV ("YYYYMMDD"): each rate line of a well-formed pair ("AAA/BBB") becomes the
// row date, open, high, low, close, volume of "AAA_BBB.csv".
void FetchFxDayCsv(const std::string& date8);
// The rows one CSV line gives: false for a line that is no rate line or names a pair
// that is skipped or is not three capital letters, "/", three capital letters.
bool FxCsvRow(const std::string& line, std::string& fileName, std::string& row);

// This year's pages of the three kinds (3, 3 and 5 days back); failures are swallowed.
void FetchAllFuturesHistory(const std::string& todayYYYYMMDD);
// One kind's page (year: shown only; empty means this year); false only for a kind outside
// 1..3. The series file is created with its name and column lines when missing.
bool FetchFuturesHistory(int32_t kind, const std::string& year, int32_t daysBack,
                         const std::string& todayYYYYMMDD);
// Reads the page's days from today back to daysBack days before lastDate ("YYMMDD") into
// fileName of the text folder.
void ParseFuturesHistoryPage(int32_t kind, const std::string& fileName, const std::string& lastDate,
                             std::string page, int32_t daysBack, const std::string& todayYYYYMMDD);
// A volume text of the page as a number: kinds 1 and 2 count in tens; kind 3 in thousands
// with "K" and millions with "M".
double FuturesVolume(int32_t kind, const std::string& text);
