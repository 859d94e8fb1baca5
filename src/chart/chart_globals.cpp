#include "chart/chart_globals.h"

float SisuUnitHeight = 0.0f;
int32_t GraphAreaOffset = 0;

float PriceLow = 0.0f;
float PriceHigh = 0.0f;
float PriceRange = 0.0f;
float PriceAreaHeight = 0.0f;
float PriceAreaMargin = 0.0f;
int32_t PriceAreaTop = 0;
int32_t PriceAreaBottom = 0;

float DekidakaMax = 0.0f;
int32_t DekidakaExp = 0;
float DekidakaUnitMax = 0.0f;
float DekidakaAreaHeight = 0.0f;
int32_t DekidakaAreaBottom = 0;

int32_t BandClipY = 0;
