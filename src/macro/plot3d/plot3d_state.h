#pragma once
// The 3-D plotter's state, kept for the whole run of the program: the ranges and heights
// of one plot are the starting values of the next. Grid point (i, j) of N stands for
// x = XMin + (XMax - XMin) * i / N and y likewise; the projection works in the unit cube
// U = i / N, W = j / N, Z = (z - ZMin) / (ZMax - ZMin).
#include <array>
#include <cstddef>
#include <cstdint>

constexpr int32_t Plot3DMaxGrid = 200;

struct TPlot3DState {
    int32_t GridCount = 0;
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
    bool ColorOn = true;
    bool BoxOn = true;
    float Phi = 0, Theta = 0, Psi = 0, Distance = 10;
    std::array<double, (Plot3DMaxGrid + 1) * (Plot3DMaxGrid + 1)> Heights{};
    double ZMin = 0, ZMax = 0;
    double FrameXMin = 0, FrameXMax = 0, FrameYMin = 0, FrameYMax = 0;
    int32_t CentreX = 0, CentreY = 0, HalfWidth = 0, HalfHeight = 0;

    double& Height(int32_t i, int32_t j) { return Heights[static_cast<size_t>(i * (Plot3DMaxGrid + 1) + j)]; }
    double Height(int32_t i, int32_t j) const { return Heights[static_cast<size_t>(i * (Plot3DMaxGrid + 1) + j)]; }
};

extern TPlot3DState Plot3DState;
