/*
 * Turns a mouse position on the chart into a bar number and redraws what describes that bar: the
 * price table, the company panel or line, and the box inside the chart. ReadoutSteps decides which
 * of them apply, and the drawing goes through a replaceable table of functions held by Drawers.
 * The page choice, the sign hit and the drawn flag live in MainState, the box positions in
 * Settings or the issue's list record. The in-chart box comes last, after the steps that may end
 * the read-out early.
 */
#include "chart/cursor_readout_update.h"

#include "chart/chart_colors.h"
#include "chart/chart_surfaces.h"
#include "chart/chart_title.h"
#include "chart/cursor_readout.h"
#include "chart/data_book.h"
#include "chart/price_table.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/sjis_text.h"
#include "data/chart_geometry.h"
#include "data/comment_panel.h"
#include "data/kigyo_records.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <cmath>
#include <exception>
#include <utility>

namespace {

constexpr int32_t kPagePrices = 0;
constexpr int32_t kPageParent = 1;
constexpr int32_t kPageConsolidated = 2;
constexpr int32_t kPagePrint = 4;

// The lambdas look up their canvases when they are called, not when the table is built.
TReadoutDrawers ChartDrawers() {
    TReadoutDrawers d;
    d.PriceTable = [](int32_t issue, int32_t bar) {
        UpdatePriceTableForCursor(&MainState.DataBox1.Canvas(), issue, bar);
    };
    d.ClearDataBoxes = [] { ClearDataBoxes(); };
    d.ChartTitle = [](int32_t issue) { DrawChartTitle(&MainState.ChartBox.Canvas(), issue); };
    d.DataInfoPanel = [] {
        int32_t row = 0;
        DrawDataInfoPanel(&MainState.DataBox1.Canvas(), row);
    };
    d.KigyoInfoPanel = [](TCanvas* canvas, const TKessanSlots& block, int32_t issue) {
        DrawKigyoInfoPanel(canvas, block, Settings.DispMode == 3 ? 9 : 1, issue);
    };
    d.CursorReadout = [](int32_t issue, int32_t bar, int32_t x, int32_t y) { DrawCursorReadout(issue, bar, x, y); };
    return d;
}

TReadoutDrawers& Drawers() {
    static TReadoutDrawers drawers = ChartDrawers();
    return drawers;
}

template <typename F, typename... A>
void Call(const F& f, A&&... args) {
    // Calling an empty std::function would throw, so an entry left unset is skipped.
    if (f) f(std::forward<A>(args)...);
}

bool IssueInList(int32_t issue) {
    return MeigaraList != nullptr && MeigaraInfo != nullptr && issue >= 1 && issue <= MaxMeigaraCount;
}

// The company displays need a company record with its text.
bool CompanyShown(int32_t issue) {
    const TMainState& m = MainState;
    // IssueInList stands before the record access because it checks the pointer and the index
    // range that Rec[issue] relies on.
    return (m.mnDispKigyoGraph || m.mnDispKigyoData) && !m.mnKasoTrade && IssueInList(issue) &&
           MeigaraInfo->Rec[issue].KigyoRecNo > 0 && !KigyoRec.Tokushoku.Empty();
}

void DrawCompanyPanel(int32_t issue) {
    TMainState& m = MainState;
    const bool consolidated = Settings.KigyoGraphKind == 2;
    m.DataBookActivePage = consolidated ? kPageConsolidated : kPageParent;
    Call(Drawers().ClearDataBoxes);
    // In display mode 3 the parent-only block goes to the printer canvas, even when the
    // consolidated page was made active above.
    if (Settings.DispMode == 3) {
        if (m.PrinterCanvas != nullptr) Call(Drawers().KigyoInfoPanel, m.PrinterCanvas, KigyoRec.Tandoku, issue);
    } else if (consolidated) {
        Call(Drawers().KigyoInfoPanel, &m.DataBox3.Canvas(), KigyoRec.Renketu, issue);
    } else {
        Call(Drawers().KigyoInfoPanel, &m.DataBox2.Canvas(), KigyoRec.Tandoku, issue);
    }
}

void ShowCompanyLine() {
    TMainState& m = MainState;
    const std::string text = KigyoReadoutLine();
    if (m.mnComment) {
        ShortString<20> market{};
        CopySijoName(KigyoRec.SijoNo, market);
        ShowCommentPanelText(m.CommentPanel, static_cast<TColor>(0xFF0000), market.Str(), text);
        return;
    }
    TCanvas& c = m.ChartBox.Canvas();
    c.Brush.Color = GetSettingColor(ciChartBk);
    c.Brush.Style = bsSolid;
    // The band is painted solid first and the text then goes over it with a clear brush; the last
    // line puts the solid style back for later fills.
    c.FillRect(2, 2, m.ChartBox.Width() - 3, c.TextHeight("従業員") + 4);
    c.Font.Color = GetSettingColor(ciChartStr);
    c.Brush.Style = bsClear;
    c.TextOut((m.ChartBox.Width() - c.TextWidth(text)) / 2, 5, text);
    c.Brush.Style = bsSolid;
}

// A stored box position outside 1..98 percent goes back to 10 % across, 50 % down.
template <typename T>
void RepairBoxPosition(T& x, T& y) {
    // The references write the repair back into the settings or the issue's record. Each
    // coordinate is judged alone: x = 0 with y = 40 becomes 10 and 40.
    if (x < 1 || x > 98) x = 10;
    if (y < 1 || y > 98) y = 50;
}

int32_t PercentOf(int32_t size, int32_t percent) {
    // Halves round away from zero: 10 % of 800 gives 80, 50 % of 333 gives 167.
    return static_cast<int32_t>(std::lround(size * static_cast<double>(percent) / 100.0));
}

void InChartReadout(int32_t x, int32_t issue) {
    TMainState& m = MainState;
    TSettingsRec& s = Settings;
    if (!s.DataInChartFlag && !s.DispTankiSignFlag) return;
    const int32_t bar = XToBarIndex(x);
    if (bar == 0) return;
    if (!m.mnNikkeiJikanChart && !m.mnDispData && !m.mnDispDataInChart) return;
    // Both stay 0 when positions are kept per issue and the issue is not in the list.
    int32_t px = 0;
    int32_t py = 0;
    if (s.DataSamePosFlag) {
        RepairBoxPosition(s.DataPosX, s.DataPosY);
        px = PercentOf(m.ChartBox.Width(), s.DataPosX);
        py = PercentOf(m.ChartBox.Height(), s.DataPosY);
    } else if (IssueInList(issue)) {
        TMeigaraRec& rec = MeigaraList->Rec[issue];
        RepairBoxPosition(rec.ChartPos1X, rec.ChartPos1Y);
        px = PercentOf(m.ChartBox.Width(), rec.ChartPos1X);
        py = PercentOf(m.ChartBox.Height(), rec.ChartPos1Y);
        m.CursorTableDrawn = true;
    }
    if (s.DispTankiSignFlag) {
        // The search comes before the display mode test below, so the sign hit is also brought up
        // to date in modes that draw no box.
        m.CursorSignHit = FindSignMarkRecord(bar, m.CursorSignRecord);
    } else {
        m.CursorSignHit = false;
    }
    if (bar <= 0 || s.DispMode != 8) return;
    if (m.mnNikkeiJikanChart) {
        // Here the stored position gives the height alone; x is fixed at 200 pixels from the right
        // edge.
        Call(Drawers().CursorReadout, issue, bar, m.ChartBox.Width() - 200, py);
    } else if (m.mnDispDataInChart) {
        Call(Drawers().CursorReadout, issue, bar, px, py);
    }
}

void ReadoutSteps(int32_t x) {
    TMainState& m = MainState;
    const TSettingsRec& s = Settings;
    if (m.mnKasoTrade) return;
    const int32_t issue = m.MeigaraIndex;
    const int32_t bar = XToBarIndex(x);
    if (bar == 0) return;
    // While DataPageChosen is set, bars up to the range end change nothing. Moving right of the
    // range end clears the flag, and the read-out then follows the mouse again.
    if (m.DataPageChosen && bar <= s.RangeEndDno) return;
    m.DataPageChosen = false;
    Call(Drawers().PriceTable, issue, bar);
    // The bounds are tested before Rec[bar] is read. A bar with a close of 0 counts as absent
    // unless ThreeChartMouseNo is set.
    const bool hasBar = KabukaData != nullptr && bar >= 1 && bar >= s.RangeStartDno && bar <= KabukaCount &&
                        bar <= MaxBarCount && (KabukaData->Rec[bar].Close != 0 || m.ThreeChartMouseNo != 0);
    if (hasBar) {
        if (m.DataBookActivePage != kPagePrices && m.DataBookActivePage != kPagePrint) {
            if (m.sbDispData) {
                m.DataBookActivePage = m.DataBookPageIndex;
                Call(Drawers().ClearDataBoxes);
                Call(Drawers().ChartTitle, issue);
                Call(Drawers().DataInfoPanel);
            } else {
                Call(Drawers().ChartTitle, issue);
            }
        }
        // Drawn again because the page switch above may have cleared the boxes after the first
        // call.
        Call(Drawers().PriceTable, issue, bar);
        m.CursorTableDrawn = true;
    } else if (CompanyShown(issue)) {
        if (bar > s.RangeEndDno) {
            DrawCompanyPanel(issue);
            return;
        }
        m.CursorTableDrawn = false;
    }
    // When there is a company to show, a bar right of the range end gets here only if it is
    // loaded, since the panel branch above returns.
    if (bar > s.RangeEndDno && CompanyShown(issue)) ShowCompanyLine();
    InChartReadout(x, issue);
}

}  // namespace

TReadoutDrawers& ReadoutDrawers() { return Drawers(); }

// The initialiser moves the old table out before the body overwrites it. Nested scopes must end in
// reverse order to bring the right table back.
TScopedReadoutDrawers::TScopedReadoutDrawers(TReadoutDrawers drawers) : previous_(std::move(Drawers())) {
    Drawers() = std::move(drawers);
}

TScopedReadoutDrawers::~TScopedReadoutDrawers() { Drawers() = std::move(previous_); }

bool FindSignMarkRecord(int32_t bar, int32_t& record) {
    // The first matching record wins, and record keeps its old value when none matches. Entries
    // holding 0 would match bar 0, which InChartReadout turns away beforehand.
    for (int32_t i = 1; i <= SignHitCapacity; ++i)
        for (int32_t bars : MainState.SignHitTable[i - 1].Bars)
            if (bars == bar) {
                record = i;
                return true;
            }
    return false;
}

std::string KigyoReadoutLine() {
    std::string text = KigyoRec.Tokushoku.Str();
    const int32_t employees = KigyoRec.Tjugyoin;
    // Rounded before the test below, so 39.5 reads 40 and 0.4 leaves the age out.
    const int32_t age = static_cast<int32_t>(std::lround(static_cast<double>(KigyoRec.Nenrei)));
    const int32_t income = KigyoRec.Shunyu;
    if (employees > 0) text += "  従業員" + std::string(TrimBlanks(FormatCommaNumber(8, employees))) + "人";
    if (age > 0) text += "  年齢" + std::to_string(age) + "歳";
    if (income > 0) text += "  年収" + std::string(TrimBlanks(FormatCommaNumber(8, income))) + "千円";
    return text;
}

// y is not needed because the box is placed from stored positions. The catch ends the update at
// the step that threw; what earlier steps drew or set stays.
void UpdateCursorReadout(int32_t x, int32_t /*y*/) {
    try {
        ReadoutSteps(x);
    } catch (const std::exception&) {
    }
}
