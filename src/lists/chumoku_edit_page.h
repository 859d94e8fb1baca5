#pragma once
// The watch-list editor page "注目編集" apart from its widgets: the ten watch lists A..J
// (mode 1) or the ten text lists "Text1.lst" .. "Text10.lst" of the program folder (mode 2)
// as the columns 1..10 of one cell table. Row 0 holds the titles (typed over, they name the
// watch lists), column 0 the row numbers, every other cell one issue as "code:name". The
// pressed cell is MainPageState.ChumokuGridCol / ChumokuGridRow / ChumokuGridMeigara.
#include "platform/canvas_types.h"
#include "state/sim_grids.h"

#include <cstdint>
#include <string>

constexpr int32_t ChumokuGridCols = 11;
constexpr int32_t ChumokuGridDesignRows = 300;

struct TChumokuPageState {
    TTextGrid Grid{ChumokuGridCols, ChumokuGridDesignRows};
    std::string DragModeCaption;                    // "ドラッグでコピー" / "ドラッグで移動"
    std::string ChangeListBtnCaption = "Text*.lst銘柄へ";
    // The grid's background and row-number colours; ColorsSet false leaves the view's own.
    TColor GridColor = clWhite;
    TColor FixedColor = clBtnFace;
    bool ColorsSet = false;
    int32_t CursorCol = 5;
    int32_t CursorRow = 1;
    std::string OutCsvFileName;  // the export path typed or chosen
};
extern TChumokuPageState ChumokuPageState;

// The grid gets `rows` rows; new rows are numbered.
void SetChumokuGridRows(int32_t rows);

// The colour setting of list column 1..10 (28..32, 51..55); 0 for any other column.
uint8_t ChumokuListColorIndex(int32_t col);
// The default title of column 1..10: "注目銘柄(" letter ")" without the leading blanks.
std::string ChumokuDefaultTitle(int32_t col);
// The cell of an issue in watch-list mode: the code, ":" and the first 10 bytes of the
// formal name (whole characters), else the short name.
std::string ChumokuCellText(int32_t issue);

// Prepares and fills the page in mode 1 or 2 (colours, drag caption, mode button).
void ShowChumokuPage(int32_t mode);
void FillChumokuGrid();
void FillTextListGrid();
// Puts an issue at (col, row): joins the column's list in watch-list mode, moves it
// within its column when col is the pressed column, pushes occupied cells down.
void PlaceChumokuGridIssue(int32_t issue, int32_t col, int32_t row);

// The mouse on cell (col, row); a release on another cell than the press is a drop.
void ChumokuGridMouseDown(int32_t col, int32_t row);
void ChumokuGridMouseUp(int32_t col, int32_t row);
void ChumokuGridDblClick();
// The Enter and Delete keys of the grid.
void ChumokuGridEnter();
void ChumokuGridDelete();
// The titles of row 0 become Settings.ChumokuName (a default title an empty name).
void ChumokuTitlesToNames();

// The page's commands.
void DeleteBtnClick();
void Delete1Click();
void AllDeleteClick();
void KensakuBtnClick();
void MeigaraListBtnClick();
void MenuItem1Click();
void TextListBTnClick();
void DefaltNameClick();
void DragModeClick();
void ChangeListBtnClick();
// The colour chosen for column 1..10 (clA .. clJ) is stored and the grid shown again.
void SetChumokuListColor(int32_t col, TColor color);
void SetListBKColorClick();
void CopyFromUserFormatClick();

// How a cell is drawn: the text colour and whether it is bold.
struct TChumokuCellStyle {
    TColor Color = clWindowText;
    bool Bold = false;
};
TChumokuCellStyle ChumokuGridDrawCell(int32_t col, int32_t row);

// Writes the page back. Mode 1: the titles that are not default become the watch-list
// names, the lists are recounted, their menus rebuilt and the master list saved. Mode 2:
// every existing "Text<c>.lst" of the program folder (any letter case) is rewritten with
// the non-empty cells of column c as text-list lines; a failed write shows its message,
// keeps that file and ends the save with MainState.ListsChanged as it was.
// MainState.ChumokuEditMode follows the caption of the mode button ("Text" in it: 1).
void SaveChumokuEditGrid(int32_t mode, const std::string& changeListBtnCaption, const TTextGrid& grid);
