#pragma once
// The user toolbar switch and its customisation window, the settings export and import
// windows, the PLdot and SAR overlays of the price pane, and three plain switches. Each
// keeps its setting in Settings and its check mark in MainState.
#include "pages/page_steps.h"

#include <vector>

void ToolBarClick();
// PLdot and SAR each turn the other price overlays off; a line or bar chart keeps its
// kind, any other kind becomes candlesticks.
void PLdotClick();
void SARClick();
void CursorAtWideClick();
void CutOffInterNetClick();
// The two company-data download items only repaint.
void DLKigyoDataClick();

const std::vector<TSenderCommand>& ToolbarOverlayCommands();
