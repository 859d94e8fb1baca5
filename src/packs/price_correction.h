#pragma once
// The "個別株価の訂正" page of the price and margin data maintenance window: one issue's
// days of one named pack file in a grid, corrected by hand or by powers of ten and written
// back; and the days of the whole file deleted, inserted or re-dated. The handlers work on
// DpacFormState (its DataGrid is the grid); the window shows it afterwards.
#include <cstdint>
#include <string>

// The pack file box changed (the text as typed); pageShown tells whether the correction
// page is the one shown.
void CorrectionFnameChange(const std::string& text, bool pageShown);
// The code box changed. False when the question about unsaved data was cancelled.
bool CorrectionCodeChange(const std::string& text);
// Fills the grid from the named pack file: with reload the issue's series is loaded
// first, otherwise the series in KabukaData is shown.
void LoadCorrectionGrid(bool reload, int32_t index);
// "書込": asks, then writes the grid's series into the named pack file. True when written.
bool WriteCorrectionGrid();
// "終り": puts back the pack range of activation; the window closes afterwards.
void CorrectionEnd();
// Puts back the pack range saved at activation (PackNo and its PackTable name and count).
void RestoreSavedPackRange();

enum class TCorrectionScale { To10, To100, To1_10, To1_100, Deki10, Deki1_10 };
// A scale button over grid rows top..bottom.
void ScaleCorrectionRows(TCorrectionScale scale, int32_t top, int32_t bottom);
// "編集-ﾏﾙﾁ選択切替".
void ToggleCorrectionGridMode();
// A mouse press on the grid's cell (row, col).
void CorrectionGridPress(int32_t row, int32_t col);
// "参照" beside the code box: takes the issue the main window shows.
void TakeShownIssue();
// "ﾌｧｲﾙ分析": the analysis page of the price-file management window.
void OpenPackFileAnalysis();

// "削除" and "挿入" on the row of the last press; a date cell of row edited to text.
void DeleteCorrectionDay();
void InsertCorrectionDay();
void CorrectionDateEdited(int32_t row, const std::string& text);

// Developer "実行": the issue's prices from the vendor's day files kept in the vendor
// day-file folder + "temp", then the write.
void ReadVendorDayPrices();
