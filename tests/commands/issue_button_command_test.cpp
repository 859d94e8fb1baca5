/*
 * Checks the toolbar button that shows a stored issue, by passing its text to ExecuteCommand and
 * inspecting the globals and the recorded window calls. Prepare sets up a chart of another issue
 * with leftovers from earlier work, and ExpectShownAfresh verifies that these are gone while the
 * candle settings stayed. The tests differ in the button text: a listed code, no usable code, and
 * a composite chart that keeps its mode.
 */
#include "commands/execute_command.h"

#include "commands/command_fixture.h"
#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/price_model.h"

#include <gtest/gtest.h>

namespace {

class IssueButtonTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        Prepare();
    }
    // Separate from SetUp so that a test can restore the starting state between several button
    // presses.
    void Prepare() {
        // The daily QPAC chart at candle width 6, another issue shown.
        Settings.DataKind = 3;
        Settings.AshiKind = 0;
        Settings.AshiDot = 6;
        // The fallback index: record 2, code 9984, is expected when the button text yields no
        // listed issue.
        Settings.QNoBefore = 2;
        Settings.KabukaIdoFlag = true;
        MeigaraList->Rec[1].Code = 6758;
        MeigaraList->Rec[1].Name = "ｿﾆｰ";
        MeigaraList->Rec[2].Code = 9984;
        MeigaraList->Rec[2].Name = "ｿﾌﾄﾊﾞﾝｸ";
        MeigaraList->Rec[3].Code = 7203;
        MeigaraList->Rec[3].Name = "ﾄﾖﾀ";
        MeigaraCount = 3;
        MainState.MeigaraIndex = 1;
        MainState.mnNikkeiTDN = true;
        // From here on the values are deliberately non-zero, because ExpectShownAfresh wants zeros
        // in these fields.
        Settings.CompSeriesMeigaraNo = 1;
        Settings.RangeStartDno = 40;
        Settings.SelectMeigara = 5;
        NowMeigaraNo = 1;
        KigyoIndex = 1;
    }
    void TearDown() override {
        NowMeigaraNo = 0;
        KigyoIndex = 0;
        CommandTest::TearDown();
    }

    void ExpectShownAfresh() const {
        EXPECT_EQ(3, Settings.DataKind);
        EXPECT_EQ(0, Settings.AshiKind);
        EXPECT_EQ(6, Settings.AshiDot);
        EXPECT_EQ(8, Settings.DispMode);
        EXPECT_EQ(0, Settings.SelectMeigara);
        EXPECT_EQ(0, NowMeigaraNo);
        EXPECT_EQ(0, KigyoIndex);
        EXPECT_EQ(0, Settings.CompSeriesMeigaraNo);
        EXPECT_EQ(0, Settings.RangeStartDno);
        EXPECT_FALSE(MainState.mnNikkeiTDN);
        EXPECT_TRUE(MainState.mnKabukaido);
        EXPECT_EQ(1, Window.Count("ResetStartPointMode"));
        // The menus follow the issue, which is placed in its watch list and shown.
        const std::vector<std::string> last = {"SyncChartMenus", "LocateMeigaraInChumoku",
                                               "ShowMeigaraChart"};
        // Stops here when there are fewer than three calls, since end() - 3 below would then be
        // out of range.
        ASSERT_GE(Window.Calls.size(), last.size());
        EXPECT_EQ(last, std::vector<std::string>(Window.Calls.end() - 3, Window.Calls.end()));
    }
};

}  // namespace

TEST_F(IssueButtonTest, WeeklyButtonShowsItsIssueInTheDailyChartAtTheWidthInForce) {
    MainState.LastCommandNo = 1;
    // Only the code after the Q selects: 7203 is record 3. The W and the width 3 in the text must
    // not replace the daily kind 0 and width 6.
    ExecuteCommand("ToolButton4", 1, 4, "W/ﾄﾖﾀ [3Q7203]");
    EXPECT_EQ(3, MainState.MeigaraIndex);
    ExpectShownAfresh();
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST_F(IssueButtonTest, TextNamingNoIssueShowsTheRememberedOne) {
    // The first two texts hold no code and fall back silently. The third holds 1111, which is not
    // in the list, so it falls back too but adds the one message expected after the loop.
    for (const char* text : {"", "ﾄﾖﾀ", "D/ﾄﾖﾀ [3Q1111]"}) {
        Prepare();
        ExecuteCommand("ToolButton4", 1, 4, text);
        EXPECT_EQ(2, MainState.MeigaraIndex) << text;
        ExpectShownAfresh();
        // ExpectShownAfresh wants exactly one ResetStartPointMode call, so the calls must not add
        // up over the passes.
        Window.Clear();
    }
    EXPECT_EQ(std::vector<std::string>{"1111指定の銘柄がありません。"}, Messages.Texts());
}

TEST_F(IssueButtonTest, CompositeChartsKeepTheirDisplayMode) {
    Settings.DispMode = 6;
    ExecuteCommand("ToolButton4", 1, 4, "D/ﾄﾖﾀ [6Q7203]");
    // Display mode 6 survives the command, whereas the ordinary chart ends in mode 8. The issue
    // still changes to record 3.
    EXPECT_EQ(6, Settings.DispMode);
    EXPECT_EQ(0, Window.Count("ShowChartControls"));
    EXPECT_EQ(3, MainState.MeigaraIndex);
}
