#pragma once
// The small series tests of the easy screening's condition panels: a line turned up or
// down at the test bar within a level bound, a line at or beyond a level, and the
// ratio-cator value against the reference series. The test bar is the worker's last bar
// less the day offset; all comparisons are made on the Singles as stored.
#include "screening/easy_search_worker.h"
#include "screening/kensaku2_conditions.h"
#include "state/sisu_series.h"

#include <cstdint>

// On one series at bar c (false for c <= 0):
// side 0 (buy): s[c] <= level and s turned up at c; side 1 (sell): s[c] >= level and s
// turned down at c; another side: false.
bool SisuTurnAt(int32_t c, int32_t side, float level, const TSisuSeries& s);
// Direction 0: s[c] <= level and s turned down at c; 1: s[c] >= level and s turned up.
bool SisuTurnRevAt(int32_t c, int32_t direction, float level, const TSisuSeries& s);
// Direction 0 (以上): s[t] >= level; 1 (以下): s[t] <= level; another: false.
bool SisuLevelAt(int32_t t, int32_t direction, float level, const TSisuSeries& s);

// The same on line 1..3 of three lines at the worker's test bar for the day offset `back`;
// another line gives false.
bool IsSisuTurn(const TEasySearchWorker& w, int32_t side, int32_t line, int32_t back, float level,
                const TSisuSeries& s1, const TSisuSeries& s2, const TSisuSeries& s3);
bool IsSisuTurnRev(const TEasySearchWorker& w, int32_t direction, int32_t line, int32_t back,
                   float level, const TSisuSeries& s1, const TSisuSeries& s2, const TSisuSeries& s3);
bool IsSisuLevel(const TEasySearchWorker& w, int32_t direction, int32_t line, int32_t back,
                 float level, const TSisuSeries& s1, const TSisuSeries& s2, const TSisuSeries& s3);

// 100 x close / reference close at bar i: 0 at bar 0, before bar TextToInt(RatiocatorDate),
// with a reference close that is not above 0, without reference bars, or outside the bars.
float GetRatiocatorValue(const TKensaku2Conditions& c, const TEasySearchWorker& w, int32_t i);
