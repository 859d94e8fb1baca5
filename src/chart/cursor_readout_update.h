#pragma once
// What the main window shows of the bar under the mouse: the price table of the data book,
// the company panel and line right of the last shown bar, and the read-out box inside the
// chart. The drawing routines it calls sit in a table that tests replace with a recorder;
// a routine that is not there yet is simply not called.
#include "platform/canvas.h"

#include <cstdint>
#include <functional>
#include <string>

struct TKessanSlots;

struct TReadoutDrawers {
    // The price table of the data book for the bar of the issue, on DataBox1.
    std::function<void(int32_t issue, int32_t bar)> PriceTable;
    std::function<void()> ClearDataBoxes;
    // The chart title on ChartBox, and the head of the data book on DataBox1.
    std::function<void(int32_t issue)> ChartTitle;
    std::function<void()> DataInfoPanel;
    // The company panel on canvas from one data block of the company record.
    std::function<void(TCanvas* canvas, const TKessanSlots& block, int32_t issue)> KigyoInfoPanel;
    // The read-out box of the issue's bar with its top left corner at (x, y).
    std::function<void(int32_t issue, int32_t bar, int32_t x, int32_t y)> CursorReadout;
};

// The drawers in force: the chart's own routines unless a test installed others.
TReadoutDrawers& ReadoutDrawers();

// Installs drawers for a scope (a test) and restores the previous ones.
class TScopedReadoutDrawers {
public:
    explicit TScopedReadoutDrawers(TReadoutDrawers drawers);
    ~TScopedReadoutDrawers();
    TScopedReadoutDrawers(const TScopedReadoutDrawers&) = delete;
    TScopedReadoutDrawers& operator=(const TScopedReadoutDrawers&) = delete;

private:
    TReadoutDrawers previous_;
};

// The read-out for pixel (x, y) of ChartBox; faults leave it as it was.
void UpdateCursorReadout(int32_t x, int32_t y);

// Whether the bar is one of the five bars of a record of MainState.SignHitTable (all 100
// records are searched, whatever SignHitCount says); record counts from 1.
bool FindSignMarkRecord(int32_t bar, int32_t& record);

// The company line right of the last bar: the company text, then the employees, the
// average age and the income in thousand yen, each only when above 0.
std::string KigyoReadoutLine();
