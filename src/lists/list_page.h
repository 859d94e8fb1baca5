#pragma once
// The issue list page: which list each button shows, how each list fills the grid, the
// title and the layout. The routines fill ListPageState; the page's widget only shows it.
// The caption of ListKind decides the view: "詳細" while the list view is shown, "一覧"
// while the detail view is shown.
#include "platform/canvas_types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Selections (Settings.MeigaraListNowNo) with a button of their own or a meaning.
constexpr int32_t kListAll = 0;
constexpr int32_t kListChumokuAll = 8;
constexpr int32_t kListChumokuA = 9;
constexpr int32_t kListChumokuJ = 18;
constexpr int32_t kListUsa = 19;
constexpr int32_t kListText = 20;
constexpr int32_t kListShohin = 21;
constexpr int32_t kListBook1 = 22;
constexpr int32_t kListBook3 = 24;
constexpr int32_t kListRankUp = 25;
constexpr int32_t kListRankDn = 26;
constexpr int32_t kListSector = 27;
constexpr int32_t kListReit = 28;
constexpr int32_t kListEtf = 29;
constexpr int32_t kListNikkei = 30;
constexpr int32_t kListJpx = 31;
constexpr int32_t kListSelectionCount = 32;
// Buttons of the sector array: 0 every sector, 1..36 the sectors.
constexpr int32_t kSectorButtonCount = 37;

enum class TListFill : uint8_t { Market, Usa, Text, Shohin, BookMark, Ranking };
// One selection: its button, caption, the fill it runs and that fill's arguments.
struct TListSelection {
    int32_t Value;
    const char* Button;
    const char* Caption;
    TListFill Fill;
    int32_t A, B;  // markets a and b, or the bookmark list
};
extern const std::array<TListSelection, kListSelectionCount> ListSelections;

inline constexpr char kListViewCaption[] = "詳細";    // ListKind while the list view shows
inline constexpr char kDetailViewCaption[] = "一覧";  // while the detail view shows

// The cells of MeigaraGrid; each cell keeps the master index (or commodity entry) it was
// filled from, 0 for none.
struct TListGrid {
    int32_t RowCount = 0;
    int32_t ColCount = 0;
    int32_t FixedRows = 0;
    int32_t DefaultColWidth = 64;
    int32_t DefaultRowHeight = 18;
    std::vector<int32_t> ColWidths;  // per column; 0 takes the default width
    bool HorzScroll = false;
    int32_t Row = 0, Col = 0;        // the current cell
    int32_t TopRow = 0;

    void SetSize(int32_t rows, int32_t cols);
    void SetRowCount(int32_t rows);
    // Empties every cell from row `from` on.
    void ClearRows(int32_t from);
    const std::string& Cell(int32_t row, int32_t col) const;
    int32_t CellIndex(int32_t row, int32_t col) const;
    void SetCell(int32_t row, int32_t col, std::string text, int32_t index = 0);
    int32_t ColWidth(int32_t col) const;

private:
    std::vector<std::string> text_;
    std::vector<int32_t> index_;
};

struct TListPageState {
    int32_t ListColCount = 0;     // columns of the list view
    int32_t ListChosenIndex = 0;  // the issue last chosen from the page
    int32_t ListSelRow = 0;       // the pressed cell; -1, -1 when it was empty
    int32_t ListSelCol = 0;
    TListGrid Grid;
    std::string ListKindCaption = kListViewCaption;
    std::array<bool, kListSelectionCount> Down{};  // by selection; 27 is the sector array
    std::array<bool, kSectorButtonCount> SectorDown{};
    bool ButtonsFlat = false;
    bool SectorsFlat = false;
    std::array<std::string, kListSelectionCount> Hints;
    std::array<std::string, kSectorButtonCount> SectorHints;
    std::array<TColor, 11> ChumokuCaptionColor{};  // 注A..注J, 0 = default
    std::string Title;
    bool TitleVisible = true;
    std::string Comment2;
    bool Comment2Maroon = false;
    std::string Label1, Label2;    // the two information lines
    bool ColorsSet = false;        // the grid colours below apply
    TColor GridColor = clWhite;
    TColor FixedColor = clBtnFace;
    bool AddCodeVisible = false;
    // The page's client width and height, and text measures of the grid font; the widget
    // sets them (tests keep the defaults: 8 pixels a byte, 14 high).
    int32_t ClientWidth = 1200;
    int32_t ClientHeight = 600;
    std::function<int32_t(const std::string&)> TextWidth;
    std::function<int32_t()> TextHeight;
    // Asks the widget to show the page again (after a fill).
    std::function<void()> Changed;
};
extern TListPageState ListPageState;

// Whether the detail view is shown.
bool ListDetailView();
int32_t ListTextWidth(const std::string& text);
// Presses a button of the notebook (releasing the others of its group) or releases it.
void PressListButton(int32_t selection);
void ReleaseListButton(int32_t selection);
void PressSectorButton(int32_t index);
void ReleaseSectorButtons();
bool ListButtonDown(int32_t selection);

// The handlers of the page's buttons.
void tosho1BtnClick(int32_t selection);  // selections 0..26
void ListKindClick();
void ListReitBtnClick();
void ListETFBtnClick();
void ListNikkeiBtnClick();
void ListJPXBtnClick();
void GyoshuNameBtnClick(int32_t index);
void ListBtnFlatClick(bool flat);
// Any button of the notebook by its selection (28..31 their own handlers).
void ListButtonClick(int32_t selection);

// "背景色を指定": asks for the background number and stores it in
// Settings.MeigaraListBkColor (1 white, 2 grey, any other answer 3).
void AskMeigaraListBkColor();

// The fills.
void FillMarketList(int32_t selection, int32_t a, int32_t b, int32_t countOverride);
void FillRankingMenuList(int32_t selection);
void FillBookMarkList(int32_t selection, int32_t list);
void FillShohinTable();
void FillTextSeriesList();
void FillUsaList();
void LayoutListGrid(int32_t selection);
void ShowListTitle(int32_t selection, int32_t count);
void SetListButtonsFlat(bool flat, bool withSectors);
void ApplyListBkColor();
std::string GetChumokuListName(int32_t list);
// The list view's cell of master entry index: code, blank, 14 bytes of the formal name.
std::string ListViewCellText(int32_t index);

// How MeigaraGrid draws cell (row, col) of the grid: its background, and bold text for a
// delisted issue.
struct TListCellLook {
    TColor Back;
    bool Bold;
};
TListCellLook MeigaraGridDrawCell(int32_t row, int32_t col);

// The page became active or was resized while active.
void ShowListPage();
void ListScrollBoxResize();
// Reloads the issue list of the current data kind; its count, 0 on any fault.
int32_t ReloadMeigaraList();
