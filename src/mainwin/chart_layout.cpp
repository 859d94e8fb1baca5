/*
 * Divides the client area into a comment row, a price chart with its scale and date strips, and an
 * indicator area that takes the height left over. The same sizes go into the images and control
 * fields of MainState and into the returned rectangles, so both have to change together.
 */
#include "mainwin/chart_layout.h"

#include "core/settings_record.h"
#include "state/main_state.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t CommentHeight = 22;
constexpr int32_t StripWidth = 64;
constexpr int32_t DateHeight = 20;

TRect Place(int32_t x, int32_t y, int32_t w, int32_t h) { return TRect{x, y, x + w, y + h}; }

}  // namespace

TChartPlaces LayoutChartImages(int32_t width, int32_t height) {
    TMainState& m = MainState;
    TChartControls& ctl = m.Controls;
    width = std::max(0, width);
    height = std::max(0, height);
    m.ClientWidth = width;
    m.ClientHeight = height;
    m.CommentPanel.Width = width;
    ctl.PageControlLeft = 0;
    ctl.PageControlWidth = width;
    ctl.PageClientWidth = width;
    ctl.PageClientHeight = std::max(0, height - CommentHeight);
    ctl.ChartBoxLeft = StripWidth;
    ctl.ChartMemoriBoxVisible = ctl.SisuMemoriBoxVisible = true;

    const int32_t chartW = std::max(0, ctl.PageClientWidth - StripWidth - 8);
    // With a page height of 678, a bottom margin of 28 and a rate of 0.7, chartH is 650 * 0.7 =
    // 455. A margin larger than the page gives 0, not a negative height.
    const int32_t chartH = std::max(
        0, static_cast<int32_t>(std::nearbyint((ctl.PageClientHeight - m.ChartBottomMargin) *
                                               static_cast<double>(m.ChartAreaRate))));
    const bool panes = Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2;
    const int32_t sisuTop = chartH + DateHeight;
    // With chartH 455, sisuTop is 475 and sisuH is 678 - 475 - 4 = 199. A pane mode other than 1
    // or 2 leaves both indicator images without height.
    const int32_t sisuH = panes ? std::max(0, ctl.PageClientHeight - sisuTop - 4) : 0;

    m.ChartBox.SetSize(chartW, chartH);
    m.ChartMemoriBox.SetSize(StripWidth, chartH);
    m.YYMMDateBox.SetSize(chartW, DateHeight);
    m.SisuBox.SetSize(chartW, sisuH);
    m.SisuMemoriBox.SetSize(StripWidth, sisuH);

    TChartPlaces places;
    places.CommentPanel = Place(0, 0, width, CommentHeight);
    places.ChartMemoriBox = Place(0, CommentHeight, StripWidth, chartH);
    places.ChartBox = Place(StripWidth, CommentHeight, chartW, chartH);
    places.YYMMDateBox = Place(StripWidth, CommentHeight + chartH, chartW, DateHeight);
    // sisuTop counts from the top of the page, so the comment row is added to get client
    // coordinates.
    places.SisuMemoriBox = Place(0, CommentHeight + sisuTop, StripWidth, sisuH);
    places.SisuBox = Place(StripWidth, CommentHeight + sisuTop, chartW, sisuH);
    return places;
}
