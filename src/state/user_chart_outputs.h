#pragma once
// What the user charts leave for the rest of the program: the user canvas that the drawing
// built-ins use under the UserCanvas condition (its window shows it while UserCanvasExists),
// and the five series of the user chart drawn last, for the data displays (allocated and
// freed with the indicator series table; null while it is not allocated).
#include "platform/canvas.h"
#include "state/sisu_series.h"

extern TBitmap UserCanvasBox;
extern bool UserCanvasExists;
extern TSisuSeries* LastUserChartSeries;
