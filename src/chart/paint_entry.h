#pragma once
// The one entry through which the main window's chart is painted, and the small routines
// around it: the page rewind of the multi-issue display, the per-issue reset before a new
// issue is shown, and the caption part of a command-catalog entry. The window reaches
// these through its services; tests call them with the recorder installed.
#include <cstdint>
#include <string>

// The paint entry (TMainForm.FormPaint): picks an issue when none is chosen, checks the
// data folders, then paints the multi-issue page, redraws the loaded issue or shows the
// issue afresh. Any fault ends it silently.
void RunFormPaint();

// Before a repaint of the multi-issue display: steps the list position back one page so
// that the page shown is painted again. Clears SuppressPaint in every display mode.
void RewindWidePage();

// Per-issue chart state reset before a new issue is shown.
void ResetIssueChartState();

// The caption of a command-catalog entry "CC:NNN:caption": the text from its eighth
// character on.
std::string CommandCaption(const std::string& entry);
