#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "chart/price_pane.h"
#include "chart_fixture.h"
#include "core/color_table.h"
#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr TColor Bk = 0xFFFFFF;
constexpr TColor Up = 0x0000C0;
constexpr TColor Dn = 0xC00000;
constexpr TColor Deki = 0x00A000;
constexpr TColor Other = 0x606060;

// A 600 x 500 chart: prices 100..400 on rows 310..10 (one row a yen), volumes 0..1,000
// on rows 450..350. Bars 1..10 shown, six dots wide: bar i at x = 6 i.
class PricePaneTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        SetSettingColor(2, Bk);
        SetSettingColor(13, Up);
        SetSettingColor(14, Dn);
        SetSettingColor(15, Deki);
        SetSettingColor(27, Other);
        // Every bar a doji at 390 (row 20) unless a test sets it: bar i stands at x = 6 i.
        ClearBlock(*KabukaData);
        for (int32_t i = 1; i <= 10; ++i) SetBar(i, 390, 390, 390, 390);
        KabukaCount = 10;
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = 10;
        MainState.DispStartDno = 1;
        MainState.DispEndDno = 10;
        UseThreeHundredRowPanes();
        MainState.ChartTopY = 0;
        DataMaxVolume = 1000;
        VolumeDigits = 0;
        VolumeScaleMax = 1000;
        MainState.mnDispDekidaka = true;
        MainState.MacroRunState.DispDekidaka = true;
        Settings.UpFillAshiFlag = true;
        Settings.DnFillAshiFlag = true;
        MainState.ChartBox.Canvas().Brush.Color = Bk;
        MainState.ChartBox.Canvas().FillRect(0, 0, 600, 500);
    }
    void TearDown() override {
        ScaleLow = ScaleHigh = ScaleRange = DataMaxVolume = VolumeScaleMax = 0;
        ChartFixture::TearDown();
    }
    static void SetBar(int32_t i, float o, float h, float l, float c, float v = 0) {
        TKabukaRec& r = KabukaData->Rec[i];
        r.Date = "010105";
        r.Open = o;
        r.High = h;
        r.Low = l;
        r.Close = c;
        r.Dekidaka = v;
    }
    static void Draw(int32_t start = 1, int32_t end = 10) {
        DrawKabukaChart(true, start, end, KabukaData, &MainState.ChartBox.Canvas(),
                        &MainState.YYMMDateBox.Canvas(), true, 1);
    }
    static TColor Pixel(int x, int y) {
        return QRgbToTColor(MainState.ChartBox.Image().pixel(x, y));
    }
    // Rows of column x in colour c.
    static std::vector<int> Rows(int x, TColor c) {
        std::vector<int> rows;
        for (int y = 0; y < 500; ++y)
            if (Pixel(x, y) == c) rows.push_back(y);
        return rows;
    }
};

TEST(PricePaneHalfWidths, HalvesLeaveAFreeColumn) {
    struct Case {
        int32_t W, Hl, Hr;
    };
    for (const Case& c : {Case{1, 1, 0}, Case{4, 2, 1}, Case{5, 2, 2}, Case{6, 3, 2},
                          Case{7, 3, 3}}) {
        int32_t hl = 0, hr = 0;
        BarHalfWidths(c.W, hl, hr);
        EXPECT_EQ(c.Hl, hl) << c.W;
        EXPECT_EQ(c.Hr, hr) << c.W;
    }
}

TEST_F(PricePaneTest, CandlesAndVolumeBars) {
    SetBar(2, 200, 320, 180, 300, 500);   // rising, x 12
    SetBar(3, 300, 330, 150, 200, 1000);  // falling, x 18
    Draw();
    // The rising body: colour 13 between the rows of the open (210) and close (110),
    // from x - 3 to x + 2 (the right edge left out).
    EXPECT_EQ(Up, Pixel(9, 150));
    EXPECT_EQ(Up, Pixel(13, 111));
    EXPECT_EQ(Up, Pixel(13, 209));
    EXPECT_EQ(Bk, Pixel(14, 150));
    EXPECT_EQ(Bk, Pixel(8, 150));
    // Its shadows at x - 1 (an even candle width) up to the high (row 90) and down to the
    // low (row 130).
    EXPECT_EQ(Up, Pixel(11, 95));
    EXPECT_EQ(Up, Pixel(11, 225));
    EXPECT_EQ(Bk, Pixel(11, 85));
    EXPECT_EQ(Bk, Pixel(11, 235));
    // The falling body in colour 14.
    EXPECT_EQ(Dn, Pixel(16, 150));
    EXPECT_EQ(Dn, Pixel(17, 255));   // lower shadow to 150 (row 260)
    // Volume bars in colour 15, two dots wide, from row 448 up to the volume's row.
    EXPECT_EQ(Deki, Pixel(12, 420));
    EXPECT_EQ(Bk, Pixel(12, 390));
    EXPECT_EQ(Deki, Pixel(18, 360));
    EXPECT_EQ(Bk, Pixel(12, 449));
    EXPECT_TRUE(Rows(30, Deki).empty());
}

TEST_F(PricePaneTest, VolumeBarsOnlyWhileTheVolumeDisplayIsOn) {
    SetBar(2, 200, 320, 180, 300, 500);
    MainState.mnDispDekidaka = false;
    Draw();
    EXPECT_TRUE(Rows(12, Deki).empty());
    MainState.mnDispDekidaka = true;
    Settings.ChartKind = 13;  // the two-tier chart has no volume bars
    Draw();
    EXPECT_TRUE(Rows(12, Deki).empty());
    Settings.ChartKind = 0;
    VolumeScaleMax = 0;
    Draw();
    EXPECT_TRUE(Rows(12, Deki).empty());
}

TEST_F(PricePaneTest, BarsWithoutPriceTakeNoColumn) {
    SetBar(2, 0, 320, 180, 300, 500);
    SetBar(3, 200, 320, 180, 300, 500);
    Draw();
    // Bar 3 takes the column bar 2 would have had, volume bar included.
    EXPECT_EQ(Up, Pixel(10, 150));
    EXPECT_EQ(Deki, Pixel(12, 420));
    EXPECT_TRUE(Rows(16, Up).empty());
    EXPECT_TRUE(Rows(18, Deki).empty());
}

TEST_F(PricePaneTest, NegativeCandleWidthSharesColumns) {
    // Three bars a column: x moves one dot on bars 3, 6 and 9.
    Settings.AshiDot = -3;
    for (int32_t i = 1; i <= 9; ++i) SetBar(i, 100 + 20 * i, 100 + 20 * i, 100 + 20 * i, 100 + 20 * i);
    SetBar(4, 170, 170, 170, 170);
    Settings.UpFillAshiFlag = false;
    Draw(1, 9);
    // Doji lines (colour 14: not rising) x - 1 .. x (the end left out): bars 1, 2 at x 0, bars 3..5 at x 1, 6..8
    // at x 2, bar 9 at x 3.
    EXPECT_EQ(Dn, Pixel(0, 310 - 20));  // bar 1
    EXPECT_EQ(Dn, Pixel(1, 310 - 60));  // bar 3
    EXPECT_EQ(Bk, Pixel(2, 310 - 60));
    EXPECT_EQ(Dn, Pixel(1, 310 - 70));  // bar 4 in bar 3's column
    EXPECT_EQ(Dn, Pixel(2, 310 - 120)); // bar 6
    EXPECT_EQ(Dn, Pixel(3, 310 - 180)); // bar 9
    EXPECT_EQ(Bk, Pixel(4, 310 - 180));
}

TEST_F(PricePaneTest, OtherBarStyles) {
    SetBar(2, 200, 320, 180, 300);
    SetBar(3, 310, 330, 150, 200);
    // OHLC bars: the vertical line, the open tick left and the close tick right.
    Settings.ChartKind = 5;
    Draw();
    EXPECT_EQ(Up, Pixel(12, 95));
    EXPECT_EQ(Up, Pixel(9, 210));
    EXPECT_EQ(Up, Pixel(13, 110));
    EXPECT_EQ(Bk, Pixel(9, 110));

    // Close line: from the previous close to this one, in colour 27.
    Reset();
    SetBar(3, 200, 200, 200, 200);
    SetBar(4, 200, 300, 200, 300);
    SetSettingColor(14, 0x123456);  // the dojis of the other bars would be colour 14
    Settings.ChartKind = 3;
    Draw();
    EXPECT_FALSE(Rows(15, Other).empty());  // from bar 2's close to bar 3's
    const std::vector<int> mid = Rows(21, Other);
    ASSERT_FALSE(mid.empty());
    EXPECT_GE(mid.front(), 140);
    EXPECT_LE(mid.back(), 180);
    EXPECT_TRUE(Rows(24, Up).empty());
}

TEST_F(PricePaneTest, KokonoeBarsFromTheMeanOfThreeCloses) {
    // Bar 6 opens at 300 over the mean close of bars 3 to 5 (250): a rising stroke from
    // row 160 up to 110; bar 7 opens at 150 below its mean (250): a falling one from row
    // 160 down to 260.
    for (int32_t i = 1; i <= 10; ++i) SetBar(i, 200, 350, 190, 200);
    SetBar(5, 200, 350, 190, 350);
    SetBar(6, 300, 350, 190, 200);
    SetBar(7, 150, 350, 190, 200);
    Settings.ChartKind = 14;
    Draw();
    EXPECT_EQ(Up, Pixel(36, 135));
    EXPECT_EQ(Bk, Pixel(36, 80));
    EXPECT_EQ(Dn, Pixel(42, 230));
    // Kind 15 adds whiskers: up from the stroke's top to the mean high of the three bars
    // before (350, row 60).
    Settings.ChartKind = 15;
    Draw();
    EXPECT_EQ(Up, Pixel(36, 80));
}

TEST_F(PricePaneTest, HeikinAshiBandBoxes) {
    // Period 2: bars 1 and 2 stay candles; bar 3's box (200..300) rises over the first
    // bar's open and close (250); bar 4's box equals the one before and so falls.
    SisuPeriodTable.HeikinAshiPeriods[0] = 2;
    for (int32_t i = 1; i <= 10; ++i) SetBar(i, 250, 300, 200, 250);
    Settings.ChartKind = 12;
    Draw();
    EXPECT_EQ(Up, Pixel(16, 150));
    EXPECT_EQ(Dn, Pixel(22, 150));
    EXPECT_EQ(Dn, Pixel(12, 160));  // bar 2: a doji at 250
    EXPECT_EQ(Bk, Pixel(12, 150));
}

TEST_F(PricePaneTest, KamakubiBarsOnMonthlyBarsOnly) {
    // Monthly bars: a kamakubi body; daily bars: none; weekly bars: candles. Monthly and
    // daily bars switch to the eighth dot button's width.
    struct Case {
        uint8_t AshiKind;
        TColor At11;  // column x - 1 of bar 2, halfway up its range
        int32_t AshiDot;
    };
    for (const Case& c : {Case{2, Up, 8}, Case{0, Bk, 8}, Case{1, Up, 6}}) {
        Reset();
        SetBar(2, 200, 320, 180, 300);
        Settings.ChartKind = 1;
        Settings.DotButtons[8] = 8;
        Settings.AshiKind = c.AshiKind;
        Draw();
        EXPECT_EQ(c.At11, Pixel(11, 160)) << int(c.AshiKind);
        EXPECT_EQ(c.AshiDot, Settings.AshiDot) << int(c.AshiKind);
    }
}

TEST_F(PricePaneTest, StartOutsideTheBarsDrawsNothing) {
    SetBar(2, 200, 320, 180, 300);
    TRecordingMessageHandler recorder;
    TScopedMessageHandler scope(&recorder);
    Draw(0, 10);
    Draw(12001, 12005);
    EXPECT_TRUE(Rows(12, Up).empty());
    EXPECT_TRUE(recorder.Events.empty());
}

TEST_F(PricePaneTest, ABarBeyondTheArrayEndsThePassWithTheRangeMessage) {
    SetBar(2, 200, 320, 180, 300);
    TRecordingMessageHandler recorder;
    TScopedMessageHandler scope(&recorder);
    Draw(1, MaxBarCount + 3);
    EXPECT_EQ(Up, Pixel(10, 150));  // bars up to the fault are drawn
    ASSERT_EQ(1u, recorder.Texts().size());
    EXPECT_EQ("", recorder.Texts()[0]);
    bool found = false;
    for (const auto& e : recorder.Events)
        if (!e.IsBeep) found = e.Request.Caption == "範囲エラー";
    EXPECT_TRUE(found);
}

TEST_F(PricePaneTest, LastPriceInItsBox) {
    SetBar(9, 200, 200, 200, 200);
    SetBar(10, 250, 320, 180, 300);
    Settings.SisuPaneMode = 2;
    Settings.DispEndPriceFlag = true;
    Settings.ChartMemoriFontSize = 10;
    MainState.ChartMemoriBox.Canvas().Brush.Color = Bk;
    MainState.ChartMemoriBox.Canvas().FillRect(0, 0, 60, 500);
    // The bars leave the box to the redraw, which writes it after the scale.
    Draw();
    const QImage& m = MainState.ChartMemoriBox.Image();
    for (int y = 90; y < 130; ++y) ASSERT_EQ(Bk, QRgbToTColor(m.pixel(50, y)));
    // Colour 13 is used for a rise unless it is a plain grey: then red.
    DrawLastPriceBox(true, KabukaData);
    int boxRows = 0;
    for (int y = 90; y < 130; ++y)
        if (QRgbToTColor(m.pixel(50, y)) == Up) ++boxRows;
    EXPECT_GT(boxRows, 4);
    SetSettingColor(13, 0xC0C0C0);
    DrawLastPriceBox(true, KabukaData);
    int redRows = 0;
    for (int y = 90; y < 130; ++y)
        if (QRgbToTColor(m.pixel(50, y)) == 0x0000FF) ++redRows;
    EXPECT_GT(redRows, 4);
    // Not on the printer, and not while the last price display is off.
    MainState.ChartMemoriBox.Canvas().Brush.Color = Bk;
    MainState.ChartMemoriBox.Canvas().FillRect(0, 0, 60, 500);
    DrawLastPriceBox(false, KabukaData);
    Settings.DispEndPriceFlag = false;
    DrawLastPriceBox(true, KabukaData);
    const QImage& none = MainState.ChartMemoriBox.Image();
    for (int y = 90; y < 130; ++y) EXPECT_EQ(Bk, QRgbToTColor(none.pixel(50, y)));
}

}  // namespace

namespace {

// The date strip under the chart: each month's number ends at the x of its first bar.
TEST_F(PricePaneTest, DateStripLabelsEachMonthAtItsFirstBar) {
    MainState.ChartRect = TRect{};  // the normal display: strip labels at y 2
    SetSettingColor(0, 0x000000);
    SetSettingColor(36, 0x00FFFF);
    TCanvas& strip = MainState.YYMMDateBox.Canvas();
    strip.Brush.Color = 0x000000;
    strip.FillRect(0, 0, 600, 20);
    for (int32_t i = 1; i <= 10; ++i)
        KabukaData->Rec[i].Date = i < 4 ? "010131" : i < 8 ? "010201" : "010301";
    Draw();
    const QImage& img = MainState.YYMMDateBox.Image();
    const auto ink = [&img](int x1, int x2) {
        for (int x = x1; x < x2; ++x)
            for (int y = 0; y < 20; ++y)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0) return true;
        return false;
    };
    // Bar 1 (x 6) starts January but stands within two candle widths of the edge.
    EXPECT_FALSE(ink(0, 18));
    EXPECT_TRUE(ink(18, 24));   // "2" before bar 4 at x 24
    EXPECT_FALSE(ink(25, 40));
    EXPECT_TRUE(ink(42, 48));   // "3" before bar 8 at x 48
    EXPECT_FALSE(ink(49, 600));
}

}  // namespace
