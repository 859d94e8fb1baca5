#pragma once
// The open, high, low and close of four neighbouring bar records as one vector per price:
// they lie side by side in a record, so each record takes one load.
#include "data/price_model.h"

#include <cstddef>
#include <xmmintrin.h>

static_assert(offsetof(TKabukaRec, High) == offsetof(TKabukaRec, Open) + 4 &&
                  offsetof(TKabukaRec, Low) == offsetof(TKabukaRec, Open) + 8 &&
                  offsetof(TKabukaRec, Close) == offsetof(TKabukaRec, Open) + 12,
              "the prices of a bar record lie side by side");

// Bars r[0..3].
inline void LoadBarPrices4(const TKabukaRec* r, __m128& open, __m128& high, __m128& low,
                           __m128& close) {
    auto prices = [](const TKabukaRec* bar) {
        return _mm_loadu_ps(reinterpret_cast<const float*>(reinterpret_cast<const char*>(bar) +
                                                           offsetof(TKabukaRec, Open)));
    };
    open = prices(r);
    high = prices(r + 1);
    low = prices(r + 2);
    close = prices(r + 3);
    _MM_TRANSPOSE4_PS(open, high, low, close);
}
