#pragma once
// Window placement kept in the main settings file: the state and normal rectangle of a
// form under ten keys of a section named after the form ("MainForm", "ToolBarForm" ...).
// This unit reads, fits and writes the record; controls/form_placement.h applies it to a
// window.
#include "platform/canvas_types.h"

#include <cstdint>
#include <string>

// Show states of the record.
inline constexpr int32_t PlaceShowNormal = 1;
inline constexpr int32_t PlaceShowMinimized = 2;
inline constexpr int32_t PlaceShowMaximized = 3;

struct TWindowPlacement {
    int32_t Flags = 0;
    int32_t ShowCmd = PlaceShowNormal;
    int32_t MinPosX = -1;  // positions of the minimised and maximised window: kept, not used
    int32_t MinPosY = -1;
    int32_t MaxPosX = -1;
    int32_t MaxPosY = -1;
    TRect NormalPos;  // the window in its normal state, right and bottom exclusive
};

// Reads the keys of section over p (missing keys keep p's values) from the main settings
// file, or from "Defalt.ini" when the main file does not exist. True when the section is
// there.
bool ReadWindowPlacement(const std::string& section, TWindowPlacement& p);

// Writes the ten keys of p to section of the main settings file (never "Defalt.ini").
bool WriteWindowPlacement(const std::string& section, const TWindowPlacement& p);

// Makes the normal rectangle fill a screen of the given size with equal margins: on a
// screen wider than 1,200 pixels the margins are 50 (left) and 80 (top), otherwise the
// rectangle's own left and top serve as margins.
void FitPlacementToScreen(TWindowPlacement& p, int32_t screenWidth, int32_t screenHeight);
