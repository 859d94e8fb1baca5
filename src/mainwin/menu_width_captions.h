#pragma once
// Shorter captions of the top-level menus for narrower windows, so that the menu bar fits
// on one line.
#include <cstdint>
#include <string>

// The caption of top-level menu `name` ("mnChartMenu" ...) for a window outerWidth pixels
// wide; empty for a menu that keeps its caption at every width.
std::string MenuCaptionForWidth(const std::string& name, int32_t outerWidth);
