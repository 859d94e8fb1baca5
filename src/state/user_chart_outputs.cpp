/*
 * Defines the shared user canvas, initially marked absent, and a null series pointer.
 */
#include "state/user_chart_outputs.h"

TBitmap UserCanvasBox;
bool UserCanvasExists = false;
TSisuSeries* LastUserChartSeries = nullptr;
