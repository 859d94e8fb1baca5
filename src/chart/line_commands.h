#pragma once
// Commands around the drawn lines that are not window-bound: switching the line display
// and ending line editing's state.

// Toggles the line display (mnLineDisp and Settings.DispLineFlag): on, the shown issue's
// lines are loaded and drawn; off, line editing ends. The line file is written back and
// the chart shown again.
void ToggleLineDisplay();

// The state part of ending line editing: mnLineEdit unchecked and the undo store emptied.
void EndLineEditState();
