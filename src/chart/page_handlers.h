#pragma once
// The main window's pages and the mouse wheel: what happens when a page is left and shown,
// the mouse over the indicator pane, a click into the chart, the wheel over the chart (the
// candle width) and over the issue list, and the count buttons of the market-indicator
// page. The window calls these; the pages of the lists and of the settings fill their rows
// of the page table when they come.
#include <cstdint>
#include <functional>
#include <string>

// The pages of PageControl1 in tab order.
enum class TMainPage : int32_t {
    Chart, List, Chumoku, Sihyo, Settei, Flag, Sisu, Data, Ranking, Kessan, ToshiKanri,
};
constexpr int32_t MainPageCount = 11;

const char* MainPageName(TMainPage page);     // "ChartPage" ...
const char* MainPageCaption(TMainPage page);  // "ﾁｬｰﾄ" ...

// What a page's own feature does when the page is shown, left and laid out; an empty
// function does nothing.
struct TPageHooks {
    std::function<void()> Show;
    std::function<void()> Apply;
    std::function<void()> Resize;
};
void RegisterPageHooks(TMainPage page, TPageHooks hooks);
// Whether the page works only with the QPAC data kind (3).
bool PageNeedsQpac(TMainPage page);

// Runs for the page being left, before the switch.
void PageControl1Changing(TMainPage leaving);
// The focus left the page control while page shown is up: the page's leaving steps run
// (whatever they answer, the page stays).
void PageControl1Exit(TMainPage shown);
// Runs for the page now shown. A page that refuses the data kind beeps and asks the
// window to show the chart page, then runs the chart page's steps.
void PageControl1Change(TMainPage shown);

// The mouse at (x, y) of the indicator pane: the cross's vertical line and the read-out.
void SisuBoxMouseMove(int32_t x, int32_t y);
// A click into the chart stops a running macro: the window's interpreter registers how.
void ChartBoxClick();
void SetMacroAbortHook(std::function<void()> abort);
// Stops a running macro as the chart click does.
void AbortMacroRun();

// One wheel notch; overChart tells that the mouse is over the chart image. Every sixth
// notch counted over the chart steps the candle width down (narrower) or up.
void FormMouseWheel(bool overChart);
void FormMouseWheelDown();
void FormMouseWheelUp();
// The next candle width one step narrower or wider; beeps at the ends (-4, 20).
int32_t NarrowerAshiDot(int32_t width);
int32_t WiderAshiDot(int32_t width);
// "YY/MM/DD-YY/MM/DD(n Dot)" of the shown range, "(1/n Dot)" for widths below 1.
std::string WheelStatusText(int32_t width);

// The issue list's own wheel step runs after these; the down handler first scrolls the
// list by one row and selects its new top row.
struct TGridScroll {
    int32_t TopRow = 0;
    int32_t Row = 0;
    int32_t LastRow = 0;
};
void MeigaraGridMouseWheelDown(TGridScroll& grid);
void MeigaraGridMouseWheelUp(TGridScroll& grid);

// Market-indicator page: the views by number, the count buttons 1..4 and the two "参"
// buttons.
void RegisterSihyoView(int32_t pageNo, std::function<void()> view);
void RefreshSihyoPage();
// Runs the registered view of that number; false when none is registered.
bool RunSihyoView(int32_t pageNo);
void OtherDataDotBtnClick(int32_t button);
void SelectGyoshuBtnClick();
void SelectReitBtnClick();

// Forgets every registered hook and view (for tests).
void ClearPageHooks();
