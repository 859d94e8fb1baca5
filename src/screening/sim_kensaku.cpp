/*
 * Runs the macro of the chosen slot on each issue the shared scan loop passes to it and reads the
 * trades it leaves in TradeOutGrid. RunSimKensaku refuses bad input first, then guards the
 * settings with TSimKensakuRestore, clears the results of earlier runs and starts the loop. For
 * each issue the decision sets the bar range, empties the series and the trade grid, calls
 * SlotMacro and then tallies the closed trades, looks at the last trade, or both. After a full
 * scan the menus are rebuilt, a chosen output list gets its count and a closing message is shown.
 */
#include "screening/sim_kensaku.h"

#include "core/number_format.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/issue_change.h"
#include "data/market_codes.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/state_queries.h"
#include "lists/chumoku_menus.h"
#include "macro/sim_macro_runner.h"
#include "platform/message_handler.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"
#include "screening/kensaku_conditions.h"
#include "screening/kensaku_scan.h"
#include "data/market_stats.h"
#include "screening/kensaku_verify_summary.h"
#include "signals/sign_trades.h"
#include "state/macro_search_state.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"
#include "state/sisu_series.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The program's macro run: the slot's own five user series, the chart image's canvas.
void RunSlotMacro(int32_t slot, int32_t mode, int32_t index) {
    TSisuSeries* s[5] = {};
    if (UserSisuData != nullptr && slot >= 1 && slot <= 5)
        for (int32_t j = 0; j < 5; ++j) s[j] = &UserSisuData[UserSisuSlot(slot, j + 1)];
    RunSimMacro(slot, static_cast<uint8_t>(mode), &MainState.ChartBox.Canvas(), index, s[0], s[1], s[2], s[3],
                s[4]);
}

TSimKensakuMacro SlotMacro = RunSlotMacro;

const struct {
    TFaultClass Class;
    const char* Text;
} FaultTexts[] = {
    {TFaultClass::Range, "レンジエラー"},
    {TFaultClass::InOut, "InOutエラー"},
    {TFaultClass::DivByZero, "浮動小数点値のゼロ除算エラー"},
};

std::string IssueCode(int32_t index) { return NumToText(static_cast<float>(MeigaraList->Rec[index].Code)); }

// Bar numbers of the last 20 × SimCalcPriod bars into the calculation and display range.
void SetCalcRange() {
    TMainState& m = MainState;
    const int32_t end = std::min(KabukaCount, MaxBarCount);
    // The product is taken in 64 bits so that a large period cannot overflow. With 300 bars and a
    // period of 6 the span is 120 and the range 180 to 300; with 100 bars the start would be -20
    // and is raised to 1.
    const int64_t span = int64_t{20} * Settings.SimCalcPriod;
    const int32_t start = static_cast<int32_t>(std::max<int64_t>(end - span, 1));
    m.CalcStartDno = m.DispStartDno = start;
    m.CalcEndDno = m.DispEndDno = end;
}

// The side of the last trade in TradeOutGrid when it began within the last `days` bars:
// 1 buy, 2 sell, 0 none.
int32_t LastTradeResult(int32_t days) {
    // The grid is read from the bottom, and the first row with a date decides alone: when it is
    // too old, earlier trades are not looked at.
    const TTextGrid& g = TradeOutGrid;
    for (int32_t r = g.RowCount() - 1; r >= 1; --r) {
        const std::string_view date = TrimBlanks(g.At(1, r));
        if (date.empty()) continue;
        if (!IsDateInLastBars(std::string(date), days)) return 0;
        const std::string_view side = TrimBlanks(g.At(2, r));
        return side == "買" ? 1 : side == "売" ? 2 : 0;
    }
    return 0;
}

// The trades of the issue's run that have both an entry and an exit price.
void TallyClosedTrades(TKenshoTally& tally) {
    const TTextGrid& g = TradeOutGrid;
    const double rate = static_cast<double>(Settings.SimTesuryo) / 100.0;
    for (int32_t r = 1; r < g.RowCount(); ++r) {
        const double entry = TextToFloat(g.At(3, r)), exit = TextToFloat(g.At(6, r));
        if (entry == 0 || exit == 0) continue;
        const std::string_view side = TrimBlanks(g.At(2, r));
        // Any other side text is passed as 0, which AddKenshoTrade leaves uncounted.
        AddKenshoTrade(tally, side == "買" ? 1 : side == "売" ? 2 : 0, entry, exit, rate);
    }
}

// A row of the macro editor's hit list; it grows by two rows when full.
void AddHitRow(int32_t index) {
    TTextGrid& g = KensakuOutGrid;
    // Row holds the last row written; the reset to 0 in RunSimKensaku makes the first hit land in
    // row 1.
    const int32_t row = g.Row + 1;
    if (row >= g.RowCount()) g.SetRowCount(g.RowCount() + 2);
    g.Cell(0, row) = FloatToFixedText(4, 0, row);
    g.Cell(1, row) = " " + IssueCode(index);
    g.Cell(2, row) = " " + GetSijoShortName(MeigaraInfo->Rec[index].Sijo);
    g.Cell(3, row) = " " + std::string(MeigaraList->Rec[index].FormalName.View());
    g.Row = row;
}

std::string BarYearMonth(int32_t dno) {
    // A missing series or a bar number outside the block gives an empty text, so the period line
    // loses that date but the report still appears.
    if (KabukaData == nullptr || dno < 0 || dno > MaxBarCount) return std::string();
    return std::string(KabukaData->Rec[dno].Date.View().substr(0, 4));
}

// What a run changes and puts back on every way out, an abort and a fault included.
class TSimKensakuRestore {
public:
    TSimKensakuRestore(TKensakuFormState& form)
        : form_(form),
          ashiKind_(Settings.AshiKind),
          ownSign_(Settings.SignFlags[0]),
          dispSumSisu_(Settings.DispSumSisuFlag) {}
    ~TSimKensakuRestore() {
        // Reached with MenusRebuilt false after an abort, a refused price range or a fault, when
        // the end report did not rebuild the menus.
        if (!MenusRebuilt) Guarded([] { RebuildChumokuMenus(); });
        // The chart loads its own issue afresh.
        ResetForIssueChange();
        form_.Prompt.clear();
        Settings.SignFlags[0] = ownSign_;
        Settings.AshiKind = ashiKind_;
        Settings.DispSumSisuFlag = dispSumSisu_;
    }
    TSimKensakuRestore(const TSimKensakuRestore&) = delete;
    bool MenusRebuilt = false;  // by the end report, which then sets the output list's count
    TSimKensakuRestore& operator=(const TSimKensakuRestore&) = delete;

private:
    TKensakuFormState& form_;
    const uint8_t ashiKind_;
    const bool ownSign_;
    const bool dispSumSisu_;
};

}  // namespace

const char* SimKensakuFaultText(TFaultClass faultClass) {
    for (const auto& f : FaultTexts)
        if (f.Class == faultClass) return f.Text;
    return "その他エラー";
}

bool RefuseSumSisuMacro() {
    const int32_t panes = Settings.AshiKind != 0 ? Settings.ShuashiMaxSisu : Settings.MaxSisu;
    if (panes != 0 || Cp932Upper(MacroUpperText).find("SUMSISU") == std::string::npos) return false;
    ShowMessage("総合指数(SumSisu)の指定には、指数設定画面で総合指数の\r\n使用が必要です。");
    return true;
}

TSimKensakuMacro SetSimKensakuMacro(TSimKensakuMacro run) {
    // An empty function would throw when called, so RunSlotMacro takes its place here.
    return std::exchange(SlotMacro, run ? std::move(run) : TSimKensakuMacro(RunSlotMacro));
}

void RunSimKensaku(TKensakuFormState& form, bool listAlways, int32_t mode, int32_t days) {
    if (!ParseKensakuPrice(form.Kabuka).Valid) {
        ShowMessage("株価の指定範囲が不正です。(ex 100-500, 0-1000など)");
        return;
    }
    if (RefuseSumSisuMacro()) return;
    // Built after the refusals above, so a refused start touches no settings and rebuilds no
    // menus.
    TSimKensakuRestore restore(form);
    MainState.mnHLBand1 = Settings.HLBandFlag;
    // A flag left set by an earlier abort would stop the new scan before its first issue.
    form.AbortFlag = false;
    form.ResultNumVisible = false;
    if (mode == SimKensakuVerify) ResetSijoStatDates();
    ClearSimResults();
    const int32_t outList = KensakuListOfText(form.OutToChumoku);
    EmptyKensakuOutputList(outList);
    KensakuOutGrid.ClearRows(1);
    KensakuOutGrid.Row = 0;

    const bool listing = mode == SimKensakuSearch || listAlways;
    TKenshoTally tally;
    const TKensakuScanCounts counts =
        RunKensakuScan(form, TKensakuScanKind::Sim, [&](int32_t index, TKensakuDecision& decision) {
            MainState.MacroRunState.SimMeigaraIndex = index;
            try {
                SetCalcRange();
                // Series left by the issue before must not reach the macro of this one.
                if (SisuSeriesTable != nullptr) std::memset(SisuSeriesTable, 0, sizeof *SisuSeriesTable);
                // The grid holds one issue at a time; old rows would be tallied twice.
                ResetTradeOutGrid();
                SlotMacro(MainState.MacroSlot, mode, index);
                if (mode == SimKensakuVerify) TallyClosedTrades(tally);
                // A plain verification needs no hit list, so it stops here with no result for the
                // loop.
                if (!listing) return;
                if (const int32_t result = LastTradeResult(days)) {
                    // The row is added whatever the buy/sell choice, while the loop applies that
                    // choice to the result.
                    AddHitRow(index);
                    decision.Results.push_back(result);
                }
            } catch (...) {
                // A fault ends only this issue: it becomes an error line and the loop goes on. The
                // tally comes after the macro, so a macro that failed adds no trades.
                AddKensakuErrorLine(form, IssueCode(index) + " " + std::string(MeigaraList->Rec[index].Name.View()) +
                                              " : " + SimKensakuFaultText(FaultClassOf(std::current_exception())));
            }
        });
    if (counts.Stopped || counts.Aborted) return;

    WarningBeep();
    RebuildChumokuMenus();
    restore.MenusRebuilt = true;
    const int32_t hits = form.BuySellKind == 0   ? counts.Buy
                         : form.BuySellKind == 1 ? counts.Sell
                                                 : counts.Buy + counts.Sell;
    // Set after the rebuild, counting only the side or sides the choice admits.
    if (outList > 0) MainState.ChumokuCount[outList] = hits;
    if (mode == SimKensakuVerify) {
        const TMainState& m = MainState;
        ShowMessage(KenshoSummaryText(" 期　間 =" + BarYearMonth(m.DispStartDno) + "-" + BarYearMonth(m.DispEndDno) +
                                          "\r\n" + KenshoCountLine(counts.Examined),
                                      tally));
    } else {
        ShowMessage(SignKensakuEndText(form.BuySellKind, counts.Buy, counts.Sell));
    }
}

void RegisterSimKensakuRuns() {
    const auto ready = [](TKensakuFormState&) { return !RefuseSumSisuMacro(); };
    SetKensakuRunner(TKensakuRun::Sim, {ready, [](TKensakuFormState& form, int32_t days) {
                                            RunSimKensaku(form, false, SimKensakuSearch, days);
                                        }});
    SetKensakuRunner(TKensakuRun::SimKensho, {ready, [](TKensakuFormState& form, int32_t days) {
                                                  RunSimKensaku(form, false, SimKensakuVerify, days);
                                              }});
}
