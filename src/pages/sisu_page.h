#pragma once
// The page "指数" of the main window: the indicator settings of the current data kind and
// bar period, edited in place beside the chart. It shares the dialog's logic
// (indicators/sisu_settings.h) in its page form; the page widget only moves texts.
#include "indicators/sisu_settings.h"

#include <cstdint>

// Fills the texts from the settings: the page is entered or resized.
void ShowSisuPage(TSisuFormTexts& f);
// Takes the texts back into the settings and writes them for the current data kind and
// bar period: the page is left. A fault ends it quietly, keeping what was taken so far.
void ApplySisuPage(TSisuFormTexts& f);

// Where the panel stands in its scroll box, and the scroll ranges.
struct TSisuPanelPlace {
    int32_t Left = 1;
    int32_t Top = 50;
    int32_t RangeWidth = 0;
    int32_t RangeHeight = 0;
};
// Centred across the box at least one pixel from its left; 50 from the top unless half the
// spare height lies in 1..30.
TSisuPanelPlace PlaceSisuPanel(int32_t boxWidth, int32_t boxHeight, int32_t panelWidth,
                               int32_t panelHeight);
