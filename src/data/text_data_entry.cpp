#include "data/text_data_entry.h"

#include "core/message_box.h"
#include "data/data_paths.h"
#include "data/date_text.h"
#include "data/text_lines.h"
#include "data/text_series_files.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <filesystem>

namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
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
        if (c == '/') c = ',';
    }
    const std::size_t comma = row.find(',');
    if (!row.empty() && (row[0] == 'D' || row[0] == 'd') && comma != std::string::npos) {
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
    if (!std::filesystem::is_regular_file(SysPath(path), ec) || !ReadTextLines(path, lines)) {
        return TTextEntryStatus::Failed;
    }
    if (CompareDateStr(date, date) != 0) return TTextEntryStatus::BadDate;
    const std::string row = date + "," + data;
    const std::vector<std::string> merged = MergeDatedRow(lines, row, date.size());
    // A date of another length than the rows' compares with none of them and would be lost.
    if (std::find(merged.begin(), merged.end(), row) == merged.end())
        return TTextEntryStatus::BadDate;
    return WriteFileAtomically(SysPath(path), JoinTextLines(merged)) ? TTextEntryStatus::Written
                                                                     : TTextEntryStatus::Failed;
}

bool EnterTextRows(const std::string& folder, const std::string& gridDate,
                   const std::vector<TTextEntryRow>& rows) {
    if (gridDate.empty()) return false;
    for (const TTextEntryRow& row : rows) {
        if (row.Name.empty() || row.Text.empty()) continue;
        std::string date, data;
        ParseTextEntryRow(row.Text, gridDate, date, data);
        const TTextEntryStatus status = WriteTextEntryRow(folder, row.Name, date, data);
        if (status == TTextEntryStatus::Failed || status == TTextEntryStatus::BadDate) {
            ReportEntryFailure(status, row.Name, date);
            return false;
        }
    }
    return true;
}
