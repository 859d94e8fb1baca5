#pragma once
// The daily update of share prices: for the price source KabukaDataState.SourceNo, the day
// file of each date row (KabukaDataState.DateRows 1..DateRowCount) is fetched, unpacked and
// imported into the current pack file, then the market-indicator pages and the
// corporate-action checks run and the day's rankings are saved.
//
// Packs change only through ImportDayFile and the new-listing add, which install whole
// files. A row whose file is missing, short or damaged imports nothing and keeps the pack
// as it was; the rows before and after it go on.

// downloadPass false is the re-import pass: the day files the download pass left in the
// folder are imported and nothing is fetched. sharesOnly leaves out the text-series step
// and the corporate-action checks. The run may lower DateRowCount to the newest date whose
// file exists. Refused (status line only) while the main window's worker fetches prices.
void RunDayAcquisition(bool downloadPass, bool sharesOnly);

// Files shorter than this (100 blocks of 128 bytes) hold no day.
inline constexpr long long MinDayFileBytes = 12800;
