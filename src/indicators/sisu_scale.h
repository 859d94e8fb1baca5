#pragma once
// The frames, scale labels and titles of the indicator panes.
#include "platform/canvas.h"

#include <cstdint>
#include <optional>
#include <string>

// Frames pane `pane` of kind `kind`: in the normal display (mode 8, where y is taken from
// the pane number) and in modes 5 to 7 the separator one unit above y, and for a real kind
// the 2-pixel middle line at y and the line one unit below (unit =
// round(SisuStepPixels x ScalePen)); kind 0 stops there. Unless titleOnly, the three
// labels centred on the rows y - unit, y and y + unit when showScaleTexts is set (on the
// scale strip textCanvas, right-aligned by the top label; left of the pane in modes 5 to
// 7; on the printer in mode 3). In modes 3 and 5 to 8 the title followed by two blanks at
// (2, y - round(8 x ScalePen)) on lineCanvas, unless titleOnly is set and no title is
// given; with no title the kind's SisuPeriodText. Panes that take part in the composite
// sign get a green title; an empty title is written as 11 blanks. Any fault ends the
// drawing quietly.
void DrawSisuScale(bool showScaleTexts, const std::optional<std::string>& title, bool titleOnly,
                   TCanvas* lineCanvas, TCanvas* textCanvas, int32_t y, int32_t pane,
                   int32_t kind, const std::string& topText, const std::string& middleText,
                   const std::string& bottomText);

// After the indicator panes (pane modes 1 and 2): the Shinohara scale of nine lines when
// that pane is on, else the frame, labels (Settings.SisuMem of each kind; kind 22 takes
// +-idoRateRange) and title of every pane whose kind does not draw its own scale, and in
// the normal display a tick at each pane's lower half on the scale strip.
void DrawSisuPaneScales(bool showScaleTexts, TCanvas* lineCanvas, TCanvas* textCanvas,
                        int32_t issueIndex, int32_t shinoharaHigh, int32_t shinoharaLow,
                        float idoRateRange);
