/*
 * Drives a settings page whose items choose the chart kind, a price overlay, the content of the
 * volume pane and the signs drawn on the chart. SetteiChecks holds what the page shows, while
 * Settings and the menu checks of MainState hold what the program uses, so the handlers have to
 * keep the three in step. SetteiControlMouseDown picks a handler by the item's group; the handler
 * runs a menu command or sets the state itself, in several cases depending on the jump option.
 * ShowSetteiPage works the other way and fills the items from Settings and MainState.
 */
#include "pages/settei_page.h"

#include "chart/chart_kind.h"
#include "chart/display_commands.h"
#include "chart/paint_entry.h"
#include "commands/command_handlers.h"
#include "pages/flag_page.h"
#include "pages/page_steps.h"
#include "platform/message_handler.h"

#include <algorithm>

// Indexed by the TSetteiCtl value, as is kCtls.
std::array<bool, SetteiCtlCount> SetteiChecks = {};

namespace {

using C = TSetteiCtl;
using L = TSetteiLabel;

const char* const kGroups[SetteiGroupCount] = {"チャート種別", "株価指標", "出来高欄指標", "その他"};

// Rows stand in the order of the TSetteiCtl values, because Index(c) picks them directly; an item
// inserted in only one of the two places shifts all rows after it. The first text is also passed
// as the sender of menu commands. The last two values are the group and whether the item is a
// radio item of it.
const TSetteiCtlRow kCtls[SetteiCtlCount] = {
    {"chRosokuAshi", "ローソク足", 0, true},
    {"chBar", "バーチャート", 0, true},
    {"chOresen", "折れ線チャート", 0, true},
    {"chARMS", "出来高対応チャート", 0, true},
    {"chSinneAshi", "新値足", 0, true},
    {"chKagiAshi", "カギ足", 0, true},
    {"chNeriAshi", "練り足", 0, true},
    {"chHeikinAshi", "平均足", 0, true},
    {"chPandF", "Ｐ＆Ｆ", 0, true},
    {"chKokonoe1", "八重咲く菊の ＊＊ 罫線", 0, true},
    {"chKokonoe2", "　同　上　（髭付き）", 0, true},
    {"chThreeChart2", "複合チャート(週,日)", 0, false},
    {"chThreeChart3", "複合チャート(月,週,日)", 0, false},
    {"chThreeChart4", "複合チャート(月,日)", 0, false},
    {"crKabukaIdo", "株価移動平均線", 1, true},
    {"crItimoku", "一目均衡表", 1, true},
    {"crBollinger", "ボリンジャーバンド", 1, true},
    {"crEnvelope", "エンベロープ", 1, true},
    {"crHLBand1", "ＨＬバンド１", 1, true},
    {"crSAR", "ＳＡＲ", 1, true},
    {"crParabolic", "パラボリック", 1, true},
    {"crPLDot", "ＰＬドット", 1, true},
    {"crNValue", "Ｎ値の時系列表示", 1, true},
    {"dkDekidaka", "出来高のみ", 2, true},
    {"dkDekidakaIdo", "出来高移動平均線", 2, true},
    {"dkTorakuRatio1", "騰落レシオ", 2, true},
    {"dkTorakuRatio2", "騰落レシオ2", 2, true},
    {"dkSaiteizan", "裁定残", 2, true},
    {"dkSinyozan", "信用残", 2, true},
    {"dkRiskSisu", "リスク指数", 2, true},
    {"op3tencharge", "３点チャージサイン(任意)", 3, false},
    {"opOshimeModori", "押目買い、戻売りサイン", 3, false},
    {"opChugensen", "中源線", 3, false},
    {"opSinohara", "篠原レシオ", 3, false},
    {"opYosoChart", "予想データチャート", 3, false},
    {"opTotalSumSisu", "総合指数サイン", 3, false},
    {"DispChartOfClick1", "クリックで即、チャート表示画面へ移行。", SetteiNoGroup, false},
};

// Rows follow the order of TSetteiLabel, which indexes them. The last two texts are the command
// and the sender it is run with. The 額 and 率 labels of chKagiAshi and chNeriAshi share their
// commands and differ only in the sender.
const TSetteiLabelRow kLabels[SetteiLabelCount] = {
    {"prSinneAshi", "P", C::chSinneAshi, "mnSinneAshiNumClick", "mnSinneAshiNum"},
    {"prKagiAshiP", "額", C::chKagiAshi, "mnKagiAshiNehabaClick", "mnKagiAshiNehaba"},
    {"prKagiAshiR", "率", C::chKagiAshi, "mnKagiAshiRituClick", "mnKagiAshiRitu"},
    {"prNeriAshiP", "額", C::chNeriAshi, "mnKagiAshiNehabaClick", "mnNeriAshiNehaba"},
    {"prNeriAshiR", "率", C::chNeriAshi, "mnKagiAshiRituClick", "mnNeriAshiRitu"},
    {"prHeikinAshi", "P", C::chHeikinAshi, "mnSetHeikinAshiClick", "mnSetHeikinAshi"},
    {"prPandF", "P", C::chPandF, nullptr, nullptr},  // the indicator parameter window
    {"prItimoku", "P", C::crItimoku, "mnSetSisuClick", "mnSetSisu"},
    {"prBollinger", "P", C::crBollinger, "mnBollingerRateClick", "mnBollingerRate"},
    {"prEnvelope", "P", C::crEnvelope, "mnEnvelopeRateClick", "mnEnvelopeRate"},
    {"prHLBand", "P", C::crHLBand1, nullptr, nullptr},
    {"prSAR", "P", C::crSAR, "mnSARNumClick", "mnSARNum"},
    {"prParabolic", "P", C::crParabolic, "mnParabolicParameterClick", "mnParabolicParameter"},
    {"prPLDot", "P", C::crPLDot, "mnPLdotNumClick", "mnPLdotNum"},
    {"prNValue1", "P", C::crNValue, "mnNValueParameterClick", "mnNValueParameter"},
    {"prNValue2", "損", C::crNValue, "mnNValueSongiriLevelClick", "mnNValueSongiriLevel"},
    {"prTorakuRatio", "P", C::dkTorakuRatio1, nullptr, nullptr},
    {"prRiskSisu", "P", C::dkRiskSisu, nullptr, nullptr},
    {"prSaiteizan", "ﾃﾞｰﾀ", C::dkSaiteizan, "mnEditSaiteiZanClick", "mnEditSaiteiZan"},
    {"pr3tenCharge", "P", C::op3tencharge, nullptr, nullptr},
    {"prOshimeModori", "P", C::opOshimeModori, nullptr, nullptr},
    {"prChugensen", "P", C::opChugensen, nullptr, nullptr},
    {"prSinoharaRatio", "P", C::opSinohara, "mnSinoharaParameterClick", "mnSinoharaParameter"},
};

TMainState& M() { return MainState; }
TSettingsRec& S() { return Settings; }
bool& Box(C c) { return SetteiChecks[static_cast<int32_t>(c)]; }
int32_t Index(C c) { return static_cast<int32_t>(c); }

// A radio item turned on turns the others of its group off.
void SetRadio(C c) {
    // Only radio items are cleared. The three chThreeChart items share group 0 but are not radio
    // items, so choosing a chart kind leaves them as they are.
    const int32_t group = kCtls[Index(c)].Group;
    for (int32_t i = 0; i < SetteiCtlCount; ++i)
        if (kCtls[i].Radio && kCtls[i].Group == group) SetteiChecks[i] = false;
    Box(c) = true;
}

// Turning an item off touches no other item, so a group can be left without a marked radio item.
void SetRadio(C c, bool on) {
    if (on)
        SetRadio(c);
    else
        Box(c) = false;
}

// The flag becomes its opposite and the menu check follows it; gives the new state.
bool Invert(bool TSettingsRec::*flag, bool TMainState::*check) {
    // The old state is read from Settings, not from the menu check, so a check that has drifted is
    // brought back in line.
    const bool on = !(S().*flag);
    page_steps::SetBoth(flag, check, on);
    return on;
}

bool Jumping() { return Box(C::DispChartOfClick1); }

// The chart page in front, painting allowed again.
void JumpPage() {
    MainWindowServices().ShowChartPage();
    M().SuppressPaint = 0;
}

void Run(const char* name, const char* sender) { CommandHandlers().Run(name, sender); }

// With the jump option: the chart page and the menu command of the choice. False when the
// command did not run (no jump, or a command not there), so that the page sets the choice
// itself.
bool JumpAndRun(const char* name, const char* sender) {
    if (!Jumping()) return false;
    // Done before the command is looked for: when the command is not there, the result is false
    // but the chart page is already in front.
    JumpPage();
    return CommandHandlers().Run(name, sender);
}

void LayoutShown(bool redraw) { MainWindowServices().LayoutMainWindow(redraw, M().MeigaraIndex); }

bool CandlesBarsOrLine() { return Box(C::chRosokuAshi) || Box(C::chBar) || Box(C::chOresen); }

void ThreeChart(C c) {
    TSettingsRec& s = S();
    TMainState& m = M();
    static bool TMainState::*const items[3] = {&TMainState::mnThreeChart2, &TMainState::mnThreeChart3,
                                               &TMainState::mnThreeChart4};
    const C boxes[3] = {C::chThreeChart2, C::chThreeChart3, C::chThreeChart4};
    // Needs the three chThreeChart values to follow each other in TSetteiCtl. For chThreeChart3
    // own is 1 and the mode 6; ShowSetteiPage reads the same modes 5 to 7 back.
    const int32_t own = Index(c) - Index(C::chThreeChart2);
    const int32_t mode = 5 + own;
    m.ThreeChartOn = true;
    // A second press of the running mode goes back to mode 8 with all three menu items off. The
    // caller still lays out the window afterwards.
    if (s.DispMode == mode) {
        s.DispMode = 8;
        for (bool TMainState::*item : items) m.*item = false;
        Box(c) = false;
        return;
    }
    // The combined charts keep kinds 0, 3 and 5; another kind falls back to 0.
    if (s.ChartKind != 0 && s.ChartKind != 3 && s.ChartKind != 5) s.ChartKind = 0;
    s.DispMode = static_cast<uint8_t>(mode);
    // Sets menu item and box together. As SetRadio does not cover these items, they exclude each
    // other only through this loop: chThreeChart4 gives off, off, on.
    for (int32_t i = 0; i < 3; ++i) m.*items[i] = Box(boxes[i]) = i == own;
}

// Kagi, renko and P&F cannot be drawn for many issues at once: true when refused.
bool RefusedInWideDisplay(C c) {
    if (S().DispMode != 4) return false;
    const char* text = c == C::chKagiAshi   ? "カギ足の複数表示は非サポートです。"
                       : c == C::chNeriAshi ? "練り足の複数表示は非サポートです。"
                                            : "Ｐ＆Ｆの複数表示は非サポートです。";
    ShowMessage(text);
    return true;
}

// Ties a price overlay item to its menu command and to the flag and menu check that are set
// directly when the command does not run.
struct TOverlayRow {
    C Ctl;
    const char* Command;
    bool TSettingsRec::*Flag;  // null: ichimoku, a chart kind of its own
    bool TMainState::*Check;
};

const TOverlayRow kOverlays[] = {
    {C::crKabukaIdo, "sbKabukaIdoClick", &TSettingsRec::KabukaIdoFlag, &TMainState::mnKabukaido},
    {C::crItimoku, "sbItimeClick", nullptr, &TMainState::mnItimekinko},
    {C::crBollinger, "mnBollingerClick", &TSettingsRec::BollingerFlag, &TMainState::mnBollinger},
    {C::crEnvelope, "sbEnvelopeClick", &TSettingsRec::EnvelopeFlag, &TMainState::mnEnvelope},
    {C::crHLBand1, "mnHLBand1Click", &TSettingsRec::HLBandFlag, &TMainState::mnHLBand1},
    {C::crSAR, "mnSARClick", &TSettingsRec::SarFlag, &TMainState::mnSAR},
    {C::crParabolic, "mnParabolicClick", &TSettingsRec::ParabolicFlag, &TMainState::mnParabolic},
    {C::crPLDot, "mnPLdotClick", &TSettingsRec::PLDotFlag, &TMainState::mnPLdot},
    {C::crNValue, "mnDispNValueClick", &TSettingsRec::NValueFlag, &TMainState::mnDispNValue},
};

// The volume pane's three switches, which exclude each other: the pane kind, its item, its
// flag and menu check, and the items it turns off.
struct TPaneSwitch {
    // Number that SetDekidakaPaneKind is called with. Only 2, 3 and 6 have a row; it treats 1, 4
    // and 7 in branches of their own.
    int32_t Kind;
    C Own;
    bool TSettingsRec::*Flag;
    bool TMainState::*Check;
    // Counts when the switch goes off. When it goes on, SetRadio clears the other items of the
    // group in any case.
    C Off[4];
};

const TPaneSwitch kPaneSwitches[] = {
    {2, C::dkDekidakaIdo, &TSettingsRec::DekidakaIdoFlag, &TMainState::mnDekidakaIdo,
     {C::dkDekidaka, C::dkTorakuRatio1, C::dkTorakuRatio2, C::dkSinyozan}},
    {3, C::dkTorakuRatio1, &TSettingsRec::TorakuRatioFlag, &TMainState::mnTorakuRatio1,
     {C::dkDekidaka, C::dkDekidakaIdo, C::dkSaiteizan, C::dkSinyozan}},
    {6, C::dkSinyozan, &TSettingsRec::SinyoFlag, &TMainState::mnSinyoZan,
     {C::dkDekidaka, C::dkTorakuRatio1, C::dkTorakuRatio2, C::dkDekidakaIdo}},
};

// One row for each sign item except opYosoChart, which opSignMouseDown handles before it searches
// this table.
struct TSignRow {
    C Ctl;
    const char* Command;
    bool TSettingsRec::*Flag;
    bool TMainState::*Check;
    bool NeedsCandles;  // drawn over candles, bars or the line chart only
    bool Rewind;        // the multi-issue page is painted again
};

const TSignRow kSigns[] = {
    {C::opSinohara, "mnSinoharaClick", &TSettingsRec::SinoharaFlag, &TMainState::mnSinohara, true, false},
    {C::opChugensen, "mnChugensenClick", &TSettingsRec::ChugensenFlag, &TMainState::mnChugensen, true, true},
    {C::op3tencharge, "mn3ChargClick", &TSettingsRec::ThreeChargFlag, &TMainState::mn3Charg, false, false},
    {C::opOshimeModori, "mnOshimeModoriClick", &TSettingsRec::OshimeModoriFlag, &TMainState::mnOshimeModori,
     false, false},
    {C::opTotalSumSisu, "mnSumSisuClick", &TSettingsRec::DispSumSisuFlag, &TMainState::mnSumSisu, false, true},
};

}  // namespace

const char* SetteiGroupCaption(int32_t group) { return kGroups[group]; }
const TSetteiCtlRow& SetteiCtlRow(TSetteiCtl c) { return kCtls[Index(c)]; }
const TSetteiLabelRow& SetteiLabelRow(TSetteiLabel label) { return kLabels[static_cast<int32_t>(label)]; }

void ShowSetteiPage() {
    Guarded([] {
        const TSettingsRec& s = S();
        const TMainState& m = M();
        Box(C::DispChartOfClick1) = s.DispChartOfClickFlag;
        if (s.DispMode >= 5 && s.DispMode <= 7) {
            Box(C::chThreeChart2) = s.DispMode == 5;
            Box(C::chThreeChart3) = s.DispMode == 6;
            Box(C::chThreeChart4) = s.DispMode == 7;
        }
        // Pairs a ChartKind value with its item. A kind that is not listed leaves the marks of
        // group 0 unchanged.
        const std::pair<uint8_t, C> kinds[] = {
            {0, C::chRosokuAshi}, {2, C::chARMS},      {3, C::chOresen},      {5, C::chBar},
            {6, C::chSinneAshi},  {8, C::chKagiAshi},  {9, C::chNeriAshi},    {10, C::chPandF},
            {12, C::chHeikinAshi}, {14, C::chKokonoe1}, {15, C::chKokonoe2},
        };
        for (const auto& [kind, c] : kinds)
            if (s.ChartKind == kind) SetRadio(c);
        const std::pair<bool TMainState::*, C> overlays[] = {
            {&TMainState::mnHLBand1, C::crHLBand1},     {&TMainState::mnPLdot, C::crPLDot},
            {&TMainState::mnSAR, C::crSAR},             {&TMainState::mnParabolic, C::crParabolic},
            {&TMainState::mnKabukaido, C::crKabukaIdo}, {&TMainState::mnItimekinko, C::crItimoku},
            {&TMainState::mnBollinger, C::crBollinger}, {&TMainState::mnEnvelope, C::crEnvelope},
        };
        // The items are radio items, so the loop stops at the first check that is on. The table's
        // order decides which one shows if several are on: mnHLBand1 comes before mnSAR.
        for (const auto& [check, c] : overlays)
            if (m.*check) {
                SetRadio(c);
                // Ichimoku is a chart kind of its own and has no row in the kinds table, so the
                // candle item is marked for it here.
                if (c == C::crItimoku) SetRadio(C::chRosokuAshi);
                break;
            }
        // The first check that is on wins, in the order ratio, moving average, mnSinyoZan; with
        // none of them on the page shows volume only.
        SetRadio(m.mnTorakuRatio1  ? C::dkTorakuRatio1
                 : m.mnDekidakaIdo ? C::dkDekidakaIdo
                 : m.mnSinyoZan    ? C::dkSinyozan
                                   : C::dkDekidaka);
        for (const TSignRow& row : kSigns) Box(row.Ctl) = m.*row.Check;
    });
}

void SetteiControlMouseDown(TSetteiCtl c) {
    // DispChartOfClick1 belongs to no group and falls to the default; DispChartOfClick1Click
    // handles it.
    switch (kCtls[Index(c)].Group) {
        case 0: chRosokuAshiMouseDown(c); break;
        case 1: crKabukaIdoMouseDown(c); break;
        case 2: dkTorakuRatio1MouseDown(c); break;
        case 3: opSignMouseDown(c); break;
        default: break;
    }
}

void chRosokuAshiMouseDown(TSetteiCtl c) {
    Guarded([c] {
        TSettingsRec& s = S();
        TMainState& m = M();
        // These two signs need candles, bars or the line chart, the rule that NeedsCandles states
        // in kSigns, so their boxes go off when another chart is chosen.
        if (c != C::chRosokuAshi && c != C::chBar && c != C::chOresen) Box(C::opSinohara) = Box(C::opChugensen) = false;
        switch (c) {
            case C::chThreeChart2:
            case C::chThreeChart3:
            case C::chThreeChart4: ThreeChart(c); break;
            case C::chRosokuAshi:
                // Candles come with the price moving average: the page item, the setting and the
                // menu check are all put on before the command runs.
                SetRadio(C::crKabukaIdo);
                s.KabukaIdoFlag = m.mnKabukaido = true;
                Run("mnRosokuAshiClick", "chRosokuAshi");
                break;
            case C::chBar:
                // Put to a fixed value first, so that the command starts from the same state
                // whatever chart was shown. The other cases do the same by clearing the menu check
                // of their own chart.
                s.ChartKind = 0;
                Run("sbBarChartClick", "chBar");
                break;
            case C::chOresen:
                s.ChartKind = 0;
                Run("sbOresenClick", "mnOresen");
                break;
            case C::chARMS:
                ClearPriceOverlays();
                m.mnARMS = false;
                Run("sbARMSClick", "chARMS");
                break;
            case C::chSinneAshi:
                ClearPriceOverlays();
                m.mnSinneAshi = false;
                Run("sbSinneAshiClick", "chSinneAshi");
                break;
            case C::chHeikinAshi:
                ClearPriceOverlays();
                m.mnHeikinAshi = false;
                Run("mnHeikinAshiClick", "chHeikinAshi");
                break;
            case C::chKagiAshi:
            case C::chNeriAshi:
            case C::chPandF:
                // The refusal leaves the handler before the overlays are cleared, and also skips
                // the radio mark, the jump and the new layout, so the chart on display stays.
                if (RefusedInWideDisplay(c)) return;
                ClearPriceOverlays();
                if (c == C::chKagiAshi) {
                    m.mnKagiAshi = false;
                    Run("sbKagiAshiClick", "chKagiAshi");
                } else if (c == C::chNeriAshi) {
                    m.mnNeriAshi = false;
                    Run("mnNeriAshiClick", "chNeriAshi");
                } else {
                    s.ChartKind = 0;
                    Run("sbPandFClick", "chPandF");
                }
                break;
            case C::chKokonoe1:
            case C::chKokonoe2:
                m.mnKokonoe1 = c == C::chKokonoe1;
                m.mnKokonoe2 = c == C::chKokonoe2;
                Run(c == C::chKokonoe1 ? "mnKokonoe1Click" : "mnKokonoe2Click", kCtls[Index(c)].Name);
                break;
            default: return;
        }
        // ThreeChart has already set its own boxes, which may now be off; marking them here would
        // undo a second press.
        if (kCtls[Index(c)].Radio) SetRadio(c);
        // The jump comes before the layout because JumpPage sets SuppressPaint to 0, and the
        // layout that follows asks for a redraw.
        if (Jumping()) JumpPage();
        LayoutShown(true);
    });
}

void crKabukaIdoMouseDown(TSetteiCtl c) {
    Guarded([c] {
        TSettingsRec& s = S();
        TMainState& m = M();
        Box(C::opSinohara) = Box(C::opChugensen) = false;
        RewindWidePage();
        const uint8_t k = s.ChartKind;
        // An overlay needs a chart kind from this list. Kagi (8), renko (9) and P&F (10) are not
        // in it and change to kind 0, while 6 and 12 stay.
        if (k != 0 && k != 3 && k != 5 && k != 6 && k != 12 && k != 14 && k != 15) SetChartKind(0, s.KabukaIdoFlag);
        // Called before the chosen row is applied, so that it cannot take back the flag and check
        // set below.
        ClearPriceOverlays();
        for (const TOverlayRow& row : kOverlays) {
            if (row.Ctl != c) continue;
            // When the command ran, it has set the state and only the mark is left to do.
            // Otherwise flag and check are set to true, not inverted, so a second press keeps the
            // overlay on.
            if (!JumpAndRun(row.Command, kCtls[Index(c)].Name)) {
                if (row.Flag != nullptr)
                    s.*row.Flag = true;
                else
                    s.ChartKind = ChartKindIchimoku;
                m.*row.Check = true;
            }
            SetRadio(c);
        }
    });
}

void dkTorakuRatio1MouseDown(TSetteiCtl c) {
    Guarded([c] {
        TSettingsRec& s = S();
        TMainState& m = M();
        RewindWidePage();
        // Read once, as the cases below also depend on it. The chart page is brought to the front
        // before the pane kind changes, and Repaint follows at the end.
        const bool jump = Jumping();
        if (jump) JumpPage();
        switch (c) {
            case C::dkDekidaka:
                SetDekidakaPaneKind(1);
                if (jump) LayoutShown(false);
                break;
            case C::dkDekidakaIdo: SetDekidakaPaneKind(2); break;
            case C::dkTorakuRatio1:
                if (jump) s.ChartTorakuKindNo = 1;
                SetDekidakaPaneKind(3);
                break;
            case C::dkTorakuRatio2:
                if (jump) s.ChartTorakuKindNo = 2;
                SetDekidakaPaneKind(4);
                break;
            case C::dkSaiteizan: SetDekidakaPaneKind(5); break;
            case C::dkSinyozan: SetDekidakaPaneKind(6); break;
            case C::dkRiskSisu:
                if (jump) {
                    m.mnRiskSisu = true;
                    SetDekidakaPaneKind(7);
                    // The menu command turns the risk index on again and redraws.
                    m.mnRiskSisu = false;
                    Run("mnRiskSisuClick", "dkRiskSisu");
                } else {
                    m.mnRiskSisu = !m.mnRiskSisu;
                    SetDekidakaPaneKind(7);
                }
                break;
            default: return;
        }
        // The items that follow a switch show it; the others show the press.
        if (c != C::dkDekidakaIdo && c != C::dkTorakuRatio1 && c != C::dkSinyozan) SetRadio(c);
        page_steps::Repaint();
    });
}

// Changes the volume pane's state and the page items, but does not repaint; that is left to the
// caller. Kinds 2, 3 and 6 are toggles. With DekidakaIdoFlag off, kind 2 turns the other two flags
// off, its own on and marks dkDekidakaIdo; a second call turns flag and mark off again.
void SetDekidakaPaneKind(int32_t kind) {
    TSettingsRec& s = S();
    if (kind == 1) {
        // Volume only means that none of the three switches is on, so all of them are cleared, not
        // inverted.
        for (const TPaneSwitch& other : kPaneSwitches) page_steps::SetBoth(other.Flag, other.Check, false);
        for (C c : {C::dkTorakuRatio1, C::dkTorakuRatio2, C::dkDekidakaIdo, C::dkSinyozan}) Box(c) = false;
        SetRadio(C::dkDekidaka);
        s.ChartTorakuKindNo = 1;
    } else if (kind == 4) {
        s.ChartTorakuKindNo = 2;
    } else if (kind == 7) {
        page_steps::SetBoth(&TSettingsRec::RiskSisuFlag, &TMainState::mnRiskSisu, true);
        SetRadio(C::dkRiskSisu);
    }
    for (const TPaneSwitch& row : kPaneSwitches) {
        if (row.Kind != kind) continue;
        for (C c : row.Off) Box(c) = false;
        // The row's own flag is left out, since Invert still has to read its old state; clearing
        // it here would make each press turn it on.
        for (const TPaneSwitch& other : kPaneSwitches)
            if (&other != &row) page_steps::SetBoth(other.Flag, other.Check, false);
        SetRadio(row.Own, Invert(row.Flag, row.Check));
        if (kind == 3) s.ChartTorakuKindNo = 1;
    }
}

void opSignMouseDown(TSetteiCtl c) {
    Guarded([c] {
        TMainState& m = M();
        // The forecast chart is shown on the chart page even without the jump option; the option
        // only adds the new layout. Its box is set, never toggled.
        if (c == C::opYosoChart) {
            Box(c) = true;
            MainWindowServices().ShowChartPage();
            m.SuppressPaint = 0;
            Run("mnYosoSimClick", "opYosoChart");
            if (Jumping()) LayoutShown(true);
            return;
        }
        for (const TSignRow& row : kSigns) {
            if (row.Ctl != c) continue;
            // Judged by the boxes of this page, not by Settings.ChartKind. The refusal comes
            // before any flag or box changes.
            if (row.NeedsCandles && !CandlesBarsOrLine()) {
                ShowMessage("ローソク足、バー、折れ線のいずれかが必要です。");
                return;
            }
            if (JumpAndRun(row.Command, kCtls[Index(c)].Name)) {
                // The command decides the new state, so the box takes the flag as the command left
                // it.
                Box(c) = Settings.*row.Flag;
            } else {
                // Without the command the new state is the opposite of what the box shows, and it
                // is written to the setting, the menu check and the box alike.
                const bool on = !Box(c);
                if (row.Rewind) RewindWidePage();
                page_steps::SetBoth(row.Flag, row.Check, on);
                Box(c) = on;
            }
        }
    });
}

void prSinneAshiClick(TSetteiLabel label) {
    const TSetteiLabelRow& row = kLabels[static_cast<int32_t>(label)];
    if (label == L::prPandF) {
        // Set before the modal call, because the next line returns only after the window has
        // closed.
        M().SisuParaPageIndex = 0;
        ShowModalForm("TSisuParameterForm");
    } else if (row.Command != nullptr) {
        Run(row.Command, row.Sender);
    } else {
        return;
    }
    // Reached after the parameter command or window has returned, so the layout is drawn with the
    // values then in force.
    if (Jumping()) {
        JumpPage();
        LayoutShown(true);
    }
}

// The option is held in three places: the setting, this page's box and the box of the flag page.
// Jumping reads the box, so a change to the setting alone has no effect here until ShowSetteiPage
// copies it.
void DispChartOfClick1Click(bool checked) {
    Settings.DispChartOfClickFlag = checked;
    Box(C::DispChartOfClick1) = checked;
    FlagChecks.DispChartOfClick2 = checked;
}

TSetteiLayout SetteiScrollBoxResize(const TSetteiLayoutInput& in) {
    TSetteiLayout out;
    // A window height of 750 gives 48, 751 gives 80.
    const int32_t top = in.WindowHeight <= 750 ? 48 : 80;
    // Centres the first group and gives all groups its left edge. A client width of 1000 with a
    // group 600 wide gives 200; a width of 620 would give 10 and is raised to 20, as is a negative
    // result.
    out.GroupLeft = std::max(20, (in.ClientWidth - in.GroupWidth[0]) / 2);
    out.GroupTop[0] = top;
    // Each group starts 16 below the end of the one before: a top of 48 and a height of 200 put
    // the next at 264. Tops must be filled in ascending order.
    for (int32_t i = 1; i < SetteiGroupCount; ++i)
        out.GroupTop[i] = out.GroupTop[i - 1] + in.GroupHeight[i - 1] + 16;
    out.JumpBoxLeft = out.GroupLeft;
    out.JumpBoxTop = 30;
    const int32_t last = SetteiGroupCount - 1;
    // The scroll range ends 30 to the right of the last group and 20 below it, so it depends on
    // the group positions worked out above.
    out.RangeWidth = out.GroupLeft + in.GroupWidth[last] + 30;
    out.RangeHeight = out.GroupTop[last] + in.GroupHeight[last] + 20;
    return out;
}
