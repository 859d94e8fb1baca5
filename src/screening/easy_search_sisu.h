#pragma once
// The panel "指数": five lines, each one of 98 indicator conditions with a level and a
// 以上/以下 choice. The codes are one table of groups: the indicator pane kind computed, and
// for each code of the group its test and the result series it reads.
#include "screening/easy_search_worker.h"
#include "screening/kensaku2_conditions.h"
#include "state/settings_record.h"

#include <cstdint>

constexpr int32_t SisuJokenCount = 98;

// Captions of the 98 codes, for the buy and the sell side (the window's combo items).
extern const TRangeArray<const char*, 1, SisuJokenCount> SisuJokenNames;
extern const TRangeArray<const char*, 1, SisuJokenCount> SisuJokenNamesSell;

enum class TSisuJokenTest : uint8_t {
    None,       // no test yet: false
    Level,      // the line at or beyond the level, by the line's 以上/以下
    Turn,       // turned up at or below the level (buy) or down at or above it (sell)
    TurnRev,    // Williams %R: 以上 a turn down at or below the level, 以下 a turn up at or above
    StcCrossSd,     // code 35: %D crosses SD
    StcCrossLevel,  // code 36: %D crosses the level
    MacdCross,      // code 47: MACD crosses its signal
    DiCross,        // code 58: +DI crosses -DI
    AdxCross,       // code 59: ADX crosses ADXR
};

struct TSisuJokenCode {
    int8_t Kind;    // indicator pane kind computed; 0 = none yet
    TSisuJokenTest Test;
    int8_t Series;  // result series of the kind (1..5) read by a level or turn test
};

// The row of code 1..98; null for another code.
const TSisuJokenCode* SisuJokenCode(int32_t code);

// Judges one line: direction = its 以上/以下 index, code = its combo index + 1, level =
// TextToFloat of its rate; `back` the day offset. The side is BuySell; codes 35 and 36
// also read the rate and 以上/以下 of lines 1 and 2. Code 0 or above 98, or any fault,
// gives false.
bool CheckSisuJoken(const TKensaku2Conditions& c, TEasySearchWorker& w, int32_t direction,
                    int32_t code, int32_t back, float level);
