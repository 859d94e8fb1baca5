/*
 * Reads one comma-separated series at a time into the global SijoStatTable and looks up its rows
 * by date. A loader clears the table and hands ForEachStatLine a callback that fills the values,
 * while the walker itself sets the date and counts the rows. The finders then scan forward from a
 * row number the caller keeps between calls, so a run of ascending dates does not start over each
 * time. They answer for the series loaded last, so load before finding and reset the kept row
 * after a new load.
 */
#include "data/market_stats.h"

#include "core/field_split.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/price_model.h"
#include "data/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// One table is shared by the series; loading one discards the one before.
TSijoStatTable SijoStatTable;

namespace {

// Zeroed rows have an empty date, which is how the finders recognise the end of a series shorter
// than the table.
void ClearStatTable() { std::memset(&SijoStatTable, 0, sizeof SijoStatTable); }

// Calls take(row, fields) for each line of the text-folder file that has at least one field,
// rows numbered from 1, at most SijoStatRowCount rows; take returns false to pass a line
// over without using a row. False when the file cannot be read.
template <typename Take>
bool ForEachStatLine(const char* fileName, Take take) {
    std::string contents;
    if (!ReadWholeFile(SysPath(JoinPath(Settings.TextDir.View(), fileName)), contents))
        return false;
    std::vector<std::string_view> fields;
    std::string_view rest = contents;
    int32_t row = 0;
    while (!rest.empty() && row < SijoStatRowCount) {
        const std::size_t end = FindLineEnd(rest);
        const std::string_view line = rest.substr(0, end);
        // The last line may lack a line end; then the whole rest is the line and the loop stops
        // after it.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        SplitFieldViews(',', line, fields);
        if (fields.empty()) continue;
        TSijoStatRow& r = SijoStatTable.Row(row + 1);
        // A callback that returns false must not have written to the row, because the next line
        // reuses it and nothing clears it in between.
        if (!take(r, line, fields)) continue;
        // Set only for accepted lines, and the row number advances with it, so the filled rows
        // stay contiguous from 1.
        r.Date = fields[0].substr(0, 6);
        ++row;
    }
    return true;
}

// k counts from 1, so it must not be 0. A line that is too short reads as 0 instead of being
// refused.
float Field(const std::vector<std::string_view>& fields, std::size_t k) {
    return k <= fields.size() ? TextToFloat(fields[k - 1]) : 0.0f;
}
int32_t IntField(const std::vector<std::string_view>& fields, std::size_t k) {
    return k <= fields.size() ? TextToInt(fields[k - 1]) : 0;
}

bool BeginsWithDigit(std::string_view line) {
    return !line.empty() && line[0] >= '0' && line[0] <= '9';
}

// Year (below 50 is 20yy, as everywhere else in the system), month and day of a yymmdd text; all 0 when the text
// is not six digits.
struct TYmd {
    int32_t Year = 0, Month = 0, Day = 0;
};
TYmd SplitYmd(std::string_view date) {
    TYmd ymd;
    date = date.substr(0, 6);  // a bar's date text may carry a time after its six characters
    if (date.size() != 6) return ymd;
    for (char c : date)
        if (c < '0' || c > '9') return ymd;
    const auto two = [&](std::size_t p) { return (date[p] - '0') * 10 + (date[p + 1] - '0'); };
    // "491231" is in 2049 and "500101" in 1950.
    ymd.Year = two(0) < 50 ? 2000 + two(0) : 1900 + two(0);
    ymd.Month = two(2);
    ymd.Day = two(4);
    return ymd;
}
// Tests only for non-zero parts, the mark SplitYmd leaves for text that is not six digits; it does
// not check that the day exists in the month.
bool IsDate(const TYmd& d) { return d.Month != 0 && d.Day != 0; }

// The search of FindStatValueByDate and FindStatRowByDate: a later month ends it, an
// empty row ends it, a row that is no date is passed over.
const TSijoStatRow* FindInMonth(std::string_view date, int32_t& row) {
    const TYmd want = SplitYmd(date);
    if (!IsDate(want) || row < 1 || row > SijoStatRowCount) return nullptr;
    const std::string_view wanted = date.substr(0, 6);
    for (int32_t r = row; r <= SijoStatRowCount; ++r) {
        const TSijoStatRow& s = SijoStatTable.Row(r);
        // Tested before the date is parsed, since an empty row would otherwise pass as a heading
        // and the scan would run through all the unused rows.
        if (s.Date.Length() == 0) return nullptr;
        // Six digits of the same text are the same date: the bar-by-bar finds of the chart
        // mostly end here.
        if (s.Date.View() == wanted) {
            row = r;
            return &s;
        }
        const TYmd have = SplitYmd(s.Date.View());
        if (!IsDate(have)) continue;
        // Compares months, not days: looking for 240315, a row 240320 is passed but 240401 ends
        // the search. Rows may therefore be unordered within a month. The expanded year keeps
        // 991231 before 000104, which a comparison of the texts would not.
        if (have.Year > want.Year || (have.Year == want.Year && have.Month > want.Month))
            return nullptr;
    }
    return nullptr;
}

// The search of FindStat3ByDate and FindStat2ByDate: up to the first row without a date.
const TSijoStatRow* FindToEnd(std::string_view date, int32_t& row) {
    const TYmd want = SplitYmd(date);
    if (!IsDate(want)) return nullptr;
    const int32_t start = row >= 1 && row <= SijoStatRowCount ? row : 1;
    for (int32_t r = start; r <= SijoStatRowCount; ++r) {
        const TSijoStatRow& s = SijoStatTable.Row(r);
        const TYmd have = SplitYmd(s.Date.View());
        // An empty row also splits to zeros and ends the search here. Later dates do not end it,
        // so a date that is absent costs a scan of the whole series; row then keeps its value.
        if (!IsDate(have)) return nullptr;
        if (have.Year == want.Year && have.Month == want.Month && have.Day == want.Day) {
            row = r;
            return &s;
        }
    }
    return nullptr;
}

}  // namespace

void ResetSijoStatDates() {
    ClearStatTable();
    if (KabukaData == nullptr) return;
    // Row r gets the date of bar r, so row and bar numbers agree; the smaller of the two limits
    // keeps both tables in range. The values stay 0 from the clearing.
    for (int32_t r = 1; r <= std::min(SijoStatRowCount, MaxBarCount); ++r)
        SijoStatTable.Row(r).Date = KabukaData->Rec[r].Date.View().substr(0, 6);
}

bool LoadTorakuRatioCsv() {
    // Done before the file is read, so the setting is usable even when the load fails.
    if (Settings.ChartTorakuRatioHeikatuNum <= 0) Settings.ChartTorakuRatioHeikatuNum = 20;
    ClearStatTable();
    const bool ok = ForEachStatLine("騰落ﾚｼｵ.csv", [](TSijoStatRow& r, std::string_view,
                                                     const std::vector<std::string_view>& f) {
        const int32_t up = IntField(f, 2), down = IntField(f, 3);
        r.A = static_cast<float>(up);
        r.B = static_cast<float>(down);
        // With no fallers C keeps the 0 from the clearing, which avoids a division by zero. 900
        // risers and 600 fallers give 1.5.
        if (down > 0) r.C = static_cast<float>(up) / static_cast<float>(down);
        return true;
    });
    if (!ok) ClearStatTable();
    return ok;
}

bool LoadSanShijoZanCsv() {
    ClearStatTable();
    const bool ok = ForEachStatLine("三市場残.csv", [](TSijoStatRow& r, std::string_view,
                                                      const std::vector<std::string_view>& f) {
        r.A = static_cast<float>(IntField(f, 2));
        return true;
    });
    if (!ok) ClearStatTable();
    return ok;
}

bool LoadZanCsv(int32_t kind, int32_t& max) {
    max = 0;
    ClearStatTable();
    // The table is already empty and max already 0 here, so an unknown kind leaves no old series
    // behind.
    if (kind != 1 && kind != 2) return false;
    float largest = 0;
    const auto take = [&](TSijoStatRow& r, std::string_view line,
                          const std::vector<std::string_view>& f) {
        // Passes over heading lines, so that they take no row.
        if (!BeginsWithDigit(line)) return false;
        if (kind == 1) {
            if (f.size() <= 5) return false;
            // In this file the two values stand in reverse order: A comes from field 5 and B from
            // field 4.
            r.A = Field(f, 5);
            r.B = Field(f, 4);
        } else {
            if (f.size() != 4) return false;
            r.A = Field(f, 2);
            r.B = Field(f, 3);
            r.C = Field(f, 4);
        }
        // The cast makes a copy: the rows are packed at 19 bytes, and std::max takes references,
        // which must not be bound to an unaligned float.
        largest = std::max(largest, static_cast<float>(r.B));
        return true;
    };
    const bool ok = ForEachStatLine(kind == 1 ? "裁定残.csv" : "三市場残.csv", take);
    max = SafeRound(largest);
    return ok;
}

bool LoadBaibaiSignCsv(float& max) {
    max = 0;
    ClearStatTable();
    float largest = 0;
    const bool ok = ForEachStatLine("売買ｻｲﾝ.csv", [&](TSijoStatRow& r, std::string_view,
                                                      const std::vector<std::string_view>& f) {
        r.A = Field(f, 2);
        r.B = Field(f, 3);
        largest = std::max({largest, static_cast<float>(r.A), static_cast<float>(r.B)});
        return true;
    });
    max = largest;
    return ok;
}

bool FindStatValueByDate(std::string_view date, int32_t& row, int32_t& a) {
    const TSijoStatRow* s = FindInMonth(date, row);
    // On a miss neither row nor the outputs are touched, so the caller can go on with the next
    // date from the same row.
    if (!s) return false;
    a = SafeRound(s->A);
    return true;
}

bool FindStatRowByDate(std::string_view date, int32_t& row, int32_t& a, int32_t& b, float& c) {
    const TSijoStatRow* s = FindInMonth(date, row);
    if (!s) return false;
    a = SafeRound(s->A);
    b = SafeRound(s->B);
    c = s->C;
    return true;
}

bool FindStat3ByDate(int32_t mode, std::string_view date, int32_t& row, float& a, float& b,
                     float& c) {
    const TSijoStatRow* s = FindToEnd(date, row);
    if (!s) return false;
    a = s->A;
    b = s->B;
    // In other modes c keeps what the caller had in it.
    if (mode == 2) c = s->C;
    return true;
}

bool FindStat2ByDate(std::string_view date, int32_t& row, float& a, float& b) {
    const TSijoStatRow* s = FindToEnd(date, row);
    if (!s) return false;
    a = s->A;
    b = s->B;
    return true;
}
