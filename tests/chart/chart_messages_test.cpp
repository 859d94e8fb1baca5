/*
 * Checks the three status rows that ShowChartMessage writes on the chart image. A call names a
 * row, whether that row is fixed, a colour and a text; the tests then compare the remembered texts
 * and used flags in the main state with the pixels found in each row's band. Rows are chosen,
 * overwritten, cleared or moved up depending on those arguments and on which rows are already in
 * use. The fixture here is separate from the bar chart one and needs no price data.
 */
#include "chart/chart_messages.h"

#include "core/color_table.h"
#include "state/settings_record.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr TColor Background = 0x203040;

class ChartMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        *savedSettings_ = Settings;
        // The settings must be saved before this, as it zeroes the whole record; only the fields
        // set below differ from zero.
        std::memset(&Settings, 0, sizeof Settings);
        InitMainState();
        Settings.DispMode = 8;
        Settings.FontSize = 9;
        // Colour setting 2 and the fill share one colour, which the clearing test passes as the
        // message colour to ask for a wipe.
        SetSettingColor(2, Background);
        MainState.ChartBox.SetSize(400, 120);
        MainState.ChartBox.Canvas().Brush.Color = Background;
        MainState.ChartBox.Canvas().FillRect(0, 0, 400, 120);
        TCanvas& canvas = MainState.ChartBox.Canvas();
        canvas.Font.Style = fsBold;
        canvas.Font.Size = 8;
        // Row positions depend on the text height, so it is measured with the font the messages
        // are expected to use: bold 8 for FontSize 9. The larger font test pairs 9 with FontSize
        // 12.
        h_ = canvas.TextHeight("山");
    }
    void TearDown() override {
        Settings = *savedSettings_;
        InitMainState();
    }

    // Top row of status row k on the image.
    int RowTop(int k) const { return k == 1 ? 5 : k == 2 ? h_ + 8 : 2 * h_ + 11; }

    // Pixels near colour c in the band of status row k (text edges are smoothed, so
    // only the cores of the strokes have c itself).
    int CountInRow(int k, TColor c) const { return CountNear(RowTop(k), RowTop(k) + h_, c); }
    // Counts from top up to but not including bottom, cut to the image. Each channel must be less
    // than 64 away: the background has red 0x40, which is 191 from clRed's 255, so plain
    // background is not counted as red.
    static int CountNear(int top, int bottom, TColor c) {
        const QImage& image = MainState.ChartBox.Image();
        int n = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const TColor p = QRgbToTColor(image.pixel(x, y));
                if (std::abs(GetRValue(p) - GetRValue(c)) < 64 &&
                    std::abs(GetGValue(p) - GetGValue(c)) < 64 &&
                    std::abs(GetBValue(p) - GetBValue(c)) < 64)
                    ++n;
            }
        return n;
    }

    // The state arrays are used from index 1, so element 0 of the result is row 1.
    static std::vector<std::string> Rows() {
        return {MainState.ChartMsgRowText[1], MainState.ChartMsgRowText[2],
                MainState.ChartMsgRowText[3]};
    }
    static std::vector<bool> Used() {
        return {MainState.ChartMsgRowUsed[1], MainState.ChartMsgRowUsed[2],
                MainState.ChartMsgRowUsed[3]};
    }

    int h_ = 0;

private:
    std::unique_ptr<TSettingsRec> savedSettings_ = std::make_unique<TSettingsRec>();
};

}  // namespace

TEST_F(ChartMessagesTest, WritesIntoTheRowAndRemembersIt) {
    ShowChartMessage(2, true, clRed, "  MACD: 12,26  ");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"", "MACD: 12,26", ""}));
    EXPECT_EQ(Used(), (std::vector<bool>{false, true, false}));
    EXPECT_GT(CountInRow(2, clRed), 10);
    EXPECT_EQ(0, CountInRow(1, clRed));
    EXPECT_EQ(0, CountInRow(3, clRed));
    // The text is set on the chart background.
    EXPECT_EQ(0, CountInRow(2, clWhite));
}

TEST_F(ChartMessagesTest, SameMessageTwiceUsesOneRow) {
    ShowChartMessage(0, false, clRed, "RSI 14");
    // Blanks around the text are ignored when comparing, so this is a repeat and is not redrawn;
    // no blue may appear.
    ShowChartMessage(0, false, clBlue, " RSI 14 ");
    EXPECT_EQ(Used(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(0, CountInRow(1, clBlue));
}

TEST_F(ChartMessagesTest, ChoosesAFreeRowByPreference) {
    struct Case {
        int32_t row;
        std::vector<bool> usedBefore;
        int expectedRow;  // 0: nothing written
    };
    // The cases fit these search orders: 1, 2, 3 for a wish of 0 or 1; 2, 1, 3 for 2; and 3, 1, 2
    // for 3. With rows 1 and 3 used, a wish of 3 ends in row 2. A full set or row 5 writes
    // nothing.
    const std::vector<Case> cases = {
        {0, {false, false, false}, 1}, {1, {true, false, false}, 2},
        {0, {true, true, false}, 3},   {1, {true, true, true}, 0},
        {2, {false, false, false}, 2}, {2, {false, true, false}, 1},
        {2, {true, true, false}, 3},   {3, {false, false, false}, 3},
        {3, {false, false, true}, 1},  {3, {true, false, true}, 2},
        {5, {false, false, false}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " used " << c.usedBefore[0]
                                        << c.usedBefore[1] << c.usedBefore[2]);
        for (int k = 1; k <= 3; ++k) {
            // The rows are filled directly, without drawing, and each old text is different from
            // "new" so the check for repeats stays out of play.
            MainState.ChartMsgRowUsed[k] = c.usedBefore[k - 1];
            MainState.ChartMsgRowText[k] = c.usedBefore[k - 1] ? "old" + std::to_string(k) : "";
        }
        ShowChartMessage(c.row, false, clRed, "new");
        for (int k = 1; k <= 3; ++k) {
            const bool written = k == c.expectedRow;
            EXPECT_EQ(written || c.usedBefore[k - 1], MainState.ChartMsgRowUsed[k]) << k;
            EXPECT_EQ(written, MainState.ChartMsgRowText[k] == "new") << k;
        }
    }
}

// With the fixed flag set, a row in use is replaced instead of another being searched for.
TEST_F(ChartMessagesTest, FixedRowOverwrites) {
    ShowChartMessage(3, true, clRed, "first");
    ShowChartMessage(0, true, clBlue, "second");  // row 0 means the third row
    EXPECT_EQ(Rows(), (std::vector<std::string>{"", "", "second"}));
    EXPECT_GT(CountInRow(3, clBlue), 10);
}

TEST_F(ChartMessagesTest, BackgroundColourClearsTheRow) {
    ShowChartMessage(1, true, clRed, "error text");
    ASSERT_GT(CountInRow(1, clRed), 10);
    // The text must not be empty, since an empty one is ignored. The short "x" also shows that the
    // whole row is wiped, not just the width of the new text.
    ShowChartMessage(1, true, Background, "x");
    EXPECT_EQ(0, CountInRow(1, clRed));
    EXPECT_FALSE(MainState.ChartMsgRowUsed[1]);
    EXPECT_TRUE(MainState.ChartMsgRowText[1].empty());
}

TEST_F(ChartMessagesTest, RowNineRemovesAMessageAndMovesTheRestUp) {
    struct Case {
        const char* remove;
        std::vector<std::string> rows;
    };
    // The text to remove may match any part of a message: "C 3" finds "CCC 3". Without a match all
    // rows stay.
    const std::vector<Case> cases = {
        {"AAA", {"BBB 2", "CCC 3", ""}},
        {"BBB", {"AAA 1", "CCC 3", ""}},
        {"C 3", {"AAA 1", "BBB 2", ""}},
        {"ZZZ", {"AAA 1", "BBB 2", "CCC 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        // Leftover rows would change the order: after the first case BBB 2 and CCC 3 remain, so
        // AAA 1 would land in row 3.
        for (int k = 1; k <= 3; ++k) {
            MainState.ChartMsgRowUsed[k] = false;
            MainState.ChartMsgRowText[k].clear();
        }
        ShowChartMessage(0, false, clRed, "AAA 1");
        ShowChartMessage(0, false, clRed, "BBB 2");
        ShowChartMessage(0, false, clRed, "CCC 3");
        ASSERT_GT(CountInRow(3, clRed), 10);
        ShowChartMessage(9, false, clRed, c.remove);
        EXPECT_EQ(c.rows, Rows());
        // As the rest move up, a removal empties the third row whichever message went, so its text
        // tells whether one was expected.
        const bool removed = c.rows[2].empty();
        EXPECT_EQ(!removed, MainState.ChartMsgRowUsed[3]);
        EXPECT_EQ(removed, CountInRow(3, clRed) == 0);
    }
}

TEST_F(ChartMessagesTest, NothingForEmptyTextOrCompositeDisplays) {
    ShowChartMessage(1, true, clRed, "");
    EXPECT_EQ(Used(), (std::vector<bool>{false, false, false}));
    // The empty text above left the rows unused, so this flag alone must hold back a message that
    // would otherwise be drawn.
    MainState.mnThreeChart3 = true;
    ShowChartMessage(1, true, clRed, "text");
    EXPECT_EQ(Used(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(0, CountInRow(1, clRed));
}

TEST_F(ChartMessagesTest, LargerFontMovesTheRowsDown) {
    Settings.FontSize = 12;
    TCanvas& canvas = MainState.ChartBox.Canvas();
    canvas.Font.Size = 9;
    const int h9 = canvas.TextHeight("山");
    // With equal heights the test would prove nothing. A row still placed by the old height would
    // start at 2 * h_ + 11, inside the band that must stay free of red.
    ASSERT_GT(h9, h_);
    ShowChartMessage(3, true, clRed, "MMMM");
    EXPECT_EQ(0, CountNear(0, 2 * h9 + 11, clRed));
    EXPECT_GT(CountNear(2 * h9 + 11, 3 * h9 + 11, clRed), 10);
}
