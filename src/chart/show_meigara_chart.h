#pragma once
// The one entry through which every command that changes the shown issue, the data kind,
// the bar period or the display mode brings the chart up to date, and the two routines
// that hide and show the chart controls around the multi-issue display.

// Picks a default issue when none is set, checks its entry, loads its series when it is
// not loaded yet (stepping over issues without data while MainState.ListDirty is set),
// reads its company and margin records, offers the previous issue after a failed load
// and draws the chart. Never raises.
void ShowMeigaraChart();

// Hides the data pages, the chart images, the comment line and its spin buttons.
void HideChartControls();
// Ends line editing and shows the normal single chart's controls again (display mode 8).
void ShowChartControls();
