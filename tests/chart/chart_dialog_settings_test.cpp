/*
 * Checks how entered scale texts and the N-value period are stored, defaulted and shown in menu
 * captions, and how the parameter label follows the data kind and period. The tests write through
 * the store functions or set the shared records directly, then read back the settings, the issue
 * list and the menu states.
 */
#include "chart/chart_dialog_settings.h"

#include "chart_fixture.h"
#include "data/chart_geometry.h"

class ChartDialogSettingsTest : public ChartFixture {};

TEST_F(ChartDialogSettingsTest, FixedScaleTextsSplitIntoTheIssuesParts) {
    struct Case {
        const char* Each;
        const char* Low;
        const char* High;
    };
    // Blanks around a part are dropped and fourteen digits are cut to ten. A text without a comma
    // leaves the high part empty, while an entirely empty text becomes L and H.
    const Case cases[] = {{"600,1200", "600", "1200"}, {" 500 , 20% ", "500", "20%"}, {"L", "L", ""},
                          {"", "L", "H"}, {"12345678901234", "1234567890", ""}};
    for (const Case& c : cases) {
        StoreMemoriTexts("", c.Each, 1);
        EXPECT_EQ(c.Low, MeigaraList->Rec[1].MemoriLow.Str()) << c.Each;
        EXPECT_EQ(c.High, MeigaraList->Rec[1].MemoriHigh.Str()) << c.Each;
        EXPECT_EQ("L,H", Settings.FixMemoriAll.Str());
    }
    StoreMemoriTexts("1000,10%", "600,1200", 1);
    EXPECT_EQ("1000,10%", Settings.FixMemoriAll.Str());
    EXPECT_EQ("チャート固定目盛(個別銘柄毎600,1200) ", MainState.MenuItemStates.CaptionOf("mnFixMemori"));
    EXPECT_EQ("チャート固定目盛(全銘柄1000,10%) ", MainState.MenuItemStates.CaptionOf("mnFixMemoriAll"));
    EXPECT_TRUE(MainState.ListsChanged);
}

TEST_F(ChartDialogSettingsTest, StoredExpressionsGiveTheChartsScale) {
    float low = 0, high = 0, step = 0;
    StoreMemoriTexts("", "600,1200", 1);
    const TMeigaraRec& r = MeigaraList->Rec[1];
    ASSERT_TRUE(ParseMemoriText(r.MemoriLow.Str() + "," + r.MemoriHigh.Str(), low, high, step));
    EXPECT_EQ(100.0f, step);
    // Seven steps of 100 ending at 1300 put the low at 600, as entered.
    EXPECT_EQ(1300.0f, low + 7 * step);
    StoreMemoriTexts("", "500,20%", 1);
    ASSERT_TRUE(ParseMemoriText(r.MemoriLow.Str() + "," + r.MemoriHigh.Str(), low, high, step));
    EXPECT_EQ(100.0f, step);
    // Here the low is 1200 - 7 * 100 = 500, and the step equals 20% of it.
    EXPECT_EQ(1200.0f, low + 7 * step);
}

TEST_F(ChartDialogSettingsTest, ShownTextsFillTheirDefaults) {
    MeigaraList->Rec[1].MemoriLow = "700";
    MeigaraList->Rec[1].MemoriHigh = "";
    // One empty part is enough to show the default pair; the stored 700 does not appear.
    EXPECT_EQ("L,H", EachMemoriText(1));
    EXPECT_EQ("", EachMemoriText(0));
    Settings.FixMemoriAll = "";
    EXPECT_EQ("L,H", AllMemoriText());
    // Reading the text for all issues also writes the default back into the settings.
    EXPECT_EQ("L,H", Settings.FixMemoriAll.Str());
}

TEST_F(ChartDialogSettingsTest, NValueBelowOneBecomesTwenty) {
    // A nonzero start makes the reset to 0 by the store call visible.
    Settings.RangeStartDno = 40;
    StoreNValuePeriod("-3");
    EXPECT_EQ(20, SisuPeriodTable.NValuePeriod);
    EXPECT_EQ("   〃   ﾊﾟﾗﾒｰﾀｰの設定 (20)", MainState.MenuItemStates.CaptionOf("mnNValueParameter"));
    EXPECT_EQ(0, Settings.RangeStartDno);
    StoreNValuePeriod("14");
    EXPECT_EQ(14, SisuPeriodTable.NValuePeriod);
    // Text that is no number gives 20 rather than keeping the 14 stored just before.
    StoreNValuePeriod("x");
    EXPECT_EQ(20, SisuPeriodTable.NValuePeriod);
}

TEST_F(ChartDialogSettingsTest, KindLabelNamesDataKindAndPeriod) {
    struct Case {
        uint8_t Kind, Ashi;
        const char* Label;
    };
    // Kind 3 has separate weekly and monthly labels, kinds 6 and 7 share one for both, and kind 4
    // yields an empty label.
    const Case cases[] = {{3, 0, "株価/日足用"}, {3, 1, "株価/週足用"}, {3, 2, "株価/月足用"},
                          {6, 0, "商品/日足用"}, {6, 1, "商品/週/月足用"}, {7, 2, "ﾃｷｽﾄ/週/月足用"},
                          {0, 0, "USA/日足用"}, {4, 0, ""}};
    for (const Case& c : cases) {
        Settings.DataKind = c.Kind;
        Settings.AshiKind = c.Ashi;
        EXPECT_EQ(c.Label, SisuParameterKindLabel()) << int(c.Kind) << " " << int(c.Ashi);
    }
}
