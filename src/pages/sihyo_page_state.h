#pragma once
// What the market-indicator page's views leave for the page's widgets: the table of the
// view (cells by column and row, column widths) and the view button shown in red.
#include <cstdint>
#include <string>
#include <vector>

struct TSihyoGridModel {
    int32_t ColCount = 0;
    int32_t RowCount = 0;
    std::vector<int32_t> ColWidths;
    std::vector<std::vector<std::string>> Cells;  // [row][col]

    // cols x rows empty cells, default widths.
    void Reset(int32_t cols, int32_t rows);
    // The cell (col, row); ERangeError outside the table.
    std::string& Cell(int32_t col, int32_t row);
    const std::string& Cell(int32_t col, int32_t row) const;
};

struct TSihyoPageState {
    TSihyoGridModel Grid;
    int32_t GridClientWidth = 600;  // the grid's client width, set by the page
    std::string RedViewButton;      // name of the view button painted red; empty: none
    // Bumped by each view that ran, so that the page knows to show image and table again.
    int32_t ViewRuns = 0;
    // Set by the recommended-list view: the data-file button and its notes stay hidden.
    bool DataControlsHidden = false;
};

extern TSihyoPageState SihyoPageState;
