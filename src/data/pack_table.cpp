/*
 * Holds the one zeroed pack table and points PackTable at it.
 */
#include "data/pack_table.h"

namespace {
TPackTable PackTableBlock{};
}  // namespace

TPackTable* PackTable = &PackTableBlock;
