/*
 * Defines the drawing values the chart writes and the panes and overlays read; everything starts
 * at zero, which for ScaleRange and VolumeScaleMax means there is no scale yet.
 */
#include "data/chart_globals.h"

int32_t PricePaneTop = 0;
int32_t PricePaneBottom = 0;
int32_t VolumePaneTop = 0;
int32_t VolumePaneBottom = 0;
float PricePaneHeight = 0.0f;
float VolumePaneHeight = 0.0f;
float ScaleStepPixels = 0.0f;
float VolumeStepPixels = 0.0f;
float SisuStepPixels = 0.0f;

int32_t SisuBoxShiftX = 0;

float ScaleLow = 0.0f;
float ScaleHigh = 0.0f;
float ScaleStep = 0.0f;
float ScaleRange = 0.0f;
float DataHigh = 0.0f;
float DataLow = 0.0f;
float PriceAreaMargin = 0.0f;

float DataMaxVolume = 0.0f;
int32_t VolumeDigits = 0;
float VolumeScaleMax = 0.0f;

int32_t BandClipY = 0;
