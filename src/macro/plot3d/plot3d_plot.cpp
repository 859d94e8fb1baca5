/*
 * Makes one complete 3-D plot from a macro's text. The text is split into an equation or semi-axes
 * and settings, the equation is compiled once and evaluated over the whole grid, and the heights
 * go to a perspective view that draws them on the canvas the run uses. The steps share one global
 * plot state and the program-wide parser, so one plot must end before the next starts. Their order
 * matters: the heights need the ranges and grid count from the settings, and the view normalises
 * the heights as soon as it is built.
 */
#include "macro/plot3d/plot3d_plot.h"

#include <algorithm>
#include <cmath>

#include "core/text_parse.h"
#include "macro/plot3d/maths_parser.h"
#include "macro/plot3d/plot3d_settings.h"
#include "macro/plot3d/plot3d_state.h"
#include "macro/plot3d/plot3d_view.h"
#include "platform/canvas.h"
#include "state/main_state.h"
#include "state/user_chart_outputs.h"

TPlot3DState Plot3DState;

TUserCanvasWindowLink& UserCanvasWindowLink() {
    static TUserCanvasWindowLink link;
    return link;
}

namespace {

const char* const EllipsoidEquation = "((1-(sqr(x)/sqr(a))-(sqr(y)/sqr(b)))*sqr(c))";

// The user canvas window is the target: the macro asks for it, runs from the editor and
// the window exists.
bool PlotsOnWindow() {
    const TMainState& m = MainState;
    return m.MacroRunState.UseUserCanvas != 0 && m.MacroKind != 0 && UserCanvasExists;
}

// The heights z(i, j) of the grid and their lowest and highest value.
template <class HeightFn>
void FillHeights(TPlot3DState& st, HeightFn&& height) {
    const int32_t n = st.GridCount;
    st.ZMin = st.ZMax = 0;
    for (int32_t i = 0; i <= n; ++i) {
        // Both ends are included: from -3 to 3 with n = 50, i = 0 gives -3, i = 25 gives 0 and i =
        // 50 gives 3.
        const double x = st.XMin + (st.XMax - st.XMin) * i / n;
        for (int32_t j = 0; j <= n; ++j) {
            const double y = st.YMin + (st.YMax - st.YMin) * j / n;
            const double z = height(x, y);
            st.Height(i, j) = z;
            // The first point seeds both limits, so the 0 set above does not pull a surface lying
            // between 4 and 6 down to 0.
            const bool first = i == 0 && j == 0;
            st.ZMin = first ? z : std::min(st.ZMin, z);
            st.ZMax = first ? z : std::max(st.ZMax, z);
        }
    }
}

// The canvas the plot goes on and its client size; null when the window is gone.
TCanvas* PlotTarget(int32_t& width, int32_t& height) {
    TMainState& m = MainState;
    if (m.MacroRunState.UseUserCanvas != 0 && m.MacroKind != 0) {
        if (!UserCanvasExists) return nullptr;
        width = UserCanvasBox.Width();
        height = UserCanvasBox.Height();
        return &UserCanvasBox.Canvas();
    }
    if (m.MacroRunState.UseUserCanvas != 0) {
        width = m.ClientWidth;
        height = m.ClientHeight;
        return &m.MainFormImage.Canvas();
    }
    width = m.ChartBox.Width();
    height = m.ChartBox.Height();
    return &m.ChartBox.Canvas();
}

void PlaceAndDraw(TPlot3DState& st) {
    // The view keeps a reference to st, so the frame and centre written below reach DrawPlot3D
    // although the view is built first.
    TPlot3DView view(st);
    st.FrameXMin = view.ProjectX(0, 1);
    st.FrameXMax = view.ProjectX(1, 0);
    st.FrameYMin = view.ProjectY(0, 0, 0);
    st.FrameYMax = view.ProjectY(1, 1, 1);
    int32_t width = 0, height = 0;
    TCanvas* canvas = PlotTarget(width, height);
    if (canvas == nullptr) return;
    st.CentreX = width / 2;
    st.CentreY = height / 2;
    // For a 600 by 400 target the centre is (300, 200), HalfWidth is 190 and HalfHeight 114: the
    // size follows from the height, the width only moves the centre.
    st.HalfWidth = static_cast<int32_t>(std::nearbyint(0.95 * st.CentreY));
    st.HalfHeight = static_cast<int32_t>(std::nearbyint(0.6 * st.HalfWidth));
    view.DrawPlot3D(*canvas);
}

void Plot(const std::string& text, bool parametric) {
    TUserCanvasWindowLink& link = UserCanvasWindowLink();
    const bool onWindow = PlotsOnWindow();
    if (onWindow) {
        TCanvas& c = UserCanvasBox.Canvas();
        c.Brush.Color = MainState.MacroRunState.UserCanvasBkColor;
        c.FillRect(0, 0, UserCanvasBox.Width(), UserCanvasBox.Height());
        if (link.ShowEquation) link.ShowEquation(text);
    }
    TPlot3DState& st = Plot3DState;
    ResetPlotDefaults(st);
    std::string source = text;
    std::string chosen;
    // An equation chosen in the window's box replaces the macro's own.
    if (onWindow && link.SelectedEquation && link.SelectedEquation(chosen)) source = chosen;
    const std::vector<std::string> fields = PlotTextFields(source, parametric ? 6 : 4);
    if (fields.empty()) return;
    ApplyPlotSettings(st, fields, parametric ? 3 : 1);

    TMathsParser& parser = MathsParser1();
    if (parametric) {
        auto semiAxis = [&](size_t i) { return i < fields.size() ? static_cast<double>(TextToFloat(fields[i])) : 0.0; };
        // V3 to V5 are named a, b and c in the shared parser; a semi-axis whose field is missing
        // counts as 0.
        parser.V3 = semiAxis(0);
        parser.V4 = semiAxis(1);
        parser.V5 = semiAxis(2);
        parser.SetExpression(EllipsoidEquation);
        FillHeights(st, [&](double x, double y) {
            parser.V1 = x;
            parser.V2 = y;
            const double v = parser.Value();
            // The equation yields z squared. With a = 3, b = 2 and c = 1 it gives 1 at (0, 0), so
            // z = 1, but -1 at (3, 2), where the height becomes 0 instead of the root of a
            // negative number.
            return v > 0 ? std::sqrt(v) : 0.0;
        });
    } else {
        // One compile serves the whole grid: the steps do not depend on the values.
        parser.SetExpression(fields[0]);
        FillHeights(st, [&](double x, double y) {
            parser.V1 = x;
            parser.V2 = y;
            return parser.Value();
        });
    }
    PlaceAndDraw(st);
}

}  // namespace

void Plot3DOnUserCanvas(const std::string& text) { Plot(text, false); }

void ParametricPlot3DOnUserCanvas(const std::string& text) { Plot(text, true); }
