#pragma once
// Fetching one issue's earnings pages: the company profile and the two results histories
// from the finance portal (host Settings.YahooSiteAds), the forecasts from the consensus
// site (setting "consensussiteads" of section "data"). Each fetch works on buffers of its
// own, so the background run never touches the shown issue's records or the window.
#include "data/kigyo_records.h"

#include <cstdint>
#include <string>
#include <vector>

struct TKessanIssue {
    TZaimuRec Zaimu{};
    TKigyoRec Kigyo{};
    std::string Name;               // the name on the profile page; empty when none was read
    std::string LastError;          // the last page that failed, empty when none did
    std::vector<std::string> Memo;  // the developer's memo lines
    bool Quiet = false;             // off the window thread: no progress, no message box
};

// The portal's profile, parent-only and consolidated results pages of the code into
// issue.Zaimu (and issue.Name). False, with issue.LastError set, when a page failed; the
// rows read before the failure stay.
bool FetchCompanyProfile(const std::string& code, TKessanIssue& issue);
// Whether the company-data folder (Settings.GyosekiDir) is set and exists.
bool KessanFolderExists();
// The consensus page of the code into the forecast slots of issue.Kigyo.
void FetchConsensus(const std::string& code, TKessanIssue& issue);

// The name the portal gave, put into the issue's list entry when it differs from its
// formal name: the formal name (60 bytes at most) and the short name (its first 12 bytes,
// trimmed), both cut at a character boundary. Take KigyoFilesMutex around it off the
// window thread.
void ApplyProfileName(int32_t index, const std::string& name);
