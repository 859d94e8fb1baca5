#pragma once
// Commands around the drawn lines that are not window-bound: switching the line display
// and ending line editing's state.

// Toggles the line display (mnLineDisp and Settings.DispLineFlag): on, the shown issue's
// lines are loaded and drawn; off, line editing ends. The line file is written back and
// the chart shown again.
void ToggleLineDisplay();

// Ends line editing: mnLineEdit unchecked, the undo store emptied and the line tool
// window closed.
void EndLineEditState();
