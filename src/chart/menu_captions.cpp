/*
 * Copies Settings into the menu state in one fixed sequence of small steps run by
 * RefreshMenuCaptions. Several steps also write back to Settings, to force flags off, settle
 * exclusions or fill in defaults, so later steps read values that earlier ones have corrected. The
 * user-indicator captions are written first and then read back to label the pane entries, which
 * ties their wording to UserSisuLabel. The captions of the envelope, Bollinger, heikin-ashi and
 * ratio parameters are a separate entry point and not part of that sequence.
 */
#include "chart/menu_captions.h"

#include "core/number_format.h"
#include "core/settings_keys.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/state_queries.h"
#include "data/sisu_panes.h"
#include "data/text_file_captions.h"
#include "platform/faults.h"
#include "signals/sign_settings.h"
#include "state/main_state.h"

#include <string>

namespace {

// Items of features this program does not offer; they stay hidden.
const char* const kHiddenItems[] = {
    "mnAutoKessanData2", "mnDispRealTimeData", "mnNikkei225sakimono", "mnInternetInfo1",
    "mnInternetInfo2", "mnInternetInfo3", "mnTankiSignMeigaraKensaku", "mnMeigaraKensaku",
    "mnQuelbaMeigaraKensaku", "mnSimulationkensaku", "mnKamakubiAshi", "mnSwingIndex",
    "mnBollingerSign", "mnDirectionalMovement", "mnVolaSign", "mnReactionTrend", "mnTrendSMA",
    "mnThermostat", "mnTFBreakOut", "mnKingKeltner", "mnCrossIdoHeikinWithStop", "mnPattern",
    "mnInstantP", "mnTradeSGNout", "mnDispTradeSonekizu", "mnUserSGN", "mnUserSGNParameter",
    "mnTrin", "mnSetTrin", "mnSihyo", "mnTrendLine", "mnDispSikiho", "mnWideSelectUser",
    "mnWideSetUser", "mnSelectUser", "mnSetUser", "mnPandF", "mnPandFParameter", "chPandF",
    "PandFlabel", "mnSGNSineTrend", "mnSGNReverseBand", "mnSGNiguana", "mnSGNhotIPOpullback",
    "mnDLDataFromHP", "mnSGNout", "mnSGNSmashDay", "mnDispTejimaiLine", "mnShohinMenu",
};

const char kLetters[] = "ABCDE";
const char* const kDitto = "   〃   ";

// n must be 1 to 5, giving A to E; it is used as an index without a check.
std::string Letter(int32_t n) { return std::string(1, kLetters[n - 1]); }

// "prefix(name)", or "prefix(★)" for an empty name.
std::string Named(const std::string& prefix, const std::string& name) {
    return prefix + "(" + (name.empty() ? std::string("★") : name) + ")";
}

// Returns a reference into the menu state, so assigning to the result changes the item's caption.
std::string& CaptionOf(const std::string& item) { return MainState.MenuItemStates.Caption(item); }

// Has to run before the other steps: it clears the flags in Settings themselves, not just the menu
// checks, so that the steps copying or evaluating flags later find them off.
void HideUnofferedFeatures() {
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    for (const char* item : kHiddenItems) m.MenuItemStates.SetVisible(item, false);
    m.MenuItemStates.SetEnabled("mnTankiSignMeigaraKensaku", false);
    bool* const forcedOff[] = {
        &s.SwingIndexFlag, &s.DispBollingerSignFlag, &s.DispDirectionalMovementFlag, &s.VolaSignFlag,
        &s.ReactionTrendFlag, &s.DispTrendSmaFlag, &s.ThermostatFlag, &s.TFBreakoutFlag,
        &s.KingKeltnerFlag, &s.DispCrossIdoHeikinWithStopFlag, &s.PatternFlag, &s.UserSgnFlag,
        &s.TrendLineFlag, &s.SelectUserJokenFlag,
    };
    for (bool* flag : forcedOff) *flag = false;
    // SignFlags[0] is left out on purpose of the loop's range: ChecksFromFlags still shows it as
    // mnSGNQuelba.
    for (int k = 1; k <= 3; ++k) s.SignFlags[k] = false;
    m.mnInstantP = m.mnTrendLine = m.mnPandF = false;
    m.mnDispQuelbaSonekizu = m.mnDispTradeSonekizu = s.SimSonekiZuFlag;
}

void ListAndWideItems() {
    const TSettingsRec& s = Settings;
    TMainState& m = MainState;
    CaptionOf("ListKind") = s.DispMeigaraItiranFlag ? "詳細" : "一覧";
    m.mnWideStartFlag = s.WideStartFromOneFlag;
    CaptionOf("mnWideStartFlag") =
        s.WideStartFromOneFlag ? "下記複数銘柄リストの常に最初から表示" : "複数銘柄リストを現表示銘柄から表示";
}

// The advance-decline ratio excludes both balances; the three-market balance excludes the
// ratio and the arbitrage balance.
void MarketPanels() {
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    m.mnFibonacciReTracement = s.DispFibonatchFlag;
    m.mnTorakuRatio1 = s.TorakuRatioFlag;
    // The ratio is tested first, so it wins when several flags are set: with all three on, the two
    // balances are cleared here and the second test below no longer applies. With the ratio off,
    // the three-market balance wins over the arbitrage balance, which stays on only when both
    // others are off.
    if (s.TorakuRatioFlag) {
        m.dkTorakuRatio1 = true;
        s.ThreeSijoZanFlag = s.SaiteiZanFlag = false;
        m.mn3SijoZan = m.mnDispSaiteiZan = false;
    }
    // These two values are fixed on every pass, whatever the settings held before.
    s.ChartTorakuKindNo = 1;
    s.ChartTorakuRatioHeikatuNum = 25;
    m.mn3SijoZan = s.ThreeSijoZanFlag;
    if (s.ThreeSijoZanFlag) {
        s.TorakuRatioFlag = s.SaiteiZanFlag = false;
        m.mnTorakuRatio1 = m.mnDispSaiteiZan = false;
    }
    // Read last, after both exclusions have had their chance to clear the flag.
    m.mnDispSaiteiZan = s.SaiteiZanFlag;
}

// Goes one way, from Settings to the menu, and so depends on HideUnofferedFeatures and
// MarketPanels having settled the flags. The user chart checks set here are provisional, as
// UserCharts may still clear some of them.
void ChecksFromFlags() {
    const TSettingsRec& s = Settings;
    TMainState& m = MainState;
    m.mnThreeChart2 = m.mnThreeChart3 = m.mnThreeChart4 = false;
    m.mnHeikatuKenri = s.HeikatuKenriFlag;
    m.mnHeikatuKenriDeki = s.HeikatuKenriDekiFlag;
    m.mn3Charg = s.ThreeChargFlag;
    m.mnOshimeModori = s.OshimeModoriFlag;
    m.mnOverwriteText1 = s.OverwriteText1Flag;
    m.mnOverWriteText2 = s.OverwriteText2Flag;
    m.mnDispDataBox = m.mnDispData = m.sbDispData = s.DispDataFlag;
    m.mnDispDataInChart = s.DataInChartFlag;
    m.mnDataSamePos = s.DataSamePosFlag;
    m.mnDispSisuInChart = s.SisuInChartFlag;
    m.mnRiskSisu = s.RiskSisuFlag;
    m.mnSGNQuelba = s.SignFlags[0];
    m.MenuItemStates.SetVisible("mnSGNQuelba", true);
    m.mnSGNTotalQuelba = s.TotalQuelbaSignFlag;
    m.mnDispTankiSign = s.DispTankiSignFlag;
    // Element 0 is a filler in both arrays, so that n matches the number in the flag and menu
    // names.
    const bool userCharts[6] = {false, s.UserChart1Flag, s.UserChart2Flag, s.UserChart3Flag,
                                s.UserChart4Flag, s.UserChart5Flag};
    const bool sgnUsers[6] = {false, s.SgnUser1Flag, s.SgnUser2Flag, s.SgnUser3Flag, s.SgnUser4Flag,
                              s.SgnUser5Flag};
    for (int n = 1; n <= 5; ++n) {
        m.mnUserChart[n] = userCharts[n];
        m.mnSGNUser[n] = sgnUsers[n];
    }
    m.mnDispSimSonekizu = m.mnDispQuelbaSonekizu = m.mnDispTradeSonekizu = s.SimSonekiZuFlag;
    m.mnInpulseSystem = s.InpulseSystemFlag;
    m.mnUnifySign = s.DispUnifySignFlag;
    m.mnHLBand1 = s.HLBandFlag;
    m.mnCrossIdoHeikin = s.DispCrossIdoHeikinFlag;
    m.mnTripleMomentum = s.DispTripleMomentumFlag;
    m.mnSumSisu = s.DispSumSisuFlag;
    m.mnDispNValue = s.NValueFlag;
    m.mnDispLastNValue = s.LastNValueFlag;
    m.mnCutOffInterNet = s.CutOffInternetFlag;
    m.mnPLdot = s.PLDotFlag;
    m.mnSAR = s.SarFlag;
    m.mnParabolic = s.ParabolicFlag;
    m.mnSinohara = s.SinoharaFlag;
    m.mnDispTenzokoData = s.DispTenzokoDataFlag;
    m.mnZigZag = s.ZigzagFlag;
    m.mnChugensen = s.ChugensenFlag;
    m.mnDispRuisekiDekidaka = s.DispRuisekiDekidakaFlag;
    // ChartKind holds a single value, so at most one of the four checks from here to kind 13 is
    // set.
    m.mnKokonoe1 = s.ChartKind == 14;
    m.mnKokonoe2 = s.ChartKind == 15;
    m.mnHeikinAshi = s.ChartKind == 12;
    m.mnRosokuAndHeikinAshi = s.ChartKind == 13;
    m.mnJikanChartTimer = false;
}

// "caption(" + the short captions of the overlay's series + ")"; false when the first
// series has no name.
bool OverlayCaption(const ShortString<10>& numbers, const char* item, const char* caption) {
    // Empty captions are left out together with their comma: "A", "" and "C" give "caption(A,C)".
    // The caption is written even when the result is false; the result only tells the caller
    // whether the first series has a name.
    TTextFileNames names;
    TTextFileNames shortCaptions;
    GetTextFileCaptions(numbers.View(), names, shortCaptions);
    std::string joined;
    for (int i = 1; i <= 5; ++i) {
        if (shortCaptions[i].empty()) continue;
        if (!joined.empty()) joined += ",";
        joined += shortCaptions[i];
    }
    CaptionOf(item) = std::string(caption) + "(" + joined + ")";
    return !names[1].empty();
}

void TextOverlayCaptions() {
    const TSettingsRec& s = Settings;
    // Without numbers for the first overlay both captions keep their old text. The second overlay
    // is captioned only after the first one reported a name.
    if (s.OverwriteTextNo1.Empty()) return;
    if (OverlayCaption(s.OverwriteTextNo1, "mnOverwriteText1", "ﾃｷｽﾄ銘柄の重ね書き１"))
        OverlayCaption(s.OverwriteTextNo2, "mnOverWriteText2", "ﾃｷｽﾄ銘柄の重ね書き２");
}

void EndDrags() {
    TMainState& m = MainState;
    // All five states are cleared together, so no grab or drag lasts beyond a refresh.
    m.HigaraSetGrab = m.HigaraLengthGrab = m.MemoDragging = m.PriceLabelDragging = m.ScrollDragArmed = false;
}

// A chart show always leaves the user charts that draw on the full canvas.
void UserCharts() {
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    const std::string names[6] = {"", s.UserChart1Name, s.UserChart2Name, s.UserChart3Name,
                                  s.UserChart4Name, s.UserChart5Name};
    // Pointers rather than copies, because the last loop has to switch the flag off in Settings as
    // well as in the menu.
    bool* const flags[6] = {nullptr, &s.UserChart1Flag, &s.UserChart2Flag, &s.UserChart3Flag,
                            &s.UserChart4Flag, &s.UserChart5Flag};
    const bool fullCanvas[6] = {false, s.FullCanvas1Flag, s.FullCanvas2Flag, s.FullCanvas3Flag,
                                s.FullCanvas4Flag, s.FullCanvas5Flag};
    for (int n = 1; n <= 5; ++n) {
        CaptionOf("mnUserChart" + std::to_string(n)) = Named("ﾕｰｻﾞｰﾁｬｰﾄ" + Letter(n), names[n]);
        m.mnUserChart[n] = *flags[n];
    }
    // Clearing just the menu check would not last: the next refresh would copy the flag back from
    // Settings. User charts without the full canvas flag stay on.
    for (int n = 1; n <= 5; ++n)
        if (m.mnUserChart[n] && fullCanvas[n]) m.mnUserChart[n] = *flags[n] = false;
}

// Fills a grid of five slots by five macros. The name depends on the macro alone, so each slot
// offers the same five captions; mnUser23 is macro 3 in slot 2, and it is checked when
// UserSisuSlotNo(2) is 3.
void UserIndicators() {
    const TSettingsRec& s = Settings;
    TMainState& m = MainState;
    const std::string names[6] = {"", s.UserSisu1Name, s.UserSisu2Name, s.UserSisu3Name,
                                  s.UserSisu4Name, s.UserSisu5Name};
    for (int slot = 1; slot <= 5; ++slot)
        for (int macro = 1; macro <= 5; ++macro) {
            CaptionOf("mnUser" + std::to_string(slot) + std::to_string(macro)) =
                Named("ﾕｰｻﾞｰ指数" + Letter(macro), names[macro]);
            m.mnUser[slot][macro] = UserSisuSlotNo(slot) == macro;
        }
    // Must follow the loop, since the labels it builds are cut out of the mnUser11 to mnUser15
    // captions just written.
    RefreshUserSisuItems();
}

// Writes captions only; the matching checks come from ChecksFromFlags.
void Simulations() {
    const TSettingsRec& s = Settings;
    const std::string names[6] = {"", s.Sim1Name, s.Sim2Name, s.Sim3Name, s.Sim4Name, s.Sim5Name};
    for (int n = 1; n <= 5; ++n)
        CaptionOf("mnSGNUser" + std::to_string(n)) = Named("ｼﾐｭﾚｰｼｮﾝ" + Letter(n), names[n]);
}

// After this step ReadDataWithinChartFlag cannot be on together with a simulation or RiskSisuFlag.
// It is cleared in Settings too and is not turned on again here when those go off.
void PartialLoading() {
    if (!IsSimulationOn() && !Settings.RiskSisuFlag) return;
    Settings.ReadDataWithinChartFlag = false;
    MainState.mnReadDataWithinChart = false;
}

void TankiSigns() {
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    for (int n = 1; n <= 22; ++n) {
        // n counts from 1 while the sign table starts at FirstTankiSignIndex: n = 1 gives exactly
        // that index, and the menu table is read at n - 1 = 0.
        const int sign = n + FirstTankiSignIndex - 1;
        m.mnTankiSGN[n] = s.SignFlags[sign];
        const TSignMenuItem& item = TankiSignMenuItem(n - 1);
        // Item 21 keeps the caption it has, though its check is still updated. Likewise only items
        // 1 to 19 are made visible below; 20 to 22 keep their visibility.
        if (n != 21) CaptionOf(item.ItemName) = s.SignNames[sign].Str() + " [" + item.Tag + "]";
        if (n <= 19) m.MenuItemStates.SetVisible(item.ItemName, true);
    }
    CaptionOf("mnDispSGNOnNDot") =
        "　　〃　　　を指定ﾄﾞｯﾄ以上で表示(" + NumToText(static_cast<float>(s.DispSgnOnNDot)) + ")";
    // Comes after HideUnofferedFeatures has cleared SignFlags 1 to 3, so the recomputation sees
    // them off.
    RecomputeSignOnFlags(s);
}

// Mixes captions with repairs of the settings they show; each default has to be stored before its
// value is put into a caption.
void ParameterDefaults() {
    TSettingsRec& s = Settings;
    const std::string paramPrefix = std::string(kDitto) + "ﾊﾟﾗﾒｰﾀｰ";
    CaptionOf("mnNValueParameter") =
        paramPrefix + "の設定(" + NumToText(static_cast<float>(SisuPeriodTable.NValuePeriod)) + ")";
    CaptionOf("mnNValueSongiriLevel") = SongiriLevelCaption(s.NValueSongiriLevel);
    CaptionOf("mnPLdotNum") = "   〃     ﾊﾟﾗﾒｰﾀｰ(" + NumToText(static_cast<float>(s.ChartPLDotNum)) + ")";
    CaptionOf("mnSARNum") = "   〃     ﾊﾟﾗﾒｰﾀｰ(" + NumToText(static_cast<float>(s.ChartSarNum)) + ")";
    // The kamakubi-ashi chart has no daily or weekly form.
    if (s.ChartKind == 1 && s.AshiKind <= 1) s.AshiKind = 2;
    const float defaults[4] = {0, 0.02f, 0.02f, 0.2f};
    std::string values;
    for (int k = 1; k <= 3; ++k) {
        // Written as a negated comparison so that a NaN is replaced too, along with zero and
        // negative values. Each element is repaired separately, so a valid neighbour is kept.
        if (!(s.ChartParabolic[k] > 0)) s.ChartParabolic[k] = defaults[k];
        if (k > 1) values += ",";
        values += FloatToFixedText(4, 2, s.ChartParabolic[k]);
    }
    CaptionOf("mnParabolicParameter") = paramPrefix + " (" + values + ")";
    // The rate of 50 applies only when neither a rate nor a price is set; either one alone is left
    // untouched.
    if (s.PandFRate == 0 && s.PandFPrice == 0) s.PandFRate = 50;
    CaptionOf("mnSinoharaParameter") = paramPrefix + " (" + NumToText(static_cast<float>(s.ChartSinohara)) + ")";
    // Kinds other than 1 and 2 leave the caption as it was.
    if (s.KigyoGraphKind == 1) CaptionOf("sbTandoku") = "単";
    if (s.KigyoGraphKind == 2) CaptionOf("sbTandoku") = "連";
}

}  // namespace

// The words passed in must bring their own opening bracket, because only the closing one is added
// here.
void WriteParameterCaptions(const std::string& heikinAshiWord, const std::string& tenzokoWord) {
    const TSisuPeriodTable& t = SisuPeriodTable;
    const std::string prefix(kDitto);
    // Gives the period, the three values separated by commas and the closing bracket, so a period
    // of 25 starts the text with "25,". The reference to an array of three makes any other length
    // a compile error.
    auto rates = [](int32_t period, const float (&values)[3]) {
        std::string text = NumToText(static_cast<float>(period));
        for (float v : values) text += "," + FloatToText1(v);
        return text + ")";
    };
    CaptionOf("mnSetHeikinAshi") = prefix + heikinAshiWord + NumToText(static_cast<float>(t.HeikinAshiPeriods[0])) + ")";
    CaptionOf("mnEnvelopeRate") = prefix + "ﾊﾟﾗﾒｰﾀの設定(" + rates(t.EnvelopePeriod, t.EnvelopeRates);
    CaptionOf("mnBollingerRate") = prefix + "ﾊﾟﾗﾒｰﾀの設定(" + rates(t.BollingerPeriod, t.BollingerWidths);
    CaptionOf("mnTenzokoRatio") = prefix + tenzokoWord + FloatToText1(t.SpTenzokoRatio) + "％)";
}

// RefreshMenuCaptions does not call this, so a change to these parameters needs its own call.
void RefreshParameterCaptions() { WriteParameterCaptions("周期の設定(", "ﾚｼｵの設定( "); }

void RefreshMenuCaptions() {
    // The order matters: forced-off flags first, user charts after the general checks they
    // override. A fault in one step leaves the steps after it undone.
    Guarded([] {
        HideUnofferedFeatures();
        ListAndWideItems();
        MarketPanels();
        ChecksFromFlags();
        TextOverlayCaptions();
        EndDrags();
        UserCharts();
        UserIndicators();
        Simulations();
        PartialLoading();
        TankiSigns();
        ParameterDefaults();
    });
}

void RefreshUserSisuItems() {
    TMainState& m = MainState;
    // All checks are cleared first, since the pane loop only sets them; an indicator no longer in
    // a pane would otherwise stay checked.
    for (int slot = 1; slot <= 5; ++slot) m.mnUserSisu[slot] = false;
    const int32_t panes = GetSisuPaneCount();
    for (int pane = 1; pane <= panes && pane <= 6; ++pane) {
        const int32_t kind = Settings.SisuKinds[pane];
        // Kinds 23 to 27 stand for slots 1 to 5: kind 24 checks slot 2. The same slot in two panes
        // does no harm.
        if (kind >= 23 && kind <= 27) m.mnUserSisu[kind - 22] = true;
    }
    for (int slot = 1; slot <= 5; ++slot)
        CaptionOf("mnUserSisu" + std::to_string(slot)) =
            UserSisuLabel("ﾕｰｻﾞｰ指数" + std::to_string(slot), UserSisuSlotNo(slot));
}

std::string UserSisuLabel(const std::string& text, int32_t macro) {
    std::string name;
    if (macro >= 1 && macro <= 5) {
        const std::string caption = MainState.MenuItemStates.CaptionOf("mnUser1" + std::to_string(macro));
        // In Shift-JIS the prefix written by UserIndicators takes ten bytes: five for the
        // half-width kana, four for the two kanji and one for the letter. The rest is the
        // bracketed name, so rewording that prefix means changing this offset.
        if (caption.size() > 10) name = caption.substr(10);
    }
    // Catches a macro outside 1 to 5 and a caption too short to hold a name.
    if (name.empty() || name == "()") name = "(★)";
    return text + name;
}

std::string YobiLineCaption(int32_t weekday) {
    static const char* const days[6] = {"なし", "月", "火", "水", "木", "金"};
    // The index is brought to 0 before the lookup, so 6 or -1 reads the first entry and not past
    // the array.
    return std::string("曜日ﾗｲﾝの表示(") + days[weekday >= 1 && weekday <= 5 ? weekday : 0] + ")";
}

std::string SongiriLevelCaption(float level) {
    return std::string(kDitto) + "損切ﾚﾍﾞﾙの設定(" + FloatToText1(level) + "N)";
}
