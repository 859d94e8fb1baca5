#pragma once
// The shown issue's formal name and sector refreshed from the portal's stock detail page,
// with its company results fetched in the same step. Changes stay in the master list in
// memory; saving it is the caller's.
#include <functional>
#include <string>

struct TMeigaraRec;

// What the page changed: the formal name was found; the sector text was found too.
struct TIssueInfoResult {
    bool NameFound = false;
    bool SectorFound = false;
};

// Reads the page text (CP932) into rec: nothing without the 60-second refresh tag.
TIssueInfoResult ReadYahooIssueInfo(const std::string& page, TMeigaraRec& rec);

// The earnings fetch of one issue code (the acquisition window's earnings tab), run after
// the sector was found; none is installed until that tab exists.
using TIssueEarningsFetch = std::function<void(const std::string& code)>;
void SetIssueEarningsFetch(TIssueEarningsFetch fetch);
// Runs the installed earnings fetch for the code (the first and the last code of its range);
// nothing while none is installed.
void FetchIssueEarnings(const std::string& code);

// The page of MainState.MeigaraIndex on the portal (Settings.YahooSiteAds), read into the
// issue's entry; then its earnings fetch.
void FetchYahooIssueInfo();
