#pragma once
// Rows of the price sources' day files, read by the layout of their kind: kind 1 the
// vendor files (local source C), kind 2 the "T" files (local source M), kind 3 the "D"
// files (local source J). Only what the advance/decline count needs is read.
#include <cstdint>
#include <string>
#include <vector>

struct TDayFileRow {
    std::string Code;    // field 2, trimmed
    std::string Market;  // the market column as it stands (field 3, trimmed)
    float Close = 0;     // 0 where the layout says the issue did not trade
};

// True for the kinds whose layout is known (1 to 3).
bool HasDayFileLayout(int32_t kind);

// Appends the rows of the day file at path (a CP932 path) to rows: every non-empty line with
// at least three fields, in file order; kind 3 passes over a first line that does not begin
// with a digit (its header). Kind 2 gives a share (code 1300 and up) of volume 0 the close 0.
// False when the file cannot be read or the kind has no layout.
bool ReadDayFileRows(int32_t kind, const std::string& path, std::vector<TDayFileRow>& rows);
