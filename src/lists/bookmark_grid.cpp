/*
 * Keeps the bookmark lists as grid rows and converts them to and from the entries of the main INI
 * file. ShowBookMarkEntry splits a stored entry into cells and BookMarkRowEntry joins them again;
 * hidden columns carry the parts that the shown cells cannot express. TBookMarkEditor works on one
 * list at a time: an issue is first chosen as SourceIndex, then PutSource writes it into a row,
 * and the other commands move, clear or mark rows. Changed records that the grid has to be written
 * before another list replaces it or the editor is closed with OK.
 */
#include "lists/bookmark_grid.h"

#include "core/main_ini.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "lists/parse_list_caption.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <cstdio>
#include <utility>

namespace {

// Loops that clear, copy or swap a row run to this column, so the hidden cells travel with the
// shown ones. They begin at 1, because column 0 holds the fixed row number.
constexpr int32_t kLastCol = BookMarkGridCols - 1;

const char* const kTitles[BookMarkShownCols] = {"No.", "種別", "CODE", "銘柄名", "足"};
const char* const kSpacerCells[5] = {"", "----", "-------", "----------", "---"};

const char* const kStockKind = "  株";
const char* const kPeriodCells[3] = {" 日", " 週", " 月"};
const char kPeriodLetters[3] = {'D', 'W', 'M'};

std::string Section(int32_t list) { return "book_mark" + std::to_string(list); }
// Keys count from 0: row 1 is "book0" and row 40 is "book39".
std::string Key(int32_t row) { return "book" + std::to_string(row - 1); }

// The cast matters: as signed char, the Shift-JIS bytes from 0x80 up would be negative and be cut
// off as blanks.
std::string TrimRight(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return std::string(text.substr(0, end));
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string RowNumber(int32_t row) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d", static_cast<int>(row));
    return text;
}

void PrepareGrid(TTextGrid& grid) {
    grid.SetRowCount(BookMarkGridRows + 1);
    grid.ClearRows(0);
    for (int32_t c = 0; c < BookMarkShownCols; ++c) grid.Cell(c, 0) = kTitles[c];
    for (int32_t r = 1; r <= BookMarkGridRows; ++r) grid.Cell(0, r) = RowNumber(r);
}

// The last shown issue of the data kind; 1 for a kind that keeps none.
int32_t LastIssueOfDataKind() {
    const int32_t kind = Settings.DataKind;
    return kind == 0 || (kind >= 3 && kind <= 7) ? LastShownIssueOfKind(kind) : 1;
}

// Column 0 is left out, since its number is there even in an empty row.
bool RowHasEntry(const TTextGrid& grid, int32_t row) {
    for (int32_t c = 1; c < BookMarkShownCols; ++c)
        if (!grid.At(c, row).empty()) return true;
    return false;
}

}  // namespace

// "D/ABC [5D1234]" gives the letter "D", the name "ABC" and the bracket "5D1234]". The second
// character of the bracket is the kind, here a stock, and the code "1234" follows it up to the
// "]". An empty entry leaves the row blank apart from its number.
void ShowBookMarkEntry(TTextGrid& grid, int32_t row, const std::string& stored) {
    for (int32_t c = 1; c <= kLastCol; ++c) grid.Cell(c, row).clear();
    const std::string entry = TrimRight(stored);
    if (entry.empty()) return;
    if (entry[0] == '-') {
        for (int32_t c = 1; c < BookMarkShownCols; ++c) grid.Cell(c, row) = kSpacerCells[c];
        return;
    }
    const size_t slash = entry.find('/');
    const std::string letter(TrimBlanks(std::string_view(entry).substr(0, slash)));
    const std::string rest = slash == std::string::npos ? std::string() : entry.substr(slash + 1);
    // A plain find could stop inside a character: the long vowel mark "ー" is 0x81 0x5B in
    // Shift-JIS, and 0x5B is also "[".
    const size_t open = FindSjisChar(rest, '[');
    const std::string name = TrimRight(std::string_view(rest).substr(0, open));
    const std::string bracket = open == std::string::npos ? std::string() : rest.substr(open + 1);
    if (!bracket.empty()) {
        const char kind = bracket.size() >= 2 ? bracket[1] : 0;
        const size_t close = bracket.find(']');
        const std::string code =
            bracket.size() > 2 ? bracket.substr(2, close == std::string::npos ? std::string::npos : close - 2)
                               : std::string();
        switch (kind) {
            case 'C':
                grid.Cell(1, row) = "  商";
                grid.Cell(2, row) = code;
                break;
            case 'D':
            case 'Q':
                grid.Cell(1, row) = kStockKind;
                // Cannot run past the end: a kind was read, so the bracket has at least two
                // characters.
                grid.Cell(2, row) = bracket.substr(2, 4);
                break;
            case 'T': grid.Cell(1, row) = "ﾃｷｽﾄ"; break;
            case 'U': grid.Cell(1, row) = " USA"; break;
            default: break;
        }
    }
    grid.Cell(3, row) = " " + name;
    // A letter other than D, W or M leaves the period cell empty; the hidden column below still
    // keeps it for writing back.
    for (int k = 0; k < 3; ++k)
        if (letter.size() == 1 && letter[0] == kPeriodLetters[k]) grid.Cell(4, row) = kPeriodCells[k];
    // Stored without its "[" but with the "]", which is how BookMarkRowEntry puts it back for a
    // kind it does not rebuild, such as " USA".
    grid.Cell(BookMarkBracketCol, row) = bracket;
    grid.Cell(BookMarkPeriodLetterCol, row) = letter;
}

// The reverse of ShowBookMarkEntry: the cells "  株", "1234", " ABC" and " 日" become "D/ABC
// [5D1234]". The name decides whether there is an entry at all; without one the row is written as
// empty.
std::string BookMarkRowEntry(const TTextGrid& grid, int32_t row) {
    const std::string name(TrimBlanks(grid.At(3, row)));
    // Any name with three dashes counts as a spacer. The text written starts with "-", by which
    // ShowBookMarkEntry knows it again.
    if (name.find("---") != std::string::npos) return "----------";
    if (name.empty()) return std::string();
    const std::string period(TrimBlanksLeft(grid.At(4, row)));
    // The hidden letter is a fallback; a period shown in the cell replaces it in the loop below.
    std::string letter = grid.At(BookMarkPeriodLetterCol, row);
    for (int k = 0; k < 3; ++k)
        if (period == TrimBlanksLeft(kPeriodCells[k])) letter = std::string(1, kPeriodLetters[k]);
    std::string entry = letter + "/" + name;
    const std::string& kind = grid.At(1, row);
    const std::string& code = grid.At(2, row);
    if (Contains(kind, "株"))
        entry += " [5D" + code + "]";
    else if (Contains(kind, "商"))
        entry += " [5C" + code + "]";
    else if (Contains(kind, "ﾃｷｽﾄ"))
        entry += "[5T" + code + "]";
    else if (!grid.At(BookMarkBracketCol, row).empty())
        entry += " [" + grid.At(BookMarkBracketCol, row);
    return entry;
}

// A missing key reads as an empty row. After an error the rows read so far stay in the grid, and
// the rest stay blank.
void LoadBookMarkGrid(TTextGrid& grid, int32_t list) {
    try {
        PrepareGrid(grid);
        TIniFile ini(MainIniFileName());
        for (int32_t r = 1; r <= BookMarkGridRows; ++r)
            ShowBookMarkEntry(grid, r, ini.ReadString(Section(list), Key(r), ""));
    } catch (...) {
        ShowMessage("ブックマーク読込でエラーがありました");
    }
}

// Empty rows are written too, so that an entry deleted in the grid does not survive in the file.
// An exception comes back as false, and the caller reports it.
bool SaveBookMarkGrid(const TTextGrid& grid, int32_t list) {
    try {
        TMemIniFile ini(MainIniFileName());
        for (int32_t r = 1; r <= BookMarkGridRows; ++r)
            ini.WriteString(Section(list), Key(r), BookMarkRowEntry(grid, r));
        return ini.UpdateFile();
    } catch (...) {
        return false;
    }
}

TBookMarkEditor::TBookMarkEditor() : Grid(BookMarkGridCols, BookMarkGridRows + 1) { PrepareGrid(Grid); }

void TBookMarkEditor::Open() {
    ListNo = 1;
    SelectedRow = 0;
    SourceIndex = 0;
    Changed = false;
    LoadBookMarkGrid(Grid, ListNo);
}

void TBookMarkEditor::ChangeList(int32_t list) {
    if (list < 1 || list > 3) return;
    // SaveList writes the grid under ListNo, so this must come before ListNo changes; the other
    // order would put the old rows into the new list.
    if (Changed) SaveList();
    ListNo = list;
    LoadBookMarkGrid(Grid, ListNo);
    Changed = false;
}

void TBookMarkEditor::SaveList() {
    if (!SaveBookMarkGrid(Grid, ListNo)) ReportSettingsWriteFailure(MainIniFileName());
}

// The length is in bytes. An unknown code beeps and leaves the earlier source as it was.
void TBookMarkEditor::CodeChanged(const std::string& text) {
    if (text.size() != 4) return;
    int32_t index = 0;
    if (!MeigaraCodeToIndex(text, index) || index < 1 || index > MaxMeigaraCount) {
        WarningBeep();
        return;
    }
    SourceIndex = index;
    PutSource();
}

bool TBookMarkEditor::SearchNames(const std::string& part, std::vector<std::string>& lines) const {
    lines.clear();
    if (part.empty()) {
        ShowMessage("銘柄名を入力して下さい。");
        return false;
    }
    if (!MeigaraList) return true;
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        // Empty codes among the first 300 records do not end the search; the first one after them
        // does.
        if (i > 300 && rec.Code == 0) break;
        if (rec.Name.View().find(part) == std::string_view::npos) continue;
        // The code has to stand first, because ChooseSearchLine reads the issue back from the
        // first four bytes.
        lines.push_back(NumToText(static_cast<float>(rec.Code)) + rec.Name.Str() + "[" +
                        std::to_string(i) + "]");
    }
    return true;
}

void TBookMarkEditor::ChooseSearchLine(const std::string& line) {
    // Cleared first, so that after a failed choice AddClick asks for an issue and does not add the
    // one chosen before.
    SourceIndex = 0;
    const std::string code = TrimRight(std::string_view(line).substr(0, 4));
    int32_t index = 0;
    if (MeigaraList && MeigaraCodeToIndex(code, index) && index >= 1 && index <= MaxMeigaraCount &&
        MeigaraList->Rec[index].Code != 0) {
        SourceIndex = index;
        return;
    }
    ShowMsgBox("この銘柄はありません。", "", 3);
}

void TBookMarkEditor::AddClick() {
    if (SourceIndex == 0) {
        ShowMessage("先に転送元の銘柄を選んでください。");
        return;
    }
    if (!MeigaraList || MeigaraList->Rec[SourceIndex].Name.Empty()) {
        ShowMessage("指定の銘柄はありません");
        return;
    }
    PutSource();
}

void TBookMarkEditor::PutSource() {
    if (!MeigaraList || SourceIndex < 1 || SourceIndex > MaxMeigaraCount) return;
    int32_t row = SelectedRow;
    if (row < 1 || row > BookMarkGridRows) {
        // Without a selected row the first row with a blank name is taken, or the last row when
        // all are filled. That row becomes the selected one, so a second add meets it and asks
        // before overwriting.
        row = BookMarkGridRows;
        for (int32_t r = 1; r <= BookMarkGridRows; ++r)
            if (TrimBlanks(Grid.At(3, r)).empty()) {
                row = r;
                break;
            }
        SelectedRow = row;
    }
    if (!Grid.At(1, row).empty() && !AskOkCancel("既設の銘柄に上書きします。\r\nいいですか？")) return;
    const TMeigaraRec& rec = MeigaraList->Rec[SourceIndex];
    // Also removes the bracket and period letter that the former entry left in the hidden columns.
    ClearRow(row);
    Grid.Cell(1, row) = kStockKind;
    Grid.Cell(2, row) = NumToText(static_cast<float>(rec.Code));
    Grid.Cell(3, row) = " " + rec.Name.Str();
    Grid.Cell(4, row) = kPeriodCells[0];
    Changed = true;
}

void TBookMarkEditor::MoveRow(int32_t from, int32_t to) {
    for (int32_t c = 1; c <= kLastCol; ++c) Grid.Cell(c, to) = Grid.At(c, from);
}

void TBookMarkEditor::ClearRow(int32_t row) {
    for (int32_t c = 1; c <= kLastCol; ++c) Grid.Cell(c, row).clear();
}

void TBookMarkEditor::UpClick() {
    if (SelectedRow < 2 || SelectedRow > BookMarkGridRows) {
        WarningBeep();
        return;
    }
    for (int32_t c = 1; c <= kLastCol; ++c) std::swap(Grid.Cell(c, SelectedRow), Grid.Cell(c, SelectedRow - 1));
    // The selection follows the entry, so repeated presses carry it further up.
    --SelectedRow;
    Changed = true;
}

void TBookMarkEditor::DownClick() {
    if (SelectedRow < 1 || SelectedRow >= BookMarkGridRows) {
        WarningBeep();
        return;
    }
    for (int32_t c = 1; c <= kLastCol; ++c) std::swap(Grid.Cell(c, SelectedRow), Grid.Cell(c, SelectedRow + 1));
    ++SelectedRow;
    Changed = true;
}

void TBookMarkEditor::DeleteClick() {
    if (SelectedRow < 1 || SelectedRow > BookMarkGridRows) {
        WarningBeep();
        return;
    }
    // Copies upwards from the selected row, so each row is read before it is overwritten: for row
    // 38 of 40, 39 goes to 38, 40 to 39, and row 40 is cleared.
    for (int32_t r = SelectedRow; r < BookMarkGridRows; ++r) MoveRow(r + 1, r);
    ClearRow(BookMarkGridRows);
    Changed = true;
}

void TBookMarkEditor::SpaceClick() {
    Changed = true;
    if (SelectedRow < 1 || SelectedRow > BookMarkGridRows) {
        WarningBeep();
        return;
    }
    // The shift below pushes the last row out of the grid, hence the question when it holds
    // something.
    if (RowHasEntry(Grid, BookMarkGridRows) &&
        !AskOkCancel("最後の銘柄は削除されます。\r\nいいですか？"))
        return;
    // Runs from the bottom: for row 38 of 40, 39 goes to 40 and 38 to 39. Going down from the top
    // would copy the selected row into all those below it.
    for (int32_t r = BookMarkGridRows; r > SelectedRow; --r) MoveRow(r - 1, r);
    ClearRow(SelectedRow);
}

void TBookMarkEditor::PeriodClick(int32_t ashi) {
    Changed = true;
    if (SelectedRow < 1 || SelectedRow > BookMarkGridRows || ashi < 0 || ashi > 2) {
        WarningBeep();
        return;
    }
    // Changing the shown cell is enough, as BookMarkRowEntry prefers it to the hidden letter.
    Grid.Cell(4, SelectedRow) = kPeriodCells[ashi];
}

void TBookMarkEditor::OkClick() {
    if (Changed) SaveList();
    Changed = false;
    TMainWindowServices& window = MainWindowServices();
    window.BuildListMenus();
    // Set before the chart call, so that the issue last shown for the data kind is the current one
    // when the chart is drawn.
    MainState.MeigaraIndex = LastIssueOfDataKind();
    window.ShowMeigaraChart();
}

void TBookMarkEditor::CancelClick() { MainState.MeigaraIndex = LastIssueOfDataKind(); }
