#pragma once
// Ichimoku lines over the price pane: conversion (転換), base (基準), the two leading
// spans with the cloud between them, and the lagging line (遅行). The two spans stay,
// unshifted, in IchimokuSpanASeries / IchimokuSpanBSeries for the screening.
#include "data/price_model.h"
#include "state/sisu_series.h"
#include "platform/canvas.h"

#include <cstdint>

// Periods: conversion window, base window, span-B window, lagging shift, leading shift.
struct TIchimokuPeriods {
    int32_t P1 = 9;
    int32_t P2 = 26;
    int32_t P3 = 52;
    int32_t P4 = 26;
    int32_t P5 = 26;
};

// The line values of one calculation, per bar (0 where a window is not complete).
struct TIchimokuLines {
    TSisuSeries Tenkan;  // conversion: midpoint of the highest high and lowest low of P1 bars
    TSisuSeries Kijun;   // base: the same over P2 bars
    TSisuSeries SpanB;   // the same over P3 bars
};

// First bar of the calculation: 150 bars before start, at least 1.
int32_t IchimokuFirstBar(int32_t start);

// Computes bars IchimokuFirstBar(start)..end of the working copy (rescaled for rights-offs
// bar by bar) into lines, and into the series: spanB the span-B value of each bar and spanA
// (base + conversion) / 2. While a window is not complete its value in the series is the
// running sum of the bar midpoints since the first bar. Bars whose high or low is 0 get
// nothing.
void CalcIchimoku(const TIchimokuPeriods& p, int32_t issueIndex, TKabukaDataBlock& work,
                  int32_t start, int32_t end, TIchimokuLines& lines, TSisuSeries& spanB,
                  TSisuSeries& spanA);

// The arguments of DispIchimoku.
struct TIchimokuArgs {
    int32_t StartDno = 0;
    int32_t EndDno = 0;
    const TKabukaDataBlock* Bars = nullptr;
    TCanvas* Canvas = nullptr;  // the price chart's canvas; null draws nothing
    uint8_t PaneState = 0;      // SisuPaneMode (screening passes 2)
    uint8_t SisuDrawMode = 0;   // 0 draws; any other use computes only
    int32_t IssueIndex = 0;
    TSisuSeries* SpanBSeries = nullptr;
    TSisuSeries* SpanASeries = nullptr;
};

// The chart's call: KabukaData, the shown issue and range, the global span series.
TIchimokuArgs IchimokuGlobalArgs(int32_t startDno, int32_t endDno, uint8_t use, TCanvas* canvas);

// Computes the lines from IchimokuPeriods (a leading shift of 0 is stored back as 26) and,
// in use 0, draws them with their legend. A fault is reported in a message box.
void DispIchimoku(const TIchimokuArgs& args);
