#pragma once
// The file menu's printing and screen-copy commands: the shown chart in landscape, the
// multi-issue print window, a hard copy of the main window on the printer, and the main
// window or the screen on the clipboard.
#include "pages/page_steps.h"

#include <vector>

// mnMonoPrinterUClick (also the landscape and lower items): the shown issue, landscape.
void MonoPrinterClick();
// mnFukusuPrinterYokoClick: the multi-issue print window as it is.
void FukusuPrinterYokoClick();
// mnWidthPrinterTateClick: refusals, the chart settings printing cannot show switched off,
// portrait, then the multi-issue print window.
void WidthPrinterTateClick();
// Prints the picture of the main window scaled to the page width, after asking for the
// printer. A black form background may be printed light for the picture.
void PrintHardCopy();
// mnHardCopyClick: ends line editing, prints the hard copy and redraws (the window
// maximises itself first).
void HardCopyClick();
// mnWindowstoClipClick: the whole screen (the main window where the window system refuses
// it) on the clipboard.
void WindowsToClipboardClick();

// The target rectangle of the hard copy on a page pageWidth pixels wide for a picture of
// the size given: 150 from the left, 50 from the top, 200 short of the page's right edge,
// as high as the picture's proportions ask (truncated).
TRect HardCopyTargetRect(int32_t pageWidth, int32_t pictureWidth, int32_t pictureHeight);

const std::vector<TSenderCommand>& PrintCommands();
