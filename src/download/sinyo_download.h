#pragma once
// The margin tab's run: the paid vendor's weekly margin file is fetched for the date in
// the tab (stepping a day forward while the vendor has no data for it) and handed to the
// price- and margin-data management window, which imports it into the margin files.
#include <cstdint>
#include <string>

// The margin branch of the acquisition window's run, after the shared checks and before
// the shared closing steps. fromTosho: the exchange-margin developer button started it,
// which opens the management window on the exchange's files without a download.
// interactive false (the unattended run) shows no message box.
void RunSinyoDownload(bool fromTosho, bool interactive);

// Fetches "z20" + SinyoDate + ".php" from the vendor into Settings.ChokanDir and renames it
// to ".zip"; a file of fewer than 50 records of 128 bytes holds no data for that date, is
// deleted, and the next calendar day is tried (nine dates at most). True with the ".zip"
// name (no folder) when a file with data was saved. message receives the error the caller
// shows when the rename failed.
bool DownloadMarginFile(std::string& fileName, std::string& message, bool interactive);

// The margin-source combo changed: SinyoDate becomes the first Friday (items 0 and 1) or
// Tuesday (items 2 and 3) after LastSinyoDate, 13 days at most, and the source is stored.
void AddKabuSinyoDataSourceChange(int32_t item);

// The developer button: the window's run (its run slot) with this button as sender and
// margin source 4 (the exchange's weekly text files) for its duration.
void GetSinyoFromToshoClick();

// The calendar day after date ("YYMMDD") as "YYMMDD"; a text that is no date stays as it is.
void NextDayText(const std::string& date, std::string& text);
