#pragma once
// The margin link's table of the codes of Sinyo.Dat by record (Entry[n] for record n,
// 1..16000), allocated with the fixed blocks of data/price_model.h and cleared by its user
// before and after each use.
#include "data/price_model.h"

extern TWorkIndexTable* SinyoCodeTable;
