#pragma once
// The market-indicator page "指標" without its widgets: which view a button shows, the note
// under the image, the data file a view opens in the user's editor.
#include <cstdint>
#include <string>

// The view number of a view button by its name ("TorakuRatioBtn" 6 ...); 0 for any other.
int32_t SihyoViewOfButton(const std::string& button);

// The note under the image for a view, and whether it is bold (the sector view's note).
std::string SihyoCommentText(int32_t view, bool& bold);

// A view button was pressed: the red caption cleared, the image cleared, then the view of
// the button. Faults end it silently.
void SijoZanBtnClick(const std::string& button);

// The data file of a view in the text folder; empty when the view has none or lets the user
// choose (filter then gives the file dialog's filter, in the dialog's form "name (a b)").
std::string SihyoDataFile(int32_t view, std::string& filter);

// Opens a data file in the editor of Settings.EditorName when it names an installed program,
// else in the desktop's viewer; a missing file is reported first.
void OpenSihyoDataFile(const std::string& path);
