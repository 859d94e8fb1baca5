/*
 * Puts typed rows into dated CSV series files in two passes over the same rows. EnterTextRows
 * first has RowsReadAsNumbers parse every row and check it against the column letters of its
 * series, and only when all pass does it write them one by one. Both passes split a row with
 * ParseTextEntryRow, so the data checked is the data written. The lower functions return a status;
 * the message boxes are shown by the two passes. Nothing is remembered between calls, and each
 * file is read again for the write.
 */
#include "data/text_data_entry.h"

#include "core/message_box.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/text_lines.h"
#include "data/text_series_files.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <filesystem>

namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The column letters of a series from its "F:" line (the first or second line).
std::string SeriesLayout(const std::vector<std::string>& lines) {
    // An "F:" line with no letters after it is passed over, so the second line can still supply
    // the layout before the default applies.
    for (std::size_t i = 0; i < lines.size() && i < 2; ++i) {
        if (lines[i].compare(0, 2, "F:") != 0) continue;
        const std::string layout = Cp932Upper(Trimmed(lines[i].substr(2)));
        if (!layout.empty()) return layout;
    }
    return "DSHLEK";
}

// A plain decimal number: an optional sign, digits and at most one point.
bool IsNumberField(const std::string& field) {
    // An empty field is refused too: field[0] is then the terminating null, the loop does not run
    // and digits stays false. "-.5" and "5." pass, while "-", "." and "1e3" fail.
    std::size_t i = field[0] == '-' || field[0] == '+' ? 1 : 0;
    bool digits = false, point = false;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c >= '0' && c <= '9') digits = true;
        else if (c == '.' && !point) point = true;
        else return false;
    }
    return digits;
}

// Whether a column letter holds a number (time and skipped columns hold any text).
bool IsNumberColumn(char letter) {
    return letter == 'S' || letter == 'H' || letter == 'L' || letter == 'E' || letter == 'K' ||
           letter == 'M' || letter == 'A' || (letter >= '1' && letter <= '6');
}

void ReportBadField(const std::string& name, const std::string& text, std::size_t field,
                    const std::string& value) {
    ShowMsgBox("テキスト・ファイル「" + name + ".csv」の行「" + text + "」の" +
                   std::to_string(field) + "番目の項目「" + value +
                   "」は数値ではありません。何も書き込みませんでした。",
               "入力エラー", 1);
}

// most is the limit that CheckTextEntryData leaves in its field argument, not the number of fields
// typed.
void ReportTooManyFields(const std::string& name, const std::string& text, std::size_t most) {
    ShowMsgBox("テキスト・ファイル「" + name + ".csv」の行「" + text + "」は項目が多すぎます（" +
                   std::to_string(most) + "項目まで）。何も書き込みませんでした。",
               "入力エラー", 1);
}

void ReportEntryFailure(TTextEntryStatus status, const std::string& name,
                        const std::string& date) {
    if (status == TTextEntryStatus::BadDate) {
        ShowMsgBox("日付(" + date + ")をテキスト・ファイル「" + name +
                       ".csv」のデータに合わせられません。年月日はyymmddかyyyymmddで、"
                       "ファイルと同じ桁数で入力して下さい。",
                   "入力エラー", 1);
        return;
    }
    ShowMsgBox("テキスト・ファイル「" + name +
                   ".csv」に書き込めませんでした。このファイルは元のままです。",
               "ファイル・エラー", 1);
}

}  // namespace

void ParseTextEntryRow(const std::string& text, const std::string& gridDate, std::string& date,
                       std::string& data) {
    std::string row = text;
    for (char& c : row) {
        // Done before the split, so a "/" can also end the row's own date: "D240501/100/110" gives
        // date "240501" and data "100,110".
        if (c == '/') c = ',';
    }
    const std::size_t comma = row.find(',');
    if (!row.empty() && (row[0] == 'D' || row[0] == 'd') && comma != std::string::npos) {
        // The row starts with a letter here, so comma is at least 1 and comma - 1 cannot wrap
        // around; it is the length of the text between the letter and the comma.
        date = Trimmed(row.substr(1, comma - 1));
        data = row.substr(comma + 1);
        return;
    }
    date = gridDate;
    data = row;
}

TTextEntryStatus WriteTextEntryRow(const std::string& folder, const std::string& name,
                                   const std::string& date, const std::string& data) {
    const std::string path = JoinListFileName(folder, name, ".csv");
    if (path.empty() || date.empty()) return TTextEntryStatus::Skipped;
    std::error_code ec;
    std::vector<std::string> lines;
    // The error_code overload reports trouble as false instead of throwing. A missing series ends
    // here, before anything could create it.
    if (!std::filesystem::is_regular_file(SysPath(path), ec) || !ReadTextLines(path, lines)) {
        return TTextEntryStatus::Failed;
    }
    // Comparing the date with itself tests its form: any answer but 0 means the text cannot be
    // used as a date.
    if (CompareDateStr(date, date) != 0) return TTextEntryStatus::BadDate;
    const std::string row = date + "," + data;
    const std::vector<std::string> merged = MergeDatedRow(lines, row, date.size());
    // A date of another length than the rows' compares with none of them and would be lost.
    if (std::find(merged.begin(), merged.end(), row) == merged.end())
        return TTextEntryStatus::BadDate;
    // The whole file is rewritten, and JoinTextLines ends every line with CR LF whatever line ends
    // the file had before.
    return WriteFileAtomically(SysPath(path), JoinTextLines(merged)) ? TTextEntryStatus::Written
                                                                     : TTextEntryStatus::Failed;
}

TTextDataCheck CheckTextEntryData(const std::string& layout, const std::string& data,
                                  std::size_t& field, std::string& value) {
    // The date is the first column; the data fills the columns after it.
    const std::string columns = layout.size() > 1 ? layout.substr(1) : std::string();
    std::vector<std::string> fields;
    // Empty fields are kept: "100,,120" gives three fields, and empty data gives one empty field.
    for (std::size_t start = 0;;) {
        const std::size_t comma = data.find(',', start);
        // After the last comma the length is larger than what is left, and substr then stops at
        // the end of the data.
        fields.push_back(Trimmed(data.substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Only a surplus is a fault. "DSHLEK" leaves five columns after the date, so six fields are
    // refused, while three pass with the remaining columns unchecked.
    if (fields.size() > columns.size()) {
        field = columns.size();
        return TTextDataCheck::TooManyFields;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!IsNumberColumn(columns[i])) continue;
        // A lone "-" is accepted in column K only; it has no digit, so IsNumberField would refuse
        // it.
        if (columns[i] == 'K' && fields[i] == "-") continue;
        if (fields[i].empty() || !IsNumberField(fields[i])) {
            // Counts from the first field after the date: in "100,x" the bad field is 2.
            field = i + 1;
            value = fields[i];
            return TTextDataCheck::NotANumber;
        }
    }
    field = 0;
    return TTextDataCheck::Ok;
}

namespace {

// Every row's data checked against its series' columns before anything is written; the
// first bad row is reported.
bool RowsReadAsNumbers(const std::string& folder, const std::string& gridDate,
                       const std::vector<TTextEntryRow>& rows) {
    for (const TTextEntryRow& row : rows) {
        // Skips the same rows as the writing loop in EnterTextRows; the two conditions must stay
        // alike, or a row could be written unchecked.
        if (row.Name.empty() || row.Text.empty()) continue;
        const std::string path = JoinListFileName(folder, row.Name, ".csv");
        std::vector<std::string> lines;
        if (path.empty() || !ReadTextLines(path, lines)) continue;  // reported when written
        std::string date, data;
        ParseTextEntryRow(row.Text, gridDate, date, data);
        std::size_t field = 0;
        std::string value;
        switch (CheckTextEntryData(SeriesLayout(lines), data, field, value)) {
        case TTextDataCheck::Ok:
            // Goes on with the next row of the for loop, not just out of the switch.
            continue;
        case TTextDataCheck::TooManyFields:
            ReportTooManyFields(row.Name, row.Text, field);
            return false;
        case TTextDataCheck::NotANumber:
            ReportBadField(row.Name, row.Text, field, value);
            return false;
        }
    }
    return true;
}

}  // namespace

bool EnterTextRows(const std::string& folder, const std::string& gridDate,
                   const std::vector<TTextEntryRow>& rows) {
    // The grid's date is required even when every row carries its own.
    if (gridDate.empty()) return false;
    if (!RowsReadAsNumbers(folder, gridDate, rows)) return false;
    for (const TTextEntryRow& row : rows) {
        if (row.Name.empty() || row.Text.empty()) continue;
        std::string date, data;
        ParseTextEntryRow(row.Text, gridDate, date, data);
        const TTextEntryStatus status = WriteTextEntryRow(folder, row.Name, date, data);
        // Skipped does not end the run: a row whose name cannot form a file path is passed over
        // without a message.
        if (status == TTextEntryStatus::Failed || status == TTextEntryStatus::BadDate) {
            ReportEntryFailure(status, row.Name, date);
            // Rows written before this one stay in their files; only the remaining rows are
            // dropped.
            return false;
        }
    }
    return true;
}
