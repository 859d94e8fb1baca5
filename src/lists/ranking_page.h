#pragma once
// The ranking page (tab "ﾗﾝｷﾝｸﾞ"): today's rising and falling issues of a market side by
// side, the most traded issues and the advance/decline counts per market, read from
// Rank.ini; a click on an issue shows its chart and the grid's popup saves the shown
// ranking to a watch list, a text list or the clipboard. The routines fill RankPageState;
// the page's widget only shows it.
#include "platform/canvas_types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// What the grid shows (MainState.RankingKind); 0 before any ranking was shown.
constexpr int32_t kRankNone = 0;
constexpr int32_t kRankTosho1 = 1;
constexpr int32_t kRankTosho2 = 2;
constexpr int32_t kRankJasdaq = 3;
constexpr int32_t kRankSinko = 4;
constexpr int32_t kRankToraku = 5;
constexpr int32_t kRankDekidaka = 8;
constexpr int32_t kRankAll = 9;

// The buttons of RankPanel in their order.
struct TRankButton {
    const char* Name;
    const char* Caption;
    int32_t Kind;
};
constexpr int32_t kRankButtonCount = 7;
extern const std::array<TRankButton, kRankButtonCount> RankButtons;

constexpr int32_t kRankGridRows = 51;  // the header row and rows 1..50
constexpr int32_t kRankGridCols = 11;
// The light grey of the grid's even rows.
constexpr TColor kRankBandColor = 15592941;

struct TRankPageState {
    std::array<std::array<std::string, kRankGridCols>, kRankGridRows> Cells;
    int32_t ColCount = kRankGridCols;  // columns shown
    std::array<int32_t, kRankGridCols> ColWidths{};
    int32_t RowHeight = 16;
    int32_t GridLeft = 5, GridTop = 90, GridWidth = 0, GridHeight = 0;
    int32_t ScrollWidth = 0;  // horizontal scroll range of RankingScrollBox
    int32_t RedKind = kRankNone;  // the button captioned red, by kind
    bool SideCaptionsVisible = true;  // Neagariprompt, Nesagariprompt
    int32_t NeagariLeft = 50, NesagariLeft = 0;
    bool TanikabuDekidakaChecked = false;
    // The scroll box's client size and text measures of the grid font; the widget sets
    // them (tests keep the defaults: 8 pixels a byte, 14 high).
    int32_t ClientWidth = 1200;
    int32_t ClientHeight = 600;
    std::function<int32_t(const std::string&)> TextWidth;
    std::function<int32_t()> TextHeight;
    // Puts a text on the clipboard (the widget; tests record it).
    std::function<void(const std::string&)> SetClipboardText;
    // Asks the widget to show the page again.
    std::function<void()> Changed;

    const std::string& Cell(int32_t row, int32_t col) const;
};
extern TRankPageState RankPageState;

// The letter offered when the volume ranking is saved to a watch list; none at start,
// kept for the run only.
extern char RankOutDeki;

// True when the change reaches the daily price limit of the previous close's band.
bool IsPriceLimitMove(double change, double previousClose);

// RankingPage became active or was resized while active: layout, Rank.ini, the
// all-market ranking.
void ShowRankingPage();
void RankingScrollBoxResize();
void ResetRankButtons();
// The rising and falling tables side by side for kind 1..4 or 9.
void FillRankGrid(int32_t upTable, int32_t downTable, int32_t kind);
void FillVolumeRankGrid();
void TorakuRankClick();
void AllRankClick();
// A button of RankPanel by its kind.
void RankButtonClick(int32_t kind);

// Mouse buttons of the grid.
constexpr int32_t kRankLeftButton = 0;
constexpr int32_t kRankRightButton = 1;
// A press on cell (row, col); the right button is left to the popup.
void RankGridMouseDown(int32_t button, int32_t row, int32_t col);
// The background of a cell: the band colour, or clNone for the grid's own.
TColor RankGridDrawCell(int32_t row, int32_t col);

// Which half of the ranking a popup command works on.
enum class TRankSide { Up, Down, Volume };
// The shown ranking's side into a watch list (NeagariClick, NesagariClick, DekidakaClick).
void SaveRankToChumoku(TRankSide side);
void NeagariClick();
void NesagariClick();
void DekidakaClick();
// The rising or falling side as comma-separated lines; false (with the message) when no
// price ranking is shown.
bool RankClipboardText(TRankSide side, std::string& text);
void NeagariToClipBoardClick();
void NesagariToClipBoardClick();
// The rising or falling side into text list 1.
void SaveRankToTextList(TRankSide side);
void puNeagariToTextFileClick();
void puNesagariToTextFileClick();
// The volume ranking into "Text<n>.lst" of the program folder.
void puDekidakaToTextfileClick();

// The items of PopupMenuRankingDoMenu in their order.
struct TRankPopupItem {
    const char* Name;
    const char* Caption;
    void (*Click)();
};
extern const std::array<TRankPopupItem, 8> RankPopupItems;
