#pragma once
// The open, high, low and close of four neighbouring bar records as one vector per price:
// they lie side by side in a record, so each record takes one load.
#include "data/price_model.h"
#include "indicators/kenri_mark_scan.h"

#include <cstddef>
#include <emmintrin.h>

static_assert(offsetof(TKabukaRec, High) == offsetof(TKabukaRec, Open) + 4 &&
                  offsetof(TKabukaRec, Low) == offsetof(TKabukaRec, Open) + 8 &&
                  offsetof(TKabukaRec, Close) == offsetof(TKabukaRec, Open) + 12 &&
                  offsetof(TKabukaRec, Dekidaka) == offsetof(TKabukaRec, Open) + 16,
              "the prices and the volume of a bar record lie side by side");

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

// The close and the volume of bars r[0..3], one 8-byte load per record.
inline void LoadBarCloseVolume4(const TKabukaRec* r, __m128& close, __m128& volume) {
    auto pair = [](const TKabukaRec* bar) {
        return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(
            reinterpret_cast<const char*>(bar) + offsetof(TKabukaRec, Close))));
    };
    const __m128 low = _mm_unpacklo_ps(pair(r), pair(r + 1));       // c0 c1 v0 v1
    const __m128 high = _mm_unpacklo_ps(pair(r + 2), pair(r + 3));  // c2 c3 v2 v3
    close = _mm_movelh_ps(low, high);
    volume = _mm_movehl_ps(high, low);
}
