/*
 * Turns mouse moves over the data image into changes of its width and clears the chart's mouse
 * position when the mouse reaches the date strip. Moves without capture set splitterCursor, the
 * press reports it, and captured moves resize only while it is set.
 */
#include "pages/side_panel_mouse.h"

#include "chart/command_steps.h"
#include "chart/cross_cursor.h"
#include "pages/small_handlers.h"

#include <algorithm>
#include <exception>

using namespace command_steps;

namespace {

bool splitterCursor = false;

}  // namespace

bool DataBoxShowsSplitter() { return splitterCursor; }

bool DataBox1MouseDown() {
    MainState.SlideShowOn = false;  // the window releases the timer button with it
    return splitterCursor;
}

void DataBox1MouseMove(int32_t x, bool captured) {
    TMainState& m = MainState;
    const int32_t width = m.DataBox1.Width();
    if (!captured) {
        splitterCursor = x >= width - DataBoxSplitterColumns;
        return;
    }
    // At width 200 the splitter begins at 182: a captured move to 185 sets the width to 185, one
    // to 150 is ignored.
    if (!splitterCursor || x <= 0 || x < width - DataBoxSplitterColumns) return;
    m.DataBox1.SetWidth(x);
    m.ChartMouseX = m.ChartMouseY = 0;
    Settings.DataArea = std::max(MinDataAreaWidth, x);
    m.MenuItemStates.Caption("mnDataAreaWidth") = DataAreaCaption(Settings.DataArea);
    Window().LayoutMainWindow(false, m.MeigaraIndex);
}

void YYMMDateBoxMouseMove() {
    TMainState& m = MainState;
    m.LineEditArmed = false;
    m.ThreeChartMouseNo = 0;
    try {
        // Erases a cross that is drawn (only while the cross-hair cursor is on).
        if (m.MeigaraIndex != 0 && (m.ChartMouseX != 0 || m.ChartMouseY != 0))
            EraseCrossCursor(Settings.PlusCursorPenWidth, false);
    } catch (const std::exception&) {
    }
    // Zero means no cross is drawn, so this follows the erase, which needs the old position.
    m.ChartMouseX = m.ChartMouseY = 0;
}

void DataBookExit() { MainState.DataBookPageIndex = MainState.DataBookActivePage; }

void DataBookEnter() { MainState.DataBookActivePage = MainState.DataBookPageIndex; }
