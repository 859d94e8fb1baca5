#pragma once
// What a plot text says: "equation, KEY=value, ..." upper-cased, its POWER terms rewritten,
// split at commas; and the settings X=, Y=, GRID=, AXES=, BOX=, COLOR= and VIEW= read into
// the plotter's state.
#include <string>
#include <vector>

struct TPlot3DState;

// Rewrites the first POWER(a,b) of the text into " a^b " (a and b keep their case); the
// text unchanged when it holds no complete POWER term.
std::string ConvertPowerToCaret(const std::string& text);

// The text upper-cased, powerRewrites times through ConvertPowerToCaret, split at ","
// (at most 100 fields, blanks after each comma dropped).
std::vector<std::string> PlotTextFields(const std::string& text, int powerRewrites);

// The defaults of every plot (colour, box, no grid count, the standard view).
void ResetPlotDefaults(TPlot3DState& state);
// Reads the settings fields from index first on; unknown keys and wrong value counts are
// ignored. Then the grid count is clamped and empty ranges become -3 to 3.
void ApplyPlotSettings(TPlot3DState& state, const std::vector<std::string>& fields, size_t first);
