#pragma once
// Where a printed chart goes on the page: the frame, the data column, the price pane and
// the indicator panes in printer pixels, the screen-to-page scale factors the redraw draws
// with, and the rows of the indicator panes' reference lines. Pure arithmetic of the sizes.
#include "platform/canvas_types.h"

#include <cstdint>
#include <vector>

struct TPrintPageInput {
    int32_t PageWidth = 0;     // the printer's page width in its pixels
    int32_t ClientWidth = 0;   // the main window's client width
    float ChartAreaRate = 1;   // share of the price pane in the chart area
    bool DataColumn = false;   // the data box button is down
    uint8_t SisuPaneMode = 0;  // 1 and 2 show the indicator panes
    int32_t ChartBoxHeight = 0;
    int32_t SisuBoxHeight = 0;
    int32_t DataBoxHeight = 0;
    int32_t PaneCount = 0;     // indicator panes shown
    float SisuStepPixels = 0;  // the screen's reference-line step
};

struct TPrintPageLayout {
    TRect Frame;
    TRect DataAreaRect;
    TRect ChartRect;
    bool HasSisuRect = false;
    TRect SisuRect;
    float ScaleX = 0;
    float ScaleY = 0;
    float ScalePen = 0;
    float ScaleTitle = 0;
    // Rows of the reference lines across SisuRect, three per pane; of each three the middle
    // one is the pane's solid, labelled line.
    std::vector<int32_t> ReferenceLineYs;
};

// A page one chart high (page width / 1.4): frame 1% of the width in from each side, 10%
// of that height from the top and 7% from the bottom; a 7% gap between price and indicator
// panes, a 7%-wide scale strip, an 11%-wide data column while the data box is shown, and
// the panes ending 5% of the width before the page's right edge. Sizes of 0 on the screen
// give scales of 0.
TPrintPageLayout ComputePrintPageLayout(const TPrintPageInput& in);
