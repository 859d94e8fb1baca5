/*
 * Edits the user toolbar and the key table behind the setup window. Grid row k,
 * UserToolBarItems[k] and UserToolButtons[k] describe the same button, counted from 1, and have to
 * move together. Adding a command ends in InsertToolBarCommand; after inserting, deleting or
 * moving, ApplyUserToolBarItems derives the buttons from the slots. Those edits change the shared
 * slots at once, but the ini file is written only by SaveToolBarSetup. FillToolBarGrid and
 * FillKeyGrid must have sized the grids before that.
 */
#include "commands/tool_bar_setup.h"

#include "commands/command_catalog.h"
#include "commands/user_toolbar.h"
#include "core/main_ini.h"
#include "core/message_box.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/bookmark_text.h"
#include "data/issue_lookup.h"
#include "data/meigara_list.h"
#include "data/shohin_table.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t kIssueCommand = 1;
constexpr std::size_t kKeyTextChars = 10;

int32_t MaxButtons() {
    // Clamped to the size of the slot arrays, so loops up to this value stay inside them even when
    // the setting holds a larger or negative number.
    return std::clamp<int32_t>(Settings.MaxToolButtonNum, 0, UserToolButtonCount);
}

// The rows that are grid rows, slots and buttons at once.
int32_t RowLimit(const TToolBarGrid& grid) { return std::min(grid.LastRow(), MaxButtons()); }

bool RowHoldsCommand(int32_t row) {
    // The range is tested before the slot is read, so callers may ask about a neighbouring row
    // without checking it themselves.
    return row >= 1 && row <= UserToolButtonCount && UserToolBarItems[row].CommandNo != 0;
}

void ShowRowContent(TToolBarGrid& grid, int32_t row, const std::string& function,
                    const std::string& caption) {
    if (row < 1 || row > grid.LastRow()) return;
    grid.Rows[row] = {function, caption};
}

// Row to takes row from's grid texts, slot and button caption.
void CopyRow(TToolBarGrid& grid, int32_t from, int32_t to) {
    // No range check here: callers keep both rows within 1..RowLimit. Visible is not copied, as
    // ApplyUserToolBarItems sets it from the slot afterwards.
    grid.Rows[to] = grid.Rows[from];
    UserToolBarItems[to] = UserToolBarItems[from];
    UserToolButtons[to].Caption = UserToolButtons[from].Caption;
}

void ClearRow(TToolBarGrid& grid, int32_t row) {
    grid.Rows[row] = {};
    UserToolBarItems[row] = TToolBarItemRec{};
    UserToolButtons[row].Caption.clear();
}

void SwapRows(TToolBarGrid& grid, int32_t a, int32_t b) {
    std::swap(grid.Rows[a], grid.Rows[b]);
    std::swap(UserToolBarItems[a], UserToolBarItems[b]);
    std::swap(UserToolButtons[a].Caption, UserToolButtons[b].Caption);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The bytes after position pos, at most count of them.
std::string After(const std::string& text, std::size_t pos, std::size_t count) {
    return pos + 1 < text.size() ? text.substr(pos + 1, count) : std::string();
}

int32_t ShownIssueCode() {
    const int32_t index = MainState.MeigaraIndex;
    if (!MeigaraList || index < 1 || index > MaxMeigaraCount) return 0;
    return MeigaraList->Rec[index].Code;
}

// Slot r of command 1 names the shown issue by its history text T. False when the slot
// keeps the empty caption and the grid row is not to show T.
bool NameIssueButton(TToolBarItemRec& slot, const std::string& t) {
    // The second byte of a Shift_JIS character can have the value of '[', so a plain byte search
    // could stop inside a character.
    const std::size_t open = FindSjisChar(t, '[');
    if (open == std::string::npos) return false;
    const std::size_t slash = FindSjisChar(t, '/');
    switch (Settings.DataKind) {
    case 0:
        // Takes the text between '/' and '['. In "1/ABC[" the slash is at 1 and the bracket at 5,
        // so 5 - 1 - 1 = 3 bytes from position 2 give "ABC".
        if (slash != std::string::npos && slash < open)
            slot.Caption = t.substr(slash + 1, open - slash - 1);
        slot.Hint = t;
        return true;
    case 3:
    case 5: {
        // The four-byte code starts three bytes after '[', or four when a non-digit stands there:
        // "[xx1234" and "[xxx1234" both give "1234". A text too short for four bytes is turned
        // down, which also keeps substr in range.
        std::size_t start = open + 3;
        if (start < t.size() && !IsDigit(t[start])) ++start;
        if (start + 4 > t.size()) return false;
        int32_t index = 0;
        // Only the success of the lookup matters; an unknown code leaves the button with its
        // standard caption.
        if (!MeigaraCodeToIndex(t.substr(start, 4), index)) return false;
        if (slash != std::string::npos) {
            slot.Caption = CopySjisLeft(After(t, slash, 20), 6);
            slot.Hint = t;
        }
        return true;
    }
    case 6:
        if (slash != std::string::npos) {
            // With a digit after the slash, the caption is the first two bytes of the commodity's
            // name and up to four bytes after the slash: name "ABCD" and text "x/1234[" give
            // "AB1234".
            if (slash + 1 < t.size() && IsDigit(t[slash + 1])) {
                std::string name;
                GetShohinName(ShownIssueCode(), name);
                slot.Caption = name.substr(0, 2) + After(t, slash, 4);
            } else {
                slot.Caption = CopySjisLeft(After(t, slash, 20), 6);
            }
        }
        slot.Hint = t;
        return true;
    case 7:
        if (slash != std::string::npos) slot.Caption = CopySjisLeft(After(t, slash, 20), 6);
        slot.Hint = t;
        return true;
    default:
        return true;  // no issue data: the empty caption of command 1 stays
    }
}

std::string UpperKeyText(const std::string& text) {
    return Cp932Upper(std::string_view(text).substr(0, std::min(text.size(), kKeyTextChars)));
}

}  // namespace

std::string ButtonCountCaption() {
    return "ボタン数の設定(" + std::to_string(Settings.MaxToolButtonNum) + ")";
}

void FillToolBarGrid(TToolBarGrid& grid) {
    const int32_t max = MaxButtons();
    // One row more than there are buttons, because row 0 is unused: 5 buttons need rows 0 to 5.
    grid.Rows.assign(static_cast<std::size_t>(max) + 1, {});
    for (int32_t k = 1; k <= max; ++k) {
        const TToolBarItemRec& slot = UserToolBarItems[k];
        const int32_t n = slot.CommandNo;
        // An empty slot or a number outside the catalog leaves its row blank, and the catalog is
        // not read out of range.
        if (n < 1 || n > CommandCount) continue;
        // For command 1 the hint holds the issue's own text, which says more than the general
        // command caption.
        const std::string function =
            n == kIssueCommand ? slot.Hint.Str() : CommandCaption(CommandCatalog[n]);
        grid.Rows[k] = {function, slot.Caption.Str()};
    }
    if (grid.SelectedRow > max) grid.SelectedRow = max;
}

std::string KeyGridCommandText(int32_t number) {
    // Command 1 has no editable key: FillKeyGrid starts at 2 and SaveToolBarSetup stores an empty
    // binding for it.
    if (number == kIssueCommand) return "------------";
    if (number < 1 || number > CommandCount) return std::string();
    return CommandCaption(CommandCatalog[number]);
}

void FillKeyGrid(TKeyGrid& grid) {
    grid.Rows.assign(CommandCount + 1, {});
    for (int32_t k = 2; k <= CommandCount; ++k) {
        const TKeyAssignRec& entry = Settings.KeyTable[k];
        grid.Rows[k] = {Cp932Upper(entry.Modifier.View()), Cp932Upper(entry.Key.View())};
    }
}

std::vector<std::string> CategoryCommandRows(int32_t category) {
    std::vector<std::string> rows;
    for (int32_t n = 1; n <= CommandCount; ++n) {
        const int32_t own = CommandCategory(n);
        // The value CommandCategoryCount stands for the whole list: it takes any command whose
        // category is not 0.
        const bool listed = category == CommandCategoryCount ? own != 0 : own == category;
        // Drops the first three bytes of the catalog text, which must be at least that long or
        // substr throws.
        if (listed) rows.push_back(std::string(CommandCatalog[n]).substr(3));
    }
    return rows;
}

int32_t LastUsedToolBarRow() {
    // Searching from the end finds the highest used row despite gaps: with rows 1, 2 and 5 in use
    // the result is 5.
    for (int32_t k = MaxButtons(); k >= 1; --k)
        if (RowHoldsCommand(k)) return k;
    return 0;
}

void InsertToolBarCommand(TToolBarGrid& grid, int32_t a) {
    if (a < 1 || a > CommandCount) return;
    const int32_t last = RowLimit(grid);
    int32_t r = grid.SelectedRow < 1 ? 1 : grid.SelectedRow;
    if (r > last) return;
    if (RowHoldsCommand(r)) {
        // Runs from the bottom up so that a row is copied before it is overwritten. With last = 5
        // and r = 2 the copies are 4 to 5, 3 to 4 and 2 to 3, after which row 2 is cleared for the
        // new command.
        for (int32_t k = last; k > r; --k) CopyRow(grid, k - 1, k);
        ClearRow(grid, r);
    } else if (r > 1 && !RowHoldsCommand(r - 1)) {
        // An empty row below another empty row would leave a gap, so the command goes right after
        // the last used one: with rows 1 to 3 in use and row 7 selected, it lands in row 4 and the
        // selection follows.
        r = std::min(LastUsedToolBarRow() + 1, last);
        grid.SelectedRow = r;
    }
    TToolBarItemRec& slot = UserToolBarItems[r];
    // The catalog texts go in first, so command 1 still has a caption and a hint when
    // NameIssueButton returns false below.
    slot.CommandNo = a;
    slot.Hint = CommandCaption(CommandCatalog[a]);
    slot.Caption = CommandButtonCaptions[a];
    UserToolButtons[r].Caption = slot.Caption.Str();
    UserToolButtons[r].Visible = true;
    ShowRowContent(grid, r, CommandCaption(CommandCatalog[a]), slot.Caption.Str());
    if (a == kIssueCommand) {
        std::string t;
        MakeBookmarkText(t);
        // On success the grid shows the issue's text in place of the command caption, matching
        // what FillToolBarGrid later reads from the hint.
        if (NameIssueButton(slot, t)) {
            UserToolButtons[r].Caption = slot.Caption.Str();
            ShowRowContent(grid, r, t, slot.Caption.Str());
        }
    }
    ApplyUserToolBarItems();
}

void ApplyUserToolBarItems() {
    // A fault while building a button is dropped, so the window still gets its update with the
    // buttons done so far. A slot without a command, or with an empty caption, hides its button.
    try {
        for (int32_t k = 1; k <= MaxButtons(); ++k) {
            const TToolBarItemRec& slot = UserToolBarItems[k];
            TToolButtonState& button = UserToolButtons[k];
            if (slot.CommandNo == 0) {
                button.Visible = false;
                continue;
            }
            button.Caption = slot.Caption.Str();
            button.Hint = UserToolButtonHint(slot);
            button.Enabled = UserToolButtonEnabled(slot.CommandNo);
            button.Visible = !button.Caption.empty();
        }
    } catch (...) {
    }
    MainWindowServices().UpdateUserToolButtons();
}

void PickToolBarMenuRow(TToolBarGrid& grid, const std::string& row) {
    // The command number is the first three digits, so "012..." means 12. Rows that don't start
    // with three digits are ignored without a message.
    if (row.size() < 3 || !std::all_of(row.begin(), row.begin() + 3, IsDigit)) return;
    const int32_t number = TextToInt(std::string_view(row).substr(0, 3));
    bool full = true;
    // Stops at the first free row. With a button count of 0 the loop does not run and the toolbar
    // counts as full.
    for (int32_t k = 1; k <= MaxButtons() && full; ++k) full = RowHoldsCommand(k);
    if (full) {
        ShowMessage("ﾎﾞﾀﾝの数は最大" + std::to_string(Settings.MaxToolButtonNum) +
                    "個です。追加出来ません。");
        return;
    }
    InsertToolBarCommand(grid, number);
}

void PickShownIssueCategory(TToolBarGrid& grid) {
    // InsertToolBarCommand would take row 1 when nothing is selected; here the user has to choose
    // the position first.
    if (grid.SelectedRow < 1) {
        ShowMessage("挿入位置を先に選んでください。");
        return;
    }
    InsertToolBarCommand(grid, kIssueCommand);
}

void SearchIssueForToolBar(TToolBarGrid& grid) {
    if (Settings.DataKind < 3 || Settings.DataKind > 5) {
        ShowMsgBox("銘柄検索は株式ﾃﾞｰﾀ使用時のみです。", "", 3);
        return;
    }
    Settings.DispMode = 8;
    // Without the search window there is no issue picked to add.
    if (!ShowModalForm("TSearchForm")) return;
    InsertToolBarCommand(grid, kIssueCommand);
}

void DeleteToolBarRow(TToolBarGrid& grid) {
    const int32_t r = grid.SelectedRow;
    const int32_t last = RowLimit(grid);
    if (r < 1 || r > last) {
        WarningBeep();
        return;
    }
    // Runs from the top down, the reverse of inserting: with r = 2 and last = 5, rows 3, 4 and 5
    // move to 2, 3 and 4. Row 5 would then be there twice, so it is cleared.
    for (int32_t k = r; k < last; ++k) CopyRow(grid, k + 1, k);
    ClearRow(grid, last);
    ApplyUserToolBarItems();
}

void MoveToolBarRowUp(TToolBarGrid& grid) {
    const int32_t r = grid.SelectedRow;
    if (r < 1) {
        ShowMessage("先にデータをｸﾘｯｸして下さい。");
        return;
    }
    if (r == 1 || r > RowLimit(grid) || !RowHoldsCommand(r)) {
        WarningBeep();
        return;
    }
    // The selection moves along with the row, so repeated calls carry the same button further up.
    SwapRows(grid, r, r - 1);
    grid.SelectedRow = r - 1;
    ApplyUserToolBarItems();
}

void MoveToolBarRowDown(TToolBarGrid& grid) {
    const int32_t r = grid.SelectedRow;
    if (r < 1) {
        ShowMessage("先に移動する行をｸﾘｯｸして下さい。");
        return;
    }
    // Unlike moving up, the row below must hold a command too, so a button can't be moved down
    // into the empty rows.
    if (r >= RowLimit(grid) || !RowHoldsCommand(r) || !RowHoldsCommand(r + 1)) {
        WarningBeep();
        return;
    }
    SwapRows(grid, r, r + 1);
    grid.SelectedRow = r + 1;
    ApplyUserToolBarItems();
}

bool AskToolButtonCount(TToolBarGrid& grid) {
    bool confirmed = false;
    const std::string answer =
        InputBox("ツールバーボタン数の指定(最大８０)", "最大ボタン数を入力して下さい。",
                 std::to_string(Settings.MaxToolButtonNum), &confirmed);
    // A cancelled box ends here without the answer being examined.
    return confirmed && SetToolButtonCount(grid, answer);
}

bool SetToolButtonCount(TToolBarGrid& grid, const std::string& answer) {
    const int32_t value = TextToInt(TrimBlanks(answer));
    if (value > ToolBarMaxButtonLimit) {
        WarningBeep();
        ShowMessage("最大数は" + std::to_string(ToolBarMaxButtonLimit) + "までです。");
        return false;
    }
    // A toolbar needs at least one row; 0 or less would leave a grid without rows.
    if (value < 1) {
        WarningBeep();
        ShowMessage("ボタン数は1から" + std::to_string(ToolBarMaxButtonLimit) +
                    "までの数を入力して下さい。");
        return false;
    }
    // With row 12 as the last one used, 11 is refused and 12 accepted, so shrinking removes only
    // empty rows, even when there are gaps further up.
    if (value < LastUsedToolBarRow()) {
        ShowMessage("設定されているボタン数より少なく出来ません。");
        return false;
    }
    Settings.MaxToolButtonNum = value;
    // Resizing keeps the existing rows and adds blank ones; the extra one is the unused row 0.
    grid.Rows.resize(static_cast<std::size_t>(value) + 1);
    if (grid.SelectedRow > value) grid.SelectedRow = value;
    return true;
}

void SaveToolBarSetup(const TToolBarGrid& grid, const TKeyGrid& keys) {
    const std::string file = MainIniFileName();
    TMemIniFile ini(file);
    const int32_t last = RowLimit(grid);
    for (int32_t k = 1; k <= last; ++k) {
        TToolBarItemRec& slot = UserToolBarItems[k];
        // The grid's caption, which the user may have edited, replaces the slot's; command number
        // and hint still come from the slot.
        const std::string& caption = grid.Rows[k][1];
        ini.WriteString("toolbar", std::to_string(k),
                        ToolBarEntryText(slot.CommandNo, caption, slot.Hint.Str()));
        slot.Caption = caption;
        UserToolButtons[k].Caption = slot.Caption.Str();
    }
    for (int32_t k = 1; k <= CommandCount; ++k) {
        TKeyGridRow row;
        // Command 1 and commands without a row in the key grid get an empty binding. An unfilled
        // key grid would therefore wipe the whole key table.
        if (k < static_cast<int32_t>(keys.Rows.size()) && k != kIssueCommand) row = keys.Rows[k];
        TKeyAssignRec& entry = Settings.KeyTable[k];
        entry.Modifier = UpperKeyText(row.Modifier);
        entry.Key = UpperKeyText(row.Key);
        // Stored as key, colon, modifier, for example "F5:S" for Shift+F5.
        ini.WriteString("keytable", std::to_string(k), entry.Key.Str() + ":" + entry.Modifier.Str());
    }
    // A failed write is reported, but the changes stay in force in memory, and the window is
    // updated all the same.
    if (!ini.UpdateFile()) ReportSettingsWriteFailure(file);
    MainWindowServices().UpdateUserToolButtons();
    MainWindowServices().LayoutMainWindow(false, MainState.MeigaraIndex);
}
