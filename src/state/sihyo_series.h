#pragma once
// The market-indicator page's series: 22 slots of 400 dated points that its views fill and
// the series cursor reads (slots 1 and 2 hold the two series of the shown view).
#include "state/settings_record.h"
#include "state/short_string.h"

#include <cstdint>

#pragma pack(push, 1)
struct TSihyoPoint {
    ShortString<10> Date;  // "YYMMDD..."; empty = no point
    float Value;           // in units of MainState.SihyoScaleExponent
};
#pragma pack(pop)

constexpr int32_t SihyoSeriesSlots = 22;
constexpr int32_t SihyoSeriesPoints = 400;

using TSihyoSeries = TRangeArray<TSihyoPoint, 1, SihyoSeriesPoints>;

extern TRangeArray<TSihyoSeries, 1, SihyoSeriesSlots> SihyoSeries;
