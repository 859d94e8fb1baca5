/*
 * Checks how menu captions, marks and visibility are derived from Settings and SisuPeriodTable.
 * RefreshMenuCaptions puts the results into MainState and also corrects Settings: options that
 * exclude each other or are not offered are switched off, and missing parameters get defaults.
 * RefreshParameterCaptions fills the captions that quote periods and rates. The tests set the
 * globals, make one of these calls and read the items back by name.
 */
#include "chart/menu_captions.h"

#include "chart_fixture.h"

#include <string>

class MenuCaptionsTest : public ChartFixture {
protected:
    static std::string Caption(const std::string& item) { return MainState.MenuItemStates.CaptionOf(item); }
    static bool Visible(const std::string& item) { return MainState.MenuItemStates.IsVisible(item); }
};

TEST_F(MenuCaptionsTest, NamesOfUserChartsIndicatorsAndSimulations) {
    TSettingsRec& s = Settings;
    s.UserChart2Name = "押し目";
    s.UserSisu3Name = "乖離";
    // Slot 2 points to macro 3, so one name appears twice: under mnUser53, the macro's entry, and
    // under mnUserSisu2, the slot's own.
    s.UserSisuNo2 = 3;
    s.Sim1Name = "順張り";
    s.MaxSisu = 2;
    s.SisuKinds[2] = 24;  // user indicator slot 2 in pane 2
    RefreshMenuCaptions();
    EXPECT_EQ("ﾕｰｻﾞｰﾁｬｰﾄB(押し目)", Caption("mnUserChart2"));
    // A chart, macro or simulation without a name shows a star in the brackets.
    EXPECT_EQ("ﾕｰｻﾞｰﾁｬｰﾄE(★)", Caption("mnUserChart5"));
    EXPECT_EQ("ﾕｰｻﾞｰ指数C(乖離)", Caption("mnUser53"));
    EXPECT_EQ("ﾕｰｻﾞｰ指数A(★)", Caption("mnUser11"));
    // The first index is the slot and the second the macro, so slot 2 with macro 3 is marked and
    // slot 2 with macro 2 is not.
    EXPECT_TRUE(MainState.mnUser[2][3]);
    EXPECT_FALSE(MainState.mnUser[2][2]);
    EXPECT_FALSE(MainState.mnUser[1][1]);  // slot 1 names no macro
    EXPECT_TRUE(MainState.mnUserSisu[2]);
    EXPECT_FALSE(MainState.mnUserSisu[1]);
    EXPECT_EQ("ﾕｰｻﾞｰ指数2(乖離)", Caption("mnUserSisu2"));
    EXPECT_EQ("ﾕｰｻﾞｰ指数1(★)", Caption("mnUserSisu1"));
    EXPECT_EQ("ｼﾐｭﾚｰｼｮﾝA(順張り)", Caption("mnSGNUser1"));
    EXPECT_EQ("ｼﾐｭﾚｰｼｮﾝE(★)", Caption("mnSGNUser5"));
}

TEST_F(MenuCaptionsTest, FullCanvasUserChartIsLeftAtEveryShow) {
    Settings.UserChart1Flag = true;
    Settings.UserChart3Flag = true;
    Settings.FullCanvas3Flag = true;
    RefreshMenuCaptions();
    EXPECT_TRUE(MainState.mnUserChart[1]);
    EXPECT_TRUE(Settings.UserChart1Flag);
    // The full canvas flag clears both the mark and the setting, so the chart does not come back
    // at the next refresh. Chart 1 has no such flag and stays on.
    EXPECT_FALSE(MainState.mnUserChart[3]);
    EXPECT_FALSE(Settings.UserChart3Flag);
}

TEST_F(MenuCaptionsTest, ShortTermSignalsAndHiddenFeatures) {
    TSettingsRec& s = Settings;
    s.SignNames[7] = "Pivot";
    s.SignNames[6] = "1234's";
    s.SignFlags[7] = true;
    s.SignFlags[2] = true;  // a weekly sign the program does not offer
    s.SwingIndexFlag = true;
    s.TrendLineFlag = true;
    s.DispSgnOnNDot = 4;
    RefreshMenuCaptions();
    // The number after T is the sign's index less 3: index 7 shows T4 and index 6 shows T3. The
    // marks in mnTankiSGN are numbered in the same way.
    EXPECT_EQ("Pivot [T4]", Caption("mnSGNEpivot"));
    EXPECT_EQ("1234's [T3]", Caption("mnSGN1234"));
    EXPECT_TRUE(MainState.mnTankiSGN[4]);
    EXPECT_FALSE(MainState.mnTankiSGN[3]);
    EXPECT_TRUE(Visible("mnSGNEpivot"));
    EXPECT_FALSE(Visible("mnSGNSmashDay"));
    EXPECT_TRUE(Caption("mnSGNhotIPOpullback").empty());
    EXPECT_FALSE(s.SignFlags[2]);
    EXPECT_FALSE(s.SwingIndexFlag);
    EXPECT_FALSE(s.TrendLineFlag);
    // The summary flag for weekly signs ends up off although SignFlags[2] was on before the call;
    // the one for short-term signs is on because of index 7.
    EXPECT_FALSE(s.WeeklySignOnFlag);
    EXPECT_TRUE(s.TankiSignOnFlag);
    for (const char* item : {"mnKamakubiAshi", "mnInstantP", "mnPandF", "mnShohinMenu", "chPandF"})
        EXPECT_FALSE(Visible(item)) << item;
    EXPECT_FALSE(MainState.MenuItemStates.IsEnabled("mnTankiSignMeigaraKensaku"));
    EXPECT_EQ("　　〃　　　を指定ﾄﾞｯﾄ以上で表示(4)", Caption("mnDispSGNOnNDot"));
}

TEST_F(MenuCaptionsTest, ExclusionsAndDefaults) {
    TSettingsRec& s = Settings;
    s.ChartKind = 1;
    s.AshiKind = 1;
    // Zero and negative values count as missing and get 0.02 and 0.2, each by its own place, while
    // the valid 0.05 between them is kept. The caption then shows the corrected values with two
    // decimals.
    s.ChartParabolic[1] = 0;
    s.ChartParabolic[2] = 0.05f;
    s.ChartParabolic[3] = -1;
    s.TorakuRatioFlag = true;
    s.ThreeSijoZanFlag = true;
    s.SaiteiZanFlag = true;
    MainState.mnThreeChart3 = true;
    MainState.MemoDragging = true;
    RefreshMenuCaptions();
    EXPECT_EQ(2, s.AshiKind);
    EXPECT_FLOAT_EQ(0.02f, s.ChartParabolic[1]);
    EXPECT_FLOAT_EQ(0.05f, s.ChartParabolic[2]);
    EXPECT_FLOAT_EQ(0.2f, s.ChartParabolic[3]);
    EXPECT_EQ("   〃   ﾊﾟﾗﾒｰﾀｰ (0.02,0.05,0.20)", Caption("mnParabolicParameter"));
    // Three options that exclude each other were all on; the first is kept and the other two are
    // cleared, both as setting and as mark.
    EXPECT_TRUE(s.TorakuRatioFlag);
    EXPECT_TRUE(MainState.mnTorakuRatio1);
    EXPECT_FALSE(s.ThreeSijoZanFlag);
    EXPECT_FALSE(MainState.mn3SijoZan);
    EXPECT_FALSE(s.SaiteiZanFlag);
    EXPECT_EQ(50, s.PandFRate);
    EXPECT_FALSE(MainState.mnThreeChart3);
    EXPECT_FALSE(MainState.MemoDragging);

    // Other chart kinds keep their period; a set parameter stays.
    Reset();
    Settings.ChartKind = 3;
    Settings.AshiKind = 1;
    Settings.ChartParabolic[1] = 0.03f;
    Settings.PandFPrice = 5;
    RefreshMenuCaptions();
    EXPECT_EQ(1, Settings.AshiKind);
    EXPECT_FLOAT_EQ(0.03f, Settings.ChartParabolic[1]);
    // With a box price of 5 set, the rate stays 0. In the first half of the test, where no price
    // was set, it became 50.
    EXPECT_EQ(0, Settings.PandFRate);
}

TEST_F(MenuCaptionsTest, ParameterCaptions) {
    SisuPeriodTable.HeikinAshiPeriods[0] = 7;
    SisuPeriodTable.EnvelopePeriod = 25;
    SisuPeriodTable.EnvelopeRates[0] = 5;
    SisuPeriodTable.EnvelopeRates[1] = 7.5f;
    SisuPeriodTable.EnvelopeRates[2] = 10;
    SisuPeriodTable.BollingerPeriod = 20;
    SisuPeriodTable.BollingerWidths[0] = 1;
    SisuPeriodTable.BollingerWidths[1] = 2;
    SisuPeriodTable.BollingerWidths[2] = 3;
    SisuPeriodTable.SpTenzokoRatio = 12.5f;
    RefreshParameterCaptions();
    EXPECT_EQ("   〃   周期の設定(7)", Caption("mnSetHeikinAshi"));
    // Rates are written without needless decimals: 5 and 10 stay whole while 7.5 keeps its
    // fraction.
    EXPECT_EQ("   〃   ﾊﾟﾗﾒｰﾀの設定(25,5,7.5,10)", Caption("mnEnvelopeRate"));
    EXPECT_EQ("   〃   ﾊﾟﾗﾒｰﾀの設定(20,1,2,3)", Caption("mnBollingerRate"));
    // The ratio is padded on the left, so 12.5 comes after a space.
    EXPECT_EQ("   〃   ﾚｼｵの設定( 12.5％)", Caption("mnTenzokoRatio"));
}
