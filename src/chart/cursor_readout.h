#pragma once
// The read-out of the bar under the mouse written into the chart, and the display names of
// the signs and short-term signals in their three name sets.

#include "state/short_string.h"

#include <cstdint>
#include <string>
#include <vector>

// A value written right-aligned in Width characters with exactly Decimals decimals (wider
// when it does not fit), cut to 10 characters; 0 gives Width spaces.
void FormatReadoutNumber(int32_t Width, int32_t Decimals, ShortString<10>& Out, double Value);
std::string ReadoutNumber(int32_t Width, int32_t Decimals, double Value);

// The number field width: 6 for an open above 100,000, else 5.
int32_t ReadoutWidth(double Open);

// Price decimals: 0 for shares, indices and funds (data kinds 3..5) and for whole prices on a
// whole scale step; otherwise 4 below an open of 10, else 2.
int32_t ReadoutDecimals(int32_t DataKind, double Open, double High, double Low, double Close,
                        double ScaleStep);

// The change line "前比 = ..." with its gap arrow; HasPrevious is false on the first bar.
std::string ReadoutChangeLine(int32_t Width, int32_t Decimals, bool HasPrevious, double PrevClose,
                              double Open, double Close, float GapRate);

// The volume line "出来 =...", in thousands above 1,000.
std::string ReadoutVolumeLine(int32_t Width, double Volume);

// The name of sign or signal Kind (0..31) in name set Set (1 user, 2 numbered, 3 method
// names); empty for kind 4, for a kind outside 0..31 and for another set.
void TankiSignName(int32_t Set, int32_t Kind, std::string& Name);

// Writes Text and two spaces at (X, Y) on the chart image and moves Y down one line.
void DrawReadoutLine(int32_t X, int32_t& Y, const std::string& Text);

// The bar a cursor bar stands for: several bars a dot column when AshiDot is negative, then
// kept within 1..12,000 (0 when it lies before the first bar).
int32_t ReadoutBar(int32_t Bar);

// Whether a read-out bar lies in the shown range and among the loaded bars.
bool ReadoutBarShown(int32_t bar);

// The number 1..5 of the first checked user chart A..E while the user charts draw in the
// volume pane; 0 when none shows there.
int32_t ShownUserChartNo();
// Series No (1..5) of the user chart drawn last, at bar (0 before any was drawn).
float UserChartValue(int32_t No, int32_t bar);
// Whether a commodity shows its contract-month spread in the indicator area; the menu item
// is checked together with the spread setting, so the setting stands for its check.
bool SayaInSisuShown();

// The lines of the read-out of the issue's cursor bar: the bar's values and, with the
// indicators-in-chart setting, the indicator values; the empty labels for a bar that is
// not shown.
std::vector<std::string> CursorReadoutLines(int32_t Issue, int32_t Bar);

// The read-out of the issue's bar at (X, Y) on the chart image: the header line, then, with
// the data-in-chart setting, the bar's values and, with the indicators-in-chart setting,
// the indicator values. A bar outside the shown range or past the loaded bars gives the
// column of empty labels. Nothing in virtual trading or under a user chart.
void DrawCursorReadout(int32_t Issue, int32_t Bar, int32_t X, int32_t Y);
