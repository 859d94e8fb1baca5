/*
 * Prints charts by borrowing the window's own redraw: Settings and MainState are switched over for
 * paper, each page is framed here, and ShowMeigaraChart then fills it. PrintMeigaraChart goes
 * through the refusals, the dialog and the issue list before it creates TPrintModeScope, so a job
 * that stops early leaves the scope's settings untouched. Layout, scales and canvas reach the
 * redraw through MainState and must be in place before it runs. The scope's destructor brings the
 * screen back after success and failure alike.
 */
#include "chart/chart_printing.h"

#include "chart/command_steps.h"
#include "chart/print_page_layout.h"
#include "chart/show_meigara_chart.h"
#include "data/chart_globals.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/watch_lists.h"
#include "indicators/sisu_period_text.h"
#include "platform/canvas.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace command_steps;

namespace {

// Built on first use and holding empty functions until SetPrintDialogs fills it, so callers must
// test a function before they call it.
TPrintDialogs& Dialogs() {
    static TPrintDialogs dialogs;
    return dialogs;
}

// Hands the condition back unchanged, so calls can be chained with ||: the first true condition
// beeps, shows its message and stops the chain, and the user sees one message even when several
// reasons apply.
bool RefuseWith(bool refused, const char* message) {
    if (!refused) return false;
    WarningBeep();
    ShowMessage(message);
    return true;
}

bool PrintingRefused() {
    const TSettingsRec& s = Settings;
    const TMainState& m = MainState;
    bool userChart = false;
    // The user chart flags are counted from 1; one that is on is enough to refuse.
    for (int k = 1; k <= 5; ++k) userChart = userChart || m.mnUserChart[k];
    return RefuseWith(s.DispMode == 4, "複数銘柄の印刷には対応していません。") ||
           RefuseWith(s.DispMode >= 5 && s.DispMode <= 7, "複合足チャートの印刷には対応していません。") ||
           RefuseWith(userChart, "マクロ・ユーザーチャート時の印刷は出来ません。") ||
           RefuseWith(IsSimulationOn(), "マクロ・シミュレーション時の印刷は出来ません。") ||
           RefuseWith(!IsPrintableChartKind(s.ChartKind), "このチャートは印刷出来ません。") ||
           RefuseWith(s.SinoharaFlag, "篠原レシオは印刷出来ません。");
}

// What the printing switches off for its pages and puts back afterwards.
class TPrintModeScope {
public:
    // The const fields below are initialised before this body runs, so they already hold the old
    // values when the switching starts.
    TPrintModeScope() {
        TMainState& m = MainState;
        TSettingsRec& s = Settings;
        // A logarithmic chart prints linear, except for the developer.
        if (!IsDeveloperRun()) {
            s.DispLogChartFlag = false;
            m.mnDispLogChart = false;
        }
        m.sbDispData = m.mnDispData = false;
        m.OneCandleMoved = m.OneCandleMovedLeft = false;
        s.GraphFlag = s.SayaGraphFlag = false;
        m.PrintRedrawCount = 0;
        // Mode 3 makes DrawChartTitle write to the printer's canvas instead of the chart image or
        // the comment panel.
        s.DispMode = 3;
    }
    ~TPrintModeScope() {
        TMainState& m = MainState;
        TSettingsRec& s = Settings;
        // The redraw below is meant for the screen, so the canvas pointer has to be gone before it
        // starts.
        m.PrinterCanvas = nullptr;
        m.OneCandleMoved = moved_;
        m.OneCandleMovedLeft = movedLeft_;
        s.GraphFlag = graph_;
        s.SayaGraphFlag = saya_;
        s.DispLogChartFlag = log_;
        m.mnDispLogChart = mnLog_;
        s.DispMode = 8;
        // A start of 0 counts as not set, so CalcVisibleRange picks the newest bars for the screen
        // instead of keeping the range of the last page.
        s.RangeStartDno = 0;
        NowMeigaraNo = 0;
        // An exception that left a destructor would end the program, so a failed redraw is
        // swallowed here.
        try {
            Window().ShowMeigaraChart();
        } catch (...) {
        }
    }
    // A copy would put the settings back and redraw the screen a second time.
    TPrintModeScope(const TPrintModeScope&) = delete;
    TPrintModeScope& operator=(const TPrintModeScope&) = delete;

private:
    const bool log_ = Settings.DispLogChartFlag;
    const bool mnLog_ = MainState.mnDispLogChart;
    const bool moved_ = MainState.OneCandleMoved;
    const bool movedLeft_ = MainState.OneCandleMovedLeft;
    const bool graph_ = Settings.GraphFlag;
    const bool saya_ = Settings.SayaGraphFlag;
};

// The issues of watch list 1..10 with codes 1000..9999, in ascending code order; of two
// entries with one code the first counts, as the code look-up finds it.
std::vector<int32_t> WatchListMembers(int32_t list) {
    std::vector<std::pair<int32_t, int32_t>> members;
    if (MeigaraList == nullptr) return {};
    // The cap keeps the index inside the table even if the count is larger than the table.
    const int32_t count = std::min(MeigaraCount, MaxMeigaraCount);
    for (int32_t index = 1; index <= count; ++index) {
        const int32_t code = MeigaraList->Rec[index].Code;
        if (code >= 1000 && code <= 9999 && IsChumokuMeigara(index, list)) members.emplace_back(code, index);
    }
    // The stable sort keeps table order among equal codes, which lets the loop below keep the
    // lowest index. With code 5000 at indexes 12 and 55 and code 2000 at index 40, the result is
    // 40, 12.
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int32_t> indexes;
    for (size_t i = 0; i < members.size(); ++i)
        if (i == 0 || members[i].first != members[i - 1].first) indexes.push_back(members[i].second);
    return indexes;
}

// Gathers the window's sizes and the settings into one value, so that ComputePrintPageLayout gets
// its input in one place. The orientation must be final by now, because the printer's width
// depends on it.
TPrintPageInput PageInput(const QPrinter& printer) {
    const TMainState& m = MainState;
    const TSettingsRec& s = Settings;
    TPrintPageInput in;
    in.PageWidth = printer.width();
    in.ClientWidth = m.ClientWidth;
    in.ChartAreaRate = m.ChartAreaRate;
    in.DataColumn = m.sbDispData;
    in.SisuPaneMode = s.SisuPaneMode;
    in.ChartBoxHeight = m.ChartBox.Height();
    in.SisuBoxHeight = m.SisuBox.Height();
    in.DataBoxHeight = m.DataBox1.Height();
    // Yearly bars count their panes as the weekly and monthly ones do.
    in.PaneCount = s.AshiKind == 0 ? s.MaxSisu : s.ShuashiMaxSisu;
    in.SisuStepPixels = SisuStepPixels;
    return in;
}

void DrawReferenceLines(TCanvas& canvas, const TPrintPageLayout& page) {
    const TRect& r = page.SisuRect;
    for (size_t i = 0; i < page.ReferenceLineYs.size(); ++i) {
        const int32_t y = page.ReferenceLineYs[i];
        const int32_t line = static_cast<int32_t>(i) + 1;
        // The lines come in threes, one group for a pane: the first and third are dashed, the
        // middle one is solid and carries the label.
        if (line % 3 != 2) {
            canvas.Pen.Style = psDash;
            canvas.Pen.Width = 1;
            canvas.MoveTo(r.Left, y);
            canvas.LineTo(r.Right, y);
            continue;
        }
        const int32_t pane = (line + 1) / 3;
        const std::string label = pane <= 6 ? SisuPeriodText(Settings.SisuKinds[pane]) : std::string();
        // Half the text height is taken off so that the label is centred on its line.
        canvas.TextOut(r.Left + 20, y - canvas.TextHeight("0") / 2, label);
        canvas.Pen.Style = psSolid;
        canvas.Pen.Width = 4;
        // The label starts 20 pixels in, so 40 leaves a gap of 20 between its end and the line.
        canvas.MoveTo(r.Left + canvas.TextWidth(label) + 40, y);
        canvas.LineTo(r.Right, y);
    }
}

}  // namespace

void SetPrintDialogs(TPrintDialogs dialogs) { Dialogs() = std::move(dialogs); }
const TPrintDialogs& PrintDialogs() { return Dialogs(); }

// Creates the printer on the first call and keeps it, so choices made in a dialog are still there
// for the next job; A4 is set just once, at creation. Qt needs its application object before a
// QPrinter is made, so the first call must come after that.
QPrinter& ProgramPrinter() {
    static std::unique_ptr<QPrinter> printer;
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPageSize(QPageSize(QPageSize::A4));
    }
    return *printer;
}

// A list of what is allowed: a new chart kind is refused until it is added here.
bool IsPrintableChartKind(int32_t chartKind) {
    static const int32_t kinds[] = {0, 2, 3, 4, 5, 10, 11, 14, 15};
    return std::find(std::begin(kinds), std::end(kinds), chartKind) != std::end(kinds);
}

void PrintChartPage(QPrinter& printer, TCanvas& canvas, bool newPage) {
    TMainState& m = MainState;
    // Opening the canvas has already started the first page, so a page break is asked for from the
    // second issue on. A failed break throws, and PrintMeigaraChart then aborts the job.
    if (newPage && !printer.newPage()) throw EInOutError("printer page");
    const TPrintPageLayout page = ComputePrintPageLayout(PageInput(printer));
    m.ScaleX = page.ScaleX;
    m.ScaleY = page.ScaleY;
    m.ScalePen = page.ScalePen;
    m.ScaleTitle = page.ScaleTitle;
    m.DataAreaRect = page.DataAreaRect;
    m.ChartRect = page.ChartRect;
    canvas.Pen.Color = clBlack;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Width = 3;
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsSolid;
    canvas.Rectangle(page.DataAreaRect);
    canvas.Rectangle(page.ChartRect);
    // Without an indicator area the rectangle is emptied, so the one from the screen or an earlier
    // page does not linger.
    m.SisuRect = page.HasSisuRect ? page.SisuRect : TRect{};
    if (page.HasSisuRect) {
        canvas.Rectangle(page.SisuRect);
        DrawReferenceLines(canvas, page);
    }
    // The reference lines can end with a dashed one, so the pen goes back to solid before the
    // chart is drawn.
    canvas.Pen.Style = psSolid;
    canvas.Brush.Color = clWhite;
    m.sbDispData = m.mnDispData = Settings.DispDataFlag;
    NowMeigaraNo = 0;
    // With both ends at 0 each page works out its own range from the bars of its issue.
    Settings.RangeStartDno = 0;
    Settings.RangeEndDno = 0;
    // The redraw draws the page on the pass that makes the counter 1.
    m.PrintRedrawCount = 0;
    ::ShowMeigaraChart();
}

bool PrintMeigaraChart(int32_t /*meigaraIndex*/, char listLetter, bool landscape) {
    Window().EndLineEdit();
    if (Refuse(IsFullCanvasUserChartOn() || MainState.mnKasoTrade) || PrintingRefused()) return false;
    QPrinter& printer = ProgramPrinter();
    // Set before the dialog, which therefore opens with this orientation and may still change it.
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Calling an empty std::function throws, hence the test before the call.
    if (!Dialogs().Print || !Dialogs().Print(printer)) return false;
    // 'A' gives 1, 'C' gives 3 and 'J' gives 10; 0 stands for the shown issue alone.
    const int32_t list = listLetter >= 'A' && listLetter <= 'J' ? listLetter - 'A' + 1 : 0;
    const std::vector<int32_t> issues = list > 0 ? WatchListMembers(list) : std::vector<int32_t>{MainState.MeigaraIndex};
    if (issues.empty()) return false;
    // Declared outside the try block, so it outlives the canvas: painting on the printer has ended
    // before the destructor redraws the screen.
    TPrintModeScope mode;
    try {
        TCanvas canvas(&printer, printer.resolution());
        MainState.PrinterCanvas = &canvas;
        for (size_t i = 0; i < issues.size(); ++i) {
            MainState.MeigaraIndex = issues[i];
            PrintChartPage(printer, canvas, i > 0);
        }
        MainState.PrinterCanvas = nullptr;
        // Reached when every page was drawn; this completes the job.
        canvas.EndPaint();
    } catch (...) {
        // Unwinding has already destroyed the canvas, so the pointer must not be used again.
        MainState.PrinterCanvas = nullptr;
        printer.abort();
        return false;
    }
    return true;
}
