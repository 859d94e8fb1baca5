#pragma once
// The display conditions (the condition record at the head of TankiSignWork): the filter
// that list kind 27 walks with, and the indicator threshold test it runs per pane.
#include <cstdint>

// Whether the loaded series of issue `index` meets the display conditions: the market,
// the price of the last close ("v": at most v, "lo-hi": in between) and up to six
// indicator bounds. False when the price text has no test in it.
bool CheckMeigaraJoken(int32_t index);

// Runs the entry of indicator pane kind 1..14 or 16..21 on the loaded bars with the
// indicator's own periods, in `mode`, over bars first..last, on SisuBox, and returns its
// result; kinds 0, 15 and above 21 give 0.
int32_t DispSisuByKind(int32_t index, int32_t kind, uint8_t mode, int32_t first, int32_t last,
                       int32_t span);
