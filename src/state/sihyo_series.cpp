/*
 * Gives the indicator page its storage, zeroed so that each date starts empty.
 */
#include "state/sihyo_series.h"

TRangeArray<TSihyoSeries, 1, SihyoSeriesSlots> SihyoSeries = {};
