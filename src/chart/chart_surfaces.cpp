/*
 * Gets the chart window's images ready for a redraw: each is wiped, and its canvas is left with
 * the brush, pen and font that later drawing expects. ClearChartCanvases chooses the images by
 * DispMode and SisuPaneMode and hands the data panels, the graph area and the indicator panes to
 * their own functions. With clear on, an image is filled with its background colour; otherwise
 * DropPicture whitens it or a filled frame covers it. Failures are swallowed, so a redraw can
 * still go on.
 */
#include "chart/chart_surfaces.h"

#include "chart/chart_colors.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "data/state_queries.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <string>

const char* const ChartFontName = "ＭＳ ゴシック";

namespace {

// Modes 5 to 8; in the other modes ClearChartCanvases leaves the images alone.
bool InCompositeOrNormalMode() { return Settings.DispMode >= 5 && Settings.DispMode <= 8; }
bool PaneModeShowsSisu() { return Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2; }

bool KindIn(std::initializer_list<int> kinds) {
    for (int k : kinds)
        if (Settings.ChartKind == k) return true;
    return false;
}

// Fills with the brush as it stands, so colour and a solid style must be set first.
void FillWhole(TBitmap& image) { image.Canvas().FillRect(0, 0, image.Width(), image.Height()); }

// A cleared image starts with an upright font: the label built-ins of macros leave theirs
// turned, and the next redraw's texts would stand on end.
void SetFont(TCanvas& c, uint8_t color, int size) {
    c.Font.Orientation = 0;
    c.Font.Name = ChartFontName;
    c.Font.Color = GetSettingColor(color);
    c.Font.Size = size;
}

// A scale strip: clear brush in colour 89, strip font.
void PrepareStrip(TBitmap& image, bool clear, int fontSize) {
    // DropPicture puts the brush back as it found it, so it may run before or after the brush is
    // set.
    if (!clear) DropPicture(image);
    TCanvas& c = image.Canvas();
    c.Brush.Color = GetSettingColor(ciChartBkMemori);
    c.Brush.Style = bsClear;
    SetFont(c, ciChartMemoriStr, fontSize);
    if (clear) {
        // A clear brush would paint nothing, so it is solid just for the fill and then clear again
        // for the texts drawn on the strip.
        c.Brush.Style = bsSolid;
        FillWhole(image);
        c.Brush.Style = bsClear;
    }
}

// Tells whether something will be drawn in the graph area. The reasons are tried in turn: a canvas
// claimed for the graph, a company graph for this issue, a commodity graph together with the
// panes, and the developer test runs. The two lists of chart kinds are not the same: 12 is in the
// first alone.
bool GraphAreaInUse(int32_t issueIndex) {
    if (MainState.UseGraphCanvas) return true;
    if (CanShowKigyoGraph(issueIndex) && KindIn({0, 1, 3, 4, 5, 6, 7, 11, 12, 14, 15})) return true;
    if (Settings.DataKind == 6 && Settings.SayaGraphFlag && PaneModeShowsSisu() &&
        KindIn({0, 1, 3, 4, 5, 6, 7, 11, 14, 15}))
        return true;
    return IsDevSignTestOn() || IsDevSimTestOn();
}

// Rules (height div h) lines across the image, the first at h + 2, each next h + 4 lower.
void RuleLines(TBitmap& image, int h, int count) {
    TCanvas& c = image.Canvas();
    // With a text height of 12 the rules stand at 14, 30, 46 and so on. Callers pass height
    // divided by h as the count, which is more than fit: an image 160 high gets 13, and those
    // after the tenth, at 158, fall below its edge.
    int y = h + 2;
    for (int k = 0; k < count; ++k, y += h + 4) {
        c.MoveTo(1, y);
        c.LineTo(image.Width(), y);
    }
}

// Sets the font size too, so callers must measure text after this call, not before.
void PrepareDataBox(TBitmap& image, uint8_t brush, uint8_t font) {
    TCanvas& c = image.Canvas();
    c.Brush.Color = GetSettingColor(brush);
    c.Brush.Style = bsSolid;
    c.Font.Color = GetSettingColor(font);
    c.Pen.Mode = pmCopy;
    FillWhole(image);
    c.Font.Size = Settings.FontSize;
}

}  // namespace

void FrameRect(TCanvas& c, uint8_t brushColor, uint8_t penColor, const TRect& r) {
    c.Brush.Color = GetSettingColor(brushColor);
    c.Brush.Style = bsSolid;
    c.Pen.Color = GetSettingColor(penColor);
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    c.Pen.Mode = pmCopy;
    c.Rectangle(r);
}

void FrameImage(TBitmap& image, uint8_t brushColor, uint8_t penColor) {
    FrameRect(image.Canvas(), brushColor, penColor, TRect{0, 0, image.Width(), image.Height()});
}

// (A clearing that fills the image with its background needs no drop first.)
void DropPicture(TBitmap& image) {
    TCanvas& c = image.Canvas();
    // A copy of the brush, put back at the end, so callers keep the colour and style they had set.
    const TBrush brush = c.Brush;
    c.Brush.Color = clWhite;
    c.Brush.Style = bsSolid;
    FillWhole(image);
    c.Brush = brush;
}

void ClearChartCanvases(bool clear, int32_t issueIndex) {
    // The clearing functions called in here catch their own failures, so one image that fails does
    // not keep the others from being cleared.
    try {
        MainState.Controls.PageColor = GetSettingColor(ciChartBkTab);
        MainWindowServices().UpdateChartImages();
        if (InCompositeOrNormalMode()) {
            TCommentPanel& panel = MainState.CommentPanel;
            panel.Color = GetSettingColor(ciChartBkComment);
            panel.Font.Name = ChartFontName;
            panel.Font.Size = 9;
            // The font has the panel's own background colour, so the blanks leave an empty panel
            // until a later text brings its own colour.
            panel.Font.Color = GetSettingColor(ciChartBkComment);
            panel.Text = std::string(17, ' ');
            MainWindowServices().RepaintCommentPanel();
            if (clear) ClearDataBoxes();
            PrepareStrip(MainState.ChartMemoriBox, clear, 9);
            if (Settings.SisuPaneMode == 2 && GraphAreaInUse(issueIndex)) {
                if (issueIndex != Settings.QNoBefore || clear) ClearGraphBox(clear);
            }
            if (PaneModeShowsSisu()) {
                // The fills read the size of each image, so the layout has to settle the sizes
                // before the graph and pane images are cleared.
                MainWindowServices().LayoutMainWindow(false, MainState.MeigaraIndex);
                ClearGraphBox(clear);
                ClearSisuBox(clear);
            }
            TBitmap& date = MainState.YYMMDateBox;
            if (!clear) DropPicture(date);
            date.Canvas().Brush.Color = GetSettingColor(ciChartBkMemori);
            // The date strip keeps a solid brush, unlike the scale strips prepared by
            // PrepareStrip.
            date.Canvas().Brush.Style = bsSolid;
            SetFont(date.Canvas(), ciChartMemoriStr, 11);
            if (clear) FillWhole(date);
        }
        // In pane mode 1 the indicators take the screen, so the chart image is left as it is.
        if (InCompositeOrNormalMode() && (Settings.SisuPaneMode == 0 || Settings.SisuPaneMode == 2)) {
            TBitmap& chart = MainState.ChartBox;
            if (!clear) DropPicture(chart);
            TCanvas& c = chart.Canvas();
            c.Brush.Color = GetSettingColor(ciChartBk);
            c.Brush.Style = bsSolid;
            c.Pen.Mode = pmCopy;
            if (clear) FillWhole(chart);
            SetFont(c, ciChartStr, Settings.FontSize);
        }
    } catch (...) {
        // what was cleared stays; the window still shows it below
    }
    MainWindowServices().UpdateChartImages();
}

void ClearMainFormCanvas(uint8_t colorIndex) {
    try {
        // Also puts the chart image's pen back into copy mode, although the fill goes to the
        // window's own image.
        MainState.ChartBox.Canvas().Pen.Mode = pmCopy;
        TBitmap& image = MainState.MainFormImage;
        TCanvas& c = image.Canvas();
        c.Brush.Color = GetSettingColor(colorIndex);
        c.Brush.Style = bsSolid;
        // A tool bar 40 high makes the fill start at 70; without one it starts at 1.
        const int top = Settings.UseToolBarFlag ? MainState.Controls.ToolBarHeight + 30 : 1;
        c.FillRect(1, top, image.Width(), image.Height());
    } catch (...) {
    }
}

void ClearDataBoxes() {
    try {
        if (!MainState.sbDispData) return;
        TBitmap& box1 = MainState.DataBox1;
        PrepareDataBox(box1, ciChartBkData, ciChartDataStr);
        const int h = box1.Canvas().TextHeight("ABC");
        // The height is a divisor below, so 0 must not get through.
        if (h <= 0) return;
        box1.Canvas().Pen.Color = GetSettingColor(ciChartDataWaku);
        RuleLines(box1, h, box1.Height() / h);

        TBitmap& box2 = MainState.DataBox2;
        // The second panel takes the height of the first before it is filled, so the fill reaches
        // its new bottom edge.
        box2.SetHeight(box1.Height());
        PrepareDataBox(box2, ciChartBkDataBox2, ciChartDataBox2Str);
        const int h2 = box2.Canvas().TextHeight("ABC");
        if (h2 <= 0) return;
        box2.Canvas().Pen.Color = GetSettingColor(ciChartDataWaku);
        const int lines2 = box2.Height() / h2;
        RuleLines(box2, h2, lines2);

        TBitmap& box3 = MainState.DataBox3;
        PrepareDataBox(box3, ciChartBkDataBox2, ciChartDataBox2Str);
        // Uses the text height and the number of rules of the second panel, so the rows of both
        // line up.
        RuleLines(box3, h2, lines2);
    } catch (...) {
    }
}

void ClearGraphBox(bool clear) {
    try {
        // Clearing the graph area also makes it visible.
        MainState.Controls.GraphBoxVisible = true;
        TBitmap& graph = MainState.GraphBox;
        if (!clear) DropPicture(graph);
        TCanvas& c = graph.Canvas();
        c.Brush.Color = GetSettingColor(ciChartBk);
        c.Brush.Style = bsSolid;
        c.Pen.Style = psSolid;
        if (clear) FillWhole(graph);
        SetFont(c, ciChartStr, 9);
        c.Pen.Color = GetSettingColor(ciChartWaku);
        c.Pen.Width = 1;
        c.Pen.Mode = pmCopy;

        TBitmap& left = MainState.GraphLeftMemoriBox;
        if (!clear) DropPicture(left);
        left.Canvas().Brush.Color = GetSettingColor(ciChartBkMemori);
        // The left strip is left with a clear brush and the right one with a solid brush; drawing
        // that follows finds them in these states.
        left.Canvas().Brush.Style = bsClear;
        if (clear) {
            left.Canvas().Brush.Style = bsSolid;
            FillWhole(left);
            left.Canvas().Brush.Style = bsClear;
        }
        TBitmap& right = MainState.GraphRightMemoriBox;
        if (!clear) DropPicture(right);
        right.Canvas().Brush.Color = GetSettingColor(ciChartBkMemori);
        right.Canvas().Brush.Style = bsSolid;
        if (clear) FillWhole(right);

        // Drawn last with the solid brush, so the frame also fills the inside with the chart
        // background, even when the image was just dropped.
        c.Rectangle(1, 1, graph.Width(), graph.Height());
    } catch (...) {
    }
}

void ClearSisuBox(bool clear) {
    try {
        if (Settings.SisuPaneMode == 0) return;
        // The frame below fills the whole image with the solid brush, cleared or not.
        TBitmap& sisu = MainState.SisuBox;
        TCanvas& c = sisu.Canvas();
        c.Brush.Color = GetSettingColor(ciChartBkSisu);
        c.Brush.Style = bsSolid;
        c.Pen.Mode = pmCopy;
        c.Font.Name = ChartFontName;
        c.Font.Color = GetSettingColor(ciChartSisuStr);
        c.Pen.Style = psSolid;
        c.Pen.Color = GetSettingColor(ciChartSisuWaku);
        c.Pen.Width = 1;
        c.Rectangle(0, 0, sisu.Width(), sisu.Height());
        // The strip follows the clear flag, while the panes above are filled in both cases.
        PrepareStrip(MainState.SisuMemoriBox, clear, 9);
    } catch (...) {
    }
}

void PrepareGraphBoxChart() {
    try {
        TBitmap& graph = MainState.GraphBox;
        TCanvas& c = graph.Canvas();
        c.Brush.Color = GetSettingColor(ciChartBk);
        c.Brush.Style = bsSolid;
        c.FillRect(1, 1, graph.Width(), graph.Height());
        c.Pen.Color = GetSettingColor(ciChartWaku);
        c.Pen.Width = 1;
        c.Pen.Mode = pmCopy;
        c.Rectangle(1, 1, graph.Width(), graph.Height());
        // From here on, code that measures MainState.ChartRect, such as the bar count of modes 4
        // to 7, works with the graph area.
        MainState.ChartRect = TRect{MainState.Controls.GraphBoxLeft, MainState.Controls.GraphBoxTop,
                                    graph.Width(), graph.Height()};
    } catch (...) {
    }
}
