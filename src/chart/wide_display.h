#pragma once
// Geometry of the multi-issue display (display mode 4): the grid of small charts on the
// main window's own surface, each panel's chart rectangle and scales, the position part of
// the list titles and the test for an issue already drawn in the pass.
#include <cstdint>
#include <string>

struct TWideGrid {
    int32_t Columns = 3, Rows = 3;
    int32_t PanelWidth = 0, PanelHeight = 0;
    int32_t Left = 0;  // x of the first column
    int32_t Top = 0;   // y of the first row
};

// The grid for a client area of the given size: Settings.WideMeigaraX columns and
// WideMeigaraY rows (both 3 when either is 0 or above 100), below the tool bar of
// toolBarHeight pixels when it is on, userToolBarRows rows of the user tool bar taken too.
TWideGrid WideGridGeometry(int32_t clientWidth, int32_t clientHeight, int32_t toolBarHeight,
                           int32_t userToolBarRows);

// Sets MainState's ChartRect, DataAreaRect, ScaleX and ScaleY for the panel whose cell
// starts at (x, y), w wide and h high. A fault ends it silently.
void LayoutWidePanel(int32_t x, int32_t y, int32_t w, int32_t h);

// The position part of a list title: "(" first "-" last "/" count ")" for a page of
// pageSize panels from 0-based position pos.
std::string WidePositionText(int32_t pos, int32_t pageSize, int32_t count);
// A position below 0 or not below count starts the list again.
int32_t WideListPosition(int32_t pos, int32_t count);

// Whether index is among the entries of the pass's list before its first 0 (at most 8000
// entries are looked at).
bool IsIndexShown(int32_t index, const int32_t* shown, int32_t size);

// Paints one page of the grid on MainState.MainFormImage from list position `start` and
// leaves MainState.MeigaraIndex where the next page resumes.
void PaintWideDisplay(int32_t start);
// List kinds 24 and 25: the visible range, every indicator series and the macro of slot A
// on the panel's issue; true when the macro ran (a result of 0 or more).
bool RunWidePanelMacro();
