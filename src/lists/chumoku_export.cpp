/*
 * Moves watch-list entries between the editor page and plain text: out to a chosen file, the
 * text-list files or the clipboard, and in from a pasted text. The commands for one list take the
 * column of the last press and end when there is none. OutcsvBtnClick reads the membership flags
 * of the master list, while the other outputs read the grid cells as they stand. A pasted line is
 * reduced to a code, and a known issue then gets its cell, flag and menu item together.
 */
#include "lists/chumoku_export.h"

#include "core/field_split.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "data/chumoku_members.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/text_lines.h"
#include "data/watch_lists.h"
#include "lists/chumoku_edit_page.h"
#include "lists/chumoku_menus.h"
#include "lists/text_list_editor.h"
#include "lists/text_list_files.h"
#include "platform/atomic_file.h"
#include "platform/file_chooser.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "state/main_page_state.h"
#include "state/main_state.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

TTextGrid& Grid() { return ChumokuPageState.Grid; }
// 0 stands for no usable column. The row is not looked at, so a press on an empty cell also
// selects its list.
int32_t SelectedCol() {
    const int32_t col = MainPageState.ChumokuGridCol;
    return col >= 1 && col < ChumokuGridCols ? col : 0;
}

// The text-list line of a cell: its code, "," and its text from the sixth character on.
std::string CellLine(const std::string& cell) {
    // "1234:ABC" becomes "1234,ABC": the fifth character, the separator, is dropped. The size test
    // matters because substr throws when it starts past the end of a short cell.
    return cell.substr(0, 4) + "," + (cell.size() > 5 ? cell.substr(5) : std::string());
}

// "　", "（" and "）" become single blanks; other double-byte characters stay whole.
std::string WideBlanksToBlanks(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size();) {
        // A lead byte takes its second byte along, so that second byte is never read as a
        // character of its own. A lead byte at the very end stands alone.
        const std::size_t width =
            SjisByteClass(static_cast<unsigned char>(line[i])) == TSjisByteClass::Lead && i + 1 < line.size() ? 2 : 1;
        const std::string_view ch = line.substr(i, width);
        out += ch == "　" || ch == "（" || ch == "）" ? std::string_view(" ") : ch;
        i += width;
    }
    return out;
}

// The digits of a field read from the left; any other character starts them afresh.
int32_t FieldNumber(std::string_view field) {
    // Six bytes in matching brackets, such as "[1234]", are reduced to the four inside.
    if (field.size() == 6 && ((field[0] == '(' && field[5] == ')') || (field[0] == '[' && field[5] == ']')))
        field = field.substr(1, 4);
    int32_t number = 0;
    bool any = false;
    for (std::size_t i = 0; i < field.size();) {
        const unsigned char c = static_cast<unsigned char>(field[i]);
        const bool lead = SjisByteClass(c) == TSjisByteClass::Lead && i + 1 < field.size();
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        const unsigned char second = lead ? static_cast<unsigned char>(field[i + 1]) : 0;
        // The second byte counts up from 0x4F, so 0x53 is the digit 4.
        if (lead && c == 0x82 && second >= 0x4F && second <= 0x58) digit = second - 0x4F;  // "０".."９"
        i += lead ? 2 : 1;
        // A non-digit throws away what was read: "12A3456" forgets 12 and goes on to 3456.
        if (digit < 0) {
            number = 0;
            any = false;
            continue;
        }
        // Past four digits the number can only grow, so it stays out of range.
        number = std::min(number * 10 + digit, 100000);
        any = true;
        // Stops as soon as the range is reached, so "12345" gives 1234. The value 1000 does not
        // stop the loop: "1000" ends there and is returned, but "10005" runs on to 10005, which
        // the caller rejects.
        if (number >= 1001 && number <= 9999) break;
    }
    return any ? number : 0;
}

}  // namespace

bool WriteGridColumnToList(int32_t col, const std::string& path) {
    std::vector<std::string> lines;
    // Empty cells are left out, so gaps in the column do not reach the file.
    for (int32_t r = 1; r < Grid().RowCount(); ++r)
        if (!Grid().At(col, r).empty()) lines.push_back(CellLine(Grid().At(col, r)));
    if (WriteFileAtomically(SysPath(path), JoinTextLines(lines))) return true;
    ShowMessage("[" + path + "]ファイルを作成できません。");
    return false;
}

void OutCsvSanshoBtnClick() {
    TFileRequest request;
    request.Save = true;
    // The chooser opens at the path used before, or in the program folder when there is none. An
    // empty answer keeps the old path.
    request.Folder = ToQt(ChumokuPageState.OutCsvFileName.empty() ? ProgramFolder() : ChumokuPageState.OutCsvFileName);
    request.Filter = QStringLiteral("Text (*.txt *.csv *.lst);;All (*)");
    const std::string path = ChooseFile(request);
    if (!path.empty()) ChumokuPageState.OutCsvFileName = path;
}

void OutcsvBtnClick() {
    const int32_t col = SelectedCol();
    if (col == 0) {
        ShowMessage("テキストへ出力する注目種別を選んで下さい。");
        return;
    }
    const std::string label = std::string("注目(") + ChumokuLetters[col] + ")";
    const std::filesystem::path path = SysPath(ChumokuPageState.OutCsvFileName);
    const std::filesystem::path folder = path.parent_path();
    std::error_code ec;
    // A bare file name has no folder part and skips this step.
    if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
        if (!AskOkCancel("指定のフォルダーがありません。\r\n作成しますか？")) return;
        // create_directories also gives false when the folder was there already; the check above
        // rules that out, so false means failure here.
        if (!std::filesystem::create_directories(folder, ec) || ec) {
            ShowMessage("出力フォルダーを作成できません。");
            return;
        }
    }
    // Catches an empty path and one ending in a separator. The latter may already have had its
    // folder created above.
    if (!path.has_filename()) {
        ShowMessage("ファイル名の指定がありません。");
        return;
    }
    if (!AskOkCancel(label + "の銘柄をテキストファイルへ出力します。\r\nいいですか？")) return;
    std::vector<std::string> lines;
    // Membership comes from the flags, so the file does not depend on what the grid shows.
    if (MeigaraList)
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
            const TMeigaraRec& rec = MeigaraList->Rec[i];
            if (rec.Code != 0 && IsChumokuMeigara(i, col))
                lines.push_back(NumToText(static_cast<float>(rec.Code)) + " " + rec.Name.Str());
        }
    if (!WriteFileAtomically(path, JoinTextLines(lines))) ShowMessage("指定のファイルを作成できませんでした。");
}

bool ToClipBoardClick(std::string& text) {
    const int32_t col = SelectedCol();
    if (col == 0) {
        ShowMsgBox("コピーする注目種別を指定して下さい。", "", 3);
        return false;
    }
    if (!AskOkCancel("指定行の注目銘柄をクリップボードへコピーします。\r\nいいですか？")) return false;
    text.clear();
    // The length is tested before a row is added, so the text can pass 4900 bytes by one line.
    // Rows after that are left out without a message.
    for (int32_t r = 1; r < Grid().RowCount() && text.size() < 4900; ++r) {
        const std::string& cell = Grid().At(col, r);
        if (!TrimBlanks(cell).empty()) text += "\r\n" + CellLine(cell);
    }
    // Each line was added with a line break in front, so the first break is removed.
    if (!text.empty()) text.erase(0, 2);
    return true;
}

bool Copy1Click(std::string& text) {
    const int32_t col = SelectedCol();
    if (col == 0 || MainPageState.ChumokuGridRow < 1) {
        WarningBeep();
        return false;
    }
    text = Grid().At(col, MainPageState.ChumokuGridRow);
    return true;
}

// Copies the cells as they stand, with ":" and without a length limit, unlike ToClipBoardClick.
bool copyAllClick(std::string& text) {
    const int32_t col = SelectedCol();
    if (col == 0) {
        WarningBeep();
        return false;
    }
    std::vector<std::string> cells;
    for (int32_t r = 1; r < Grid().RowCount(); ++r)
        if (!Grid().At(col, r).empty()) cells.push_back(Grid().At(col, r));
    text.clear();
    for (const std::string& cell : cells) text += (text.empty() ? "" : "\r\n") + cell;
    return true;
}

int32_t CodeFromClipboardLine(std::string_view line) {
    // The fields below are views into this string, so it has to outlive them.
    const std::string text = WideBlanksToBlanks(TrimBlanks(line));
    std::vector<std::string_view> fields;
    SplitFieldViews(' ', text, fields);
    int32_t number = 0;
    for (std::string_view field : fields) {
        // In "AB 12 3456" the first field gives 0 and the second 12, both out of range, so the
        // third decides.
        number = FieldNumber(field);
        if (number >= 1000 && number <= 9999) return number;
    }
    return 0;
}

void PasteClick(const std::string& clipboardText) {
    const int32_t col = SelectedCol();
    if (col == 0) return;
    // Finds the first empty row. If the column is full, row equals the row count and the loop
    // below adds rows as needed.
    int32_t row = 1;
    while (row < Grid().RowCount() && !Grid().At(col, row).empty()) ++row;
    for (const std::string& line : SplitTextLines(clipboardText)) {
        const int32_t code = CodeFromClipboardLine(line);
        const int32_t issue = code == 0 ? 0 : TextListEntryIssue(std::to_string(code));
        // Lines without a known code use up no row, so the pasted entries stay together.
        if (issue == 0) continue;
        if (row >= Grid().RowCount()) SetChumokuGridRows(row + 1);
        Grid().Cell(col, row++) = TextListEntry(issue);
        SetChumokuFlag(issue, col);
        AddChumokuMenuItem(issue, col);
        MainState.ListsChanged = true;
    }
}

void CopyToTextList1Click(int32_t list) {
    if (list == 0) {
        if (!AskOkCancel("A-Eの全注目銘柄をText1-5.lstファイルへ纏めてコピーします。\r\nいいですか？")) return;
        // Columns 1..5 are used whatever is pressed. A failed file shows its message and the
        // remaining ones are still written.
        for (int32_t n = 1; n <= 5; ++n)
            WriteGridColumnToList(n, JoinPath(ProgramFolder(), "text" + std::to_string(n) + ".lst"));
        return;
    }
    const int32_t col = SelectedCol();
    // The source may be any of the ten columns, but the target is only Text1..Text5.
    if (col == 0 || list < 1 || list > 5) return;
    const std::string name = "Text" + std::to_string(list) + ".lst";
    if (!AskOkCancel("指定の注目銘柄リストを " + name + " へコピーします。\r\nいいですか？")) return;
    WriteGridColumnToList(col, JoinPath(ProgramFolder(), name));
}
