#pragma once
// The information and statement sub-pages of the financial statements page: the basic
// information of the shown issue with its web links, the parent-only and consolidated
// financial information over three years with the forecasts, the income statement, the
// balance sheet and the cash flow, all filled from the buffers ZaimuRec and KigyoRec; and
// how their cells are painted.
#include "data/zaimu_fields.h"
#include "platform/canvas_types.h"
#include "state/sim_grids.h"

#include <cstdint>
#include <string>

struct TKessanInfoGrids {
    TTextGrid KihonJohoGrid{2, 20};
    TTextGrid ZaimuTandokuGrid{5, 38};
    TTextGrid ZaimuRenketuGrid{5, 38};
    TTextGrid SonekiGrid{5, 20};
    TTextGrid TaishakuGrid{5, 38};
    TTextGrid CashGrid{5, 20};
};
extern TKessanInfoGrids KessanInfoGrids;

// Registers the fillers of this file and of the company-data sheet with the page.
void RegisterKessanInfoFillers();

void FillKihonJohoGrid(int32_t index);
void FillZaimuTandokuGrid(int32_t index);
void FillZaimuRenketuGrid(int32_t index);
void FillSonekiGrid(int32_t index);
void FillTaishakuGrid(int32_t index);
void FillCashGrid(int32_t index);

// One row at the counter, which then advances: the label with a space in front and the
// elements as right-aligned comma texts (0 shows nothing). The information grids show
// elements 1, 3 and 4, the statement grids (statement = true) elements 1, 2 and 3.
void PutZaimuValueRow(TTextGrid& grid, const std::string& label, const TZaimuElements& values, int32_t& row,
                      bool statement);
// One row of three texts, each behind prefix.
void PutZaimuTextRow(TTextGrid& grid, const std::string& label, const std::string& prefix,
                     const std::string (&texts)[5], int32_t& row, bool statement);

// A value as the grids show it: FloatToCommaText, "0" as nothing, spaces in front up to
// ZaimuValueWidth.
std::string ZaimuValueText(double value);

// A press on a cell of the basic information grid: the link of column 1, rows 2 to 7,
// opened when it is a web address; any non-empty cell repaints the chart. True when a
// page was opened.
bool KihonJohoGridMouseDown(int32_t col, int32_t row);

// Painting: the background of a cell's row, whether the text is blue (the links) and
// whether it is drawn again in red (a negative figure of a statement grid).
enum class TKessanInfoGrid { KihonJoho, ZaimuTandoku, ZaimuRenketu, Soneki, Taishaku, Cash };
TColor KessanInfoCellBackground(TKessanInfoGrid grid, int32_t row);
bool KessanInfoCellIsLink(TKessanInfoGrid grid, int32_t col, int32_t row);
bool KessanInfoCellIsNegative(TKessanInfoGrid grid, int32_t col, int32_t row);
const TTextGrid& KessanInfoGridOf(TKessanInfoGrid grid);
