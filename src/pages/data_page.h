#pragma once
// The page "ﾃﾞｰﾀ" of the main window without its widgets: which sub-page shows, the loads
// and fills behind each, the CSV export, and the margin editor with its buttons. The
// window shows the grids of data_page_tables.h and the texts below.
#include "pages/data_page_tables.h"

#include <cstdint>
#include <string>

// The sub-pages of DataPageControl, as TSettingsRec.DataPageNo counts them.
enum class TDataSubPage : int32_t { Kabuka = 1, Sinyo = 2, Sisu = 3, Test = 4 };

// What the page shows beside the grids.
struct TDataPageView {
    std::string MeigaraName;
    std::string MeigaraCode;
    std::string OutFileName;     // the CSV folder
    int32_t DataGridRow = 0;     // the current rows the fills leave
    int32_t SisuGridRow = 0;
    int32_t SinyoGridRow = 0;
    TSisuGridShape SisuShape;
    // The margin table was filled for this issue from all three records (0: not filled);
    // only then may it be saved or its dates deleted from every issue.
    int32_t SinyoGridMeigara = 0;
};
extern TDataPageView DataPageView;
// The margin row last clicked (0 = none); the insert and delete buttons act on it.
extern int32_t SinyoEditRow;

// The sub-page of Settings.DataPageNo (any other number: the price table).
TDataSubPage DataPageToShow();
// A sub-page became active: it is filled and remembered in Settings.DataPageNo.
void DataPageControlChange(TDataSubPage page);

// The whole series of the shown issue read again (from every pack file) into the price
// table.
void FillKabukaDataGrid();
// The margin table of the shown issue, when its records can be read; otherwise emptied.
void FillSinyoGrid();
void FillSisuDataGrid();

// "CSVﾌｧｲﾙ出力": after the questions, "<code>.csv" in the output folder.
void outCSVFileClick();
// "参照": the chosen folder (empty: cancelled) becomes the output folder, kept in the
// second settings file.
void CSVFileSanshoBtnClick(const std::string& folder);

// Whether the margin table may be saved now.
bool SinyoGridSavable();
void SinyoGridClick(int32_t row);
void SinyoInsertBtnClick();
void SinyoDeleteBtnClick();
// "確定保存"; true when the records were written.
bool SaveSinyoBtnClick();
// "全銘柄削除": the date of the clicked row from Sinyo.Dat of every issue.
void SinyoAllDeleteBtnClick();

// A margin date cell as stored: "YY/MM/DD" or "YYMMDD" (blanks around allowed) gives
// "YYMMDD"; anything else the empty text.
std::string SinyoCellDate(const std::string& cell);
