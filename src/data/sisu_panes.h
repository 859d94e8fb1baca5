#pragma once
// Queries on the indicator panes of the current bar period.
#include <cstdint>

// Settings.MaxSisu with daily bars, Settings.ShuashiMaxSisu with the other bar periods.
int32_t GetSisuPaneCount();

// Looks for the indicator kind among the panes that take part in the composite sign (the
// first Settings.SimMaxDispSumSisu panes with daily bars, SimShuashiMaxDispSumSisu
// otherwise). position counts from the last of those panes: the first pane has position
// count. Not found gives false and position 0.
bool FindSisuPane(int32_t kind, int32_t& position);
bool FindSisuPane(int32_t kind);

// True when one of those panes shows user indicator 1, 2 or 3 (kinds 23..25).
bool HasUserSisuPane();
