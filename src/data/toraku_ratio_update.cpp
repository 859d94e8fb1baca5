/*
 * Counts how many first-section issues closed higher or lower than in the nearest earlier day file
 * of the same year, and adds both counts to a text series. UpdateTorakuRatioCsv steps back day by
 * day until such a file exists, reads both files into rows, pairs the rows by code and compares
 * their closes. The series row is written last, so an early return leaves the series as it was.
 */
#include "data/toraku_ratio_update.h"

#include "state/settings_record.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/text_series_files.h"
#include "data/day_file_reader.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

// Indexes, ETFs and REITs: they do not count as risers or fallers.
constexpr std::string_view kExcludedCodes[] = {
    "1001", "1002", "1003", "1004", "1005", "1006", "1010", "1305", "1306", "1307", "1308",
    "1310", "1311", "1315", "1319", "1320", "1321", "1329", "1330", "1610", "1611", "1612",
    "1613", "1614", "1615", "1616", "8739", "8951", "8952", "8953", "8954", "8955", "8956",
    "8957", "8958", "8959", "8960", "8961", "8962", "8963", "8964", "8965", "8966", "8967"};
// The array length is deduced from the list, so a code added or dropped by accident stops the
// build; an intended change must alter this number too.
static_assert(std::size(kExcludedCodes) == 44);

bool IsExcluded(std::string_view code) {
    return std::find(std::begin(kExcludedCodes), std::end(kExcludedCodes), code) !=
           std::end(kExcludedCodes);
}

// The first-section mark of the market column, per kind.
std::string_view FirstSectionMark(int32_t kind) {
    switch (kind) {
    case 1: return "t1";
    case 2: return "11";
    default: return "1";
    }
}

std::string DayFilePath(int32_t kind, const std::string& folder, const std::string& prefix,
                        const std::string& extension, const std::string& yyyymmdd) {
    // For 20240105, kinds 1 and 5 keep all eight digits and the others use 240105.
    const std::string date = kind == 1 || kind == 5 ? yyyymmdd : yyyymmdd.substr(2);
    return JoinPath(folder, prefix + date + "." + extension);
}

bool IsNonEmptyFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload makes a missing file return false here instead of throwing.
    const auto size = std::filesystem::file_size(SysPath(path), ec);
    return !ec && size > 0;
}

bool IsDigits8(const std::string& s) {
    return s.size() == 8 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void UpdateTorakuRatioCsv(int32_t kind, const std::string& folder, const std::string& prefix,
                          const std::string& extension, const std::string& date) {
    try {
        // The eight digits are needed by the substr calls below. Only the shape is tested, not
        // whether the day exists.
        if (!HasDayFileLayout(kind) || !IsDigits8(date)) return;
        const std::string todayPath = DayFilePath(kind, folder, prefix, extension, date);
        // The previous day file of the same year.
        std::string earlier = date;
        std::string earlierPath;
        for (;;) {
            const std::string before = earlier;
            PrevDateStr(earlier);
            // An unchanged date means PrevDateStr could go no further, and without this test the
            // loop would not end. Crossing into another year also ends it, so the first day file
            // of a year gets no row.
            if (earlier == before || earlier.substr(0, 4) != date.substr(0, 4)) return;
            earlierPath = DayFilePath(kind, folder, prefix, extension, earlier);
            std::error_code ec;
            if (std::filesystem::exists(SysPath(earlierPath), ec)) break;
        }
        // The search stops at the first file that exists, so an empty one ends the update here and
        // no older file is tried.
        if (!IsNonEmptyFile(todayPath) || !IsNonEmptyFile(earlierPath)) return;
        std::vector<TDayFileRow> today, prev;
        if (!ReadDayFileRows(kind, todayPath, today) || !ReadDayFileRows(kind, earlierPath, prev))
            return;

        const std::string_view mark = FirstSectionMark(kind);
        const std::size_t back = kind == 1 ? 20 : 10;
        int32_t up = 0, down = 0;
        for (std::size_t i = 0; i < today.size(); ++i) {
            const TDayFileRow& row = today[i];
            if (row.Market != mark || IsExcluded(row.Code)) continue;
            // The scan starts slightly before the row's own position, as both files are expected
            // to list issues in much the same order. For i = 25 it starts at row 5 with kind 1 and
            // at row 15 otherwise; the test against back keeps the unsigned subtraction from
            // wrapping.
            for (std::size_t j = i > back ? i - back : 0; j < prev.size(); ++j) {
                const TDayFileRow& old = prev[j];
                if (old.Code != row.Code || old.Market != mark) continue;
                // A close of 0 on either day counts as no price, and equal closes add to neither
                // count.
                if (old.Close != 0 && row.Close != 0) {
                    if (row.Close > old.Close) ++up;
                    else if (row.Close < old.Close) ++down;
                }
                break;
            }
        }
        if (up == 0 && down == 0) return;
        std::string textDir = Settings.TextDir.Str();
        // With 900 risers and 700 fallers on 20240105 the row is "240105,900,700".
        InsertTextDataRow(textDir, "騰落ﾚｼｵ.csv",
                          date.substr(2) + "," + std::to_string(up) + "," + std::to_string(down));
    } catch (...) {
        // the count is a by-product of the import: its failure must not stop the import
    }
}
