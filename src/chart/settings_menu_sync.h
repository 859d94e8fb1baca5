#pragma once
// The menus brought in line with the settings record after it was read at start or replaced
// by a saved set of display conditions. Only the menu state of MainState and a few
// normalised settings change; the caller lays out and repaints.

// Normalises the screen division, recomputes the area rates and syncs the menus.
void ApplyDisplayConditions();
// Check marks, captions and visibility of about eighty items from Settings; one message
// when the margin chart is on but its data file is missing.
void SyncMenusToSettings();
// The chart-kind items checked after Settings.ChartKind, with the captions of their
// parameter items.
void SyncChartKindChecks();
// Captions the eight candle-width items and marks those of the width in force.
void CaptionDotButtons();
// Captions mnCompMeigaraNo after the comparison issue (Settings.CompMeigaraNo): its short
// name when the code lies in 1000..9999 and names an issue of the current list, else
// "(なし)". True for such an issue.
bool CaptionCompMeigaraItem();
