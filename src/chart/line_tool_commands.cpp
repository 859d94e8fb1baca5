/*
 * Carries out the line tool window's commands on the shown issue's line table. Commands on one
 * line start from the selection in MainState. Those that change or delete a line take off the
 * selection mark and push the undo entry while the record still holds its old state; then they
 * update the chart by XOR drawing and write the file. Commands that redraw the whole chart go
 * through one function that carries the undo store across the reload.
 */
#include "chart/line_tool_commands.h"

#include "chart/chart_colors.h"
#include "chart/line_commands.h"
#include "chart/line_drawing.h"
#include "chart/line_store.h"
#include "chart/line_tool_hooks.h"
#include "chart/line_undo.h"
#include "chart/redraw_chart.h"
#include "chart/xor_drawing.h"
#include "core/color_table.h"
#include "data/chart_pixels.h"
#include "data/chart_units.h"
#include "data/line_files.h"
#include "data/state_queries.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/line_table.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace {

constexpr int32_t PasteShift = 100;  // pixels between a line and its pasted copy

// The selected record, or nullptr when no line is selected.
TLineRec* SelectedLine() {
    // Both the number and the flag must be set. The result points into the table, so it names
    // another record once records are removed, and has to be fetched again after anything that may
    // change the table.
    const TMainState& m = MainState;
    if (!LineTable || m.SelectedLineNo < 1 || m.SelectedLineNo > LineTable->Count ||
        !m.LineSelected)
        return nullptr;
    return &LineTable->Lines[m.SelectedLineNo];
}

TPoint P1(const TLineRec& r) { return {r.Point1.X, r.Point1.Y}; }
TPoint P2(const TLineRec& r) { return {r.Point2.X, r.Point2.Y}; }

// XOR drawing cancels itself: the same segment with the same colour and style, drawn twice,
// restores the pixels. Callers use it both to show and to take away a line.
void XorSegment(const TLineRec& r, TColor color, int32_t style) {
    DrawChartSegment(pmXor, P1(r), P2(r), color, style, 1);
}

void EraseSelectionMark() {
    TMainState& m = MainState;
    // (0, 0) means that no mark is shown. The mark is reset after it is drawn off, as another call
    // would otherwise bring it back.
    if (m.SelectionMark.X == 0 && m.SelectionMark.Y == 0) return;
    DrawEditMark(1, pmXor, 0, m.SelectionMark);
    m.SelectionMark = {};
}

// Same rounding as in the line store, because a pasted record goes in through RestoreLineRecord,
// which does not round.
float WholePrice(float price) {
    const double r = std::nearbyint(static_cast<double>(price));
    return std::isfinite(r) ? static_cast<float>(r) : 0.0f;
}

// One end of a pasted copy: the point, its date and its price.
void PlaceEnd(TLinePoint& point, ShortString<6>& date, float& price, int32_t x, int32_t y,
              std::string& editDate, float& editPrice) {
    // The edit fields keep the full date text and the unrounded price; the record gets six
    // characters and the whole price.
    point = {x, y};
    editDate = XToDateText(x);
    editPrice = YToPrice(y);
    date = std::string_view(editDate).substr(0, 6);
    price = WholePrice(editPrice);
}

// Stores the selected record changed by a colour or style command. The record keeps its
// own kind, dates and prices: the main window's edit fields may belong to another line
// whose end was dragged since.
void StoreChangedLine(TLineRec& rec) {
    // rec lies in the very slot that is about to be assigned, so a copy is handed over.
    const TLineRec changed = rec;
    RestoreLineRecord(MainState.MeigaraIndex, changed, MainState.SelectedLineNo);
    // The changed line also becomes the copied one, so the next paste takes the new colour or
    // style.
    MainState.CopiedLine = LineTable->Lines[MainState.SelectedLineNo];
}

// Removal shifts the numbers of later records, so a kept selection would point at a different
// line.
void AfterRemoval() {
    ClearLineSelection();
    MainState.mnHigaraAndRate = false;
    MainState.ListsChanged = true;
}

}  // namespace

void RedrawChartKeepingUndo() {
    // The copy is on the heap because the table, with its records and undo store, is large for the
    // stack.
    std::unique_ptr<TLineTable> kept;
    const int32_t issue = MainState.MeigaraIndex;
    if (LineTable) kept = std::make_unique<TLineTable>(*LineTable);
    RedrawChart(true, MainState.MeigaraIndex);
    // The reload read back what the table held (every edit writes the file at once): the
    // records take their identities again, so that the undo entries find them.
    if (!kept || !LineTable || MainState.MeigaraIndex != issue || LineTable->Count != kept->Count)
        return;
    // The kinds are compared in full before the first identity is written, so a mismatch leaves
    // the reloaded table as it is, with no undo entries carried over.
    for (int32_t i = 1; i <= kept->Count; ++i)
        if (LineTable->Lines[i].Kind != kept->Lines[i].Kind) return;
    for (int32_t i = 1; i <= kept->Count; ++i) LineTable->Lines[i].Id = kept->Lines[i].Id;
    // Keeps the counter at or above the restored identities, so that a new record does not get one
    // that an undo entry still names.
    LineTable->LastId = std::max(LineTable->LastId, kept->LastId);
    LineTable->UndoCount = kept->UndoCount;
    LineTable->Undo = kept->Undo;
}

bool ChartTakesLines() {
    const TSettingsRec& s = Settings;
    const bool kind = s.DataKind == 0 || s.DataKind == 3 || s.DataKind == 6 || s.DataKind == 7;
    // Kind 11 lies between the two excluded ranges and does take lines.
    const bool chart = (s.ChartKind >= 6 && s.ChartKind <= 10) || (s.ChartKind >= 12 && s.ChartKind <= 15);
    return kind && s.DispMode == 8 && !chart;
}

void mnLineEditClick() {
    TMainState& m = MainState;
    if (IsCompositeDisplay() || !m.ChartPageActive || !ChartTakesLines() || m.mnHigaraEdit) {
        WarningBeep();
        return;
    }
    m.mnLineEdit = !m.mnLineEdit;
    m.SelectionMark = {};
    m.ListsChanged = true;
    // Editing needs visible lines, so a hidden display is switched on and the lines are loaded
    // from the file. If loading fails, editing still starts.
    if (m.mnLineEdit && !m.mnLineDisp) {
        m.mnLineDisp = true;
        Settings.DispLineFlag = true;
        try {
            if (LoadLineFile(m.MeigaraIndex)) DrawLines(CandleDotWidth());
        } catch (const std::exception&) {
        }
    }
    ShowLineMenuWindow(m.mnLineEdit);
}

void LineMenuRestore() {
    if (LineTable && LineTable->UndoCount != 0) UndoLineEdit();
    else WarningBeep();
}

void LineMenuCopy() {
    TLineRec* rec = SelectedLine();
    if (rec == nullptr) {
        ShowMessage("ラインを指定してください。");
        return;
    }
    // A copy by value, so it can be pasted after the original is deleted. The selection ends here;
    // a colour or delete command needs a new one.
    MainState.CopiedLine = *rec;
    MainState.SelectedLineNo = 0;
    MainState.LineSelected = false;
}

void LineMenuPaste() {
    TMainState& m = MainState;
    // Kind 0 marks an empty record, so nothing has been copied yet.
    if (m.CopiedLine.Kind == 0) {
        ShowMessage("コピーされたラインがありません。");
        return;
    }
    try {
        if (!LineTable || LineTable->Count >= MaxLineCount) return;
        // The copy goes in whole, so that it keeps the colour, style and line length of
        // the copied line; only its place, identity and text are its own.
        TLineRec rec = m.CopiedLine;
        // The copy becomes a plain trend line, even when the copied line had a caption (kind 6).
        rec.Kind = 1;
        // With the original's identity, undoing the paste could find and remove the original
        // instead.
        rec.Id = 0;
        rec.Text = "";
        rec.Caption = "";
        rec.AshiKind = Settings.AshiKind;
        rec.StoredStyle = m.CopiedLine.Style;
        // Only x moves: ends at x 240 and 300 go to 340 and 400. PlaceEnd then derives new dates
        // and prices from the moved points.
        m.PenPosX = m.CopiedLine.Point1.X + PasteShift;
        m.PenPosY = m.CopiedLine.Point1.Y;
        m.LineAnchorX = m.CopiedLine.Point2.X + PasteShift;
        m.LineAnchorY = m.CopiedLine.Point2.Y;
        PlaceEnd(rec.Point1, rec.Date1, rec.Price1, m.PenPosX, m.PenPosY, m.EditDate1, m.EditPrice1);
        PlaceEnd(rec.Point2, rec.Date2, rec.Price2, m.LineAnchorX, m.LineAnchorY, m.EditDate2,
                 m.EditPrice2);
        XorSegment(rec, static_cast<TColor>(rec.Color), rec.Style);
        RestoreLineRecord(m.MeigaraIndex, rec, 0);
        // Must follow the storing, since the entry is taken from the new record at the end of the
        // table.
        PushLineUndo(LineUndoNew, LineTable->Count, 0);
        // The copy is now the copied line, so a second paste lands 200 pixels right of the
        // original.
        m.CopiedLine = LineTable->Lines[LineTable->Count];
    } catch (const std::exception&) {
    }
}

void LineMenuDeleteOne() {
    TMainState& m = MainState;
    if (!LineTable || LineTable->Count <= 0) {
        ShowMessage("ラインを指定してください。");
        WarningBeep();
        return;
    }
    TLineRec* rec = SelectedLine();
    if (rec == nullptr) {
        ShowMessage("削除ラインが指定されていません。");
        return;
    }
    try {
        EraseSelectionMark();
        const int32_t n = m.SelectedLineNo;
        // The entry copies the record with its identity, so it has to be pushed before the
        // removal.
        PushLineUndo(LineUndoDelete, n, 0);
        // Read before RemoveLineRecord, after which rec no longer refers to the deleted line.
        m.PenPosX = rec->Point1.X;
        m.PenPosY = rec->Point1.Y;
        m.LineAnchorX = rec->Point2.X;
        m.LineAnchorY = rec->Point2.Y;
        const TColor background = GetSettingColor(ciChartBk);
        XorSegment(*rec, background ^ static_cast<TColor>(rec->Color), rec->Style);
        RemoveLineRecord(n);
        SaveLineFile(m.MeigaraIndex);
        AfterRemoval();
    } catch (const std::exception&) {
    }
}

void LineMenuDeleteAll() {
    if (IsCompositeDisplay()) {
        WarningBeep();
        return;
    }
    if (!LineTable || LineTable->Count <= 0) {
        ShowMessage("ラインデータがありません。");
        WarningBeep();
        return;
    }
    try {
        EraseSelectionMark();
        int32_t i = 1;
        // i advances only past records that stay: a removal moves the next record into slot i, and
        // stepping on would skip it.
        while (i <= LineTable->Count) {
            const TLineRec& r = LineTable->Lines[i];
            if (r.Kind != 1) {
                ++i;
                continue;
            }
            XorSegment(r, static_cast<TColor>(r.Color), r.Style);
            // Group 1 ties the entries together, so one undo brings the lines back.
            PushLineUndo(LineUndoDeleteAll, i, 1);
            RemoveLineRecord(i);
        }
        SaveLineFile(MainState.MeigaraIndex);
        AfterRemoval();
    } catch (const std::exception&) {
    }
    // Outside the try block, so the chart is redrawn to match the table even when a deletion
    // threw.
    RedrawChartKeepingUndo();
}

void LineMenuColor() {
    TLineRec* rec = SelectedLine();
    if (rec == nullptr) {
        ShowMessage("ラインを指定してください。");
        return;
    }
    try {
        TColor color = static_cast<TColor>(rec->Color);
        if (!PickLineColor(color)) return;
        rec = SelectedLine();  // the picker's events may have changed the table
        if (rec == nullptr) return;
        EraseSelectionMark();
        PushLineUndo(LineUndoColor, MainState.SelectedLineNo, 0);
        // The old colour is needed after the record has changed: the first segment takes the line
        // off in it, the second draws the new one.
        const TColor old = static_cast<TColor>(rec->Color);
        rec->Color = static_cast<int32_t>(color);
        XorSegment(*rec, old, rec->Style);
        XorSegment(*rec, color, rec->Style);
        StoreChangedLine(*rec);
    } catch (const std::exception&) {
    }
}

void LineMenuStyle() {
    TLineRec* rec = SelectedLine();
    if (rec == nullptr) {
        ShowMessage("ラインを指定してください。");
        return;
    }
    try {
        // A picker closed without a choice changes nothing.
        const int32_t style = PickLineStyle();
        if (style < 1 || style > 3) return;
        rec = SelectedLine();
        if (rec == nullptr) return;
        EraseSelectionMark();
        PushLineUndo(LineUndoStyle, MainState.SelectedLineNo, 0);
        // Drawn before the style changes, because only the same dash pattern cancels the pixels on
        // the chart.
        XorSegment(*rec, static_cast<TColor>(rec->Color), rec->Style);
        rec->Style = style;
        XorSegment(*rec, static_cast<TColor>(rec->Color), rec->Style);
        StoreChangedLine(*rec);
    } catch (const std::exception&) {
    }
}

void LineMenuRedraw() { RedrawChartKeepingUndo(); }

void LineMenuClose() {
    // Ending the editing empties the undo store first, so the redraw has no old entries to carry
    // over.
    EndLineEditState();
    RedrawChartKeepingUndo();
}

// With a screen 1920 wide and a window 200 wide, a saved x of 31 to 1690 and a y from 30 are kept.
// The bottom edge is not tested. Otherwise the window's left edge goes to the main window's
// centre: left 100, width 1000 and top 50 give (600, 220).
TPoint ToolWindowPlace(TPoint saved, TSize size, const TRect& mainWindow, int32_t screenWidth) {
    if (saved.X <= 30 || saved.Y <= 29 || saved.X > screenWidth - size.cx - 30)
        return {mainWindow.Left + mainWindow.Width() / 2, mainWindow.Top + 170};
    return saved;
}
