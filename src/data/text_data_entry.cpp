#include "data/text_data_entry.h"

#include "core/message_box.h"
#include "data/data_paths.h"
#include "data/text_lines.h"
#include "data/text_series_files.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

#include <filesystem>

namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

void ReportEntryFailure(const std::string& name) {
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
    const std::vector<std::string> merged =
        MergeDatedRow(lines, date + "," + data, date.size());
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
        if (WriteTextEntryRow(folder, row.Name, date, data) == TTextEntryStatus::Failed) {
            ReportEntryFailure(row.Name);
            return false;
        }
    }
    return true;
}
