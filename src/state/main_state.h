#pragma once
// The main window's shared state: the fields that the other subsystems read and write,
// the check marks of the menu items they test, captions they set and the chart images
// they draw on. The window works on this state and shows it; tests set it up directly.
#include "state/string_list.h"
#include "platform/canvas.h"
#include "state/line_table.h"
#include "state/menu_item_states.h"
#include "platform/menu_model.h"
#include "state/zero_block.h"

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

// The window's one-line message panel: logic sets its look and text, the window shows them.
struct TCommentPanel {
    int32_t Width = 0;  // pixels
    TColor Color = clBtnFace;
    TFont Font;
    std::string Text;
};

// One hit of a sign on the chart, for the cursor read-out.
struct TSignHitRec {
    int32_t Bars[5];     // bars of the hit
    uint8_t Kinds[5];    // sign kinds at those bars
    uint8_t Side;        // buy or sell
    float EntryPrice;
    float StopPrice;
};
constexpr int32_t SignHitCapacity = 100;

// Position stacks of the signs and simulations, most recent first in element 1 (element 0
// unused): buy and sell prices, and the bars on which the buy and sell orders execute
// (0 = none).
constexpr int32_t SimStackSize = 1000;

// Bits of TMacroRunState.MacroTradeFlags: the switches that the BuyAndSell and SellAndBuy
// built-ins toggle.
constexpr uint32_t MacroTradeBuyAndSell = 0x100;
constexpr uint32_t MacroTradeSellAndBuy = 0x200;

// What the chart redraw decides about the window's controls; the window applies it.
struct TChartControls {
    bool YYMMDateBoxVisible = true;
    bool ChartMemoriBoxVisible = true;
    bool SisuMemoriBoxVisible = true;
    bool GraphBoxVisible = true;
    bool GraphLeftMemoriBoxVisible = true;
    bool GraphRightMemoriBoxVisible = true;
    bool SisuBoxVisible = true;
    bool DataBookVisible = true;
    bool ChartBoxVisible = true;
    bool CommentPanelVisible = true;
    bool SpinButton1Visible = true;
    bool MenusDisabled = false;   // the fifteen main menus of full-canvas mode
    bool PageTabsHidden = false;  // tabs of the pages after the first
    int32_t PageControlLeft = 0;
    int32_t PageControlWidth = 0;
    int32_t PageClientWidth = 0;   // client area of the chart page
    int32_t PageClientHeight = 0;
    int32_t ChartBoxLeft = 0;
    int32_t DataBookWidth = 0;
    int32_t ToolBarHeight = 0;
    int32_t GraphBoxLeft = 0;  // place of the graph area on the chart page
    int32_t GraphBoxTop = 0;
    TColor PageColor = clBtnFace;  // background of the chart page
};

// One panel of the multi-issue display: its chart rectangle, what it drew and the cross
// cursor inside it.
struct TWidePanelRec {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t MeigaraIndex = 0;
    uint8_t DataKind = 0;
    uint8_t AshiKind = 0;
    int32_t CursorX = 0;
    int32_t CursorY = 0;
};
constexpr int32_t WidePanelCapacity = 10000;

// One label of a drawn day-count set, kept so that an XOR redraw can erase it.
struct THigaraLabel {
    int32_t X = 0;
    int32_t Y = 0;
    std::string Text;
};
constexpr int32_t HigaraLabelCapacity = 50;

// A plain text label of the chart page that the cross cursor moves and fills (the date
// under the chart, the price beside the scale); the window mirrors it into a label.
// Left and Top are pixels of the chart page.
struct TCursorLabel {
    bool Visible = false;
    int32_t Left = 0;
    int32_t Top = 0;
    std::string Caption;
    int32_t FontSize = 9;
    TColor FontColor = clBlack;
    TColor Color = clWhite;
};

// The execution conditions of the running macro and the simulation results: set from the
// macro's header by the checker and by the built-ins, cleared as one value
// (MainState.MacroRunState = {}) when the simulation results are reset. The large tables
// stay allocated and are zero-filled in place.
struct TMacroRunState {
    uint32_t MacroTradeFlags = 0;    // MacroTradeBuyAndSell, MacroTradeSellAndBuy
    bool DnoLoop = false;            // run once per bar
    uint8_t UseUserCanvas = 0;       // draw on the user canvas
    TColor UserCanvasBkColor = clBlack;
    uint8_t ChartMemori = 0;         // draw the price scale; 0 while a user chart sets its own
    bool BackTest = false;
    int32_t CalcPriod = 0;           // calculation period in bars
    int32_t SetStartDno = 0;
    int32_t LeftDataNum = 0;         // bars kept left of the start
    std::string SisuName;            // the user indicator's name, 50 bytes at most
    int32_t SisuColor[6] = {};       // line colours 1..5
    bool MashiGyoku = false;         // adding to a position allowed
    bool DispDekidaka = false;       // show the volume pane
    bool SisuError = false;          // report indicator errors
    bool OrgAllChart = false;        // also draw the normal chart,
    bool OrgChart = false;           // its price chart
    bool OrgIdoHeikin = false;       // and its moving averages
    uint8_t SisuDispPos = 0;         // pane of a user indicator
    float SisuMemori[3] = {};
    float SisuMemoriRate = 0;
    // Position stacks of the signs and simulations (elements 1..1000, see SimStackSize):
    // bars on which the buy and sell orders execute, and the buy and sell prices.
    TZeroBlock<int32_t, SimStackSize + 1> SimWorkA;
    TZeroBlock<int32_t, SimStackSize + 1> SimWorkB;
    TZeroBlock<double, SimStackSize + 1> SimValueA;
    TZeroBlock<double, SimStackSize + 1> SimValueB;
    TZeroBlock<float, 12001> EminSeries;  // per bar 1..12000
    TZeroBlock<float, 12001> EmaxSeries;
    int32_t SimMeigaraIndex = 0;     // the issue a macro search or back-test works on
    bool PrecalcRequest = false;     // ReadKabuData asks Ref to compute the named series first
    // Simulation macros: line widths 1..5 and the final close of every open trade.
    int32_t SisuWidth[6] = {};
    bool TejimaiAll = false;
    // Header conditions of user charts and user indicators.
    bool FullCanvas = false;            // the user chart takes the whole chart area
    bool DispDekidakaBaseLine = false;  // the user chart draws the volume base line
    bool DispSisuData = false;
    bool SisuMark = false;              // turn marks of the user indicator
    float SisuMarkLevel1 = 0;           // its buy and sell turn levels
    float SisuMarkLevel2 = 0;
    int32_t SisuMarkNo = 0;             // 1..5
    int32_t SisuMarkNoSet = 0;
};

// Captions of the nine menu items that name one watch list, after the items of list A.
struct TChumokuCaptions {
    std::string pmChumokuList;    // chart popup submenu of the members
    std::string mnWideChumoku;    // multi-issue display, main menu
    std::string pmWideChumoku;    // multi-issue display, chart popup
    std::string mnSelectChumoku;  // sequential display, main menu
    std::string mnChumoku;        // add to the list, main menu
    std::string pmChumoku;        // add to the list, chart popup
    std::string pmChumokuOnly;    // make the list the only one, chart popup
    std::string mnChumokuDel;     // remove from the list, main menu
    std::string pmChumokuDel;     // remove from the list, chart popup
};

// The list tree of the data book's "ﾘｽﾄ" tab: its nodes in display order (a node's place
// in Nodes is its absolute index), the node the user has selected and the colours the
// window draws it with.
struct TTreeNodeModel {
    std::string Text;
    int32_t Level = 0;  // 0 a list node, 1 an issue node
};
struct TListTreeModel {
    std::vector<TTreeNodeModel> Nodes;
    int32_t Selected = -1;  // absolute index, -1 none
    TColor Color = clWhite;
    TColor FontColor = clBlack;
    TColor PenColor = clBlack;
    int32_t FontSize = 9;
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
    int32_t ChildFormCount = 0;  // chart child windows open
    int32_t ClientWidth = 0;     // the window's client width
    int32_t ClientHeight = 0;    // and its client height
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
    bool mnDispKigyoData = false;
    bool mnDispTradeSonekizu = false;
    // Date axis and price-pane overlays.
    bool mnDispSimSonekizu = false;  // simulation profit graph shown
    bool mnDispSaiteiZan = false;    // 裁定残 panel on the price pane
    bool SanShijoZanLoaded = false;  // 三市場残.csv loaded by the last price pane
    bool mnThreeChart2 = false;
    bool mnThreeChart3 = false;
    bool mnThreeChart4 = false;
    bool mnLineEdit = false;

    // Popup menus of the saved rising and falling ranking searches; the window builds its
    // menus from them.
    TMenuModel PopupMenuRankUp;
    TMenuModel PopupMenuRankDn;

    // Captions that logic sets, visibility and enabled state of menu items, by item name.
    TMenuItemStates MenuItemStates;
    std::string mnRankingCaption;
    // The day-ranking menu items are enabled once a day was imported.
    bool mnRankingEnabled = true;
    bool pmWideRankingEnabled = true;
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

    // Whole-chart redraw: what it reads, sets and leaves for the drawers.
    int32_t CalcStartDno = 0;  // calculation range of signs and simulations
    int32_t CalcEndDno = 0;
    TRect DataAreaRect;
    float ScaleTitle = 1.0f;
    int32_t ChartBottomMargin = 30;
    float ChartAreaRate = 0.7f;  // share of the page height the price chart takes
    bool UseGraphCanvas = false;
    uint8_t SuppressPaint = 0;   // while set the paint handler returns at once
    int32_t ChartMouseX = 0;
    int32_t ChartMouseY = 0;
    TCursorLabel LabelX;             // date of the bar under the cross cursor
    TCursorLabel LabelY;             // price at the cross cursor's height
    bool OneCandleMoved = false;      // moved one bar right
    bool OneCandleMovedLeft = false;
    std::string StartDateText;        // date of the start-point buttons, 10 bytes at most
    int32_t UserChartLeftDataNum[6] = {};  // slots A..E as 1..5
    bool KabukaLoadedOk = false;
    uint8_t LastShownDataKind = 0;  // data kind of the last issue shown successfully
    std::string MacroErrorText;
    bool KigyoLinkPending = false;
    bool SinyoLinkPending = false;
    bool YahooThreadRunning = false;
    bool NoRirekiOnce = false;  // the next redraw leaves the history alone
    int32_t PrintRedrawCount = 0;
    TSignHitRec SignHitTable[SignHitCapacity] = {};
    int32_t SignHitCount = 0;
    int32_t TextBoxWidth = 0;   // size of the memo text last drawn
    int32_t TextBoxHeight = 0;
    TChartControls Controls;
    bool mnSGNQuelba = false;
    bool mnMoveRight1Rosoku = false;
    bool mnMoveLeft1Rosoku = false;
    bool mnDataPageRight = false;
    bool mnLineDisp = false;
    // Price pane and issue display.
    bool mnFixMemori = false;     // fixed price scale of each issue
    bool mnFixMemoriAll = false;  // one fixed price scale for all issues
    bool mnDispLogChart = false;  // logarithmic price scale
    bool mnMemoriRight = false;   // price and indicator scales on the right
    float ChartMemoriLow = 0.0f;  // price scale set by a user chart (ChartMemori 0)
    float ChartMemoriStep = 0.0f;
    // Issue history of the stand-alone popup and of the chart popup's submenu, newest
    // first (item 20 starts a second column with a bar).
    TMenuModel PopupMenuRireki;
    TMenuModel pmRireki;
    // The data panel images, the main window's own canvas (multi-issue display) and the
    // printer canvas that the print command sets (null otherwise).
    TBitmap DataBox1;
    TBitmap DataBox2;
    TBitmap DataBox3;
    TBitmap MainFormImage;
    TCanvas* PrinterCanvas = nullptr;
    // Start-up and shutdown, and the rest of the window's shared members, by topic.
    // Window life and painting.
    bool FormDestroying = false;
    bool ChildFormsClosing = false;  // skip the next paint
    uint8_t PaintedDispMode = 0;
    bool ShowLatest = false;         // the drawn range ends at the newest bar
    bool SlideShowOn = false;
    // The main window's one timer (Timer1): logic sets the interval in milliseconds (0 stops
    // it), the window applies it after every handler; while TimerDisplayOff is set its ticks
    // do nothing.
    int32_t Timer1Interval = 0;
    bool TimerDisplayOff = false;
    uint8_t YahooThreadMode = 0;     // 0 all issues, 1 watched issues, 3 idle
    uint8_t AutoDataGetMode = 0;     // 0 interactive, 1..5 unattended acquisition
    int32_t DataGetMode = 0;         // how the acquisition window opens
    int32_t WheelAccum = 0;
    int32_t LastCommandNo = 0;       // command last run from a key or the toolbar; 0 no match
    bool KeyIsDown = false;          // Shift pressed during drawn-line editing
    int32_t DragToolButtonIndex = 0; // user toolbar button (1-based) where a drag started
    // Shown issue, ranges and history.
    int32_t ListMeigaraIndex = 0;
    int32_t BackHistory[31] = {};    // ring 1..30
    int32_t BackHistoryPos = 0;
    bool GoingBack = false;
    bool ChartDblClicked = false;
    bool OneCandleStep = false;
    // Pane geometry and drawing.
    float GraphAreaRate = 0;
    bool ThreeChartOn = false;
    int32_t SihyoMouseX = 0;
    int32_t SihyoMouseY = 0;
    int32_t SihyoScaleExponent = 0;  // 0 or -1..-4: the market-indicator values' digits
    bool SihyoPageActive = false;    // the market-indicator page is the one shown
    TBitmap OtherDataImage;          // the market-indicator page's image
    int32_t PenPosX = 0;
    int32_t PenPosY = 0;
    bool CursorSignHit = false;
    int32_t CursorSignRecord = 0;
    bool CommentOn = false;
    int32_t CommentNo = 0;           // comment line shown, from 1
    int32_t PlusCursorMode = 0;
    int32_t LineAnchorX = 0;
    int32_t LineAnchorY = 0;
    // Issue lists and positions (0-based positions in the lists that are stepped through).
    int32_t ChumokuPos = 0;
    int32_t ChumokuGyoshuPos = 0;
    int32_t GyoshuPos = 0;
    int32_t UsaPos = 0;
    int32_t RankingPos = 0;
    int32_t BookMarkPos = 0;
    int32_t TextListPos = 0;
    int32_t SakigiriPos = 0;
    int32_t SavedListPos[5] = {};
    int32_t ChumokuCount[11] = {};      // watch lists 1..10
    int32_t TextListCount[11] = {};     // text issue files 1..10
    int32_t SakigiriCount = 0;
    int32_t ZenGengetuCount = 0;
    int32_t ListWork[42] = {};          // issues per sector 1..41
    int32_t ChumokuGyoshuSel[31] = {};  // issues per watched sector 1..30
    // Captions of the watched-sector menu items 0..29 (empty: the item keeps its own).
    std::string ChumokuGyoshuCaptions[30];
    // Watch-list menus: captions per list 1..10 (element 0 unused).
    TChumokuCaptions ChumokuCaptions[11];
    // Member menus of the watch lists 1..10 (element 0 unused): the stand-alone popups
    // (PopupMenuA..J) and the chart popup's submenus (pmChumokuAList..JList).
    TMenuModel PopupMenuChumoku[11];
    TMenuModel pmChumokuList[11];
    // Bookmark lists 1..3 (element 0 unused): stand-alone popups and chart popup submenus.
    TMenuModel PopupMenuBook[4];
    TMenuModel pmBookMark[4];
    // The text overlays a US issue's display unticks, and the commodity menu that a
    // bookmark without an issue hides.
    bool mnOverwriteText1 = false;
    bool mnOverWriteText2 = false;
    bool mnShohinMenuVisible = true;
    // Run-time list menus: the list page's set and unset popups, the text-series list,
    // the US list, the saved display conditions, the markets and the sectors.
    TMenuModel PopupMenuSetChumoku;
    TMenuModel PopupMenuDelChumoku;
    TMenuModel PopupMenuText;
    TMenuModel pmTextFileList;
    TMenuModel PopupMenuUSA;
    TMenuModel pmUSAList;
    TMenuModel PopupMenuChangeParameter;
    TMenuModel PopupMenuSijo;
    TMenuModel PopupMenuGyoshu;
    // Screen height and the text height of "銘柄名" on the window, for the US list's
    // columns; the window keeps them.
    int32_t ScreenHeight = 0;
    int32_t UsaTextHeight = 0;
    // Submenus of text lists 1..10 (pmTextFile1List..pmTextFile10List; element 0 unused).
    TMenuModel TextListMenus[11];
    // Ticks of the text-list items of the sequential and multi-issue menus.
    bool mnSelectTextList = false;
    bool mnWideTextList = false;
    bool pmWideTextList = false;
    // Text height of pmChumokuAList's caption on ChartBox: with ClientHeight it gives the
    // column length of long member menus; the window keeps it.
    int32_t MenuTextHeight = 0;
    int32_t RankingKind = 0;
    int32_t ChumokuEditMode = 0;        // 1 watch-list names, 2 text lists
    // Check marks of the start-up's menu items.
    bool mnSmallIcon = false;
    bool mnSpeedBtnFlat = false;
    bool mnToolBarFlat = false;
    bool mnToolBar = false;
    bool mnJikanChartTimer = false;
    bool mnHigaraAndRate = false;
    bool mnHigaraEdit = false;
    TStringList UsaList;
    TStringList ListWorkList;
    TStringList SpareList;
    TStringList MacroText;
    TStringList MacroText2;
    std::string SearchText;             // 20 bytes at most
    int32_t KensakuMode = 0;
    int32_t ShohinWideIndex = 0;
    // Arguments for the windows that the main window opens.
    int32_t KigyoFormPage = 0;
    int32_t DpacFormPage = 0;
    int32_t DpacFilePage = 0;
    int32_t ParameterPage = 0;
    int32_t SisuParaPageIndex = 0;
    int32_t Kensaku2OpenMode = 0;
    // Macro state.
    int32_t MacroSlot = 0;              // A..E as 1..5, 0 none
    int32_t MacroErrorLine[6] = {};     // per macro kind 1..5
    int32_t MacroErrorPos[6] = {};
    bool MacroDebugOn = false;
    bool MacroPaused = false;
    uint8_t MacroRunStatus = 0;      // run status of the macro engine; 6 = market-wide sign count
    int32_t UserSisuNo = 0;
    TMacroRunState MacroRunState;
    // Price limits of the two trading built-ins: when positive, a sign books no buy on a
    // bar whose high is above TradeAmount and no sell on a bar whose low is below
    // SellAndBuyAmount. Kept apart from the run state, whose reset with the simulation
    // results must not drop a limit a macro has just set.
    double TradeAmount = 0;
    double SellAndBuyAmount = 0;
    // Main window layout and paint entry: the page PageControl1 shows, whether it is shown
    // at all (hidden in the multi-issue display), and the chart popup's right-click opening.
    bool ChartPageActive = true;
    bool PageControlVisible = true;
    bool PopupAutoOn = true;
    // Display modes, bar periods, candle widths and chart kinds: check marks and captions of
    // their menu items, and the speed buttons that stay down (dot buttons 1..8, element 0
    // unused).
    bool DotBtnDown[9] = {};
    bool mnDotBtn[9] = {};
    // Captions of the dot buttons and whether each shows them in 8-point plain type.
    std::string DotBtnCaption[9];
    bool DotBtnSmallFont[9] = {};
    bool sbStartThisPointDown = false;
    bool sbWideDown = false;
    bool LineEditArmed = false;
    bool mnDispData = false, mnDispDataBox = false, mnNikkeiJikanChart = false;
    bool mnDekidakaIdo = false, mnDispSayaInGraph = false, sbStartWithDate = false;
    bool sbStartThisPoint1 = false, sbStartThisPoint2 = false, sbStartThisPoint3 = false, sbStartThisPoint4 = false;
    bool mnRosokuAshi = false, mnKamakubiAshi = false, mnARMS = false, mnOresen = false, mnBAR = false;
    bool mnSinneAshi = false, mnSinneAshiRosoku = false, mnKagiAshi = false, mnNeriAshi = false;
    bool mnPandF = false, mnItimekinko = false, mnHeikinAshi = false, mnRosokuAndHeikinAshi = false;
    bool mnKokonoe1 = false, mnKokonoe2 = false, mnBollinger = false, mnUnifySign = false;
    bool mnInpulseSystem = false, mnInstantP = false, mnNikkeiTDN = false, mnNikkeiSML = false;
    bool mnPLdot = false, mnSAR = false, mnTrendLine = false, mnEnvelope = false, mnHLBand1 = false;
    bool mnDispNValue = false, mnDispRuisekiDekidaka = false;
    bool mnChugensen = false, mnChartYokoLine = false, mnChartTateLine = false, mnDekidakaLine = false;
    bool mnMemoriYobine = false, mnKakugen = false, mnReverse = false;
    // Simulated trading: the system-trade mark menu items (with mnHLBand1, mnUnifySign and
    // mnDispSimSonekizu above), and the first "FUNCTION" line of the checked simulation
    // macro (0 = none).
    bool mnTripleMomentum = false;
    bool mnSumSisu = false;
    int32_t FirstFunctionLine = 0;
    // Multi-issue display: panels 1..10000.
    TZeroBlock<TWidePanelRec, WidePanelCapacity + 1> WidePanel;
    // Numbered commands: check marks and button states they set.
    bool mnUseShohin = false;
    // Drawn-line editing: the two points of the line being made or last stored, the copy
    // that paste uses, the grabbed line before a move, the selection and the grabbed
    // day-count set. Labels of day-count sets are indexed 1..50 (element 0 unused).
    bool mnMotikabuHyoka = false;  // holdings and their profit shown
    std::string EditDate1;
    float EditPrice1 = 0;
    std::string EditDate2;
    float EditPrice2 = 0;
    TLineRec CopiedLine{};
    TLineRec LineBeforeEdit{};
    int32_t SelectedLineNo = 0;
    bool LineSelected = false;
    bool LineEnd1Grab = false;
    bool LineEnd2Grab = false;
    TPoint LineGrabPoint{};
    TPoint SelectionMark{};
    bool MouseDragging = false;
    TPoint PressPoint{};
    int32_t HigaraEditLineNo = 0;
    int32_t HigaraEditDayIndex = 0;
    TPoint HigaraEditBase{};
    bool HigaraLengthGrab = false;
    float GrabbedLineAngle = 0;      // direction of the grabbed line, radians
    int32_t HigaraGrabDone = 0;      // 1 once a set has been grabbed since start-up
    THigaraLabel HigaraLabelTable1[HigaraLabelCapacity + 1];
    THigaraLabel HigaraLabelTable2[HigaraLabelCapacity + 1];
    // Chart mouse work: drag scroll, the in-chart boxes being dragged, the modes the
    // handlers test (check marks and speed buttons) and the splitter at the chart's foot.
    int32_t ScrollDragStartX = 0;
    bool ScrollDragMoved = false;
    bool ScrollDragArmed = false;
    bool PriceLabelDragging = false;
    bool MemoDragging = false;
    TPoint MemoGrabOffset{};
    bool DataBoxDragging = false;
    TPoint DataBoxGrabOffset{};
    bool HigaraMakeNew[3] = {};  // a new set of day list 1, 2 or 3 follows the mouse
    std::string HigaraEditList;       // day list of the set being placed or edited
    std::string HigaraEditListSaved;  // its copy taken when a set is placed
    bool HigaraSetGrab = false;
    bool mnPlusCursor = false;
    bool mnDispMemoInChart = false;
    bool mnMouseChartToClip = false;
    bool mnMouseChartToBMPFile = false;
    bool sbMouseSpreadBtn = false;  // "範" range zoom
    bool sbTatiaiRateBtn = false;   // "立" day count and rate
    bool ChartBoxCaptured = false;   // a button is held on the chart image
    bool ChartBoxSizeCursor = false; // the chart image shows the vertical sizing cursor
    // Check marks that the menu refresh sets from the settings.
    bool mn3Charg = false, mnOshimeModori = false, mnDataSamePos = false, mnDispDataInChart = false;
    bool mnDispSisuInChart = false, mnRiskSisu = false, mnSGNTotalQuelba = false, mnDispTankiSign = false;
    bool mnDispQuelbaSonekizu = false, mnDispLastNValue = false, mnCutOffInterNet = false;
    bool mnSinohara = false, mnDispTenzokoData = false, mnZigZag = false, mnCrossIdoHeikin = false;
    bool mnFibonacciReTracement = false, mnTorakuRatio1 = false, dkTorakuRatio1 = false, mn3SijoZan = false;
    bool mnWideStartFlag = false, mnNotDispJojohaishi = false, mnSisuTenkan = false;
    bool mnSisuTenkanAlarm = false, mnDispCompMeigaraChart = false, mnDispYobiLine = false;
    bool mnTomeikaOfForm = false, mnMonth = false, mnUseRenketuGraph = false, mnFixStartDot = false;
    bool mnMemoSamePos = false, mnDispSayaInSisu = false, mnShohinOresen = false;
    bool mnwidenum221 = false, mnwidenum231 = false, mnwidenum331 = false;
    bool mnwidenum341 = false, mnwidenum441 = false, mnwidenum551 = false;
    // The short-term signal items T1..T22 (element 0 unused), in the order of
    // TankiSignItemNames; the user-indicator items mnUser11..mnUser55 as [slot][macro].
    bool mnTankiSGN[23] = {};
    bool mnUser[6][6] = {};
    // The data book: the page to restore, whether the "ﾘｽﾄ" tab is the one shown, whether
    // the price table was drawn for the cursor since the last reset, and the list tree.
    int32_t DataBookPageIndex = 0;
    bool ListTabShown = false;
    bool CursorTableDrawn = false;
    // The user picked a data book page himself: the read-out leaves the book alone while
    // the cursor stays within the shown range. DataBookActivePage is the page the book
    // shows (0 prices, 1 parent-only, 2 consolidated, 3 list, 4 print output); the window
    // follows it without taking it for a pick.
    bool DataPageChosen = false;
    int32_t DataBookActivePage = 0;
    // The graph image's right edge works as a splitter: its sizing cursor and the drag.
    bool GraphBoxSizeCursor = false;
    bool GraphBoxCaptured = false;
    // Sign overlays that only ClearTradeSigns turns off, the tops-and-bottoms marks and
    // the composite-chart boxes of the settings page.
    bool mnSwingIndex = false, mnBollingerSign = false, mnDirectionalMovement = false;
    bool mnVolaSign = false, mnReactionTrend = false, mnTrendSMA = false, mnTFBreakOut = false;
    bool mnThermostat = false, mnKingKeltner = false, mnCrossIdoHeikinWithStop = false;
    bool mnPattern = false, mnDispTenzokoMark = false;
    bool chThreeChart2 = false, chThreeChart3 = false, chThreeChart4 = false;
    TListTreeModel TreeView1;
    // The window is drawn translucent with this alpha (0..255); 255 opaque.
    int32_t WindowAlpha = 255;
};

extern TMainState MainState;

// The state part of creating the main window: a fresh state with empty lists and the
// fixed data blocks allocated.
void InitMainState();
// The state part of destroying the main window: the fixed data blocks are released.
void FreeMainState();
// The data folder's blocks (series, issue lists) live beside the state but are its own to
// allocate and release; each registers its pair once at start-up, and InitMainState and
// FreeMainState run them in the order registered.
void RegisterMainStateBlocks(void (*allocate)(), void (*release)());
