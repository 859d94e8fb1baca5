#pragma once
// Corporate actions and new listings from web pages: reverse splits and splits from a
// broker's pages become rights-off records of kenri.ini; new listings from the saved IPO
// schedule page and new ETFs from the exchange's list become new issues of the issue list
// and the current QPAC file.
//
// Pages come from outside: only codes 1000..9999 of listed issues (new listings: any code
// 1000..9999) are taken, and names lose ",", ":" and line breaks before they reach a list
// or a result line.
#include <cstdint>
#include <functional>
#include <string>

// kind 0: splits, then new listings; 1 reverse splits; 2 splits; 6 new listings; 7 new
// ETFs; other kinds do nothing. date: yyyymmdd or empty; with a date and force not set,
// the rights-off checks take only rows of that date.
void CheckCorporateActions(int32_t kind, const std::string& date, bool force);

// Each returns the number of records stored or listings found.
int32_t CheckHeigoPage(const std::string& date, bool force);
int32_t CheckBunkatuPage(const std::string& date, bool force);
int32_t CheckIpoPage(const std::string& date, bool force);
int32_t CheckEtfPage(const std::string& date, bool force);

// The carriage return of the first line break dropped, then blanks and control bytes
// trimmed at both ends.
std::string TrimCellText(std::string text);

// The saved IPO schedule page's file name, in the folder of the "ipopagefolder" setting.
inline constexpr const char* IpoPageFileName =
    "IPOスケジュール　：企業業績・財務　：マーケット　：日経電子版.html";

// Adds the new listings of the list file (the "AutoErr.lst" lines, count of them) to the
// issue list and the last QPAC file; receives the header words of that file. Registered by
// the price-file management code at start-up; without it no listing is added.
using TNewListingAdder = std::function<void(const std::string& listFile, int32_t count,
                                            int32_t& numP, int32_t& numQ, int32_t& numW)>;
void SetNewListingAdder(TNewListingAdder adder);
