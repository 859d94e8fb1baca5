// The paint pass of the multi-issue display: titles, then one small chart per issue of the
// list into the grid on the main window's own surface.
#include "chart/chart_range.h"
#include "chart/chart_surfaces.h"
#include "chart/display_commands.h"
#include "chart/main_layout.h"
#include "chart/redraw_chart.h"
#include "chart/ritc_cfg.h"
#include "chart/sign_stages.h"
#include "chart/sisu_series_for_macro.h"
#include "chart/wide_display.h"
#include "chart/wide_list_walk.h"
#include "core/color_table.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "data/comment_panel.h"
#include "data/data_kind_switch.h"
#include "data/meigara_list.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/sinyo_records.h"
#include "platform/faults.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"
#include "state/sisu_series.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr TColor FrameGreen = 0x008000;
// TColor holds blue, green and red from the high byte down, so this is pure red.
constexpr TColor MessageRed = 0x0000FF;
constexpr int32_t MaxShownEntries = 8000;
// A list whose walk stays on issues without bars would never fill the page.
constexpr int32_t MaxRoundsPerPass = 4 * MaxShownEntries;

// Throws on values that do not fit; from WriteTitles this ends the whole pass in the handlers of
// PaintWideDisplay.
int32_t RoundEven(double x) {
    if (!std::isfinite(x) || std::fabs(x) > 2147483647.0) throw EIntOverflow("round");
    return static_cast<int32_t>(std::nearbyint(x));
}

bool MacroListKind(int32_t kind) { return kind == 24 || kind == 25; }

std::string PeriodText(uint8_t ashi, const std::string& title) {
    switch (ashi) {
    case 0: return "「日足」  ";
    case 1: return "「週足」  ";
    case 2: return "「月足」 ";
    default: return title;
    }
}

void WriteTitles(const TWideGrid& g, int32_t t, const std::string& title) {
    TCanvas& c = MainState.MainFormImage.Canvas();
    c.Font.Size = Settings.FontSize;
    c.Font.Color = GetSettingColor(10);
    // A clear brush leaves the background behind the letters untouched; the solid style is put
    // back at the end.
    c.Brush.Style = bsClear;
    const int32_t y = RoundEven(g.Top / 1.7) + t * 10;
    // During a slide show the timer interval takes the place of the list title.
    if (MainState.SlideShowOn)
        c.TextOut(30, y, "タイマー：" + FloatToText1(static_cast<float>(Settings.TimerInterval)) + "秒");
    else if (!title.empty())
        c.TextOut(30, y + 5, title);
    const std::string period = PeriodText(Settings.AshiKind, title) + "[複]ﾎﾞﾀﾝで標準画面,銘柄上のｸﾘｯｸで銘柄選択";
    // Centred on the window: a text 400 wide in a client area of 1000 starts at x 300. The font
    // must be set before the width is measured.
    c.TextOut(RoundEven(MainState.ClientWidth / 2.0 - c.TextWidth(period) / 2.0), y + 5, period);
    c.Brush.Style = bsSolid;
}

// The remembered position of the data kind is the entry before the page's first issue,
// as the switch of the display reads and writes it; the issue itself would bring the
// single chart back one issue too far.
void RememberFirstPanel(int32_t a) {
    if (int32_t* remembered = RememberedListPosition(Settings.DataKind)) *remembered = a - 1;
    TMainState& m = MainState;
    const int32_t positions[5] = {m.ChumokuPos, m.GyoshuPos, m.RankingPos, m.TextListPos, m.UsaPos};
    for (int k = 0; k < 5; ++k) m.SavedListPos[k] = positions[k];
}

// For the macro lists the rectangle is also filled, so the frame has to come before the chart is
// redrawn. The polyline of the other lists draws the border alone.
void DrawPanelFrame(bool macroKind) {
    TCanvas& c = MainState.MainFormImage.Canvas();
    const TRect& r = MainState.ChartRect;
    c.Pen.Color = FrameGreen;
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    c.Pen.Mode = pmCopy;
    c.Brush.Color = GetSettingColor(1);
    c.Brush.Style = bsSolid;
    if (macroKind)
        c.Rectangle(r.Left, r.Top, r.Right, r.Bottom + 2);
    else
        c.Polyline({{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom + 2}, {r.Left, r.Bottom + 2}, {r.Left, r.Top}});
}

// State of one paint pass, handed from round to round. The data and bar kinds are those found at
// the start, Panels counts the cells used, and Shown lists the issues met so far, ended by a 0.
struct TPass {
    TWideGrid Grid;
    int32_t Kind = 0;
    uint8_t DataKind = 0, AshiKind = 0;
    TWideWalk Walk;
    int32_t Panels = 0;  // W
    std::vector<int32_t> Shown;
    int32_t ShownCount = 0;
};

// Compares first, so that no switch is made when both kinds are still those of the start.
void PutKindsBack(const TPass& p) {
    if (Settings.DataKind != p.DataKind || Settings.AshiKind != p.AshiKind) ChangeDataKind(p.DataKind, p.AshiKind);
}

// One round of the panel loop (step 9).
void PanelRound(TPass& p, int32_t& x0, int32_t& y0) {
    // Takes one step through the list and uses a cell only if the issue can be loaded. The early
    // returns leave the cell position and the panel count alone, so the next issue goes into the
    // same cell.
    TMainState& m = MainState;
    LayoutWidePanel(x0, y0, p.Grid.PanelWidth, p.Grid.PanelHeight);
    WideListStep(p.Kind, p.Walk);
    const int32_t a = p.Walk.A;
    // An index out of range or an entry without a name uses no cell, and the kinds found at the
    // start are restored.
    if (a < 1 || a > MaxMeigaraCount || MeigaraList == nullptr || MeigaraList->Rec[a].Name.Empty()) {
        PutKindsBack(p);
        return;
    }
    KabukaCount = LoadKabukaData(1, std::string(), a, m.KabukaLoadedOk);
    if (Settings.DataKind >= 3 && Settings.DataKind <= 5 && m.SinyoDataOpen && m.mnSinyoZan) ReadSinyoData(a);
    if (KabukaCount <= 0) return;
    Settings.RangeStartDno = 0;
    // Set before RunWidePanelMacro and RedrawChart, which work on the issue named here.
    m.MeigaraIndex = a;
    // Panels is still 0 only until an issue with bars has taken a cell, so skipped issues are not
    // remembered as the first one.
    if (p.Panels == 0) RememberFirstPanel(a);
    // A repeated issue means the list has come round: the flag keeps it from being drawn again and
    // ends the loop in PanelLoop. The panel is still counted and recorded.
    if (IsIndexShown(a, p.Shown.data(), static_cast<int32_t>(p.Shown.size())))
        m.ChartDblClicked = true;
    else if (p.ShownCount < MaxShownEntries)
        p.Shown[p.ShownCount++] = a;
    if (!m.ChartDblClicked) {
        const bool macroKind = MacroListKind(p.Kind);
        if (!macroKind || RunWidePanelMacro()) {
            DrawPanelFrame(macroKind);
            RedrawChart(true, m.MeigaraIndex);
        }
    }
    // Counted even when the macro gave no result, so such an issue keeps an empty cell.
    p.Panels = CheckedAdd(p.Panels, 1);
    // WidePanel is filled for panels 1 to 100; on a larger grid the further panels are drawn
    // without an entry.
    if (p.Panels <= 100) {
        TWidePanelRec& rec = m.WidePanel[p.Panels];
        rec.Left = m.ChartRect.Left;
        rec.Top = m.ChartRect.Top;
        rec.Right = m.ChartRect.Right;
        rec.Bottom = m.ChartRect.Bottom;
        rec.MeigaraIndex = a;
        rec.DataKind = Settings.DataKind;
        rec.AshiKind = Settings.AshiKind;
        rec.CursorX = rec.CursorY = 0;
    }
    // With 3 columns, panels 3 and 6 send the position back to the left edge and one row down;
    // after the others it moves right by one panel width.
    if (p.Panels % p.Grid.Columns != 0) {
        x0 = CheckedAdd(x0, p.Grid.PanelWidth);
    } else {
        x0 = p.Grid.Left;
        y0 = CheckedAdd(y0, p.Grid.PanelHeight);
    }
}

void PanelLoop(TPass& p) {
    TMainState& m = MainState;
    int32_t x0 = p.Grid.Left, y0 = p.Grid.Top;
    const int32_t page = p.Grid.Columns * p.Grid.Rows;
    try {
        int32_t rounds = 0;
        // At least one round runs. After it the loop ends on an issue number of 0, a full page, a
        // second wrap of the list, a repeated issue or the limit of 32000 rounds, which counts
        // skipped issues too.
        do {
            PanelRound(p, x0, y0);
        } while (p.Walk.A != 0 && p.Panels < page && p.Walk.Wraps < 2 && !m.ChartDblClicked &&
                 ++rounds < MaxRoundsPerPass);
    } catch (...) {
        // A failure ends the page but not the pass: the message names the panel and issue reached,
        // and PaintPass goes on to WideListEnd.
        TCommentPanel& panel = m.CommentPanel;
        panel.Font.Size = Settings.FontSize;
        ShowCommentPanelText(panel, MessageRed, std::string(),
                             "複数銘柄表示エラー Num=" + std::to_string(p.Panels) + " No=" + std::to_string(p.Walk.A));
    }
}

// Prepares the surface, titles, history and starting point, lets PanelLoop fill the page, and then
// stores where the list continues.
void PaintPass(int32_t start) {
    TMainState& m = MainState;
    TSettingsRec& s = Settings;
    TPass p;
    p.Kind = s.SelectMeigara;
    p.DataKind = s.DataKind;
    p.AshiKind = s.AshiKind;
    const int32_t t = LaidOutUserToolBarRows();
    TBitmap& image = m.MainFormImage;
    // The bitmap is resized only when the client area has changed, and never below 1 by 1, as for
    // a window without a client area.
    if (image.Width() != m.ClientWidth || image.Height() != m.ClientHeight)
        image.SetSize(std::max(m.ClientWidth, 1), std::max(m.ClientHeight, 1));
    p.Grid = WideGridGeometry(m.ClientWidth, m.ClientHeight, m.Controls.ToolBarHeight, t);
    m.ChartDblClicked = false;
    if (p.Kind == 10 || p.Kind == 11) ReadRitcCfg("RITC.CFG");

    ClearMainFormCanvas(2);
    const int32_t page = p.Grid.Columns * p.Grid.Rows;
    WriteTitles(p.Grid, t, WideListTitle(p.Kind, page));

    // Cleared for each pass, so a shorter page keeps no rectangles of the page before.
    for (int32_t i = 1; i <= 100; ++i) m.WidePanel[i] = TWidePanelRec{};
    // The page starts form a ring of 30 entries: after 30 the position returns to 1. A pass that
    // goes back adds no entry, so it does not overwrite the history it is reading.
    if (!m.GoingBack) {
        if (++m.BackHistoryPos < 1 || m.BackHistoryPos > 30) m.BackHistoryPos = 1;
        m.BackHistory[m.BackHistoryPos] = start;
    }
    if (m.mnWideStartFlag) {
        p.Walk.A = m.MeigaraIndex;
        m.ListMeigaraIndex = p.Walk.A;
    } else {
        // One before the start, because PanelRound steps the walk before it reads the issue. A
        // start of 0 gives -1, which is raised to 0 below.
        p.Walk.A = start - 1;
    }
    if (p.Walk.A < 0) p.Walk.A = 0;
    s.RangeStartDno = 0;
    // One entry more than may be filled, so a 0 still ends the list when it is full.
    p.Shown.assign(MaxShownEntries + 1, 0);

    PanelLoop(p);

    WideListEnd(p.Kind, p.Panels, p.Walk);
    // A walk that ends on 19 leaves 18 here; 0 and 1 both leave 0.
    m.MeigaraIndex = p.Walk.A > 1 ? p.Walk.A - 1 : 0;
    s.RangeStartDno = 0;
    NowMeigaraNo = 0;
}

}  // namespace

// Both handlers fall through to UpdateChartImages, so whatever was painted before a failure still
// reaches the window.
void PaintWideDisplay(int32_t start) {
    try {
        PaintPass(start);
    } catch (const EDivByZero&) {
        ShowMsgBox("Error Div By Zero", std::string(), 1);
    } catch (...) {
        WarningBeep();
    }
    MainWindowServices().UpdateChartImages();
}

// The visible range must be known and the series filled before the macro runs on the five
// consecutive series of slot 1. Any failure returns false, and PanelRound then draws neither frame
// nor chart.
bool RunWidePanelMacro() {
    try {
        TMainState& m = MainState;
        if (!CalcVisibleRange(m.ClientWidth, m.DispStartDno, m.DispEndDno)) return false;
        if (UserSisuData == nullptr) return false;
        FillSisuSeriesForMacro(KabukaData, UserSisuData);
        TSisuSeries* a = &UserSisuData[UserSisuSlot(1, 1)];
        return RunSimSlotMacro(1, 1, &m.ChartBox.Canvas(), m.MeigaraIndex, a, a + 1, a + 2, a + 3, a + 4) >= 0;
    } catch (...) {
        return false;
    }
}
