#pragma once
// The financial statements page "財務" without its widgets: the two results grids of the
// shown issue (parent-only and consolidated, twelve fiscal periods from the oldest), their
// write-back into the company record, the period buttons, the layout numbers and the
// prompts. The information and statement sub-pages register their fillers.
#include "platform/canvas_types.h"
#include "state/sim_grids.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// Sub-pages of PageControl2 in page order.
enum class TKessanSheet : int32_t {
    KihonJoho, ZaimuTandoku, ZaimuRenketu, KigyoData, Kessan, Renketu, Search, Soneki, Taishaku, Cash,
};
constexpr int32_t KessanSheetCount = 10;

struct TKessanPageState {
    TTextGrid KessanGrid{9, 13};   // parent-only results
    TTextGrid RenketuGrid{9, 13};  // consolidated results
    // The period row the insert and delete buttons act on; 0 = none. Nothing on the page
    // sets it, so the buttons change nothing until a row is chosen.
    int32_t KessanSelRow = 0;
    // Width in characters to which the financial grids right-align their values.
    int32_t ZaimuValueWidth = 11;
    std::array<bool, KessanSheetCount> SheetVisible{};
    int32_t ActiveSheet = 0;
    bool PeriodButtonsVisible = false;
    bool WriteButtonVisible = true;  // "決算ﾃﾞｰﾀ書込終了", hidden once the page is filled
    struct TPrompt {
        std::string Text;
        TColor Color = 0x000080;
        int32_t Size = 10;
    };
    TPrompt Prompt1;
    TPrompt Prompt2;
    // Bumped each time the page was filled, so that its widgets show it again.
    int32_t Fills = 0;
};
extern TKessanPageState KessanPageState;

// What the information and statement sub-pages fill, in this order, after the results grids
// (each gets the issue index). Empty functions leave their sheets as they are.
struct TKessanSubPageFillers {
    std::function<void(int32_t)> KigyoDataSheet;
    std::function<void(int32_t)> Soneki;
    std::function<void(int32_t)> Taishaku;
    std::function<void(int32_t)> Cash;
    std::function<void(int32_t)> KihonJoho;
    std::function<void(int32_t)> ZaimuTandoku;
    std::function<void(int32_t)> ZaimuRenketu;
};
void SetKessanSubPageFillers(TKessanSubPageFillers fillers);

// Fills the page for MainState.MeigaraIndex from the company and financial files.
void ShowKessanPage();
// The results grids from KigyoRec and Kigyo2Rec (parent-only) or Kigyo3Rec (consolidated).
void FillKessanGrid(int32_t index);
void FillRenketuGrid(int32_t index);
// Writes both grids back into the company record of the shown issue ("決算ﾃﾞｰﾀ書込終了").
void kessanLabelClick();
// "決算期挿入" and "決算期削除" on KessanSelRow.
void InsertKessankiBtnClick();
void DeleteKessankiBtnClick();

// The layout of the page for a scroll box of the given client size: the page control's
// size, and for a page control client width w the columns of the grids.
struct TKessanLayout {
    int32_t PageControlTop = 60;
    int32_t PageControlWidth = 0;
    int32_t PageControlHeight = 0;
    std::array<int32_t, 9> KessanCols{};  // the consolidated grid takes columns 0..6 alike
    int32_t KihonCol0 = 200;
    int32_t KihonCol1 = 0;
    int32_t InfoCol0 = 300;
    int32_t InfoCols = 0;                 // columns 1..4 of the information and statement grids
};
TKessanLayout KessanScrollBoxResize(int32_t boxClientWidth, int32_t boxClientHeight, int32_t pageClientWidth);
// The value width that goes with column 1 of the information grids.
int32_t ZaimuValueWidthFor(int32_t column1Width);

// Painting of the results grids: the background of a row, and whether a cell is drawn red.
TColor KessanRowBackground(int32_t row);
bool KessanCellIsNegative(int32_t row, const std::string& text);
