/*
 * Handles mouse moves outside the chart image by hiding the cursor labels and erasing a cross left
 * behind, and lets the graph image be resized by dragging its right edge. A drag depends on order:
 * an uncaptured move sets GraphBoxSizeCursor, the press returns that flag, and captured moves then
 * resize. ChartMouseX and ChartMouseY at 0 together mean that no cross is drawn.
 */
#include "chart/chart_side_mouse.h"

#include "chart/cross_cursor.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <exception>

namespace {

void HideCursorLabels() {
    MainState.LabelX.Visible = false;
    MainState.LabelY.Visible = false;
}

// Erases a cross that is drawn (only while the cross-hair cursor is on) and forgets it.
void ForgetCrossCursor() {
    TMainState& m = MainState;
    if (m.MeigaraIndex == 0 || (m.ChartMouseX == 0 && m.ChartMouseY == 0)) return;
    EraseCrossCursor(Settings.PlusCursorPenWidth, false);
    // Back to 0, so the next move does not erase the same cross again.
    m.ChartMouseX = m.ChartMouseY = 0;
}

}  // namespace

void ChartMemoriBoxMouseMove() {
    MainState.ThreeChartMouseNo = 0;
    HideCursorLabels();
    try {
        ForgetCrossCursor();
    } catch (const std::exception&) {
    }
}

void GraphBoxMouseMove(int32_t x, bool captured) {
    TMainState& m = MainState;
    try {
        const int32_t width = m.GraphBox.Width();
        if (!captured) {
            // In an image 200 wide the splitter begins at column 182.
            m.GraphBoxSizeCursor = x >= width - GraphSplitterColumns;
            return;
        }
        // A drag must have begun on the splitter. One move can narrow the image by 18 columns at
        // most; the new width is then the base for the next move.
        if (!m.GraphBoxSizeCursor || x <= 0 || x < width - GraphSplitterColumns || x == width) return;
        const int32_t chartWidth = m.ChartBox.Width();
        if (chartWidth <= 0) return;
        m.GraphBox.SetWidth(x);
        m.ChartMouseX = m.ChartMouseY = 0;
        // The share is taken from the chart's width before the new layout: 150 of 600 gives 0.25,
        // stored as 25 percent.
        m.GraphAreaRate = static_cast<float>(x) / static_cast<float>(chartWidth);
        // The layout takes the share from the settings.
        Settings.GraphAreaPercent = static_cast<int32_t>(m.GraphAreaRate * 100.0f + 0.5f);
        MainWindowServices().LayoutMainWindow(false, m.MeigaraIndex);
    } catch (const std::exception&) {
    }
}

// Decides by the last uncaptured move, not by the position of the press.
bool GraphBoxMouseDown() {
    MainState.SlideShowOn = false;
    return MainState.GraphBoxSizeCursor;
}

void FormMouseMove(int32_t x, int32_t y) {
    TMainState& m = MainState;
    // This and the labels are dealt with before the try block, so they hold even when the cross
    // cannot be moved.
    m.LineEditArmed = false;
    HideCursorLabels();
    try {
        if (Settings.DispMode == 4 && m.mnPlusCursor) {
            MoveCrossCursor(m.ChartMouseX, m.ChartMouseY, x, y);
        } else {
            ForgetCrossCursor();
        }
    } catch (const std::exception&) {
    }
}
