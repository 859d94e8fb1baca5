#pragma once
// The arrangement of the main window's controls. The window has no layout manager: this
// unit computes every control's rectangle from the client size and the display settings,
// corrects the settings the layout owns, and sizes the chart images; the window applies
// the result to its widgets. Nothing here touches a widget, so tests lay out with no window.
#include "platform/canvas_types.h"

#include <cstdint>

// The controls the layout places. The speed buttons follow in the order the bar chains
// them; the last four are part of the bar but always hidden.
enum class TMainControl : uint8_t {
    SpeedNotebook, ToolBarPanel, ToolBar1, DataBook, DataBox1, CommentPanel, SpinButton1,
    PageControl1, ChartBox, ChartMemoriBox, YYMMDateBox, SisuBox, SisuMemoriBox, GraphBox,
    GraphLeftMemoriBox, GraphRightMemoriBox,
    sbLeftAllowButton, sbRightAllowButton, sbYosoSimBtn, sbTimer, sbTatiaiRateBtn, sbWide,
    sbBackBtn, sbBeforeBtn, sbNextBtn, sbMouseSpreadBtn, sbStartThisPoint, sbNewDataBtn,
    sbDispStandard, sbDispLarg, sbDispSisu, sbDispData, sbInstantP, sbChangeParameter,
    sbEditLine, sbMonth, sbWeek, sbDay,
    sbRosokuAshi, sbIdoheikin, sbItimoku, sbSinyo, sbGraph, sbTandoku,
    sbWideA, sbWideB, sbWideC, sbWideD, sbWideE, sbWideF, sbWideG, sbWideH, sbWideI, sbWideJ,
    DotBtn1, DotBtn2, DotBtn3, DotBtn4, DotBtn5, DotBtn6, DotBtn7, DotBtn8,
    sbSearchCode, sbSearchName, sbBuyBtn, sbSellBtn, sbDotenBtn,
    sbRealChart, sbRealBoard, sbEditHigara, sbYear,
    Count
};
constexpr int MainControlCount = static_cast<int>(TMainControl::Count);
constexpr TMainControl FirstSpeedButton = TMainControl::sbLeftAllowButton;

// The control's name ("ChartBox", "sbWideA" ...): the window's widgets carry it.
const char* MainControlName(TMainControl c);
inline TMainControl MainControlAt(int i) { return static_cast<TMainControl>(i); }
inline bool IsSpeedButton(TMainControl c) { return c >= FirstSpeedButton && c < TMainControl::Count; }

// One control's place in its parent's client area (the speed buttons in the bar's, the
// chart images in the chart page's) and whether it is shown.
struct TControlPlace {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool Visible = true;
    int32_t Right() const { return Left + Width; }
    int32_t Bottom() const { return Top + Height; }
};

// What the layout reads of the window besides the settings.
struct TMainLayoutInput {
    int32_t ClientWidth = 0;
    int32_t ClientHeight = 0;
    int32_t OuterWidth = 0;        // the window's width with its frame
    int32_t ButtonSize = 24;       // design height of sbLeftAllowButton
    int32_t ToolBarRows = 0;       // rows and buttons per row of the user toolbar
    int32_t ToolBarPerRow = 0;
    int32_t ToolButtonHeight = 22;
    int32_t ToolCaptionWidth = 0;  // widest toolbar caption with the button's margins
    int32_t PageTabHeight = 25;    // tab row of PageControl1
    int32_t PageFrameWidth = 4;    // PageControl1's width less its client width
    int32_t PageFrameHeight = 4;   // its height less tab row and client height
    int32_t DataTabHeight = 25;    // tab row of DataBook
    int32_t ScaleTextWidth = 50;   // width of "1234567" on the scale font
    int32_t SearchCodeWidth = 60;  // the two search boxes keep their widths
    int32_t SearchNameWidth = 24;
};

// Width classes of the speed-button bar.
enum class TBarClass : uint8_t { Small, Medium, Full };

// Width of a user toolbar button: 25 in a window at most 930 wide, else 30; captioned
// buttons grow to the widest caption.
int32_t ToolBarButtonWidth(int32_t outerWidth, int32_t captionWidth);

// The whole arrangement. Each run starts from the previous one: a control that a step
// leaves alone keeps its place.
struct TMainLayout {
    TControlPlace Places[MainControlCount];
    TControlPlace& operator[](TMainControl c) { return Places[static_cast<int>(c)]; }
    const TControlPlace& operator[](TMainControl c) const { return Places[static_cast<int>(c)]; }

    TBarClass BarClass = TBarClass::Full;
    int32_t AvailableHeight = 0;   // H of the page control's arithmetic
    int32_t ToolBarButtonWidth = 30;
    int32_t PageTabWidth = 0;      // tabs of PageControl1 fill its width
    int32_t PageClientWidth = 0;   // client area of PageControl1 (the chart page)
    int32_t PageClientHeight = 0;
    int32_t IssueIndex = 0;        // the issue the panes were laid out for
};

// The current arrangement of the main window; LayoutSisuPanes works on it too.
extern TMainLayout MainLayout;

// Clamps the area percentages and sets MainState.ChartAreaRate and GraphAreaRate; the
// kagi, neri-ashi and point-and-figure charts switch the indicator pane off.
void ComputeAreaRates();

// Lays the main window out for issue issueIndex of the current data kind into layout,
// corrects the settings it owns, writes SisuBoxShiftX and sizes the chart images. Never
// draws. Each step runs in its own guard: a fault abandons the rest of that step only.
void ComputeMainLayout(const TMainLayoutInput& in, int32_t issueIndex, TMainLayout& layout);
// Rows of the user tool bar at the last layout.
int32_t LaidOutUserToolBarRows();

// Lays out the indicator pane, the graph area and their scales under the chart.
void LayoutSisuPanes(int32_t issueIndex, TMainLayout& layout);
void LayoutSisuPanes(int32_t issueIndex);  // on MainLayout

// The chart images take the sizes of their boxes.
void SizeChartImages(const TMainLayout& layout);

// The bar colours from the colour table.
struct TMainColors {
    TColor Form = 0;           // bkform
    TColor ToolBar = 0;        // bktoolbar
    TColor ToolBarText = 0;    // cltoolbarstr
    TColor SpeedBar = 0;       // bkspeedbtn
    TColor SpeedBarText = 0;   // clspeedbtnstr
};
TMainColors GetMainColors();
// Whether a bar button takes the bar's text colour, and whether it follows the flat look.
bool TakesSpeedBarTextColor(TMainControl c);
bool FollowsFlatLook(TMainControl c);
