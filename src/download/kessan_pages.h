#pragma once
// Reading the earnings pages into an issue's records: the portal's company profile page
// and its parent-only and consolidated results pages into the financial record, the
// consensus site's report page into the forecast slots of the company record. The pages
// are CP932 texts; nothing here fetches or shows anything, so a worker thread may run it
// on buffers of its own. A missing row or marker leaves its field as it was.
#include "data/kigyo_records.h"

#include <string>

// The name on the profile page: the title up to "【", with the first "(株)" and the first
// "（株）" removed; empty when the page has no such title.
std::string ReadProfileName(const std::string& page);
// The profile rows (feature text, sector, market, listing date, trading unit, employees,
// average age and salary) after the page's profile marker; false without that marker.
bool ReadProfileRows(const std::string& page, TZaimuRec& rec);

// A results history page: false, nothing changed, unless it carries its title
// ("単独決算推移" or "連結決算推移"). Sets the period kinds and labels of elements 1 to 4,
// reads the rows into elements 1, 3 and 4 and clears the items the page does not show.
bool ReadResultsPage(const std::string& page, bool consolidated, TZaimuRec& rec);

// The consensus report page into the forecast slots (5 and 6) of the company record;
// false, nothing changed, when the page is not such a report.
bool ReadConsensusPage(const std::string& page, TKigyoRec& rec);

// Every tab, line feed, comma and "<br>" removed, and the first
// "<span class=\"str_blue\">" and "</span>".
std::string CleanConsensusCell(const std::string& text);
// "2024年3月" -> "2403": the third and fourth characters, then the month between 年 and 月
// with a "0" in front of a single digit.
std::string KessanLabelToYYMM(const std::string& label);

// The developer's memo line of an issue: the code, the consolidated forecast slot's period
// and figures (the parent-only ones when the consolidated sales are below 1).
std::string KessanMemoLine(const std::string& code, const TKigyoRec& rec);
