#include "download/futures_minute_daily.h"

#include "core/field_split.h"
#include "core/message_box.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/date_weekday.h"
#include "data/text_lines.h"
#include "data/text_series_files.h"
#include "download/acquisition_sites.h"
#include "download/archive_unpack.h"
#include "download/futures_date_grid.h"
#include "download/history_dates.h"
#include "download/kabuka_data_activation.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "download/site_address.h"
#include "download/text_series_runs.h"
#include "download/web_fetch.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr TColor kBlack = 0x000000;
// The site's daily files begin on this day (yymmdd).
constexpr char kFirstDailyDay[] = "120322";
// A zip of this size or less is the site's answer for a day without data.
constexpr uintmax_t kEmptyZipBytes = 7000;
constexpr int32_t kFieldsPerGroup = 7;

bool Interactive() { return MainState.AutoDataGetMode == 0; }

std::string TextFolder() { return Settings.TextDir.Str(); }

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(SysPath(path), ec);
}

void RemoveFile(const std::string& path) {
    std::error_code ec;
    fs::remove(SysPath(path), ec);
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// One or two digits as two.
std::string TwoDigits(std::string_view number) {
    return number.size() == 1 ? "0" + std::string(number) : std::string(number);
}

bool IsShortNumber(std::string_view text) { return text.size() <= 2 && AllDigits(text); }

}  // namespace

bool HourMinuteText(std::string_view time, std::string& out) {
    const std::size_t colon = time.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view hour = time.substr(0, colon);
    std::string_view minute = time.substr(colon + 1);
    minute = minute.substr(0, minute.find(':'));
    if (!IsShortNumber(hour) || !IsShortNumber(minute)) return false;
    out = TwoDigits(hour) + ":" + TwoDigits(minute);
    return true;
}

namespace {

std::string Field(const TFieldTable& fields, int32_t k) { return std::string(TrimBlanks(fields[k])); }

// The row group g of a split daily line gives, or false when that bar is absent (no time,
// no opening price above 0) or its date or time cannot be read. Both kinds write the
// series' own date and time forms, so their rows sort with those already in the file; the
// mini rows carry the group's seventh value as well.
bool DailyFuturesRow(int32_t kind, const TFieldTable& fields, int32_t count, int32_t group,
                     std::string& row) {
    const int32_t t = kFieldsPerGroup * (group - 1) + 2;
    if (t + 5 > count) return false;  // a missing seventh value reads as empty
    const std::string time = Field(fields, t);
    if (time.empty() || TextToFloat(Field(fields, t + 1)) <= 0) return false;
    const std::string date = FuturesDateToYYMMDD(Field(fields, 1));
    std::string hhmm;
    if (date.empty() || !HourMinuteText(time, hhmm)) return false;
    row = date + "," + hhmm;
    const int32_t last = kind == 1 ? t + 5 : t + 6;
    for (int32_t k = t + 1; k <= last; ++k) row += "," + Field(fields, k);
    return true;
}

// The latest weekday from today back six days, as "yy/mm/dd"; empty when none.
std::string LatestWeekday(const std::string& todayYYYYMMDD) {
    std::string day = todayYYYYMMDD.substr(0, 8);
    for (int32_t back = 0; back <= 6; ++back) {
        if (IsWeekdayDate(day)) return day.substr(2, 2) + "/" + day.substr(4, 2) + "/" + day.substr(6, 2);
        PrevDateStr(day);
    }
    return std::string();
}

void RunDailyFuturesDownload() {
    try {
        DownloadDailyFutures(1);
        const bool ok = DownloadDailyFutures(2);
        ShowRunStatus(kBlack, ok ? "終り。" : "一部のファイルにエラーがありました。");
    } catch (...) {
        if (Interactive()) ShowMsgBox("指定のファイルをＤＬ出来ません。", "", 1);
    }
}

// Unpacks base + ".csv" of the day's zip and adds its bars; the zip and the CSV are
// deleted afterwards whatever happened.
void AddDailyZip(int32_t kind, const std::string& folder, const std::string& base) {
    const std::string zip = JoinPath(folder, base + ".zip");
    const std::string csv = base + ".csv";
    std::error_code ec;
    const uintmax_t size = fs::file_size(SysPath(zip), ec);
    if (!ec && size > kEmptyZipBytes) {
        try {
            ExtractZipToFolder(zip, folder, csv, kMaxDailyFuturesCsvBytes);
            ConvertDailyFuturesCsv(kind, folder, csv);
        } catch (...) {
            if (Interactive()) ShowMsgBox(base + "ファイルをDL出来ません。", "", 1);
        }
    }
    RemoveFile(JoinPath(folder, csv));
    RemoveFile(zip);
}

}  // namespace

std::string FuturesDateToYYMMDD(const std::string& date) {
    const std::string_view text = TrimBlanks(date);
    const std::size_t s1 = text.find('/');
    if (s1 == std::string_view::npos) return std::string();
    const std::size_t s2 = text.find('/', s1 + 1);
    if (s2 == std::string_view::npos || text.find('/', s2 + 1) != std::string_view::npos) return std::string();
    const std::string_view year = text.substr(0, s1);
    const std::string_view month = text.substr(s1 + 1, s2 - s1 - 1);
    const std::string_view day = text.substr(s2 + 1);
    if ((year.size() != 4 && year.size() != 2) || !AllDigits(year)) return std::string();
    if (!IsShortNumber(month) || !IsShortNumber(day)) return std::string();
    return std::string(year.substr(year.size() - 2)) + "/" + TwoDigits(month) + "/" + TwoDigits(day);
}

bool AnyFuturesFileExists() {
    ScanFuturesMinuteFiles();
    const std::string folder = TextFolder();
    for (const auto* table : {&FuturesMinuteFiles, &FuturesMiniFiles})
        for (int32_t i = 1; i <= 8; ++i) {
            const std::string& name = (*table)[i].FileName;
            if (!name.empty() && FileExists(JoinPath(folder, name))) return true;
        }
    return false;
}

void ConvertDailyFuturesCsv(int32_t kind, const std::string& folder, const std::string& name) {
    std::vector<std::string> lines;
    const std::string path = JoinPath(folder, name);
    if (!FileExists(path) || !ReadTextLines(path, lines)) {
        if (Interactive()) ShowMsgBox("指定のファイル(" + name + ")がＤＬできていません。", "", 1);
        return;
    }
    const TRangeArray<TFuturesMinuteFile, 1, 8>& table = kind == 1 ? FuturesMinuteFiles : FuturesMiniFiles;
    const std::string textFolder = TextFolder();
    // Entries 1..8 at [0..7]; an entry without a series gets no rows.
    bool used[8] = {};
    for (int32_t i = 1; i <= 8; ++i)
        used[i - 1] = !table[i].FileName.empty() && FileExists(JoinPath(textFolder, table[i].FileName));

    // Each line is split once and gives a row to every series.
    std::vector<std::string> rows[8];
    auto fields = std::make_unique<TFieldTable>();
    for (std::size_t l = 2; l < lines.size(); ++l) {
        const int32_t count = SplitAnsiFields(',', lines[l], *fields);
        for (int32_t i = 1; i <= 8; ++i) {
            std::string row;
            if (used[i - 1] && DailyFuturesRow(kind, *fields, count, table[i].PeriodCode, row))
                rows[i - 1].push_back(std::move(row));
        }
    }
    for (int32_t i = 1; i <= 8; ++i) {
        if (!used[i - 1]) continue;
        ShowRunStatus(kBlack, table[i].FileName);
        if (!rows[i - 1].empty()) InsertTextIntradayRow(textFolder, table[i].FileName, rows[i - 1]);
    }
}

bool DownloadDailyFutures(int32_t kind) {
    const TKabukaDataState& st = KabukaDataState;
    try {
        const std::string host = SiteSetting(kFuturesMinuteSiteKey);
        const std::string folder = TextFolder();
        const int32_t count = std::min<int32_t>(st.FuturesDateCount, 32);
        for (int32_t i = 1; i <= count; ++i) {
            const std::string& row = st.FuturesDateRows[i];
            // Only a date of digits can name a file and a path.
            if (row.size() < 8 || !AllDigits(std::string_view(row).substr(0, 8))) continue;
            const std::string ymd = row.substr(2, 6);
            if (ymd < kFirstDailyDay) continue;
            const std::string base = (kind == 1 ? "NSL_" : "NSM_") + ymd;
            const std::string url =
                SiteUrl(host, "/k_data/" + row.substr(0, 4) + "/NS_" + row.substr(2, 4) + "/" + base + ".zip");
            const std::string zip = JoinPath(folder, base + ".zip");
            if (url.empty() || !HttpGetFile(url, zip) || !FileExists(zip)) continue;
            AddDailyZip(kind, folder, base);
        }
        return true;
    } catch (...) {
        return false;
    }
}

void NikkeiDateDLBtnClick(const std::string& todayYYYYMMDD) {
    if (KabukaDataState.FuturesDateCount > 0) {
        RunDailyFuturesDownload();
        return;
    }
    const std::string latest = LatestWeekday(todayYYYYMMDD);
    if (!Interactive()) return;
    if (!AnyFuturesFileExists()) {
        ShowMsgBox("先物データファイルが一つもありません。\r\n先物過去データのＤＬで作成してください。", "", 1);
        return;
    }
    std::vector<std::string> lines;
    const std::string& first = FuturesMinuteFiles[1].FileName;
    if (first.empty() || !ReadTextLines(JoinPath(TextFolder(), first), lines)) {
        RunDailyFuturesDownload();  // nothing to fetch: it only says it is done
        return;
    }
    if (!latest.empty() && lines.size() >= 2 && lines[lines.size() - 2].compare(0, 8, latest) == 0)
        ShowMsgBox("データは最新になっています。", "", 2);
}

void RegisterFuturesMinuteRuns() {
    SetKabukaRunSlot(TKabukaRunSlot::NikkeiDateDLBtnClick, [](const std::string&) {
        NikkeiDateDLBtnClick(ClockToday());
        KabukaDataServices().ShowView();
    });
}
