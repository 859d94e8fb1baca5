#include "data/text_series_files.h"

#include "data/date_weekday.h"
#include "core/field_split.h"
#include "core/message_box.h"
#include "core/text_parse.h"
#include "core/today.h"
#include "data/bar_aggregation.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/sector_names.h"
#include "data/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

constexpr const char* kDailySpec = "F:DSHLEK";
constexpr const char* kIntradaySpec = "F:DTSHLEK";
constexpr std::size_t kIntradayTrimAbove = 5500;

std::string_view Part(std::string_view text, std::size_t pos, std::size_t len) {
    return pos < text.size() ? text.substr(pos, len) : std::string_view();
}

bool StartsWithDigit(std::string_view line) {
    return !line.empty() && line[0] >= '0' && line[0] <= '9';
}

// A name or column line: an ASCII letter or a Japanese character first.
bool StartsWithLetter(std::string_view line) {
    if (line.empty()) return false;
    const unsigned char c = static_cast<unsigned char>(line[0]);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

void ReportWriteFailure(const std::string& path) {
    ShowMsgBox("テキストデータファイルに書き込めませんでした(" + path + ")。",
               "ファイル・エラー", 1);
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    return WriteFileAtomically(SysPath(path), JoinTextLines(lines));
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(SysPath(path), ec);
}

// R is ignored when its date lies two or more days before Z's (both "yy/mm/dd").
bool IsTwoDaysBefore(std::string_view r, std::string_view z) {
    const std::string_view rMonth = Part(r, 0, 5);
    const std::string_view zMonth = Part(z, 0, 5);
    if (rMonth < zMonth) return true;
    if (rMonth != zMonth) return false;
    const int32_t zDay = TextToInt(Part(z, 6, 2));
    const int32_t rDay = TextToInt(Part(r, 6, 2));
    return zDay >= 3 && rDay < zDay - 1;
}

void TrimIntradayLines(std::vector<std::string>& lines, std::string_view fileName) {
    if (lines.size() > kIntradayTrimAbove) {
        lines[0] = kIntradaySpec;
        const std::size_t drop =
            (Part(fileName, 0, 4) == "NKS3" || Part(fileName, 0, 5) == "NKS5M") ? 1000 : 500;
        lines.erase(lines.begin() + 1, lines.begin() + 1 + drop);
    }
    if (lines.empty()) lines.emplace_back(kIntradaySpec);
}

struct TYmd {
    int32_t Year = 0;
    int32_t Month = 0;
    int32_t Day = 0;

    int32_t Key() const { return Year * 10000 + Month * 100 + Day; }
    std::string Text() const {
        char buf[40];  // room for any int, so the compiler sees no truncation
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", static_cast<int>(Year),
                      static_cast<int>(Month), static_cast<int>(Day));
        return buf;
    }
    void Next() {
        if (Day < DaysInMonth(Year, Month)) {
            ++Day;
            return;
        }
        Day = 1;
        if (++Month > 12) {
            Month = 1;
            ++Year;
        }
    }
};

// The first field of a series row: yy/mm/dd, yyyy/mm/dd or yymmdd.
TYmd RowDate(std::string_view line) {
    std::string field;
    GetFirstCsvField(line, field);
    field = field.substr(0, field.find(' '));  // intraday rows carry a time after the date
    TYmd date;
    const std::size_t slash = field.find('/');
    if (slash != std::string::npos) {
        const std::string_view text(field);
        const std::size_t slash2 = text.find('/', slash + 1);
        const std::string_view year = text.substr(0, slash);
        const std::string_view month = slash2 == std::string_view::npos
                                           ? text.substr(slash + 1)
                                           : text.substr(slash + 1, slash2 - slash - 1);
        const std::string_view day =
            slash2 == std::string_view::npos ? std::string_view() : text.substr(slash2 + 1);
        date.Year = TextToInt(year);
        if (date.Year < 50) date.Year += 2000;
        else if (date.Year < 100) date.Year += 1900;
        date.Month = TextToInt(month);
        date.Day = TextToInt(day);
    } else {
        const int32_t yy = TextToInt(Part(field, 0, 2));
        date.Year = yy < 99 ? 2000 + yy : 1900 + yy;
        date.Month = TextToInt(Part(field, 2, 2));
        date.Day = TextToInt(Part(field, 4, 2));
    }
    return date;
}

// Row keys in order: by date (CompareDateStr, -99 when either is no date), and rows of one
// date by the time that follows it after a blank ("240611 09:05"), as text.
int CompareRowKeys(std::string_view a, std::string_view b) {
    const std::size_t blankA = a.find(' ');
    const std::size_t blankB = b.find(' ');
    const int byDate = CompareDateStr(a.substr(0, blankA), b.substr(0, blankB));
    if (byDate != 0) return byDate;
    const std::string_view timeA = blankA == std::string_view::npos ? std::string_view() : a.substr(blankA + 1);
    const std::string_view timeB = blankB == std::string_view::npos ? std::string_view() : b.substr(blankB + 1);
    return timeA < timeB ? -1 : (timeA > timeB ? 1 : 0);
}

}  // namespace

std::vector<std::string> MergeDatedRow(const std::vector<std::string>& lines,
                                       const std::string& row, std::size_t dateLength) {
    const std::string_view key = Part(row, 0, dateLength);
    std::vector<std::string> out;
    out.reserve(lines.size() + 1);
    bool written = false;
    for (const std::string& line : lines) {
        if (!StartsWithDigit(line)) {
            out.push_back(line);
            continue;
        }
        switch (CompareRowKeys(Part(line, 0, dateLength), key)) {
        case 0:
            // Only the first row of the key is replaced; later ones are data of their own.
            out.push_back(written ? line : row);
            written = true;
            break;
        case 1:
            if (!written) out.push_back(row);
            written = true;
            out.push_back(line);
            break;
        default:  // earlier, or not a date this routine can place
            out.push_back(line);
            break;
        }
    }
    if (!written) {
        // Only a row that found no place inside goes to the end: a file that ends with an
        // empty line must not get it a second time.
        const std::string_view last = lines.empty() ? std::string_view() : lines.back();
        const bool lastEarlier =
            StartsWithDigit(last) && CompareRowKeys(Part(last, 0, dateLength), key) == -1;
        if (lastEarlier || StartsWithLetter(last) || last.empty()) out.push_back(row);
    }
    return out;
}

bool InsertTextDataRow(const std::string& folder, const std::string& fileName,
                       const std::string& row) {
    const std::string path = JoinListFileName(folder, fileName, "");
    if (path.empty()) return false;
    try {
        if (!FileExists(path)) {
            const std::string name = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4)
                                                         : std::string();
            const std::string layout = name == "NY原油" ? "F:DBSHLEK" : kDailySpec;
            if (!WriteLines(path, {name, layout, row})) ReportWriteFailure(path);
            return false;
        }
        std::vector<std::string> lines;
        // A series that exists but cannot be read is never replaced by a new one.
        if (!ReadTextLines(path, lines)) {
            ReportWriteFailure(path);
            return false;
        }
        const std::vector<std::string> merged = MergeDatedRow(lines, row, 6);
        PumpMessages(1);
        if (!WriteLines(path, merged)) {
            ReportWriteFailure(path);
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

void AddIntradayRow(std::vector<std::string>& lines, const std::string& row) {
    if (lines.size() <= 1) {
        lines.push_back(row);
        return;
    }
    const std::string& last = lines.back();
    const std::string_view rDate = Part(row, 0, 8);
    const std::string_view zDate = Part(last, 0, 8);
    if (Part(last, 0, 2) < Part(row, 0, 2) || zDate < rDate) {
        lines.push_back(row);
        return;
    }
    if (IsTwoDaysBefore(rDate, zDate)) return;
    if (zDate != rDate) return;  // the series is already past this day

    const std::string_view rTime = Part(row, 9, 5);
    const std::string_view zTime = Part(last, 9, 5);
    // Night trading runs past midnight under the date of its evening, so the early
    // morning times follow the late evening ones.
    if (zTime < rTime || (zTime >= "23:30" && rTime <= "04:00") ||
        (zTime != "03:00" && zTime <= "04:00" && rTime <= "04:00")) {
        lines.push_back(row);
        return;
    }
    // A bar already in the series is updated in place; only one of the same date and time
    // may be replaced, never a bar of an earlier day that happens to share the time.
    for (std::size_t i = lines.size() - 1; i >= 1; --i) {
        const std::string_view date = Part(lines[i], 0, 8);
        if (date > rDate) return;
        if (date == rDate && Part(lines[i], 9, 5) == rTime) {
            lines[i] = row;
            return;
        }
    }
}

bool InsertTextIntradayRow(const std::string& folder, const std::string& fileName,
                           const std::vector<std::string>& rows) {
    const std::string path = JoinListFileName(folder, fileName, "");
    std::vector<std::string> lines;
    if (path.empty() || !ReadTextLines(path, lines)) {
        throw EInOutError("cannot read the intraday series " + JoinPath(folder, fileName));
    }
    try {
        TrimIntradayLines(lines, fileName);
        for (const std::string& row : rows) AddIntradayRow(lines, row);
        if (!WriteLines(path, lines)) {
            ReportWriteFailure(path);
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

void AppendGyoshuSisuRow(int32_t sector, const std::string& row) {
    if (sector < 0 || sector > MaxGyoshuCode) return;
    try {
        const std::string name = GyoshuNames[sector].Str();
        std::string folder = Settings.TextDir.Str();
        if (folder.empty()) folder = JoinPath(ProgramFolder(), "TextData");
        const std::string path = JoinListFileName(folder, name, ".csv");
        if (path.empty()) return;
        if (FileExists(path)) {
            InsertTextDataRow(folder, name + ".csv", row);
            return;
        }
        if (!WriteLines(path, {name, kDailySpec, row})) return;

        const std::string listPath = JoinPath(ProgramFolder(), "textfile.lst");
        std::vector<std::string> lines;
        if (!ReadTextLines(listPath, lines)) return;
        auto fields = std::make_unique<TFieldTable>();
        for (const std::string& line : lines) {
            if (SplitFields(',', line, *fields) < 2) continue;
            if ((*fields)[1] == name) return;
        }
        lines.push_back(name + ",0");
        WriteLines(listPath, lines);
    } catch (...) {
        // Sector rows come from batch imports, which go on with the next sector.
    }
}

void ListMissingTradingDays(const std::string& fileName, int32_t mode, TMissingDays& dates,
                            int32_t& count) {
    ListMissingTradingDaysUntil(fileName, mode, TodayYYMMDD(), dates, count);
}

void ListMissingTradingDaysUntil(const std::string& fileName, int32_t mode,
                                 const std::string& todayYYMMDD, TMissingDays& dates,
                                 int32_t& count) {
    for (std::string& date : dates) date.clear();
    count = 0;

    std::string today6;
    for (char c : todayYYMMDD) {
        if (c != '/') today6 += c;
    }
    const int32_t todayYY = TextToInt(Part(today6, 0, 2));
    TYmd today;
    today.Year = todayYY < 99 ? 2000 + todayYY : 1900 + todayYY;
    today.Month = TextToInt(Part(today6, 2, 2));
    today.Day = TextToInt(Part(today6, 4, 2));

    std::vector<std::string> lines;
    if (!ReadTextLines(fileName, lines)) {
        dates[1] = today6;
        count = 1;
        return;
    }
    std::string_view last = lines.empty() ? std::string_view() : lines.back();
    if (!last.empty() && last[0] == ',') {
        last = lines.size() >= 2 ? std::string_view(lines[lines.size() - 2]) : std::string_view();
    }
    TYmd day = RowDate(last);
    // A date the calendar cannot step from lists nothing.
    if (day.Month < 1 || day.Month > 12 || day.Day < 1 || day.Day > 31 || day.Year < 1 ||
        day.Year > 9999) {
        return;
    }
    if (mode == 3) {
        if (day.Day > 1) --day.Day;  // so that the last row's day is fetched again
    } else {
        day.Next();
    }
    const int32_t todayKey = today.Key();
    int32_t taken = 0;
    while (day.Key() <= todayKey && taken < TMissingDays::Count) {
        const std::string text = day.Text();
        if (IsWeekdayDate(text)) dates[++taken] = text;
        day.Next();
    }
    const std::string todayText = today.Text();
    for (int32_t i = 1; i <= taken; ++i) {
        if (dates[i] > todayText) dates[i].clear();
        if (!dates[i].empty()) count = i;
    }
}
