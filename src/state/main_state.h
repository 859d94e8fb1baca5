#pragma once
// The main window's shared state: the fields that the other subsystems read and write,
// the check marks of the menu items they test, captions they set and the chart images
// they draw on. The window works on this state and shows it; tests set it up directly.
#include "core/string_list.h"
#include "platform/canvas.h"

#include <cstdint>
#include <string>
#include <vector>

// Geometry of one chart of the three-period composite display.
struct TThreeChartSlot {
    int32_t SlotLeft = 0;        // x of the chart's left edge on ChartBox
    int32_t SlotRight = 0;       // x of the chart's right edge
    std::string SlotIdoCaption;  // moving-average caption of the slot's period, 40 bytes at most
    int32_t SlotBarCount = 0;    // bars in the slot's series
    int32_t SlotStartDno = 0;    // first bar drawn
    int32_t SlotDnoSpan = 0;     // last bar drawn - first bar drawn
};

// One item of a ranking popup menu: its caption, and whether it starts a new column.
struct TRankingMenuItem {
    std::string Caption;
    bool ColumnBreak = false;
};

// The window's one-line message panel: logic sets its look and text, the window shows them.
struct TCommentPanel {
    int32_t Width = 0;  // pixels
    TColor Color = clBtnFace;
    TFont Font;
    std::string Text;
};

struct TMainState {
    // Shown issue and drawn range.
    int32_t MeigaraIndex = 0;  // index from 1 in the current master list; 0 = none
    int32_t DispStartDno = 0;
    int32_t DispEndDno = 0;
    int32_t YosoDays = 0;  // forecast bars shown after the last bar

    // Rights-off records (name = issue code, value = records) and the comment list.
    TStringList KenriList;
    TStringList CommentList;

    // Issue lists.
    bool ListsChanged = false;  // edited, to be saved
    int32_t MeigaraLastIndex = 0;
    bool HasMeigara = false;
    int32_t UsaListCount = 0;
    int32_t TextFileCount = 0;
    bool ListDirty = false;

    // Record files that are open.
    bool KigyoDataOpen = false;
    bool Kigyo2DataOpen = false;
    bool Kigyo3DataOpen = false;
    bool ZaimuDataOpen = false;
    bool SinyoDataOpen = false;

    // Chart buttons: arrows and the four start-from-this-point buttons (elements 0..3).
    bool LeftArrowPressed = false;
    bool RightArrowPressed = false;
    bool StartPointFlag[4] = {};
    bool sbDispData = false;  // the data-box speed button is down

    // Chart geometry and drawing scales (1.0 on the screen, printer ratios when printing).
    TRect SisuRect;
    TRect ChartRect;
    float ScaleX = 1.0f;
    float ScaleY = 1.0f;
    float ScalePen = 1.0f;
    int32_t ChartTopY = 0;
    int32_t LogChartBaseY = 0;
    bool OrgAllChart = false;  // the normal chart is being drawn
    int32_t ChildFormCount = 0;  // chart child windows open
    int32_t ClientWidth = 0;     // the window's client width
    bool Active = false;         // the main window is the active window
    int32_t PrinterPageWidth = 0;  // page width of the chosen printer, in its pixels

    // Three-period composite display: the chart under the mouse (1 month, 2 week, 3 day,
    // 0 none) and the slots, indexed 1..3 (element 0 unused).
    int32_t ThreeChartMouseNo = 0;
    TThreeChartSlot ThreeChartGeom[4];

    // The three chart message rows, indexed 1..3 (element 0 unused); texts of 255 bytes
    // at most.
    bool ChartMsgRowUsed[4] = {};
    std::string ChartMsgRowText[4];

    TColor UserCanvasBkColor = clBlack;
    TCommentPanel CommentPanel;
    int32_t MacroKind = 0;  // 2 = user indicators
    int32_t MacroSubKind = 0;

    // Check marks of menu items; arrays of numbered items are indexed 1..5 (element 0
    // unused).
    bool mnHeikatuKenri = false;
    bool mnHeikatuKenriDeki = false;
    bool mnKabukaido = false;
    bool mnParabolic = false;
    bool mnComment = false;
    bool mnDispTatiai = false;
    bool mnDispTejimaiLine = false;
    bool mnDispDekidaka = false;
    bool mnSinyoZan = false;
    bool mnReadDataWithinChart = false;
    bool mnKasoTrade = false;
    bool mnKasoDispData = false;
    bool mnUserChart[6] = {};
    bool mnSGNUser[6] = {};
    bool mnUserSisu[6] = {};
    bool mnDispKigyoGraph = false;
    bool mnDispTradeSonekizu = false;
    bool mnThreeChart2 = false;
    bool mnThreeChart3 = false;
    bool mnThreeChart4 = false;
    bool mnLineEdit = false;

    // Popup menus of the saved rising and falling ranking searches; the window builds its
    // menus from them.
    std::vector<TRankingMenuItem> PopupMenuRankUp;
    std::vector<TRankingMenuItem> PopupMenuRankDn;

    // Captions that logic sets.
    std::string mnTenzokoRatioCaption;
    std::string mnRankingCaption;
    std::string NowDateCaption;

    // Chart images: the chart with its price scale and date strip, the indicator panes
    // with their scale strip, and the graph area with its two scales.
    TBitmap ChartBox;
    TBitmap ChartMemoriBox;
    TBitmap YYMMDateBox;
    TBitmap SisuBox;
    TBitmap SisuMemoriBox;
    TBitmap GraphBox;
    TBitmap GraphLeftMemoriBox;
    TBitmap GraphRightMemoriBox;
};

extern TMainState MainState;

// The state part of creating the main window: a fresh state with empty lists and the
// fixed data blocks allocated.
void InitMainState();
// The state part of destroying the main window: the fixed data blocks are released.
void FreeMainState();
