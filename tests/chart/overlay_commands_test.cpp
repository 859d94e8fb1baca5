/*
 * Runs the menu commands for overlays, signs, market panels, bands and composite charts as plain
 * function calls, then reads the result back from the globals they write. Nearly every option
 * lives twice, as a flag in Settings and as a menu mark in MainState, so the checks read both to
 * prove they move together. Prompts are answered from a queue in Messages, and redraws are read
 * from the call names recorded in Services. The steps inside a test build on the state the
 * previous step left, so their order matters.
 */
#include "chart/overlay_commands.h"

#include "chart_fixture.h"
#include "platform/message_handler.h"
#include "state/main_window_services.h"

#include <string>
#include <vector>

class OverlayCommandsTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // The averages start switched on, so a command that must turn them off has something to
        // change.
        Settings.KabukaIdoFlag = MainState.mnKabukaido = true;
    }
    TRecordingMessageHandler Messages;
    // Declared after Messages and so destroyed before it; the scope never outlives the recorder it
    // points to.
    TScopedMessageHandler MessagesScope{&Messages};
    // Queues replies in the order the prompts will use them. The second field is the cancel mark:
    // false here, true in Cancel().
    void Answer(std::initializer_list<const char*> texts) {
        for (const char* t : texts) Messages.InputAnswers.push_back({t, false});
    }
    void Cancel() { Messages.InputAnswers.push_back({"", true}); }
};

TEST_F(OverlayCommandsTest, BollingerParametersAskAgainUntilTwoNonZeroFields) {
    const std::string refusal = "計算周期が不足です(ex 13,1,2,3)。";
    // The first two answers are refused: "20" has no width at all, and "25,0.3" is turned down
    // although it has two fields. Only "25,1.5,2" is taken, which makes three prompts, two refusal
    // texts and two beeps.
    Answer({"20", "25,0.3", "25,1.5,2"});
    BollingerRateClick();
    // An ASSERT, because Inputs[0] is read further down and must exist.
    ASSERT_EQ(3u, Messages.Inputs.size());
    EXPECT_EQ((std::vector<std::string>{refusal, refusal}), Messages.Texts());
    EXPECT_EQ(2, Messages.BeepCount());
    EXPECT_EQ("＜日足＞ ボリンジャー・バンド条件指定", Messages.Inputs[0].Title);
    const TSisuPeriodTable& t = SisuPeriodTable;
    EXPECT_EQ(25, t.BollingerPeriod);
    EXPECT_FLOAT_EQ(1.5f, t.BollingerWidths[0]);
    EXPECT_FLOAT_EQ(2.0f, t.BollingerWidths[1]);
    // The accepted answer gave two widths, so the third slot holds 0; the menu caption below
    // leaves that zero out.
    EXPECT_FLOAT_EQ(0.0f, t.BollingerWidths[2]);
    EXPECT_EQ("  〃   ﾊﾟﾗﾒｰﾀの設定(25,1.5,2)", MainState.MenuItemStates.CaptionOf("mnBollingerRate"));
    EXPECT_TRUE(Settings.BollingerFlag && MainState.mnBollinger);
    EXPECT_EQ(0, Settings.RangeStartDno);
    EXPECT_EQ(1, Services.Count("FormPaint"));

    // Cancel re-applies valid stored values; refused stored values end the command as it
    // was (else Cancel could never leave the box).
    Settings.EnvelopeFlag = MainState.mnEnvelope = false;
    SisuPeriodTable.EnvelopePeriod = 13;
    // Only the first rate is set. The prompt text "13,2,0,0" therefore also shows that unused
    // rates are written out as zeros, unlike in the Bollinger caption.
    SisuPeriodTable.EnvelopeRates[0] = 2;
    Messages.Clear();
    Cancel();
    EnvelopeRateClick();
    EXPECT_EQ("13,2,0,0", Messages.Inputs[0].Text);
    EXPECT_TRUE(Settings.EnvelopeFlag && MainState.mnEnvelope);
    Settings.EnvelopeFlag = MainState.mnEnvelope = false;
    // A period of 0 makes the stored values invalid. The cancelled prompt must then be the only
    // one, with no refusal text and the envelope still off.
    SisuPeriodTable.EnvelopePeriod = 0;
    Messages.Clear();
    Cancel();
    EnvelopeRateClick();
    EXPECT_EQ(1u, Messages.Inputs.size());
    EXPECT_TRUE(Messages.Texts().empty());
    EXPECT_FALSE(Settings.EnvelopeFlag || MainState.mnEnvelope);
}

TEST_F(OverlayCommandsTest, SignCommandsOnCandlesAndTheirGuard) {
    CrossIdoHeikinClick();
    EXPECT_TRUE(Settings.DispCrossIdoHeikinFlag && MainState.mnCrossIdoHeikin);
    EXPECT_FALSE(Settings.KabukaIdoFlag || MainState.mnKabukaido);
    // The second click undoes the first: the sign goes off and the averages come back.
    CrossIdoHeikinClick();
    EXPECT_FALSE(Settings.DispCrossIdoHeikinFlag);
    EXPECT_TRUE(Settings.KabukaIdoFlag && MainState.mnKabukaido);

    // The unified sign turns every other sign off and the averages on.
    Settings.HLBandFlag = MainState.mnHLBand1 = true;
    Settings.ThermostatFlag = MainState.mnThermostat = true;
    // Switched off by hand, since otherwise the check that the unified sign turns the averages on
    // would pass without the command doing anything.
    Settings.KabukaIdoFlag = MainState.mnKabukaido = false;
    MainState.mnInstantP = true;
    UnifySignClick();
    EXPECT_TRUE(Settings.DispUnifySignFlag && MainState.mnUnifySign);
    EXPECT_FALSE(Settings.HLBandFlag || MainState.mnHLBand1 || Settings.ThermostatFlag || MainState.mnThermostat);
    EXPECT_FALSE(MainState.mnInstantP);
    EXPECT_TRUE(Settings.KabukaIdoFlag && MainState.mnKabukaido);

    // Ichimoku, or a composite chart: only the beep.
    struct Case {
        uint8_t Kind;
        uint8_t Mode;
    };
    // Each case trips one condition alone: kind 11 with mode 8, the mode ThreeChartClick falls
    // back to when a composite chart is switched off, then kind 0 with composite mode 5.
    for (const Case c : {Case{11, 8}, Case{0, 5}}) {
        Settings.ChartKind = c.Kind;
        Settings.DispMode = c.Mode;
        Messages.Clear();
        Services.Clear();
        for (void (*command)() : {UnifySignClick, InpulseSystemClick, TripleMomentumClick, CrossIdoHeikinClick}) {
            command();
        }
        // Four commands, one beep each. DispUnifySignFlag is still on from the step above, so its
        // staying true shows that UnifySignClick did not toggle it.
        EXPECT_EQ(4, Messages.BeepCount()) << int(c.Kind);
        EXPECT_TRUE(Services.Calls.empty());
        EXPECT_TRUE(Settings.DispUnifySignFlag);
    }
}

TEST_F(OverlayCommandsTest, MarketPanelsExcludeOneAnother) {
    Settings.TorakuRatioFlag = MainState.mnTorakuRatio1 = true;
    Settings.SaiteiZanFlag = MainState.mnDispSaiteiZan = true;
    ThreeSijoZanClick();
    EXPECT_TRUE(Settings.ThreeSijoZanFlag && MainState.mn3SijoZan);
    EXPECT_FALSE(Settings.TorakuRatioFlag || MainState.mnTorakuRatio1 || Settings.SaiteiZanFlag);

    Settings.TorakuRatioFlag = MainState.mnTorakuRatio1 = true;
    Settings.TotalQuelbaSignFlag = MainState.mnSGNTotalQuelba = true;
    // Cleared so that the next click switches the panel on. ThreeSijoZanFlag is still set from the
    // first click and is one of the flags that must go off.
    Settings.SaiteiZanFlag = MainState.mnDispSaiteiZan = false;
    DispSaiteiZanClick();
    EXPECT_TRUE(Settings.SaiteiZanFlag && MainState.mnDispSaiteiZan);
    EXPECT_FALSE(Settings.ThreeSijoZanFlag || Settings.TorakuRatioFlag || Settings.TotalQuelbaSignFlag ||
                 MainState.mnSGNTotalQuelba);
    // Off again changes nothing else.
    Settings.TorakuRatioFlag = true;
    DispSaiteiZanClick();
    EXPECT_FALSE(Settings.SaiteiZanFlag);
    EXPECT_TRUE(Settings.TorakuRatioFlag);

    // The flag was just set by hand, so this click switches it off and the next one on; the dk
    // mark has to follow both times.
    TorakuRatio1Click();
    EXPECT_FALSE(Settings.TorakuRatioFlag || MainState.dkTorakuRatio1);
    TorakuRatio1Click();
    EXPECT_TRUE(Settings.TorakuRatioFlag && MainState.dkTorakuRatio1);

    // The marks bring the data with them; off, they leave it.
    DispTenzokoMarkClick();
    EXPECT_TRUE(Settings.DispTenzokoMarkFlag && Settings.DispTenzokoDataFlag && MainState.mnDispTenzokoData);
    DispTenzokoMarkClick();
    EXPECT_FALSE(Settings.DispTenzokoMarkFlag);
    EXPECT_TRUE(Settings.DispTenzokoDataFlag);
}

TEST_F(OverlayCommandsTest, FibonacciDeleteEmptiesTheAnchorsOrOnlyRedraws) {
    TMeigaraInfoRec& info = MeigaraInfo->Rec[1];
    info.PointDate1 = "2024/01/05";
    info.PointDate2 = "2024/03/01";
    // Both dates and both prices are filled, so each of the four being emptied can be seen.
    info.PointPrice1 = 500;
    info.PointPrice2 = 700;
    FibonacciProjectionClick();
    EXPECT_TRUE(Settings.DispFibonatchFlag && MainState.mnFibonacciReTracement);
    EXPECT_TRUE(info.PointDate1.Empty() && info.PointDate2.Empty());
    EXPECT_EQ(0.0f, info.PointPrice1);
    EXPECT_EQ(0.0f, info.PointPrice2);
    EXPECT_EQ(1, Services.Count("ShowMeigaraChart"));

    // The anchors are already empty here, so there is nothing to delete: the flag stays off and a
    // single redraw is the whole effect.
    Settings.DispFibonatchFlag = MainState.mnFibonacciReTracement = false;
    Services.Clear();
    FibonacciProjectionClick();
    EXPECT_FALSE(Settings.DispFibonatchFlag);
    EXPECT_EQ((std::vector<std::string>{"ShowMeigaraChart"}), Services.Calls);

    // With index 0 even the redraw is left out.
    MainState.MeigaraIndex = 0;
    Services.Clear();
    FibonacciProjectionClick();
    EXPECT_TRUE(Services.Calls.empty());
}

TEST_F(OverlayCommandsTest, BandsPickTheirChartKindAndAverages) {
    // Bollinger on the kagi chart: candles with the bands, the averages off.
    Settings.ChartKind = 8;
    BollingerClick();
    EXPECT_EQ(0, Settings.ChartKind);
    EXPECT_TRUE(Settings.BollingerFlag && MainState.mnBollinger);
    EXPECT_FALSE(Settings.KabukaIdoFlag);
    // The envelope turns the bands off; off itself, it keeps the chart kind.
    EnvelopeClick();
    EXPECT_FALSE(Settings.BollingerFlag || MainState.mnBollinger);
    // A kind other than 0, so that a fall back to candles when the envelope goes off would show.
    Settings.ChartKind = 3;
    EnvelopeClick();
    EXPECT_EQ(3, Settings.ChartKind);
    EXPECT_TRUE(Settings.KabukaIdoFlag);
    // Bollinger off returns to candles.
    BollingerClick();
    // The first click turns the bands on and this one turns them off; by now the kind 3 set above
    // must have become 0.
    BollingerClick();
    EXPECT_EQ(0, Settings.ChartKind);
    EXPECT_TRUE(Settings.KabukaIdoFlag && MainState.mnKabukaido);
}

TEST_F(OverlayCommandsTest, CompositeChartsAndDialogs) {
    // Marks of another composite chart, left on while the mode is 8; choosing mode 7 must clear
    // them.
    MainState.chThreeChart2 = MainState.mnThreeChart2 = true;
    Settings.DispMode = 8;
    ThreeChartClick(7);
    EXPECT_EQ(7, Settings.DispMode);
    EXPECT_TRUE(MainState.mnThreeChart4 && MainState.chThreeChart4);
    EXPECT_FALSE(MainState.chThreeChart2 || MainState.mnThreeChart2 || MainState.chThreeChart3);
    // Choosing the mode already shown switches it off and returns to 8.
    ThreeChartClick(7);
    EXPECT_EQ(8, Settings.DispMode);
    EXPECT_FALSE(MainState.mnThreeChart4 || MainState.chThreeChart4);
    Settings.ChartKind = 11;
    Messages.Clear();
    ThreeChartClick(6);
    EXPECT_EQ(1, Messages.BeepCount());
    EXPECT_EQ(8, Settings.DispMode);

    // The per-issue fixed scale with no stored scale opens the scale dialog; the two fixed
    // scales exclude each other.
    std::vector<std::string> opened;
    // The callbacks stand in for the dialogs, keyed by form name. They write to opened by
    // reference, so opened is declared first and outlives them.
    TScopedModalForms forms({{"TMemoriForm", [&] { opened.push_back("TMemoriForm"); }},
                             {"TTradeForm", [&] { opened.push_back("TTradeForm"); }}});
    Settings.FixMemoriAllFlag = MainState.mnFixMemoriAll = true;
    FixMemoriClick();
    EXPECT_TRUE(Settings.FixMemoriFlag && !Settings.FixMemoriAllFlag && !MainState.mnFixMemoriAll);
    SetTradeClick();
    EXPECT_EQ((std::vector<std::string>{"TMemoriForm", "TTradeForm"}), opened);
}
