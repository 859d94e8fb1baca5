#pragma once
// The watch-list print dialog "複数銘柄印刷" apart from its window: the chosen watch list
// as the letter the chart printing takes, and the printing started through a hook that
// the printing feature installs at start-up.
#include <cstdint>
#include <functional>

// Prints, landscape when asked, the chart of every issue of watch list A..J for those
// letters, else the chart of the shown issue (index).
using TPrintMeigaraChartHook = std::function<void(int32_t index, char letter, bool landscape)>;
void SetPrintMeigaraChartHook(TPrintMeigaraChartHook hook);

// The letter of the combo box's item: items 0..9 give A..J, no choice (-1) the character
// before "A", the empty item (10) the letter after "J".
char PrintLetterOfItem(int32_t item);

// "実行": stock data (kind 3) only, else "株式データ専用です。"; the charts of the chosen
// list, or of the shown issue, printed landscape.
void PrintWatchList(int32_t item);
