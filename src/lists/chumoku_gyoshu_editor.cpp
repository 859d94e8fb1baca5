/*
 * Edits groups of issues in a grid of its own, one column per group. Open takes the titles from
 * the main INI file and the members from the bits of each master record's UserValue, and Ok writes
 * both back, so group edits stay in the grid until then. Order maps a place on the screen to a
 * grid column; At and Cell apply it, which lets groups be swapped or removed without moving cells.
 * Press records the cell that Release and the commands act on. Paste, SetWatchList and InputMemo
 * also change watch lists or memo files at once.
 */
#include "lists/chumoku_gyoshu_editor.h"

#include "core/color_table.h"
#include "core/main_ini.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/sjis_text.h"
#include "data/chumoku_members.h"
#include "data/issue_change.h"
#include "data/issue_lookup.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/memo_files.h"
#include "data/text_lines.h"
#include "data/watch_lists.h"
#include "lists/chumoku_edit_page.h"
#include "lists/chumoku_export.h"
#include "lists/chumoku_menus.h"
#include "lists/list_menu_builders.h"
#include "lists/text_list_editor.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr char kGroupSection[] = "注目業種";
constexpr size_t kMemoTextMax = 200;
// Tested before a line is added, so a copied text can exceed it by one line.
constexpr size_t kCopyTextMax = 4900;
constexpr size_t kNoteHeadMax = 10;
constexpr int32_t kMemoLinesMax = 3;

// The walks over the master list stop after entry 1000 at the first entry without a code.
bool PastListEnd(int32_t index) { return index > 1000 && MeigaraList->Rec[index].Code == 0; }

// The issue of a cell by its first four characters; 0 when the code is not known.
int32_t IssueOfCell(const std::string& cell) { return cell.empty() ? 0 : TextListEntryIssue(cell); }

std::string TrimmedText(std::string_view text) { return std::string(TrimBlanks(text)); }

// The memo lines of an issue joined with "/", empty lines left out, as the memo note and
// the memo input show them.
std::string JoinedMemo(int32_t index) {
    TStringList lines;
    // A memo that cannot be loaded counts as an empty one.
    if (!LoadMemoFile(index, lines)) return std::string();
    std::string text;
    for (const std::string& line : lines.Lines) {
        if (line.empty()) continue;
        if (!text.empty()) text += "/";
        text += line;
    }
    // Trimmed after the cut, so that a blank left at the cut end goes too.
    return TrimmedText(CutAtCharBoundary(text, kMemoTextMax));
}

void NumberRow(TTextGrid& grid, int32_t row) {
    char text[16];
    std::snprintf(text, sizeof text, "%4d", static_cast<int>(row));
    grid.Cell(0, row) = text;
}

}  // namespace

// The extra column holds the row numbers and the extra row the titles. Order starts with each
// place at its own column, and entry 0 is never moved, so place 0 stays the number column.
TChumokuGyoshuEditor::TChumokuGyoshuEditor() : Grid(ChumokuGyoshuGroups + 1, ChumokuGyoshuDesignRows + 1) {
    for (int32_t p = 0; p <= ChumokuGyoshuGroups; ++p) Order[static_cast<size_t>(p)] = p;
    for (int32_t r = 1; r <= LastRow(); ++r) NumberRow(Grid, r);
}

const std::string& TChumokuGyoshuEditor::At(int32_t place, int32_t row) const {
    // A place out of range must not index Order. Column -1 hands the case to the grid's own
    // treatment of bad columns.
    if (place < 0 || place > ChumokuGyoshuGroups) return Grid.At(-1, row);
    return Grid.At(Order[static_cast<size_t>(place)], row);
}

std::string& TChumokuGyoshuEditor::Cell(int32_t place, int32_t row) {
    if (place < 0 || place > ChumokuGyoshuGroups) return Grid.Cell(-1, row);  // raises
    return Grid.Cell(Order[static_cast<size_t>(place)], row);
}

// Takes the last usable row, not a count, and never shrinks the grid. With last row 20, a request
// for 22 sets 23 rows and numbers 21 and 22.
void TChumokuGyoshuEditor::EnsureRows(int32_t rows) {
    const int32_t last = LastRow();
    if (rows <= last) return;
    Grid.SetRowCount(rows + 1);
    for (int32_t r = last + 1; r <= rows; ++r) NumberRow(Grid, r);
}

void TChumokuGyoshuEditor::Open() {
    // The old selection goes with the old grid, as its place and row would point at other cells
    // after the reload.
    PressCol = PressRow = Pressed = 0;
    Grid = TTextGrid(ChumokuGyoshuGroups + 1, ChumokuGyoshuDesignRows + 1);
    for (int32_t p = 0; p <= ChumokuGyoshuGroups; ++p) Order[static_cast<size_t>(p)] = p;
    for (int32_t r = 1; r <= LastRow(); ++r) NumberRow(Grid, r);
    {
        const TMemIniFile ini(MainIniFileName());
        for (int32_t g = 1; g <= ChumokuGyoshuGroups; ++g)
            Grid.Cell(g, 0) = ini.ReadString(kGroupSection, std::to_string(g), "");
    }
    if (!MeigaraList) return;
    // Every group with members shows them, named or not: a column left unnamed must not
    // hide the later groups, whose bits OK would then clear.
    int32_t next[ChumokuGyoshuGroups + 1];
    for (int32_t& row : next) row = 1;
    for (int32_t i = 1; i <= MaxMeigaraCount && !PastListEnd(i); ++i) {
        const TMeigaraRec& rec = MeigaraList->Rec[i];
        const uint32_t bits = rec.UserValue;
        if (rec.Code == 0 || bits == 0) continue;
        const std::string entry = TextListEntry(i);
        for (int32_t g = 1; g <= ChumokuGyoshuGroups; ++g) {
            // Group g is bit g - 1: a value of 5 (binary 101) puts the issue into groups 1 and 3.
            if ((bits & (1u << (g - 1))) == 0) continue;
            EnsureRows(next[g]);
            Grid.Cell(g, next[g]++) = entry;
        }
    }
}

void TChumokuGyoshuEditor::InsertAt(int32_t place, int32_t row, const std::string& text) {
    // A bad place or row falls back to 1, which AddFromSearch relies on when nothing is pressed.
    if (place < 1 || place > ChumokuGyoshuGroups) place = 1;
    if (row < 1) row = 1;
    // A full column grows by a row rather than losing its last member.
    if (row > LastRow() || !At(place, LastRow()).empty()) EnsureRows(std::max(LastRow(), row) + 1);
    // An occupied target pushes the cells below down, copied from the bottom up so that none is
    // lost. An empty target simply takes the text, and nothing moves.
    if (!At(place, row).empty())
        for (int32_t r = LastRow(); r > row; --r) Cell(place, r) = At(place, r - 1);
    Cell(place, row) = text;
}

// Moves the rest of the column up by one. The last row is then cleared, as it would otherwise
// repeat the entry above it.
void TChumokuGyoshuEditor::RemoveAt(int32_t place, int32_t row) {
    for (int32_t r = row; r < LastRow(); ++r) Cell(place, r) = At(place, r + 1);
    Cell(place, LastRow()).clear();
}

// Gives the last occupied row rather than a true count: entries in rows 1 and 4 give 4. Paste thus
// continues below the entries and leaves gaps alone.
int32_t TChumokuGyoshuEditor::MemberCount(int32_t place) const {
    int32_t last = 0;
    for (int32_t r = 1; r <= LastRow(); ++r)
        if (!At(place, r).empty()) last = r;
    return last;
}

void TChumokuGyoshuEditor::Press(int32_t place, int32_t row) {
    if (place < 1 || place > ChumokuGyoshuGroups || row < 1 || row > LastRow()) return;
    PressCol = place;
    PressRow = row;
    // An empty cell gives 0 here but keeps its place and row, so EnterCode and Paste can still aim
    // at it.
    Pressed = IssueOfCell(At(place, row));
}

bool TChumokuGyoshuEditor::Release(int32_t place, int32_t row) {
    if (Pressed == 0 || !HasPressCol() || PressRow < 1 || (place == PressCol && row == PressRow)) return false;
    // A copy, not a reference, because RemoveAt is about to overwrite the cell.
    const std::string own = At(PressCol, PressRow);
    // The cell is looked up again, since it may have changed after the press.
    if (IssueOfCell(own) == 0) return false;
    if (place < 1 || place > ChumokuGyoshuGroups) place = 1;
    if (row < 1 || row > LastRow()) row = 1;
    const bool sameColumn = place == PressCol;
    // Removal comes first. With a, b, c in rows 1..3, dropping row 1 on row 3 leaves b, c and then
    // gives b, c, a. Inserting first would shift the source row on an upward move.
    RemoveAt(PressCol, PressRow);
    InsertAt(place, row, sameColumn ? own : TextListEntry(Pressed));
    MainState.ListsChanged = true;
    return true;
}

void TChumokuGyoshuEditor::EnterCode() {
    // A group without a title takes no typed codes, and an empty cell in a titled group is enough
    // to choose the place.
    if (!HasPressCol() || Title(PressCol).empty()) {
        WarningBeep();
        ShowMessage("先に追加する業種を選んで下さい。");
        return;
    }
    const std::string code = TrimmedText(InputBox("追加する銘柄コード入力", "４桁コード", ""));
    int32_t index = 0;
    if (code.empty() || !MeigaraCodeToIndex(code, index) || index < 1 || index > MaxMeigaraCount) return;
    InsertAt(PressCol, PressRow >= 1 ? PressRow : 1, TextListEntry(index));
    MainState.ListsChanged = true;
}

void TChumokuGyoshuEditor::AddFromSearch() {
    const int32_t shown = MainState.MeigaraIndex;
    // The chosen issue is read back from this shared index. Zero beforehand means no choice, and
    // the shown issue is restored before the result is checked.
    MainState.MeigaraIndex = 0;
    ShowModalForm("TSearchForm");
    const int32_t chosen = MainState.MeigaraIndex;
    MainState.MeigaraIndex = shown;
    if (chosen < 1 || chosen > MaxMeigaraCount || !MeigaraList || MeigaraList->Rec[chosen].Code == 0) return;
    Pressed = chosen;
    InsertAt(PressCol, PressRow, TextListEntry(chosen));
    // The next add without a press goes to place 1, row 1. Pressed keeps the new issue, so
    // SetWatchList and Ok still act on it.
    PressCol = PressRow = 0;
    MainState.ListsChanged = true;
}

bool TChumokuGyoshuEditor::DeleteOne(std::string& clip) {
    if (Pressed == 0 || !HasPressCol() || PressRow < 1) {
        ShowMessage("削除する銘柄名の指定がありません");
        return false;
    }
    const std::string cell = At(PressCol, PressRow);
    if (IssueOfCell(cell) == 0) {
        WarningBeep();
        return false;
    }
    // The text is handed out before the removal moves the next entry into this cell, which makes
    // the command a cut.
    clip = cell;
    RemoveAt(PressCol, PressRow);
    MainState.ListsChanged = true;
    return true;
}

void TChumokuGyoshuEditor::DeleteGroupMembers() {
    if (!HasPressCol()) {
        ShowMsgBox("削除する注目種別を先に指定して下さい。", "", 3);
        return;
    }
    if (!AskOkCancel("指定種別の銘柄を全て削除します。\r\nいいですか？")) return;
    // Starts at row 1, so the group keeps its title.
    for (int32_t r = 1; r <= LastRow(); ++r) Cell(PressCol, r).clear();
    MainState.ListsChanged = true;
    CountChumokuMembers();
}

bool TChumokuGyoshuEditor::CopyOne(std::string& clip) const {
    if (!HasPressCol() || PressRow < 1) {
        WarningBeep();
        return false;
    }
    clip = At(PressCol, PressRow);
    return true;
}

bool TChumokuGyoshuEditor::CopyGroup(std::string& clip) const {
    if (!HasPressCol()) {
        WarningBeep();
        return false;
    }
    clip.clear();
    for (int32_t r = 1; r <= LastRow(); ++r) {
        const std::string& cell = At(PressCol, r);
        if (cell.empty()) continue;
        if (!clip.empty()) clip += "\r\n";
        clip += cell;
    }
    return true;
}

bool TChumokuGyoshuEditor::CopyGroupLines(std::string& clip) {
    if (!HasPressCol()) {
        ShowMsgBox("コピーする注目種別を指定して下さい。", "", 3);
        return false;
    }
    if (!AskOkCancel("指定行の注目業種をクリップボードへコピーします。\r\nいいですか？")) return false;
    clip.clear();
    for (int32_t r = 1; r <= LastRow() && clip.size() < kCopyTextMax; ++r) {
        // Cells without a known code are left out, because each line is built from the master
        // record. CopyGroup, by contrast, copies the cells as they stand.
        const int32_t index = IssueOfCell(At(PressCol, r));
        if (index == 0) continue;
        const TMeigaraRec& rec = MeigaraList->Rec[index];
        if (!clip.empty()) clip += "\r\n";
        clip += NumToText(static_cast<float>(rec.Code)) + "," + rec.Name.Str();
    }
    return true;
}

void TChumokuGyoshuEditor::Paste(const std::string& clipboardText) {
    if (!HasPressCol()) {
        WarningBeep();
        return;
    }
    const int32_t place = PressCol;
    try {
        // The place was copied above and the row is fixed here, so pasting always starts below the
        // last entry, whatever row was pressed.
        int32_t row = MemberCount(place) + 1;
        for (const std::string& line : SplitTextLines(clipboardText)) {
            // A column never holds more rows than the master list has entries.
            if (row > MaxMeigaraCount) break;
            const int32_t code = CodeFromClipboardLine(line);
            const int32_t index = code >= 1000 && code <= 9999 ? IssueOfCell(std::to_string(code)) : 0;
            if (index == 0) continue;
            EnsureRows(row);
            Cell(place, row++) = TextListEntry(index);
            MainState.ListsChanged = true;
            // A place up to ChumokuListCount also stands for the watch list of the same number: a
            // paste into place 3 joins list 3 as well. Issues already in that list are skipped, so
            // their menu item is not added twice.
            if (place <= ChumokuListCount && !IsChumokuMeigara(index, place)) {
                SetChumokuFlag(index, place);
                AddChumokuMenuItem(index, place);
            }
        }
    } catch (const std::exception&) {
        // The rows pasted so far stay.
    }
}

std::vector<std::string> SplitMemoAnswer(const std::string& answer) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (int32_t n = 1; n <= kMemoLinesMax; ++n) {
        // The last permitted line searches for no further slash and takes the rest: "a/b/c/d"
        // gives "a", "b" and "c/d".
        const size_t slash = n < kMemoLinesMax ? answer.find('/', start) : std::string::npos;
        const std::string part = answer.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // The first line is kept as typed; later ones are cut and trimmed. An answer ending in "/"
        // gives an empty last line, as substr accepts a start equal to the length.
        lines.push_back(n == 1 ? part : TrimmedText(CutAtCharBoundary(part, kMemoTextMax)));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return lines;
}

void TChumokuGyoshuEditor::InputMemo() {
    const int32_t index = HasPressCol() && PressRow >= 1 ? IssueOfCell(At(PressCol, PressRow)) : 0;
    if (index == 0) {
        WarningBeep();
        return;
    }
    TMeigaraRec& rec = MeigaraList->Rec[index];
    bool confirmed = false;
    const std::string answer =
        InputBox(rec.Name.Str() + "のメモ入力", "複数行は/で区切る(最大３行)", JoinedMemo(index), &confirmed);
    // An empty answer is treated like a cancel, so a stored memo is not emptied from here.
    if (!confirmed || answer.empty()) return;
    TStringList memo;
    for (const std::string& line : SplitMemoAnswer(answer)) memo.Add(line);
    if (!SaveMemoFile(index, memo)) {
        ShowMsgBox("MEMOをファイルへ出力出来ません。", "", 1);
        return;
    }
    // Set only once the file is written, because NoteAt loads a memo on the strength of this mark.
    rec.HasMemo = 1;
    MainState.ListsChanged = true;
}

void TChumokuGyoshuEditor::SetWatchList(int32_t list) {
    if (Pressed == 0) {
        ShowMessage("先に指定銘柄を選んで下さい。");
        return;
    }
    // Only lists 1..5 can be joined here. Another number takes the issue out of every watch list.
    if (list >= 1 && list <= 5) {
        if (!IsChumokuMeigara(Pressed, list)) {
            SetChumokuFlag(Pressed, list);
            AddChumokuMenuItem(Pressed, list);
        }
    } else {
        // Menu items go before the flags: once the flags are cleared, nothing would tell which
        // lists had held the issue.
        for (int32_t n = 1; n <= ChumokuListCount; ++n)
            if (IsChumokuMeigara(Pressed, n)) RemoveChumokuMenuItem(Pressed, n);
        ClearChumokuFlag(Pressed, 0);
    }
    CountChumokuMembers();
    MainState.ListsChanged = true;
    if (HasPressCol() && PressRow >= 1) Cell(PressCol, PressRow) = TextListEntry(Pressed);
}

bool KigyoProfitNote(const TKigyoRec& rec, std::string& text, TColor& color) {
    const int32_t current = rec.Tandoku[5].Keijo;
    const int32_t last = rec.Tandoku[4].Keijo;
    // A zero on either side gives no note, and a zero in the earlier figure would also be divided
    // by.
    if (current == 0 || last == 0) return false;
    // A rise from 200 to 250 gives 25. The difference is taken in 64 bits, as two 32-bit values
    // far apart could overflow.
    const double rate = static_cast<double>(static_cast<int64_t>(current) - last) / last * 100.0;
    const int64_t p = static_cast<int64_t>(RoundHalfEven(rate));
    // A change that rounds to nothing gives no note: 1000 to 1004 is 0.4 percent and becomes 0.
    if (p == 0) return false;
    const std::string head = rec.Tandoku[5].Kessanki.Str() + (p > 0 ? "増益(" : "減益(");
    // Only the head is cut to its limit; the number and "%)" always follow whole. The sign is
    // dropped, as the wording and the colour already carry it.
    text = std::string(CutAtCharBoundary(head, kNoteHeadMax)) + std::to_string(p > 0 ? p : -p) + "%)";
    color = p > 0 ? clBlue : clRed;
    return true;
}

TChumokuGyoshuNote TChumokuGyoshuEditor::NoteAt(int32_t place, int32_t row) const {
    TChumokuGyoshuNote note;
    if (place < 1 || place > ChumokuGyoshuGroups || row < 1) return note;
    const int32_t index = IssueOfCell(At(place, row));
    if (index == 0) return note;
    const TMeigaraRec& rec = MeigaraList->Rec[index];
    note.Name = rec.Name.Str();
    // A memo takes precedence over the profit note. When it turns out empty, the profit note is
    // still tried.
    if (rec.HasMemo != 0) {
        note.Comment = JoinedMemo(index);
        if (!note.Comment.empty()) return note;
    }
    if (!MainState.KigyoDataOpen && !Settings.KigyoDataFlag) return note;
    TKigyoRec kigyo;
    // When no rate can be formed, comment and colour keep their initial values and only the name
    // is shown.
    if (ReadKigyoRecordInto(index, kigyo)) KigyoProfitNote(kigyo, note.Comment, note.Color);
    return note;
}

TColor TChumokuGyoshuEditor::CellColor(int32_t place, int32_t row) const {
    if (place < 1 || place > ChumokuGyoshuGroups || row < 1) return clWindowText;
    const int32_t index = IssueOfCell(At(place, row));
    const int32_t list = index != 0 ? GetChumokuNo(index) : 0;
    return list != 0 ? GetSettingColor(ChumokuListColorIndex(list)) : clWindowText;
}

void TChumokuGyoshuEditor::Ok() {
    if (MeigaraList) {
        for (int32_t i = 1; i <= MaxMeigaraCount; ++i) {
            // All bits go before the grid is read back, so that removed members lose theirs.
            // Clearing before the end test covers the end entry itself.
            MeigaraList->Rec[i].UserValue = 0;
            if (PastListEnd(i)) break;
        }
        // Bits follow the place, not the grid column, which is what makes a swap or removal
        // permanent: place 3 sets the value 4. An issue in several groups collects several bits.
        for (int32_t place = 1; place <= ChumokuGyoshuGroups; ++place)
            for (int32_t r = 1; r <= LastRow(); ++r)
                if (const int32_t index = IssueOfCell(At(place, r)))
                    MeigaraList->Rec[index].UserValue |= 1u << (place - 1);
    }
    // The issue last pressed or found by search becomes the shown one.
    if (Pressed != 0) {
        MainState.MeigaraIndex = Pressed;
        ResetForIssueChange();
        KigyoIndex = 0;
    }
    TMemIniFile ini(MainIniFileName());
    // Titles are stored in the same place order as the bits, so that names and members match at
    // the next Open.
    for (int32_t place = 1; place <= ChumokuGyoshuGroups; ++place)
        ini.WriteString(kGroupSection, std::to_string(place), Title(place));
    // A failed write is only reported; the members set above stay changed and the steps below
    // still run.
    if (!ini.UpdateFile()) ShowMsgBox("注目業種の名称を書き込めません(" + MainIniFileName() + ")。", "", 1);
    UpdateChumokuGyoshuMenu();
    MainState.ListsChanged = true;
    MainWindowServices().RepaintMainWindow();
}

void TChumokuGyoshuEditor::SwapPlaces(int32_t a, int32_t b) {
    if (a < 1 || a > ChumokuGyoshuGroups || b < 1 || b > ChumokuGyoshuGroups) return;
    // Only the mapping changes: title and members follow together, since row 0 belongs to the same
    // column.
    std::swap(Order[static_cast<size_t>(a)], Order[static_cast<size_t>(b)]);
}

void TChumokuGyoshuEditor::RemovePlace(int32_t place) {
    if (place < 1 || place > ChumokuGyoshuGroups) return;
    // The column number is kept because the shift below overwrites this entry of Order.
    const int32_t column = Order[static_cast<size_t>(place)];
    // Starts at row 0, so the title goes as well.
    for (int32_t r = 0; r <= LastRow(); ++r) Grid.Cell(column, r).clear();
    for (int32_t p = place; p < ChumokuGyoshuGroups; ++p) Order[static_cast<size_t>(p)] = Order[static_cast<size_t>(p + 1)];
    // The emptied column returns at the last place, so each column stays mapped exactly once. With
    // four groups, removing place 2 turns 1, 2, 3, 4 into 1, 3, 4, 2.
    Order[ChumokuGyoshuGroups] = column;
}

void TChumokuGyoshuEditor::SetTitle(int32_t place, const std::string& name) {
    if (place >= 1 && place <= ChumokuGyoshuGroups) Cell(place, 0) = name;
}
