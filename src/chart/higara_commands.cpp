/*
 * Keeps the three day lists and colours held in Settings, places a set on the chart from them and
 * runs the menu commands around it. HigaraMenuMakeNew picks list n and raises its HigaraMakeNew
 * flag, and AddHigaraSet draws a set and stores it as a line record. The editing mode lives in
 * MainState (mnHigaraEdit, the HigaraMakeNew flags, the two grab flags), the stored sets in
 * LineTable. HigaraMenuDelete records each set for undo before removing it, which
 * HigaraMenuRestore relies on.
 */
#include "chart/higara_commands.h"

#include "chart/cross_cursor.h"
#include "chart/higara_set_drawing.h"
#include "chart/line_drawing.h"
#include "chart/line_store.h"
#include "chart/line_tool_commands.h"
#include "chart/line_tool_hooks.h"
#include "chart/line_undo.h"
#include "core/color_table.h"
#include "core/field_split.h"
#include "core/text_parse.h"
#include "data/chart_pixels.h"
#include "data/chart_units.h"
#include "data/line_files.h"
#include "data/state_queries.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/line_table.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <exception>
#include <vector>

namespace {

constexpr uint8_t ciHigara = 76;  // clhigara: the set being placed

// Gate of mnDispTatiaiClick: for a DataKind other than 0, 3, 6 and 7 that command returns before
// it changes any state.
bool DataKindTakesLines() {
    const uint8_t k = Settings.DataKind;
    return k == 0 || k == 3 || k == 6 || k == 7;
}

void ClearMakeNew() {
    for (bool& flag : MainState.HigaraMakeNew) flag = false;
}

// AddHigaraSet stores kind 2 only, but kind 3 counts as a set too, so deleting and closing have to
// go through this test.
bool IsSet(const TLineRec& r) { return r.Kind == 2 || r.Kind == 3; }

// Returns a reference, so callers can store through it. A number other than 1 and 2 lands on list
// 3, hence callers must check the range 1..3 themselves.
ShortString<255>& DayListSetting(int32_t n) {
    return n == 1 ? Settings.HigaraDate1 : n == 2 ? Settings.HigaraDate2 : Settings.HigaraDate3;
}

TColor& ColorSetting(int32_t n) {
    return n == 1 ? Settings.HigaraColor1 : n == 2 ? Settings.HigaraColor2 : Settings.HigaraColor3;
}

// The message of a failing list n, or the empty text when it is valid.
std::string CheckDayList(int32_t n, const std::string& text) {
    // Both message tables are indexed with n - 1 without a check, so n must be 1..3.
    static const char* const empty[] = {"日柄の日付がありません。", "日柄２の日付がありません。",
                                        "日柄３の日付がありません。"};
    static const char* const invalid[] = {"日柄１の日付設定が不正です。", "日柄２の日付設定が不正です。",
                                          "日柄３の日付設定が不正です。"};
    std::vector<std::string_view> fields;
    // An empty text is not split at all: fields stays empty and the list gets the "no dates"
    // message, not the "invalid" one.
    if (!text.empty()) SplitFieldViews(',', text, fields);
    if (fields.size() > static_cast<size_t>(MaxHigaraDays))
        return "設定区関数が" + std::to_string(MaxHigaraDays) + "を超えています。";
    if (fields.empty()) return empty[n - 1];
    // Each day must exceed the one before: "9,17,26" passes, "9,9,26" fails at the second 9
    // because 9 <= 9, and a leading 0 fails because the first day must be at least 1.
    int32_t before = 0;
    for (std::string_view f : fields) {
        const int32_t day = TextToInt(f);
        if (day <= 0 || day <= before) return invalid[n - 1];
        before = day;
    }
    return std::string();
}

}  // namespace

std::string HigaraDayList(int32_t n) { return n >= 1 && n <= 3 ? DayListSetting(n).Str() : std::string(); }

TColor HigaraColor(int32_t n) { return n >= 1 && n <= 3 ? ColorSetting(n) : clBlack; }

// Works in a fixed order: draw, snap the start to its bar, read date and price from the snapped
// point, then derive the end point from it. The record is written last from these MainState
// fields, so a fault earlier on stores nothing.
void AddHigaraSet(int32_t x, int32_t y, TColor color, const std::string& dayList,
                  int32_t recordNo, int32_t lineLength) {
    TMainState& m = MainState;
    try {
        m.HigaraEditList = dayList;
        m.HigaraEditListSaved = dayList;
        const int32_t w = CandleDotWidth();
        // Rounds x to the nearest multiple of the candle pitch: with w = 7, x = 24 gives (24 + 3)
        // / 7 * 7 = 21. The check on w avoids a division by zero.
        if (w > 0) x = (x + w / 2) / w * w;
        // DrawHigaraSet takes the list by non-const reference, so it gets a copy of the const
        // argument.
        std::string days = dayList;
        DrawHigaraSet(pmXor, false, false, x, y, color, days, false, lineLength);
        SnapPointToBar(x, y);
        m.PenPosX = x;
        m.PenPosY = y;
        m.EditDate1 = XToDateText(x).substr(0, 6);
        m.EditPrice1 = YToPrice(y);
        m.LineAnchorX = HigaraSetEndX(x, dayList);
        m.LineAnchorY = y;
        m.EditDate2 = XToDateText(m.LineAnchorX);
        m.EditPrice2 = YToPrice(y);
        AddLineRecord(2, m.MeigaraIndex, {m.PenPosX, m.PenPosY}, {m.LineAnchorX, m.LineAnchorY},
                      m.EditDate1, m.EditDate2, m.EditPrice1, m.EditPrice2, dayList,
                      static_cast<int32_t>(color), 1, recordNo, lineLength);
    } catch (const std::exception&) {
    }
    m.SuppressPaint = 0;
}

void EndHigaraEdit() {
    try {
        MainState.mnHigaraEdit = false;
        ClearMakeNew();
        ShowHigaraMenuWindow(false);
    } catch (const std::exception&) {
    }
}

void ClearHigaraLabelTables() {
    for (THigaraLabel& label : MainState.HigaraLabelTable1) label = THigaraLabel();
    for (THigaraLabel& label : MainState.HigaraLabelTable2) label = THigaraLabel();
}

bool ValidateHigaraDates(const std::array<std::string, 3>& lists) {
    for (int32_t n = 1; n <= 3; ++n) {
        ShortString<255>& setting = DayListSetting(n);
        setting = lists[n - 1];
        // The check reads the setting back instead of the argument, so it judges the text that was
        // really stored.
        const std::string message = CheckDayList(n, setting.Str());
        if (!message.empty()) {
            ShowMessage(message);
            return false;
        }
    }
    return true;
}

bool HigaraParaOk(const std::array<std::string, 3>& lists, const std::string& lineLength) {
    const bool valid = ValidateHigaraDates(lists);
    Settings.HigaraLineLength = TextToInt(lineLength);
    return valid;
}

bool PickHigaraColor(int32_t n) {
    if (n < 1 || n > 3) return false;
    // The picker works on a copy; when it returns false the stored colour stays as it was.
    TColor color = ColorSetting(n);
    if (!PickLineColor(color)) return false;
    ColorSetting(n) = color;
    return true;
}

void mnDispTatiaiClick() {
    TMainState& m = MainState;
    if (!DataKindTakesLines()) return;
    MainWindowServices().ShowChartPage();
    m.ChartPageActive = true;
    m.SuppressPaint = 0;
    m.mnDispTatiai = !m.mnDispTatiai;
    Settings.DispTatiaiFlag = m.mnDispTatiai;
    // Switching the display either way also ends editing and drops both grabs, so no half-finished
    // mouse action outlives the change.
    EndHigaraEdit();
    m.HigaraLengthGrab = false;
    m.HigaraSetGrab = false;
    try {
        // The file is read only when no lines are in memory; lines already loaded are kept. A
        // fault while loading is swallowed, and the repaint below still happens.
        if (m.mnDispTatiai && (!LineTable || LineTable->Count == 0)) LoadLineFile(m.MeigaraIndex);
    } catch (const std::exception&) {
    }
    m.SuppressPaint = 0;
    MainWindowServices().RepaintMainWindow();
}

// A toggle that is refused with a beep on a composite display, away from the chart page or while
// line editing is on: the two editing modes exclude each other.
void mnHigaraEditClick() {
    TMainState& m = MainState;
    if (IsCompositeDisplay() || !m.ChartPageActive) {
        WarningBeep();
        return;
    }
    if (!ChartTakesLines()) return;
    if (m.mnLineEdit) {
        WarningBeep();
        return;
    }
    m.mnHigaraEdit = !m.mnHigaraEdit;
    ClearMakeNew();
    m.SelectionMark = {};
    m.ListsChanged = true;
    m.sbStartThisPointDown = false;
    m.sbTatiaiRateBtn = false;
    m.HigaraSetGrab = false;
    m.HigaraLengthGrab = false;
    // List 1 is the working list until HigaraMenuMakeNew chooses another.
    m.HigaraEditList = Settings.HigaraDate1.Str();
    // Sets can't be edited unseen, so entering the mode also switches their display on, in the
    // menu state and in the settings.
    if (!m.mnDispTatiai) {
        m.mnDispTatiai = true;
        Settings.DispTatiaiFlag = true;
        try {
            if (LineTable && LineTable->Count > 0 && LoadLineFile(m.MeigaraIndex))
                DrawLines(CandleDotWidth());
        } catch (const std::exception&) {
        }
    }
    ShowHigaraMenuWindow(m.mnHigaraEdit);
}

// Arms the placing of set n: one flag is raised after all are cleared, other pending mouse actions
// are dropped, and the set's list and colour become the current ones.
void HigaraMenuMakeNew(int32_t n) {
    TMainState& m = MainState;
    if (n < 1 || n > 3) return;
    if (IsCompositeDisplay()) {
        WarningBeep();
        return;
    }
    if (!m.ChartPageActive) return;
    if ((m.mnPlusCursor && m.ChartMouseX != 0) || m.ChartMouseY != 0)
        DrawPlusCursor(m.ChartMouseX, m.ChartMouseY, Settings.PlusCursorPenWidth);
    m.ChartMouseX = m.ChartMouseY = 0;
    ClearMakeNew();
    m.HigaraMakeNew[n - 1] = true;
    m.sbStartThisPointDown = false;
    m.sbTatiaiRateBtn = false;
    m.HigaraSetGrab = false;
    m.HigaraLengthGrab = false;
    m.PenPosX = m.PenPosY = 0;
    m.HigaraEditList = HigaraDayList(n);
    SetSettingColor(ciHigara, HigaraColor(n));
    m.SuppressPaint = 0;
}

void HigaraMenuDelete() {
    TMainState& m = MainState;
    ClearMakeNew();
    if (IsCompositeDisplay()) {
        WarningBeep();
        return;
    }
    try {
        if (LineTable && LineTable->Count > 0) {
            int32_t i = 1;
            // Stops at the first record of kind 0 as well as at Count, so the used records are
            // taken to lie without gaps from place 1.
            while (i <= LineTable->Count && LineTable->Lines[i].Kind != 0) {
                TLineRec& r = LineTable->Lines[i];
                // Only sets of the shown bar period are deleted. Sets of other periods and
                // ordinary lines are stepped over.
                if (!IsSet(r) || r.AshiKind != Settings.AshiKind) {
                    ++i;
                    continue;
                }
                // The undo entry must be made while place i still holds the record. After the
                // removal i is not advanced, so that the record now in that place is looked at
                // next.
                PushLineUndo(LineUndoDeleteAllSets, i, 1);
                int32_t x = r.Point1.X;
                int32_t y = r.Point1.Y;
                std::string days = r.Text.Str();
                DrawHigaraSet(pmXor, false, false, x, y, static_cast<TColor>(r.Color), days, false,
                              r.LineLength);
                RemoveLineRecord(i);
            }
            SaveLineFile(m.MeigaraIndex);
        }
    } catch (const std::exception&) {
    }
    m.HigaraSetGrab = false;
    if (Settings.HigaraRedraw || CommandLineParams().empty()) RedrawChartKeepingUndo();
    m.SuppressPaint = 0;
}

void HigaraMenuClose() {
    EndHigaraEdit();
    MainState.SuppressPaint = 0;
    if (!LineTable) return;
    // One set is enough to need a repaint, so the search ends at the first; without sets the
    // window is left alone.
    for (int32_t i = 1; i <= LineTable->Count; ++i) {
        if (IsSet(LineTable->Lines[i])) {
            MainWindowServices().RepaintMainWindow();
            return;
        }
    }
}

void HigaraMenuPara() {
    ClearMakeNew();
    try {
        ShowHigaraParaWindow();
    } catch (const std::exception&) {
    }
    // Outside the try block, so the chart is redrawn with the current settings even when the
    // parameter window fails.
    RedrawChartKeepingUndo();
}

void HigaraMenuRestore() {
    if (!LineTable || LineTable->UndoCount == 0) {
        WarningBeep();
        return;
    }
    // The undo changes LineTable in memory first; only then is the file written, so it holds the
    // restored lines.
    UndoLineEdit();
    WriteLineFile(MainState.MeigaraIndex);
    RedrawChartKeepingUndo();
}

void HigaraMenuRedraw() { RedrawChartKeepingUndo(); }

// Activating the tool window cancels a pending placement, but leaves the editing mode itself on.
void HigaraMenuActivate() { ClearMakeNew(); }
