/*
 * Fills daily price series by walking back through the calendar and looking for each day on a web
 * page, written the way that page writes dates. FetchUsHistorySeries works on a page already saved
 * as a text file, which it uses up; FetchYahooHistorySeries downloads result pages itself, and
 * UpdateYahooTextSeries calls it for the entries of the text series list. Dates are held as eight
 * digits, yyyymmdd, so comparing the strings compares the days. Rows go into the CSV files through
 * InsertTextDataRow, dated yymmdd.
 */
#include "download/price_history.h"

#include "core/text_shape.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/date_weekday.h"
#include "data/text_lines.h"
#include "data/text_series_files.h"
#include "download/history_dates.h"
#include "download/kabuka_data_state.h"
#include "download/quote_page_parse.h"
#include "download/web_fetch.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <vector>

namespace {

// Ends inside the tag's attribute, whose value varies from cell to cell. The cut text therefore
// still holds the rest of the tag, which UsRow removes.
constexpr const char* kUsCellStart = "<span data-reactid=\"";
constexpr const char* kUsCellEnd = "</span></td>";
constexpr const char* kCellStart = "<td><small>";
constexpr const char* kCellEnd = "</small></td>";
// A page with this text is read as having one price and one further figure for each day instead of
// separate open, high, low and close.
constexpr const char* kTimeSeriesMark = "株価時系列";
constexpr const char* kSeriesLayout = "F:DSHLEK";
// Longest walk of a reading, in days: no loop outlives a date that does not move.
constexpr int32_t kMaxWalkDays = 366 * 100;

// Checks the form only, eight digits. Callers rely on it before they take the date apart by
// position.
bool IsDateText(const std::string& date) {
    if (date.size() != 8) return false;
    for (char c : date)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string TodayDate() {
    std::string today = TodayYYYYMMDD();  // yyyy/MM/dd
    today.erase(std::remove(today.begin(), today.end(), '/'), today.end());
    return today;
}

// Yields the number without leading zeros: from "20240507", position 4 and length 2 give 5. The
// date cells and the request address need it that way.
int32_t Part(const std::string& date, std::size_t from, std::size_t count) {
    return std::atoi(date.substr(from, count).c_str());
}

std::string ShortDate(const std::string& date) { return date.substr(2); }

bool Contains(const std::string& page, const std::string& text) {
    return FindMarker(page, text) != std::string::npos;
}

// The value of a page cell: two decimals when it has a fraction, else whole.
std::string NumberCell(const std::string& cell) {
    std::string digits;
    KeepNumberChars(cell, digits);
    const double value = std::strtod(digits.c_str(), nullptr);
    char buffer[64];
    // Compares the value with its whole part: 12.5 differs from 12 and is written "12.50", while
    // 1200 is written "1200". A cell without digits comes out as "0".
    if (value != static_cast<double>(static_cast<int64_t>(value)))
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

// The cell of a date on the Japanese pages: "<td><small>2024年5月7日</small></td>".
std::string JapaneseDateCell(const std::string& date) {
    return std::string(kCellStart) + std::to_string(Part(date, 0, 4)) + "年" + std::to_string(Part(date, 4, 2)) +
           "月" + std::to_string(Part(date, 6, 2)) + "日" + kCellEnd;
}

// The row of the US page that begins at its date: open, high, low, close, volume.
std::string UsRow(const std::string& date, std::string& page) {
    std::string row = ShortDate(date);
    // Six cells are cut but five are used. The fifth must still be cut, as the next cut continues
    // where the last one ended.
    for (int cell = 1; cell <= 6; ++cell) {
        std::string value;
        CutField(kUsCellStart, kUsCellEnd, page, value);
        if (cell == 5) continue;
        // A cut such as 53">12.5 keeps what follows the bracket, 12.5. Without a bracket the value
        // is written as 0.
        const std::size_t gt = value.find('>');
        row += "," + NumberCell(gt == std::string::npos ? std::string() : value.substr(gt + 1));
    }
    return row;
}

}  // namespace

// Returns 1 on every path, also for a missing page or an error, so the result tells the caller
// nothing about success.
int32_t FetchUsHistorySeries(const std::string& symbol, const std::string& start) {
    const std::string folder(Settings.UsaDir.View());
    const std::string pagePath = JoinListFileName(folder, symbol, ".txt");
    std::error_code ec;
    if (pagePath.empty() || !std::filesystem::is_regular_file(SysPath(pagePath), ec)) return 1;
    try {
        std::vector<std::string> lines;
        if (!ReadTextLines(pagePath, lines)) throw std::runtime_error("page");
        std::string page;
        // Joined without line breaks, so that a marker broken across two lines of the file is
        // still found.
        for (const std::string& line : lines) page += line;
        // The page is removed as soon as it is read, even if the start date then proves unusable;
        // another call needs a newly saved page.
        std::filesystem::remove(SysPath(pagePath), ec);
        if (!IsDateText(start)) return 1;

        std::string first = start;
        PrevDateStr(first);
        std::string date = TodayDate();
        for (int32_t step = 0; step < kMaxWalkDays; ++step) {
            // Steps back before looking, so the first day searched is yesterday.
            PrevDateStr(date);
            std::string usDate;
            UsDateText(date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2), usDate);
            const std::size_t at = FindMarker(page, usDate);
            // A day that is not on the page, such as a weekend, is passed over until the walk lies
            // before the start.
            if (at == std::string::npos) {
                if (date < first) break;
                continue;
            }
            if (page.size() < 1000) break;
            // Drops everything ahead of the date, so that UsRow cuts this day's cells. It needs
            // the page in newest-first order, as older days must still follow.
            page.erase(0, at);
            const std::string row = UsRow(date, page);
            ShowRunStatus(0, symbol + "   " + date);
            InsertTextDataRow(folder, symbol + ".csv", row);
            if (page.size() < 10 || date < first) break;
        }
    } catch (...) {
        ShowRunStatus(0, "Load Error：" + symbol);
    }
    return 1;
}

void UpdateYahooTextSeries(const std::string& start) {
    try {
        // A copy, so the loop does not depend on the shared list staying unchanged while pages are
        // fetched.
        const std::vector<std::string> lines = KabukaDataState.TextSeriesList.Lines;
        TFieldTable fields;
        for (const std::string& line : lines) {
            // Fields are numbered from 1 here: the name is field 1, the code field 3 and the kind
            // field 4. A line of only three fields is read as kind 0.
            const int32_t n = SplitAnsiFields(',', line, fields);
            int32_t kind = 0;
            if (n < 3) continue;
            if (n >= 4) {
                if (fields[4] == "1") kind = 1;
                else if (fields[4] != "0") continue;
                if (n >= 5 && fields[3].empty()) continue;
            }
            FetchYahooHistorySeries(kind, std::string(fields[1]), std::string(Settings.TextDir.View()), start,
                                    std::string(fields[3]));
        }
    } catch (...) {
    }
}

// Asks for result pages one after another and walks the days on each; current carries the position
// from page to page. The walk ends at the start of the period, at a failed or empty answer, or at
// the page limit.
void FetchYahooHistorySeries(int32_t kind, const std::string& name, const std::string& folderArg,
                             const std::string& start, const std::string& code) {
    std::string folder = folderArg;
    if (folder.empty()) folder = Settings.TextDir.Str();
    if (folder.empty()) {
        folder = JoinPath(ProgramFolder(), "TextData");
        // The fallback folder is also stored in the settings, so later users of the text folder
        // get the same one.
        Settings.TextDir = folder;
    }
    std::error_code ec;
    std::filesystem::create_directories(SysPath(folder), ec);
    // The outcome of the creation is judged here, by whether the folder is there, and not by its
    // error code.
    if (!std::filesystem::is_directory(SysPath(folder), ec)) {
        ShowMessage("テキスト・データ用のフォルダーが作成できませんでした。");
        return;
    }
    // The temporary pack folder always starts a new series and lets the window breathe.
    const bool tempFolder = folder == JoinPath(ProgramFolder(), "qpactemp");
    const std::string fileName = name + ".csv";
    const std::string path = JoinListFileName(folder, name, ".csv");
    // A file with just the two header lines is written if the series is missing or belongs to the
    // temporary folder; an existing series elsewhere is kept and added to.
    if (path.empty() || ((tempFolder || !std::filesystem::exists(SysPath(path), ec)) &&
                         !WriteFileAtomically(SysPath(path), JoinTextLines({name, kSeriesLayout})))) {
        // The message box appears only in mode 0; in other modes the series is given up silently.
        if (MainState.AutoDataGetMode == 0) ShowMessage("新規ファイルが作成出来ませんでした。");
        return;
    }
    if (!IsDateText(start)) return;

    try {
        std::string first = start;
        // Begins three days before the requested start.
        for (int i = 0; i < 3; ++i) PrevDateStr(first);
        const std::string today = TodayDate();
        const int32_t lastPage = IsDeveloperRun() ? 100 : 10;
        std::string current = today;
        for (int32_t p = 1; p <= lastPage; ++p) {
            const std::string url = QuoteSiteAddress() + "/history/?code=" + UrlEncodeValue(code) +
                                    "&sy=" + std::to_string(Part(first, 0, 4)) +
                                    "&sm=" + std::to_string(Part(first, 4, 2)) +
                                    "&sd=" + std::to_string(Part(first, 6, 2)) +
                                    "&ey=" + std::to_string(Part(today, 0, 4)) +
                                    "&em=" + std::to_string(Part(today, 4, 2)) +
                                    "&ed=" + std::to_string(Part(today, 6, 2)) + "&tm=d&p" + "=" +
                                    std::to_string(p);
            std::string page;
            if (!HttpGetUtf8Text(url, page)) return;
            if (Contains(page, QuotePage::NotFound)) return;
            const bool timeSeries = Contains(page, kTimeSeriesMark);
            if (timeSeries) {
                // To the newest date of the page; the walk below steps onto it first.
                for (int32_t step = 0; step < 5 && current > first; ++step) {
                    if (IsWeekdayDate(current) && Contains(page, JapaneseDateCell(current))) break;
                    PrevDateStr(current);
                }
                // One day past the page's newest date, because the walk below steps back before it
                // looks. If the newest is "20240507", current becomes "20240508" and the first
                // step returns to the 7th.
                std::string after = current;
                NextDateStr(after);
                if (!Contains(page, JapaneseDateCell(current)) && !Contains(page, JapaneseDateCell(after)))
                    return;
                current = after;
            }
            for (int32_t step = 0; step < 200; ++step) {
                // Passes over weekends; the comparison ends the search once it is before the
                // period.
                do PrevDateStr(current);
                while (!IsWeekdayDate(current) && current >= first);
                if (current < first) return;
                ShowRunStatus(0, name + "  " + ShortDate(current));
                const std::string cell = JapaneseDateCell(current);
                const std::size_t at = FindMarker(page, cell);
                // A missing weekday is either a holiday or the end of this page. If any of the 21
                // days before it is on the page, it was a holiday and the walk goes on; otherwise
                // the next page is fetched.
                if (at == std::string::npos) {
                    bool later = false;
                    std::string back = current;
                    for (int32_t i = 0; i < 21 && !later; ++i) {
                        PrevDateStr(back);
                        later = Contains(page, JapaneseDateCell(back));
                    }
                    if (!later) break;
                    continue;
                }
                // Cut from a copy, since the whole page is still needed to look up further dates.
                std::string rest = page.substr(at + cell.size());
                std::vector<std::string> values;
                for (int32_t i = 0; i < 5; ++i) {
                    std::string value;
                    CutField(kCellStart, kCellEnd, rest, value);
                    // The first empty cell ends the row, so values may hold fewer than five
                    // entries.
                    if (value.empty()) break;
                    KeepNumberChars(value, value);
                    values.push_back(value);
                }
                std::string row = ShortDate(current);
                if (timeSeries) {
                    // The single price fills open, high, low and close alike, and the second
                    // figure becomes the fifth column.
                    if (values.size() >= 2) row += "," + values[0] + "," + values[0] + "," + values[0] + "," +
                                                   values[0] + "," + values[1];
                } else {
                    // Kind 1 takes up to five values, any other kind four.
                    const std::size_t take = std::min<std::size_t>(values.size(), kind == 1 ? 5 : 4);
                    for (std::size_t i = 0; i < take; ++i) row += "," + values[i];
                }
                // A row with just its date has six characters and is not stored; the shortest
                // accepted one is date, comma and one digit, eight characters. Rows of 70 or more
                // are dropped as well.
                if (row.size() > 7 && row.size() < 70) {
                    InsertTextDataRow(folder, fileName, row);
                    if (tempFolder) PumpMessages(10000);
                }
            }
            if (current <= first) break;
        }
        if (tempFolder) PumpMessages(50000);
    } catch (...) {
    }
}
