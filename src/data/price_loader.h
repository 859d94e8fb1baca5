#pragma once
// The one entry through which every window, tool and command loads the series of an
// issue into KabukaData, whatever the current data kind.
#include <cstdint>
#include <string>

// Loads issue n (1..8000, index in MeigaraList) of the current data kind: the pack kinds 3
// and 5 from the pack series (or the pack file `name`), the text kinds 0, 4, 6 and 7 from
// the text file. mode 0 keeps a bar for every day slot of a pack file, mode 1
// leaves days without trading out. TextSpec is cleared first, then (for a valid n) the
// forecast bars. Returns the number of bars (KabukaCount) and, when bars came, makes n
// the loaded issue (NowMeigaraNo). An index outside 1..8000 or a data kind without a
// loader gives 0 and leaves the loaded bars alone; a fault is shown in a message box and
// gives 0 with no bars.
int32_t LoadKabukaData(int32_t mode, const std::string& name, int32_t n, bool& ok);
