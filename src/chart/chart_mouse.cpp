/*
 * Turns presses, moves and releases on the chart image into drags whose meaning depends on the
 * mode. Each handler runs through an ordered list of tests in which the first match wins, so the
 * order of the ifs is the priority among the modes. The three phases share their state through
 * MainState: PenPos and LineAnchor hold the corners of the open figure, and MouseDragging says
 * that there is one. LineEditArmed is set by a press and cleared by a release, which tells a drag
 * from plain hovering. A frame is erased by drawing it again, so this has to happen before its
 * corners change.
 */
#include "chart/chart_mouse.h"

#include "chart/chart_colors.h"
#include "chart/chart_edit_mouse.h"
#include "chart/cross_cursor.h"
#include "chart/cursor_readout_update.h"
#include "data/chart_geometry.h"
#include "chart/chart_messages.h"
#include "data/chart_pixels.h"
#include "chart/date_axis.h"
#include "chart/line_drawing.h"
#include "chart/price_axis.h"
#include "chart/screen_capture.h"
#include "chart/xor_drawing.h"
#include "core/color_table.h"
#include "data/data_kind_switch.h"
#include "state/settings_record.h"
#include "data/state_queries.h"
#include "data/chart_units.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "state/main_state.h"
#include "state/main_window_services.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

namespace {

using TButton = TChartMouseButton;

TMainState& M() { return MainState; }
TCanvas& Chart() { return MainState.ChartBox.Canvas(); }

// The floor of 1 keeps the divisions by the pitch in this file from dividing by zero.
int32_t Pitch() {
    const int32_t w = CandleDotWidth();
    return w > 0 ? w : 1;
}

// Rounds to the nearest multiple of the pitch: with a pitch of 6, x 8 becomes 6 and x 9 becomes
// 12.
int32_t SnapToPitch(int32_t x) {
    const int32_t p = Pitch();
    return (x + p / 2) / p * p;
}

// With a pitch of 6 and RangeStartDno 101, x 6 to 11 gives bar 101, while x 0 to 5 gives bar 100,
// the one before the range. The result depends on the current RangeStartDno, so take the bars
// before changing it.
int32_t BarUnder(int32_t x) { return x / Pitch() + Settings.RangeStartDno - 1; }

bool Composite() {
    const uint8_t mode = Settings.DispMode;
    return mode == 5 || mode == 6 || mode == 7;
}

bool AnyHigaraMakeNew() {
    return M().HigaraMakeNew[0] || M().HigaraMakeNew[1] || M().HigaraMakeNew[2];
}

TPoint PenPos() { return {M().PenPosX, M().PenPosY}; }
TPoint Anchor() { return {M().LineAnchorX, M().LineAnchorY}; }
void SetPenPos(int32_t x, int32_t y) { M().PenPosX = x; M().PenPosY = y; }
void SetAnchor(int32_t x, int32_t y) { M().LineAnchorX = x; M().LineAnchorY = y; }
void ClearPoints() { SetPenPos(0, 0); SetAnchor(0, 0); }

// Only the first corner is known at the press; the far one stays at (0, 0) until a move sets it.
void StartFigure(int32_t x, int32_t y) {
    M().MouseDragging = true;
    SetPenPos(x, y);
    SetAnchor(0, 0);
}

// A frame disappears only when it is drawn again with the same corners and the same mode. The
// price display uses pmXor from pick-up to drop, the other figures the default, and the two must
// not be mixed within one drag.
void Frame(TPenMode mode = pmNotXor) { DrawXorFrame(mode, Chart(), PenPos(), Anchor()); }

void Repaint() {
    M().SuppressPaint = 0;
    MainWindowServices().RepaintMainWindow();
}

void StopSlideShow() {
    M().SlideShowOn = false;
    MainWindowServices().RepaintMainWindow();
}

// Measured from a sample line in the chart's current font, with 9 rows plus the maximum for the
// bar kind when SisuInChartFlag is set: a MaxSisu of 6 with AshiKind 0 gives 15 rows. The press
// test and the dragged frame both use it, so they agree on the size.
TSize DataBoxSize() {
    TCanvas& c = Chart();
    const int32_t rows = Settings.SisuInChartFlag
                             ? (Settings.AshiKind == 0 ? Settings.MaxSisu : Settings.ShuashiMaxSisu) + 9
                             : 9;
    return {c.TextWidth("日付 =981212(火)"), c.TextHeight("123") * rows};
}

// The list counts from 1. Callers must expect null, which comes back when there is no list or the
// index is out of range.
TMeigaraRec* ShownIssue() {
    const int32_t n = M().MeigaraIndex;
    if (!MeigaraList || n < 1 || n > MaxMeigaraCount) return nullptr;
    return &MeigaraList->Rec[n];
}

// The place of an in-chart box in pixels, from the shared or the issue's percentages.
TPoint BoxPlace(bool same, int32_t sharedX, int32_t sharedY, int32_t issueX, int32_t issueY) {
    // DropBox stores places as percentages of the image through Percent, and this is the way back
    // to pixels.
    return same ? TPoint{ChartWidthPercent(static_cast<float>(sharedX)),
                         ChartHeightPercent(static_cast<float>(sharedY))}
                : TPoint{ChartWidthPercent(static_cast<float>(issueX)),
                         ChartHeightPercent(static_cast<float>(issueY))};
}

// Without a shown issue its own place falls back to 0 percent in both directions.
TPoint MemoPlace(bool same) {
    const TMeigaraRec* r = ShownIssue();
    return BoxPlace(same, Settings.MemoPosX, Settings.MemoPosY, r ? r->MemoPosX : 0,
                    r ? r->MemoPosY : 0);
}

TPoint DataPlace(bool same) {
    const TMeigaraRec* r = ShownIssue();
    return BoxPlace(same, Settings.DataPosX, Settings.DataPosY, r ? r->ChartPos1X : 0,
                    r ? r->ChartPos1Y : 0);
}

TPoint PricePlace() {
    return {ChartWidthPercent(static_cast<float>(Settings.DispPriceJoken[1])),
            ChartHeightPercent(static_cast<float>(Settings.DispPriceJoken[2]))};
}

// 150 of 600 gives 25. Halves go to the even number in the default rounding mode, so 75 of 600
// (12.5) gives 12. An image without size gives 0 instead of a division by zero.
int32_t Percent(int32_t v, int32_t of) {
    if (of <= 0) return 0;
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(v) / of * 100.0));
}

// Rows 16 and 17: the in-chart price and date display. The cross cursor and the display
// at p are wiped first; gives the display's text size.
TPoint ErasePriceDisplay(TPoint p) {
    TCanvas& c = Chart();
    EraseCrossCursor(Settings.PlusCursorPenWidth);
    const int32_t w = c.TextWidth("12345678901");
    const int32_t h = c.TextHeight("1234567890");
    c.Brush.Color = GetSettingColor(ciChartBk);
    c.Brush.Style = bsSolid;
    c.FillRect(p.X - 2, p.Y - 2, p.X + w + 2, p.Y + h + 2);
    return {w, h};
}

void PickUpPriceDisplay(int32_t x, int32_t y, TPoint p) {
    const TPoint size = ErasePriceDisplay(p);
    const int32_t w = size.X;
    const int32_t h = size.Y;
    M().MouseDragging = true;
    SetPenPos(x - w / 2, y - h / 2);
    SetAnchor(M().PenPosX + w, M().PenPosY + h);
    // Drawn already at the press, unlike the other figures, because the first move begins by
    // erasing the frame at these corners.
    Frame(pmXor);
    M().PriceLabelDragging = true;
}

void OpenPriceDisplaySettings(TPoint p) {
    ErasePriceDisplay(p);
    Chart().TextOut(p.X, p.Y, "        ");
    MainWindowServices().OpenDispPriceSubForm();
}

// Row 24: a click on one period of the composite charts shows that period alone.
void CompositeClick(int32_t x) {
    const uint8_t mode = Settings.DispMode;
    // The page width may still be 0, in which case the image width stands in for it.
    int32_t w = M().Controls.PageClientWidth;
    if (w <= 0) w = M().ChartBox.Width();
    uint8_t ashi = 0;
    if (mode == 5) {
        M().mnThreeChart2 = false;
        ashi = x < w / 2.0 ? 1 : 0;
    } else if (mode == 6) {
        M().mnThreeChart3 = false;
        ashi = x < w / 3.0 ? 2 : x < 2.0 * w / 3.0 ? 1 : 0;
    } else {
        M().mnThreeChart4 = false;
        ashi = x < w / 2.0 ? 2 : 0;
    }
    Settings.DispMode = 8;
    ChangeDataKind(Settings.DataKind, ashi);
    NowMeigaraNo = 0;
    Settings.RangeStartDno = 0;
    MainWindowServices().LayoutMainWindow(true, M().MeigaraIndex);
}

// The press table; true when the handler ends without the common end.
bool PressRows(TButton button, int32_t x, int32_t y) {
    TMainState& m = M();
    const TSettingsRec& s = Settings;
    const bool left = button == TButton::Left;
    TMainWindowServices& window = MainWindowServices();

    // A mark at (0, 0) counts as none. Drawing it a second time in XOR takes it off the picture,
    // and the point must then be reset, or the next left press would draw the mark back.
    if (left && (m.SelectionMark.X != 0 || m.SelectionMark.Y != 0)) {
        DrawEditMark(1, pmXor, 0, m.SelectionMark);
        m.SelectionMark = {};
    }
    // In line editing the right button cancels: it stops a running slide show, or else drops the
    // open figure and the capture and measuring modes. mnLineEdit itself stays on.
    if (button == TButton::Right && m.mnLineEdit) {
        if (m.SlideShowOn) {
            StopSlideShow();
            return true;
        }
        m.MouseDragging = false;
        ClearPoints();
        m.mnMouseChartToClip = m.mnMouseChartToBMPFile = false;
        m.sbTatiaiRateBtn = false;
        m.mnHigaraAndRate = false;
        return false;
    }
    if (left && s.DispFibonatchFlag) {
        FibonacciPress(x, y);
        return false;
    }
    if (left && m.mnLineEdit) {
        LinePress(x, y);
        return false;
    }
    if (left && AnyHigaraMakeNew() && m.mnHigaraEdit) {
        PlaceHigaraSet(x, y);
        return false;
    }
    // Unlike the modes above, a miss here does not end the press: it goes on to the rows below, so
    // the in-chart boxes can still be reached.
    if (left && m.mnHigaraEdit && m.mnDispTatiai) {
        int32_t hx = x;
        int32_t hy = y;
        if (HitTestHigaraSet(hx, hy)) {
            GrabHigaraSet(hx, hy);
            return false;
        }
    }
    if (button != TButton::Left) return false;
    if (m.mnLineEdit) return false;
    if (m.SlideShowOn) {
        StopSlideShow();
        return true;
    }
    // The pressed point is kept in PenPos, from which ReleaseRows takes the new start of the
    // range.
    if (m.StartPointFlag[0]) {
        StartFigure(x, y);
        return false;
    }
    // Here the press marks the end of the range, so the point goes into the anchor, which
    // ReleaseRows reads for RangeEndDno.
    if (m.StartPointFlag[2]) {
        m.MouseDragging = true;
        SetAnchor(x, y);
        SetPenPos(0, 0);
        Settings.RangeStartDno = 0;
        Repaint();
        return true;
    }
    if ((m.mnMouseChartToClip || m.mnMouseChartToBMPFile || m.sbMouseSpreadBtn ||
         m.sbTatiaiRateBtn) &&
        !m.MouseDragging) {
        StartFigure(x, y);
        return false;
    }
    if (s.DispPriceAndDateInChartFlag) {
        // The display has two zones. With its corner at (100, 50), x 121 to 179 with y 49 to 64
        // picks it up, and x 96 to 119 with y 51 to 69 opens its settings.
        const TPoint p = PricePlace();
        if (p.X + 20 < x && x < p.X + 80 && p.Y - 2 < y && y < p.Y + 15) {
            PickUpPriceDisplay(x, y, p);
            return false;
        }
        if (p.X - 5 < x && x < p.X + 20 && p.Y < y && y < p.Y + 20) {
            OpenPriceDisplaySettings(p);
            return false;
        }
    }
    if (m.mnDispMemoInChart) {
        // A press within 20 pixels of the memo's left edge opens the form; further right it picks
        // up the box.
        const TPoint p = MemoPlace(s.MemoSamePosFlag);
        if (p.X - 20 < x && x < p.X + 20 && p.Y - 10 < y && y < p.Y + m.TextBoxHeight) {
            window.OpenMemoForm();
            return false;
        }
        if (p.X + 20 < x && x < p.X + m.TextBoxWidth && p.Y < y && y < p.Y + m.TextBoxHeight) {
            // The offset keeps the box under the same spot of the mouse. A box at (200, 100)
            // pressed at (230, 110) gives (30, 10), so a move to (330, 160) puts its corner at
            // (300, 150).
            m.MemoGrabOffset = {x - p.X, y - p.Y};
            StartFigure(x, y);
            m.MemoDragging = true;
            return false;
        }
    }
    if (s.DataInChartFlag) {
        const TPoint p = DataPlace(s.DataSamePosFlag);
        const TSize box = DataBoxSize();
        if (p.X < x && x < p.X + box.cx && p.Y < y && y < p.Y + box.cy) {
            m.DataBoxGrabOffset = {x - p.X, y - p.Y};
            StartFigure(x, y);
            m.DataBoxDragging = true;
            return false;
        }
    }
    // Composite charts leave here, so a drag scroll is never armed on them.
    if (Composite()) {
        CompositeClick(x);
        return false;
    }
    // Arming alone changes nothing: a click without sideways movement leaves the range as it is.
    // PenPosX will follow the mouse during the drag, while ScrollDragStartX keeps the press
    // position for EndDragScroll.
    m.ScrollDragArmed = true;
    m.ScrollDragMoved = false;
    SetPenPos(x, y);
    m.ScrollDragStartX = x;
    return false;
}

// With a pitch of 6, a drag from x 60 at price 1000 to x 180 at price 1250 reads "1000-1250 20日 ：
// 1.250倍". A start price of 0 gives 0.000 instead of a division by zero. The blanks at the end
// cover the tail of a longer text from an earlier move.
void MeasureMessage() {
    TMainState& m = M();
    const int32_t pitch = Pitch();
    const int32_t b1 = m.PenPosX / pitch;
    const int32_t b2 = m.LineAnchorX / pitch;
    const double p1 = std::nearbyint(YToPrice(m.PenPosY));
    const double p2 = std::nearbyint(YToPrice(m.LineAnchorY));
    char rate[32];
    std::snprintf(rate, sizeof rate, "%5.3f", p1 != 0 ? p2 / p1 : 0.0);
    const std::string text = std::string(m.mnLineEdit ? "ラインMode " : "") +
                             std::to_string(static_cast<int64_t>(p1)) + "-" +
                             std::to_string(static_cast<int64_t>(p2)) + " " +
                             std::to_string(b2 - b1) + "日 ： " + rate + "倍      ";
    ShowChartMessage(0, true, GetSettingColor(ciChartStr), text);
}

// Rows O and P: x snapped within the composite chart under the mouse.
void CompositeReadout(int32_t x, int32_t y) {
    if (M().mnPlusCursor) MoveCrossCursor(M().ChartMouseX, M().ChartMouseY, x, y);
    UpdateCursorReadout(x, y);
}

void NormalReadout(int32_t x, int32_t y) {
    const TMainState& m = M();
    if (IsFullCanvasUserChartOn()) return;
    const uint8_t kind = Settings.ChartKind;
    const bool barsKind = kind == 0 || (kind >= 3 && kind <= 7) || (kind >= 11 && kind <= 15);
    if (!barsKind || m.MeigaraIndex <= 0 || !m.KabukaLoadedOk || KabukaCount <= 0) return;
    // The cursor and the readout have separate try blocks, so a failure in the first does not cost
    // the user the second.
    try {
        if (m.mnPlusCursor) MoveCrossCursor(M().ChartMouseX, M().ChartMouseY, x, y);
    } catch (const std::exception&) {
    }
    try {
        UpdateCursorReadout(x, y);
    } catch (const std::exception&) {
    }
}

// A frame that follows the mouse; false when no figure was started (no end).
bool FollowFrame(int32_t x, int32_t y) {
    if (!M().MouseDragging) return false;
    // The first call erases the old rectangle and the second draws the new one, so the anchor has
    // to change exactly between them.
    Frame();
    SetAnchor(x, y);
    Frame();
    return true;
}

// The move table; false when the handler ends without the splitter step.
bool MoveRows(int32_t rawX, int32_t x, int32_t y) {
    TMainState& m = M();
    const TSettingsRec& s = Settings;
    const bool makeNew = AnyHigaraMakeNew();
    // LineEditArmed is needed as well as the mode, because moves also arrive while no button is
    // down.
    const bool lineEdit = m.mnLineEdit && m.LineEditArmed;
    if (s.DispFibonatchFlag && m.LineEditArmed) {
        EditBandMove(x, y);
        return true;
    }
    if (lineEdit && m.SelectedLineNo != 0 && (m.LineEnd1Grab || m.LineEnd2Grab || m.LineSelected)) {
        // The grabs are tested in the same order as in ReleaseRows, so the move and the release
        // always act on the same one.
        if (m.LineEnd1Grab) DragLineEnd1(x, y);
        else if (m.LineEnd2Grab) DragLineEnd2(x, y);
        else DragLineBody(rawX, y);
        return true;
    }
    if (lineEdit) {
        EditBandMove(x, y);
        return true;
    }
    // The preview runs while no button is down, before the press that places the set.
    if (m.mnHigaraEdit && makeNew && !m.HigaraSetGrab && !m.LineEditArmed) {
        HigaraPreviewMove(x, y);
        return true;
    }
    // Exactly one of the two grabs must be set; with both or neither the move goes on to the rows
    // below.
    if (m.mnHigaraEdit && !makeNew && m.LineEditArmed && m.HigaraSetGrab != m.HigaraLengthGrab)
        return DragHigaraSet(x, y, m.HigaraLengthGrab);
    if (m.PriceLabelDragging && m.LineEditArmed) {
        if (!m.MouseDragging) return false;
        Frame(pmXor);
        const int32_t w = Chart().TextWidth("1234567890");
        const int32_t h = Chart().TextHeight("12345678");
        SetPenPos(x - w / 2, y - h / 2);
        SetAnchor(m.PenPosX + w, m.PenPosY + h);
        Frame(pmXor);
        return true;
    }
    if ((m.MemoDragging || m.DataBoxDragging) && m.LineEditArmed) {
        if (!m.MouseDragging) return false;
        Frame();
        const TPoint grab = m.MemoDragging ? m.MemoGrabOffset : m.DataBoxGrabOffset;
        const TSize size = m.MemoDragging ? TSize{m.TextBoxWidth, m.TextBoxHeight} : DataBoxSize();
        SetPenPos(x - grab.X, y - grab.Y);
        SetAnchor(m.PenPosX + size.cx, m.PenPosY + size.cy);
        Frame();
        return true;
    }
    // In this mode and the capture and measuring modes below, a move before the press returns
    // false, so hovering updates neither the readout nor the splitter.
    if (m.sbMouseSpreadBtn) return FollowFrame(x, y);
    if (m.sbTatiaiRateBtn) {
        if (!FollowFrame(x, y)) return false;
        MeasureMessage();
        return true;
    }
    if (m.mnMouseChartToClip || m.mnMouseChartToBMPFile) return FollowFrame(x, y);

    const uint8_t mode = s.DispMode;
    const TThreeChartSlot* g = m.ThreeChartGeom;
    // The pitch grid of a slot starts at its own left edge, so the raw x is needed. With a pitch
    // of 6 and a slot at 100, raw x 110 becomes 112, whereas snapping from the image edge would
    // give 108.
    auto snapIn = [&](const TThreeChartSlot& slot) {
        return slot.SlotLeft + SnapToPitch(rawX - slot.SlotLeft);
    };
    if ((mode == 6 || mode == 7) && g[1].SlotLeft <= x && x <= g[1].SlotRight) {
        m.ThreeChartMouseNo = 1;
        CompositeReadout(snapIn(g[1]), y);
        return true;
    }
    // This test includes the slot borders but the inner ones do not, so a mouse exactly on a
    // border keeps the cursor and readout as they were.
    if (Composite() && ((g[2].SlotLeft <= x && x <= g[2].SlotRight) ||
                        (g[3].SlotLeft <= x && x <= g[3].SlotRight))) {
        if (g[2].SlotLeft < x && x < g[2].SlotRight) {
            // Mode 7 reports slot 2 as number 3, so ThreeChartMouseNo must not be used as a slot
            // index.
            m.ThreeChartMouseNo = mode == 7 ? 3 : 2;
            CompositeReadout(snapIn(g[2]), y);
        } else if (g[3].SlotLeft < x && x < g[3].SlotRight) {
            m.ThreeChartMouseNo = 3;
            CompositeReadout(snapIn(g[3]), y);
        }
        return true;
    }
    // Outside the slots there is no bar to point at, so the cursor is taken away.
    if (Composite()) {
        EraseCrossCursor(s.PlusCursorPenWidth);
        return true;
    }
    // PenPosX holds the x of the last scroll step, so a purely vertical move does not scroll.
    if (!m.mnLineEdit && !m.mnHigaraEdit && m.LineEditArmed && m.ScrollDragArmed &&
        rawX != m.PenPosX) {
        // The cursor must be off the picture before the shift, which would otherwise carry it
        // along with the candles.
        EraseCrossCursor(s.PlusCursorPenWidth);
        DragScrollPreview(rawX, y);
        m.ScrollDragMoved = true;
        return true;
    }
    NormalReadout(x, y);
    return true;
}

void Splitter(int32_t y) {
    TMainState& m = M();
    const int32_t h = m.ChartBox.Height();
    // With a height of 400 the splitter rows begin at y 382.
    const bool inRows = y >= h - ChartSplitterRows;
    bool changed = false;
    if (m.ChartBoxCaptured) {
        if (m.ChartBoxSizeCursor && y > 0 && inRows && y != h) {
            m.ChartBox.SetHeight(y);
            changed = true;
        }
    } else {
        m.ChartBoxSizeCursor = inRows;
    }
    if (changed) {
        m.ChartMouseX = m.ChartMouseY = 0;
        // The share of the window given to the chart: y 400 with a bottom margin of 50 in a client
        // height of 900 gives 0.5. Before the window has a height the old share is kept.
        if (m.ClientHeight > 0)
            m.ChartAreaRate = static_cast<float>(y + m.ChartBottomMargin) / m.ClientHeight;
        MainWindowServices().LayoutMainWindow(false, m.MeigaraIndex);
    }
    m.SuppressPaint = 0;
}

void EndDragScroll(int32_t x) {
    TMainState& m = M();
    if (m.ScrollDragMoved) {
        const int32_t pitch = Pitch();
        // Counts whole bars between press and release. With a pitch of 6, a drag from x 120 to x
        // 60 gives -10, so a range of 101 to 200 becomes 111 to 210: dragging left brings later
        // bars.
        const int32_t d = (x / pitch - 1) - (m.ScrollDragStartX / pitch - 1);
        Settings.RangeStartDno -= d;
        m.DispStartDno = Settings.RangeStartDno;
        Settings.RangeEndDno -= d;
        m.DispEndDno = Settings.RangeEndDno;
        m.ShowLatest = false;
        MainWindowServices().LayoutMainWindow(true, m.MeigaraIndex);
    }
    m.ScrollDragArmed = false;
}

// Both corners are zeroed, so callers must first take from them the bars, percentages or rectangle
// they need.
void EndFigure() {
    M().MouseDragging = false;
    ClearPoints();
}

void DropPriceDisplay(int32_t x, int32_t y) {
    TMainState& m = M();
    if (!m.MouseDragging) return;
    Frame(pmXor);
    ClearPoints();
    TCanvas& c = Chart();
    const int32_t h = c.TextHeight("12345678");
    // The place comes from the mouse, not from the frame: at x 180 in an image 600 wide, with
    // "1234" measuring 30 pixels, 25 percent is stored.
    Settings.DispPriceJoken[1] = Percent(x - c.TextWidth("1234"), m.ChartBox.Width());
    Settings.DispPriceJoken[2] = Percent(y - h / 2, m.ChartBox.Height());
    m.PriceLabelDragging = false;
    m.MouseDragging = false;
}

// Drops the memo box or the data box where its frame stands.
void DropBox(bool memo) {
    TMainState& m = M();
    Frame();
    EraseCrossCursor(1, false);
    (memo ? m.MemoDragging : m.DataBoxDragging) = false;
    const int32_t px = Percent(m.PenPosX, m.ChartBox.Width());
    const int32_t py = Percent(m.PenPosY, m.ChartBox.Height());
    const bool same = memo ? Settings.MemoSamePosFlag : Settings.DataSamePosFlag;
    // A shared place goes into Settings, otherwise into the record of the shown issue.
    // ListsChanged is raised only for the latter, as only then has the list been altered; with no
    // shown issue the new place is dropped.
    if (same) {
        (memo ? Settings.MemoPosX : Settings.DataPosX) = px;
        (memo ? Settings.MemoPosY : Settings.DataPosY) = py;
    } else if (TMeigaraRec* r = ShownIssue()) {
        (memo ? r->MemoPosX : r->ChartPos1X) = static_cast<int16_t>(px);
        (memo ? r->MemoPosY : r->ChartPos1Y) = static_cast<int16_t>(py);
        m.ListsChanged = true;
    }
    EndFigure();
    Repaint();
}

// Rows 14 and 15: the framed part of the chart to the clipboard, and to a file.
void Capture(bool toFile) {
    TMainState& m = M();
    // The frame and the cross cursor are removed before the copy, or they would be part of the
    // saved picture.
    Frame();
    EraseCrossCursor(1, false);
    // A frame dragged up or to the left is the same rectangle.
    const int32_t left = std::min(m.PenPosX, m.LineAnchorX);
    const int32_t top = std::min(m.PenPosY, m.LineAnchorY);
    const int32_t w = std::abs(m.LineAnchorX - m.PenPosX);
    const int32_t h = std::abs(m.LineAnchorY - m.PenPosY);
    // A press without a drag in both directions copies nothing, yet the mode still ends below.
    if (w > 0 && h > 0) {
        const QImage picture = m.ChartBox.Image().copy(left, top, w, h);
        PutPictureOnClipboard(picture);
        // A cancelled name box saves nothing here.
        if (toFile) SaveBitmapFile(picture, ".ﾃﾞﾌｫﾙﾄの出力ﾌｫﾙﾀﾞｰは", false);
    }
    m.ChartMouseX = m.ChartMouseY = 0;
    (toFile ? m.mnMouseChartToBMPFile : m.mnMouseChartToClip) = false;
    EndFigure();
    Repaint();
}

void RangeZoom() {
    TMainState& m = M();
    // Both bars are worked out first, because BarUnder depends on the RangeStartDno that is
    // replaced further down.
    const int32_t s = BarUnder(m.PenPosX);
    const int32_t e = BarUnder(m.LineAnchorX);
    const int32_t n = e - s;
    m.sbMouseSpreadBtn = false;
    // This refuses short drags and also those from right to left, where n is negative. It also
    // keeps the division by n below from meeting zero.
    if (n < 10) {
        EndFigure();
        return;
    }
    EraseCrossCursor(1);
    Settings.RangeStartDno = s;
    Settings.RangeEndDno = e;
    // The candles fill the image up to a width of 12: 100 bars in 900 pixels get 9, while 60 bars
    // would get 15 and are held at 12.
    Settings.AshiDot = std::min(12, m.ChartBox.Width() / n);
    EndFigure();
    Repaint();
}

void EndMeasure() {
    TMainState& m = M();
    const int32_t n = BarUnder(m.LineAnchorX) - BarUnder(m.PenPosX);
    m.sbTatiaiRateBtn = false;
    m.mnHigaraAndRate = false;
    EndFigure();
    if (n < 10) return;
    EraseCrossCursor(1);
    Repaint();
}

void ReleaseRows(TButton button, int32_t x, int32_t y) {
    TMainState& m = M();
    const TSettingsRec& s = Settings;
    const bool left = button == TButton::Left;
    if (left && m.MouseDragging && s.DispFibonatchFlag) return FibonacciRelease(x, y);
    // This can stand so early because each press clears ScrollDragArmed and only the last row of
    // PressRows sets it, so a release that ends another figure does not stop here.
    if (!m.mnLineEdit && !m.mnHigaraEdit && m.ScrollDragArmed) return EndDragScroll(x);
    if (m.StartPointFlag[0] && m.MouseDragging && left) {
        Settings.RangeStartDno = BarUnder(m.PenPosX);
        EndFigure();
        m.ShowLatest = false;
        m.sbStartThisPointDown = false;
        return Repaint();
    }
    if (m.StartPointFlag[2] && m.MouseDragging && left) {
        const int32_t e = BarUnder(m.LineAnchorX);
        Settings.RangeStartDno = 0;
        Settings.RangeEndDno = e;
        EndFigure();
        m.ShowLatest = false;
        m.sbStartThisPointDown = false;
        return Repaint();
    }
    const bool lineRelease = m.mnLineEdit && m.MouseDragging && left;
    if (lineRelease && m.SelectedLineNo > 0 && m.LineEnd1Grab) return ReleaseLineEnd1(x, y);
    if (lineRelease && m.SelectedLineNo > 0 && m.LineEnd2Grab) return ReleaseLineEnd2(x, y);
    if (lineRelease && m.SelectedLineNo > 0 && m.LineSelected) return ReleaseLineBody(x, y);
    // With a line selected and grabbed, one of the rows above has taken the release; what is left
    // is the drag of a new line.
    if (lineRelease) return NewLineRelease(x, y);
    const bool setRelease = m.mnHigaraEdit && !AnyHigaraMakeNew();
    if (setRelease && m.HigaraLengthGrab) return ReleaseHigaraLength(x, y);
    if (setRelease && m.HigaraSetGrab) return ReleaseHigaraSet(x, y);
    if (m.PriceLabelDragging) return DropPriceDisplay(x, y);
    if (m.DataBoxDragging) return DropBox(false);
    if (m.MemoDragging) return DropBox(true);
    if (m.mnMouseChartToClip && m.MouseDragging && left) return Capture(false);
    if (m.mnMouseChartToBMPFile && m.MouseDragging && left) return Capture(true);
    if (m.sbMouseSpreadBtn && m.MouseDragging && left) return RangeZoom();
    if (m.sbTatiaiRateBtn && m.MouseDragging && left) return EndMeasure();
}

}  // namespace

void ChartBoxMouseDown(TChartMouseButton button, int32_t x, int32_t y) {
    TMainState& m = M();
    // An exception ends the event quietly here and in the other two handlers, but whatever was
    // changed in MainState before it stays changed.
    try {
        m.PressPoint = {x, y};
        m.LineEditArmed = true;
        m.WheelAccum = 0;
        m.ThreeChartOn = false;
        // Cleared before the rows run, since the last of them may arm it again for this press.
        m.ScrollDragArmed = false;
        // The rows that return true have asked for a repaint themselves and skip the resets below.
        if (PressRows(button, x, y)) return;
        // A drag holds the mouse only for the splitter.
        if (!m.ChartBoxSizeCursor) m.ChartBoxCaptured = false;
        m.SlideShowOn = false;
        m.SuppressPaint = 0;
    } catch (const std::exception&) {
    }
}

void ChartBoxMouseMove(int32_t x, int32_t y) {
    try {
        const int32_t rawX = x;
        M().ThreeChartMouseNo = 0;
        // Splitter also resets SuppressPaint, so a move for which MoveRows returns false leaves
        // that as it was.
        if (MoveRows(rawX, SnapToPitch(x), y)) Splitter(y);
    } catch (const std::exception&) {
    }
}

void ChartBoxMouseUp(TChartMouseButton button, int32_t x, int32_t y) {
    try {
        // Cleared before the composite check, so that even an ignored release turns the following
        // moves back into hovering.
        M().LineEditArmed = false;
        if (Composite() && M().ThreeChartOn) return;
        ReleaseRows(button, x, y);
    } catch (const std::exception&) {
    }
}

namespace {

// Moves the whole picture of one image d pixels sideways in place and clears the strip the
// move uncovers, so that nothing in it shows twice. The right frame column stays in place.
// The brush is left on the background.
void ShiftImage(TBitmap& image, int32_t d, uint8_t background) {
    TCanvas& c = image.Canvas();
    const int32_t w = image.Width() - 1;
    const int32_t h = image.Height();
    if (w <= 2 || h <= 0) return;
    c.CopyRect(TRect{2 + d, 0, w + d, h}, c, TRect{2, 0, w, h});
    c.Brush.Color = GetSettingColor(background);
    c.Brush.Style = bsSolid;
    // With w 600, a shift of 10 clears from x 2 to 12 and a shift of -10 from 590 to 600. The min
    // and max keep the strip within the picture when the shift is wider than the image.
    if (d > 0) c.FillRect(2, 0, std::min(w, 2 + d), h);
    else c.FillRect(std::max(2, w + d), 0, w, h);
}

// The date of the bar just before the shown range follows the mouse, so the user sees
// where the drag will start the chart.
void DragDateLabel(int32_t x, int32_t pitch) {
    const int32_t bar = Settings.RangeStartDno - 1;
    // When the range starts at bar 1 there is no earlier bar, so no label is drawn.
    if (bar <= 0 || bar > MaxBarCount || !KabukaData) return;
    const std::string date = KabukaData->Rec[bar].Date.Str();
    if (date.size() < 4) return;
    // No previous month, so the bar is labelled as the start of its month.
    int32_t lastMonth = 0;
    int32_t counter = 0;
    TMainState& m = M();
    DrawDateAxis(m.MeigaraIndex, bar, &m.ChartBox.Canvas(), &m.YYMMDateBox.Canvas(), x, pitch,
                 lastMonth, date, counter);
}

}  // namespace

void DragScrollPreview(int32_t x, int32_t /*y*/) {
    TMainState& m = M();
    DrawPriceScale(&m.ChartMemoriBox.Canvas(), &m.ChartBox.Canvas(), true, m.ChartBox.Width(),
                   m.MeigaraIndex);
    TCanvas& c = Chart();
    const int32_t pitch = Pitch();
    const int32_t width = m.ChartBox.Width();
    const int32_t height = m.ChartBox.Height();
    // The distance since the last step, not since the press, because the picture has already been
    // shifted by the earlier ones: moves from x 100 to 104 and then 110 shift it by 4 and then by
    // 6.
    const int32_t d = x - m.PenPosX;
    if (d != 0) {
        ShiftImage(m.ChartBox, d, ciChartBk);
        if (d > 0) {
            // This fill and the one in the other branch use the background brush that ShiftImage
            // leaves on the chart canvas, so they must follow that call directly.
            c.FillRect(2, 0, 2 + 3 * pitch, height - 3);
            m.RightArrowPressed = true;
        } else {
            c.FillRect(width - 100, 0, width + 25, height - 1);
            m.LeftArrowPressed = true;
        }
        // The panes and the date strip below move with the price pane.
        ShiftImage(m.SisuBox, d, ciChartBkSisu);
        ShiftImage(m.YYMMDateBox, d, ciChartBkMemori);
        // The top and right frame lines are drawn again because the shift and the fills may have
        // gone over them. Copy mode is set so that the pen paints its plain colour whatever mode
        // it was left in.
        c.Pen.Color = GetSettingColor(ciChartWaku);
        c.Pen.Width = 1;
        c.Pen.Style = psSolid;
        c.Pen.Mode = pmCopy;
        c.MoveTo(0, 0);
        c.LineTo(width, 0);
        c.MoveTo(width - 1, 0);
        c.LineTo(width - 1, height);
        DragDateLabel(x, pitch);
    }
    m.PenPosX = x;
}
