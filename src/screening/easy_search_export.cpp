/*
 * Turns a result grid into comma-separated lines, either for the clipboard or for a text file.
 * Both text builders skip grid row 0, which holds the column titles, and share HasCode and Cells;
 * WriteResultFile asks its questions before it builds the text and writes it.
 */
#include "screening/easy_search_export.h"

#include "core/sjis_text.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"

#include <filesystem>
#include <system_error>

namespace {

bool HasCode(const TTextGrid& grid, int32_t row) { return !TrimBlanks(grid.At(1, row)).empty(); }

std::string Cells(const TTextGrid& grid, int32_t row) {
    std::string line;
    for (int32_t col = 1; col <= 5; ++col) {
        if (col > 1) line += ',';
        line += TrimBlanks(grid.At(col, row));
    }
    return line;
}

}  // namespace

std::string ResultClipText(const TTextGrid& grid) {
    std::string text;
    for (int32_t row = 1; row < grid.RowCount(); ++row)
        if (HasCode(grid, row)) text += Cells(grid, row) + "\r\n";
    return text;
}

std::string ResultFileText(const TTextGrid& grid, int32_t page) {
    std::string text;
    for (int32_t row = 1; row < grid.RowCount(); ++row) {
        // Page 1 keeps a blank line for a row without a code, so line n of the file is grid row n;
        // page 2 drops such rows.
        if (page == 1) text += (HasCode(grid, row) ? Cells(grid, row) : std::string()) + "\r\n";
        else if (HasCode(grid, row)) text += "," + Cells(grid, row) + "\r\n";
    }
    return text;
}

bool WriteResultFile(const TTextGrid& grid, int32_t page, const std::string& path,
                     const std::string& pageCaption) {
    const std::filesystem::path target = SysPath(path);
    const std::filesystem::path folder = target.parent_path();
    std::error_code error;
    // A bare name such as "a.csv" has no folder part and skips the question.
    if (!path.empty() && !folder.empty() && !std::filesystem::exists(folder, error)) {
        if (!AskOkCancel("指定のフォルダーがありません。\r\n作成しますか？")) return false;
        // Only the last folder level is created; a missing parent makes this fail.
        if (!std::filesystem::create_directory(folder, error)) {
            ShowMessage("出力フォルダーを作成できません。");
            return false;
        }
    }
    if (path.empty() || !target.has_filename()) {
        ShowMessage("ファイル名の指定がありません。");
        return false;
    }
    if (!AskOkCancel(pageCaption + "の銘柄をテキストファイルへ出力します。\r\nいいですか？")) return false;
    if (!WriteFileAtomically(target, ResultFileText(grid, page))) {
        ShowMessage("指定のファイルを作成できませんでした。");
        return false;
    }
    return true;
}
