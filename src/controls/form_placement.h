#pragma once
// Restoring and saving a window's placement (core/window_placement.h) on a Qt window:
// show state normal 1, minimised 2, maximised 3, and the window's normal geometry (the
// client area, so that saving and restoring give back the same rectangle).
#include "core/window_placement.h"

#include <string>

class QWidget;

// The form's placement as it stands.
TWindowPlacement CurrentWindowPlacement(const QWidget* form);
// Puts the form in the placement; an empty or inverted rectangle leaves its geometry.
void ApplyWindowPlacement(QWidget* form, const TWindowPlacement& p);

// Reads section over the form's current placement and applies it. Without keepSize the
// normal rectangle fills the form's screen within margins (FitPlacementToScreen). Any
// failure leaves the form as it was.
void RestoreWindowPlacement(QWidget* form, const std::string& section, bool keepSize);
// Writes the form's current placement to section of the main settings file.
void SaveWindowPlacement(const QWidget* form, const std::string& section);
