#pragma once
// The futures daily tab ("先物日々データ"): each trading day's zip of Nikkei 225 and mini
// futures minute bars from the futures data site, appended to the minute series of the
// text folder (the tables of download/futures_date_grid.h name the series).
#include <cstdint>
#include <string>
#include <string_view>

// Key of the main settings file's "data" section that holds the scheme and host of the
// futures data site (the yearly workbooks and the daily zips).
inline constexpr char kFuturesMinuteSiteKey[] = "futuresminuteads";

// A daily zip holds one CSV of a day's bars; a member that unpacks to more is refused.
inline constexpr uint64_t kMaxDailyFuturesCsvBytes = uint64_t{64} << 20;

// "yyyy/m/d" or "yy/m/d" as "yy/mm/dd"; empty unless the text is three "/"-separated
// numbers with a year of four or two digits and a month and day of one or two.
std::string FuturesDateToYYMMDD(const std::string& date);
// A time "H:MM" (seconds after a second ":" ignored) as "HH:MM"; false for anything else.
bool HourMinuteText(std::string_view time, std::string& out);

// Whether any 225 or mini minute series exists in the text folder (both tables are scanned
// again first).
bool AnyFuturesFileExists();

// Appends the bars of the daily CSV folder/name to the series of the kind (1 the 225
// series that exist, 2 the mini series that exist), each from its bar length's group of
// columns. A missing file is reported (interactive runs only) and adds nothing; a series
// that cannot be read raises EInOutError.
void ConvertDailyFuturesCsv(int32_t kind, const std::string& folder, const std::string& name);

// Fetches and adds the daily zip of every date of KabukaDataState.FuturesDateRows from
// 2012-03-22 on, for kind 1 (225, "NSL_") or 2 (mini, "NSM_"). A zip of 7,000 bytes or less
// has no data. False only when a fault escaped the loop.
bool DownloadDailyFutures(int32_t kind);

// "実行" of the tab, also the unattended futures run. Today is "YYYYMMDD".
void NikkeiDateDLBtnClick(const std::string& todayYYYYMMDD);

// Puts the tab's run into the acquisition window's run slot (today read from the clock).
void RegisterFuturesMinuteRuns();
