#pragma once
// The intraday chart of the Nikkei average: a fetch step reads the index's figures from
// the options page of a finance site and appends one bar stamped with the time of day to
// today's series "J" + yymmdd + ".csv" in the text folder; a show step loads that file
// into the bar array and repaints. The fetch runs by hand or from the main window's timer.
#include "pages/page_steps.h"

#include <cstdint>
#include <string>
#include <vector>

// Scheme and host of the site whose options page the fetch reads: key "nikkeijikanads" of
// section "data" of the main settings file; empty (no page is fetched) when not set.
std::string NikkeiJikanSite();
// Monday to Friday and not a listed holiday; date as "yymmdd".
bool IsMarketDay(const std::string& yymmdd);
// The series file of a day (full CP932 path).
std::string JikanSeriesPath(const std::string& yymmdd);
// Deletes the series files 11 to 20 days before the day; nothing else.
void DeleteOldJikanFiles(const std::string& yymmdd);

// The show step for the day: false when it did not load (multi-issue display, another data
// kind, not a market day).
bool ShowNikkeiJikanChart(const std::string& yymmdd);
// The fetch step for the day at time hhmm ("0930"), then the show step. False when no bar
// could be considered (not a market day, no page).
bool FetchNikkeiJikanBar(const std::string& yymmdd, const std::string& hhmm);

// The menu commands on today's date and the clock.
void NikkeiJikanChartClick();
void GetNikkeiJikanChartClick();
void JikanChartTimerClick();
void SetJikanChartTimerIntervalClick();

const std::vector<TSenderCommand>& NikkeiJikanCommands();
