#pragma once
// A second bar array, allocated once with the other price blocks: it keeps a shown series
// whole while the composite display loads the other bar periods into KabukaData.
#include "data/price_model.h"

extern TKabukaDataBlock* KabukaWorkData;
