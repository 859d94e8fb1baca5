#pragma once
// Names and short captions of the text series chosen for the chart overlays.
#include "state/settings_record.h"

#include <string>
#include <string_view>

using TTextFileNames = TRangeArray<std::string, 1, 5>;

// numbers: up to five line numbers of "textfile.lst" in the program folder, joined by ","
// ("22,20"). names[i] gets the series name of the i-th number's line and captions[i] its
// short form; both are cleared first, and a number outside the file leaves its pair
// empty. A missing or unreadable file gives empty pairs. Always true.
bool GetTextFileCaptions(std::string_view numbers, TTextFileNames& names,
                         TTextFileNames& captions);
