#pragma once
// Drawn-line editing: the menu command that switches it on and off, and the commands of
// the line tool window (undo, copy, paste, delete one, delete all, colour, style, redraw,
// close), each acting on the line table and the chart of the shown issue.
#include "platform/canvas_types.h"

#include <cstdint>

// Whether the shown chart takes drawn objects: a data kind of 0, 3, 6 or 7, the single
// chart display (mode 8) and a chart kind that is not one of 6..10 and 12..15.
bool ChartTakesLines();

// Redraws the shown issue's chart. The redraw reloads the line table from its file, which
// would empty the undo store; here the store and the records' identities are kept when the
// reload gave back the same records, so that the edit a tool window just made (and the
// ones before it) can still be undone.
void RedrawChartKeepingUndo();

// "ライン追加・編集": toggles mnLineEdit and shows or hides the line tool window. Beeps and
// does nothing in the composite displays, off the chart page, on a chart that takes no
// lines, or while day-count editing is on. Switching on also switches the line display on.
void mnLineEditClick();

// The tool window's commands.
void LineMenuRestore();    // "戻"
void LineMenuCopy();       // "写"
void LineMenuPaste();      // "複": the copy 100 pixels right of the copied line
void LineMenuDeleteOne();  // "削"
void LineMenuDeleteAll();  // "全": every trend line; other objects stay
void LineMenuColor();      // "色"
void LineMenuStyle();      // "線"
void LineMenuRedraw();     // "再"
void LineMenuClose();      // "終"

// Where a floating tool window of size `size` saved at `saved` opens: where it was, unless
// it lies at the screen's left or top edge or past its right edge; then in the middle of
// the main window, 170 pixels below its top.
TPoint ToolWindowPlace(TPoint saved, TSize size, const TRect& mainWindow, int32_t screenWidth);
