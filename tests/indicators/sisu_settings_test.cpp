/*
 * Drives the indicator settings form without a window. ActivateSisuForm fills a TSisuFormTexts
 * from the stored values, a test edits its fields as a user would, and ApplySisuForm,
 * StoreSisuForm, ChooseSisuKind or SaveSisuSet take them back; LoadSisuSet goes the other way,
 * from a file into the stored values and the form. The stored values are the globals Settings,
 * SisuPeriodTable and MainState, which the tests share. A form is opened before it is edited, so
 * that untouched fields carry the stored values back unchanged.
 */
#include "indicators/sisu_settings.h"

#include "state/settings_record.h"
#include "data/small_file_fixture.h"
#include "fixtures/recording_main_window_services.h"
#include "platform/message_handler.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

namespace {

// A fresh program folder with the stored values of stock daily bars read from their
// defaults; the period table and the menu state are restored afterwards.
class SisuSettingsTest : public SmallFileTest {
protected:
    // The base class goes first because the reads below depend on its folder. The table and the
    // caption are saved before ReadSisuPeriods can overwrite them.
    void SetUp() override {
        SmallFileTest::SetUp();
        savedTable_ = SisuPeriodTable;
        savedCaption_ = MainState.MenuItemStates.Caption("mnTenzokoRatio");
        Settings.DataKind = 3;
        Settings.AshiKind = 0;
        ReadSisuSelect("", 3, 0);
        ReadSisuPeriods("", 3, 0);
    }
    void TearDown() override {
        SisuPeriodTable = savedTable_;
        MainState.MenuItemStates.Caption("mnTenzokoRatio") = savedCaption_;
        for (bool& mark : MainState.mnUserSisu) mark = false;
        SmallFileTest::TearDown();
    }
    // Fills the kinds from row 1, as index 0 is not a pane row. Rows past the end of the list keep
    // their old kind: after six kinds, a call with three leaves rows 4 to 6 as they were.
    void SetKinds(std::initializer_list<int32_t> kinds) {
        int p = 1;
        for (int32_t k : kinds) Settings.SisuKinds[p++] = k;
    }
    std::string Path(const char* name) const { return DirText() + "/" + name; }

    TSisuPeriodTable savedTable_{};
    std::string savedCaption_;
    // Must stand before scopedMessages_, which is given its address: members are destroyed in
    // reverse order, so the scope ends while the handler still exists.
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scopedMessages_{&messages_};
};

TEST_F(SisuSettingsTest, PeriodAndLevelTextsFollowTheKindsTable) {
    SisuPeriodTable.KabukaIdoPeriod2 = 0;
    SisuPeriodTable.SpTenzokoRatio = 12.6f;
    // The Para2 element is the first number of the level text and Para1 the second, so 12.5 and -3
    // read "12.5,-3". Index 25 serves both kind 11 and kind 12.
    Settings.SisuMarkPara2[25] = 12.5f;
    Settings.SisuMarkPara1[25] = -3;
    struct Case {
        int32_t kind;
        const char* periods;
        const char* level;
    };
    const Case cases[] = {
        {11, "12,24,9", "12.5,-3"},
        {12, "12,24,9", "12.5,-3"},  // MACD and its signal share periods and levels
        {7, "14,0,0", "40,60"},
        {8, "-13,6,6", "20,60"},
        {9, "5,0,75,0,0,0", nullptr},  // the six price averages, zeros included
        {15, "13", ""},                 // a Single shown rounded; no levels
        {30, "", ""},
        {0, "", ""},
        {32, "", ""},
    };
    SisuPeriodTable.KabukaIdoPeriod1 = 5;
    SisuPeriodTable.KabukaIdoPeriod3 = 75;
    SisuPeriodTable.KabukaIdoPeriod4 = SisuPeriodTable.KabukaIdoPeriod5 =
        SisuPeriodTable.KabukaIdoPeriod6 = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(GetSisuPeriodText(SisuPeriodTable, c.kind), c.periods) << c.kind;
        // A null level means that the level text is not compared for that kind; an empty string
        // means that it must be empty.
        if (c.level) {
            EXPECT_EQ(GetSisuLevelText(c.kind), c.level) << c.kind;
        }
    }
}

TEST_F(SisuSettingsTest, TextsAreTakenIntoTheKindsElements) {
    TSisuPeriodTable& t = SisuPeriodTable;
    SetSisuPeriodText(t, 7, "5,6");
    EXPECT_EQ(t.RsiPeriods[0], 5);
    EXPECT_EQ(t.RsiPeriods[1], 6);
    EXPECT_EQ(t.RsiPeriods[2], 0);  // a missing number gives 0
    SetSisuPeriodText(t, 10, "9,1,2,3");
    EXPECT_EQ(t.RciPeriods[2], 2);
    EXPECT_EQ(t.ERocPeriods[0], 13);  // further numbers reach no other element

    // Comparing the bytes of the whole table catches a write to any element, not just to those of
    // kinds 9 and 31.
    const TSisuPeriodTable before = t;
    SetSisuPeriodText(t, 9, "1,2,3,4,5,6");  // price averages are only shown
    SetSisuPeriodText(t, 31, "1,2,3");
    EXPECT_EQ(0, std::memcmp(&before, &t, sizeof t));

    // The number is rounded before it is stored, 12.6 to 13, and the menu caption is rewritten in
    // the same call, which is why the fixture restores that caption.
    SetSisuPeriodText(t, 15, "12.6");
    EXPECT_FLOAT_EQ(t.SpTenzokoRatio, 13);
    EXPECT_EQ(MainState.MenuItemStates.Caption("mnTenzokoRatio"), "   天底ﾚｼｵの設定( 13％)");
    t.SpTenzokoRatio = 3e10f;  // not a 32-bit whole number: nothing is taken
    SetSisuPeriodText(t, 15, "20");
    EXPECT_FLOAT_EQ(t.SpTenzokoRatio, 3e10f);
    t.SpTenzokoRatio = std::numeric_limits<float>::quiet_NaN();
    SetSisuPeriodText(t, 15, "20");
    // NaN is unequal to itself, so an equality check could not show that the value was left alone.
    EXPECT_TRUE(std::isnan(t.SpTenzokoRatio));

    // The first number goes to Para2 and the missing second one stores 0 in Para1, as with
    // periods.
    SetSisuLevelText(7, "40");
    EXPECT_FLOAT_EQ(Settings.SisuMarkPara2[18], 40);
    EXPECT_FLOAT_EQ(Settings.SisuMarkPara1[18], 0);
    // Kind 7 is read again afterwards to show that the dropped text did not land in its levels.
    SetSisuLevelText(15, "1,2");  // no level index
    EXPECT_EQ(GetSisuLevelText(7), "40,0");
}

TEST_F(SisuSettingsTest, OpeningFillsEveryControl) {
    SetKinds({13, 11, 12, 8, 19, 20});
    // Each digit is the width of one line, and a 2 ticks the bold box of the same number: here box
    // 6 for the averages, and row 1 for the "21" below.
    Settings.IdoLineWidth = "111112";
    Settings.SisuLineWidth = "21";
    Settings.MaxSisu = 5;
    Settings.ShuashiMaxSisu = 3;
    SisuPeriodTable.IdoKind = 7;
    TSisuFormTexts f;
    ActivateSisuForm(f);
    const int32_t kinds[7] = {0, 13, 11, 12, 8, 19, 20};
    for (int p = 1; p <= 6; ++p) EXPECT_EQ(f.Rows[p].Kind, kinds[p]);
    EXPECT_EQ(f.Rows[2].Calc, "12,24,9");
    EXPECT_EQ(f.Rows[4].Tenkan, "20,60");
    EXPECT_TRUE(f.Rows[1].Bold);
    EXPECT_FALSE(f.Rows[2].Bold);
    EXPECT_EQ(Settings.SisuLineWidth.Str(), "211111");  // padded and stored back
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(f.IdoLW[i]) << i;
    EXPECT_TRUE(f.IdoLW[6]);
    EXPECT_EQ(f.SisuNum, "5");
    EXPECT_EQ(SisuPeriodTable.IdoKind, 1);  // out of range, stored as 1
    // The list index is the stored kind less 1, so the corrected kind 1 selects entry 0.
    EXPECT_EQ(f.KindIndex, 0);
    EXPECT_EQ(f.AshiName, "株価/日足用");
    EXPECT_EQ(std::count(f.KabukaIdo.begin(), f.KabukaIdo.end(), ','), 5);  // always six numbers
    EXPECT_EQ(f.TenkanTotalSign, "50,-50");
    // Neither kind 22 nor kind 2, which switch these two boxes on in later checks, is in the six
    // rows.
    EXPECT_FALSE(f.IdoRateHeikatuEnabled);
    EXPECT_FALSE(f.KairiIdoHeikatuEnabled);

    // Weekly bars take the other pane count; unknown kinds empty their rows.
    Settings.AshiKind = 1;
    SetKinds({0, 32, 2});
    // Opening has to overwrite leftover text even where the kind has no periods to show, so this
    // must end up empty.
    f.Rows[1].Calc = "typed";
    ActivateSisuForm(f);
    EXPECT_EQ(f.SisuNum, "3");
    EXPECT_EQ(f.Rows[1].Kind, 0);
    EXPECT_EQ(f.Rows[1].Calc, "");
    EXPECT_EQ(f.Rows[2].Tenkan, "");
    EXPECT_EQ(f.AshiName, "株価/週足用");
    EXPECT_TRUE(f.KairiIdoHeikatuEnabled);
}

TEST_F(SisuSettingsTest, BarPeriodNames) {
    struct Case {
        int32_t dataKind, ashiKind;
        const char* name;
    };
    // The third argument comes back when the data kind has no name of its own, as for 1. The bar
    // part depends on the data kind too: bar kind 2 reads 週/月足用 for data kind 0 but 月足用 for 5.
    const Case cases[] = {{0, 0, "日足用"},       {0, 2, "週/月足用"},     {5, 2, "株価/月足用"},
                          {6, 0, "商品/日足用"},  {6, 1, "商品/週/月足用"}, {7, 0, "ﾃｷｽﾄ/日足用"},
                          {7, 2, "ﾃｷｽﾄ/週/月足用"}, {1, 0, "kept"}};
    for (const auto& c : cases)
        EXPECT_EQ(SisuAshiName(c.dataKind, c.ashiKind, "kept"), c.name) << c.dataKind << c.ashiKind;
}

// Choosing a kind refills the form from the stored values; what was typed elsewhere is
// taken first and so survives.
TEST_F(SisuSettingsTest, ChoosingAKindKeepsWhatWasTypedInOtherRows) {
    SetKinds({13, 7, 8, 19});
    Settings.MaxSisu = 4;
    TSisuFormTexts f;
    ActivateSisuForm(f);
    f.Rows[2].Calc = "7,8,9";
    f.Rows[2].Tenkan = "25,75";
    f.Rows[1].Calc = "55";  // the changed row's own text belonged to its old kind
    f.Itime1 = "10,30";
    f.SisuNum = "9";
    ChooseSisuKind(f, 1, 22);
    EXPECT_EQ(Settings.MaxSisu, 6);  // taken early, so bounded as on closing
    EXPECT_EQ(Settings.SisuKinds[1], 22);
    EXPECT_EQ(f.Rows[1].Kind, 22);
    EXPECT_EQ(f.Rows[1].Calc, GetSisuPeriodText(SisuPeriodTable, 22));
    EXPECT_EQ(f.Rows[2].Calc, "7,8,9");
    EXPECT_EQ(f.Rows[2].Tenkan, "25,75");
    EXPECT_EQ(f.Itime1, "10,30");
    // The 55 was typed while row 1 still held kind 13. It must not be stored as that kind's
    // period, nor show up under the new kind 22.
    EXPECT_NE(SisuPeriodTable.KalmanPeriod, 55);
    EXPECT_TRUE(f.IdoRateHeikatuEnabled);

    // A kind chosen in the same row twice over and the last kind 2 removed.
    ChooseSisuKind(f, 3, 2);
    EXPECT_TRUE(f.KairiIdoHeikatuEnabled);
    ChooseSisuKind(f, 3, 8);
    EXPECT_FALSE(f.KairiIdoHeikatuEnabled);
}

TEST_F(SisuSettingsTest, MovingAverageBoxesTakeEffectAtOnce) {
    SetKinds({9, 7});
    TSisuFormTexts f;
    ActivateSisuForm(f);
    KabukaIdoChange(f, "25,13");
    // A reference to the live table, so the new averages are seen here without ApplySisuForm or
    // StoreSisuForm having run.
    const TSisuPeriodTable& t = SisuPeriodTable;
    EXPECT_EQ(t.KabukaIdoPeriod1, 25);
    EXPECT_EQ(t.KabukaIdoPeriod2, 13);
    for (int32_t v : {t.KabukaIdoPeriod3, t.KabukaIdoPeriod4, t.KabukaIdoPeriod5, t.KabukaIdoPeriod6})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(f.Rows[1].Calc, "25,13,0,0,0,0");  // the price-average pane follows
    // This call gets no form, so it changes the stored periods and leaves the rows alone.
    DekidakaIdoChange("5,10,20,40");
    EXPECT_EQ(t.DekidakaIdoPeriod1, 5);
    EXPECT_EQ(t.DekidakaIdoPeriod3, 20);
    EXPECT_EQ(t.DekidakaIdoPeriod2, 10);
}

TEST_F(SisuSettingsTest, ClosingAppliesBoundsAndWrites) {
    // Records the calls made to the main window, so that the repaint on closing can be counted. It
    // is declared before the scope that points to it.
    TRecordingMainWindowServices window;
    TScopedMainWindowServices scope(&window);
    SetKinds({7, 24, 8, 10, 11, 23});
    TSisuFormTexts f;
    ActivateSisuForm(f);
    // Both counts are typed above the six rows there are and come back as 6, in the form as well
    // as in the stored values.
    f.SisuNum = "9";
    f.SumSisuNum = "8";
    f.Rows[1].Tenkan = "40";
    f.Rows[2].Bold = true;
    f.IdoLW[3] = true;
    // Stored as the index plus 1, so entry 3 becomes average kind 4.
    f.KindIndex = 3;
    // The first box supplies periods 0 and 1 and the second box periods 2 and 3; "40" alone leaves
    // period 3 at 0.
    f.Itime1 = "7,20";
    f.Itime2 = "40";
    // An empty place between commas counts as 0 and keeps its position, so the 5 still reaches
    // element 2.
    f.KairiIdoHeikatu = "3,,5";
    f.IdoRateHeikatu = "8,8,8";
    f.SumSisuHeikatu = "2";
    f.TenkanTotalSign = "-7,9";
    f.Rows[6].Calc = "1";  // user indicator E (kind 23 row 6): taken, the count is 6
    // A leftover mark. Storing sets the marks anew from the chosen kinds: 23 and 24 are in the
    // rows, so marks 1 and 2 come on and this one goes off.
    MainState.mnUserSisu[4] = true;
    StoreSisuForm(f);

    EXPECT_EQ(f.SisuNum, "6");
    EXPECT_EQ(f.SumSisuNum, "6");
    EXPECT_EQ(Settings.MaxSisu, 6);
    EXPECT_EQ(Settings.SimMaxDispSumSisu, 6);  // the composite count is bounded
    EXPECT_FLOAT_EQ(Settings.SisuMarkPara2[18], 40);
    EXPECT_FLOAT_EQ(Settings.SisuMarkPara1[18], 0);
    EXPECT_EQ(Settings.SisuLineWidth.Str(), "121111");
    EXPECT_EQ(Settings.IdoLineWidth.Str(), "112111");
    const TSisuPeriodTable& t = SisuPeriodTable;
    EXPECT_EQ(t.IdoKind, 4);
    EXPECT_EQ(t.IchimokuPeriods[0], 7);
    EXPECT_EQ(t.IchimokuPeriods[1], 20);
    EXPECT_EQ(t.IchimokuPeriods[2], 40);
    EXPECT_EQ(t.IchimokuPeriods[3], 0);
    EXPECT_EQ(t.KairiIdoHeikatu[0], 3);
    EXPECT_EQ(t.KairiIdoHeikatu[1], 0);
    EXPECT_EQ(t.KairiIdoHeikatu[2], 5);
    EXPECT_EQ(t.IdoRateHeikatu[2], 8);
    EXPECT_EQ(t.SumSisuHeikatu, 2);
    EXPECT_EQ(t.UserSisuPeriods[0][0], 1);
    EXPECT_FLOAT_EQ(Settings.SisuMarkPara2[9], -7);
    EXPECT_FLOAT_EQ(Settings.SisuMarkPara1[9], 9);
    EXPECT_TRUE(MainState.mnUserSisu[1]);
    EXPECT_TRUE(MainState.mnUserSisu[2]);
    EXPECT_FALSE(MainState.mnUserSisu[4]);
    EXPECT_EQ(window.Count("RepaintMainWindow"), 1);

    // What was written reads back.
    EXPECT_TRUE(Exists("Priod.ini"));
    // The table and the kind of row 2 are wiped first, so the 20 and the 24 below cannot be left
    // over from memory.
    SisuPeriodTable = TSisuPeriodTable{};
    Settings.SisuKinds[2] = 0;
    ReadSisuSelect("", 3, 0);
    ReadSisuPeriods("", 3, 0);
    EXPECT_EQ(Settings.SisuKinds[2], 24);
    EXPECT_EQ(SisuPeriodTable.IchimokuPeriods[1], 20);
    EXPECT_FLOAT_EQ(Settings.SisuMarkPara2[18], 40);
}

TEST_F(SisuSettingsTest, RowsBeyondThePaneCountAreNotTaken) {
    SetKinds({7, 8, 10, 11});
    TSisuFormTexts f;
    ActivateSisuForm(f);
    // The typed count already holds for this same call: row 3 is taken, while row 4 is passed over
    // and the first MACD period keeps its default 12.
    f.SisuNum = "3";
    f.Rows[3].Calc = "30";
    f.Rows[4].Calc = "1,2,3";
    ApplySisuForm(f);
    EXPECT_EQ(SisuPeriodTable.RciPeriods[0], 30);
    EXPECT_EQ(SisuPeriodTable.MacdPeriods[0], 12);
}

TEST_F(SisuSettingsTest, SetFileNamesLoseTheirExtensionInTheFilePartOnly) {
    // The extension is cut in any letter case and again until none is left, even from inside the
    // name: a.s.sisis loses ".sis" to become a.sis, which then becomes a. The folder my.sis keeps
    // its name.
    const char* cases[][2] = {
        {"/d/abc.SIS", "/d/abc"},         {"/d/abc.sis.Sis", "/d/abc"},
        {"/d/a.s.sisis", "/d/a"},         {"/d/my.sis/abc.sis", "/d/my.sis/abc"},
        {"/d/abc", "/d/abc"},             {"abc.sIs", "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(CutSisExtension(c[0]), c[1]) << c[0];
}

TEST_F(SisuSettingsTest, SavingAsksBeforeOverwritingAndLoadingBringsTheSetBack) {
    SetKinds({7, 8, 10});
    TSisuFormTexts f;
    ActivateSisuForm(f);
    f.SisuNum = "3";
    f.Rows[1].Calc = "21";
    EXPECT_FALSE(SaveSisuSet(f, ""));  // the choice was cancelled
    // The typed extension is cut and ".sis" put on, so the set lands in abc.sis. No such file
    // exists yet, so no question is asked.
    EXPECT_TRUE(SaveSisuSet(f, Path("abc.SIS")));
    EXPECT_TRUE(Exists("abc.sis"));
    EXPECT_FALSE(Exists("abc.SIS"));
    EXPECT_TRUE(messages_.Texts().empty());
    EXPECT_EQ(SisuPeriodTable.RsiPeriods[0], 21);  // saving applies the form

    // An existing set: the question comes first; Cancel writes nothing.
    const std::string saved = Read("abc.sis");
    f.Rows[1].Calc = "33";
    // The answer is queued before the call, because the question is asked and answered inside
    // SaveSisuSet.
    messages_.Answers.push_back(TMsgAnswer::Cancel);
    EXPECT_FALSE(SaveSisuSet(f, Path("abc.sis")));
    ASSERT_EQ(messages_.Events.size(), 1u);
    EXPECT_EQ(messages_.Events[0].Request.Text, "同名のファイルがあります。\r\n上書きしてもいいですか？");
    EXPECT_EQ(messages_.Events[0].Request.Buttons, TMsgButtons::OkCancel);
    EXPECT_EQ(messages_.Events[0].Request.Icon, TMsgIcon::Information);
    EXPECT_EQ(Read("abc.sis"), saved);
    // The question also comes before the form is applied: the 33 stays in the form and the stored
    // period is still 21.
    EXPECT_EQ(SisuPeriodTable.RsiPeriods[0], 21);

    // Loading the set brings its values back into the stored values and the form.
    SisuPeriodTable.RsiPeriods[0] = 99;
    Settings.SisuKinds[2] = 13;
    // Both the spoiled stored values, 99 and 13, and the 33 still in the form must give way to
    // what the file holds.
    EXPECT_TRUE(LoadSisuSet(f, Path("abc.SIS")));
    EXPECT_EQ(SisuPeriodTable.RsiPeriods[0], 21);
    EXPECT_EQ(Settings.SisuKinds[2], 8);
    EXPECT_EQ(f.Rows[1].Calc, "21,0,0");

    // A set that is not there changes nothing.
    messages_.Clear();
    // The earlier question was cleared, so the one text counted below comes from the failed load.
    SisuPeriodTable.RsiPeriods[0] = 44;
    EXPECT_FALSE(LoadSisuSet(f, Path("none.sis")));
    EXPECT_EQ(SisuPeriodTable.RsiPeriods[0], 44);
    EXPECT_EQ(messages_.Texts().size(), 1u);
}

TEST(SisuKindListTest, EntriesNumberTheKinds) {
    const std::vector<std::string> entries = SisuKindListEntries();
    // Stops the test on a wrong size, since the checks below index up to 28. Entry i carries the
    // number i + 1, so kinds 30 and 31 have no entry.
    ASSERT_EQ(entries.size(), 29u);
    EXPECT_EQ(entries[0], "01:P/V･ﾚｼｵ");
    EXPECT_EQ(entries[12], "13:ｶﾙﾏﾝ平滑");
    EXPECT_EQ(entries[28], "29:MACDﾋｽﾄｸﾞﾗﾑ");
}

}  // namespace
