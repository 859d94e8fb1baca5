/*
 * Defines both tables zero-filled, so an unwritten record's Kind equals TenzokoTop, not
 * TenzokoOther.
 */
#include "state/tenzoko_table.h"

TTenzokoTable TenzokoTable{};
TTenzokoTable SimTenzokoTable{};
