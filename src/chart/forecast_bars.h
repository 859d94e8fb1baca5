#pragma once
// The forecast window's logic: up to sixteen typed bars after the last real bar of the shown
// issue, kept in memory only (the next load drops them), with the typed rows kept between
// uses in "yoso.tmp" of the program folder.
#include <array>
#include <cstdint>
#include <string>

// The window's grid: row 0 the headers, rows 1..4 the last four real bars (for reference),
// rows 5..20 the forecast days +1..+16; columns 0 date or day label, 1 weekday, 2..6 open,
// high, low, close and volume.
constexpr int32_t YosoGridRowCount = 21;
constexpr int32_t YosoGridColCount = 7;
constexpr int32_t YosoFirstRow = 5;
constexpr int32_t YosoLastRow = 20;
constexpr int32_t YosoFirstPriceCol = 2;
constexpr int32_t YosoVolumeCol = 6;

struct TYosoGrid {
    std::array<std::array<std::string, YosoGridColCount>, YosoGridRowCount> Cells;
    int32_t SelectedCol = 0;  // the price column the spin buttons move: 0 all, 2..5 one
    std::string UpDnPrice;    // step of the spin buttons in yen
};

// The headers of row 0.
void SetYosoHeaders(TYosoGrid& grid);
// The window opening: the last real bars and the bars appended before into rows 1 onward,
// the day labels, the step "50", then the rows saved in yoso.tmp over the forecast rows.
// Nothing when fewer than 21 bars are loaded or the forecast would not fit the bar array.
void FillYosoGrid(TYosoGrid& grid);
// OK: the forecast rows become bars after the last real bar (an empty open, high or low takes
// the close) up to the last row with a price; rows whose bar would pass the bar array's end
// are left out. KabukaCount and MainState.YosoDays follow.
void ApplyYosoGrid(const TYosoGrid& grid);
// Cancel: the forecast bars are dropped.
void CancelYosoBars();

// A mouse press on column col: it becomes the selected price column when it is one (2..6).
void SelectYosoColumn(TYosoGrid& grid, int32_t col);
// The spin button of row: the selected price column (all four prices when none) moves by
// the step; an empty or zero step becomes "50".
void SpinYosoRow(TYosoGrid& grid, int32_t row, bool up);
// "消": the rows below move up one, the last forecast row is cleared.
void DeleteYosoRow(TYosoGrid& grid, int32_t row);
// "ｺﾋﾟｰ": the row above is copied into row.
void CopyYosoRow(TYosoGrid& grid, int32_t row);
// "予想削除": every forecast row cleared.
void ClearYosoRows(TYosoGrid& grid);

// "yoso.tmp" in the program folder.
std::string YosoFilePath();
// Reads the saved rows over the forecast rows; a line of fewer than four fields leaves its
// row alone. False when the file is missing or cannot be read.
bool ReadYosoFile(TYosoGrid& grid, const std::string& path);
// Writes the sixteen forecast rows, five fields a line joined by ",", replacing the file
// whole. False when it could not be written.
bool WriteYosoFile(const TYosoGrid& grid, const std::string& path);
