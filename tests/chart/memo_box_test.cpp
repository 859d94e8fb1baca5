/*
 * Checks the memo drawn into the chart, from its file to the pixels, and the caption of the price
 * averages. The fixture writes a memo file for issue 1 into a temporary directory and paints the
 * chart white, so that what DrawMemoBox adds can be found by scanning the image. Position and size
 * are then read back from Settings, the issue's record and MainState, which DrawMemoBox updates as
 * it draws. The caption test uses no fixture and has to set up and restore the globals itself.
 */
#include "chart/memo_box.h"

#include "chart/chart_colors.h"
#include "chart/chart_titles.h"
#include "chart_fixture.h"
#include "core/color_table.h"
#include "core/sisu_periods.h"
#include "data/memo_files.h"

#include <QTemporaryDir>

#include <algorithm>
#include <climits>

class MemoBoxTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so no test reads or writes
        // memo files without a valid directory.
        ASSERT_TRUE(dir_.isValid());
        Settings.DataDir = dir_.path().toStdString();
        Settings.MemoInChartFlag = true;
        Settings.MemoFontSize = 10;
        SetSettingColor(ciChartBk, clWhite);
        SetSettingColor(ciChartMemoStr, clBlue);
        TStringList lines;
        lines.Add("first line");
        lines.Add("");
        lines.Add("second");
        SaveMemoFile(1, lines);
        // The fill must match the white that Ink looks for; otherwise the whole background would
        // count as ink.
        MainState.ChartBox.Canvas().Brush.Color = clWhite;
        MainState.ChartBox.Canvas().FillRect(0, 0, 600, 500);
    }

    // Bounding box of the pixels not white, or an empty rectangle.
    static TRect Ink() {
        const QImage& img = MainState.ChartBox.Image();
        // Starts inverted, with the left and top edges at the far end and the right and bottom at
        // 0, so the first pixel found sets all four. Right and Bottom are exclusive, hence the +
        // 1. Any hit makes Right at least 1, so Right == 0 means that nothing was found.
        TRect r{img.width(), img.height(), 0, 0};
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (QRgbToTColor(img.pixel(x, y)) != clWhite) {
                    r.Left = std::min(r.Left, x);
                    r.Top = std::min(r.Top, y);
                    r.Right = std::max(r.Right, x + 1);
                    r.Bottom = std::max(r.Bottom, y + 1);
                }
        return r.Right == 0 ? TRect{} : r;
    }
    // Looks for an exact match, so blended pixels at the edges of letters do not count.
    static bool HasColor(TColor c) {
        const QImage& img = MainState.ChartBox.Image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (QRgbToTColor(img.pixel(x, y)) == c) return true;
        return false;
    }

private:
    QTemporaryDir dir_;
};

TEST_F(MemoBoxTest, WritesTheLinesAtTheSharedPosition) {
    Settings.MemoSamePosFlag = true;
    Settings.MemoPosX = 50;
    Settings.MemoPosY = 20;
    DrawMemoBox(1);
    const TRect ink = Ink();
    // The position is a percentage of the 600 by 500 chart: 50 % is 300 and 20 % is 100. A few
    // pixels of tolerance are left because a glyph need not begin exactly at its origin.
    EXPECT_GE(ink.Left, 300);
    EXPECT_LT(ink.Left, 304);
    EXPECT_GE(ink.Top, 100);
    EXPECT_LE(ink.Bottom, 100 + MainState.TextBoxHeight);
    EXPECT_LE(ink.Right, 300 + MainState.TextBoxWidth + 1);
    TCanvas& c = MainState.ChartBox.Canvas();
    EXPECT_EQ(Settings.FontSize, c.Font.Size);  // back to the chart's size
    // TextHeight and TextWidth measure with the current font, so the memo's size of 10 has to be
    // set again before comparing with the stored box.
    c.Font.Size = 10;
    // The empty line takes no room.
    EXPECT_EQ(c.TextHeight("first line") + c.TextHeight("second"), MainState.TextBoxHeight);
    EXPECT_EQ(c.TextWidth("first line"), MainState.TextBoxWidth);
    EXPECT_TRUE(HasColor(clBlue));
}

TEST_F(MemoBoxTest, PositionsThatCannotBeRightTakeTheDefaults) {
    struct TCase {
        int32_t X, Y;
        int32_t StoredX, StoredY;
    };
    // The two coordinates are judged separately: 0 and 99 are replaced, by 65 for X and by 15 for
    // Y, while the other one stays. A negative Y is kept, down to INT_MIN.
    const TCase cases[] = {{0, 15, 65, 15}, {99, 40, 65, 40}, {30, 0, 30, 15}, {30, 99, 30, 15}, {30, -5, 30, -5},
                         {30, INT_MIN, 30, INT_MIN}};
    for (const TCase& c : cases) {
        Settings.MemoSamePosFlag = true;
        Settings.MemoPosX = c.X;
        Settings.MemoPosY = c.Y;
        DrawMemoBox(1);
        EXPECT_EQ(c.StoredX, Settings.MemoPosX) << c.X << "," << c.Y;
        EXPECT_EQ(c.StoredY, Settings.MemoPosY) << c.X << "," << c.Y;

        // The issue's own position, stored into its record (16 bits).
        if (c.Y < INT16_MIN) continue;
        // INT_MIN has left the loop body by now: cut to 16 bits it would become 0, which is
        // replaced by 15, and the expected value would not hold.
        Settings.MemoSamePosFlag = false;
        MeigaraList->Rec[1].MemoPosX = static_cast<int16_t>(c.X);
        MeigaraList->Rec[1].MemoPosY = static_cast<int16_t>(c.Y);
        DrawMemoBox(1);
        EXPECT_EQ(c.StoredX, MeigaraList->Rec[1].MemoPosX);
        EXPECT_EQ(c.StoredY, MeigaraList->Rec[1].MemoPosY);
    }
    // A default position on the image: 65 % and 15 %.
    MainState.ChartBox.Canvas().FillRect(0, 0, 600, 500);
    Settings.MemoSamePosFlag = false;
    MeigaraList->Rec[1].MemoPosX = 0;
    MeigaraList->Rec[1].MemoPosY = 0;
    DrawMemoBox(1);
    // 65 % of 600 is 390 and 15 % of 500 is 75. The canvas was cleared above, so the ink of the
    // earlier cases does not count.
    EXPECT_GE(Ink().Left, 390);
    EXPECT_GE(Ink().Top, 75);
}

TEST_F(MemoBoxTest, GreyOnAChartOfTheMemoColourAndNothingWhenOff) {
    SetSettingColor(ciChartMemoStr, clWhite);
    Settings.MemoSamePosFlag = true;
    DrawMemoBox(1);
    // Memo colour and background are both white here, so the text has to fall back to grey to be
    // seen.
    EXPECT_TRUE(HasColor(0x808080));

    for (int k = 0; k < 3; ++k) {
        MainState.ChartBox.Canvas().FillRect(0, 0, 600, 500);
        MainState.TextBoxWidth = -1;
        // Each round has one reason to draw nothing: the option is off for 0, virtual trading is
        // on for 1, and for 2 the issue has no memo. The -1 shows that the stored box size is left
        // alone as well.
        Settings.MemoInChartFlag = k != 0;
        MainState.mnKasoTrade = k == 1;
        const int32_t issue = k == 2 ? 2 : 1;  // issue 2 has no memo file
        DrawMemoBox(issue);
        EXPECT_EQ(TRect{}, Ink()) << k;
        EXPECT_EQ(-1, MainState.TextBoxWidth) << k;
    }
}

TEST(KabukaIdoTitleTest, CaptionOfThePriceAverages) {
    // A copy of the whole table, so that putting it back also restores IdoKind. The checks below
    // are EXPECTs, which go on after a failure, so the restoring lines at the end are still
    // reached.
    const TSisuPeriodTable periods = SisuPeriodTable;
    const bool tanki = Settings.DispTankiSignFlag;
    const bool trend = Settings.TrendLineFlag;
    InitMainState();
    SisuPeriodTable.KabukaIdoPeriod1 = 5;
    SisuPeriodTable.KabukaIdoPeriod2 = 25;
    SisuPeriodTable.KabukaIdoPeriod3 = 75;
    SisuPeriodTable.KabukaIdoPeriod4 = SisuPeriodTable.KabukaIdoPeriod5 = SisuPeriodTable.KabukaIdoPeriod6 = 0;
    Settings.DispTankiSignFlag = Settings.TrendLineFlag = false;
    MainState.mnKabukaido = true;
    // Indexed by IdoKind. Kinds 1 to 4 have a name; 0 and 5 give an empty caption. Periods 4 to 6
    // are 0 and are left out of the brackets, and each caption ends with a space.
    const char* const expected[] = {"", "単純移動平均(5/25/75) ", "直近重み移動平均(5/25/75) ",
                                    "加重移動平均(5/25/75) ", "指数移動平均(5/25/75) ", ""};
    for (int kind = 0; kind <= 5; ++kind) {
        SisuPeriodTable.IdoKind = kind;
        EXPECT_EQ(expected[kind], KabukaIdoTitle()) << kind;
    }
    SisuPeriodTable.IdoKind = 1;
    MainState.mnSGNUser[3] = true;  // a simulation hides it
    EXPECT_EQ("", KabukaIdoTitle());
    MainState.mnSGNUser[3] = false;
    Settings.TrendLineFlag = true;
    EXPECT_EQ("", KabukaIdoTitle());
    Settings.TrendLineFlag = false;
    MainState.mnKabukaido = false;
    EXPECT_EQ("", KabukaIdoTitle());
    SisuPeriodTable = periods;
    Settings.DispTankiSignFlag = tanki;
    Settings.TrendLineFlag = trend;
    FreeMainState();
}
