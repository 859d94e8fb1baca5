#pragma once
// The perspective of a 3-D plot: projection of the unit cube, pixels of the target, heights
// between grid points, the hidden-line test and the drawing of the surface in its box.
// Built from the plotter's state once its heights are known; the frame and the centre are
// read when the grid points are placed.
#include <cstdint>
#include <vector>

#include "macro/plot3d/plot3d_state.h"
#include "platform/canvas_types.h"

class TCanvas;

// The nearest integer when t lies within 1e-9 of it, else t cut toward zero.
int32_t GridIndex(double t);

class TPlot3DView {
public:
    explicit TPlot3DView(const TPlot3DState& state);

    double ProjectX(double u, double w) const;
    double ProjectY(double u, double w, double z) const;
    int32_t ScreenX(double p) const;
    int32_t ScreenY(double q) const;

    // The normalised height (0..1) of grid point (i, j); 0.5 everywhere on a flat surface.
    double NodeZ(int32_t i, int32_t j) const { return Z_[static_cast<size_t>(i * (N_ + 1) + j)]; }
    // The normalised height at (u, w): along a grid line between its two nodes, inside a
    // cell bilinear. Fractions within snap of a node take the node.
    double HeightAt(double u, double w, double snap) const;
    TPoint GridPoint(int32_t i, int32_t j) const;
    // The pixel of a point on a grid line.
    TPoint LinePoint(double u, double w) const;

    // Floating horizon along the sight line: false when the surface in front hides (u, w).
    bool IsPointVisible(double u, double w) const;
    // Bisection (six halvings) of the segment from a to b, where a is visible as
    // fromVisible says and b is not: the last end of a's kind. Points are (u, w) pairs.
    void FindVisibleEnd(double ua, double wa, double ub, double wb, bool fromVisible, double& u, double& w) const;

    // The pixels of the grid points from the frame and centre of the state; a frame of no
    // width or height raises the division fault.
    void PlaceGridPoints();
    // Places the grid points, then draws the mesh with hidden lines or the coloured cells,
    // and the box, with the canvas's pen.
    void DrawPlot3D(TCanvas& canvas);

private:
    void DrawMesh(TCanvas& canvas) const;
    void DrawCells(TCanvas& canvas) const;
    void DrawBackEdges(TCanvas& canvas) const;
    void DrawFrontEdges(TCanvas& canvas) const;
    TPoint FloorPoint(double u, double w) const;

    const TPlot3DState& state_;
    int32_t N_;
    double s_, c_, d_, tanTheta_, tanPsi_;
    std::vector<double> Z_;
    std::vector<TPoint> points_;  // pixels of the grid points
};
