#pragma once
// The macro back-test of the editor's back-test page: the back-test macro of the chosen
// slot runs on one issue, and its trades are shown as the profit curve, the trade history
// (ResultSimGrid) and the statistics (AnalysGrid). Window-free.
#include "platform/canvas.h"

#include <cstdint>
#include <string>

// Runs MainState.MacroSlot in back-test mode on the issue of codeText over calcPriod
// years, drawing the curve on soneki. An unknown code shows "このコードは存在しません。"
// and leaves only the cleared trade list and the "計算中．．．" picture. False then.
bool RunBackTest(TBitmap& soneki, const std::string& codeText, int32_t calcPriod);

// Columns 3, 6, 8, 10 (width 11) and 7 (width 8) of every trade row of ResultSimGrid
// written again with or without thousands separators; empty cells stay empty.
void FormatResultSimGrid(bool useComma);
