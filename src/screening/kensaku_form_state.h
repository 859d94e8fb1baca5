#pragma once
// What the screening window "各種条件による銘柄検索" holds, as plain state: the texts and
// choices of its controls, its result grids and labels, and its private fields. The window
// mirrors this state in both directions; the condition checks and the scans read and write
// only the state, so tests drive them without a window.
#include "state/sim_grids.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

// RunPage numbers of the pages (the page control orders them 1, 2, 4, results, 3).
constexpr int32_t KensakuPageSisu = 1;     // "指数の検索"
constexpr int32_t KensakuPageSign = 2;     // "各種ｻｲﾝの検索"
constexpr int32_t KensakuPageParams = 3;   // hidden parameter page
constexpr int32_t KensakuPageKensho = 4;   // "各種ｻｲﾝの検証"
constexpr int32_t KensakuPageResults = 5;  // "検索結果・Print"

constexpr int32_t KensakuRowCount = 6;
constexpr int32_t KensakuGridRows = 24;  // the header row and 23 hit rows; more hits add rows
constexpr int32_t KensakuSijoItemCount = 11;

// The market items of SijoName, in order.
extern const char* const KensakuSijoItems[KensakuSijoItemCount];

struct TKensakuFormState {
    int32_t ActivePage = KensakuPageSisu;
    bool SignTabsShown = true;  // tabs of the sign search and verification pages

    // Indicator rows 1..6 (index 0..5): check, combo item (-1 none), threshold text.
    bool RowCheck[KensakuRowCount] = {};
    int32_t RowSisu[KensakuRowCount] = {-1, -1, -1, -1, -1, -1};
    std::string RowKeisu[KensakuRowCount];
    bool RowEnabled[KensakuRowCount] = {true, true, true, true, true, true};
    int32_t KensakuKind1 = 0;  // radio items, -1 none
    int32_t KensakuKind2 = 0;

    // Sign search and verification.
    int32_t KensakuSignKind = -1;  // items "1".."3", -1 none
    int32_t KenshoSignKind = -1;
    int32_t QuelbaSignKind = 0;
    std::string QuelbaSignKindName;
    std::string MacroMemo;
    bool MacroMemoModified = false;
    std::string SelectMacro;
    std::string QuelbaSignTesuryo;

    // Hidden parameter page.
    std::string Param1, Param2, KalmanW, MacdW, SisuSumheikatu;
    std::string KabuW[6];
    bool DispHLBand = false;
    std::string KenshoStart, KenshoCount;  // the developer range, always hidden

    // "検索・検証条件" and "出力条件".
    int32_t BuySellKind = 0;  // 0 "買", 1 "売", 2 "買・売"
    int32_t SijoIndex = -1;   // SijoName item, -1 none
    std::string SijoText;
    int32_t GyoshuIndex = -1;  // GyoshuBox item k is sector k + 1, -1 none
    std::string GyoshuText;
    std::string Kabuka, KensakuHani, CalcPriod, InChumoku;
    std::string KensakuOutFname, OutToChumoku;

    // Results.
    std::string Prompt, ResultNum1, ResultNum2;
    bool ResultNumVisible = false;
    TTextGrid BuyGrid{3, KensakuGridRows};
    TTextGrid SellGrid{3, KensakuGridRows};
    std::string ErrorMemo;

    // Private fields.
    std::ofstream OutFile;
    bool OutFileOpen = false;
    bool AbortFlag = false;
    std::string JokenFileName;
    bool JokenLoaded = false;
    int32_t RunPage = 0;
    bool SimChecks[5] = {};
    // Lets the window show the state and serve its events; the scans call it per issue.
    std::function<void()> Pump;
};

// One line added at the end of ErrorMemo.
void AddKensakuErrorLine(TKensakuFormState& form, const std::string& line);

// The header row of both grids and every other cell emptied.
void ResetKensakuGrids(TKensakuFormState& form);
