#pragma once
// What the market-indicator page tests share: clearing the series table, reading a point,
// and counting pixels of one colour on the page's image.
#include "state/main_state.h"
#include "state/sihyo_series.h"

#include <QImage>

#include <cstdint>

inline void ClearSeries() {
    for (TSihyoSeries& slot : SihyoSeries)
        for (TSihyoPoint& p : slot) p = TSihyoPoint{};
}

inline float Value(int32_t slot, int32_t point) { return SihyoSeries[slot][point].Value; }

inline int32_t PixelsOf(QRgb rgb) {
    const QImage& image = MainState.OtherDataImage.Image();
    int32_t n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) ++n;
    return n;
}
