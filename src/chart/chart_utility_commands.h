#pragma once
// Small commands around the chart: the captures of the window and the screen, the issue
// memo, the in-chart data box switches, the zigzag line, the editors opened from the chart
// and three items without effect.
#include <string>

void ChartToClipClick();      // the main window to the clipboard
void WindowsToClipClick();    // the screen to the clipboard
void ChartToBMPFileClick();   // the client area to a bitmap file
void MEMOClick();             // memo window of the shown issue
void MEMOdeleteClick();       // deletes the memo of the shown issue
void MemoSamePosClick();
void DispDataInChartClick();
void DispSisuInChartClick();
void DataSamePosClick();
void ZigZagClick();
void TextListClick();         // text issue list editor
void EditBookMarkClick();     // bookmark editor
void KigyoDataBaseClick();    // company data editor
void ObihiroClick();
void EditSaiteiZanClick();
void LZHISH1Click();

// Deletes the memo of issue index: the file (a missing one is no error), the memo flag and
// the memo position. False when the file exists but cannot be deleted.
bool DeleteMemo(int32_t index);

// Command 253: ends line editing and puts the main window on the clipboard.
void QuelbaToclipClick();
