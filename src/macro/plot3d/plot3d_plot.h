#pragma once
// The 3-D plot entries of the drawing built-ins: z = f(x, y) for an equation, or the upper
// half of an ellipsoid, evaluated on a square grid, projected in perspective and drawn as
// coloured cells or a mesh with hidden lines inside a box, on the user canvas (or, without
// it, on the main window's canvas or the chart image).
#include <functional>
#include <string>
#include <vector>

class TCanvas;

// What the plotter and the 3-D built-ins reach of the user canvas window; the window
// registers these when it is made (all empty without a window).
struct TUserCanvasWindowLink {
    // The chosen equation of the equation box; false when none is chosen.
    std::function<bool(std::string&)> SelectedEquation;
    // Shows a text in the equation box and updates the window at once.
    std::function<void(const std::string&)> ShowEquation;
    // Appends equation texts to the box and shows it (only while nothing is chosen).
    std::function<void(const std::vector<std::string>&)> AddEquations;
    // Closes the window (an equation with a character the parser rejects).
    std::function<void()> Close;
};
TUserCanvasWindowLink& UserCanvasWindowLink();

// "equation, settings ..." as Plot3D hands it over.
void Plot3DOnUserCanvas(const std::string& text);
// "a, b, c, settings ..." as ParametricPlot3D hands it over.
void ParametricPlot3DOnUserCanvas(const std::string& text);
