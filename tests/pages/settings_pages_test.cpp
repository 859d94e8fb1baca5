/*
 * Tests two settings pages, one for chart kinds, overlays and the volume pane, the other for
 * display switches, fonts and labels. Each page has its own boxes, SetteiChecks and FlagChecks:
 * showing a page fills them from the settings and menu checks, and presses or ApplyFlagPage carry
 * them back. With the jump option on, an overlay press also shows the chart and leaves the
 * switching to a menu command that toggles, so the page must first put the switch off. The
 * commands registered by the fixture only note their name and sender, which makes visible the
 * state that the page hands over.
 */
#include "pages/flag_page.h"
#include "pages/settei_page.h"

#include "chart/chart_fixture.h"
#include "chart/menu_captions.h"
#include "chart/settings_menu_sync.h"
#include "commands/command_handlers.h"
#include "core/rounding.h"
#include "platform/message_handler.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// The recorder, with the page switch too.
class TPageServices : public TRecordingMainWindowServices {
public:
    void ShowChartPage() override { Calls.push_back("ShowChartPage"); }
};

}  // namespace

class SettingsPagesTest : public ChartFixture {
protected:
    void TearDown() override {
        PageServicesScope.reset();
        ChartFixture::TearDown();
    }
    void SetUp() override {
        ChartFixture::SetUp();
        PageServicesScope.emplace(&PageServices);
        // The boxes of both pages are globals and would carry checks over from the test before.
        SetteiChecks = {};
        FlagChecks = TFlagChecks();
        // Each handler writes an entry such as "mnSARClick<crSAR". The lambda copies only the
        // pointer, which stays valid because the names are string literals.
        for (const char* name : kCommands)
            Registry.Register(name, [this, name](const std::string& from) { Ran.push_back(std::string(name) + "<" + from); });
    }
    static constexpr const char* kCommands[] = {
        "sbKabukaIdoClick", "sbItimeClick", "mnBollingerClick", "sbEnvelopeClick", "mnHLBand1Click", "mnSARClick",
        "mnParabolicClick", "mnPLdotClick", "mnDispNValueClick", "mnRosokuAshiClick", "sbKagiAshiClick",
        "mnRiskSisuClick", "mnSinoharaClick", "mnKagiAshiRituClick", "mnSetSisuClick", "mnLineEditClick",
        "mnDataAreaWidthClick", "mnDispYobiLineClick", "sbOresenClick",
    };
    bool& Box(TSetteiCtl c) { return SetteiChecks[static_cast<int32_t>(c)]; }
    // Both pages have a box for this option, so both are set; the flag in Settings is left alone.
    void Jump(bool on) { Box(TSetteiCtl::DispChartOfClick1) = FlagChecks.DispChartOfClick2 = on; }
    // The price overlays switched on, ichimoku counted as one.
    static int OverlaysOn() {
        const TSettingsRec& s = Settings;
        // Each flag counts as 0 or 1 in the sum. Ichimoku has no flag of its own and is chart kind
        // 11.
        return s.KabukaIdoFlag + s.BollingerFlag + s.EnvelopeFlag + s.HLBandFlag + s.SarFlag + s.ParabolicFlag +
               s.PLDotFlag + s.NValueFlag + (s.ChartKind == 11);
    }

    TPageServices PageServices;
    std::optional<TScopedMainWindowServices> PageServicesScope;
    TCommandHandlers Registry;
    TScopedCommandHandlers RegistryScope{&Registry};
    std::vector<std::string> Ran;
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

TEST_F(SettingsPagesTest, AnOverlayPressLeavesExactlyThatOverlay) {
    struct Case {
        TSetteiCtl Ctl;
        bool TSettingsRec::*Flag;  // null: ichimoku
        bool TMainState::*Check;
        const char* Command;
    };
    using C = TSetteiCtl;
    const Case cases[] = {
        {C::crKabukaIdo, &TSettingsRec::KabukaIdoFlag, &TMainState::mnKabukaido, "sbKabukaIdoClick"},
        {C::crItimoku, nullptr, &TMainState::mnItimekinko, "sbItimeClick"},
        {C::crBollinger, &TSettingsRec::BollingerFlag, &TMainState::mnBollinger, "mnBollingerClick"},
        {C::crEnvelope, &TSettingsRec::EnvelopeFlag, &TMainState::mnEnvelope, "sbEnvelopeClick"},
        {C::crHLBand1, &TSettingsRec::HLBandFlag, &TMainState::mnHLBand1, "mnHLBand1Click"},
        {C::crSAR, &TSettingsRec::SarFlag, &TMainState::mnSAR, "mnSARClick"},
        {C::crParabolic, &TSettingsRec::ParabolicFlag, &TMainState::mnParabolic, "mnParabolicClick"},
        {C::crPLDot, &TSettingsRec::PLDotFlag, &TMainState::mnPLdot, "mnPLdotClick"},
        {C::crNValue, &TSettingsRec::NValueFlag, &TMainState::mnDispNValue, "mnDispNValueClick"},
    };
    // Each overlay is pressed from four chart kinds. Kind 11 is ichimoku itself: pressing ichimoku
    // there keeps it, while pressing another overlay has to bring the kind back to 0.
    for (const Case& c : cases)
        for (uint8_t kind : {uint8_t{0}, uint8_t{8}, uint8_t{11}, uint8_t{12}}) {
            const std::string name = SetteiCtlRow(c.Ctl).Name;
            SetteiChecks = {};
            Settings.ChartKind = kind;
            // Bollinger starts on except in its own round, so every round has another overlay to
            // clear. SAR and the PL dots start on even in their own rounds, where a press must
            // leave them on and not toggle them.
            Settings.BollingerFlag = MainState.mnBollinger = c.Ctl != C::crBollinger;
            Settings.SarFlag = Settings.PLDotFlag = true;
            Box(C::opSinohara) = Box(C::opChugensen) = true;
            crKabukaIdoMouseDown(c.Ctl);
            EXPECT_EQ(1, OverlaysOn()) << name << " from " << int(kind);
            EXPECT_EQ(c.Flag == nullptr ? 11 : 0, Settings.ChartKind) << name << " from " << int(kind);
            if (c.Flag != nullptr) {
                EXPECT_TRUE(Settings.*c.Flag) << name;
            }
            EXPECT_TRUE(MainState.*c.Check) << name;
            EXPECT_TRUE(Box(c.Ctl) && !Box(C::opSinohara) && !Box(C::opChugensen)) << name;
        }
    // Without the jump option the page does the switching itself and runs no command.
    EXPECT_TRUE(Ran.empty());

    // With the jump option the menu command, which finds every overlay off, switches it on.
    for (const Case& c : cases) {
        Ran.clear();
        PageServices.Clear();
        Jump(true);
        // In the round of the envelope this is the very overlay being pressed, and it has to be
        // off as well before the command runs.
        Settings.EnvelopeFlag = true;
        crKabukaIdoMouseDown(c.Ctl);
        EXPECT_EQ((std::vector<std::string>{std::string(c.Command) + "<" + SetteiCtlRow(c.Ctl).Name}), Ran);
        // The recording handler switches nothing, so this is the state that a toggling command
        // would find.
        EXPECT_EQ(0, OverlaysOn());
        EXPECT_EQ(1, PageServices.Count("ShowChartPage"));
    }
    // A menu command that is not there leaves the page to set the overlay itself.
    Registry.Clear();
    // The jump option is still on from the loop above, so only the emptied registry makes the
    // difference.
    crKabukaIdoMouseDown(C::crSAR);
    EXPECT_TRUE(Settings.SarFlag && MainState.mnSAR);
    EXPECT_EQ(1, OverlaysOn());
}

TEST_F(SettingsPagesTest, CompositeChartBoxes) {
    using C = TSetteiCtl;
    // The boxes for two, three and four charts go with display modes 5, 6 and 7. Pressing the one
    // that is already on leads back to mode 8.
    Settings.DispMode = 5;
    MainState.mnThreeChart2 = Box(C::chThreeChart2) = true;
    chRosokuAshiMouseDown(C::chThreeChart2);
    EXPECT_EQ(8, Settings.DispMode);
    EXPECT_FALSE(MainState.mnThreeChart2 || MainState.mnThreeChart3 || MainState.mnThreeChart4);
    EXPECT_FALSE(Box(C::chThreeChart2));
    EXPECT_EQ(1, PageServices.Count("LayoutMainWindow(1,1)"));

    Settings.ChartKind = 8;  // kagi cannot be composed
    // Checked by hand, so that the move to the three-chart box has something to clear.
    MainState.mnThreeChart2 = Box(C::chThreeChart2) = true;
    chRosokuAshiMouseDown(C::chThreeChart3);
    EXPECT_EQ(6, Settings.DispMode);
    // Kind 8 is replaced by candles, kind 0, whereas kind 5 further down stays.
    EXPECT_EQ(0, Settings.ChartKind);
    EXPECT_TRUE(MainState.ThreeChartOn && MainState.mnThreeChart3 && Box(C::chThreeChart3));
    EXPECT_FALSE(MainState.mnThreeChart2 || Box(C::chThreeChart2) || MainState.mnThreeChart4);
    Settings.ChartKind = 5;
    chRosokuAshiMouseDown(C::chThreeChart4);
    EXPECT_EQ(7, Settings.DispMode);
    EXPECT_EQ(5, Settings.ChartKind);  // bars are kept
}

TEST_F(SettingsPagesTest, RefusalsChangeNothing) {
    using C = TSetteiCtl;
    Settings.DispMode = 4;
    Settings.ChartKind = 0;
    Settings.KabukaIdoFlag = MainState.mnKabukaido = true;
    // The earlier choice, which a refused press has to leave checked.
    Box(C::chRosokuAshi) = true;
    // In display mode 4 each of these chart kinds is refused with a text of its own.
    const std::pair<C, const char*> wide[] = {
        {C::chKagiAshi, "カギ足の複数表示は非サポートです。"},
        {C::chNeriAshi, "練り足の複数表示は非サポートです。"},
        {C::chPandF, "Ｐ＆Ｆの複数表示は非サポートです。"},
    };
    for (const auto& [ctl, text] : wide) {
        Messages.Clear();
        chRosokuAshiMouseDown(ctl);
        EXPECT_EQ(std::vector<std::string>{text}, Messages.Texts());
        EXPECT_TRUE(Box(C::chRosokuAshi) && !Box(ctl));
    }
    EXPECT_TRUE(Settings.KabukaIdoFlag && MainState.mnKabukaido);
    EXPECT_TRUE(Ran.empty());
    EXPECT_TRUE(PageServices.Calls.empty());

    // The Sinohara ratio and Chugen-sen need candles, bars or the line chart.
    Settings.DispMode = 8;
    // The same press that was refused in mode 4 now runs its command, even with the jump option
    // off.
    chRosokuAshiMouseDown(C::chKagiAshi);
    EXPECT_EQ(std::vector<std::string>{"sbKagiAshiClick<chKagiAshi"}, Ran);
    // The registered command only records, so the refusals here rest on what the page itself did
    // with the kagi press.
    for (C sign : {C::opSinohara, C::opChugensen}) {
        Messages.Clear();
        opSignMouseDown(sign);
        EXPECT_EQ(std::vector<std::string>{"ローソク足、バー、折れ線のいずれかが必要です。"}, Messages.Texts());
    }
    EXPECT_FALSE(Settings.SinoharaFlag || MainState.mnSinohara || Settings.ChugensenFlag || Box(C::opSinohara));

    Messages.Clear();
    // The line chart is one of the three that are accepted, so the first press sets the Sinohara
    // sign and the second takes it off, both without a message.
    chRosokuAshiMouseDown(C::chOresen);
    opSignMouseDown(C::opSinohara);
    EXPECT_TRUE(Settings.SinoharaFlag && MainState.mnSinohara && Box(C::opSinohara));
    opSignMouseDown(C::opSinohara);
    EXPECT_FALSE(Settings.SinoharaFlag || MainState.mnSinohara || Box(C::opSinohara));
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST_F(SettingsPagesTest, VolumePane) {
    using C = TSetteiCtl;
    TSettingsRec& s = Settings;
    TMainState& m = MainState;
    // The second ratio with the ratio pane off changes only the ratio kind.
    s.ChartTorakuKindNo = 1;
    // Both are set by hand, although the presses below exclude one another, to show that choosing
    // the second ratio touches neither.
    s.DekidakaIdoFlag = m.mnDekidakaIdo = true;
    s.SinyoFlag = true;
    dkTorakuRatio1MouseDown(C::dkTorakuRatio2);
    EXPECT_EQ(2, s.ChartTorakuKindNo);
    EXPECT_FALSE(s.TorakuRatioFlag || m.mnTorakuRatio1);
    EXPECT_TRUE(s.DekidakaIdoFlag && m.mnDekidakaIdo && s.SinyoFlag);
    EXPECT_TRUE(Box(C::dkTorakuRatio2));

    // The ratio, the moving averages and the margin balance exclude each other and toggle.
    dkTorakuRatio1MouseDown(C::dkTorakuRatio1);
    EXPECT_TRUE(s.TorakuRatioFlag && m.mnTorakuRatio1 && Box(C::dkTorakuRatio1));
    EXPECT_FALSE(s.DekidakaIdoFlag || m.mnDekidakaIdo || s.SinyoFlag || Box(C::dkTorakuRatio2));
    // The first ratio's box also moves the ratio kind back from 2 to 1.
    EXPECT_EQ(1, s.ChartTorakuKindNo);
    dkTorakuRatio1MouseDown(C::dkSinyozan);
    EXPECT_TRUE(s.SinyoFlag && m.mnSinyoZan && Box(C::dkSinyozan));
    EXPECT_FALSE(s.TorakuRatioFlag || m.mnTorakuRatio1 || Box(C::dkTorakuRatio1));
    dkTorakuRatio1MouseDown(C::dkSinyozan);
    EXPECT_FALSE(s.SinyoFlag || m.mnSinyoZan || Box(C::dkSinyozan));
    dkTorakuRatio1MouseDown(C::dkDekidakaIdo);
    // Plain volume is the choice with none of the three on, so it clears the moving averages that
    // the press before has set.
    dkTorakuRatio1MouseDown(C::dkDekidaka);
    EXPECT_FALSE(s.DekidakaIdoFlag || s.TorakuRatioFlag || s.SinyoFlag);
    EXPECT_TRUE(Box(C::dkDekidaka));

    // The risk index is switched on, never off.
    for (int press = 0; press < 2; ++press) {
        dkTorakuRatio1MouseDown(C::dkRiskSisu);
        EXPECT_TRUE(s.RiskSisuFlag && m.mnRiskSisu) << press;
    }
    EXPECT_TRUE(Ran.empty());
    // One repaint for each press so far: six on the volume choices and two on the risk index.
    EXPECT_EQ(8, PageServices.Count("FormPaint"));
    Jump(true);
    dkTorakuRatio1MouseDown(C::dkRiskSisu);
    EXPECT_EQ(std::vector<std::string>{"mnRiskSisuClick<dkRiskSisu"}, Ran);
    EXPECT_FALSE(m.mnRiskSisu);  // the menu command turns it on again
}

TEST_F(SettingsPagesTest, ShownPageFollowsTheSettingsAndMenuChecks) {
    using C = TSetteiCtl;
    Settings.DispMode = 6;
    Settings.ChartKind = 9;
    Settings.DispChartOfClickFlag = true;
    // Both overlays and both volume choices are on together, to show which one the page prefers:
    // ichimoku over Bollinger, and the moving averages over the margin balance.
    MainState.mnItimekinko = MainState.mnBollinger = true;
    MainState.mnDekidakaIdo = MainState.mnSinyoZan = true;
    MainState.mnSumSisu = true;
    // Boxes left checked from an earlier visit. Nothing set above calls for them, so showing the
    // page must clear them.
    Box(C::chThreeChart2) = Box(C::opChugensen) = Box(C::dkRiskSisu) = true;
    ShowSetteiPage();
    EXPECT_TRUE(Box(C::chThreeChart3) && !Box(C::chThreeChart2) && !Box(C::chThreeChart4));
    // Ichimoku comes before the bands and is drawn on candles.
    EXPECT_TRUE(Box(C::crItimoku) && !Box(C::crBollinger));
    EXPECT_TRUE(Box(C::chRosokuAshi) && !Box(C::chNeriAshi));
    EXPECT_TRUE(Box(C::dkDekidakaIdo) && !Box(C::dkSinyozan) && !Box(C::dkRiskSisu));
    EXPECT_TRUE(Box(C::opTotalSumSisu) && !Box(C::opChugensen) && Box(C::DispChartOfClick1));

    // With ichimoku gone, chart kind 9 shows as the neri-ashi box, and the Bollinger check, on
    // since the start, now gets its box.
    MainState.mnItimekinko = false;
    Settings.DispMode = 8;
    ShowSetteiPage();
    EXPECT_TRUE(Box(C::chNeriAshi) && Box(C::crBollinger));
    EXPECT_TRUE(Box(C::chThreeChart3));  // other modes leave the composite boxes
}

TEST_F(SettingsPagesTest, ParameterLabels) {
    using L = TSetteiLabel;
    // The kagi and neri ratios share one command; only the sender passed along differs.
    const std::pair<L, const char*> runs[] = {
        {L::prKagiAshiR, "mnKagiAshiRituClick<mnKagiAshiRitu"},
        {L::prNeriAshiR, "mnKagiAshiRituClick<mnNeriAshiRitu"},
        {L::prItimoku, "mnSetSisuClick<mnSetSisu"},
    };
    for (const auto& [label, ran] : runs) {
        Ran.clear();
        prSinneAshiClick(label);
        EXPECT_EQ(std::vector<std::string>{ran}, Ran);
    }
    Ran.clear();
    for (L none : {L::prHLBand, L::prTorakuRatio, L::prChugensen}) prSinneAshiClick(none);
    EXPECT_TRUE(Ran.empty());

    std::vector<int32_t> pages;
    // Notes the page index at the moment the form opens. It was 3 before the click, so a 0 in the
    // list shows that the click chose the page first.
    TScopedModalForms forms({{"TSisuParameterForm", [&pages] { pages.push_back(MainState.SisuParaPageIndex); }}});
    MainState.SisuParaPageIndex = 3;
    Jump(true);
    // Starts at 1, so that the 0 at the end shows that the click has lifted the suppression.
    MainState.SuppressPaint = 1;
    prSinneAshiClick(L::prPandF);
    EXPECT_EQ(std::vector<int32_t>{0}, pages);
    EXPECT_EQ((std::vector<std::string>{"ShowChartPage", "LayoutMainWindow(1,1)"}), PageServices.Calls);
    EXPECT_EQ(0, MainState.SuppressPaint);
}

// A click on either page writes the setting and the box of the other page. The test turns the
// option on from the first page and off from the second, which covers both directions.
TEST_F(SettingsPagesTest, JumpOptionIsOneSettingOnBothPages) {
    DispChartOfClick1Click(true);
    EXPECT_TRUE(Settings.DispChartOfClickFlag && FlagChecks.DispChartOfClick2);
    DispChartOfClick2Click(false);
    EXPECT_FALSE(Settings.DispChartOfClickFlag || Box(TSetteiCtl::DispChartOfClick1));
}

TEST_F(SettingsPagesTest, FlagPageLeavesItsBoxesInMenusAndSettings) {
    using B = TFlagBox;
    TSettingsRec& s = Settings;
    // Weekday lines: a day of 1 to 5 is kept, anything else becomes Monday, off is 0.
    const std::pair<int32_t, int32_t> days[] = {{0, 1}, {3, 3}, {5, 5}, {7, 1}, {-2, 1}};
    // The stored day may be 0 from an earlier time with the lines off, so switching them on needs
    // a valid day; 7 and -2 lie outside on either side.
    for (const auto& [before, after] : days) {
        s.ChartDispYobiLine = before;
        FlagChecks[B::pcDispYobiLine] = true;
        ApplyFlagPage();
        EXPECT_EQ(after, s.ChartDispYobiLine) << before;
        EXPECT_TRUE(MainState.mnDispYobiLine);
    }
    FlagChecks[B::pcDispYobiLine] = false;
    ApplyFlagPage();
    EXPECT_EQ(0, s.ChartDispYobiLine);

    // A switch turned off in the menu while the page was hidden shows unchecked and stays off.
    MainState.mnReverse = s.ReverseChartFlag = true;
    // Only the menu check is set here. The page takes its box from it, and applying the page then
    // turns the setting on too.
    MainState.mnHeikatuKenri = true;
    ShowFlagPage();
    EXPECT_TRUE(FlagChecks[B::pcReverse] && FlagChecks[B::pcHeikatuKenri]);
    // The setting stays true while the menu check is cleared, so an unchecked box proves that the
    // page goes by the menu. Applying the page then brings the setting into line.
    MainState.mnReverse = false;
    ShowFlagPage();
    EXPECT_FALSE(FlagChecks[B::pcReverse]);
    ApplyFlagPage();
    EXPECT_FALSE(s.ReverseChartFlag || MainState.mnReverse);
    EXPECT_TRUE(s.HeikatuKenriFlag);

    // Company graphs: consolidated is kind 2, single 1.
    s.KigyoGraphKind = 2;
    ShowFlagPage();
    EXPECT_TRUE(FlagChecks[B::pcSWofTandoku_Renketu] && MainState.mnUseRenketuGraph);
    // The box stands for one of two kinds and not for on and off, so unchecking it gives 1 and
    // never 0.
    FlagChecks[B::pcSWofTandoku_Renketu] = false;
    FlagChecks[B::pcDispLogChart] = FlagChecks[B::pcToolbarflat] = true;
    ApplyFlagPage();
    EXPECT_EQ(1, s.KigyoGraphKind);
    EXPECT_TRUE(s.DispLogChartFlag && MainState.mnDispLogChart && s.ToolBarFlatFlag && MainState.mnToolBarFlat);
    EXPECT_TRUE(PageServices.Calls.empty());  // nothing is redrawn before the chart shows
}

TEST_F(SettingsPagesTest, VisitingTheFlagPageLosesNoSavedSwitch) {
    // Every switch on as read from the settings file: after the start's menu sync, showing
    // and leaving the page changes none of them.
    std::vector<bool TSettingsRec::*> flags;
    // Rows without a flag pointer have no bool setting and are passed over. The weekday line and
    // the graph kind are numbers and are checked by value at the end.
    for (int32_t i = 0; i < FlagBoxCount; ++i)
        if (FlagRow(static_cast<TFlagBox>(i)).Flag != nullptr) flags.push_back(FlagRow(static_cast<TFlagBox>(i)).Flag);
    for (bool TSettingsRec::*flag : flags) Settings.*flag = true;
    Settings.ChartDispYobiLine = 4;
    Settings.KigyoGraphKind = 2;
    // Kind 6 enables the commodity spread box, as the next test shows, so that its switch takes
    // part too.
    Settings.DataKind = 6;
    // The menu checks must be filled from the settings before the page is shown, because the page
    // takes its boxes from them. Checks still off would be written back as switches turned off.
    ApplyDisplayConditions();
    RefreshMenuCaptions();
    // The start-up's own steps for the toolbars.
    MainState.mnSpeedBtnFlat = Settings.SpeedBtnFlatFlag;
    MainState.mnToolBarFlat = Settings.ToolBarFlatFlag;
    MainState.mnToolBar = Settings.UseToolBarFlag;
    // Taken after the sync, so that the comparison covers only what the visit to the page changes.
    std::vector<bool> synced;
    for (bool TSettingsRec::*flag : flags) synced.push_back(Settings.*flag);
    ShowFlagPage();
    ApplyFlagPage();
    for (size_t i = 0; i < flags.size(); ++i) EXPECT_EQ(synced[i], Settings.*flags[i]) << i;
    // Needed besides the comparison, which would also hold if the sync had turned these two off.
    EXPECT_TRUE(Settings.CursorAtWideFlag && Settings.DispTenzokoMarkFlag);
    EXPECT_EQ(4, Settings.ChartDispYobiLine);
    EXPECT_EQ(2, Settings.KigyoGraphKind);
}

TEST_F(SettingsPagesTest, CommoditySpreadBoxOnlyForCommodities) {
    for (uint8_t kind = 0; kind <= 7; ++kind) {
        Settings.DataKind = kind;
        // Box and menu check disagree on purpose. With kind 6 the box takes over the menu's false;
        // with the other kinds it keeps its true.
        FlagChecks[TFlagBox::pcDispSayaInGraph] = true;
        MainState.mnDispSayaInGraph = false;
        ShowFlagPage();
        EXPECT_EQ(kind == 6, FlagChecks.SayaEnabled) << int(kind);
        // Outside commodities the box keeps its check.
        EXPECT_EQ(kind != 6, FlagChecks[TFlagBox::pcDispSayaInGraph]) << int(kind);
    }
}

TEST_F(SettingsPagesTest, FlagBoxPressWithAndWithoutJump) {
    using B = TFlagBox;
    // Without the jump option a press changes the box alone; setting, menu and window stay as they
    // are until the page is applied.
    pcDispLogChartMouseDown(B::pcZigZag);
    EXPECT_TRUE(FlagChecks[B::pcZigZag]);
    EXPECT_FALSE(Settings.ZigzagFlag || MainState.mnZigZag);
    EXPECT_TRUE(PageServices.Calls.empty());
    // The line input command runs on the mouse button's release, and only with the jump option on.
    pcLineInputMouseUp();
    EXPECT_TRUE(Ran.empty());

    Jump(true);
    FlagChecks[B::pcCursorAtWide] = true;
    // A press with the jump option applies the whole page, so the zigzag box from the first press
    // and the cursor box set just above reach the settings together with the plus cursor.
    pcDispLogChartMouseDown(B::pcPlusCursor);
    EXPECT_TRUE(Settings.ZigzagFlag && Settings.CursorAtWideFlag && Settings.PlusCursorFlag && MainState.mnPlusCursor);
    EXPECT_EQ((std::vector<std::string>{"ShowChartPage", "LayoutMainWindow(1,1)"}), PageServices.Calls);
    // The second press unchecks the box and applies the page again, which takes the plus cursor
    // off.
    pcDispLogChartMouseDown(B::pcPlusCursor);
    EXPECT_FALSE(Settings.PlusCursorFlag || MainState.mnPlusCursor);
    pcLineInputMouseUp();
    EXPECT_EQ(std::vector<std::string>{"mnLineEditClick<pcLineInput"}, Ran);

    // The flat speed buttons apply on their click.
    FlagChecks[B::pcSpeedBtnflat] = true;
    pcSpeedBtnflatClick();
    EXPECT_TRUE(Settings.SpeedBtnFlatFlag && MainState.mnSpeedBtnFlat);
}

TEST_F(SettingsPagesTest, FlagPageLabelsAndValues) {
    Settings.DataArea = 150;
    Settings.KasanariRate = 20;
    // The share is stored as a fraction and shown in per cent: 0.7 becomes "70".
    MainState.ChartAreaRate = 0.7f;
    ShowFlagPage();
    EXPECT_EQ("70", FlagChecks.ChartShareText);
    EXPECT_EQ("20", FlagChecks.KasanariText);
    // Replaces the recording handler by one that changes the setting. The text below must read 210
    // and not 150, so the page has to fetch the value again after the command has run.
    Registry.Register("mnDataAreaWidthClick", [](const std::string&) { Settings.DataArea = 210; });
    FlagLabelClick(TFlagLabel::prWidthOfDataBox);
    EXPECT_EQ("210", FlagChecks.DataBoxWidthText);
    FlagLabelClick(TFlagLabel::StaticText1);
    // The click on the width label is not in the list, because the handler registered above does
    // not write to it.
    EXPECT_EQ(std::vector<std::string>{"mnDispYobiLineClick<StaticText1"}, Ran);

    pcKasanariRateChange("35");
    EXPECT_EQ(35, Settings.KasanariRate);
    // Text that is no number counts as 0 and does not leave the old 35 in place.
    pcKasanariRateChange("abc");
    EXPECT_EQ(0, Settings.KasanariRate);

    for (uint8_t kind = 0; kind <= 7; ++kind) {
        PageServices.Clear();
        Settings.DataKind = kind;
        pcMemoInputClick();
        // The memo form opens for data kinds 1, 3, 4 and 5 only.
        const bool opens = kind == 1 || (kind >= 3 && kind <= 5);
        EXPECT_EQ(opens ? 1 : 0, PageServices.Count("OpenMemoForm")) << int(kind);
    }

    PageServices.Clear();
    // A page other than the first, so that the button has to go back to page 0 before it lays the
    // window out.
    MainState.ParameterPage = 4;
    BaseParameterBtn1Click();
    EXPECT_EQ(0, MainState.ParameterPage);
    EXPECT_EQ((std::vector<std::string>{"ParameterClick", "LayoutMainWindow(1,1)", "FormPaint"}), PageServices.Calls);
}

TEST_F(SettingsPagesTest, DataFontSetsTheScaleFontsToo) {
    struct Case {
        TFontButton Button;
        int32_t Size;
        int32_t Data, Chart, Sisu;
    };
    // The data button also sets both scale fonts. The indicator scale is not a fixed step below
    // it: 14 gives 12, but 13 and 12 both give 11. The two scale buttons change nothing but their
    // own size.
    const Case cases[] = {
        {TFontButton::Data, 14, 14, 14, 12},
        {TFontButton::Data, 13, 13, 13, 11},
        {TFontButton::Data, 12, 12, 12, 11},
        {TFontButton::ChartMemori, 16, 9, 16, 8},
        {TFontButton::SisuMemori, 7, 9, 9, 7},
    };
    for (const Case& c : cases) {
        // Reset in each round, so a size that a button leaves alone shows as 9, or as 8 for the
        // indicator scale.
        Settings.FontSize = Settings.ChartMemoriFontSize = 9;
        Settings.SisuMemoriFontSize = 8;
        FontSanshoBtnClick(c.Button, c.Size);
        EXPECT_EQ(c.Data, Settings.FontSize) << c.Size;
        EXPECT_EQ(c.Chart, Settings.ChartMemoriFontSize) << c.Size;
        EXPECT_EQ(c.Sisu, Settings.SisuMemoriFontSize) << c.Size;
    }
    FontSanshoBtnClick(TFontButton::Data, 14);
    EXPECT_EQ("ﾃﾞｰﾀ･ﾌｫﾝﾄ･ｻｲｽﾞ(14)", FontSizeCaption(TFontButton::Data));
    EXPECT_EQ("ﾁｬｰﾄ目盛･ﾌｫﾝﾄ･ｻｲｽﾞ(14)", FontSizeCaption(TFontButton::ChartMemori));
    EXPECT_EQ("指数目盛･ﾌｫﾝﾄ･ｻｲｽﾞ(12)", FontSizeCaption(TFontButton::SisuMemori));
    // The new sizes must also reach the fonts of the boxes that are drawn on, not just the
    // settings.
    EXPECT_EQ(14, MainState.DataBox1.Canvas().Font.Size);
    EXPECT_EQ(12, MainState.SisuMemoriBox.Canvas().Font.Size);
    // A bigger scale font needs a wider scale.
    const int32_t wide = Settings.MemoriArea;
    // The width was noted with the chart scale at size 14, so going down to 8 must make the scale
    // narrower.
    FontSanshoBtnClick(TFontButton::ChartMemori, 8);
    EXPECT_LT(Settings.MemoriArea, wide);
    // The list page's own button leaves the list page in front.
    PageServices.Clear();
    // The layout is the one call here, while the data button below switches to the chart page
    // first.
    FontSanshoBtnClick(TFontButton::ListPage, 10);
    EXPECT_EQ(std::vector<std::string>{"LayoutMainWindow(0,1)"}, PageServices.Calls);
    PageServices.Clear();
    FontSanshoBtnClick(TFontButton::Data, 10);
    EXPECT_EQ((std::vector<std::string>{"ShowChartPage", "LayoutMainWindow(0,1)"}), PageServices.Calls);
}

TEST_F(SettingsPagesTest, InChartDataKeepsRoomForItsLines) {
    // 500 rows of chart: with the data at 95 % the fifteen lines do not fit below it.
    const int32_t lines = 15 * MainState.SisuBox.Canvas().TextHeight("山");
    Settings.DataPosY = 95;
    FontSanshoBtnClick(TFontButton::SisuMemori, 9);
    // The position is the share of the height above the lines, with 20 rows to spare. If a line
    // were 12 rows high, fifteen would take 180, and (500 - 180 - 20) / 500 would pull the 95 back
    // to 60 per cent.
    EXPECT_EQ(SafeRound((500.0f - lines - 20) / 500.0f * 100.0f), Settings.DataPosY);
    // At 10 per cent the lines fit, so the value is kept: the limit only lowers a position that is
    // too far down.
    Settings.DataPosY = 10;
    FontSanshoBtnClick(TFontButton::SisuMemori, 9);
    EXPECT_EQ(10, Settings.DataPosY);
}

TEST_F(SettingsPagesTest, PageLayouts) {
    TSetteiLayoutInput in;
    in.ClientWidth = 1000;
    in.WindowHeight = 700;
    const int32_t heights[SetteiGroupCount] = {200, 150, 120, 100};
    for (int32_t g = 0; g < SetteiGroupCount; ++g) {
        in.GroupWidth[g] = 400;
        in.GroupHeight[g] = heights[g];
    }
    TSetteiLayout out = SetteiScrollBoxResize(in);
    // Centred: (1000 - 400) / 2 = 300.
    EXPECT_EQ(300, out.GroupLeft);
    // Each group starts 16 below the end of the one before: 48 + 200 + 16 = 264, then 264 + 150 +
    // 16 = 430 and 430 + 120 + 16 = 566.
    EXPECT_EQ((std::vector<int32_t>{48, 264, 430, 566}),
              std::vector<int32_t>(std::begin(out.GroupTop), std::end(out.GroupTop)));
    // The scroll range goes past the groups by 30 to the right and 20 below: 300 + 400 + 30 = 730
    // and 566 + 100 + 20 = 686.
    EXPECT_EQ(730, out.RangeWidth);
    EXPECT_EQ(686, out.RangeHeight);
    // The taller window starts its groups at 80 instead of 48. The client area is now narrower
    // than a group, where centring would give -50, so the left edge is held at 20.
    in.WindowHeight = 751;
    in.ClientWidth = 300;
    out = SetteiScrollBoxResize(in);
    EXPECT_EQ(80, out.GroupTop[0]);
    EXPECT_EQ(20, out.GroupLeft);

    TFlagLayoutInput flags;
    flags.ClientWidth = 1200;
    flags.WindowHeight = 800;
    // Every group gets a width of its own, from 200 for group 0 to 240 for group 4, so a wrong
    // column shows up as a wrong left edge.
    for (int32_t g = 0; g <= FlagGroupCount; ++g) {
        flags.GroupWidth[g] = 200 + 10 * g;
        flags.GroupHeight[g] = 100;
    }
    flags.NoteHeight = 14;
    const TFlagLayout f = ChartFlagScrollBoxResize(flags);
    // Columns 240 ("チャート" and its neighbour below), 200 and 250 wide.
    const int32_t first = (1200 - (240 + 200 + 250 + 30)) / 2;
    // Here first is (1200 - 720) / 2 = 240. The three columns therefore start at 240, 505 and 730,
    // each 25 to the right of the end of the one before.
    EXPECT_EQ(first, f.GroupLeft[2]);
    EXPECT_EQ(first, f.GroupLeft[4]);
    EXPECT_EQ(80 + 116, f.GroupTop[4]);
    EXPECT_EQ(first + 265, f.GroupLeft[0]);
    EXPECT_EQ(first + 265 + 225, f.GroupLeft[3]);
    // The third column holds three groups of height 100 with gaps of 16, which gives steps of 116.
    EXPECT_EQ((std::vector<int32_t>{80, 196, 312}),
              (std::vector<int32_t>{f.GroupTop[3], f.GroupTop[1], f.GroupTop[FlagFontGroup]}));
    EXPECT_EQ(312 + 100 + 5, f.NoteTop);
    EXPECT_EQ(f.GroupLeft[3], f.ButtonLeft);
    EXPECT_EQ(20, f.ButtonTop);
    // The note starts at 417 and is 14 high, and 50 more are left below it, which makes 481.
    EXPECT_EQ(417 + 14 + 50, f.RangeHeight);
}
