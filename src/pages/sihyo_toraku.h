#pragma once
// View 6 of the market-indicator page: the advance/decline ratio of the first section over
// the display period, each day's value over its last 25 usable days ("騰落ﾚｼｵ.csv" of the
// text folder), and a table of the last line of the three advance/decline files.
#include "state/sihyo_series.h"

#include <cstdint>

// Draws the view on MainState.OtherDataImage and fills SihyoPageState's table; the page
// passes 6. A display period below 40 days only writes a note on the image.
void ShowSihyoToraku(int32_t view);

// The ratio of point p of the rising (slot rising) and falling counts: the rounded counts
// of the last 25 points up to p where both are non-zero, rising sum / falling sum × 100;
// false when fewer than 25 such points exist or the falling sum is 0.
bool TorakuRatioAt(const TSihyoSeries& rising, const TSihyoSeries& falling, int32_t p, float& ratio);

// Puts the views this page builds into the page's view table.
void RegisterSihyoPageViews();
