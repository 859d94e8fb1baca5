#pragma once
// The company results panel in the graph area below the price chart: sales, ordinary and
// net profit of up to eleven periods as bars, the EPS chain, the value scales in the strips
// beside the area, a legend, the basis (parent-only or consolidated), a PER/PBR/ROE footer
// and the settlement month. It draws from the record buffers KigyoRec, Kigyo2Rec and
// Kigyo3Rec and the last bar's close, and reads no file.
#include <cstdint>
#include <string>

// The largest of the seven values rounded to the nearest integer, halves to even; a result
// outside the 32-bit range raises ERangeError.
int32_t MaxRound7(double a, double b, double c, double d, double e, double f, double g);

// A value scale of the panel: its five grid lines stand at 3, 2, 1, 0 and -1 steps.
struct TKigyoScale {
    int32_t N = 0;    // digits of the maximum less three
    int32_t Q = 0;    // the maximum in units of 10^N, rounded up
    double Step = 0;
    double Top = 0;   // three steps
};
// The scale of maximum m (0 or more); the profit and EPS scales double Q first.
TKigyoScale KigyoScale(int32_t m, bool doubled);

// The footer of the panel: PER of the newest period with an EPS (forecast 2, forecast 1 or
// the latest closed period), then PBR and ROE unless Settings.KigyoGraphKind is 2; the
// close is that of the last loaded bar.
std::string KigyoPanelFooter();

// Draws the panel of issue index (0..8000) into MainState.GraphBox and the scale strips.
// Nothing is drawn, with true, while a macro owns the graph area, for data kinds other
// than 3, with the company graph off, for an index issue or a negative record number. A
// fault while drawing shows "企業ﾃﾞｰﾀでｴﾗｰがありました" in the comment panel and gives false.
bool DrawKigyoPanel(bool clearFirst, int32_t index);

// The menu item "  〃  グラフの単独・連決切替" and the speed button "単": toggles the
// consolidated basis, sets the button's caption and draws the panel again. Only beeps while
// a user chart covers the whole canvas.
void UseRenketuGraphClick();

// Lets the chart redraw draw the panel. Called once at start-up.
void RegisterKigyoPanelHook();
