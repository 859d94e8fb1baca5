#pragma once
// Highest and lowest values of narrow windows (up to NarrowWindowLimit values) found by a
// scan of each window, four window ends side by side. Where no value is NaN this is the
// value TBlockExtremes finds, up to the sign of a zero (max and min of equal values may
// take either): callers that use it normalise zeros, or have none.
#include <cstdint>

constexpr int32_t NarrowWindowLimit = 16;

// Whether any of values[from..to] is NaN.
bool AnyNaN(const float* values, int32_t from, int32_t to);

// out[i] = highest (or lowest) of values[i - width + 1..i] for i = from..to, from <= to,
// 1 <= width <= NarrowWindowLimit, values readable from from - width + 1 on.
void NarrowWindowExtremes(const float* values, int32_t from, int32_t to, int32_t width,
                          bool highest, float* out);

// The same in the form given: eight window ends side by side (wide, which needs AVX2) or
// four. NarrowWindowExtremes takes the wide form where the processor has it; tests run
// both.
void NarrowWindowExtremesIn(bool wide, const float* values, int32_t from, int32_t to,
                            int32_t width, bool highest, float* out);
