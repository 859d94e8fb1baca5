#pragma once
// Shorter captions of the top-level menus for narrower windows, so that the menu bar fits
// on one line.
#include <cstdint>
#include <string>

// The caption of top-level menu `name` ("mnChartMenu" ...) for a window outerWidth pixels
// wide; empty for a menu that keeps its caption at every width.
std::string MenuCaptionForWidth(const std::string& name, int32_t outerWidth);

// The text the full-colour scheme draws on top-level menu `name` for a window outerWidth
// pixels wide: the five leading menus keep ownCaption; an unknown menu gives "" (nothing
// is drawn).
std::string OwnerDrawnMenuCaption(const std::string& name, const std::string& ownCaption, int32_t outerWidth);
