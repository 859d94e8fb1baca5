#pragma once
// The speed buttons and menus brought in line with the shown issue, the data kind, the bar
// period, the display mode and the candle width after any of them changed, and the labels
// of the eight dot buttons. Only the menu state of MainState and Settings.AshiDot change.
#include <cstdint>
#include <string>

// The label of a preset width on a dot button: "1/k" for -k (k 2..9), full-width digits
// for -1 and 0..9, half-width digits from 10 up.
std::string DotWidthLabel(int32_t width);
// Captions the dot buttons from Settings.DotButtons; negative widths in 8-point plain type.
void RefreshDotButtonLabels();
// Does nothing while no issue is shown.
void SyncChartMenus();
