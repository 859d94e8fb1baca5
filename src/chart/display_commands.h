#pragma once
// The main window's commands that change how the shown issue is laid out and which bars
// are drawn: the screen divisions, the data display, the bar periods, the candle widths,
// the page scrolls, the pack-file steps, the comment line's spin buttons, the moving
// average switches and the clicks on the multi-issue display. Each works on Settings and
// MainState and reaches the window through its services; refused commands only beep.
#include <cstdint>
#include <string>

void DispStandardClick();   // "標"
void DispLargClick();       // "拡": large chart and back
void DispSisuClick();       // "指": indicator panes only and back
void DispDataClick();       // "数"
void MonthButtonClick();    // "月"
void WeekButtonClick();     // "週"
void DayButtonClick();      // "日"
void DotButtonClick(int32_t n);  // dot button or menu item n (1..8)
// What every change of the candle width does after the width is set, without a repaint:
// the range restarts unless a start point is fixed, the read-within-chart flag follows the
// width, the multi-issue display starts its page again.
void DotWidthCommonSteps();
void LeftArrowClick();      // one page left
void RightArrowClick();     // one page right (one virtual bar while virtual trading)
void LeftDpacFileClick();   // the previous pack file
void RightDpacFileClick();  // the next pack file
void CommentSpinDownClick();
void CommentSpinUpClick();
void KabukaIdoClick();      // price moving averages
void DekidakaIdoClick();    // volume moving averages

// The chart's mouse tools. The button's new state is in MainState when these run; a
// refused click releases the button again.
void MouseSpreadBtnClick();   // "範": range by mouse drag
void TatiaiRateBtnClick();    // "立": day count and rate of change
void HigaraAndRateClick();    // menu item of "立": toggles it and runs the button

// Bars on the chart's width, the overlap of a page scroll and the page itself.
struct TScrollPage {
    int32_t Bars = 0;
    int32_t Overlap = 0;
    int32_t Page = 0;
};
TScrollPage ComputeScrollPage();

// The panel of the multi-issue display under (x, y) of the window's surface.
struct TWidePanelHit {
    int32_t Entry = 0;        // panel number
    int32_t MeigaraIndex = 0;
    uint8_t DataKind = 0;
    uint8_t AshiKind = 0;
    int32_t After = 0;        // panels after it on the page
};
bool HitTestWidePanel(int32_t x, int32_t y, TWidePanelHit& hit);

// The main window's own surface (the multi-issue panels).
void WideMouseDown(int32_t x, int32_t y);  // left button
void WideDblClick();
void WideMouseUp();

// The remembered list position of a data kind (UNoBefore .. TNoBefore); null for the
// kinds 1 and 2, which keep none.
int32_t* RememberedListPosition(uint8_t kind);
// Releases the start-position modes (unless the start point is 1 or 2).
void ClearStartPosition();
// Releases the eight dot buttons and unchecks their menu items and mnNikkeiJikanChart.
void ReleaseDotButtons();
// Number (1..8) of the first dot button of width `width`, 5 when none; text: its width.
int32_t DotButtonOfWidth(int32_t width, std::string& text);
// Makes the width of dot button n current and marks the button and its menu item.
void SelectDotButton(int32_t n);
// Turns every price overlay off and the chart kind to candlesticks.
void ClearPriceOverlays();
