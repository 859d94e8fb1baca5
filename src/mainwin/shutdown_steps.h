#pragma once
// Closing the main window apart from its widgets: the settings turned back where they are
// not kept across runs, the lists, lines, settings and tables saved, the side-data files
// closed. Every step swallows its faults, so the program always ends.
#include <string>
#include <vector>

// Chart kinds 1, 2, 6..10 and 12..15 are not kept: the next start shows candlesticks with
// the price moving averages and no PLdot, SAR or parabolic. With the user canvas on, the
// five user charts are switched off.
void ResetSettingsNotKept();

// [mainform] "chart_area(%)" / "graph_area(%)" and [meigara_rireki] "rireki1".."rireki40"
// (the history captions, empty values past them) in the main settings file.
void WriteCloseIniKeys(const std::vector<std::string>& rirekiCaptions);

// The close steps after the window has shown the chart page and stopped painting; the
// watch-list editor's grid is written back in its mode.
void RunFormCloseSteps(const std::vector<std::string>& rirekiCaptions);
