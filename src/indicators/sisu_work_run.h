#pragma once
// The fault capture of the entries that check their own settings and place their own base
// line (momentum, deviation family, volume ratios, P/V, psychological line, DMI, relative
// average): a working copy of the bars, the body run on it, and any fault turned into the
// entry's prefix followed by the fault text, written into the pane in use 0.
#include "indicators/sisu_pane.h"

#include <cstdint>
#include <functional>
#include <vector>

struct TSisuWorkRun {
    TKabukaDataBlock& Work;  // the working copy
    TSisuWorkCopy& Copy;     // Refresh() brings back the caller's bars
    int32_t Result = 0;      // uses 2 and 3: what was found so far
    int32_t MessageY;        // where a fault message goes (PaneY unless the body moves it)
};

// Runs body on a fresh working copy of args.Bars. A fault ends the body: in use 0 the
// prefix and the fault text are written at run.MessageY. Returns run.Result.
int32_t RunSisuWork(const TSisuPaneArgs& args, const char* prefix,
                    const std::function<void(TSisuWorkRun&)>& body);

// A worker stopped by the level test (use 3) after bar `bar`: the bars after it keep no
// value, as the calculation would have left them had it stopped there too.
void ClearSisuSeriesAfter(TSisuSeries& s, int32_t bar);

// ApplySisuKenri(issueIndex, i, i - periodBase, work, startDno) for every bar i of
// from..to that has a close, in bar order; bars without a rights-off mark before them are
// passed over without a call.
void ApplySisuKenriCloses(int32_t issueIndex, int32_t from, int32_t to, TKabukaDataBlock& work,
                          int32_t periodBase, int32_t startDno);

// Per-bar scratch arrays of a calculation, kept by the thread between calls so that a
// calculation over 12,000 bars does not fault in fresh pages each time. Slots 0..3 of
// each type; a calculation uses each slot for one array and calls no other calculation
// while it holds them.
std::vector<double>& SisuScratchDoubles(int32_t slot);
std::vector<float>& SisuScratchFloats(int32_t slot);

// The sell and buy turn levels of a kind's row, each multiplied by factor.
float SisuSellLevel(int32_t kind, float factor = 1.0f);
float SisuBuyLevel(int32_t kind, float factor = 1.0f);

// Whether the pane mode (SisuPaneMode 1 or 2) shows the panes' scales.
bool SisuScaleShown();
