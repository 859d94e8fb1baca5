/*
 * Draws what lies over and beside the price chart in stages: signal marks, simulation results and
 * the company and margin panels. A stage checks its own conditions and does nothing when they
 * fail. The signal stages first fill the shared TankiSignWork area with averages and directional
 * movement, then run the sign calculation, so preparation has to come first. SimulationStage notes
 * in the shared arguments that the profit curve took the graph area, and CompanyPanelStage reads
 * that, so it must run later with the same arguments. Runners and hooks installed from outside
 * replace or supply single steps.
 */
#include "chart/sign_stages.h"

#include "chart/saya_charts.h"
#include "chart/sinyo_panel.h"
#include "chart/three_point_charge.h"

#include "data/comment_panel.h"
#include "core/main_ini.h"
#include "state/settings_record.h"
#include "data/state_queries.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/record_files.h"
#include "data/sinyo_records.h"
#include "indicators/dmi.h"
#include "indicators/kabuka_ido.h"
#include "packs/sinyo_link.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "signals/chugensen.h"
#include "signals/hl_band.h"
#include "signals/sign_engine.h"
#include "signals/sim_analysis.h"
#include "signals/sim_profit_curve.h"
#include "signals/sim_result_chart.h"
#include "signals/system_signs.h"
#include "signals/tanki_signals.h"
#include "state/main_state.h"
#include "state/sim_grids.h"
#include "state/sinyo_entry_index.h"
#include "state/sisu_series.h"
#include "state/tanki_sign_work.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace {

// TColor keeps blue in the high byte and red in the low one, so 0xFF0000 is blue and 0x0000FF is
// red.
constexpr TColor MessageBlue = 0xFF0000;
constexpr TColor MessageRed = 0x0000FF;

TTankiSignRunner Runner;
TKigyoLinkHook KigyoLinkHook;
TKigyoPanelHook KigyoPanelHook = nullptr;
TSimulationRunner SimRunner;
TSimSlotMacroRunner SlotMacroRunner = nullptr;

bool ChartKindIn(std::initializer_list<int> kinds) {
    for (int k : kinds)
        if (Settings.ChartKind == k) return true;
    return false;
}

// The longest indicator period must be positive and shorter than the series, and there must be
// more than 50 bars. With 51 bars a period of 50 passes; with 50 bars nothing does.
bool PeriodFits() { return MaxSisuPeriod > 0 && MaxSisuPeriod < KabukaCount && KabukaCount > 50; }

// Signals are numbered from 1 and their settings start at slot 4, so signal 5 uses slot 8. Slots 0
// to 3 of SignFlags are the switches that OwnSignStage reads.
bool SignOn(int32_t signal) { return Settings.SignFlags[3 + signal]; }
// A and B return references into Settings, so an assignment through them changes the stored
// parameter.
int32_t& A(int32_t signal) { return Settings.SignPara1[3 + signal]; }
int32_t& B(int32_t signal) { return Settings.SignPara2[3 + signal]; }

// Raises a fault instead of returning null, so callers can use the reference without a test of
// their own.
TTankiSignWork& Work() {
    if (TankiSignWork == nullptr) throw EQuelbaFault(TFaultClass::Other, "no sign work area");
    return *TankiSignWork;
}

// The six simple averages of the work area. They are computed here rather than through the
// chart's average entry, which computes only the lines of the average display that is on
// (none while the menu item is off, one line under a band overlay): the signals need their
// series whatever the display shows.
void WorkIdo(const int32_t (&periods)[6]) {
    TTankiSignWork& w = Work();
    // The range is clamped to 1..MaxBarCount because the bar arrays are used from index 1.
    const int32_t start = std::max(MainState.DispStartDno, 1);
    const int32_t end = std::min(MainState.DispEndDno, MaxBarCount);
    for (int k = 0; k < 6; ++k) {
        w.IdoPeriods[k] = periods[k];
        TSisuSeries& series = w.IdoSeries[k];
        series.Clear();
        // A period needs five bars more than its length, so 25 takes at least 30 bars. The series
        // was cleared just before, which leaves a skipped slot empty instead of holding the
        // previous issue's values. The 64-bit sum keeps a huge period from overflowing.
        if (periods[k] <= 0 || KabukaCount < static_cast<int64_t>(periods[k]) + 5 || end < start) continue;
        TKabukaIdoCalc calc(KabukaIdoSimple, periods[k], start);
        calc.Run(KabukaData->Rec, KabukaData->Rec, start, end, false, false, series);
    }
}

// Directional movement over period p into the work area's five series, compute only.
void WorkDmi(int32_t p, TCanvas* sisu, int32_t issueIndex) {
    TTankiSignWork& w = Work();
    TSisuPaneArgs dmi;
    dmi.StartDno = MainState.DispStartDno;
    dmi.EndDno = MainState.DispEndDno;
    dmi.Bars = KabukaData;
    dmi.Canvas = sisu;
    dmi.Kind = 1;
    dmi.SisuDrawMode = SisuDrawSeriesFill;
    dmi.PaneNo = 1;
    dmi.IssueIndex = issueIndex;
    dmi.Period1 = p;
    dmi.Series1 = &w.PlusDi;
    dmi.Series2 = &w.MinusDi;
    dmi.Series3 = &w.Dx;
    dmi.Series4 = &w.Adx;
    dmi.Series5 = &w.Adxr;
    DispSisuDMI(dmi);
}

// An installed runner takes the place of the built-in calculation altogether.
void RunSign(uint8_t kind, const TSignStageArgs& args) {
    if (Runner)
        Runner(kind, args.Chart, args.IssueIndex);
    else
        CalcTankiSigns(kind, 0, args.Chart, args.IssueIndex);
}

void Comment(TColor colour, const std::string& text) {
    ShowCommentPanelText(MainState.CommentPanel, colour, std::string(), text);
}

// Strips spaces only; a text made up of spaces gives an empty string.
std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Stage 1

void SystemTradeMarkStage(TSignStageArgs& args) {
    if (KabukaData == nullptr) return;
    DrawCheckedSigns(MainState.DispStartDno, MainState.DispEndDno, args.Chart, *KabukaData, args.IssueIndex);
}

// ---------------------------------------------------------------------------------------
// Stage 2

void ChugensenStage(TSignStageArgs& args) {
    const TMainState& m = MainState;
    const TSettingsRec& s = Settings;
    // The line is drawn only for chart kinds 0 and 3, with a positive candle width and an
    // unreversed chart, and only while the macro state lets the original chart show.
    if (!m.MacroRunState.OrgChart || !m.MacroRunState.OrgAllChart || s.AshiDot <= 0 ||
        !s.ChugensenFlag || !ChartKindIn({0, 3}) || s.ReverseChartFlag || KabukaData == nullptr ||
        SisuSeriesTable == nullptr)
        return;
    DrawChugensen(m.DispStartDno, m.DispEndDno, *KabukaData, args.IssueIndex, args.Chart,
                  SisuSeriesTable->Slot[ChugensenSeriesSlot]);
}

// ---------------------------------------------------------------------------------------
// Stage 3

void ThreePointChargeStage(TSignStageArgs& args) {
    const TMainState& m = MainState;
    const TSettingsRec& s = Settings;
    if (!m.MacroRunState.OrgChart || !m.MacroRunState.OrgAllChart || KabukaData == nullptr) return;
    if (s.AshiDot > 0 && !s.ReverseChartFlag) {
        if (m.mn3Charg && ChartKindIn({0, 3}))
            Draw3PointCharge(m.DispStartDno, m.DispEndDno, args.Chart, 1, args.IssueIndex);
        if (m.mnOshimeModori)
            DrawSisuTenkanArrows(m.DispStartDno, m.DispEndDno, KabukaData, args.Chart, 1, args.IssueIndex, 0, 0);
    }
    // Stands outside the width and reversal test because it draws on the index canvas, not on the
    // price chart.
    if (s.DispMode == 8 && (s.SisuPaneMode == 1 || s.SisuPaneMode == 2) && s.DataKind == 6 && s.SayaFlag)
        DrawSayaChart(args.Sisu, 0, args.IssueIndex);
}

// ---------------------------------------------------------------------------------------
// Stage 4

void PrepareOwnSignSeries(TCanvas* chart) {
    const TMainState& m = MainState;
    TTankiSignWork& w = Work();
    w.quelbasignw1 = 18;
    w.quelbasignw2 = 9;
    if (KabukaData != nullptr)
        DrawOwnSignChannel(m.DispStartDno, m.DispEndDno, w.Channel[0], w.Channel[1], w.quelbasignw1,
                           w.quelbasignw2, chart, *KabukaData);
    WorkIdo({6, 13, 25, 50, 75, 100});
}

void OwnSignStage(TSignStageArgs& args) {
    const TMainState& m = MainState;
    const TSettingsRec& s = Settings;
    if (!m.MacroRunState.OrgChart || !m.MacroRunState.OrgAllChart || s.AshiDot <= 0 || s.DispMode == 4 || !s.WeeklySignOnFlag ||
        !PeriodFits() || !ChartKindIn({0, 3, 5, 6, 12, 14, 15}))
        return;
    // Sign 1 takes precedence: it runs for any bar period, without the prepared series, and the
    // other signs are then left out.
    if (s.SignFlags[1]) {
        CalcTankiSigns(1, 0, args.Chart, args.IssueIndex);
        DrawSimResultChart(args.IssueIndex);
        return;
    }
    // The remaining signs need bar period 1 and at least one switch on, so the series are not
    // computed for nothing.
    if (!(s.SignFlags[0] || s.SignFlags[2] || s.SignFlags[3]) || s.AshiKind != 1) return;
    PrepareOwnSignSeries(args.Chart);
    const uint8_t kinds[3] = {0, 2, 3};
    for (uint8_t kind : kinds)
        if (s.SignFlags[kind]) CalcTankiSigns(kind, 0, args.Chart, args.IssueIndex);
    DrawSimResultChart(args.IssueIndex);
}

// ---------------------------------------------------------------------------------------
// Stage 5

std::string SimSummaryText(const TSimAnalysCells& c) {
    const int32_t t = TextToInt(Trimmed(c.Wins)) + TextToInt(Trimmed(c.Losses));
    if (t <= 0 || std::strtod(Trimmed(c.Total).c_str(), nullptr) == 0) return std::string();
    return "総ﾄﾚｰﾄﾞ数=" + std::to_string(t) + " (勝=" + Trimmed(c.Wins) + " 負=" + Trimmed(c.Losses) +
           " 勝率=" + Trimmed(c.WinRate) + ") 総損益=" + Trimmed(c.Total) + " (利益=" + Trimmed(c.Profit) +
           " 損失=" + Trimmed(c.Loss) + ")" + " 最大ﾄﾞﾛｰﾀﾞｳﾝ=" + Trimmed(c.MaxDrawdown);
}

// False means only that a macro error was shown. A run without trades shows nothing and still
// returns true.
bool ShowSimulationOutcome(const TSimAnalysCells& cells) {
    if (!MainState.MacroErrorText.empty()) {
        Comment(MessageBlue, MainState.MacroErrorText);
        return false;
    }
    const std::string summary = SimSummaryText(cells);
    if (!summary.empty()) Comment(MessageRed, summary);
    return true;
}

void SetSimulationRunner(TSimulationRunner runner) { SimRunner = std::move(runner); }
void SetSimSlotMacroRunner(TSimSlotMacroRunner runner) { SlotMacroRunner = runner; }
// Returns -1 when no slot runner is installed; otherwise the result is the runner's own.
int32_t RunSimSlotMacro(int32_t slot, uint8_t runStatus, TCanvas* canvas, int32_t issueIndex, TSisuSeries* series1,
                        TSisuSeries* series2, TSisuSeries* series3, TSisuSeries* series4, TSisuSeries* series5) {
    if (SlotMacroRunner == nullptr) return -1;
    return SlotMacroRunner(slot, runStatus, canvas, issueIndex, series1, series2, series3, series4, series5);
}

TSimAnalysCells RunSimulationSlots(TSignStageArgs& args) {
    const bool on[5] = {Settings.SgnUser1Flag, Settings.SgnUser2Flag, Settings.SgnUser3Flag, Settings.SgnUser4Flag,
                        Settings.SgnUser5Flag};
    for (int32_t k = 1; k <= 5; ++k) {
        // Slots count from 1 and the switch array from 0. Without the series table or a runner the
        // slots are skipped, but the result grid is still evaluated below.
        if (!on[k - 1] || UserSisuData == nullptr || SlotMacroRunner == nullptr) continue;
        // The slot's five output series lie next to each other, starting at UserSisuSlot(k, 1).
        TSisuSeries* s = &UserSisuData[UserSisuSlot(k, 1)];
        SlotMacroRunner(k, 0, args.Chart, args.IssueIndex, s, s + 1, s + 2, s + 3, s + 4);
    }
    // The grid is filled after the slot macros have run, and the cells are copied out only then.
    FillAnalysGrid();
    TSimAnalysCells cells;
    cells.Wins = AnalysGrid.At(1, 2);
    cells.Losses = AnalysGrid.At(1, 3);
    cells.WinRate = AnalysGrid.At(1, 5);
    cells.Total = AnalysGrid.At(1, 6);
    cells.Profit = AnalysGrid.At(1, 7);
    cells.Loss = AnalysGrid.At(1, 8);
    cells.MaxDrawdown = AnalysGrid.At(1, 15);
    return cells;
}

// Runs the simulation if an installed runner or the macro editor can carry it and the display
// suits it. It returns false only after a macro error; a simulation that is off or does not fit
// returns true.
bool SimulationStage(TSignStageArgs& args) {
    const TSettingsRec& s = Settings;
    if ((SimRunner || MacroEditorExists) && s.AshiDot > 0 && IsSimulationOn() && s.DispMode != 4 &&
        (s.SisuPaneMode == 0 || s.SisuPaneMode == 2) && PeriodFits() &&
        ChartKindIn({0, 3, 5, 6, 11, 12, 14, 15})) {
        // The trade grid and the error text are emptied before the run, so the outcome below
        // reflects this run and not an earlier one.
        ResetTradeOutGrid();
        MainState.MacroErrorText.clear();
        const TSimAnalysCells cells = SimRunner ? SimRunner(args) : RunSimulationSlots(args);
        if (!ShowSimulationOutcome(cells)) return false;
        if (!SimSummaryText(cells).empty() && MainState.mnDispSimSonekizu) {
            // The curve starts 60 bars into the shown range: a display from bar 100 gives a curve
            // from bar 160.
            DrawSimProfitCurve(false, MainState.DispStartDno + 60, MainState.DispEndDno, MainState.GraphBox.Canvas());
            // Tells SidePanel that the graph area is taken.
            args.ProfitCurveDrawn = true;
        }
        return true;
    }
    // Reached only if the simulation did not run. The message covers just the case of a period
    // longer than the series.
    if (IsSimulationOn() && MaxSisuPeriod > KabukaCount)
        Comment(MessageBlue, "シミュレーションに必要なデータ数が不足です。\r\n又は、指数パラメータの設定が大きすぎます(" +
                                 std::to_string(MaxSisuPeriod) + ")。");
    return true;
}

// ---------------------------------------------------------------------------------------
// Stage 6

bool TankiSignStageOn(int32_t w) {
    const TSettingsRec& s = Settings;
    return s.AshiDot > 0 && s.DispTankiSignFlag && s.TankiSignOnFlag && s.DispMode != 4 &&
           (s.DispSgnOnNDot == 0 || w >= s.DispSgnOnNDot) && PeriodFits() && s.AshiKind == 0 &&
           ChartKindIn({0, 3, 5, 6, 12, 14, 15});
}

// Chooses six average periods for the switched-on signals. One set must serve them all, so the
// first match in the order 5, 6, 4, 17 and then 14 decides. With A(5)=30 and B(5)=10 the result is
// 6, 10, 25, 30, 75, 100, even if signal 6 is on too. All zeros mean that no signal needs
// averages.
void TankiIdoPeriods(int32_t (&p)[6]) {
    const int32_t shared[6] = {6, 13, 25, 0, 75, 100};
    for (int k = 0; k < 6; ++k) p[k] = 0;
    if (SignOn(5) || SignOn(6) || SignOn(4) || SignOn(17)) {
        for (int k = 0; k < 6; ++k) p[k] = shared[k];
        if (SignOn(5)) {
            p[1] = B(5);
            p[3] = A(5);
        } else if (SignOn(6)) {
            p[3] = A(6);
        } else if (SignOn(4)) {
            p[1] = A(4);
            p[3] = B(4);
        } else {
            p[3] = A(17);
        }
    } else if (SignOn(14)) {
        const int32_t own[6] = {6, A(14), 25, B(14), 75, 100};
        for (int k = 0; k < 6; ++k) p[k] = own[k];
    }
}

// Exponential average of the closes, seeded with a simple average at the bar where the p-th
// non-zero close is found. With p=3 and closes 10, 11, 12 in bars 1 to 3, the seed at bar 3 is 11
// and alpha is 0.5, so a close of 13 gives 12 at bar 4.
void CalcSeihaiEma(int32_t p) {
    TSisuSeries& ema = Work().Ema;
    ema.Clear();
    if (p <= 0 || KabukaData == nullptr) return;
    int32_t s = 0;
    for (int32_t i = 1, count = 0; i <= MaxBarCount; ++i)
        if (KabukaData->Rec[i].Close != 0 && ++count == p) {
            s = i;
            break;
        }
    // Fewer than p closes: the series stays cleared.
    if (s == 0) return;
    double sum = 0;
    for (int32_t i = s - p + 1; i <= s; ++i) sum += KabukaData->Rec[i].Close;
    double e = sum / p;
    ema.Value[s] = static_cast<float>(e);
    const double alpha = 2.0 / (static_cast<double>(p) + 1.0);
    const int32_t end = std::min<int32_t>(MainState.DispEndDno, MaxBarCount);
    for (int32_t i = s + 1; i <= end; ++i) {
        // The running value stays in double, so rounding to float for storage does not build up
        // from bar to bar.
        e += (KabukaData->Rec[i].Close - e) * alpha;
        ema.Value[i] = static_cast<float>(e);
    }
}

void SetTankiSignRunner(TTankiSignRunner runner) { Runner = std::move(runner); }

void PrepareTankiIdo() {
    int32_t periods[6];
    TankiIdoPeriods(periods);
    // The first period is 6 in every filled set, so 0 here reliably means that no averages are
    // wanted.
    if (periods[0] != 0) WorkIdo(periods);
}

void PrepareTankiSignal(int32_t k, TCanvas* sisu, int32_t issueIndex) {
    switch (k) {
    case 3:
    case 8:
        WorkDmi(A(k), sisu, issueIndex);
        break;
    case 17:
        WorkDmi(B(17), sisu, issueIndex);
        break;
    case 19: {
        // +DI and -DI over A[19], the ADX over B[19].
        WorkDmi(B(19), sisu, issueIndex);
        // The second WorkDmi call overwrites all five series, so the ADX over B(19) is copied
        // aside and put back afterwards. The copy lives on the heap rather than on the stack.
        auto adx = std::make_unique<TSisuSeries>(Work().Adx);
        WorkDmi(A(19), sisu, issueIndex);
        Work().Adx = *adx;
        break;
    }
    case 22:
        // Non-positive parameters are replaced by 14 and 20 in the settings themselves, because A
        // and B return references. This has to happen before the two calculations that use them.
        if (A(22) <= 0) A(22) = 14;
        if (B(22) <= 0) B(22) = 20;
        CalcSeihaiEma(B(22));
        WorkDmi(A(22), sisu, issueIndex);
        break;
    default:
        break;
    }
}

void TankiSignStage(TSignStageArgs& args) {
    if (!TankiSignStageOn(args.DotWidth)) return;
    PrepareTankiIdo();
    for (int32_t k = 1; k <= TankiSignalCount; ++k) {
        if (!SignOn(k)) continue;
        // The signals share the directional movement series, so each is prepared directly before
        // it runs. A fault is caught per signal, so the ones after it are still calculated.
        try {
            PrepareTankiSignal(k, args.Sisu, args.IssueIndex);
            RunSign(static_cast<uint8_t>(k + TankiSignKindBase), args);
        } catch (const EQuelbaFault&) {
        }
    }
    DrawSimResultChart(args.IssueIndex);
}

// ---------------------------------------------------------------------------------------
// Stage 7

void SetKigyoLinkHook(TKigyoLinkHook hook) { KigyoLinkHook = std::move(hook); }

void SetKigyoPanelHook(TKigyoPanelHook hook) { KigyoPanelHook = hook; }

namespace {

// The side panel of the graph area: the company results of a QPAC issue with a company
// record, in the normal display with the graph area shown and no profit curve in it.
void SidePanel(const TSignStageArgs& args) {
    const TMainState& m = MainState;
    const TSettingsRec& s = Settings;
    // The profit curve uses the same graph area, so the panel gives way to it.
    if (args.ProfitCurveDrawn || m.MacroRunState.UseUserCanvas || s.DispMode != 8) return;
    if (s.SisuPaneMode != 1 && s.SisuPaneMode != 2) return;
    static constexpr int32_t kinds[] = {0, 1, 3, 4, 5, 6, 7, 11, 12, 14, 15};
    if (std::find(std::begin(kinds), std::end(kinds), s.ChartKind) == std::end(kinds)) return;
    const int32_t index = args.IssueIndex;
    if (index < 1 || index > MaxMeigaraCount || MeigaraInfo == nullptr) return;
    if (s.DataKind == 3) {
        // The hook is called only for an issue linked to a company record; without a hook nothing
        // is drawn. Data kind 6 needs no hook.
        if (MeigaraInfo->Rec[index].KigyoRecNo > 0 && CanShowKigyoGraph(index) && KigyoPanelHook != nullptr)
            KigyoPanelHook(true, index);
    } else if (s.DataKind == 6 && s.SayaGraphFlag) {
        DrawGengetuSaya(index);
    }
}

// The margin balances over the volume area of a stock's daily or weekly chart.
void MarginPanel(const TSignStageArgs& args) {
    const TMainState& m = MainState;
    const TSettingsRec& s = Settings;
    const int32_t index = args.IssueIndex;
    // Besides the display settings, the panel needs an open margin file and a link from this issue
    // to a margin record. The index range and MeigaraInfo are tested before the record is read.
    if ((s.AshiKind != 0 && s.AshiKind != 1) || s.DataKind < 3 || s.DataKind > 5 || !m.MacroRunState.OrgChart ||
        !m.MacroRunState.OrgAllChart || m.MacroRunState.UseUserCanvas || !m.mnSinyoZan || !m.SinyoDataOpen ||
        !ChartKindIn({0, 3, 5, 11, 12, 14, 15}) || index < 1 || index > MaxMeigaraCount || MeigaraInfo == nullptr ||
        MeigaraInfo->Rec[index].SinyoRecNo <= 0)
        return;
    DrawSinyoPanel(args.Chart, false, index, SinyoEntryIndex);
}

}  // namespace

// Offers to link updated company and margin files to the issue list, then draws the two panels.
// The links come first so that the panels can show the new records.
void CompanyPanelStage(TSignStageArgs& args) {
    TMainState& m = MainState;
    const TSettingsRec& s = Settings;
    TMsgRequest ask;
    ask.Buttons = TMsgButtons::OkCancel;
    ask.Icon = TMsgIcon::Information;
    if (m.KigyoLinkPending && s.DataKind == 3 && !m.MacroRunState.UseUserCanvas && (m.mnDispKigyoGraph || m.mnDispKigyoData)) {
        if (RecordFileExists(JoinPath(s.GyosekiDir.View(), "kigyo.dat"))) {
            ask.Text = "財務データが更新されたので銘柄リストとリンクします。\r\nいいでますか？";
            if (ShowMessageRequest(ask) == TMsgAnswer::Ok && KigyoLinkHook) KigyoLinkHook(args.IssueIndex);
        }
        // Cleared whether the user agreed, declined or the file was missing, so the question is
        // not repeated at the next redraw. While the outer conditions do not hold, the flag stays
        // set and the question waits.
        m.KigyoLinkPending = false;
    }
    if (m.SinyoLinkPending && s.DataKind == 3 && m.mnSinyoZan) {
        MessageHandler().Beep();
        if (RecordFileExists(JoinPath(s.SinyoDir.View(), "Sinyo.dat"))) {
            ask.Text = "信用データが更新されたので銘柄リストとリンクします。\r\nいいでますか？";
            if (ShowMessageRequest(ask) == TMsgAnswer::Ok) {
                uint8_t done = 0;
                LinkSinyoFile(true, done);
                // Linking may change which margin record belongs to the shown issue, so its data
                // is read again before MarginPanel draws.
                ReadSinyoData(args.IssueIndex);
            }
        }
        m.SinyoLinkPending = false;
    }
    // A fault of the margin panel leaves the side panel to be drawn.
    Guarded([&] { MarginPanel(args); });
    SidePanel(args);
}
