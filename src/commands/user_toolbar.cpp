/*
 * Keeps three things in step: the toolbar slots, the button states the window mirrors, and the
 * settings file. Loading empties the slots, reads the key bindings and then the toolbar entries,
 * derives a button from each entry and has the window update. The popup and drag handlers change
 * the slots first, write the file and load it again, so the file decides what the buttons finally
 * show. A drag leaves its start button in MainState, and the drop compares itself with that to
 * choose between a click and a move.
 */
#include "commands/user_toolbar.h"

#include "commands/command_catalog.h"
#include "commands/execute_command.h"
#include "commands/key_commands.h"
#include "core/field_split.h"
#include "core/main_ini.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "data/bookmark_text.h"
#include "data/issue_lookup.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

std::array<TToolButtonState, UserToolButtonCount + 1> UserToolButtons = {};

namespace {

constexpr char kToolBarSection[] = "toolbar";
constexpr char kKeyTableSection[] = "keytable";
constexpr int32_t kIssueCommand = 1;
constexpr int32_t kTranslucencyCommand = 217;

int32_t MaxButtons() {
    // The clamp keeps slot and button indexes inside their arrays whatever number the settings
    // hold; at 0 the loops over the slots do not run.
    return std::clamp<int32_t>(Settings.MaxToolButtonNum, 0, UserToolButtonCount);
}

bool MainIniExists() {
    // With the error_code overload a path that cannot be queried counts as a missing file instead
    // of throwing.
    std::error_code ec;
    return std::filesystem::exists(ExactSysPath(MainIniFileName()), ec);
}

bool IsCommandNumber(int32_t n) { return n >= 1 && n <= CommandCount; }

bool HasCaption(const std::string& caption) { return !TrimBlanks(caption).empty(); }

std::string_view Field(const std::vector<std::string_view>& fields, std::size_t i) {
    return i < fields.size() ? fields[i] : std::string_view();
}

void ReadKeyTable(const TCustomIniFile& ini) {
    std::vector<std::string_view> fields;
    for (int32_t n = 1; n <= CommandCount; ++n) {
        const std::string value = ini.ReadString(kKeyTableSection, std::to_string(n), "");
        // The fields are views, so they are used up while value is still alive. A command without
        // an entry reads as empty text, which replaces its old binding.
        SplitFieldViews(':', value, fields);
        TKeyAssignRec& entry = Settings.KeyTable[n];
        entry.Key = TrimBlanks(Field(fields, 0));
        entry.Modifier = Field(fields, 1);
    }
}

// An issue button's stored hint "D/name [6Q7203]" names the issue by the four characters
// three after a "[" whose "]" stands seven further on: the hint becomes the code, the
// market and the formal name. Any other hint stays as stored.
std::string IssueHint(const std::string& hint) {
    const std::size_t open = FindSjisChar(hint, '[');
    // The length test stands before hint[open + 7] so that a cut-off hint is not read past its
    // end. In "D/name [6Q7203]" the "[" is at 7 and the "]" at 14, and the four characters from 10
    // give "7203".
    if (open == std::string::npos || open + 7 >= hint.size() || hint[open + 7] != ']')
        return hint;
    int32_t index = 0;
    if (!MeigaraList || !MeigaraInfo || !MeigaraCodeToIndex(hint.substr(open + 3, 4), index) ||
        index < 1 || index > MaxMeigaraCount)
        return hint;
    const TMeigaraRec& rec = MeigaraList->Rec[index];
    const std::string formal = rec.FormalName.Str();
    // The half-width mark is added only when the formal name does not carry the full-width one
    // already.
    const bool etf = rec.GyoshuCode == 38 && formal.find("ＥＴＦ") == std::string::npos;
    return NumToText(static_cast<float>(rec.Code)) + " " +
           GetSijoShortName(MeigaraInfo->Rec[index].Sijo) + " " + (etf ? " ETF " : "") + " " +
           formal;
}

void HideButtonsAbove(int32_t max) {
    for (int32_t k = max + 1; k <= UserToolButtonCount; ++k) UserToolButtons[k].Visible = false;
}

void ReadToolBar(const TCustomIniFile& ini) {
    std::vector<std::string_view> fields;
    int32_t p = 0;
    // j counts the keys of the section, p the slots taken: with keys 1 and 3 filled and 2 empty,
    // key 3 lands in slot 2. p cannot pass j, so it stays within the limit.
    for (int32_t j = 1; j <= MaxButtons(); ++j) {
        const std::string value = ini.ReadString(kToolBarSection, std::to_string(j), "");
        if (value.empty()) continue;  // a gap takes no slot
        ++p;
        SplitFieldViews(':', value, fields);
        TToolBarItemRec& slot = UserToolBarItems[p];
        TToolButtonState& button = UserToolButtons[p];
        const int32_t number = TextToInt(Field(fields, 0));
        if (IsCommandNumber(number)) {
            slot.CommandNo = number;
            slot.Caption = Field(fields, 1);
            slot.Hint = Field(fields, 2);
        } else {
            // An entry without a valid command still takes slot p, so the buttons after it keep
            // their distance from those before it.
            slot = TToolBarItemRec{};
        }
        button.Caption = slot.Caption.Str();
        button.Hint = UserToolButtonHint(slot);
        button.Enabled = UserToolButtonEnabled(number);
        button.Visible = HasCaption(button.Caption);
    }
}

// Moves the slot (and its button's caption) from index from to index to; the slots
// between shift by one toward from.
void MoveSlot(int32_t from, int32_t to) {
    // The slot is set aside first because the first copy overwrites it. Moving 2 to 5 copies 3, 4
    // and 5 into 2, 3 and 4 and then fills 5. Of the button only the caption moves; both callers
    // save and reload afterwards, which rebuilds the hint, enabled state and visibility.
    const TToolBarItemRec slot = UserToolBarItems[from];
    const std::string caption = UserToolButtons[from].Caption;
    const int32_t step = to < from ? -1 : 1;
    for (int32_t k = from; k != to; k += step) {
        UserToolBarItems[k] = UserToolBarItems[k + step];
        UserToolButtons[k].Caption = UserToolButtons[k + step].Caption;
    }
    UserToolBarItems[to] = slot;
    UserToolButtons[to].Caption = caption;
}

// Whether the slot's stored hint names the shown issue.
bool HintNamesIssue(const std::string& hint, const TMeigaraRec& rec) {
    switch (Settings.DataKind) {
    case 3: {
        const std::size_t close = FindSjisChar(hint, ']');
        // The four characters before the "]" must equal the code; close >= 4 keeps the start
        // position from wrapping below zero.
        return close != std::string::npos && close >= 4 &&
               hint.compare(close - 4, 4, NumToText(static_cast<float>(rec.Code))) == 0;
    }
    case 0:
    case 6:
    case 7: {
        const std::size_t slash = FindSjisChar(hint, '/');
        const std::size_t open = FindSjisChar(hint, '[');
        // A "[" before the "/" is refused because the length open - slash - 1 would wrap round.
        // From "D/name [6Q7203]" the part compared is "name", without its trailing blank.
        if (slash == std::string::npos || open == std::string::npos || open < slash) return false;
        return TrimBlanks(std::string_view(hint).substr(slash + 1, open - slash - 1)) ==
               rec.Name.View();
    }
    default:
        return false;
    }
}

const TMeigaraRec* ShownIssue() {
    const int32_t index = MainState.MeigaraIndex;
    if (!MeigaraList || index < 1 || index > MaxMeigaraCount) return nullptr;
    return &MeigaraList->Rec[index];
}

void ReloadAndRelayout(bool redraw) {
    // Loading empties the slots and fills them from the file, so a caller must have written its
    // change before this call or the change is lost.
    LoadUserToolBar();
    MainWindowServices().LayoutMainWindow(redraw, MainState.MeigaraIndex);
}

void ClickToolButton(int32_t t) {
    TMainWindowServices& window = MainWindowServices();
    // The copy keeps the command, caption and hint as they were at the click, even if a call below
    // changes the slots.
    const TToolBarItemRec slot = UserToolBarItems[t];
    const int32_t number = slot.CommandNo;
    // Recorded before the checks below, so a click on an empty slot stores 0 here as well.
    MainState.LastCommandNo = number;
    window.MarkUserToolButton(0);
    if (number == kIssueCommand) window.MarkUserToolButton(t);  // stays down while shown
    if (!IsCommandNumber(number) || !HasCaption(UserToolButtons[t].Caption)) return;
    if (Settings.DispMode == 4 && slot.Caption.Str().find("複") == std::string::npos) {
        MainState.Controls.CommentPanelVisible = true;
        Settings.DispMode = 8;
        window.LayoutMainWindow(false, MainState.MeigaraIndex);
    }
    window.ShowChartPage();
    ExecuteCommand("ToolButton" + std::to_string(t), number, t, slot.Hint.Str());
}

// The number the drag handlers give a button: buttons past the usable ones count as the
// last usable one.
int32_t ButtonNumber(int32_t n) {
    // With 20 usable buttons 5 stays 5, while 25 and 0 both give 20. With none usable the result
    // is 0, which the drop handler refuses.
    const int32_t max = MaxButtons();
    return n >= 1 && n < max ? n : max;
}

}  // namespace

bool UserToolButtonEnabled(int32_t number) {
    return number != kTranslucencyCommand || MainWindowServices().CanMakeWindowTranslucent();
}

std::string UserToolButtonHint(const TToolBarItemRec& slot) {
    const int32_t n = slot.CommandNo;
    if (IsCommandNumber(n)) {
        const std::string key = KeyBindingSuffix(Settings.KeyTable[n]);
        if (!key.empty()) return CommandCaption(CommandCatalog[n]) + key;
    }
    return IssueHint(slot.Hint.Str());
}

void LoadUserToolBar() {
    ClearUserToolBarItems();
    const int32_t max = MaxButtons();
    try {
        const std::string file = MainIniExists() ? MainIniFileName() : DefaultIniFileName();
        const TMemIniFile ini(file);
        // The bindings must be read before the toolbar, because ReadToolBar builds each button's
        // hint from Settings.KeyTable.
        ReadKeyTable(ini);
        HideButtonsAbove(max);
        if (Settings.UseToolBarFlag) ReadToolBar(ini);
    } catch (...) {
        // Repeated here because the failure may have come before the call above; the window update
        // below runs in either case.
        HideButtonsAbove(max);
        ShowMessage("ユーザー･ツールバーの設定に失敗しました。");
    }
    MainWindowServices().UpdateUserToolButtons();
}

void SaveUserToolBar() {
    const std::string file = MainIniFileName();
    TMemIniFile ini(file);
    // Empty slots are written too, as "  0::". That text is not empty, so the next load keeps the
    // gap instead of closing it.
    for (int32_t k = 1; k <= MaxButtons(); ++k) {
        const TToolBarItemRec& slot = UserToolBarItems[k];
        ini.WriteString(kToolBarSection, std::to_string(k),
                        ToolBarEntryText(slot.CommandNo, slot.Caption, slot.Hint));
    }
    if (!ini.UpdateFile()) ReportSettingsWriteFailure(file);
}

std::string ToolBarEntryText(int32_t number, const std::string& caption,
                             const std::string& hint) {
    // The longest int32_t text has 11 characters, so it fits with its terminator; 7 gives "  7".
    char text[16];
    std::snprintf(text, sizeof text, "%3d", static_cast<int>(number));
    return std::string(text) + ":" + caption + ":" + hint;
}

void WriteToolBarEntry(const std::string& section, const std::string& key,
                       const std::string& value) {
    if (!MainIniExists()) return;
    TIniFile ini(MainIniFileName());
    if (!ini.WriteString(section, key, value)) ReportSettingsWriteFailure(MainIniFileName());
}

int32_t CalcUserToolBarRows(int32_t& perRow, int32_t reserved, int32_t clientWidth,
                            int32_t buttonWidth) {
    perRow = 0;
    if (!Settings.UseToolBarFlag) return 0;
    if (UserToolButtons[1].Caption.empty()) LoadUserToolBar();
    int32_t n = 0;
    for (int32_t k = 1; k <= UserToolButtonCount; ++k)
        if (HasCaption(UserToolButtons[k].Caption)) ++n;
    const int64_t room = static_cast<int64_t>(clientWidth) - reserved;
    // Takes the fewest rows whose width stays strictly below the room, rounding the buttons per
    // row up. 20 buttons of 60 in a room of 900 need 1200 in one row, but 10 across need 600 in
    // two, so the result is 2 with perRow 10. The 64-bit product cannot overflow, and perRow stays
    // 0 when nothing fits.
    for (int32_t rows = 1; rows <= 5; ++rows) {
        const int32_t across = (n + rows - 1) / rows;
        if (static_cast<int64_t>(across) * buttonWidth < room) {
            perRow = across;
            return rows;
        }
    }
    return 0;
}

void pmAddToUserToolBarClick() {
    const TMeigaraRec* issue = ShownIssue();
    if (issue == nullptr) return;
    // Command number 0 marks a free slot; when the usable slots are all taken, nothing is added.
    int32_t s = 1;
    while (s <= MaxButtons() && UserToolBarItems[s].CommandNo != 0) ++s;
    if (s > MaxButtons()) return;
    const std::string name = issue->Name.Empty() ? issue->FormalName.Str() : issue->Name.Str();
    std::string entry;
    MakeBookmarkText(entry);
    TToolBarItemRec& slot = UserToolBarItems[s];
    slot.CommandNo = kIssueCommand;
    slot.Caption = CopySjisLeft(name, 6);
    slot.Hint = entry;
    // The text is taken back from the slot, so the file gets the caption and hint as the slot
    // holds them. It must be written before the reload below.
    WriteToolBarEntry(kToolBarSection, std::to_string(s),
                      "1:" + slot.Caption.Str() + ":" + slot.Hint.Str());
    ReloadAndRelayout(true);
    MainWindowServices().ShowMeigaraChart();
}

void pmDeleteFromUserToolBarClick() {
    const TMeigaraRec* issue = ShownIssue();
    if (issue == nullptr) return;
    const int32_t max = MaxButtons();
    // Searching down from the last usable slot finds the last match; 0 means that none matched or
    // no slot is usable.
    int32_t found = max;
    while (found >= 1 && !HintNamesIssue(UserToolBarItems[found].Hint.Str(), *issue)) --found;
    if (found < 1) return;
    // Moving the slot to the end closes its gap: with 20 slots and a match at 5, slots 6 to 20
    // become 5 to 19, and slot 20 is then emptied.
    MoveSlot(found, max);
    UserToolBarItems[max] = TToolBarItemRec{};
    UserToolButtons[max].Caption.clear();
    SaveUserToolBar();
    ReloadAndRelayout(true);
    MainWindowServices().ShowMeigaraChart();
}

void ToolButtonStartDrag(int32_t n) { MainState.DragToolButtonIndex = ButtonNumber(n); }

void ToolButtonDragDrop(int32_t n) {
    MainWindowServices().ShowChartPage();
    const int32_t t = ButtonNumber(n);
    const int32_t s = MainState.DragToolButtonIndex;
    if (t < 1) return;
    // Both numbers went through ButtonNumber, so a press and release on a button past the usable
    // ones counts as a click on the last usable one.
    if (t == s) {
        ClickToolButton(t);
        return;
    }
    // The start index comes from shared state and may be 0, so it is checked before MoveSlot uses
    // it as an array index.
    if (s < 1 || s > UserToolButtonCount) return;
    MoveSlot(s, t);
    SaveUserToolBar();
    ReloadAndRelayout(false);
}

void mnToolBarFlatClick() {
    if (Settings.DispMode != 8) {
        WarningBeep();
        return;
    }
    MainState.mnToolBarFlat = !MainState.mnToolBarFlat;
    // The menu state and the setting must stay equal, so both are set before the window is updated
    // and painted.
    Settings.ToolBarFlatFlag = MainState.mnToolBarFlat;
    MainWindowServices().UpdateUserToolButtons();
    MainWindowServices().FormPaint();
}
