/*
 * Keeps one cell table in two modes: the ten watch lists, filled from the membership flags, or the
 * ten text lists, read from their files. ShowChumokuPage picks the fill, which empties the cells,
 * writes titles and entries and selects the first cell. A mouse press stores column, row and issue
 * in MainPageState, and the commands work from that stored selection. Placing an issue in
 * watch-list mode changes flag, menu and cell together, while text-list files change only when
 * SaveChumokuEditGrid writes them. MainState.ListsChanged makes ChangeListBtnClick save before it
 * switches modes, because the next fill overwrites the cells.
 */
#include "lists/chumoku_edit_page.h"

#include "core/color_table.h"
#include "core/field_split.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "data/data_paths.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/price_model.h"
#include "data/text_lines.h"
#include "data/watch_lists.h"
#include "lists/chumoku_menus.h"
#include "lists/list_page.h"
#include "lists/list_tree.h"
#include "lists/text_list_editor.h"
#include "lists/text_list_files.h"
#include "platform/file_chooser.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "state/main_page_state.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

TChumokuPageState ChumokuPageState;

namespace {

TTextGrid& Grid() { return ChumokuPageState.Grid; }
// Row 0 holds the titles, so a count of 300 means list rows 1..299.
int32_t LastRow() { return Grid().RowCount() - 1; }
bool TextListMode() { return MainState.ChumokuEditMode == 2; }
// The issue must be known too: pressing an empty cell stores its column and row but gives no
// selection here.
bool HasSelection() {
    const TMainPageState& p = MainPageState;
    return p.ChumokuGridMeigara != 0 && p.ChumokuGridRow != 0 && p.ChumokuGridCol != 0;
}

// Step 1 of both fills: row numbers, every list cell emptied.
void ClearListCells() {
    // Starts at row 1, so the titles stay until the fill rewrites them. The row count is left
    // alone, so a grid that has grown keeps its rows.
    for (int32_t r = 1; r <= LastRow(); ++r) {
        Grid().Cell(0, r) = FloatToFixedText(4, 0, r);
        for (int32_t c = 1; c < ChumokuGridCols; ++c) Grid().Cell(c, r).clear();
    }
}

// Step 4 of both fills.
void SelectFirstCell() {
    TMainPageState& p = MainPageState;
    p.ChumokuGridCol = 1;
    p.ChumokuGridRow = 1;
    ChumokuPageState.CursorRow = 1;
    ChumokuPageState.CursorCol = 5;
    // Reads the cell just filled, so this must run after the entries are written.
    p.ChumokuGridMeigara = TextListEntryIssue(Grid().At(1, 1));
}

// Closes the gap in this column only. With last row 5 and row 3 removed, row 4 moves to 3 and row
// 5 to 4; without the final clear the last entry would stand there twice.
void RemoveCell(int32_t col, int32_t row) {
    for (int32_t r = row; r < LastRow(); ++r) Grid().Cell(col, r) = Grid().At(col, r + 1);
    Grid().Cell(col, LastRow()).clear();
}

// Frees (col, row) by pushing the occupied cells down; a full column grows by a row so
// that its last entry is kept.
void OpenCell(int32_t col, int32_t row) {
    if (row > LastRow()) SetChumokuGridRows(row + 1);
    if (Grid().At(col, row).empty()) return;
    // SetChumokuGridRows takes a count, not a last index: with last row 299 the call asks for 301
    // rows, one more than before.
    if (!Grid().At(col, LastRow()).empty()) SetChumokuGridRows(LastRow() + 2);
    // Runs from the bottom up, so each cell is copied before it is overwritten; top down, one
    // entry would be repeated through the column.
    for (int32_t r = LastRow(); r > row; --r) Grid().Cell(col, r) = Grid().At(col, r - 1);
}

// Setting 1 or 2 replaces both colours. Another value changes nothing, so colours applied earlier
// stay in force.
void ApplyBkColor() {
    TChumokuPageState& s = ChumokuPageState;
    switch (Settings.MeigaraListBkColor) {
        case 1: s.GridColor = clWhite; s.FixedColor = clBtnFace; s.ColorsSet = true; break;
        case 2: s.GridColor = s.FixedColor = clMedGray; s.ColorsSet = true; break;
        default: break;
    }
}

// The common end of the operations that may have renamed a list. The tree is rebuilt only while
// its tab is shown.
void NamesChanged() {
    TMainWindowServices& window = MainWindowServices();
    window.RebuildChumokuMenus();
    window.UpdateChumokuCaptions();
    if (MainState.ListTabShown) BuildListTree();
}

// The adds place at the pressed cell as a new entry, never as a move.
void AddAtSelection(int32_t issue) {
    TMainPageState& p = MainPageState;
    const int32_t col = p.ChumokuGridCol;
    const int32_t row = p.ChumokuGridRow;
    // With the pressed cell cleared, PlaceChumokuGridIssue finds no source cell and takes none
    // out. The selection stays cleared, so a further add without a new press is clamped to column
    // 1, row 1.
    p.ChumokuGridCol = p.ChumokuGridRow = 0;
    p.ChumokuGridMeigara = issue;
    PlaceChumokuGridIssue(issue, col, row);
}

std::filesystem::path PageTextListFile(int32_t n) {
    return SysPath(JoinPath(ProgramFolder(), "Text" + std::to_string(n) + ".lst"));
}

}  // namespace

// Only the added rows are numbered: going from 300 to 302 rows writes the numbers 300 and 301. Row
// 0 is left out even when the grid had no rows, since its cells are titles.
void SetChumokuGridRows(int32_t rows) {
    const int32_t old = Grid().RowCount();
    Grid().SetRowCount(rows);
    for (int32_t r = std::max(old, 1); r < rows; ++r) Grid().Cell(0, r) = FloatToFixedText(4, 0, r);
}

// The setting indexes lie in two separate runs: column 5 gives 32, but column 6 gives 51. Callers
// take 0 as "no list colour".
uint8_t ChumokuListColorIndex(int32_t col) {
    if (col >= 1 && col <= 5) return static_cast<uint8_t>(27 + col);
    if (col >= 6 && col <= 10) return static_cast<uint8_t>(45 + col);
    return 0;
}

// Expects a column in 1..10; column 3 gives the letter C. ChumokuTitlesToNames compares against
// this exact text to recognise an unnamed list.
std::string ChumokuDefaultTitle(int32_t col) {
    return "注目銘柄(" + std::string(1, static_cast<char>('A' + col - 1)) + ")";
}

// Without a master list, or with an index outside 1..MaxMeigaraCount, the text is empty, so the
// record is never read out of bounds.
std::string ChumokuCellText(int32_t issue) {
    if (!MeigaraList || issue < 1 || issue > MaxMeigaraCount) return std::string();
    const TMeigaraRec& rec = MeigaraList->Rec[issue];
    // The cut falls on a character boundary, because half of a double-byte character would garble
    // the cell. The short name is taken uncut.
    const std::string name =
        rec.FormalName.Empty() ? rec.Name.Str() : std::string(CutAtCharBoundary(rec.FormalName.View(), 10));
    return NumToText(static_cast<float>(rec.Code)) + ":" + name;
}

void ShowChumokuPage(int32_t mode) {
    ApplyBkColor();
    // A drag mode other than 1 is stored back as 2, so that the test for 2 in ChumokuGridMouseUp
    // agrees with the caption shown.
    if (Settings.DragModeNo == 1) {
        ChumokuPageState.DragModeCaption = "ドラッグでコピー";
    } else {
        ChumokuPageState.DragModeCaption = "ドラッグで移動";
        Settings.DragModeNo = 2;
    }
    // The button names the mode it leads to, not the one on show. SaveChumokuEditGrid searches
    // this caption for "Text" to find the current mode, so the wording is part of the logic.
    ChumokuPageState.ChangeListBtnCaption = mode == 2 ? "注目銘柄へ" : "Text*.lst銘柄へ";
    if (mode == 2)
        FillTextListGrid();
    else
        FillChumokuGrid();
}

// Rebuilds the columns from the flags in a single walk over the master list. Entries therefore
// come out in master order, and an order made by dragging is not kept.
void FillChumokuGrid() {
    ClearListCells();
    // A named list shows its name, so that the names survive the next Enter.
    for (int32_t n = 1; n <= ChumokuListCount; ++n) {
        const std::string name = Settings.ChumokuName[n].Str();
        Grid().Cell(n, 0) = name.empty() ? "   " + ChumokuDefaultTitle(n) : name;
    }
    // next[n] is the next free row of column n; element 0 is unused.
    int32_t next[ChumokuListCount + 1];
    std::fill(std::begin(next), std::end(next), 1);
    if (MeigaraList) {
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
            // Skips rather than stops, so entries behind an unused record are still found.
            if (MeigaraList->Rec[i].Code == 0) continue;
            // One issue adds at most one cell to a column, so room for the highest next row is
            // enough for all ten. If that row is 300 and there are 300 rows (0..299), the count
            // becomes 301.
            const int32_t highest = *std::max_element(next + 1, next + ChumokuListCount + 1);
            if (Grid().RowCount() <= highest) SetChumokuGridRows(highest + 1);
            for (int32_t n = 1; n <= ChumokuListCount; ++n)
                if (IsChumokuMeigara(i, n)) Grid().Cell(n, next[n]++) = ChumokuCellText(i);
        }
    }
    SelectFirstCell();
}

void FillTextListGrid() {
    ClearListCells();
    std::vector<std::string_view> fields;
    for (int32_t n = 1; n <= TextListCount; ++n) {
        Grid().Cell(n, 0) = "    Text" + std::to_string(n) + ".lst";
        std::vector<std::string> lines;
        // A file that cannot be read leaves its column with the title alone, and the later files
        // are still loaded.
        if (!ReadTextLines(PathText(PageTextListFile(n)), lines)) continue;
        int32_t row = 1;
        for (const std::string& line : lines) {
            // Blank lines take no row, so the entries of a column stay without gaps.
            if (TrimBlanks(line).empty()) continue;
            SplitFieldViews(',', line, fields);
            if (row > LastRow()) SetChumokuGridRows(row + 1);
            // The line "1234,ABC,x" becomes "1234:ABC", and "1234" alone becomes "1234:". The code
            // is not looked up here, so unknown codes are shown as well.
            Grid().Cell(n, row++) =
                std::string(fields.empty() ? std::string_view() : fields[0]) + ":" +
                std::string(fields.size() < 2 ? std::string_view() : fields[1]);
        }
    }
    SelectFirstCell();
}

void PlaceChumokuGridIssue(int32_t issue, int32_t col, int32_t row) {
    if (issue == 0) return;
    // A drop outside the list area lands on the nearest cell: column 0 becomes 1, column 12
    // becomes 10 and the title row becomes row 1.
    col = std::clamp(col, 1, ChumokuGridCols - 1);
    row = std::max(row, 1);
    TMainPageState& p = MainPageState;
    if (!TextListMode()) SetChumokuFlag(issue, col);
    // The pressed column as target means a move inside one list, in both drag modes. With a, b, c
    // in rows 1..3, dropping row 1 on row 3 first leaves b, c and then gives b, c, a.
    const bool withinList = col == p.ChumokuGridCol && p.ChumokuGridRow >= 1 && p.ChumokuGridRow <= LastRow();
    std::string taken;
    if (withinList) {
        // The text is saved before RemoveCell overwrites it, and goes back unchanged instead of
        // being built anew.
        taken = Grid().At(col, p.ChumokuGridRow);
        RemoveCell(col, p.ChumokuGridRow);
    }
    OpenCell(col, row);
    Grid().Cell(col, row) = withinList ? taken : ChumokuCellText(issue);
    MainState.ListsChanged = true;
    if (!TextListMode()) {
        // The old menu item goes first, so that a move does not list the issue twice.
        if (withinList) RemoveChumokuMenuItem(issue, col);
        AddChumokuMenuItem(issue, col);
    }
}

void ChumokuGridMouseDown(int32_t col, int32_t row) {
    TMainPageState& p = MainPageState;
    if (row == 0) {
        // A press on a title drops the whole selection, so the release that follows is not taken
        // for a drop.
        p.ChumokuGridCol = p.ChumokuGridRow = p.ChumokuGridMeigara = 0;
        return;
    }
    // A press outside the list cells keeps the former selection.
    if (col < 1 || col >= ChumokuGridCols || row < 1 || row > LastRow()) return;
    p.ChumokuGridCol = col;
    p.ChumokuGridRow = row;
    p.ChumokuGridMeigara = TextListEntryIssue(Grid().At(col, row));
}

void ChumokuGridMouseUp(int32_t col, int32_t row) {
    const TMainPageState& p = MainPageState;
    if (!HasSelection() || (col == p.ChumokuGridCol && row == p.ChumokuGridRow)) return;
    // Move mode takes the issue out of its old column first. A drop in the same column skips this,
    // since PlaceChumokuGridIssue removes the cell itself.
    if (Settings.DragModeNo == 2 && col != p.ChumokuGridCol) DeleteBtnClick();
    PlaceChumokuGridIssue(p.ChumokuGridMeigara, col, row);
}

void ChumokuTitlesToNames() {
    for (int32_t n = 1; n <= ChumokuListCount; ++n) {
        const std::string_view title = TrimBlanks(Grid().At(n, 0));
        // An empty name makes the next fill show the default title again. Other titles are cut to
        // 40 bytes without splitting a character.
        Settings.ChumokuName[n] =
            title == ChumokuDefaultTitle(n) ? std::string() : std::string(CutAtCharBoundary(title, 40));
    }
}

void ChumokuGridDblClick() {
    TMainState& m = MainState;
    const TMainPageState& p = MainPageState;
    if (p.ChumokuGridMeigara == 0) return;
    m.MeigaraIndex = p.ChumokuGridMeigara;
    m.ListsChanged = true;
    SaveMeigaraList(true);
    if (!TextListMode()) ChumokuTitlesToNames();
    NamesChanged();
    TMainWindowServices& window = MainWindowServices();
    window.ShowChartPage();
    m.SuppressPaint = 0;
    NowMeigaraNo = 0;
    Settings.RangeStartDno = 0;
    // Columns 6..10 get 100 added for data kind 3: column 7 gives 107 there and 7 otherwise.
    Settings.SelectMeigara = p.ChumokuGridCol + (Settings.DataKind == 3 && p.ChumokuGridCol >= 6 ? 100 : 0);
    // Positions count from 0, grid rows from 1.
    m.ChumokuPos = p.ChumokuGridRow - 1;
    window.FormPaint();
}

void ChumokuGridEnter() {
    // In text-list mode row 0 holds file names, which must not become watch-list names.
    if (!TextListMode()) ChumokuTitlesToNames();
    NamesChanged();
}

void ChumokuGridDelete() {
    if (HasSelection()) DeleteBtnClick();
}

void DeleteBtnClick() {
    const TMainPageState& p = MainPageState;
    if (!HasSelection()) return;
    // Reads the issue from the cell again, because an earlier deletion may have moved another
    // entry up into it. The selection is kept, and ChumokuGridMouseUp still needs its issue after
    // this call.
    const int32_t issue = TextListEntryIssue(std::string(TrimBlanks(Grid().At(p.ChumokuGridCol, p.ChumokuGridRow))));
    if (issue == 0) return;
    RemoveCell(p.ChumokuGridCol, p.ChumokuGridRow);
    ClearChumokuFlag(issue, p.ChumokuGridCol);
    RemoveChumokuMenuItem(issue, p.ChumokuGridCol);
    MainState.ListsChanged = true;
}

void Delete1Click() { DeleteBtnClick(); }

void AllDeleteClick() {
    const int32_t col = MainPageState.ChumokuGridCol;
    // Only the column matters here, so a press on an empty cell is enough.
    if (col < 1 || col >= ChumokuGridCols) {
        ShowMsgBox("削除する注目種別を先に指定して下さい。", "", 3);
        return;
    }
    if (!AskOkCancel("指定種別の注目銘柄を全て削除します。\r\nいいですか？")) return;
    for (int32_t r = 1; r <= LastRow(); ++r) {
        std::string& cell = Grid().Cell(col, r);
        if (cell.empty()) continue;
        if (!TextListMode())
            if (const int32_t issue = TextListEntryIssue(cell)) {
                ClearChumokuFlag(issue, col);
                RemoveChumokuMenuItem(issue, col);
            }
        // Cleared after the issue was read from it. Cells whose code is unknown are emptied too.
        cell.clear();
    }
    MainState.ListsChanged = true;
    // A text list's file follows when the page is saved.
    if (!TextListMode()) MainWindowServices().CountChumokuMembers();
}

void KensakuBtnClick() {
    TMainState& m = MainState;
    const int32_t shown = m.MeigaraIndex;
    // The choice is read back from the shared MeigaraIndex. Zero beforehand marks "nothing
    // chosen", and the shown issue is put back before the add.
    m.MeigaraIndex = 0;
    ShowModalForm("TSearchForm");
    const int32_t chosen = m.MeigaraIndex;
    m.MeigaraIndex = shown;
    if (chosen > 0) AddAtSelection(chosen);
}

void MeigaraListBtnClick() {
    if (MainState.MeigaraIndex != 0) AddAtSelection(MainState.MeigaraIndex);
}

void MenuItem1Click() {
    TMainPageState& p = MainPageState;
    if (p.ChumokuGridCol < 1 || p.ChumokuGridCol >= ChumokuGridCols || Grid().At(p.ChumokuGridCol, 0).empty()) {
        WarningBeep();
        ShowMessage("先に追加する位置を選んで下さい。");
        return;
    }
    // A column without a row means the top of the list.
    if (p.ChumokuGridRow == 0) p.ChumokuGridRow = 1;
    const std::string code = InputBox("追加する銘柄コード入力", "４桁コード", "");
    int32_t index = 0;
    if (!MeigaraCodeToIndex(std::string(TrimBlanks(code)), index) || index < 1 || index > MaxMeigaraCount) return;
    // Unlike an add through the search form, the issue typed here also becomes the shown one.
    MainState.MeigaraIndex = index;
    AddAtSelection(index);
}

void TextListBTnClick() {
    TFileRequest request;
    request.Folder = ToQt(ProgramFolder());
    request.Filter = QStringLiteral("Text (*.lst *.txt *.csv);;All (*)");
    const std::string path = ChooseFile(request);
    if (path.empty()) {
        WarningBeep();
        return;
    }
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines)) {
        ShowMessage("指定のﾃｷｽﾄﾌｧｲﾙがありません。");
        return;
    }
    // Without a pressed column the entries go to column 1.
    const int32_t col = std::clamp(MainPageState.ChumokuGridCol, 1, ChumokuGridCols - 1);
    int32_t row = 1;
    while (row <= LastRow() && !Grid().At(col, row).empty()) ++row;
    for (const std::string& line : lines) {
        const int32_t issue = TextListEntryIssue(line);
        if (issue == 0) continue;
        SetChumokuFlag(issue, col);
        // Asks for one spare row: writing row 300 with last row 299 makes the last row 301, so the
        // next line fits without growing.
        if (row > LastRow()) SetChumokuGridRows(row + 2);
        Grid().Cell(col, row++) = TextListEntry(issue);
        AddChumokuMenuItem(issue, col);
        MainState.ListsChanged = true;
    }
}

// Title cell and stored name are reset together; with the name alone, the next
// ChumokuTitlesToNames would restore it from the cell.
void DefaltNameClick() {
    for (int32_t n = 1; n <= ChumokuListCount; ++n) {
        Grid().Cell(n, 0) = "   " + ChumokuDefaultTitle(n);
        Settings.ChumokuName[n] = std::string();
    }
}

void DragModeClick() {
    Settings.DragModeNo = Settings.DragModeNo == 1 ? 2 : 1;
    ChumokuPageState.DragModeCaption = Settings.DragModeNo == 1 ? "ドラッグでコピー" : "ドラッグで移動";
}

void ChangeListBtnClick() {
    TMainState& m = MainState;
    // Must run while mode, caption and cells still belong together. The save sets the mode from
    // the caption, so "Text" in it gives 1 and the toggle below then gives 2.
    if (m.ListsChanged) SaveChumokuEditGrid(m.ChumokuEditMode, ChumokuPageState.ChangeListBtnCaption, Grid());
    m.ChumokuEditMode = m.ChumokuEditMode >= 2 ? 1 : 2;
    ShowChumokuPage(m.ChumokuEditMode);
}

void SetChumokuListColor(int32_t col, TColor color) {
    const uint8_t index = ChumokuListColorIndex(col);
    if (index == 0) return;
    SetSettingColor(index, color);
    // The text lists hold unsaved edits and show no list colours.
    if (!TextListMode()) FillChumokuGrid();
}

void SetListBKColorClick() {
    AskMeigaraListBkColor();
    ApplyBkColor();
}

void CopyFromUserFormatClick() {
    ShowModalForm("TChumokuSubForm");
    TMainWindowServices& window = MainWindowServices();
    window.RepaintMainWindow();
    SaveChumokuEditGrid(MainState.ChumokuEditMode, ChumokuPageState.ChangeListBtnCaption, Grid());
    window.RebuildTextListMenus();
}

// In text-list mode only the titles stand out, in bold. In watch-list mode a whole column, title
// included, has its list's colour, and column 0 keeps the default.
TChumokuCellStyle ChumokuGridDrawCell(int32_t col, int32_t row) {
    TChumokuCellStyle style;
    if (TextListMode()) {
        style.Bold = row == 0;
    } else if (const uint8_t index = ChumokuListColorIndex(col)) {
        style.Color = GetSettingColor(index);
    }
    return style;
}

void SaveChumokuEditGrid(int32_t mode, const std::string& changeListBtnCaption, const TTextGrid& grid) {
    TMainState& m = MainState;
    m.ChumokuEditMode = changeListBtnCaption.find("Text") != std::string::npos ? 1 : 2;
    if (mode == 1) {
        for (int32_t c = 1; c <= ChumokuListCount; ++c) {
            const std::string& title = grid.At(c, 0);
            // A title that still contains the default wording leaves the stored name untouched,
            // whereas ChumokuTitlesToNames empties the name for an exact default title.
            if (title.find("注目銘柄") == std::string::npos)
                Settings.ChumokuName[c] = std::string(CutAtCharBoundary(TrimBlanks(title), 40));
        }
        TMainWindowServices& window = MainWindowServices();
        window.CountChumokuMembers();
        NamesChanged();
        window.DrawChartTitle();
        m.ListsChanged = true;
        SaveMeigaraList(true);
        m.SuppressPaint = 0;
    } else if (mode == 2) {
        for (int32_t c = 1; c <= TextListCount; ++c) {
            const std::filesystem::path file = PageTextListFile(c);
            std::error_code ec;
            // Only files already there are rewritten; none is created. The error code form keeps a
            // failed check from throwing, and that file is skipped.
            if (!std::filesystem::exists(file, ec)) continue;
            std::vector<std::string> entries;
            for (int32_t r = 1; r < grid.RowCount(); ++r) entries.push_back(grid.At(c, r));
            // Columns written before the failure stay written.
            if (!WriteTextListEntries(PathText(file), entries)) return;
        }
        m.ListsChanged = true;
    }
}
