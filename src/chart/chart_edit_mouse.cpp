/*
 * Turns presses, moves and releases on the chart into trend lines, Fibonacci anchors and higara
 * sets. MainState carries a drag from call to call: PenPos holds the first point, the line anchor
 * the second, and SelectedLineNo or HigaraEditLineNo the record being edited. Figures are drawn in
 * XOR, so a move repeats the old figure to erase it and then draws the new one; this works only
 * while the stored points are exactly those last drawn. Releases store the outcome, with dates and
 * prices where points moved, and end the drag.
 */
#include "chart/chart_edit_mouse.h"

#include "chart/chart_colors.h"
#include "chart/cross_cursor.h"
#include "chart/cursor_readout_update.h"
#include "chart/fibonacci_lines.h"
#include "chart/higara_commands.h"
#include "chart/higara_set_drawing.h"
#include "chart/line_drawing.h"
#include "chart/line_store.h"
#include "chart/line_tool_commands.h"
#include "chart/line_undo.h"
#include "chart/xor_drawing.h"
#include "core/color_table.h"
#include "core/field_split.h"
#include "core/text_parse.h"
#include "data/chart_pixels.h"
#include "data/chart_units.h"
#include "data/line_files.h"
#include "data/meigara_list.h"
#include "platform/message_handler.h"
#include "state/line_table.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr uint8_t ciUserLine = 35;    // clline: new lines and Fibonacci bands
constexpr uint8_t ciHigaraSet = 76;   // clhigara: the set being placed
constexpr int32_t SolidStyle = 3;

TMainState& M() { return MainState; }

// The fallback of 1 keeps the divisions by the pitch below from dividing by zero.
int32_t Pitch() {
    const int32_t w = CandleDotWidth();
    return w > 0 ? w : 1;
}

// Rounds to the nearest multiple of the pitch: with pitch 6, x 16 becomes 18 and x 14 becomes 12.
// Column rounds down instead, so x 16 lies in column 2.
int32_t SnapToPitch(int32_t x) { return (x + Pitch() / 2) / Pitch() * Pitch(); }
int32_t Column(int32_t x) { return x / Pitch(); }

TPoint PenPos() { return {M().PenPosX, M().PenPosY}; }
TPoint Anchor() { return {M().LineAnchorX, M().LineAnchorY}; }
void SetPenPos(TPoint p) { M().PenPosX = p.X; M().PenPosY = p.Y; }
void SetAnchor(TPoint p) { M().LineAnchorX = p.X; M().LineAnchorY = p.Y; }
// The point (0, 0) stands for no point, which is why clearing a point is enough to make the next
// move skip its erase step.
bool IsSet(TPoint p) { return p.X != 0 || p.Y != 0; }

// Clears only the drag itself. The selected line, the grab flags and the selection mark stay as
// they are, so the release functions reset those separately.
void EndDrag() {
    M().MouseDragging = false;
    SetPenPos({});
    SetAnchor({});
}

// A figure of at most 5 bar columns and 30 pixels of height is taken for a slip.
bool ShortFigure(TPoint p, TPoint q) {
    // Both limits must hold: columns 10 and 15 with heights 100 and 130 are a slip, but column 16
    // or height 131 makes a real figure.
    return std::abs(Column(q.X) - Column(p.X)) <= 5 && std::abs(q.Y - p.Y) <= 30;
}

// XOR with this value on the plain background shows c, since b ^ (b ^ c) = c, and a second pass
// gives the background back. Over other colours the shown colour differs, but the second pass
// still restores them.
TColor OnBackground(TColor c) { return GetSettingColor(ciChartBk) ^ c; }

// The band of a new line or of the Fibonacci anchors.
void NewBand(TPoint from, TPoint to) {
    DrawChartSegment(pmXor, from, to, OnBackground(GetSettingColor(ciUserLine)), SolidStyle, 1);
}

// The band of a grabbed line. It is erased and drawn with the same style, so a record whose
// stored style differs from its style leaves nothing behind; the gaps of a dashed band are
// left alone (an opaque gap would XOR the brush into the picture).
void LineBand(const TLineRec& r, TPoint from, TPoint to) {
    TBrush& brush = MainState.ChartBox.Canvas().Brush;
    const TBrushStyle style = brush.Style;
    brush.Style = bsClear;
    DrawChartSegment(pmXor, from, to, OnBackground(static_cast<TColor>(r.Color)), r.Style, 1);
    brush.Style = style;
}

void Mark(TPoint p) { DrawEditMark(1, pmXor, 0, p); }

TLineRec* Grabbed() {
    const int32_t n = M().SelectedLineNo;
    // Line numbers start at 1, and 0 means that no line is selected. The pointer leads into the
    // table itself, so code that stores a line copies the record first.
    if (!LineTable || n < 1 || n > LineTable->Count) return nullptr;
    return &LineTable->Lines[n];
}

TPoint ToPoint(TLinePoint p) { return {p.X, p.Y}; }

void Readout(int32_t x, int32_t y) { UpdateCursorReadout(x, y); }

// The first point of a figure at a press: snapped to its bar, with its date and price.
void StartPoint(int32_t x, int32_t y) {
    // The snap changes x and y in place, so it must come before the date and price are read. The
    // anchor is cleared at the end, so that the first move finds no band to erase.
    SnapPointToBar(x, y);
    M().EditDate1 = XToDateText(x).substr(0, 6);
    M().EditPrice1 = YToPrice(y);
    M().MouseDragging = true;
    SetPenPos({x, y});
    SetAnchor({});
}

TMeigaraInfoRec* ShownInfo() {
    const int32_t n = M().MeigaraIndex;
    if (!MeigaraInfo || n < 1 || n > MaxMeigaraCount) return nullptr;
    return &MeigaraInfo->Rec[n];
}

}  // namespace

void FibonacciPress(int32_t x, int32_t y) { StartPoint(x, y); }

void EditBandMove(int32_t x, int32_t y) {
    TMainState& m = M();
    EraseCrossCursor(Settings.PlusCursorPenWidth);
    if (m.MouseDragging && m.PenPosX != 0) {
        // The first move after a press has no anchor yet and only draws. Later moves erase the
        // band at the old anchor before it is overwritten.
        if (IsSet(Anchor())) NewBand(PenPos(), Anchor());
        SetAnchor({x, y});
        NewBand(PenPos(), Anchor());
    }
    Readout(x, y);
}

void FibonacciRelease(int32_t x, int32_t y) {
    TMainState& m = M();
    // The band is taken off where it was drawn; the anchor then moves onto its bar.
    if (IsSet(Anchor())) NewBand(PenPos(), Anchor());
    SnapPointToBar(x, y);
    SetAnchor({x, y});
    m.EditDate2 = XToDateText(x).substr(0, 6);
    m.EditPrice2 = YToPrice(y);
    // Without a shown issue the points are not stored with any issue, but they remain in the Edit
    // fields.
    if (TMeigaraInfoRec* info = ShownInfo()) {
        info->PointDate1 = m.EditDate1;
        info->PointDate2 = m.EditDate2;
        info->PointPrice1 = m.EditPrice1;
        info->PointPrice2 = m.EditPrice2;
        // The list writer keeps them in the issue list file.
        m.ListsChanged = true;
    }
    if (!ShortFigure(PenPos(), Anchor())) {
        EraseCrossCursorAlways(1);
        DrawFibonacciLines();
    }
    EndDrag();
}

void LinePress(int32_t x, int32_t y) {
    TMainState& m = M();
    int32_t no = 0;
    bool end1 = false, end2 = false, body = false;
    // A press beside every line also ends an earlier selection.
    const bool hit = HitTestLine(x, y, no, end1, end2, body);
    m.SelectedLineNo = no;
    m.LineEnd1Grab = end1;
    m.LineEnd2Grab = end2;
    m.LineSelected = body;
    // A miss starts a new line at the press. A hit instead loads the stored ends into PenPos and
    // the anchor, from where the drag functions move them.
    if (!hit) return StartPoint(x, y);
    const TLineRec* r = Grabbed();
    if (!r) return;
    m.MouseDragging = true;
    SetPenPos(ToPoint(r->Point1));
    SetAnchor(ToPoint(r->Point2));
    const double dx = static_cast<double>(m.LineAnchorX) - m.PenPosX;
    const double dy = static_cast<double>(m.LineAnchorY) - m.PenPosY;
    // Kept for dragging the second end with Shift. Ends 100 pixels apart across and 50 down give
    // atan(0.5), so an x 200 pixels from the first end later puts y 100 below it. The test for dx
    // 0 avoids the division.
    m.GrabbedLineAngle = dx == 0 ? 0.0f : static_cast<float>(std::atan(dy / dx));
    m.ListsChanged = true;
    // Copied at the press, while the record still holds its values from before the edit.
    m.LineBeforeEdit = *r;
}

void NewLineRelease(int32_t x, int32_t y) {
    TMainState& m = M();
    // The x of the release is not used: the bar comes from the anchor, where the last move drew
    // the band. With pitch 6 an anchor at 47 gives 42. Only the height is taken from the release.
    x = Column(m.LineAnchorX) * Pitch();
    SnapPointToBar(x, y);
    if (ShortFigure(PenPos(), Anchor())) {
        // This second XOR pass removes the band, and nothing is stored for a slip.
        NewBand(PenPos(), Anchor());
        return EndDrag();
    }
    EraseCrossCursorAlways(1);
    // The band goes at the old anchor before SetAnchor replaces it, and is then drawn again at the
    // snapped end. In the other order the old band would stay on the chart.
    NewBand(PenPos(), Anchor());
    SetAnchor({x, y});
    NewBand(PenPos(), Anchor());
    m.EditDate2 = XToDateText(x).substr(0, 6);
    m.EditPrice2 = YToPrice(y);
    AddLineRecord(1, m.MeigaraIndex, PenPos(), Anchor(), m.EditDate1, m.EditDate2, m.EditPrice1,
                  m.EditPrice2, std::string(), static_cast<int32_t>(GetSettingColor(ciUserLine)),
                  SolidStyle, 0, Settings.HigaraLineLength);
    // The new line is taken to be the last record, so this must directly follow AddLineRecord,
    // before anything else changes the table.
    if (LineTable && LineTable->Count > 0) {
        PushLineUndo(LineUndoNew, LineTable->Count, 0);
        m.CopiedLine = LineTable->Lines[LineTable->Count];
    }
    EndDrag();
}

namespace {

// Erases the band and mark at the dragged end's old place (XOR) and draws them at the new one.
void MoveDraggedEnd(const TLineRec& r, bool penEnd, int32_t x, int32_t y) {
    // Reads the point anew at each call: the first Mark gets the old place, and the one after the
    // update gets the new place.
    const auto draggedEnd = [penEnd] { return penEnd ? PenPos() : Anchor(); };
    Mark(draggedEnd());
    LineBand(r, PenPos(), Anchor());
    if (penEnd)
        SetPenPos({x, y});
    else
        SetAnchor({x, y});
    Mark(draggedEnd());
    LineBand(r, PenPos(), Anchor());
    Readout(x, y);
}

}  // namespace

void DragLineEnd1(int32_t x, int32_t y) {
    TMainState& m = M();
    const TLineRec* r = Grabbed();
    // A coordinate of 0 counts as no end being dragged.
    if (!r || m.PenPosX == 0 || m.PenPosY == 0) return;
    EraseCrossCursor(Settings.PlusCursorPenWidth);
    MoveDraggedEnd(*r, true, x, y);
}

void DragLineEnd2(int32_t x, int32_t y) {
    TMainState& m = M();
    const TLineRec* r = Grabbed();
    if (!r || m.LineAnchorX == 0 || m.LineAnchorY == 0) return;
    EraseCrossCursor(Settings.PlusCursorPenWidth);
    // With Shift held the end keeps the line's direction.
    if (m.KeyIsDown)
        y = m.PenPosY + static_cast<int32_t>(std::lround(std::tan(m.GrabbedLineAngle) * (x - m.PenPosX)));
    MoveDraggedEnd(*r, false, x, y);
}

void DragLineBody(int32_t rawX, int32_t y) {
    TMainState& m = M();
    const TLineRec* r = Grabbed();
    if (!r || !IsSet(Anchor())) return;
    EraseCrossCursor(Settings.PlusCursorPenWidth);
    // The mark and band are erased with the old points, so all three points may change only after
    // these two calls.
    Mark(m.LineGrabPoint);
    LineBand(*r, PenPos(), Anchor());
    // The step is measured from the previous mouse place and not from the press. From (100, 80) to
    // (104, 78) both ends move by 4 and -2, which keeps the line's length and slope.
    const int32_t dx = rawX - m.LineGrabPoint.X;
    const int32_t dy = y - m.LineGrabPoint.Y;
    SetPenPos({m.PenPosX + dx, m.PenPosY + dy});
    SetAnchor({m.LineAnchorX + dx, m.LineAnchorY + dy});
    // Must advance with every move, otherwise the next step would count this one again.
    m.LineGrabPoint = {rawX, y};
    Mark(m.LineGrabPoint);
    LineBand(*r, PenPos(), Anchor());
    Readout(rawX, y);
}

namespace {

// A rejected move: the dragged picture is taken off and the line shown where it is stored.
void PutLineBack(const TLineRec& r, TPoint mark) {
    // Needs PenPos and the anchor as last drawn, and mark where the mark was last drawn. Callers
    // therefore run EndDrag, which clears the points, only afterwards.
    Mark(mark);
    LineBand(r, PenPos(), Anchor());
    LineBand(r, ToPoint(r.Point1), ToPoint(r.Point2));
    M().SelectionMark = {};
}

void StoreGrabbedLine(const TLineRec& r, TPoint p1, TPoint p2, const std::string& date1,
                      const std::string& date2, float price1, float price2) {
    TMainState& m = M();
    // Callers clear SelectedLineNo only after this call, because it names the record to overwrite.
    // Passing this number where a new line passes 0 makes the change an edit of the existing
    // record.
    const int32_t no = m.SelectedLineNo;
    AddLineRecord(1, m.MeigaraIndex, p1, p2, date1, date2, price1, price2, std::string(), r.Color,
                  r.Style, no, r.LineLength);
    m.CopiedLine = LineTable->Lines[no];
    PushLineUndo(LineUndoMove, no, 0);
}

// Releases an end: first is the first end (PenPos), else the second (the anchor).
void ReleaseLineEnd(bool first) {
    TMainState& m = M();
    TLineRec* grabbed = Grabbed();
    if (!grabbed) return EndDrag();
    // A copy, so that the untouched end's point, date and price stay readable while the table
    // record is rewritten.
    const TLineRec r = *grabbed;
    const TPoint end = first ? PenPos() : Anchor();
    const TPoint other = first ? Anchor() : PenPos();
    // The dragged end, also when Shift held it on the line's direction.
    int32_t x = Column(end.X) * Pitch();
    int32_t y = end.Y;
    SnapPointToBar(x, y);
    // Only the distance across counts, whatever the height: ends in columns 20 and 23 are
    // rejected, 20 and 24 are accepted. The test uses the dragged place before it was snapped to a
    // bar.
    if (std::abs(Column(other.X) - Column(end.X)) <= 3) {
        PutLineBack(r, end);
        return EndDrag();
    }
    EraseCrossCursorAlways(1);
    // Mark and band are still at the unsnapped place and must be erased there before the end moves
    // to its bar.
    Mark(end);
    LineBand(r, PenPos(), Anchor());
    (first ? SetPenPos : SetAnchor)({x, y});
    LineBand(r, PenPos(), Anchor());
    const std::string date = XToDateText(x).substr(0, 6);
    const float price = YToPrice(y);
    // The end that was not dragged keeps its stored point, date and price. Recomputing them from
    // pixels could shift it slightly with each edit of the other end.
    if (first) {
        m.EditDate1 = date;
        m.EditPrice1 = price;
        StoreGrabbedLine(r, PenPos(), ToPoint(r.Point2), date, r.Date2.Str(), price, r.Price2);
    } else {
        m.EditDate2 = date;
        m.EditPrice2 = price;
        StoreGrabbedLine(r, ToPoint(r.Point1), Anchor(), r.Date1.Str(), date, r.Price1, price);
    }
    m.SelectedLineNo = 0;
    (first ? m.LineEnd1Grab : m.LineEnd2Grab) = false;
    m.SelectionMark = {};
    EndDrag();
}

}  // namespace

// The release position is ignored in both functions: the end stays where the last drag step put
// it, which with Shift held is not the mouse position.
void ReleaseLineEnd1(int32_t, int32_t) { ReleaseLineEnd(true); }
void ReleaseLineEnd2(int32_t, int32_t) { ReleaseLineEnd(false); }

void ReleaseLineBody(int32_t rawX, int32_t y) {
    TMainState& m = M();
    TLineRec* grabbed = Grabbed();
    if (!grabbed) return EndDrag();
    const TLineRec r = *grabbed;
    // Measures the line itself and not the distance moved, since a body drag leaves both ends
    // equally far apart.
    if (ShortFigure(PenPos(), Anchor())) {
        PutLineBack(r, m.LineGrabPoint);
        m.LineEditArmed = false;
        return EndDrag();
    }
    EraseCrossCursorAlways(1);
    // Measured from the press, over the whole drag. A move of 12 by 12 or of 60 by 5 ends the
    // selection, while 30 by 5 keeps it.
    const int32_t dx = std::abs(rawX - m.PressPoint.X);
    const int32_t dy = std::abs(y - m.PressPoint.Y);
    // Far from the press the selection ends; near it the line stays selected.
    const bool ends = (dx >= 10 && dy >= 10) || (dx >= 50 && dy <= 10) || (dx <= 10 && dy >= 50);
    if (ends) {
        Mark(m.LineGrabPoint);
        m.SelectionMark = {};
    } else {
        // The mark stays on the chart here, so its place is remembered; in the other branch the
        // XOR pass has removed it.
        m.SelectionMark = m.LineGrabPoint;
    }
    // Both ends moved, so both dates and prices are read again from the pixels, unlike after the
    // drag of a single end.
    m.EditDate1 = XToDateText(m.PenPosX).substr(0, 6);
    m.EditPrice1 = YToPrice(m.PenPosY);
    m.EditDate2 = XToDateText(m.LineAnchorX).substr(0, 6);
    m.EditPrice2 = YToPrice(m.LineAnchorY);
    StoreGrabbedLine(r, PenPos(), Anchor(), m.EditDate1, m.EditDate2, m.EditPrice1, m.EditPrice2);
    if (ends) {
        m.SelectedLineNo = 0;
        m.LineSelected = false;
    }
    EndDrag();
}

namespace {

// Draws a set of the day list at p in XOR (edit: the grabbed set, MainState.HigaraEdit...).
void XorSet(bool edit, TPoint p, TColor color, std::string& list, bool eraseLabels, int32_t length) {
    int32_t x = p.X;
    int32_t y = p.Y;
    DrawHigaraSet(pmXor, edit, false, x, y, color, list, eraseLabels, length);
}

void PreviewSet(TPoint p, bool eraseLabels) {
    // XorSet takes the list by writable reference, so it gets a copy and HigaraEditList stays the
    // same for the erasing and the drawing pass.
    std::string list = M().HigaraEditList;
    XorSet(false, p, OnBackground(GetSettingColor(ciHigaraSet)), list, eraseLabels,
           Settings.HigaraLineLength);
}

TLineRec* GrabbedSet() {
    const int32_t n = M().HigaraEditLineNo;
    if (!LineTable || n < 1 || n > LineTable->Count) return nullptr;
    return &LineTable->Lines[n];
}

void RedrawAfterSetEdit() {
    // With the setting off, the picture left by the XOR passes stays until some later repaint.
    if (Settings.HigaraRedraw) RedrawChartKeepingUndo();
}

}  // namespace

void HigaraPreviewMove(int32_t x, int32_t y) {
    // PenPos must be the place of the last preview. The erasing pass also reads HigaraEditList
    // again, so a list changed between two moves would not cover the old preview.
    PreviewSet(PenPos(), true);
    PreviewSet({x, y}, false);
    SetPenPos({x, y});
    Readout(x, y);
}

void PlaceHigaraSet(int32_t x, int32_t y) {
    TMainState& m = M();
    // The preview goes with the colour it was drawn in.
    PreviewSet(PenPos(), true);
    SetPenPos({});
    m.HigaraLengthGrab = false;
    m.HigaraSetGrab = false;
    m.LineEditArmed = false;
    x = SnapToPitch(x);
    SnapPointToBar(x, y);
    SetPenPos({x, y});
    // A set lies at one height, so the end differs from the start only in x, and both ends get the
    // same price below.
    SetAnchor({HigaraSetEndX(x, m.HigaraEditList), y});
    m.EditDate1 = XToDateText(x);
    m.EditDate2 = XToDateText(m.LineAnchorX);
    m.EditPrice1 = m.EditPrice2 = YToPrice(y);
    int32_t n = 0;
    // The first flag that is set wins and selects both the day list and the colour. With none set
    // the preview is already gone and nothing is stored.
    for (int32_t k = 1; k <= 3 && n == 0; ++k)
        if (m.HigaraMakeNew[k - 1]) n = k;
    if (n == 0) return;
    // AddHigaraSet XOR-draws the set in its colour: first drawn here in the background
    // colour, the set then shows in its own colour until the next repaint.
    std::string list = HigaraDayList(n);
    XorSet(false, {SnapToPitch(x), y}, GetSettingColor(ciChartBk), list, false, Settings.HigaraLineLength);
    AddHigaraSet(x, y, HigaraColor(n), HigaraDayList(n), 0, Settings.HigaraLineLength);
    // The last record is taken to be the new set, so this must follow AddHigaraSet.
    if (LineTable) PushLineUndo(LineUndoNewSet, LineTable->Count, 0);
    // Clearing the flags stops the next call from placing a further set by the same choice.
    for (bool& flag : m.HigaraMakeNew) flag = false;
}

bool HitTestHigaraSet(int32_t& x, int32_t& y) {
    TMainState& m = M();
    try {
        if (!m.mnDispTatiai || !LineTable || LineTable->Count < 1 || LineTable->Count > MaxLineCount)
            return false;
        const int32_t pitch = Pitch();
        // x is a reference, so the caller gets the snapped value back, even when no set is hit.
        x = SnapToPitch(x);
        for (int32_t i = 1; i <= LineTable->Count; ++i) {
            TLineRec& r = LineTable->Lines[i];
            // Sets of another bar period are not shown, so not grabbed.
            if ((r.Kind != 2 && r.Kind != 3) || r.AshiKind != Settings.AshiKind) continue;
            int32_t span = 0;
            PlaceLine(i, pitch, span);
            std::vector<std::string_view> fields;
            // The fields are views into this string, so it has to be a named copy that outlives
            // them.
            const std::string text = r.Text.Str();
            SplitFieldViews('-', text, fields);
            // The leading 0 is the start line, so index j is also the grabbed day index: 0 for the
            // start, 1 for the first number of the text.
            std::vector<int64_t> day{0};
            for (std::string_view f : fields) day.push_back(TextToInt(f));
            int64_t lx = r.Point1.X;
            const int64_t ly = r.Point1.Y;
            for (size_t j = 0; j < day.size(); ++j) {
                if (j >= 1) {
                    const bool fromStart = j == 1 && Settings.CalcHigaraDateOfStartEnd;
                    // The numbers count from the start, so each step is the difference to the one
                    // before. "9-17-26" with pitch 6 puts the lines at 54, 102 and 156 pixels from
                    // the start; with CalcHigaraDateOfStartEnd the first step is one bar less,
                    // giving 48, 96 and 150.
                    lx += (day[j] - day[j - 1] - (fromStart ? 1 : 0)) * pitch;
                }
                const bool column = lx - 5 <= x && x <= lx + 5;
                const bool top = column && ly - 5 <= y && y <= ly + 5;
                // Only the start line can be grabbed at its foot, which changes the length of the
                // set. Where top and foot overlap on a short line, the top wins.
                const bool foot = column && j == 0 && ly + r.LineLength - 5 <= y &&
                                  y <= ly + r.LineLength + 5;
                if (!top && !foot) continue;
                m.HigaraEditLineNo = i;
                m.HigaraEditDayIndex = static_cast<int32_t>(j);
                m.HigaraGrabDone = 1;
                m.HigaraEditBase = ToPoint(r.Point1);
                m.HigaraLengthGrab = !top;
                std::string list;
                // The record separates days with "-", the edit list with ",": "9-17-26" becomes
                // "9,17,26". ReleaseHigaraSet turns it back.
                for (size_t k = 1; k < day.size(); ++k)
                    list += (k > 1 ? "," : "") + std::to_string(day[k]);
                m.HigaraEditList = list;
                return true;
            }
        }
    } catch (const std::exception&) {
    }
    // Also reached after an exception, so a record that cannot be read ends the search without a
    // grab.
    return false;
}

void GrabHigaraSet(int32_t x, int32_t y) {
    TMainState& m = M();
    TLineRec* r = GrabbedSet();
    if (!r) return;
    EraseCrossCursor(Settings.PlusCursorPenWidth);
    ClearHigaraLabelTables();
    // The drag and the release work from this saved list, so the erasing passes use the same days
    // as the drawing ones.
    m.HigaraEditListSaved = m.HigaraEditList;
    m.ChartMouseX = m.ChartMouseY = 0;
    if (!m.HigaraLengthGrab) m.HigaraSetGrab = true;
    // Day index 0 takes hold of the whole set, so the drag starts from the stored ends. A later
    // line starts from the mouse.
    if (m.HigaraEditDayIndex == 0) {
        SetPenPos(ToPoint(r->Point1));
        SetAnchor(ToPoint(r->Point2));
    } else {
        SetPenPos({x, y});
    }
    m.LineBeforeEdit = *r;
}

bool DragHigaraSet(int32_t x, int32_t y, bool lineLength) {
    TMainState& m = M();
    // False means only that no set is grabbed. A grabbed set whose record number is out of range
    // still returns true, without drawing.
    if (m.HigaraGrabDone != 1) return false;
    TLineRec* r = GrabbedSet();
    if (!r) return true;
    EraseCrossCursor(Settings.PlusCursorPenWidth);
    // The set is drawn so that it shows in its own colour on the background.
    const TColor color = OnBackground(static_cast<TColor>(r->Color));
    // Erases with the old length, so the length may change only after this call. With the start at
    // y 100 and the mouse at y 180 it becomes 80.
    XorSet(true, PenPos(), color, m.HigaraEditListSaved, true, r->LineLength);
    if (lineLength) r->LineLength = y - r->Point1.Y;
    XorSet(true, {x, y}, color, m.HigaraEditListSaved, false, r->LineLength);
    SetPenPos({x, y});
    Readout(x, y);
    return true;
}

void ReleaseHigaraLength(int32_t, int32_t y) {
    TMainState& m = M();
    m.ChartMouseX = m.ChartMouseY = 0;
    m.HigaraLengthGrab = false;
    m.HigaraSetGrab = false;
    TLineRec* r = GrabbedSet();
    if (!r) return;
    // The drag already changed the length in the table; here it gets its final value and goes into
    // the line file.
    r->LineLength = y - r->Point1.Y;
    WriteLineFile(m.MeigaraIndex);
    RedrawAfterSetEdit();
}

void ReleaseHigaraSet(int32_t x, int32_t y) {
    TMainState& m = M();
    m.ChartMouseX = m.ChartMouseY = 0;
    m.HigaraLengthGrab = false;
    m.HigaraSetGrab = false;
    TLineRec* r = GrabbedSet();
    if (!r) return;
    bool ok = true;
    const int32_t no = m.HigaraEditLineNo;
    // Releasing the start line moves the whole set to a new bar and price. Releasing another line
    // leaves the start alone and rebuilds the day text and end date from the saved list.
    if (m.HigaraEditDayIndex == 0) {
        x = SnapToPitch(x);
        SnapPointToBar(x, y);
        SetPenPos({x, y});
        SetAnchor({HigaraSetEndX(x, m.HigaraEditListSaved), y});
        m.EditDate1 = XToDateText(x);
        m.EditPrice1 = YToPrice(y);
        m.EditDate2 = XToDateText(m.LineAnchorX);
        m.EditPrice2 = YToPrice(y);
        r->Date1 = m.EditDate1;
        r->Date2 = m.EditDate2;
        // Stored prices are whole numbers.
        r->Price1 = r->Price2 = std::nearbyint(m.EditPrice1);
        r->AshiKind = Settings.AshiKind;
        PushLineUndo(LineUndoMoveSet, no, 0);
    } else {
        SetAnchor({HigaraSetEndX(r->Point1.X, m.HigaraEditListSaved), r->Point1.Y});
        m.EditDate2 = XToDateText(m.LineAnchorX);
        std::vector<std::string_view> fields;
        SplitFieldViews(',', m.HigaraEditListSaved, fields);
        std::string text;
        int32_t before = 0;
        ok = !fields.empty();
        for (std::string_view f : fields) {
            const int32_t day = TextToInt(f);
            // Days must be positive and strictly rising: "9,17,26" passes, while "9,9" and "0,5"
            // fail. An empty list was refused above.
            if (day <= 0 || day <= before) ok = false;
            before = day;
            text += (text.empty() ? "" : "-") + std::to_string(day);
        }
        if (ok) {
            PushLineUndo(LineUndoMoveSet, no, 0);
            r->Text = text;
            r->Date2 = m.EditDate2;
        } else {
            // A refused list leaves the grabbed record's text and end date unchanged and adds a
            // set with the first configured day list. A chart 800 pixels wide puts it at x 300.
            AddHigaraSet(m.ChartBox.Width() / 2 - 100, 150, Settings.HigaraColor1,
                         Settings.HigaraDate1.Str(), 0, Settings.HigaraLineLength);
        }
    }
    WriteLineFile(m.MeigaraIndex);
    if (!ok) {
        ShowMessage("日柄データが不正なので、デフォルトに戻します。");
        MainWindowServices().FormPaint();
    }
    RedrawAfterSetEdit();
}
