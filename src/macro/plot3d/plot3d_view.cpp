/*
 * Projects the normalised surface and its box to pixels and draws them, as a wire mesh whose
 * covered parts are left out or as filled cells. Building the view fixes the angles and the
 * normalised heights; the frame and centre are read later, when DrawPlot3D places the grid points
 * before it draws. The mesh tests whether the surface in front covers a node and bisects a segment
 * where the answer changes. The cells need no such test, because they are painted from the highest
 * indices down and later ones cover earlier ones.
 */
#include "macro/plot3d/plot3d_view.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/faults.h"

namespace {

// Fractions this close to a node take the node in the hidden-line test; elsewhere a
// coordinate this close to a grid line lies on it.
constexpr double VisibilitySnap = 1e-7;
constexpr double LineSnap = 1e-9;

// Nearest, halves to even, held inside the range a pixel coordinate can take.
int32_t RoundPixel(double v) {
    // The clamp below would let NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::nearbyint(std::clamp(v, -1.0e9, 1.0e9)));
}

// The grid cell of t (0..n) along one axis and the fraction within it; 0 on a node.
void CellOf(double t, int32_t n, double snap, int32_t& k, double& f) {
    k = GridIndex(t);
    f = t - k;
    if (std::fabs(f) <= snap) f = 0;
    // With a snap of 1e-7, t = 2.99999995 comes in as cell 2 with fraction 0.99999995 and leaves
    // as node 3 with fraction 0.
    if (f >= 1 - snap) {
        ++k;
        f = 0;
    }
    if (k < 0) {
        k = 0;
        f = 0;
    }
    // At or past the last node the fraction is 0. HeightAt reads node k + 1 only for a fraction
    // above 0, so this keeps it inside the grid.
    if (k >= n) {
        k = n;
        f = 0;
    }
}

}  // namespace

int32_t GridIndex(double t) {
    if (!std::isfinite(t)) return 0;
    t = std::clamp(t, -1.0e9, 1.0e9);
    const double nearest = std::nearbyint(t);
    // A product such as N * (r / N) can land just below its integer: 2.9999999996 has to give 3,
    // where cutting alone would give 2.
    if (std::fabs(t - nearest) <= 1e-9) return static_cast<int32_t>(nearest);
    return static_cast<int32_t>(std::trunc(t));
}

TPlot3DView::TPlot3DView(const TPlot3DState& state)
    : state_(state), N_(state.GridCount), s_(std::sin(state.Phi)), c_(std::cos(state.Phi)), d_(state.Distance),
      tanTheta_(std::tan(state.Theta)), tanPsi_(std::tan(state.Psi)) {
    // Without a positive count Z_ stays empty and DrawPlot3D draws the box alone.
    if (N_ <= 0) return;
    const double range = state.ZMax - state.ZMin;
    Z_.resize(static_cast<size_t>((N_ + 1) * (N_ + 1)));
    for (int32_t i = 0; i <= N_; ++i)
        for (int32_t j = 0; j <= N_; ++j)
            // A flat surface has no range to normalise by: it lies at mid height.
            Z_[static_cast<size_t>(i * (N_ + 1) + j)] = range == 0 ? 0.5 : (state.Height(i, j) - state.ZMin) / range;
}

void TPlot3DView::PlaceGridPoints() {
    const TPlot3DState& st = state_;
    // ScreenX and ScreenY divide by these differences, so the check comes before the first pixel
    // is computed.
    if (st.FrameXMax == st.FrameXMin || st.FrameYMax == st.FrameYMin) throw EDivByZero();
    points_.resize(Z_.size());
    // The test of N_ in the condition matters for a count of 0, where i = 0 would enter the loop
    // and divide by it.
    for (int32_t i = 0; i <= N_ && N_ > 0; ++i) {
        for (int32_t j = 0; j <= N_; ++j) {
            const double u = static_cast<double>(i) / N_, w = static_cast<double>(j) / N_;
            points_[static_cast<size_t>(i * (N_ + 1) + j)] = TPoint{ScreenX(ProjectX(u, w)), ScreenY(ProjectY(u, w, NodeZ(i, j)))};
        }
    }
}

double TPlot3DView::ProjectX(double u, double w) const {
    // The depth grows away from the eye and shrinks what is divided by it. With the standard view
    // (sine 0.5, cosine 0.866, distance 10) it is 10.5 at (0, 0) and about 11.87 at (1, 1).
    // ProjectY has to use the same depth.
    const double depth = u * s_ + w * c_ + 1 - s_ + d_;
    return d_ * (u * c_ - w * s_ + tanTheta_ * (1 - s_ + d_)) / depth;
}

double TPlot3DView::ProjectY(double u, double w, double z) const {
    const double depth = u * s_ + w * c_ + 1 - s_ + d_;
    // In the standard view the floor projects to about -6.05 at (0, 0) and -5.35 at (1, 1), so its
    // far corner lies higher on the screen.
    return d_ * (z - tanPsi_ * (d_ + 1)) / depth;
}

int32_t TPlot3DView::ScreenX(double p) const {
    const TPlot3DState& st = state_;
    return RoundPixel((p - st.FrameXMin) * 2 * st.HalfWidth / (st.FrameXMax - st.FrameXMin) + st.CentreX -
                      st.HalfWidth);
}

int32_t TPlot3DView::ScreenY(double q) const {
    const TPlot3DState& st = state_;
    // Pixel rows grow downward, hence the subtraction: FrameYMin lands at CentreY + HalfHeight and
    // FrameYMax at CentreY - HalfHeight.
    return RoundPixel(st.CentreY + st.HalfHeight - (q - st.FrameYMin) * 2 * st.HalfHeight / (st.FrameYMax - st.FrameYMin));
}

double TPlot3DView::HeightAt(double u, double w, double snap) const {
    if (N_ <= 0) return 0;
    int32_t ku, kw;
    double fu, fw;
    CellOf(N_ * u, N_, snap, ku, fu);
    CellOf(N_ * w, N_, snap, kw, fw);
    // The weights add up to 1. With N = 4, u = 0.3125 and w = 0.5 the point is in cell 1 at
    // fraction 0.25 and on node 2, so z is 0.75 of node (1, 2) plus 0.25 of node (2, 2).
    double z = NodeZ(ku, kw) * (1 - fu) * (1 - fw);
    if (fu > 0) z += NodeZ(ku + 1, kw) * fu * (1 - fw);
    if (fw > 0) z += NodeZ(ku, kw + 1) * (1 - fu) * fw;
    if (fu > 0 && fw > 0) z += NodeZ(ku + 1, kw + 1) * fu * fw;
    return z;
}

TPoint TPlot3DView::GridPoint(int32_t i, int32_t j) const { return points_[static_cast<size_t>(i * (N_ + 1) + j)]; }

TPoint TPlot3DView::LinePoint(double u, double w) const {
    return TPoint{ScreenX(ProjectX(u, w)), ScreenY(ProjectY(u, w, HeightAt(u, w, LineSnap)))};
}

TPoint TPlot3DView::FloorPoint(double u, double w) const {
    // Height 0 is the normalised ZMin, not z = 0 of the equation.
    return TPoint{ScreenX(ProjectX(u, w)), ScreenY(ProjectY(u, w, 0))};
}

bool TPlot3DView::IsPointVisible(double u, double w) const {
    const double p = ProjectY(u, w, HeightAt(u, w, VisibilitySnap));
    const double x = ProjectX(u, w);
    // The slope dW/dU of the ground line whose points project to the same x. A zero or
    // infinite slope leaves the crossings below out (their comparisons fail).
    const double k = (d_ * c_ - x * s_) / (d_ * s_ + x * c_);
    // Both limits start at the point itself and widen with the projected heights where the ground
    // line crosses grid lines in front of it.
    double low = p, high = p;
    auto widen = [&](double cu, double cw) {
        const double y = ProjectY(cu, cw, HeightAt(cu, cw, VisibilitySnap));
        low = std::min(low, y);
        high = std::max(high, y);
    };
    if (N_ * u > 0) {
        for (int32_t r = 0; r <= N_; ++r) {
            const double ru = static_cast<double>(r) / N_;
            if (!(ru < u)) break;
            const double cw = (ru - u) * k + w;
            if (cw >= 0 && cw < w && GridIndex(N_ * cw) + 1 <= N_) widen(ru, cw);
        }
    }
    if (N_ * w > 0) {
        // Rows up to the one at or just before w are crossed. A row through the point itself adds
        // only the point's own value.
        const int32_t last = std::min(GridIndex(N_ * w), N_);
        for (int32_t m = 0; m <= last; ++m) {
            const double mw = static_cast<double>(m) / N_;
            const double cu = (mw - w) / k + u;
            if (cu >= 0 && cu <= 1 && GridIndex(N_ * cu) + 1 <= N_) widen(cu, mw);
        }
    }
    // The point is hidden only when the surface in front reaches both above and below it. For p =
    // -5.0, crossings at -5.4 and -4.8 hide it, while -5.4 and -5.2 leave high at p and the point
    // visible, so the underside can be seen too.
    return !(low < p && p < high);
}

void TPlot3DView::FindVisibleEnd(double ua, double wa, double ub, double wb, bool fromVisible, double& u,
                                 double& w) const {
    double visU = ua, visW = wa, hidU = ub, hidW = wb;
    if (!fromVisible) std::swap(visU, hidU), std::swap(visW, hidW);
    // Six halvings leave 1/64 of the segment: on a grid of 50 that is 0.02 / 64, about 0.0003 of
    // the unit cube.
    for (int i = 0; i < 6; ++i) {
        const double mu = (visU + hidU) / 2, mw = (visW + hidW) / 2;
        if (IsPointVisible(mu, mw)) {
            visU = mu;
            visW = mw;
        } else {
            hidU = mu;
            hidW = mw;
        }
    }
    u = fromVisible ? visU : hidU;
    w = fromVisible ? visW : hidW;
}

void TPlot3DView::DrawMesh(TCanvas& canvas) const {
    const int32_t n = N_;
    std::vector<char> visible(points_.size());
    for (int32_t i = 0; i <= n; ++i)
        for (int32_t j = 0; j <= n; ++j)
            visible[static_cast<size_t>(i * (n + 1) + j)] =
                IsPointVisible(static_cast<double>(i) / n, static_cast<double>(j) / n);
    // One grid line: along the first index when alongI, else along the second.
    auto walk = [&](int32_t fixed, bool alongI) {
        auto node = [&](int32_t t) { return alongI ? GridPoint(t, fixed) : GridPoint(fixed, t); };
        auto nodeVisible = [&](int32_t t) {
            return visible[static_cast<size_t>(alongI ? t * (n + 1) + fixed : fixed * (n + 1) + t)] != 0;
        };
        const double f = static_cast<double>(fixed) / n;
        auto at = [&](double t, double& u, double& w) {
            u = alongI ? t : f;
            w = alongI ? f : t;
        };
        TPoint start = node(0);
        canvas.MoveTo(start.X, start.Y);
        // Node 0 of a line counts as visible without a look at its entry.
        bool previous = true;
        for (int32_t t = 1; t <= n; ++t) {
            const bool current = nodeVisible(t);
            const TPoint end = node(t);
            if (current && previous) {
                canvas.LineTo(end.X, end.Y);
            } else if (current != previous) {
                // The visibility changes within this segment, so only its visible part is drawn.
                // After a change to hidden the pen stays at the edge, not at node t; the next step
                // starts with a MoveTo because previous is then false.
                double ua, wa, ub, wb, u, w;
                at(static_cast<double>(t - 1) / n, ua, wa);
                at(static_cast<double>(t) / n, ub, wb);
                FindVisibleEnd(ua, wa, ub, wb, previous, u, w);
                const TPoint edge = LinePoint(u, w);
                if (previous) {
                    canvas.LineTo(edge.X, edge.Y);
                } else {
                    canvas.MoveTo(edge.X, edge.Y);
                    canvas.LineTo(end.X, end.Y);
                }
            } else {
                canvas.MoveTo(end.X, end.Y);
            }
            previous = current;
        }
    };
    for (int32_t j = 0; j <= n; ++j) walk(j, true);
    for (int32_t i = 0; i <= n; ++i) walk(i, false);
}

void TPlot3DView::DrawCells(TCanvas& canvas) const {
    const TPlot3DState& st = state_;
    const double range = st.ZMax - st.ZMin;
    canvas.Brush.Style = bsSolid;
    // In the standard view the depth grows with both indices, so counting down paints the far
    // cells first and the near ones over them.
    for (int32_t g = N_ - 1; g >= 0; --g) {
        for (int32_t l = N_ - 1; l >= 0; --l) {
            const TPoint p1 = GridPoint(l, g), p2 = GridPoint(l + 1, g), p3 = GridPoint(l + 1, g + 1),
                         p4 = GridPoint(l, g + 1);
            // Here u is a cross product, not a cube coordinate: its sign tells which way round the
            // corners run on the screen, and so which side of the cell is seen. Doubles keep the
            // products from overflowing.
            const double u = static_cast<double>(p2.X - p1.X) * (p4.Y - p1.Y) -
                             static_cast<double>(p4.X - p1.X) * (p2.Y - p1.Y);
            // The corner (l + 1, g + 1) sets the shade of the whole cell: a height of 0 between -1
            // and 1 gives 127.5, rounded to 128.
            const double level =
                range == 0 ? 128 : std::nearbyint((st.Height(l + 1, g + 1) - st.ZMin) * 255 / range);
            const int shade = static_cast<int>(std::clamp(level, 0.0, 255.0));
            canvas.Brush.Color = u >= 0 ? RGB(shade, 0, 255) : RGB(shade, 255, 0);
            canvas.Polygon({p1, p2, p3, p4});
        }
    }
}

void TPlot3DView::DrawBackEdges(TCanvas& canvas) const {
    // The box height is a pixel length, the same at each corner and not projected. DrawFrontEdges
    // has to use the same factor for the edges to meet at the top.
    const int32_t h = RoundPixel(1.2 * state_.HalfHeight);
    const TPoint b = FloorPoint(0, 1), c = FloorPoint(1, 0), e = FloorPoint(1, 1);
    canvas.MoveTo(e.X, e.Y);
    canvas.LineTo(e.X, e.Y - h);
    canvas.MoveTo(b.X, b.Y);
    canvas.LineTo(e.X, e.Y);
    canvas.LineTo(c.X, c.Y);
}

void TPlot3DView::DrawFrontEdges(TCanvas& canvas) const {
    const int32_t h = RoundPixel(1.2 * state_.HalfHeight);
    const TPoint a = FloorPoint(0, 0), b = FloorPoint(0, 1), c = FloorPoint(1, 0), e = FloorPoint(1, 1);
    for (const TPoint& corner : {a, b, c}) {
        canvas.MoveTo(corner.X, corner.Y);
        canvas.LineTo(corner.X, corner.Y - h);
    }
    canvas.Polyline({b, a, c});
    auto up = [h](TPoint p) { return TPoint{p.X, p.Y - h}; };
    canvas.Polyline({up(b), up(a), up(c), up(e), up(b)});
}

void TPlot3DView::DrawPlot3D(TCanvas& canvas) {
    PlaceGridPoints();
    const bool grid = N_ > 0;
    if (grid && !state_.ColorOn) DrawMesh(canvas);
    // The back edges come before the cells, which may cover them, and the front edges after. The
    // mesh has no filled areas, so it can be drawn first.
    if (state_.BoxOn) DrawBackEdges(canvas);
    if (grid && state_.ColorOn) DrawCells(canvas);
    if (state_.BoxOn) DrawFrontEdges(canvas);
}
