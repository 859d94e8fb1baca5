#pragma once
// Execution conditions written into a macro at the caret: the 25 conditions of the
// dialog "実行条件の選択と挿入" (caption and hint of each box) and the template lines each
// ticked condition inserts.
#include <string>
#include <vector>

constexpr int JikkoJokenCount = 25;

struct TJikkoJoken {
    const char* Caption;
    const char* Hint;  // empty: none
    std::vector<const char*> Lines;
};
// Conditions 1..25 as elements 0..24.
const TJikkoJoken& JikkoJoken(int flag);

// The lines to insert for the flags (1..25, element 0 unused), in flag order, each
// without its line end.
std::vector<std::string> JikkoJokenLines(const bool (&flags)[JikkoJokenCount + 1]);
