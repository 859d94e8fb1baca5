/*
 * Clicks the small menu handlers and checks that a setting and its menu mark or caption stay in
 * step, and what the handlers ask of the window. No real window opens: messages go to a recorder,
 * forms are replaced by entries in Opened, and repaint or layout requests are counted in Services.
 * Input boxes take prepared answers, so Answer has to come before the click. Counts add up over a
 * test until Clear is called.
 */
#include "pages/small_handlers.h"

#include "chart/chart_fixture.h"
#include "fixtures/scoped_env.h"
#include "platform/html_help.h"
#include "platform/message_handler.h"
#include "state/main_window_services.h"
#include "state/sim_grids.h"

#include <QTemporaryDir>

#include <fstream>
#include <string>

class SmallHandlersTest : public ChartFixture {
protected:
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
    void Answer(const char* text) { Messages.InputAnswers.push_back({text, false}); }
    std::string Caption(const char* item) { return MainState.MenuItemStates.CaptionOf(item); }

    // Windows opened by class name, with the indicator parameter page they open on.
    std::vector<std::string> Opened;
    // The recorders hold this and write to Opened only when a handler opens a form. Opened is
    // declared first, so it outlives Forms.
    TScopedModalForms Forms{Recorder()};
    TModalFormTable Recorder() {
        TModalFormTable table;
        for (const char* name : {"TQuelbaSignResultForm", "TMotikabuForm", "TUserSGNForm", "TSisuParameterForm"}) {
            const std::string form = name;
            table[form] = [this, form] {
                // The page index is read at the moment of opening, so the entry shows the page the
                // handler had chosen by then.
                Opened.push_back(form == "TSisuParameterForm" ? form + " " + std::to_string(MainState.SisuParaPageIndex)
                                                             : form);
            };
        }
        return table;
    }
};

TEST_F(SmallHandlersTest, DisplaySwitchesFlipFlagAndCheckTogether) {
    struct Case {
        void (*Click)();
        bool TSettingsRec::*Flag;
        bool TMainState::*Check;
    };
    const Case cases[] = {
        {DispTejimaiLineClick, &TSettingsRec::DispTejimaiLineFlag, &TMainState::mnDispTejimaiLine},
        {ThreeChargClick, &TSettingsRec::ThreeChargFlag, &TMainState::mn3Charg},
        {DispDekidakaClick, &TSettingsRec::DispDekidakaFlag, &TMainState::mnDispDekidaka},
    };
    for (const Case& c : cases) {
        Services.Clear();
        c.Click();
        // One click from the off state must turn on both halves; the check after the second click
        // wants both off, so a mark that lags behind its setting fails.
        EXPECT_TRUE(Settings.*c.Flag && MainState.*c.Check);
        c.Click();
        EXPECT_FALSE(Settings.*c.Flag || MainState.*c.Check);
        EXPECT_EQ(2, Services.Count("FormPaint"));
    }
    UserSGNClick();
    EXPECT_TRUE(Settings.UserSgnFlag);
    // The volume switch follows its setting, not a stale check mark.
    Settings.DispDekidakaFlag = true;
    // Setting on, mark off: a handler that flipped the mark would end with it on, so only one that
    // goes by the setting passes.
    MainState.mnDispDekidaka = false;
    DispDekidakaClick();
    EXPECT_FALSE(Settings.DispDekidakaFlag || MainState.mnDispDekidaka);

    Services.Clear();
    DispTradeSonekizuClick();
    // One setting carries three menu marks, and the switch asks for a new layout instead of a
    // repaint.
    EXPECT_TRUE(Settings.SimSonekiZuFlag && MainState.mnDispTradeSonekizu && MainState.mnDispQuelbaSonekizu &&
                MainState.mnDispSimSonekizu);
    EXPECT_EQ(std::vector<std::string>{"LayoutMainWindow(1,1)"}, Services.Calls);
    SihyoClick();
    EXPECT_EQ(std::vector<std::string>{"改定中..."}, Messages.Texts());
}

TEST_F(SmallHandlersTest, TradeListOpensOnlyAfterATradeWasBooked) {
    ResetTradeOutGrid();
    SGNoutClick();
    EXPECT_EQ(std::vector<std::string>{"取引データがありません。"}, Messages.Texts());
    EXPECT_TRUE(Opened.empty());
    // Filling this one cell is all that changes between the refused click and the one that opens
    // the window.
    TradeOutGrid.Cell(1, 1) = "2001/01/05";
    SGNoutClick();
    EXPECT_EQ(std::vector<std::string>{"TQuelbaSignResultForm"}, Opened);
    EXPECT_EQ(1, Services.Count("FormPaint"));
    // The grid is global, so it is emptied again for the tests that follow.
    ResetTradeOutGrid();
}

TEST_F(SmallHandlersTest, TrinAndHoldingsWorkOnDailyShareBarsOnly) {
    // Pairs of DataKind and AshiKind. The pair accepted further down is {3, 0}, so the first two
    // fail by the bar kind and the last two by the data kind.
    const std::pair<uint8_t, uint8_t> refused[] = {{3, 1}, {3, 2}, {6, 0}, {0, 0}};
    for (const auto& [kind, ashi] : refused) {
        Messages.Clear();
        Settings.DataKind = kind;
        Settings.AshiKind = ashi;
        TrinClick();
        MotikabuHyokaClick();
        MotikabuParameterClick();
        EXPECT_EQ(3u, Messages.Texts().size());
        EXPECT_EQ("株価の日足モードのみです。", Messages.Texts()[0]);
        EXPECT_FALSE(mnTrin || MainState.mnMotikabuHyoka);
    }
    EXPECT_TRUE(Opened.empty());
    // Clearing here lets the checks at the end speak of the accepted mode alone: one beep and no
    // message.
    Messages.Clear();
    Settings.DataKind = 3;
    Settings.AshiKind = 0;
    // Two other displays are turned on by hand, because switching this one on must clear their
    // settings and marks.
    Settings.DispTripleMomentumFlag = MainState.mnTripleMomentum = true;
    Settings.DispSumSisuFlag = MainState.mnSumSisu = true;
    TrinClick();
    EXPECT_TRUE(mnTrin);
    EXPECT_FALSE(Settings.DispTripleMomentumFlag || MainState.mnTripleMomentum || Settings.DispSumSisuFlag ||
                 MainState.mnSumSisu);
    TrinClick();
    EXPECT_FALSE(mnTrin);

    MotikabuHyokaClick();
    EXPECT_TRUE(Settings.MotikabuHyokaFlag && MainState.mnMotikabuHyoka);
    MotikabuHyokaClick();
    EXPECT_FALSE(Settings.MotikabuHyokaFlag || MainState.mnMotikabuHyoka);
    // An index has no holdings.
    MeigaraInfo->Rec[1].Sijo = 5;
    MotikabuParameterClick();
    EXPECT_EQ(1, Messages.BeepCount());
    EXPECT_TRUE(Opened.empty());
    MeigaraInfo->Rec[1].Sijo = 1;
    MotikabuParameterClick();
    EXPECT_EQ(std::vector<std::string>{"TMotikabuForm"}, Opened);
    // Opening the holdings window also turns on the holdings display, which the second click above
    // had left off.
    EXPECT_TRUE(Settings.MotikabuHyokaFlag && MainState.mnMotikabuHyoka);
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST_F(SmallHandlersTest, ParameterItemsOpenTheirWindows) {
    // Starting from 3, the recorded 0 shows that the handler sets the page itself before it opens
    // the form.
    MainState.SisuParaPageIndex = 3;
    PandFParameterClick();
    UserSGNParameterClick();
    EXPECT_EQ((std::vector<std::string>{"TSisuParameterForm 0", "TUserSGNForm"}), Opened);
    EXPECT_EQ(2, Services.Count("FormPaint"));
}

TEST_F(SmallHandlersTest, InputBoxesKeepTheirLeastValues) {
    Settings.DataArea = 200;
    Answer("80");
    DataAreaWidthClick();
    EXPECT_EQ("200", Messages.Inputs[0].Text);
    // 80 is below the least width, so 120 is stored; the box had offered the current 200.
    EXPECT_EQ(120, Settings.DataArea);
    EXPECT_EQ("ﾃﾞｰﾀｴﾘｱ(画面左)の幅設定( 120 )", Caption("mnDataAreaWidth"));

    Answer("10");
    GraphAreaWidthClick();
    // The answer 10 is raised to 20 and kept twice, as the percentage 20 and as the rate 0.2.
    EXPECT_EQ(20, Settings.GraphAreaPercent);
    EXPECT_FLOAT_EQ(0.2f, MainState.GraphAreaRate);
    EXPECT_EQ("ｸﾞﾗﾌｴﾘｱ(決算)の幅設定( 20%)", Caption("mnGraphAreaWidth"));
    EXPECT_EQ(2, Services.Count("LayoutMainWindow(0,1)"));
    EXPECT_EQ(0, Services.Count("FormPaint"));

    // A smoothing period below 1 would reach the indicator.
    for (const char* answer : {"0", "-5", "x"}) {
        Answer(answer);
        SetTrinClick();
        // Text that is not a number ends at 1 just like 0 and -5.
        EXPECT_EQ(1, Settings.TraderParameter) << answer;
    }
    Answer("13");
    SetTrinClick();
    EXPECT_EQ(13, Settings.TraderParameter);
    EXPECT_EQ("　　　〃　　平滑パラメータ(13)", Caption("mnSetTrin"));
}

TEST_F(SmallHandlersTest, TranslucencyRateOutsideItsRangeBecomes150) {
    Services.Translucent = true;
    TomeikaOfFormClick();
    EXPECT_TRUE(Settings.TomeikaOfForm && MainState.mnTomeikaOfForm);
    // One answer is too low and one too high; both fall back to 150 instead of moving to the
    // nearest limit.
    for (const char* answer : {"20", "300"}) {
        Answer(answer);
        TomeikaRateClick();
        EXPECT_EQ(150, Settings.TomeikaRate) << answer;
        EXPECT_EQ(150, MainState.WindowAlpha) << answer;
    }
    Answer("200");
    TomeikaRateClick();
    EXPECT_EQ(200, MainState.WindowAlpha);
    EXPECT_EQ("　　〃　　透明化率の設定(200)", Caption("mnTomeikaRate"));
    TomeikaOfFormClick();
    EXPECT_FALSE(Settings.TomeikaOfForm);
    // Switching off makes the window fully opaque again, whatever rate was set before.
    EXPECT_EQ(255, MainState.WindowAlpha);
    // Where the window system cannot, the switch stays off.
    Services.Translucent = false;
    TomeikaOfFormClick();
    EXPECT_FALSE(Settings.TomeikaOfForm || MainState.mnTomeikaOfForm);
}

TEST_F(SmallHandlersTest, ManualsOpenFromTheProgramFolderOrSayTheyAreMissing) {
    QTemporaryDir dir;
    // The program folder becomes a new, empty one, so the first manual is sure to be missing.
    TScopedEnv home("QUELBA_HOME", dir.path().toStdString());
    std::vector<std::string> opened;
    SetHelpViewer([&opened](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    Quelbachm1Click();
    EXPECT_EQ((std::vector<std::string>{"Quelbaのフォルダーにマニュアル(Quelba.chm)がありません。"}), Messages.Texts());
    // The unnamed stream closes at the end of this statement, so the file exists before the click
    // looks for it.
    std::ofstream(dir.filePath(QStringLiteral("Macro.chm")).toStdString()) << "x";
    Macrochm1Click();
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(std::string::npos, opened[0].find("Macro.chm"));
    EXPECT_EQ(1, Services.Count("FormPaint"));
    // The viewer refers to the local vector, so it is taken out before that vector goes.
    SetHelpViewer({});
}
