#pragma once
// The easy screening's result pages as text: the clipboard copy and the text file of a
// page. Rows with a code (column 1) give the trimmed cells of columns 1..5.
#include "state/sim_grids.h"

#include <cstdint>
#include <string>

// One line per row with a code: columns 1..5 joined by ",", each line ending CR LF; a page
// without rows gives the empty text.
std::string ResultClipText(const TTextGrid& grid);

// The file text of page 1 (one line per grid row, empty for a row without a code) or
// page 2 (only rows with a code, each line "," and the cells joined by ",").
std::string ResultFileText(const TTextGrid& grid, int32_t page);

// Writes page 1 or 2 to path (CP932) after the checks and the question of the window:
// a missing folder is offered to be made, a path without a file name is refused, and the
// file is replaced whole or not at all. pageCaption names the page in the question.
// True when the file was written.
bool WriteResultFile(const TTextGrid& grid, int32_t page, const std::string& path,
                     const std::string& pageCaption);
