/*
 * Tests one indicator line at one bar for a turn within a level bound or for a level alone, and
 * computes the ratio of an issue's close to the reference close. The worker versions pick a series
 * with LineSeries, turn the day offset into a bar number and pass both to the series versions. An
 * unknown line, side or direction, or a bar outside the series, gives false and raises nothing.
 */
#include "screening/easy_search_turns.h"

#include "core/text_parse.h"
#include "platform/faults.h"
#include "signals/turns.h"

namespace {

// Returns a pointer to the caller's series, not a copy; null marks a line other than 1..3, which
// the callers turn into false.
const TSisuSeries* LineSeries(int32_t line, const TSisuSeries& s1, const TSisuSeries& s2,
                              const TSisuSeries& s3) {
    switch (line) {
    case 1: return &s1;
    case 2: return &s2;
    case 3: return &s3;
    default: return nullptr;
    }
}

// Tested before Value is indexed. Bar 0 is refused because the bars count from 1.
bool InSeries(int32_t i) { return i >= 1 && i <= SisuSeriesLast; }

}  // namespace

bool SisuTurnAt(int32_t c, int32_t side, float level, const TSisuSeries& s) {
    if (!InSeries(c)) return false;
    switch (side) {
    case EasySearchBuy: return s.Value[c] <= level && IsTurnUp(c, s);
    case EasySearchSell: return s.Value[c] >= level && IsTurnDown(c, s);
    default: return false;
    }
}

// Pairs the bounds with the opposite turns to SisuTurnAt: a low line that turns down, or a high
// line that turns up.
bool SisuTurnRevAt(int32_t c, int32_t direction, float level, const TSisuSeries& s) {
    if (!InSeries(c)) return false;
    switch (direction) {
    case 0: return s.Value[c] <= level && IsTurnDown(c, s);
    case 1: return s.Value[c] >= level && IsTurnUp(c, s);
    default: return false;
    }
}

// Direction 0 means at or above here, while in SisuTurnRevAt it goes with at or below.
bool SisuLevelAt(int32_t t, int32_t direction, float level, const TSisuSeries& s) {
    if (!InSeries(t)) return false;
    switch (direction) {
    case 0: return s.Value[t] >= level;
    case 1: return s.Value[t] <= level;
    default: return false;
    }
}

bool IsSisuTurn(const TEasySearchWorker& w, int32_t side, int32_t line, int32_t back, float level,
                const TSisuSeries& s1, const TSisuSeries& s2, const TSisuSeries& s3) {
    const TSisuSeries* s = LineSeries(line, s1, s2, s3);
    // With 250 bars and back 3 the test bar is 247; an offset of 250 or more gives 0 or less,
    // which InSeries refuses.
    return s != nullptr && SisuTurnAt(w.KabukaCount - back, side, level, *s);
}

bool IsSisuTurnRev(const TEasySearchWorker& w, int32_t direction, int32_t line, int32_t back,
                   float level, const TSisuSeries& s1, const TSisuSeries& s2, const TSisuSeries& s3) {
    const TSisuSeries* s = LineSeries(line, s1, s2, s3);
    return s != nullptr && SisuTurnRevAt(w.KabukaCount - back, direction, level, *s);
}

bool IsSisuLevel(const TEasySearchWorker& w, int32_t direction, int32_t line, int32_t back,
                 float level, const TSisuSeries& s1, const TSisuSeries& s2, const TSisuSeries& s3) {
    const TSisuSeries* s = LineSeries(line, s1, s2, s3);
    return s != nullptr && SisuLevelAt(w.KabukaCount - back, direction, level, *s);
}

float GetRatiocatorValue(const TKensaku2Conditions& c, const TEasySearchWorker& w, int32_t i) {
    if (i <= 0 || i > MaxBarCount || w.Bars == nullptr || w.RefBars == nullptr) return 0;
    // With a period of 25, bar 24 still gives 0 and bar 25 is the first with a value.
    if (i < TextToInt(c.RatiocatorDate)) return 0;
    const float ref = w.RefBars->Rec[i].Close;
    // Written as a negation so that a NaN is refused along with 0 and negative closes.
    if (!(ref > 0)) return 0;
    // A close of 1050 against a reference of 1000 gives 105.
    return 100.0f * w.Bars->Rec[i].Close / ref;
}
