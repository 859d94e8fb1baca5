/*
 * Checks how the menus, buttons and window state in MainState are brought into line with Settings,
 * and how settings that cannot hold are corrected on the way. ApplyDisplayConditions,
 * SyncMenusToSettings and SyncChartMenus are run on prepared globals, and marks, captions and
 * corrected settings are read back. The fixture adds a named issue, a set of candle-width presets
 * and an empty margin data directory, and records messages instead of showing them. SyncChartMenus
 * and part of the captions depend on an issue being shown, that is on MeigaraIndex not being 0.
 */
#include "chart/chart_menu_sync.h"
#include "chart/settings_menu_sync.h"

#include "chart_fixture.h"
#include "fixtures/scoped_env.h"
#include "platform/message_handler.h"

#include <QTemporaryDir>

#include <fstream>
#include <string>

class MenuSyncTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // Presets are numbered from 1, so entry 0 is a filler. Width 2 is preset 4, which the
        // first test relies on.
        const int32_t widths[9] = {0, -3, -2, 1, 2, 3, 4, 5, 6};
        for (int32_t n = 1; n <= 8; ++n) Settings.DotButtons[n] = widths[n];
        MeigaraCount = 3;
        MeigaraList->Rec[2].Code = 6758;
        MeigaraList->Rec[2].Name = "ソニーＧ";
        MeigaraInfo->Rec[2].Sijo = 1;
        ASSERT_TRUE(dir_.isValid());
        Settings.SinyoDir = dir_.path().toStdString();
    }
    static std::string Caption(const std::string& item) { return MainState.MenuItemStates.CaptionOf(item); }
    QTemporaryDir dir_;
    TRecordingMessageHandler Messages;
    // Must stay below Messages: members are built in order and destroyed in reverse, so the
    // handler exists before it is installed and outlives the scope that refers to it.
    TScopedMessageHandler MessagesScope{&Messages};
};

TEST_F(MenuSyncTest, ApplyDisplayConditionsNormalises) {
    Settings.SisuPaneMode = 1;
    Settings.DispDataFlag = true;
    Settings.ChartKind = 5;
    Settings.KagiAshiNehaba = 250;
    Settings.ChartDispYobiLine = 3;
    Settings.KigyoGraphKind = 0;
    Settings.WideMeigaraX = 3;
    Settings.WideMeigaraY = 4;
    Settings.AshiDot = 2;
    MainState.SlideShowOn = true;
    ApplyDisplayConditions();
    // Pane mode 1 is not kept by this call but turned into 2, and the graph kind 0 further down
    // becomes 1.
    EXPECT_EQ(2, Settings.SisuPaneMode);
    EXPECT_TRUE(MainState.sbDispData);
    EXPECT_TRUE(MainState.mnBAR);
    EXPECT_FALSE(MainState.mnRosokuAshi);
    // The price range is padded to four places, so 250 follows a space.
    EXPECT_EQ("  〃   値幅設定( 250円)", Caption("mnKagiAshiNehaba"));
    EXPECT_EQ("曜日ﾗｲﾝの表示(水)", Caption("mnDispYobiLine"));
    EXPECT_TRUE(MainState.mnDispYobiLine);
    EXPECT_EQ(1, Settings.KigyoGraphKind);
    EXPECT_TRUE(MainState.mnwidenum341);
    EXPECT_FALSE(MainState.SlideShowOn);
    EXPECT_FALSE(MainState.MenuItemStates.IsVisible("mnInstantP"));
    // The candle-width items: captions of every preset, the width in force marked.
    EXPECT_EQ("DOT数=-3", Caption("mnDotBtn1"));
    EXPECT_TRUE(MainState.mnDotBtn[4]);
    EXPECT_TRUE(MainState.DotBtnDown[4]);
    EXPECT_FALSE(MainState.DotBtnDown[5]);
    EXPECT_TRUE(Messages.Events.empty());
}

TEST_F(MenuSyncTest, Translucency) {
    struct Case {
        bool CanBlend;
        int32_t Rate;
        int32_t Expected;
        bool Flag;
    };
    // Rates from 51 to 250 are kept, and 50 or 251 is replaced by 150. Where the window cannot
    // blend, the option is switched off, the rate of 100 is left as it is, and the window gets the
    // opaque alpha of 255.
    for (const Case& c : {Case{true, 40, 150, true}, Case{true, 50, 150, true}, Case{true, 51, 51, true},
                          Case{true, 250, 250, true}, Case{true, 251, 150, true}, Case{false, 100, 100, false}}) {
        Reset();
        Services.Translucent = c.CanBlend;
        Settings.TomeikaOfForm = true;
        Settings.TomeikaRate = c.Rate;
        ApplyDisplayConditions();
        EXPECT_EQ(c.Expected, Settings.TomeikaRate) << c.Rate;
        EXPECT_EQ(c.Flag, Settings.TomeikaOfForm) << c.Rate;
        EXPECT_EQ(c.Flag, MainState.mnTomeikaOfForm) << c.Rate;
        EXPECT_EQ(c.Flag ? c.Expected : 255, MainState.WindowAlpha) << c.Rate;
    }
}

TEST_F(MenuSyncTest, ComparisonIssue) {
    struct Case {
        int32_t Code;
        const char* Caption;
    };
    // 999 and 10000 lie outside the four-digit codes; 9999 has four digits but belongs to no issue
    // here. All three end the same way, with no name, code 0 and the comparison off.
    for (const Case& c : {Case{6758, "　〃　銘柄の指定(ソニーＧ)"}, Case{999, "　〃　銘柄の指定(なし)"},
                          Case{10000, "　〃　銘柄の指定(なし)"}, Case{9999, "　〃　銘柄の指定(なし)"}}) {
        // Both settings are set again in each round, because a code that is not found clears them.
        Settings.CompMeigaraNo = c.Code;
        Settings.DispCompMeigaraChartFlag = true;
        SyncMenusToSettings();
        EXPECT_EQ(c.Caption, Caption("mnCompMeigaraNo")) << c.Code;
        const bool kept = c.Code == 6758;
        EXPECT_EQ(kept ? c.Code : 0, Settings.CompMeigaraNo);
        EXPECT_EQ(kept, Settings.DispCompMeigaraChartFlag);
        EXPECT_EQ(kept, MainState.mnDispCompMeigaraChart);
    }
}

TEST_F(MenuSyncTest, MarginChartWithoutItsFile) {
    Settings.SinyoFlag = true;
    Settings.DekidakaIdoFlag = true;
    SyncMenusToSettings();
    // An ASSERT, since the next line reads the first message and must not run on an empty list.
    ASSERT_EQ(1u, Messages.Texts().size());
    // rfind with start 0 can match at the very beginning only, so this compares the opening words
    // and leaves the rest of the text free.
    EXPECT_EQ(0u, Messages.Texts()[0].rfind("信用データの表示フラグがONなっていますが、", 0));
    EXPECT_FALSE(Settings.DekidakaIdoFlag);
    EXPECT_FALSE(MainState.mnDekidakaIdo);

    // The file in another letter case: no message, the volume averages still go off.
    std::ofstream(dir_.path().toStdString() + "/SINYO.DAT") << "x";
    // The stream above is a temporary, closed at the end of its statement, so the file is complete
    // before the sync looks for it. Clearing the messages keeps the first warning out of the
    // second check.
    Messages.Clear();
    Settings.DekidakaIdoFlag = true;
    SyncMenusToSettings();
    EXPECT_TRUE(Messages.Texts().empty());
    EXPECT_FALSE(Settings.DekidakaIdoFlag);
}

TEST_F(MenuSyncTest, FixedScaleCaptionsNeedAShownIssue) {
    MeigaraList->Rec[1].MemoriLow = "100";
    MeigaraList->Rec[1].MemoriHigh = "H";
    Settings.FixMemoriFlag = true;
    SyncMenusToSettings();
    // The individual caption shows the limits stored for the shown issue, 100 and H; the caption
    // for all issues shows L and H.
    EXPECT_EQ("チャート固定目盛(個別銘柄毎 100,H) ", Caption("mnFixMemori"));
    EXPECT_EQ("チャート固定目盛(全銘柄 L,H) ", Caption("mnFixMemoriAll"));
    // Without this the caption of the first sync would still be there, and the check could not
    // tell whether the second one wrote it.
    MainState.MenuItemStates.Clear();
    MainState.MeigaraIndex = 0;
    SyncMenusToSettings();
    EXPECT_TRUE(Caption("mnFixMemori").empty());
}

TEST(DotWidthLabel, Presets) {
    struct Case {
        int32_t Width;
        const char* Label;
    };
    // A negative width -n is written 1/n, except that -1 is simply 1. Single digits are full-width
    // characters; from 10 on they are ordinary ones.
    for (const Case& c : {Case{-4, "1/4"}, Case{-1, "１"}, Case{0, "０"}, Case{7, "７"}, Case{9, "９"},
                          Case{10, "10"}, Case{15, "15"}, Case{30, "30"}, Case{-2, "1/2"}, Case{-9, "1/9"}})
        EXPECT_EQ(c.Label, DotWidthLabel(c.Width)) << c.Width;
    EXPECT_FALSE(DotWidthLabel(-12).empty());
}

TEST_F(MenuSyncTest, DotButtonLabels) {
    const int32_t widths[9] = {0, -4, -1, 0, 7, 9, 10, 15, 30};
    for (int32_t n = 1; n <= 8; ++n) Settings.DotButtons[n] = widths[n];
    RefreshDotButtonLabels();
    const char* labels[9] = {"", "1/4", "１", "０", "７", "９", "10", "15", "30"};
    for (int32_t n = 1; n <= 8; ++n) {
        EXPECT_EQ(labels[n], MainState.DotBtnCaption[n]) << n;
        // Buttons 1 and 2 are those with negative widths. The -1 gets the small font too, although
        // its label is a single digit.
        EXPECT_EQ(n <= 2, MainState.DotBtnSmallFont[n]) << n;
    }
}

TEST_F(MenuSyncTest, SyncChartMenusNeedsAShownIssue) {
    MainState.MeigaraIndex = 0;
    MainState.LeftArrowPressed = true;
    Settings.DispMode = 4;
    SyncChartMenus();
    // Nothing at all is done without a shown issue: no item is written, the pressed arrow stays,
    // and the wide button stays up although display mode 4 would press it.
    EXPECT_TRUE(MainState.MenuItemStates.Items().empty());
    EXPECT_TRUE(MainState.LeftArrowPressed);
    EXPECT_FALSE(MainState.sbWideDown);
    EXPECT_TRUE(MainState.DotBtnCaption[1].empty());
}

TEST_F(MenuSyncTest, SyncChartMenusSelectsTheFirstMatchingPreset) {
    const int32_t widths[9] = {0, 2, 3, 3, 4, 5, 6, 7, 8};
    for (int32_t n = 1; n <= 8; ++n) Settings.DotButtons[n] = widths[n];
    Settings.AshiDot = 3;
    MainState.SuppressPaint = 1;
    MainState.RightArrowPressed = true;
    SyncChartMenus();
    for (int32_t n = 1; n <= 8; ++n) {
        // Presets 2 and 3 both have width 3. The first match wins, so that just one button is
        // down.
        EXPECT_EQ(n == 2, MainState.DotBtnDown[n]) << n;
        EXPECT_EQ(n == 2, MainState.mnDotBtn[n]) << n;
    }
    EXPECT_EQ("DOT数=3", Caption("mnDotBtn2"));
    // The sync also ends the paint suppression and releases the arrow, which the early exit
    // without an issue does not do.
    EXPECT_EQ(0, MainState.SuppressPaint);
    EXPECT_FALSE(MainState.RightArrowPressed);
    // This text differs from the one RefreshParameterCaptions gives the same item, so the caption
    // seen depends on which of the two ran last.
    EXPECT_EQ("   〃   計算周期の設定(0)", Caption("mnSetHeikinAshi"));

    // A width of no preset leaves the buttons as they were.
    Settings.AshiDot = 11;
    SyncChartMenus();
    // Button 2 stays down although 11 is not its width, and neither the preset nor the width in
    // force is adapted to the other.
    EXPECT_TRUE(MainState.DotBtnDown[2]);
    EXPECT_EQ(3, Settings.DotButtons[2]);
    EXPECT_EQ(11, Settings.AshiDot);
}

TEST_F(MenuSyncTest, SyncChartMenusByDataKindAndDisplayMode) {
    // A reference, so each check sees the result of the latest sync. The syncs run one after
    // another on the same items, so each has to undo what the data kind before it had set.
    const TMenuItemStates& items = MainState.MenuItemStates;
    Settings.DataKind = 6;
    SyncChartMenus();
    EXPECT_FALSE(items.IsVisible("mnDataMenu"));
    EXPECT_FALSE(items.IsEnabled("mnMeigaraMenu"));
    EXPECT_TRUE(items.IsEnabled("pmShohinList"));
    Settings.DataKind = 7;
    SyncChartMenus();
    EXPECT_TRUE(items.IsVisible("mnDataMenu"));
    EXPECT_TRUE(items.IsEnabled("mnDataMenu"));
    EXPECT_TRUE(items.IsEnabled("EditTextData"));
    EXPECT_FALSE(items.IsEnabled("pmShohinList"));
    // Shares: the short-term sign item is checked from its flag.
    Settings.DataKind = 3;
    Settings.DispTankiSignFlag = true;
    SyncChartMenus();
    EXPECT_TRUE(MainState.mnDispTankiSign);
    EXPECT_FALSE(items.IsEnabled("EditTextData"));
    EXPECT_FALSE(items.IsVisible("mnEditUsaData"));

    Settings.DispMode = 4;
    Settings.AshiKind = 1;
    SyncChartMenus();
    // Display mode 4 presses the wide button and leaves the period in AshiKind at 1.
    EXPECT_TRUE(MainState.sbWideDown);
    EXPECT_EQ(1, Settings.AshiKind);
}
