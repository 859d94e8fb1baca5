#pragma once
// The bar range of the most recent n months (or years) of the loaded series.
#include <cstdint>
#include <string>

// first and last bar and the text "<first bar's date>-<last bar's date>" of the last n
// months of KabukaData, or of the last n years (not before 1979) when Settings.DispMode is
// 1; n of 0 or less means 3. The start is the latest bar, scanning back from the last
// one, in the start month, or bar 1 when no bar lies in it. Nothing loaded gives 0, 0 and
// the empty text.
void GetRecentPeriodRange(int32_t n, int32_t& first, int32_t& last, std::string& text);
