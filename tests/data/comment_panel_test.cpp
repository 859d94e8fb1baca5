#include "data/comment_panel.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "data/price_model.h"
#include "state/main_state.h"
#include "fixtures/recording_main_window_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

class CommentPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        *saved_ = Settings;
        std::memset(&Settings, 0, sizeof Settings);
        InitMainState();
        ClearBlock(*KabukaData);
        Settings.FontSize = 10;
        Settings.DispMode = 8;
        Settings.DispEndPriceFlag = true;  // no close price at the right
        SetSettingColor(ciBkComment, 0xCFE6D3);
        MainState.CommentPanel.Width = 600;
    }
    void TearDown() override {
        Settings = *saved_;
        ClearBlock(*KabukaData);
        InitMainState();
    }

    // Width of a text as the panel line is measured.
    static int Width(const std::string& text) {
        TCanvas& canvas = MainState.ChartBox.Canvas();
        canvas.Font.Size = Settings.FontSize;
        return canvas.TextWidth(text);
    }
    // x at which the message starts in the panel's line.
    static int MessageX(const std::string& message) {
        const std::string& line = MainState.CommentPanel.Text;
        const std::size_t at = line.find(message);
        EXPECT_NE(at, std::string::npos) << line;
        return at == std::string::npos ? -1 : Width(line.substr(0, at));
    }
    // Width of one space within a run of spaces.
    static double SpaceWidth() { return Width(std::string(100, ' ')) / 100.0; }
    static std::string TrimRight(std::string text) {
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    static void SetClose(int bar, float close) { KabukaData->Rec[bar].Close = close; }

    TRecordingMainWindowServices window_;
    TScopedMainWindowServices scope_{&window_};
    TCommentPanel& panel_ = MainState.CommentPanel;

private:
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
};

TEST_F(CommentPanelTest, EmptyMessageChangesNothing) {
    panel_.Text = "old";
    panel_.Color = 0x123456;
    ShowCommentPanelText(panel_, clRed, "left", "");
    EXPECT_EQ(panel_.Text, "old");
    EXPECT_EQ(panel_.Color, 0x123456);
    EXPECT_TRUE(window_.Calls.empty());
}

TEST_F(CommentPanelTest, MessageStandsAboutInTheMiddle) {
    const double space = SpaceWidth();
    ASSERT_GT(space, 0);
    for (const char* left : {"", "7203 トヨタ", "長い左側のテキスト"}) {
        ShowCommentPanelText(panel_, clRed, std::string("  ") + left + " ", "  計算中です  ");
        const std::string line = TrimRight(panel_.Text);
        EXPECT_EQ(line.rfind(left, 0), 0u) << line;  // the left text, trimmed, comes first
        EXPECT_EQ(line.substr(line.size() - std::strlen("計算中です")), "計算中です");
        // Three spaces right of the centre, within half a space of rounding.
        const double centre = (600 - Width("計算中です")) / 2.0 + 3 * space;
        EXPECT_LE(std::abs(MessageX("計算中です") - centre), space / 2 + 1) << left;
        // With no close price, blanks fill the line up to near the right edge.
        EXPECT_LE(Width(panel_.Text), 600);
        EXPECT_GT(Width(panel_.Text), 600 - 20 - 3 * space);
    }
    // Two more spaces in front while virtual trading is on.
    ShowCommentPanelText(panel_, clRed, "", "計算中です");
    const int plain = MessageX("計算中です");
    MainState.mnKasoTrade = true;
    ShowCommentPanelText(panel_, clRed, "", "計算中です");
    EXPECT_NEAR(MessageX("計算中です"), plain + 2 * space, 1.0);
}

TEST_F(CommentPanelTest, PrintingCentresOnThePrinterPage) {
    Settings.DispMode = 3;
    MainState.PrinterPageWidth = 3000;
    panel_.Width = 4000;  // wide enough to keep the line as built
    ShowCommentPanelText(panel_, clRed, "", "印刷中");
    const double centre = (3000 - Width("印刷中")) / 2.0 + 3 * SpaceWidth();
    EXPECT_LE(std::abs(MessageX("印刷中") - centre), SpaceWidth() / 2 + 1);
    EXPECT_LE(Width(panel_.Text), 3000);
}

TEST_F(CommentPanelTest, ClosePriceAndChangeAtTheRightEdge) {
    Settings.DispEndPriceFlag = false;
    Settings.RangeEndDno = 3;
    struct Case {
        float Before;
        float Close;
        const char* Tail;
    };
    const Case cases[] = {
        {1200, 1234, "終値：1,234(▲34)"},
        {1300, 1234, "終値：1,234(▼66)"},
        {1234, 1234, "終値：1,234(0)"},
        {0, 1234, "終値：1,234"},  // no close before: no change
    };
    for (const Case& c : cases) {
        SetClose(2, c.Before);
        SetClose(3, c.Close);
        ShowCommentPanelText(panel_, clRed, "", "表示");
        const std::string& line = panel_.Text;
        const std::string tail = c.Tail;
        ASSERT_GE(line.size(), tail.size());
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
        EXPECT_LE(Width(line), 600) << line;
        EXPECT_GT(Width(line), 600 - 6 * SpaceWidth()) << line;
    }

    // The first bar has no bar before it.
    Settings.RangeEndDno = 1;
    SetClose(1, 50);
    ShowCommentPanelText(panel_, clRed, "", "表示");
    EXPECT_EQ(panel_.Text.substr(panel_.Text.size() - std::strlen("終値：50")), "終値：50");
    // A shown range past the bar table reads no close.
    Settings.RangeEndDno = 20000;
    ShowCommentPanelText(panel_, clRed, "", "表示");
    EXPECT_EQ(panel_.Text.substr(panel_.Text.size() - std::strlen("終値：0")), "終値：0");
}

TEST_F(CommentPanelTest, NarrowPanelDropsTheTailAndTheBlanks) {
    Settings.DispEndPriceFlag = false;
    Settings.RangeEndDno = 3;
    SetClose(3, 1234);
    panel_.Width = Width("左 とても長いメッセージです") / 2;
    ShowCommentPanelText(panel_, clRed, "左", "とても長いメッセージです");
    EXPECT_EQ(panel_.Text.find("終値"), std::string::npos);
    EXPECT_EQ(panel_.Text.rfind("左", 0), 0u);  // no blank in front
    EXPECT_NE(panel_.Text.back(), ' ');
}

TEST_F(CommentPanelTest, PanelChangesOnlyForANewLine) {
    Settings.FontSize = 12;
    Settings.FontStyle = fsBold;
    ShowCommentPanelText(panel_, clRed, "", "一回目");
    EXPECT_EQ(panel_.Color, 0xCFE6D3);
    EXPECT_EQ(panel_.Font.Name, "ＭＳ ゴシック");
    EXPECT_EQ(panel_.Font.Color, clRed);
    EXPECT_EQ(panel_.Font.Size, 12);
    EXPECT_EQ(panel_.Font.Style, fsBold);
    const std::string first = panel_.Text;

    // The same line again leaves the panel as it is, but still repaints it.
    panel_.Color = 0x999999;
    panel_.Font.Color = clBlue;
    ShowCommentPanelText(panel_, clRed, "", "一回目");
    EXPECT_EQ(panel_.Color, 0x999999);
    EXPECT_EQ(panel_.Font.Color, clBlue);
    EXPECT_EQ(panel_.Text, first);
    EXPECT_EQ(window_.Count("RepaintCommentPanel"), 2);

    // A font colour that would vanish on the panel turns gray.
    ShowCommentPanelText(panel_, 0xCFE6D3, "", "二回目");
    EXPECT_EQ(panel_.Color, 0xCFE6D3);
    EXPECT_EQ(panel_.Font.Color, clGray);
    EXPECT_NE(panel_.Text, first);
}

}  // namespace
