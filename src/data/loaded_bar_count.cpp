/*
 * Serves a per-thread bar count: a negative ThreadCount falls back to KabukaCount, and nested
 * TThreadBarCount objects restore the previous value.
 */
#include "data/loaded_bar_count.h"

#include "data/price_model.h"

namespace {
thread_local int32_t ThreadCount = -1;  // -1: the loaded issue's
}  // namespace

int32_t LoadedBarCount() { return ThreadCount >= 0 ? ThreadCount : KabukaCount; }

TThreadBarCount::TThreadBarCount(int32_t count) : saved_(ThreadCount) { ThreadCount = count; }

TThreadBarCount::~TThreadBarCount() { ThreadCount = saved_; }
