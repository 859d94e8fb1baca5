/*
 * Gives the chart's shared pane, step, price and volume values their definitions; all start at
 * zero, so nothing may divide by one before it is set.
 */
#include "chart/chart_globals.h"

int32_t PricePaneTop = 0;
int32_t PricePaneBottom = 0;
int32_t VolumePaneTop = 0;
int32_t VolumePaneBottom = 0;
float PricePaneHeight = 0.0f;
float VolumePaneHeight = 0.0f;
float ScaleStepPixels = 0.0f;
float VolumeStepPixels = 0.0f;
float SisuStepPixels = 0.0f;

int32_t GraphAreaOffset = 0;

float PriceLow = 0.0f;
float PriceHigh = 0.0f;
float PriceRange = 0.0f;
float PriceAreaMargin = 0.0f;

float DekidakaMax = 0.0f;
int32_t DekidakaExp = 0;
float DekidakaUnitMax = 0.0f;

int32_t BandClipY = 0;
