/*
 * One zeroed entry per bar, 0 to 12000, so bars start unmatched.
 */
#include "state/sinyo_entry_index.h"

int32_t SinyoEntryIndex[SinyoEntryIndexLast + 1] = {};
