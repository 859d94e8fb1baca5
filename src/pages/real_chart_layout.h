#pragma once
// The chart child windows' layout file "Real.ini" of the program folder, and the switch
// that hands the main chart area to those windows (or to the price board) and takes it
// back. The program offers no command that opens the child windows; the file and the
// switch stay so that such windows keep their places.
#include "state/settings_record.h"

#include <cstdint>
#include <functional>
#include <string>

constexpr int32_t ChildTableSize = 16;

// One chart child window as the file keeps it.
struct TChildCondRec {
    int32_t ChildNo = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t AshiDot = 0;      // dot width
    int32_t Code = 0;         // issue code
    uint8_t ChartKind = 0;    // 0, 3 or 5
    uint8_t DataKind = 0;
    uint8_t ChartSize = 0;    // indicator pane mode: 0 or 2
    int32_t MaxDispSisu = 0;  // indicator panes
    bool UserChart[5] = {};
    std::string UserChartName[5];  // short texts of up to 255 bytes
    std::string UserSisuName[5];
    bool SgnUserFlag[5] = {};
    std::string SimName[5];
};

struct TDataBoxPlace {
    int32_t Top = 0;
    int32_t Left = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// The main chart's state kept while its area is switched off. Only the fields that
// CopyMainChartFields names are used of Chart.
struct TSavedMainChart {
    bool Saved = false;
    int32_t MeigaraIndex = 0;
    TSettingsRec Chart{};
};

struct TRealChartState {
    int32_t ChildNum = 0;             // child windows to open
    bool RealDataBoxFlag = true;      // open the data box with them
    bool RealPlusCursorFlag = true;   // cross cursor in the child windows
    TDataBoxPlace DataBoxPlace;
    TChildCondRec ChildTable[ChildTableSize + 1];  // 1..16
    TSavedMainChart SavedMainChart;
    // The main chart area (page control, speed buttons, comment panel, spin button, user
    // toolbar and data book) shows; while it is off the window's popup is PopupMenuReal.
    bool MainChartAreaVisible = true;
    int32_t ChildFormNo = 0;          // child number of the window being created
};
extern TRealChartState RealChart;

// What the windows of the child charts do; registered by the window that builds them.
// Without them no child window or data box opens.
struct TChildChartWindows {
    std::function<bool(const TChildCondRec&)> OpenChild;  // true when the window opened
    std::function<void(const TDataBoxPlace&)> OpenDataBox;
    std::function<void()> CloseAll;  // child windows and their data box
};
void SetChildChartWindows(TChildChartWindows windows);

// The path of "Real.ini" in the program folder (CP932).
std::string RealIniPath();

// Reads the file into RealChart. Each child record read also becomes the shared chart
// state (display mode 8, data kind 3, its dot width, chart kind and pane mode). Errors end
// the reading quietly.
void ReadRealIni();
// Writes the file: the open child windows (MainState.ChildFormCount) and their records,
// the sections of the others erased. False when it could not be written.
bool SaveRealIni();

// Switches the main chart area off (keeping the chart state) or on again (restoring it).
void ShowMainChartArea(bool visible);

// Opens the child windows of the file in place of the main chart area (QPAC data only).
// False when refused.
bool OpenChildCharts();

// "R" and "新規作成(株式)": as in the system, no action.
void sbRealChartClick();
// "B", developer switch only: the price board in place of the main chart area.
void sbRealBoardClick();
// "閉じる" of PopupMenuReal: closes the child windows, saves their layout and brings the
// main chart area back.
void CloseAllChildFormClick();
// "Quelbaの終了": the same, then the main window closes.
void CloseAllChildFormAndCloseQuelbaClick();
