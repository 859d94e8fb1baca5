/*
 * Defines the two shared overlay indexes, both starting at none.
 */
#include "state/overwrite_indexes.h"

int32_t OverwriteIndex1 = 0;
int32_t OverwriteIndex2 = 0;
