#pragma once
// Registering issues in a newly created, empty pack file: the block heads (the issue's
// name) and the code table (code and market byte). The days stay empty.
#include <cstdint>
#include <string>

// Fills the pack file `fileName`, created with CreatePackFile(kind, fileName, P, Q, W),
// with at most P issues:
//   kind 1 (index file): blocks 1 and 2 headed "使用不可" with code entries 0, then the
//     index issues (market 5) of MeigaraList;
//   a file named "...Q00..." (long history): the listed codes 1010..9999 that have a
//     source file of at least 102,400 bytes, "<code>T.txt" or else "<code>O.txt", in the
//     folder "PanData/<thousands>/" of the program folder; the count is then shown;
//   kind 0 (US issues): one block per line of "Upac.lst" in Settings.UsaDir, headed by its
//     fields 1 and 3; no code table;
//   any other kind: the issues of MeigaraList of the market the filter text names (all
//     when it is empty).
// The two middle numbers are not used. False, after its message, when the file cannot be
// opened, when "Upac.lst" is missing, or after a fault.
bool WriteMeigaraData(int32_t kind, int32_t unused1, int32_t unused2, const std::string& fileName,
                      const std::string& marketFilter, int32_t numP, int32_t numQ,
                      int32_t numW);
