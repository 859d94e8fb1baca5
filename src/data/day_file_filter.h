#pragma once
// Clean-up of comma-separated day files of the pack tools.
#include <string_view>

// Drops the lines of folder/name whose fifth field reads 0 (and lines with fewer than five
// fields). The filtered copy "D" + name replaces the file. False when a file cannot be
// opened or created, or an error occurs while copying; the source file then stays.
bool RemoveZeroRows(std::string_view folder, std::string_view name);
