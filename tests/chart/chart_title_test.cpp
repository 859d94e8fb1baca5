#include "chart/chart_title.h"
#include "chart/date_services.h"
#include "chart_fixture.h"
#include "core/color_table.h"
#include "data/market_codes.h"
#include "data/rankings.h"
#include "data/sector_names.h"
#include "data/watch_lists.h"
#include "state/kaso_trade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class ChartTitleTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        MainState.ClientWidth = 1000;
        std::memset(&KasoTradeState, 0, sizeof KasoTradeState);
        TMeigaraRec& r = MeigaraList->Rec[1];
        r.Code = 1234;
        r.Name = "ABC";
        r.FormalName = "ABC工業";
        r.GyoshuCode = 0;
        r.Haishi = 0;
        r.ChumokuFlags = 0;
        MeigaraInfo->Rec[1].Sijo = 0;
        MeigaraInfo->Rec[1].NikkeiKind = 0;
        for (int32_t i = 2; i <= 4; ++i) {
            MeigaraList->Rec[i].Code = static_cast<int16_t>(2000 + i);
            MeigaraList->Rec[i].Name = "X";
        }
        MeigaraCount = 4;
    }
    void TearDown() override {
        std::memset(&KasoTradeState, 0, sizeof KasoTradeState);
        ChartFixture::TearDown();
    }
    static std::string IssueText() { return ChartIssueText(1, TCompanyFigures{}); }
};

TEST_F(ChartTitleTest, ShareTexts) {
    TMeigaraRec& r = MeigaraList->Rec[1];
    TMeigaraInfoRec& info = MeigaraInfo->Rec[1];
    const std::string market = "[" + GetSijoShortName(0) + "]";
    r.Haishi = 1;
    info.NikkeiKind = 1;
    EXPECT_EQ(IssueText(), "[上場廃止]    ABC工業  1234    " + market + "[225]");
    EXPECT_EQ(market, "[東１]");
    info.NikkeiKind = 3;
    EXPECT_EQ(IssueText(), "[上場廃止]    ABC工業  1234    " + market + "[225/300]");
    info.NikkeiKind = 2;
    EXPECT_EQ(IssueText(), "[上場廃止]    ABC工業  1234    " + market + "[300]");

    // Listed, in watch list B, with a sector: " [sector]  " and the list letters.
    r.Haishi = 0;
    info.NikkeiKind = 0;
    r.GyoshuCode = 3;
    SetChumokuFlag(1, 2);
    const std::string sector = GyoshuNames[3].Str();
    std::string letters;
    GetChumokuLetters(1, letters);
    EXPECT_EQ(IssueText(), "  [" + sector + "]  ABC工業  1234  " + letters + "  " + market);
    // A narrow window: the name cut, no sector text.
    MainState.ClientWidth = 930;
    r.FormalName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    EXPECT_EQ(IssueText(), " ABCDEFGHIJKLMNOPQRST  1234  " + letters + "  " + market);
    // A double-byte character across the cut is left out whole.
    r.FormalName = "ABCDEFGHIJKLMNOPQRSあいう";
    EXPECT_EQ(IssueText(), " ABCDEFGHIJKLMNOPQRS  1234  " + letters + "  " + market);
    // No formal name: the short name.
    r.FormalName = "";
    EXPECT_EQ(IssueText(), "  [" + sector + "]  ABC  1234  " + letters + "  " + market);

    // Company figures: market value and trading unit while a company item is checked.
    MainState.ClientWidth = 1000;
    r.GyoshuCode = 0;
    ClearChumokuFlag(1, 0);
    MainState.mnDispKigyoData = true;
    MainState.KigyoDataOpen = true;
    KabukaData->Rec[KabukaCount].Close = 500;
    TCompanyFigures f;
    f.ShareCount = 2000;
    f.KigyoUnit = 100;
    EXPECT_EQ(ChartIssueText(1, f), "   ABC  1234    時価総額=10000億円  " + market + "[単100]");
    f.ZaimuUnit = 1000;
    EXPECT_EQ(ChartIssueText(1, f), "   ABC  1234    時価総額=10000億円  " + market + "[単1000]");
    MainState.mnDispKigyoData = false;
    EXPECT_EQ(ChartIssueText(1, f), "   ABC  1234    " + market);
}

TEST_F(ChartTitleTest, OtherDataKindsAndModes) {
    TMeigaraRec& r = MeigaraList->Rec[1];
    r.Name = "ibm";
    r.FormalName = "Intl Business";
    Settings.DataKind = 0;
    EXPECT_EQ(IssueText(), "[米国株]      IBM  Intl Business");
    Settings.DataKind = 2;
    EXPECT_EQ(IssueText(), "IBM");
    Settings.DataKind = 7;
    EXPECT_EQ(IssueText(), "[テキスト]   Intl Business");
    r.FormalName = "";
    EXPECT_EQ(IssueText(), "[テキスト]   ibm");
    Settings.DataKind = 6;
    r.Name = "GOLD";
    r.Code = 970;
    EXPECT_EQ(IssueText(), "[商品　海外銘柄]   GOLD　つなぎ足");
    r.Code = 0;
    EXPECT_EQ(IssueText(), "");
    r.Code = 12;
    EXPECT_EQ(IssueText().substr(IssueText().find("  ｺｰﾄﾞ=")), "  ｺｰﾄﾞ=12  先限つなぎ足");
    r.Name = "0512";
    EXPECT_EQ(IssueText().substr(IssueText().find("  ｺｰﾄﾞ=")), "  ｺｰﾄﾞ=12  限月=0512");

    // The intraday chart, then a virtual trade with its data.
    MainState.mnNikkeiJikanChart = true;
    Settings.JikanChartTimer = 5;
    EXPECT_EQ(IssueText(), "日経平均 日中足チャート(5分足)");
    MainState.mnKasoTrade = true;
    EXPECT_EQ(IssueText(), "日経平均 日中足チャート(5分足)");  // no trade yet
    KasoTradeState.Trades[1].Code = 12;
    KasoTradeState.Trades[1].EndDno = 40;
    Settings.AshiKind = 1;
    EXPECT_EQ(IssueText(), "＜週足＞　仮想トレード(→を押して下さい)");
    MainState.mnKasoDispData = true;
    EXPECT_EQ(IssueText(), "12 0512 EndD=40 MaxD=500 ＜週足＞　仮想トレード(→を押して下さい)");
}

TEST_F(ChartTitleTest, ListTexts) {
    TMainState& m = MainState;
    struct Case {
        int32_t kind;
        const char* text;
    };
    m.SakigiriPos = 2;
    m.SakigiriCount = 9;
    m.TextListPos = 0;
    m.TextListCount[1] = 4;
    m.TextListCount[7] = 6;
    m.PopupMenuRankUp.Clear();
    m.PopupMenuRankUp.Add("a/b");
    m.PopupMenuRankUp.Add("x/上昇率/3");
    m.RankingPos = 1;
    const Case cases[] = {
        {0, " ﾘｽﾄ順全銘柄"},          {7, " ﾌﾞｯｸﾏｰｸ１"},
        {9, " ﾌﾞｯｸﾏｰｸ３"},           {10, " 商品先限つなぎ足(3/9)"},
        {11, " 商品銘柄別 "},         {12, " ﾃｷｽﾄ銘柄ﾌｧｲﾙ1 (1/4)"},
        {42, " ﾃｷｽﾄ銘柄ﾌｧｲﾙ8 (1/0)"}, {41, " ﾃｷｽﾄ銘柄ﾌｧｲﾙ7 (1/6)"},
        {26, " 注目業種"},            {27, " ﾕｰｻﾞｰ設定"},
        {28, " 検索ﾗﾝｷﾝｸﾞUp(2/2)[上昇率]"}, {29, " 検索ﾗﾝｷﾝｸﾞDn(2/0)"},
        {18, ""},                      {99, ""},
    };
    for (const Case& c : cases) {
        Settings.SelectMeigara = c.kind;
        EXPECT_EQ(ChartListText(1), c.text) << c.kind;
    }
    // The sector list: an unknown sector becomes 1.
    Settings.SelectMeigara = 17;
    Settings.ListGyoshuNo = 99;
    m.ListWork[1] = 7;
    m.GyoshuPos = 3;
    EXPECT_EQ(ChartListText(1), " " + GyoshuNames[1].Str() + "(4/7)");
    EXPECT_EQ(Settings.ListGyoshuNo, 1);
    // Today's rankings: the caption once the day's table is filled, and the position.
    Settings.SelectMeigara = 31;
    m.ListWorkList.Add("1301");
    m.ListWorkList.Add("1332");
    ClearDayRankings();
    EXPECT_EQ(ChartListText(1), "(1/2)");
    RankTables[RankAllUp][1].Code = 1301;
    EXPECT_EQ(ChartListText(1), " 今日のﾗﾝｸｷﾝｸﾞ(全市場Up)(1/2)");
    Settings.SelectMeigara = 20;
    RankTables[RankJasdaqUp][1].Code = 1301;
    EXPECT_EQ(ChartListText(1), " 今日のﾗﾝｸｷﾞﾝｸﾞ(JAQUp)(1/2)");
    ClearDayRankings();
}

TEST_F(ChartTitleTest, WatchListPositions) {
    TMainState& m = MainState;
    for (int32_t i = 1; i <= 3; ++i) SetChumokuFlag(i, 2);
    Settings.ChumokuName[2] = "主力";
    // A stored position beyond the count shows the last entry.
    Settings.SelectMeigara = 2;
    m.ChumokuCount[2] = 3;
    m.ChumokuPos = 9;
    EXPECT_EQ(ChartListText(1), " 主力(3/3)");
    EXPECT_EQ(m.ChumokuPos, 2);
    // Position 0: the issue is located among the list's members.
    m.ChumokuPos = 0;
    m.ChumokuCount[2] = 0;
    EXPECT_EQ(ChartListText(2), " 主力(2/3)");
    // An unnamed list shows its letter.
    Settings.ChumokuName[2] = "";
    EXPECT_EQ(ChartListText(2), " 注目銘柄Ｂ(2/3)");
    // All lists together; a position past the sum starts again.
    Settings.SelectMeigara = 6;
    m.ChumokuPos = 7;
    EXPECT_EQ(ChartListText(1), " 注目銘柄全(1/3)");
    // Taken off every list while a watch-list kind is current: the whole list.
    Settings.SelectMeigara = 107;
    ClearChumokuFlag(1, 0);
    Settings.SelectMeigara = 107;
    EXPECT_EQ(ChartListText(1), " ﾘｽﾄ順全銘柄");
    EXPECT_EQ(Settings.SelectMeigara, 0);
}

TEST_F(ChartTitleTest, TitleColourAndExtraText) {
    for (int k : {10, 12, 28, 29, 51, 55}) SetSettingColor(static_cast<uint8_t>(k), 0x010000u * k);
    EXPECT_EQ(ChumokuTitleColor(1), 0x010000u * 12);
    SetChumokuFlag(1, 2);
    EXPECT_EQ(ChumokuTitleColor(1), 0x010000u * 29);
    ClearChumokuFlag(1, 0);
    SetChumokuFlag(1, 10);
    EXPECT_EQ(ChumokuTitleColor(1), 0x010000u * 55);
    MainState.mnKasoTrade = true;
    EXPECT_EQ(ChumokuTitleColor(1), 0x010000u * 10);
    MainState.mnKasoTrade = false;

    // Calculation period of the first own sign on weekly bars.
    Settings.SignFlags[0] = true;
    Settings.AshiKind = 1;
    Settings.RangeStartDno = 1;
    Settings.RangeEndDno = 400;
    EXPECT_EQ(ChartExtraText(), " 計算期間 :0101-0203");
    Settings.ChartKind = 1;
    EXPECT_EQ(ChartExtraText(), "");
    Settings.ChartKind = 0;
    MainState.mnJikanChartTimer = true;
    Settings.JikanChartTimer = 3;
    SetHourMinuteSource([](int32_t& h, int32_t& m) { h = 10; m = 0; });
    EXPECT_EQ(ChartExtraText(), " 日中足タイマー起動中(3分)...");
    SetHourMinuteSource([](int32_t& h, int32_t& m) { h = 18; m = 0; });
    EXPECT_EQ(ChartExtraText(), " 日中足タイマー起動中(市場終了)...");
    SetHourMinuteSource(nullptr);
}

TEST_F(ChartTitleTest, DrawnOnTheChartOrIntoTheCommentPanel) {
    TMainState& m = MainState;
    SetSettingColor(2, 0xFFFFFF);
    SetSettingColor(12, 0x0000FF);
    TCanvas& c = m.ChartBox.Canvas();
    c.Brush.Color = 0x00FF00;
    c.FillRect(0, 0, 600, 500);
    DrawChartTitle(&c, 1);
    // The band at the top is cleared to the chart colour, the issue text in it.
    const QImage& img = m.ChartBox.Image();
    EXPECT_EQ(QRgbToTColor(img.pixel(3, 3)), 0xFFFFFFu);
    EXPECT_EQ(QRgbToTColor(img.pixel(596, 3)), 0xFFFFFFu);
    EXPECT_EQ(QRgbToTColor(img.pixel(1, 1)), 0x00FF00u);
    int red = 0;
    for (int x = 200; x < 400; ++x)
        for (int y = 5; y < 20; ++y)
            if (qRed(img.pixel(x, y)) > 180 && qGreen(img.pixel(x, y)) < 100) ++red;
    EXPECT_GT(red, 20);
    EXPECT_EQ(m.ChartMsgRowText[1], "ﾘｽﾄ順全銘柄");  // the message row drops the blank

    // With the comment window chosen, both texts go to the comment panel.
    m.mnComment = true;
    DrawChartTitle(&c, 1);
    EXPECT_NE(m.CommentPanel.Text.find("ABC工業  1234"), std::string::npos);

    // Out-of-range issue and modes outside 3..8: nothing, no fault.
    m.mnComment = false;
    m.ChartMsgRowText[1].clear();
    DrawChartTitle(&c, 0);
    DrawChartTitle(&c, 9000);
    Settings.DispMode = 2;
    DrawChartTitle(&c, 1);
    EXPECT_EQ(m.ChartMsgRowText[1], "");

    // Printing: the title with the bar period above the chart.
    Settings.DispMode = 3;
    m.ChartRect = TRect{0, 60, 600, 500};
    TBitmap page(600, 100);
    page.Canvas().Brush.Color = clWhite;
    page.Canvas().FillRect(0, 0, 600, 100);
    DrawChartTitle(&page.Canvas(), 1);
    int dark = 0;
    for (int x = 0; x < 600; ++x)
        for (int y = 30; y < 60; ++y)
            if (qGray(page.Image().pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 50);
}

}  // namespace
