#pragma once
// The investment management page "投資管理" without its widgets: the holdings sheet
// "持株管理" and the history sheet "投資履歴" as tables of cell texts, their files
// "Hyoka.Txt" and "Rireki.Txt" in the data folder, the valuation of both sheets, the row
// commands and the clipboard text. The page's widgets show these tables and hand every
// edit back here.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t KanriColCount = 14;
inline constexpr int32_t HyokaGridRows = 300;
inline constexpr int32_t RirekiGridRows = 1000;

// One sheet: row 0 is the header, data rows from 1; a row is in use when its code cell
// (column 1) is not empty.
struct TKanriGrid {
    std::vector<std::array<std::string, KanriColCount>> Rows;

    int32_t RowCount() const { return static_cast<int32_t>(Rows.size()); }
    std::string& Cell(int32_t col, int32_t row) { return Rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col)); }
    const std::string& Cell(int32_t col, int32_t row) const {
        return Rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col));
    }
};

struct TToshiKanriState {
    TKanriGrid Hyoka;
    TKanriGrid Rireki;
    // The last selected data row of each sheet, 0 when none.
    int32_t HyokaSelRow = 0;
    int32_t RirekiSelRow = 0;
};
extern TToshiKanriState ToshiKanri;

// Both sheets with their headers and their starting row counts, nothing else.
void InitToshiKanriGrids();

// The first issue of the list (1..8000) whose code is the number; 0 for 0 or none.
int32_t FindMeigaraByCode(int32_t code);
// The text without its first three "/" and its first five ",".
std::string StripNumberText(const std::string& text);

// Values rows 1..rows (0: up to the last row with a code); refresh reloads every current
// price from the price file.
void CalcHyokaGrid(int32_t rows, bool refresh);
void CalcRirekiGrid(int32_t rows);

// Fills both sheets from their files (a missing file is created empty) and values them.
// False, with a message, when a file can be neither opened nor created.
bool LoadToshiKanri(bool refresh);
// Writes both files from the sheets; false, with a message, when one cannot be written.
bool SaveToshiKanri();
// Whether showing the page today reloads the current prices (a weekday not yet done);
// when it does, the settings note today.
bool TakeToshiKanriRefresh();

// Row commands: the selected row of the sheet is deleted or an empty row inserted there;
// without a selected row a message says so and nothing moves.
void HyokaDelBtnClick();
void HyokaInsBtnClick();
void RirekiDelBtnClick();
void RirekiInsBtnClick();
// The selected holding into the first free history row, then the history is valued.
void AddToRirekiBtnClick();
// "再計算" (and Enter) of each sheet.
void ReCalcHyokaBtnClick();
void ReCalcRirekiBtnClick();

// A cell of the holdings sheet was edited: its text is taken, and a four-character code
// gives the row its issue name.
void HyokaGridSetEditText(int32_t col, int32_t row, const std::string& text);
// A cell of the history sheet was edited: its text is taken, and the row's code checked
// as RirekiCheckCode does.
void RirekiGridSetEditText(int32_t col, int32_t row, const std::string& text);
// The history row's code: longer than four characters beeps and is emptied; a listed code
// gives the row its issue name.
void RirekiCheckCode(int32_t row);
// A mouse press on a cell: a non-empty cell of column 1 or above selects its row.
void KanriGridMouseDown(bool hyoka, int32_t col, int32_t row);
// The cell focus of the holdings sheet moved to the row.
void HyokaGridSelectCell(int32_t row);

// The sheet's rows with a name, columns 1 to 13 trimmed and joined by ",", lines joined
// by CR LF.
std::string KanriClipboardText(const TKanriGrid& grid);
