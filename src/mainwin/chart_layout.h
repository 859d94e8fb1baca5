#pragma once
// Where the chart images sit in the main window's client area: the comment panel on top,
// then the price scale strip and the chart with its date strip, then the indicator panes
// with their scale strip. Sizes the images in MainState.
#include "platform/canvas_types.h"

#include <cstdint>

struct TChartPlaces {
    TRect CommentPanel;
    TRect ChartMemoriBox;
    TRect ChartBox;
    TRect YYMMDateBox;
    TRect SisuMemoriBox;
    TRect SisuBox;
};

// Lays the chart images out for a client area of width x height and sizes them.
TChartPlaces LayoutChartImages(int32_t width, int32_t height);
