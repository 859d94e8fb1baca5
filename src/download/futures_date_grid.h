#pragma once
// The futures daily tab of the acquisition window: which futures minute series exist in the
// text folder, the days the first of them lacks (the tab's date grid), and the date table
// read back from that grid after an edit.
#include "state/settings_record.h"

#include <cstdint>
#include <string>

// One futures minute series: "NKS60M.csv" (period code 8, "60分") down to "NKS1M.csv"
// (code 1, "1分"); an entry without a file name stands for a series that does not exist.
struct TFuturesMinuteFile {
    std::string FileName;
    std::string Label;
    int32_t PeriodCode = 0;
};
extern TRangeArray<TFuturesMinuteFile, 1, 8> FuturesMinuteFiles;
// The same for the mini futures series, "NKS60Mm.csv" (code 8) down to "NKS1Mm.csv".
extern TRangeArray<TFuturesMinuteFile, 1, 8> FuturesMiniFiles;

// Fills the entries of both tables whose series exist in the text folder and clears the
// others.
void ScanFuturesMinuteFiles();
// The days the first existing series lacks up to today ("YYYYMMDD") into
// KabukaDataState.FuturesDateRows and the grid KabukaDataView.AddSakimonoGrid; the grid's
// first cell reads "データは最新です。" when none is due.
void FillFuturesDateGrid(const std::string& todayYYYYMMDD);
// After an edit of either date grid: the futures date table from the futures grid's cells
// of 8 or 12 characters (their first eight), in grid order.
void AddFnameGridSetEditText();
