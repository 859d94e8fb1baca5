/*
 * Runs the sign engines over the issues that the shared scan loop hands out, either to search for
 * recent signs or to add up closed trades. Each run first builds a TSignScanRestore, then
 * RunSignScan gives RunKensakuScan a decision that empties the trade table, sets the bar range,
 * calls the engine and reads the trades back. The engine's trades reach the readers through
 * SignTradeTable, so that order must hold. A search turns trades into results for the loop, while
 * a verification fills a tally and shows its summary.
 */
#include "screening/sign_kensaku.h"

#include "chart/sign_stages.h"
#include "core/text_parse.h"
#include "data/data_kind_switch.h"
#include "data/date_text.h"
#include "data/market_stats.h"
#include "data/price_model.h"
#include "data/recent_period.h"
#include "data/state_queries.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "screening/kensaku_conditions.h"
#include "screening/kensaku_scan.h"
#include "screening/kensaku_verify_summary.h"
#include "signals/sign_engine.h"
#include "signals/sign_trades.h"
#include "signals/tanki_signals.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace {

// The settings a sign scan changes, put back on every way out: the end, "終り", a refused
// price range and a fault.
class TSignScanRestore {
public:
    TSignScanRestore(TKensakuFormState& form, bool ownSign)
        : form_(form), ownSign_(ownSign), dispSumSisu_(Settings.DispSumSisuFlag),
          signFlag0_(Settings.SignFlags[0]), ashiKind_(Settings.AshiKind) {}
    // The settings go back before ChangeDataKind, which is passed AshiKind and must get the old
    // value. The catch is needed because an exception that left a destructor would end the
    // program.
    ~TSignScanRestore() {
        Settings.DispSumSisuFlag = dispSumSisu_;
        if (ownSign_) {
            Settings.SignFlags[0] = signFlag0_;
            Settings.AshiKind = ashiKind_;
        }
        NowMeigaraNo = 0;
        Settings.RangeStartDno = 0;
        form_.Prompt.clear();
        try {
            ChangeDataKind(Settings.DataKind, Settings.AshiKind);
        } catch (const std::exception&) {
            // The settings are back; the chart reloads its issue either way.
        }
    }
    TSignScanRestore(const TSignScanRestore&) = delete;
    TSignScanRestore& operator=(const TSignScanRestore&) = delete;

private:
    TKensakuFormState& form_;
    bool ownSign_;
    bool dispSumSisu_;
    bool signFlag0_;
    uint8_t ashiKind_;
};

void OwnSignEngine(int32_t index) {
    PrepareOwnSignSeries(nullptr);
    CalcTankiSigns(0, SignKensakuSearch, nullptr, index);
}

void TankiSignEngine(int32_t index) {
    // With any other bar kind the table stays empty as RunSignScan left it, so the issue gives no
    // result.
    if (Settings.AshiKind != 0) return;
    PrepareTankiIdo();
    for (int32_t k = 1; k <= TankiSignalCount; ++k) {
        if (!Settings.SignFlags[FirstTankiSignIndex - 1 + k]) continue;
        try {
            PrepareTankiSignal(k, nullptr, index);
            CalcTankiSigns(static_cast<uint8_t>(k + TankiSignKindBase), 1, nullptr, index);
        } catch (const EQuelbaFault&) {
            // The engine reports its own faults; the next signal still runs.
        }
    }
}

// Results of the trades whose entry sign fell on one of the last `days` bars.
void SearchTrades(int32_t days, TKensakuDecision& decision) {
    // The search runs down from the end of the table to the last dated record, so undated gaps
    // below it do not cut the list short.
    int32_t last = SignTradeCapacity;
    while (last >= 1 && SignTradeTable.Rec[last].SignalDate.Empty()) --last;
    for (int32_t k = 1; k <= last; ++k) {
        const TSignTradeRec& t = SignTradeTable.Rec[k];
        // Each matching trade adds its own result, so one issue can report the same side more than
        // once.
        if (!t.SignalDate.Empty() && IsDateInLastBars(SlashedDateText(t.SignalDate.View()), days))
            decision.Results.push_back(t.Side);
    }
}

void TallyTrades(TKenshoTally& tally) {
    // SimTesuryo is a percentage, so 0.5 becomes a rate of 0.005.
    const double rate = Settings.SimTesuryo / 100.0;
    for (int32_t k = 1; k <= std::min(SignTradeNo, SignTradeCapacity); ++k) {
        const TSignTradeRec& t = SignTradeTable.Rec[k];
        AddKenshoTrade(tally, t.Side, t.EntryPrice, t.ExitPrice, rate);
    }
}

void RunSignScan(TKensakuFormState& form, TKensakuScanKind kind, uint8_t mode, int32_t days,
                 const std::function<void(int32_t)>& engine) {
    if (mode == SignKensakuVerify) ResetSijoStatDates();
    ClearSimResults();
    const int32_t months = TextToInt(form.CalcPriod);
    // Lives outside the decision and is captured by reference, so it gathers the trades of the
    // whole scan.
    TKenshoTally tally;
    const TKensakuScanCounts counts = RunKensakuScan(form, kind, [&](int32_t index, TKensakuDecision& decision) {
        // Without this the trades of the issue before would be read again when the engine adds
        // none.
        ClearSignTradeTable();
        Settings.RangeStartDno = 0;
        TMainState& m = MainState;
        std::string range;
        GetRecentPeriodRange(months, m.DispStartDno, m.DispEndDno, range);
        // An empty range text ends the decision before the engine runs, and the issue is reported
        // as not examined.
        if (range.empty()) {
            decision.Examined = false;
            return;
        }
        m.CalcStartDno = m.DispStartDno;
        m.CalcEndDno = m.DispEndDno;
        engine(index);
        if (mode == SignKensakuVerify)
            TallyTrades(tally);
        else
            SearchTrades(days, decision);
    });
    // A stopped or refused scan shows no totals; the caller's restore object still puts the
    // settings back.
    if (counts.Aborted || counts.Stopped) return;
    WarningBeep();
    if (mode == SignKensakuVerify)
        ShowMessage(KenshoSummaryText(KenshoCountLine(counts.Examined), tally));
    else
        ShowMessage(SignKensakuEndText(form.BuySellKind, counts.Buy, counts.Sell));
}

}  // namespace

void RunOwnSignKensaku(TKensakuFormState& form, uint8_t mode, int32_t days) {
    // Must come before the assignments below, since it saves the values they replace.
    const TSignScanRestore restore(form, true);
    // The weekly sign always runs on weekly bars, whatever the chart shows.
    Settings.AshiKind = 1;
    Settings.SignFlags[0] = true;
    MainState.mnHLBand1 = Settings.HLBandFlag;
    // The own sign has a search only.
    (void)mode;
    RunSignScan(form, TKensakuScanKind::OwnSign, SignKensakuSearch, days, OwnSignEngine);
}

void RunTankiSignKensaku(TKensakuFormState& form, uint8_t mode, int32_t days) {
    const TSignScanRestore restore(form, false);
    RunSignScan(form, TKensakuScanKind::TankiSign, mode, days, TankiSignEngine);
}

void InstallSignKensaku() {
    SetKensakuRunner(TKensakuRun::OwnSign, {nullptr, [](TKensakuFormState& form, int32_t days) {
                         RunOwnSignKensaku(form, SignKensakuSearch, days);
                     }});
    SetKensakuRunner(TKensakuRun::TankiSign, {nullptr, [](TKensakuFormState& form, int32_t days) {
                         RunTankiSignKensaku(form, SignKensakuSearch, days);
                     }});
    SetKensakuRunner(TKensakuRun::TankiKensho, {nullptr, [](TKensakuFormState& form, int32_t days) {
                         RunTankiSignKensaku(form, SignKensakuVerify, days);
                     }});
}
