#pragma once
// The unattended add of new listings found by the daily update: the "AutoErr.lst" lines
// become pending issues, which go into the issue list and the last QPAC file, and the list
// is sorted again.
#include <cstdint>
#include <string>

// listFile is the error list the page names; count the number of its lines. Receives the
// header words of the file that took the listings (0 when none could be read). Failures
// are shown as messages.
void AddNewListingsAuto(const std::string& listFile, int32_t count, int32_t& numP, int32_t& numQ,
                        int32_t& numW);
