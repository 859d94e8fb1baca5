#pragma once
// The scale labels and title of one indicator pane.
#include "platform/canvas.h"

#include <cstdint>
#include <optional>
#include <string>

// Draws the three labels of pane `pane` on textCanvas (the scale strip SisuMemoriBox),
// right-aligned by the top label's width, centred on the rows y - unit, y and y + unit
// (unit = round(SisuStepPixels x ScalePen)), when showScaleTexts is set and titleOnly is
// not; then the title followed by two blanks at (2, y - round(8 x ScalePen)) on lineCanvas
// (the pane image SisuBox), unless titleOnly is set and no title is given. Panes that take
// part in the composite sign get a green title. An empty or absent title is written as 11
// blanks. Kind 0 draws nothing. Any fault ends the drawing quietly.
void DrawSisuScale(bool showScaleTexts, const std::optional<std::string>& title, bool titleOnly,
                   TCanvas* lineCanvas, TCanvas* textCanvas, int32_t y, int32_t pane,
                   int32_t kind, const std::string& topText, const std::string& middleText,
                   const std::string& bottomText);
