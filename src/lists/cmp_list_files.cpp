/*
 * Lists the "*.cmp" files of the data folder in a browser, shows the chosen one's codes, and lets
 * it be deleted or rewritten from the hand editor's fields. FillMinnaGrids comes first: it scans
 * the folder and sets the current row; a press, a delete or a save then moves the row and shows
 * the file again through ShowCmpFile. The shared state is TMinnaGrids, where SelCol and SelRow
 * name the cell that closing and deleting act on, while the editor opens on Files.Row. The grids
 * hold bare names, but the two hooks exchange full paths, so the code converts at that border.
 */
#include "lists/cmp_list_files.h"

#include "core/field_split.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/settings_record.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

// Equals the issue grid's rows below its title (MinMeigaraGridRows - 1); FillIssueColumn tests
// RowCount as well, so a smaller grid is not overrun.
constexpr int32_t kShownCodes = 10;

// Either member may be empty; the two Call functions test for that before calling.
struct TBeforeHooks {
    TSaveBeforeCmpName Save;
    TLoadBeforeCmpName Load;
};
// The static is built on first use, so hooks can be installed from any start-up code without
// depending on the order in which files are initialized.
TBeforeHooks& BeforeHooks() {
    static TBeforeHooks hooks;
    return hooks;
}

// Changes the bytes a..z alone, independent of the locale. The result serves for comparing
// extensions; names are kept as they were typed.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string DataPath(const std::string& name) { return JoinPath(Settings.DataDir.View(), name); }

// The error_code overload makes an unreadable path count as missing instead of throwing, and a
// folder of that name is not a file.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(SysPath(path), ec);
}

// The bare name of a path, after its last "/" or "\".
std::string BareName(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Row r (1..10) of one issue column: the r-th code of the line when the issue list holds it.
void FillIssueColumn(TTextGrid& grid, int32_t col, std::string_view line) {
    std::vector<std::string_view> codes;
    SplitFieldViews(',', line, codes);
    for (int32_t r = 1; r <= kShownCodes && r <= static_cast<int32_t>(codes.size()) && r < grid.RowCount(); ++r) {
        int32_t index = 0;
        const std::string_view code = codes[static_cast<std::size_t>(r - 1)];
        // The index is checked before it reads Rec. A skipped code leaves its row blank, so rows
        // keep the position in the line: of "A,B,C" with B unknown, rows 1 and 3 are filled.
        if (MeigaraList == nullptr || !MeigaraCodeToIndex(code, index) || index < 1 || index > MaxMeigaraCount)
            continue;
        grid.Cell(col, r) = std::string(code) + " : " + MeigaraList->Rec[index].FormalName.Str();
    }
}

void SetGridTitles(TMinnaGrids& grids) {
    grids.Files.Cell(0, 0) = "     　　　ファイル名";
    grids.Files.Cell(1, 0) = " 　　 日　付";
    grids.Issues.Cell(0, 0) = "     　　　買い銘柄";
    grids.Issues.Cell(1, 0) = "     　　　売り銘柄";
}

// The last row holding a file name; 0 when none does.
int32_t LastFileRow(const TTextGrid& files) {
    for (int32_t r = files.RowCount() - 1; r >= 1; --r)
        if (!files.At(0, r).empty()) return r;
    return 0;
}

// "list" becomes "list.cmp", while "LIST.CMP" stays as typed because the search ignores letter
// case.
std::string WithCmpExtension(const std::string& name) {
    return Upper(name).find(".CMP") == std::string::npos ? name + ".cmp" : name;
}

}  // namespace

// Replaces both hooks together; passing an empty function switches that side off.
void SetBeforeCmpNameHooks(TSaveBeforeCmpName save, TLoadBeforeCmpName load) {
    BeforeHooks().Save = std::move(save);
    BeforeHooks().Load = std::move(load);
}

void CallSaveBeforeCmpName(const std::string& path) {
    if (BeforeHooks().Save) BeforeHooks().Save(path);
}

// Without a hook the empty result matches no row in FillMinnaGrids, which then settles on the last
// file.
std::string CallLoadBeforeCmpName() { return BeforeHooks().Load ? BeforeHooks().Load() : std::string(); }

std::vector<std::string> ListCmpFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    // When the folder cannot be opened, ec takes the error and the iterator starts at its end,
    // which gives an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(SysPath(Settings.DataDir.Str()), ec)) {
        const std::string name = PathText(entry.path().filename());
        // The length test must stand first: size() - 4 is unsigned and would wrap for a three-byte
        // name, making substr throw.
        if (name.size() < 4 || Upper(name.substr(name.size() - 4)) != ".CMP") continue;
        if (name.find("Before") != std::string::npos) continue;
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
        names.push_back(name);
    }
    // The folder is read in no fixed order. Sorting keeps rows steady between openings and makes
    // "the last file" the greatest name.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadCmpDate(const std::string& name) {
    std::vector<std::string> lines;
    if (name.empty() || !ReadTextLines(DataPath(name), lines) || lines.empty()) return {};
    return lines.front();
}

// Takes a full path, unlike ShowCmpFile, which takes a name in the data folder. An empty path
// fails before any write.
bool WriteCmpListFile(const std::string& path, const std::string& date, const std::string& buy,
                      const std::string& sell) {
    return !path.empty() && WriteFileAtomically(SysPath(path), JoinTextLines({date, buy, sell}));
}

bool ShowCmpFile(TMinnaGrids& grids, const std::string& name) {
    std::vector<std::string> lines;
    // Every test runs before a cell is touched, which is how a false return leaves the grid
    // unchanged.
    if (name.empty() || !ReadTextLines(DataPath(name), lines) || lines.size() < 2) return false;
    SetGridTitles(grids);
    grids.Issues.ClearRows(1);
    FillIssueColumn(grids.Issues, 0, lines[1]);
    if (lines.size() >= 3) FillIssueColumn(grids.Issues, 1, lines[2]);
    return true;
}

void FillMinnaGrids(TMinnaGrids& grids) {
    grids.SelCol = 0;
    grids.SelRow = 0;
    SetGridTitles(grids);
    grids.Files.ClearRows(1);
    grids.Issues.ClearRows(1);
    grids.Files.Row = 0;
    const std::vector<std::string> names = ListCmpFiles();
    int32_t row = 0;
    for (const std::string& name : names) {
        ++row;
        // Row 0 holds the titles, so file number row needs row + 1 rows: the 20th file makes a
        // grid of 20 rows grow to 21.
        if (row >= grids.Files.RowCount()) grids.Files.SetRowCount(row + 1);
        grids.Files.Cell(0, row) = name;
        grids.Files.Cell(1, row) = ReadCmpDate(name);
    }
    // With no files SelRow and Files.Row stay 0, so closing does nothing, deleting beeps, and the
    // editor starts a new list.
    if (row == 0) return;
    const std::string chosen = BareName(CallLoadBeforeCmpName());
    // Starts at the last file, so a remembered file that has since gone still leaves a valid
    // current row.
    int32_t current = row;
    for (int32_t r = 1; r <= row; ++r)
        if (grids.Files.At(0, r) == chosen) {
            current = r;
            break;
        }
    grids.Files.Row = current;
    grids.SelRow = current;
    ShowCmpFile(grids, grids.Files.At(0, current));
}

void MinFileGridMouseDown(TMinnaGrids& grids, int32_t col, int32_t row) {
    // A press on the titles or outside the grid keeps the earlier selection.
    if (col < 0 || col > 1 || row < 1 || row >= grids.Files.RowCount()) return;
    grids.SelCol = col;
    grids.SelRow = row;
    grids.Files.Row = row;
    const std::string& cell = grids.Files.At(col, row);
    // ShowCmpFile leaves the grid alone for an empty name, so the previous list's codes have to be
    // cleared here.
    if (cell.empty()) grids.Issues.ClearRows(1);
    ShowCmpFile(grids, cell);
}

void FinishMinnaChoice(const TMinnaGrids& grids) {
    if (grids.SelRow < 1) return;
    const std::string& name = grids.Files.At(grids.SelCol, grids.SelRow);
    if (name.empty()) return;
    const std::string path = DataPath(name);
    // Tested before the hook is called, so a missing file does not replace the choice remembered
    // earlier.
    if (FileExists(path))
        CallSaveBeforeCmpName(path);
    else
        ShowMessage("指定のファイルがありません(" + name + ")。");
}

void DeleteChosenCmpFile(TMinnaGrids& grids) {
    TTextGrid& files = grids.Files;
    // The range tests come before At reads the row; a row without a file name is refused like no
    // choice at all.
    if (grids.SelRow < 1 || grids.SelRow >= files.RowCount() || files.At(0, grids.SelRow).empty()) {
        WarningBeep();
        return;
    }
    const std::string name = files.At(0, grids.SelRow);
    const std::string path = DataPath(name);
    if (!FileExists(path)) {
        ShowMessage("指定のファイルはありません。");
        return;
    }
    if (!AskOkCancel(name + " のファイルを削除します。\r\nいいですか？")) return;
    std::error_code ec;
    // False also when the file vanished meanwhile; in both cases the rows stay as they were.
    if (!std::filesystem::remove(SysPath(path), ec)) return;
    // Closes the gap while keeping the row count. With A, B, C in rows 1..3 and B deleted, C moves
    // to row 2, the selection steps back to row 1 and A is shown. After deleting row 1 the
    // selection stays there and shows the file that moved up.
    for (int32_t r = grids.SelRow; r + 1 < files.RowCount(); ++r) {
        files.Cell(0, r) = files.At(0, r + 1);
        files.Cell(1, r) = files.At(1, r + 1);
    }
    // Nothing moves into the last row, so in a full grid its file would otherwise stand twice.
    files.Cell(0, files.RowCount() - 1).clear();
    files.Cell(1, files.RowCount() - 1).clear();
    if (grids.SelRow > 1) --grids.SelRow;
    files.Row = grids.SelRow;
    grids.Issues.ClearRows(1);
    const std::string shown = files.At(0, grids.SelRow);
    if (FileExists(DataPath(shown))) {
        ShowCmpFile(grids, shown);
        CallSaveBeforeCmpName(DataPath(shown));
    }
}

void PrepareCmpListEdit(const TMinnaGrids& grids, TCmpListEdit& edit) {
    std::string today = TodayYYYYMMDD();
    // Turns a date such as "2016/05/05" into "20160505"; SaveCmpListEdit accepts eight characters.
    today.erase(std::remove(today.begin(), today.end(), '/'), today.end());
    // Drops what an earlier opening left, above all EditExisting and EditedName, which decide
    // whether an overwrite is asked about.
    edit = TCmpListEdit{};
    edit.ListDate = today;
    const int32_t row = grids.Files.Row;
    if (row < 1 || grids.Files.At(0, row).empty()) return;
    edit.FileName = grids.Files.At(0, row);
    edit.EditExisting = true;
    edit.EditedName = edit.FileName;
    // The date comes from the grid and the codes from the file, so an unreadable file still opens
    // as an edit, with empty codes.
    edit.ListDate = grids.Files.At(1, row);
    std::vector<std::string> lines;
    if (ReadTextLines(DataPath(edit.FileName), lines)) {
        if (lines.size() >= 2) edit.BuyCode = lines[1];
        if (lines.size() >= 3) edit.SellCode = lines[2];
    }
}

bool SaveCmpListEdit(TCmpListEdit& edit, TMinnaGrids& grids) {
    if (edit.FileName.empty()) {
        ShowMessage("ファイル名がありません。");
        return false;
    }
    if (edit.ListDate.size() != 8) {
        ShowMessage("日付がないか数値が不正です。(ex. 20160505)");
        return false;
    }
    if (edit.BuyCode.empty() && edit.SellCode.empty()) {
        ShowMessage("買い銘柄あるいは売り銘柄が必要です。");
        return false;
    }
    // Keeps the buy line filled when there are only sells, so the sell codes stay in the third
    // line where ShowCmpFile reads them.
    if (edit.BuyCode.empty()) edit.BuyCode = "0";
    const std::string name = WithCmpExtension(edit.FileName);
    // The name may not reach outside the data folder.
    const std::string path = IsSafeListFileName(edit.FileName) ? DataPath(name) : std::string();
    if (path.empty()) {
        ShowMessage("[" + edit.FileName + "]ファイルを作成できません。");
        return false;
    }
    // Another name than the chosen file's is a new file, even when editing.
    const bool editsChosen = edit.EditExisting && name == edit.EditedName;
    // When "a.cmp" is edited and "a" is typed, name is again "a.cmp" and this question is left
    // out. Declining either question returns before anything is written.
    if (!editsChosen && FileExists(path) && !AskOkCancel("同じ名前のファイルがあります。\r\n上書きしますか？"))
        return false;
    if (!AskOkCancel("設定の内容で保存します。\r\nいいですか？")) return false;
    // The file is written before the grid changes, so a failed write leaves the browser as it was.
    if (!WriteCmpListFile(path, edit.ListDate, edit.BuyCode, edit.SellCode)) {
        ShowMessage("[" + path + "]ファイルを作成できません。");
        return false;
    }
    TTextGrid& files = grids.Files;
    // Stops at the first row that holds this name or is empty. A new file therefore goes behind
    // the listed ones and takes its sorted place when FillMinnaGrids next runs.
    for (int32_t r = 1; r < files.RowCount(); ++r) {
        const std::string& cell = files.At(0, r);
        if (cell == name) {
            // A file already listed keeps its row; its date follows the file.
            files.Cell(1, r) = edit.ListDate;
        } else if (cell.empty()) {
            files.Cell(0, r) = name;
            files.Cell(1, r) = edit.ListDate;
        } else {
            continue;
        }
        files.Row = r;
        grids.SelRow = r;
        grids.SelCol = 0;
        ShowCmpFile(grids, name);
        break;
    }
    return true;
}
