#pragma once
// Before another issue is shown: forget the shown range, the comparison issue of the
// macro checker (Settings.CompSeriesMeigaraNo) and the loaded issue, so that the next
// redraw loads everything afresh.
void ResetForIssueChange();
