/*
 * Carries out clicks on the chart's overlay and display commands by changing settings, menu checks
 * and parameters and then having the window painted or the chart shown again. An overlay's state
 * lives twice, in Settings and in MainState, and the small switch helpers write both so that the
 * drawing and the menu agree. Overlays that shut each other out are turned off by the handler that
 * turns one on, and the sign commands do this through ClearTradeSigns, so they must note their old
 * state before calling it. The click handlers run their work inside Guarded and leave early when a
 * display mode or chart kind refuses them. OverlayCommands ties the handlers to the names they are
 * called by.
 */
#include "chart/overlay_commands.h"


#include "chart/chart_colors.h"
#include "chart/chart_kind.h"
#include "chart/chart_messages.h"
#include "chart/command_steps.h"
#include "chart/display_commands.h"
#include "chart/fibonacci_lines.h"
#include "chart/layout_switches.h"
#include "chart/menu_captions.h"
#include "chart/paint_entry.h"
#include "core/color_table.h"
#include "core/field_split.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/meigara_list.h"
#include "platform/message_handler.h"
#include "platform/registry.h"

#include <string>

using namespace command_steps;

namespace {

TMainState& M() { return MainState; }
TSettingsRec& S() { return Settings; }

void Paint() { Window().FormPaint(); }
void ShowChart() { Window().ShowMeigaraChart(); }

// Takes the wanted state instead of toggling, because sign and band commands force the averages on
// or off as a side effect, whatever they were before.
void SetAverages(bool on) {
    S().KabukaIdoFlag = on;
    M().mnKabukaido = on;
}

// A switch kept twice, as a settings flag and as the check of its menu item.
struct TSwitch {
    // Pointers to members let one entry name a flag and a check without holding either record, so
    // handlers and tables can share the same helpers.
    bool TSettingsRec::*Flag;
    bool TMainState::*Check;
};

// Leaves flag and check equal even if they differed before. It paints nothing, so a handler can
// change several switches and then redraw once.
void Set(const TSwitch& sw, bool on) {
    S().*(sw.Flag) = on;
    M().*(sw.Check) = on;
}

// Flag and check are each inverted (they may differ).
void InvertEach(const TSwitch& sw) {
    // A difference survives this: flag on and check off become flag off and check on. Toggle would
    // make the two equal.
    S().*(sw.Flag) = !(S().*(sw.Flag));
    M().*(sw.Check) = !(M().*(sw.Check));
}

// Flag and check become the opposite of the check; gives the new state.
bool Toggle(const TSwitch& sw) {
    // The menu check decides, not the flag. With the flag on and the check off, the result is on
    // for both, which is what the user sees as a change of the menu item.
    const bool on = !(M().*(sw.Check));
    Set(sw, on);
    return on;
}

// These entries are copied by value into kTradeSigns and the band inputs below, so they have to be
// declared before them.
const TSwitch kInpulse{&TSettingsRec::InpulseSystemFlag, &TMainState::mnInpulseSystem};
const TSwitch kHLBand{&TSettingsRec::HLBandFlag, &TMainState::mnHLBand1};
const TSwitch kCross{&TSettingsRec::DispCrossIdoHeikinFlag, &TMainState::mnCrossIdoHeikin};
const TSwitch kUnify{&TSettingsRec::DispUnifySignFlag, &TMainState::mnUnifySign};
const TSwitch kTriple{&TSettingsRec::DispTripleMomentumFlag, &TMainState::mnTripleMomentum};
const TSwitch kSumSisu{&TSettingsRec::DispSumSisuFlag, &TMainState::mnSumSisu};
const TSwitch kTrendSma{&TSettingsRec::DispTrendSmaFlag, &TMainState::mnTrendSMA};
const TSwitch kTrendLine{&TSettingsRec::TrendLineFlag, &TMainState::mnTrendLine};
const TSwitch kEnvelope{&TSettingsRec::EnvelopeFlag, &TMainState::mnEnvelope};
const TSwitch kBollinger{&TSettingsRec::BollingerFlag, &TMainState::mnBollinger};
const TSwitch kParabolic{&TSettingsRec::ParabolicFlag, &TMainState::mnParabolic};
const TSwitch kToraku{&TSettingsRec::TorakuRatioFlag, &TMainState::mnTorakuRatio1};
const TSwitch kSanShijo{&TSettingsRec::ThreeSijoZanFlag, &TMainState::mn3SijoZan};
const TSwitch kSaitei{&TSettingsRec::SaiteiZanFlag, &TMainState::mnDispSaiteiZan};
const TSwitch kTotalQuelba{&TSettingsRec::TotalQuelbaSignFlag, &TMainState::mnSGNTotalQuelba};
const TSwitch kTenzokoData{&TSettingsRec::DispTenzokoDataFlag, &TMainState::mnDispTenzokoData};
const TSwitch kTenzokoMark{&TSettingsRec::DispTenzokoMarkFlag, &TMainState::mnDispTenzokoMark};
const TSwitch kRuiseki{&TSettingsRec::DispRuisekiDekidakaFlag, &TMainState::mnDispRuisekiDekidaka};
const TSwitch kSinyo{&TSettingsRec::SinyoFlag, &TMainState::mnSinyoZan};
const TSwitch kFibonacci{&TSettingsRec::DispFibonatchFlag, &TMainState::mnFibonacciReTracement};
const TSwitch kTatiai{&TSettingsRec::DispTatiaiFlag, &TMainState::mnDispTatiai};
const TSwitch kFixMemori{&TSettingsRec::FixMemoriFlag, &TMainState::mnFixMemori};
const TSwitch kFixMemoriAll{&TSettingsRec::FixMemoriAllFlag, &TMainState::mnFixMemoriAll};
const TSwitch kSisuTenkan{&TSettingsRec::SisuTenkanFlag, &TMainState::mnSisuTenkan};
const TSwitch kSisuTenkanAlarm{&TSettingsRec::SisuTenkanAlarmFlag, &TMainState::mnSisuTenkanAlarm};
const TSwitch kPlusCursor{&TSettingsRec::PlusCursorFlag, &TMainState::mnPlusCursor};

// The signs ClearTradeSigns turns off, in its order.
const TSwitch kTradeSigns[] = {
    kInpulse,
    kHLBand,
    kCross,
    kUnify,
    {&TSettingsRec::SwingIndexFlag, &TMainState::mnSwingIndex},
    {&TSettingsRec::DispBollingerSignFlag, &TMainState::mnBollingerSign},
    {&TSettingsRec::DispDirectionalMovementFlag, &TMainState::mnDirectionalMovement},
    {&TSettingsRec::VolaSignFlag, &TMainState::mnVolaSign},
    {&TSettingsRec::ReactionTrendFlag, &TMainState::mnReactionTrend},
    kTrendSma,
    {&TSettingsRec::TFBreakoutFlag, &TMainState::mnTFBreakOut},
    {&TSettingsRec::ThermostatFlag, &TMainState::mnThermostat},
    {&TSettingsRec::KingKeltnerFlag, &TMainState::mnKingKeltner},
    {&TSettingsRec::DispCrossIdoHeikinWithStopFlag, &TMainState::mnCrossIdoHeikinWithStop},
    kTrendLine,
    kEnvelope,
    kParabolic,
    {&TSettingsRec::PatternFlag, &TMainState::mnPattern},
};

// ThreeChartClick uses the same test to decide whether the current chart kind can go into a
// composite display.
bool SignKind(uint8_t kind) { return kind == 0 || kind == 3 || kind == 5; }

// The signs work only on the normal chart in candles, line or bar chart.
bool SignRefused() { return Refuse(S().DispMode != 8 || !SignKind(S().ChartKind)); }

// Chart kinds the price bands can be drawn over.
bool BandKind(uint8_t kind) {
    // Covers the three sign kinds and four more. When a band is turned on over a kind not listed
    // here, the click handler first switches the chart to kind 0.
    return kind == 0 || kind == 3 || kind == 5 || kind == 6 || kind == 12 || kind == 14 || kind == 15;
}

// The parameter input shared by the Bollinger bands and the envelope.
struct TBandInput {
    // DayTag heads the input's title when AshiKind is 0 and OtherTag for other values, so the user
    // sees which bars the parameters are for.
    const char* DayTag;
    const char* OtherTag;
    const char* Name;
    const char* Prompt;
    const char* Refusal;
    // Period and Widths point into TSisuPeriodTable, so AskBandParameters reads and writes the
    // right set without knowing which band it serves. Widths names a whole array of three.
    int32_t TSisuPeriodTable::*Period;
    float (TSisuPeriodTable::*Widths)[3];
    TSwitch Switch;
    // The menu item whose caption is rewritten with the accepted answer.
    const char* Item;
};

// The two inputs differ only in texts, table fields, switch and menu item; a further band of this
// form needs just another entry.
const TBandInput kBollingerInput{
    "＜日足＞ ", "＜週、月足＞ ", "ボリンジャー・バンド条件指定",
    "基本周期とﾊﾞﾝﾄﾞ幅(倍数)を最大3つ入力(ex 13,1,2,3)。", "計算周期が不足です(ex 13,1,2,3)。",
    &TSisuPeriodTable::BollingerPeriod, &TSisuPeriodTable::BollingerWidths, kBollinger, "mnBollingerRate"};
const TBandInput kEnvelopeInput{
    "＜日足＞", "＜週、月足＞", "エンベロープ条件指定(％)",
    "基本周期とカイリ(%)を最大3つ入力(ex 13,2,4,6)。", "計算周期が不足です。(ex 13,20",
    &TSisuPeriodTable::EnvelopePeriod, &TSisuPeriodTable::EnvelopeRates, kEnvelope, "mnEnvelopeRate"};

// The period is fields[1] and the first width fields[2]; both must be non-zero. The count is
// tested first, so fields an answer did not fill are not judged. "13,2" passes, while "13" and
// "13,0,2" are refused.
bool BandAnswerAccepted(const TFieldTable& fields, int32_t count) {
    return count >= 2 && TextToInt(fields[1]) != 0 && TextToInt(fields[2]) != 0;
}

void AskBandParameters(const TBandInput& in) {
    RewindWidePage();
    TSisuPeriodTable& t = SisuPeriodTable;
    // A reference to the array in the table, not a copy, so the text offered below shows the
    // values stored now.
    const float(&widths)[3] = t.*(in.Widths);
    TFieldTable fields;
    std::string answer;
    int32_t count = 0;
    for (;;) {
        const std::string title = std::string(S().AshiKind == 0 ? in.DayTag : in.OtherTag) + in.Name;
        // The offered text has the order in which the answer is split, period first and then three
        // widths, so confirming it unchanged enters the present values again.
        const std::string stored = NumToText(static_cast<float>(t.*(in.Period))) + "," + FloatToText1(widths[0]) +
                                   "," + FloatToText1(widths[1]) + "," + FloatToText1(widths[2]);
        bool confirmed = false;
        answer = InputBox(title, in.Prompt, stored, &confirmed).substr(0, 255);
        count = SplitFields(',', answer, fields);
        // Cancelling with acceptable stored values also leaves the loop here, so the steps below
        // run then too and the band is switched on.
        if (BandAnswerAccepted(fields, count)) break;
        // Cancel gives the stored values: when they are refused too, asking again could
        // never end.
        if (!confirmed) return;
        ShowMessage(in.Refusal);
        WarningBeep();
    }
    // The caption shows the answer as typed, not the numbers parsed from it.
    MainState.MenuItemStates.Caption(in.Item) = "  〃   ﾊﾟﾗﾒｰﾀの設定(" + answer + ")";
    t.*(in.Period) = TextToInt(fields[1]);
    float(&target)[3] = t.*(in.Widths);
    // Width k comes from field k + 2 and exists only when count is at least k + 2. "13,2" has two
    // fields and gives the widths 2, 0 and 0, so no old second or third width stays behind.
    for (int32_t k = 0; k < 3; ++k) target[k] = count >= k + 2 ? TextToFloat(fields[k + 2]) : 0.0f;
    S().RangeStartDno = 0;
    // Entering parameters turns the band on. Set is used instead of Toggle so that a band already
    // shown is not switched off by changing its numbers.
    Set(in.Switch, true);
    SavePeriods();
    Paint();
}

// The PLdot and SAR periods: an answer of 0 keeps the period, the rest happens anyway.
void AskPeriod(const char* title, const char* prompt, int32_t& period, const char* item) {
    // The present period is offered as the answer, so confirming it unchanged stores the same
    // number again.
    const std::string answer = InputBox(title, prompt, NumToText(static_cast<float>(period))).substr(0, 255);
    const int32_t n = TextToInt(answer);
    if (n != 0) {
        // period refers to the caller's settings field, so this assignment is what stores the new
        // value; it has to come before SavePeriods.
        period = n;
        MainState.MenuItemStates.Caption(item) = "   〃     ﾊﾟﾗﾒｰﾀｰ(" + std::to_string(n) + ")";
    }
    SavePeriods();
    M().SuppressPaint = 0;
    Paint();
}

// Common end of the market panel and tops-and-bottoms commands. SuppressPaint is cleared before
// the paint is asked for, not after it.
void PanelEnd() {
    M().SuppressPaint = 0;
    Paint();
}

// A line edit in progress is ended even when the command is then refused. Only display modes 8 and
// 3 let the fixed scale commands through.
bool FixedScaleRefused() {
    Window().EndLineEdit();
    return Refuse(S().DispMode != 8 && S().DispMode != 3);
}

// The composite charts: item, settings-page box and display mode of each.
struct TThreeChart {
    uint8_t Mode;
    bool TMainState::*Item;
    bool TMainState::*Box;
};
// ThreeChartClick looks modes up here and also walks the whole table to clear the rows not chosen,
// so a new composite mode needs a row to take part in that.
const TThreeChart kThreeCharts[] = {
    {5, &TMainState::mnThreeChart2, &TMainState::chThreeChart2},
    {6, &TMainState::mnThreeChart3, &TMainState::chThreeChart3},
    {7, &TMainState::mnThreeChart4, &TMainState::chThreeChart4},
};

}  // namespace

// Callers that toggle a sign must read its check before this call, since it ends up off. kTriple
// and kBollinger are not in the table and keep their state.
void ClearTradeSigns(bool averagesOff) {
    SetAverages(!averagesOff);
    // Dropped only while DispSumSisuMarkFlag is set; otherwise this display stays on through a
    // change of signs.
    if (S().DispSumSisuMarkFlag) Set(kSumSisu, false);
    for (const TSwitch& sw : kTradeSigns) Set(sw, false);
    // Only a menu check is cleared here; there is no settings flag written with it.
    M().mnInstantP = false;
}

void InpulseSystemClick() {
    Guarded([] {
        if (SignRefused()) return;
        // Read before ClearTradeSigns, which clears this very check. Read afterwards it would be
        // false each time, and a second click could not turn the sign off.
        const bool was = M().mnInpulseSystem;
        ClearTradeSigns(false);
        Set(kInpulse, !was);
        Paint();
    });
}

void TripleMomentumClick() {
    Guarded([] {
        if (SignRefused()) return;
        // The trading signs are left alone here. Turning this on brings the averages and drops
        // kSumSisu; turning it off changes neither of them.
        if (Toggle(kTriple)) {
            SetAverages(true);
            Set(kSumSisu, false);
        }
        ShowChart();
    });
}

void CrossIdoHeikinClick() {
    Guarded([] {
        if (SignRefused()) return;
        const bool was = M().mnCrossIdoHeikin;
        // The averages are hidden while this sign is shown.
        ClearTradeSigns(true);
        Set(kCross, !was);
        // Switching the sign off brings the averages back, undoing what ClearTradeSigns(true) did
        // two steps earlier. When the sign goes on, they stay hidden.
        if (was) SetAverages(true);
        ShowChart();
    });
}

void UnifySignClick() {
    Guarded([] {
        if (SignRefused()) return;
        const bool was = M().mnUnifySign;
        ClearTradeSigns(false);
        Set(kUnify, !was);
        RefreshMenuCaptions();
        ShowChart();
    });
}

void HLBand1Click() {
    Guarded([] {
        // Unlike the sign commands above, this one has no SignRefused test, so display mode and
        // chart kind do not stop it.
        RewindWidePage();
        const bool was = M().mnHLBand1;
        ClearTradeSigns(true);
        Set(kHLBand, !was);
        // Turning the band on drops the first sign flag; turning it off does not bring that flag
        // back.
        if (!was) S().SignFlags[0] = false;
        if (was) SetAverages(true);
        M().SuppressPaint = 0;
        Paint();
    });
}

void SumSisuClick() {
    Guarded([] {
        RewindWidePage();
        // ClearTradeSigns may clear kSumSisu too, depending on DispSumSisuMarkFlag, so the old
        // check is noted first.
        const bool was = M().mnSumSisu;
        ClearTradeSigns(false);
        Set(kSumSisu, !was);
        if (!was) {
            SetAverages(true);
            // kTriple is outside the table of ClearTradeSigns and needs its own line.
            // TripleMomentumClick does the reverse, so that the two are not switched on together.
            Set(kTriple, false);
            Set(kTrendSma, false);
        }
        // AshiKind 0 has its own count and the other kinds share a second one. A count of 0
        // becomes 3 in both cases; a negative one is replaced only for AshiKind 0. This runs
        // whether the display goes on or off.
        if (S().AshiKind == 0) {
            if (S().SimMaxDispSumSisu <= 0) S().SimMaxDispSumSisu = 3;
        } else if (S().SimShuashiMaxDispSumSisu == 0) {
            S().SimShuashiMaxDispSumSisu = 3;
        }
        Paint();
    });
}

void EnvelopeClick() {
    Guarded([] {
        RewindWidePage();
        if (Toggle(kEnvelope)) {
            if (!BandKind(S().ChartKind)) SetChartKind(0, false);
            SetAverages(false);
            // The envelope shuts out the Bollinger bands and the three other overlays named here.
            // BollingerClick does the same with the envelope in its list.
            for (const TSwitch& sw : {kTrendLine, kParabolic, kHLBand, kBollinger}) Set(sw, false);
            M().mnItimekinko = false;
        } else {
            // Only the averages come back on switching off; the overlays dropped when the envelope
            // went on stay off.
            SetAverages(true);
        }
        Paint();
    });
}

void BollingerClick() {
    Guarded([] {
        RewindWidePage();
        if (Toggle(kBollinger)) {
            if (!BandKind(S().ChartKind)) {
                SetChartKind(0, false);
                Set(kBollinger, true);  // the chart kind switch turned the bands off
            }
            SetAverages(false);
            for (const TSwitch& sw : {kTrendLine, kParabolic, kHLBand, kEnvelope}) Set(sw, false);
        } else {
            // Switching the bands off puts the chart back to kind 0 whatever it was, for example
            // from kind 3. EnvelopeClick leaves the kind alone when it switches off.
            SetChartKind(0, false);
            SetAverages(true);
        }
        Paint();
    });
}

void BollingerRateClick() {
    Guarded([] { AskBandParameters(kBollingerInput); });
}

void EnvelopeRateClick() {
    Guarded([] { AskBandParameters(kEnvelopeInput); });
}

void PLdotNumClick() {
    Guarded([] {
        AskPeriod("PDdotのﾊﾟﾗﾒｰﾀｰ設定", "PLdotの計算周期を入力して下さい。", S().ChartPLDotNum, "mnPLdotNum");
    });
}

void SARNumClick() {
    Guarded([] { AskPeriod("SARのﾊﾟﾗﾒｰﾀｰ設定", "SARの計算周期を入力して下さい。", S().ChartSarNum, "mnSARNum"); });
}

void DispTenzokoDataClick() {
    Guarded([] {
        RewindWidePage();
        // The flag decides here, not the check, and Set then brings the check into line with it.
        Set(kTenzokoData, !S().DispTenzokoDataFlag);
        Paint();
    });
}

void DispTenzokoMarkClick() {
    Guarded([] {
        Set(kTenzokoMark, !S().DispTenzokoMarkFlag);
        // Marks bring the data with them, so both are on after the marks go on. Switching the
        // marks off leaves the data as it is.
        if (S().DispTenzokoMarkFlag) Set(kTenzokoData, true);
        PanelEnd();
    });
}

void SPTenzokoRateClick() {
    Guarded([] {
        float& ratio = SisuPeriodTable.SpTenzokoRatio;
        const float x = TextToFloat(InputBox("天底ﾚｼｵ(%)の設定", "天底ﾚｼｵ(%)を入力して下さい。", FloatToText1(ratio)));
        // An answer of 0 changes neither ratio nor caption and saves nothing, but the chart is
        // still repainted.
        if (x != 0) {
            MainState.MenuItemStates.Caption("mnTenzokoRatio") = "  〃   ﾚｼｵの設定( " + FloatToText1(x) + "％)";
            // ratio refers to the field in SisuPeriodTable, so it must be assigned before
            // SavePeriods.
            ratio = x;
            SavePeriods();
        }
        PanelEnd();
    });
}

void TorakuRatio1Click() {
    Guarded([] {
        Set(kToraku, !S().TorakuRatioFlag);
        // A further copy of the switch, taken after Set has inverted the flag, so it holds the new
        // state.
        M().dkTorakuRatio1 = S().TorakuRatioFlag;
        Set(kSanShijo, false);
        Set(kSaitei, false);
        PanelEnd();
    });
}

void ThreeSijoZanClick() {
    Guarded([] {
        // The other two panels below go off on either click, even when this one is itself being
        // switched off.
        Set(kSanShijo, !S().ThreeSijoZanFlag);
        Set(kToraku, false);
        Set(kSaitei, false);
        PanelEnd();
    });
}

void DispSaiteiZanClick() {
    Guarded([] {
        RewindWidePage();
        // Here the other panels are dropped only when this one goes on, and kTotalQuelba goes with
        // them.
        if (Toggle(kSaitei)) {
            Set(kSanShijo, false);
            Set(kTotalQuelba, false);
            Set(kToraku, false);
        }
        PanelEnd();
    });
}

void DispRuisekiDekidakaClick() {
    Guarded([] {
        // The composite displays, modes 5 to 7, do not take this panel.
        if (Refuse(S().DispMode >= 5 && S().DispMode <= 7)) return;
        RewindWidePage();
        Toggle(kRuiseki);
        PanelEnd();
    });
}

void SinyoZanClick() {
    Guarded([] {
        if (FullCanvasRefused()) return;
        RewindWidePage();
        Toggle(kSinyo);
        Paint();
    });
}

void FibonacciReTracementClick() {
    Guarded([] {
        // Switching on draws the lines over the chart already standing. Switching off needs the
        // whole chart drawn again, since that is how the lines disappear.
        if (Toggle(kFibonacci)) {
            ShowChartMessage(0, false, GetSettingColor(ciChartStr), "フィボナッチ・モード");
            Window().EndLineEdit();
            Set(kTatiai, false);
            DrawFibonacciLines();
        } else {
            ShowChart();
        }
    });
}

void FibonacciProjectionClick() {
    Guarded([] {
        const int32_t issue = M().MeigaraIndex;
        // Issues count from 1, so an index of 0 means none is chosen. The command then ends
        // without a redraw.
        if (issue < 1 || issue > MaxMeigaraCount || MeigaraInfo == nullptr) return;
        TMeigaraInfoRec& info = MeigaraInfo->Rec[issue];
        // Must come before the points are cleared, because a noted first date is what allows the
        // switch to go on. With a date and the flag off, the flag goes on and the points are
        // emptied; without a date only the redraw happens.
        if (!S().DispFibonatchFlag && !info.PointDate1.Empty()) Set(kFibonacci, true);
        if (!info.PointDate1.Empty()) {
            info.PointDate1 = "";
            info.PointDate2 = "";
            info.PointPrice1 = 0;
            info.PointPrice2 = 0;
        }
        ShowChart();
    });
}

void FixMemoriRateClick() {
    Guarded([] {
        // The form is modal, so the paint below runs after it has closed and shows what was
        // entered.
        ShowModalForm("TMemoriForm");
        Paint();
    });
}

void FixMemoriClick() {
    Guarded([] {
        if (FixedScaleRefused()) return;
        if (Toggle(kFixMemori)) {
            Set(kFixMemoriAll, false);
            const int32_t issue = M().MeigaraIndex;
            // Both ends of the scale must be noted for the issue. A high without a low, or no
            // valid issue, counts as not stored and opens the input form.
            const bool stored = MeigaraList != nullptr && issue >= 1 && issue <= MaxMeigaraCount &&
                                !MeigaraList->Rec[issue].MemoriHigh.Empty() &&
                                !MeigaraList->Rec[issue].MemoriLow.Empty();
            if (!stored) FixMemoriRateClick();
        }
        Paint();
    });
}

void FixMemoriAllClick() {
    Guarded([] {
        if (FixedScaleRefused()) return;
        if (Toggle(kFixMemoriAll)) {
            Set(kFixMemori, false);
            // The common scale is one settings field, so no issue is looked up; only an empty
            // field opens the form.
            if (S().FixMemoriAll.Empty()) FixMemoriRateClick();
        }
        Paint();
    });
}

void ThreeChartClick(uint8_t dispMode) {
    Guarded([dispMode] {
        TMainState& m = M();
        const TThreeChart* chosen = nullptr;
        for (const TThreeChart& row : kThreeCharts)
            if (row.Mode == dispMode) chosen = &row;
        // A mode without a row, such as 8, ends here before anything has been changed.
        if (chosen == nullptr) return;
        // Mode 5 replaces an unsuitable chart kind by 0 and goes on, while modes 6 and 7 are
        // refused and leave the kind alone.
        if (dispMode == 5) {
            Window().EndLineEdit();
            if (!SignKind(S().ChartKind)) {
                S().ChartKind = 0;
                SetAverages(true);
            }
        } else if (Refuse(!SignKind(S().ChartKind))) {
            return;
        }
        const bool on = !(m.*(chosen->Item));
        // At most one row keeps its item and box. Clicking 6 while 5 is shown clears row 5 and
        // sets row 6; clicking 6 again makes on false, clears all rows and returns DispMode to 8
        // below.
        for (const TThreeChart& row : kThreeCharts) m.*(row.Item) = m.*(row.Box) = on && &row == chosen;
        S().DispMode = on ? dispMode : 8;
        S().RangeStartDno = 0;
        Layout();
        ShowChart();
    });
}

void PlusCursorClick() {
    Guarded([] {
        InvertEach(kPlusCursor);
        Paint();
    });
}

void SisuTenkanClick() {
    Guarded([] {
        Set(kSisuTenkan, !S().SisuTenkanFlag);
        Paint();
    });
}

void SisuTenkanAlarmClick() {
    Guarded([] {
        InvertEach(kSisuTenkanAlarm);
        Paint();
    });
}

void SmallIconClick() {
    Guarded([] {
        // This switch has no settings flag; the menu check is its only copy in memory.
        M().mnSmallIcon = !M().mnSmallIcon;
        // The item promises the next start, which reads the switch from the registry.
        TRegistryIniFile().WriteBool("TMainform", "SmallIcon", M().mnSmallIcon);
        Paint();
    });
}

void SetTradeClick() {
    Guarded([] {
        ShowModalForm("TTradeForm");
        Paint();
    });
}

void InstantPClick() {
    Guarded([] {
        if (SignRefused()) return;
        std::string text;
        const int32_t n = DotButtonOfWidth(S().AshiDot, text);
        // The buttons are released before one is pressed, so that the one matching the current bar
        // width is left down.
        ReleaseDotButtons();
        M().DotBtnDown[n] = true;
        M().mnDotBtn[n] = true;
        ShowChart();
    });
}

const std::vector<TOverlayCommand>& OverlayCommands() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. Names are the lookup keys and do not follow one pattern: some begin with sb,
    // others with mn.
    static const std::vector<TOverlayCommand> rows = {
        {"sbEnvelopeClick", EnvelopeClick},
        {"mnEnvelopeRateClick", EnvelopeRateClick},
        {"mnBollingerClick", BollingerClick},
        {"mnBollingerRateClick", BollingerRateClick},
        {"mnFixMemoriClick", FixMemoriClick},
        {"mnHLBand1Click", HLBand1Click},
        {"mnSetTradeClick", SetTradeClick},
        {"mnCrossIdoHeikinClick", CrossIdoHeikinClick},
        {"mnTorakuRatio1Click", TorakuRatio1Click},
        {"mnDispRuisekiDekidakaClick", DispRuisekiDekidakaClick},
        {"mnDispSaiteiZanClick", DispSaiteiZanClick},
        {"mnSumSisuClick", SumSisuClick},
        {"mn3SijoZanClick", ThreeSijoZanClick},
        {"mnDispTenzokoDataClick", DispTenzokoDataClick},
        {"sbSinyoZanClick", SinyoZanClick},
        {"mnTripleMomentumClick", TripleMomentumClick},
        {"mnSisuTenkanClick", SisuTenkanClick},
        {"mnThreeChart4Click", [] { ThreeChartClick(7); }},
        {"mnThreeChart2Click", [] { ThreeChartClick(5); }},
        {"mnThreeChart3Click", [] { ThreeChartClick(6); }},
        {"mnFixMemoriAllClick", FixMemoriAllClick},
        {"mnFibonacciReTracementClick", FibonacciReTracementClick},
        {"mnFibonacciProjectionClick", FibonacciProjectionClick},
        {"mnInpulseSystemClick", InpulseSystemClick},
        {"mnUnifySignClick", UnifySignClick},
        {"mnPLdotNumClick", PLdotNumClick},
        {"mnSARNumClick", SARNumClick},
        {"mnDispTenzokoMarkClick", DispTenzokoMarkClick},
        {"mnSPTenzokoRateClick", SPTenzokoRateClick},
        {"sbPlusCursorClick", PlusCursorClick},
        {"mnSisuTenkanAlarmClick", SisuTenkanAlarmClick},
        {"mnSmallIconClick", SmallIconClick},
        {"sbInstantPClick", InstantPClick},
        {"mnDataPageRightClick", DataPageRightClick},
        {"mnMemoriRightClick", MemoriRightClick},
        {"mnOshimeModoriClick", OshimeModoriClick},
        {"mnDispRealTimeDataClick", DispRealTimeDataClick},
    };
    return rows;
}
