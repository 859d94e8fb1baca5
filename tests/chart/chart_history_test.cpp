/*
 * Checks the list of recently shown issues: how a caption is built from the data kind, how the
 * last position is kept per kind, and how two menus hold the captions. Captions are first pushed
 * in directly through AddRirekiCaption, then produced by RedrawChart, which reads the settings and
 * main state that the fixture prepares. Both menus are compared after changes because they must
 * stay equal. The fixture rebuilds the state for each test, so no history carries over.
 */
#include "chart/chart_history.h"

#include "chart/redraw_chart.h"
#include "chart_fixture.h"

#include <string>
#include <vector>

class ChartHistoryTest : public ChartFixture {};

TEST_F(ChartHistoryTest, CaptionsByDataKind) {
    struct TCase {
        uint8_t Kind;
        uint8_t Ashi;
        int16_t Code;
        const char* Name;
        const char* Expected;
    };
    // The leading letter follows Ashi (0 to 3 give D, W, M, Y) and the 6 in the brackets equals
    // the fixture's AshiDot. Kind 6 writes the code in three digits and then a numeric name, or
    // 0000 for any other: code 10 gives 0102406 for "2406" but 0100000 for "金". Kind 2 has a blank
    // where the others have a letter, and kind 1 has no caption at all.
    const TCase cases[] = {
        {3, 0, 7203, "トヨタ", "D/トヨタ [6Q7203]"},
        {5, 1, 1301, "極洋", "W/極洋 [6D1301]"},
        {4, 2, 12, "ABC", "M/ABC [6K12]"},
        {0, 0, 0, "IBM", "D/IBM [6U]"},
        {2, 0, 0, "IBM", "D/IBM [6\x20]"},
        {7, 3, 0, "NIKKEI", "Y/NIKKEI [6T]"},
        {6, 0, 10, "2406", "D/2406 [6C0102406]"},
        {6, 0, 10, "金", "D/金 [6C0100000]"},
        {1, 0, 10, "X", ""},
    };
    for (const TCase& c : cases) {
        Settings.DataKind = c.Kind;
        Settings.AshiKind = c.Ashi;
        MeigaraList->Rec[2].Code = c.Code;
        MeigaraList->Rec[2].Name = c.Name;
        EXPECT_EQ(c.Expected, RirekiCaption(2)) << c.Name;
    }
}

TEST_F(ChartHistoryTest, LastShownPositionByDataKind) {
    struct TCase {
        uint8_t Kind;
        int32_t TSettingsRec::*Field;
    };
    const TCase cases[] = {{0, &TSettingsRec::UNoBefore}, {2, &TSettingsRec::UNoBefore},
                           {3, &TSettingsRec::QNoBefore}, {4, &TSettingsRec::ANoBefore},
                           {5, &TSettingsRec::DNoBefore}, {6, &TSettingsRec::CNoBefore},
                           {7, &TSettingsRec::TNoBefore}};
    // Each case stores a new number, 11 to 17, so a value left by an earlier case cannot pass;
    // kinds 0 and 2 share one field and would otherwise hide a missed store.
    int32_t index = 10;
    for (const TCase& c : cases) {
        Settings.DataKind = c.Kind;
        ASSERT_TRUE(StoreLastShownPosition(++index));
        EXPECT_EQ(index, Settings.*c.Field) << int(c.Kind);
        EXPECT_EQ(index, LastShownPosition());
    }
    Settings.DataKind = 1;
    EXPECT_FALSE(StoreLastShownPosition(99));
    EXPECT_EQ(0, LastShownPosition());
}

TEST_F(ChartHistoryTest, MenusKeepFortyDistinctIssuesNewestFirst) {
    for (int i = 1; i <= 41; ++i) AddRirekiCaption("D/" + std::to_string(i) + " [6Q" + std::to_string(i) + "]");
    std::vector<std::string> popup = MainState.PopupMenuRireki.Captions();
    std::vector<std::string> menu = MainState.pmRireki.Captions();
    ASSERT_EQ(40u, popup.size());
    EXPECT_EQ(popup, menu);
    EXPECT_EQ("D/41 [6Q41]", popup.front());
    EXPECT_EQ("D/2 [6Q2]", popup.back());

    // Forty entries are split into columns by a break at index 20 alone; its neighbour must have
    // none.
    EXPECT_EQ(TMenuBreak::BarColumn, MainState.PopupMenuRireki.Items[20].Break);
    EXPECT_EQ(TMenuBreak::None, MainState.PopupMenuRireki.Items[21].Break);

    // An earlier issue shown again moves to the top; both menus follow.
    AddRirekiCaption("D/7 [6Q7]");
    // The vectors are copies, so both menus have to be read again after a change.
    popup = MainState.PopupMenuRireki.Captions();
    menu = MainState.pmRireki.Captions();
    EXPECT_EQ(40u, popup.size());
    EXPECT_EQ("D/7 [6Q7]", popup.front());
    EXPECT_EQ(1, std::count(popup.begin(), popup.end(), "D/7 [6Q7]"));
    EXPECT_EQ(popup, menu);

    // The same issue with another width replaces its entry (same key).
    AddRirekiCaption("D/7 [8Q7]");
    popup = MainState.PopupMenuRireki.Captions();
    EXPECT_EQ("D/7 [8Q7]", popup.front());
    EXPECT_EQ(0, std::count(popup.begin(), popup.end(), "D/7 [6Q7]"));

    // Showing the newest again changes nothing.
    const std::vector<std::string> before = popup;
    AddRirekiCaption("D/7 [8Q7]");
    EXPECT_EQ(before, MainState.PopupMenuRireki.Captions());
    EXPECT_EQ("D/7", RirekiKey("  D/7   [8Q7]"));
}

TEST_F(ChartHistoryTest, TheRedrawEntersTheShownIssue) {
    int32_t index = 1;
    RedrawChart(true, index);
    EXPECT_EQ(1, Settings.QNoBefore);
    EXPECT_EQ(std::vector<std::string>{"D/極洋 [6Q1301]"}, MainState.PopupMenuRireki.Captions());
    EXPECT_EQ(MainState.PopupMenuRireki.Captions(), MainState.pmRireki.Captions());

    // The back button's issue stays out, once; the multi-issue display and virtual trading
    // never enter one.
    MeigaraList->Rec[2].Code = 1332;
    MeigaraList->Rec[2].Name = "日水";
    index = 2;
    MainState.MeigaraIndex = 2;
    MainState.NoRirekiOnce = true;
    RedrawChart(true, index);
    EXPECT_EQ(1, MainState.PopupMenuRireki.Count());
    EXPECT_FALSE(MainState.NoRirekiOnce);
    Settings.DispMode = 4;
    MainState.ChartRect = TRect{0, 0, 600, 400};
    MainState.MainFormImage.SetSize(700, 500);
    RedrawChart(true, index);
    EXPECT_EQ(1, MainState.PopupMenuRireki.Count());
    Settings.DispMode = 8;
    // The once-only flag was spent by the first of these redraws, so issue 2 is now entered above
    // issue 1.
    RedrawChart(true, index);
    EXPECT_EQ((std::vector<std::string>{"D/日水 [6Q1332]", "D/極洋 [6Q1301]"}), MainState.PopupMenuRireki.Captions());
    EXPECT_EQ(2, Settings.QNoBefore);
}
