/*
 * Lays out a printed chart page by arithmetic alone. The page width gives a page height, fixed
 * shares of the two give the frame, gap, strip and column, and the height left over is divided
 * between the price and indicator panes. Each scale is printed size over screen size.
 */
#include "chart/print_page_layout.h"

#include <cmath>

namespace {

int32_t Round(double v) { return static_cast<int32_t>(std::lround(v)); }

float Ratio(int32_t printed, int32_t screen) {
    return screen > 0 ? static_cast<float>(printed) / static_cast<float>(screen) : 0.0f;
}

}  // namespace

TPrintPageLayout ComputePrintPageLayout(const TPrintPageInput& in) {
    TPrintPageLayout out;
    const int32_t w = in.PageWidth;
    const int32_t h = Round(w / 1.4);
    const int32_t left = Round(w * 0.01);
    const int32_t top = Round(h * 0.1);
    out.Frame = TRect{left, top, w - left, h - Round(h * 0.07)};
    out.ScaleX = Ratio(out.Frame.Width(), in.ClientWidth);

    const int32_t gap = Round(h * 0.07);
    const int32_t strip = Round(w * 0.07);
    const int32_t column = in.DataColumn ? Round(w * 0.11) : 0;
    const int32_t frameHeight = out.Frame.Height();
    // With a page 1400 wide and a rate of 0.75, h is 1000 and the frame is 830 high. After the gap
    // of 70 the price pane gets 570 and the indicator panes the remaining 190, so the three parts
    // add up to the frame whatever the rounding.
    const int32_t price = Round((frameHeight - gap) * static_cast<double>(in.ChartAreaRate));
    out.ScaleY = in.SisuPaneMode == 1 ? 0.0f : Ratio(price, in.ChartBoxHeight);
    const int32_t sisu = frameHeight - price - gap;
    out.ScalePen = Ratio(sisu, in.SisuBoxHeight);
    out.ScaleTitle = Ratio(frameHeight, in.DataBoxHeight);

    const int32_t paneLeft = left + column + strip;
    const int32_t paneRight = w - Round(w * 0.05);
    out.DataAreaRect = TRect{left, top, left + column, top + frameHeight};
    out.ChartRect = TRect{paneLeft, top, paneRight, top + price};
    out.HasSisuRect = in.ChartAreaRate != 1.0f && (in.SisuPaneMode == 1 || in.SisuPaneMode == 2);
    if (out.HasSisuRect) {
        out.SisuRect = TRect{paneLeft, top + price + gap, paneRight, top + price + gap + sisu};
        const double step = static_cast<double>(in.SisuStepPixels) * out.ScalePen;
        for (int32_t k = 1; k <= 3 * in.PaneCount; ++k) out.ReferenceLineYs.push_back(out.SisuRect.Top + Round(k * step));
    }
    return out;
}
