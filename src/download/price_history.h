#pragma once
// Price histories from the history pages of web quote services, as rows of text series
// (yymmdd, open, high, low, close and volume, inserted in date order).
#include <cstdint>
#include <string>

// Reads the page of a US symbol that the caller saved as "<symbol>.txt" in Settings.UsaDir
// into "<symbol>.csv" there: the rows from yesterday back to the start date (yyyymmdd).
// The page is deleted after reading; without one nothing changes. A symbol that cannot be
// a file name in that folder is passed over. Always 1.
int32_t FetchUsHistorySeries(const std::string& symbol, const std::string& start);

// FetchYahooHistorySeries for each line of KabukaDataState.TextSeriesList ("textfile.lst":
// name, -, code[, kind]) into Settings.TextDir, from the start date yyyymmdd.
void UpdateYahooTextSeries(const std::string& start);

// Reads the Japanese history pages of a code on the quote site (Settings.YahooSiteAds),
// page by page, into "<name>.csv" of folder (Settings.TextDir, else "TextData" of the
// program folder, when empty), from three days before the start date yyyymmdd up to
// today. kind 1 also takes the volume column of plain price pages.
void FetchYahooHistorySeries(int32_t kind, const std::string& name, const std::string& folder,
                             const std::string& start, const std::string& code);
