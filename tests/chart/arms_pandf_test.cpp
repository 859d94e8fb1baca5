#include "chart/arms_pandf.h"

#include "chart_fixture.h"
#include "core/color_table.h"
#include "data/chart_globals.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"

#include <string>
#include <vector>

class ArmsPandFTest : public ChartFixture {};

TEST_F(ArmsPandFTest, PointAndFigureBoxSize) {
    Settings.PandFRate = 100;
    Settings.PandFPrice = 7.5f;
    EXPECT_FLOAT_EQ(PandFBoxSize(1234), 12);
    EXPECT_FLOAT_EQ(PandFBoxSize(40), 0);  // too small a price gives no box
    Settings.PandFRate = 0;
    EXPECT_FLOAT_EQ(PandFBoxSize(1234), 7.5f);
}

TEST_F(ArmsPandFTest, ArmsVolumeUnitSkipsEmptyBarsAndFollowsTheLargestVolume) {
    // The fixture's 500 bars all trade 1,000; the last 60 with volume give the mean.
    for (int32_t i = 441; i <= 500; i += 2) KabukaData->Rec[i].Dekidaka = 0;
    KabukaData->Rec[500].Dekidaka = 0;
    EXPECT_DOUBLE_EQ(ArmsVolumeUnit(500, 0), 1000);
    KabukaData->Rec[498].Dekidaka = 61000;  // one heavy bar of the 60
    EXPECT_DOUBLE_EQ(ArmsVolumeUnit(500, 0), 2000);
    EXPECT_DOUBLE_EQ(ArmsVolumeUnit(500, 60000), 10000);  // 6u below the largest volume
    EXPECT_DOUBLE_EQ(ArmsVolumeUnit(500, 12000), 2000);
    // Past the loaded bars nothing is read; no volume at all gives no unit.
    EXPECT_DOUBLE_EQ(ArmsVolumeUnit(12000, 0), 2000);
    for (int32_t i = 1; i <= 500; ++i) KabukaData->Rec[i].Dekidaka = 0;
    EXPECT_EQ(ArmsVolumeUnit(500, 0), 0);
}

TEST_F(ArmsPandFTest, ArmsBarWidthsAndTheFirstBar) {
    EXPECT_EQ(ArmsBarUnits(0, 1000), 1);
    EXPECT_EQ(ArmsBarUnits(1000, 1000), 2);
    EXPECT_EQ(ArmsBarUnits(4400, 1000), 5);
    EXPECT_EQ(ArmsBarUnits(1e9, 1000), 10);  // capped whatever the volume

    // Every fixture bar counts Round(1000 / 1000 + 1) = 2 units: 20 units reach 10 bars back.
    EXPECT_EQ(ArmsFirstBar(500, 1000, 20), 491);
    // The count has no cap: one huge bar fills the room alone.
    KabukaData->Rec[500].Dekidaka = 1e6;
    EXPECT_EQ(ArmsFirstBar(500, 1000, 20), 500);
    // A priced bar without volume takes one unit.
    KabukaData->Rec[500].Dekidaka = 0;
    EXPECT_EQ(ArmsFirstBar(500, 1000, 3), 499);
    // Never before bar 2.
    EXPECT_EQ(ArmsFirstBar(500, 1000, 100000), 2);
}

namespace {

constexpr TColor Bk = 0xFFFFFF;
constexpr TColor Up = 0x0000C0;
constexpr TColor Dn = 0xC00000;

// Prices 100..400 on rows 310..10 of the 600 x 500 chart, bars six dots a unit.
class ArmsDrawTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        SetMessageHandler(&Messages);
        SetSettingColor(2, Bk);
        SetSettingColor(13, Up);
        SetSettingColor(14, Dn);
        UseThreeHundredRowPanes();
        DataMaxVolume = 0;
        VolumeScaleMax = 0;
        Settings.UpFillAshiFlag = Settings.DnFillAshiFlag = true;
        MainState.ChartBox.Canvas().Brush.Color = Bk;
        MainState.ChartBox.Canvas().FillRect(0, 0, 600, 500);
        struct TBar {
            float Open, Close, Volume;
        } const bars[] = {{150, 160, 1000}, {150, 160, 1000}, {200, 180, 0}, {250, 200, 100000}};
        ClearBlock(*KabukaData);
        int32_t i = 0;
        for (const TBar& b : bars) {
            TKabukaRec& r = KabukaData->Rec[++i];
            r.Date = "010105";
            r.Open = b.Open;
            r.Close = b.Close;
            r.High = std::max(b.Open, b.Close);
            r.Low = std::min(b.Open, b.Close);
            r.Dekidaka = b.Volume;
        }
        KabukaCount = i;
        Settings.RangeStartDno = 0;
        Settings.RangeEndDno = i;
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        ScaleLow = ScaleHigh = ScaleRange = 0;
        ChartFixture::TearDown();
    }
    static TColor Pixel(int x, int y) { return QRgbToTColor(MainState.ChartBox.Image().pixel(x, y)); }
    static void Draw() {
        DrawARMS(1, KabukaCount, KabukaData, &MainState.ChartBox.Canvas(),
                 &MainState.YYMMDateBox.Canvas(), 1, 1);
    }
    TRecordingMessageHandler Messages;
};

}  // namespace

TEST_F(ArmsDrawTest, BarsAsWideAsTheirVolume) {
    Draw();
    EXPECT_TRUE(Messages.Texts().empty());
    // Unit 34,000 (the mean volume): bar 2 one unit, bar 3 (no volume) one unit left empty,
    // bar 4 Round(100000 / 34000) + 1 = 4 units. Bar 1 is never the first bar.
    EXPECT_EQ(AshiDotTable->Dot[2], 6);
    EXPECT_EQ(AshiDotTable->Dot[3], 6);
    EXPECT_EQ(AshiDotTable->Dot[4], 24);
    EXPECT_EQ(Pixel(3, 255), Up);       // bar 2 at x 0..5, prices 150..160
    EXPECT_EQ(Pixel(9, 220), Bk);       // bar 3 is not drawn
    EXPECT_EQ(Pixel(14, 185), Dn);      // bar 4 from x 12, 24 wide, prices 200..250
    EXPECT_EQ(Pixel(33, 185), Dn);
    EXPECT_EQ(Pixel(14, 230), Bk);
    EXPECT_EQ(Pixel(40, 185), Bk);
    EXPECT_EQ(Pixel(16, 160), Dn);      // the open tick
}

TEST_F(ArmsDrawTest, ABarTooWideForTheWidthTableIsARangeFault) {
    MainState.ScaleX = 12;  // four units of 72 pixels
    Draw();
    ASSERT_EQ(std::vector<std::string>{"ARMSの表示でエラーがありました。"}, Messages.Texts());
    EXPECT_EQ("範囲エラー", Messages.Events.back().Request.Caption);
}

TEST_F(ArmsDrawTest, NoVolumeDrawsNothing) {
    for (int32_t i = 1; i <= KabukaCount; ++i) KabukaData->Rec[i].Dekidaka = 0;
    Draw();
    EXPECT_TRUE(Messages.Texts().empty());
    for (int x = 0; x < 60; ++x)
        for (int y = 150; y < 270; ++y) ASSERT_EQ(Pixel(x, y), Bk) << x << "," << y;
}

namespace {

class PandFDrawTest : public ArmsDrawTest {
protected:
    void SetUp() override {
        ArmsDrawTest::SetUp();
        Settings.PandFRate = 0;
        Settings.PandFPrice = 10;
        Settings.PandFTenkanPoint = 3;
        // Boxes of 10 yen: up 4 (a first X column), up 2, a step of 1 back (nothing), down 4
        // (a turn to O), up 8 (a turn to X).
        const float closes[] = {200, 240, 260, 250, 220, 300};
        ClearBlock(*KabukaData);
        int32_t i = 0;
        for (float c : closes) {
            TKabukaRec& r = KabukaData->Rec[++i];
            r.Date = "010105";
            r.Open = r.High = r.Low = r.Close = c;
        }
        KabukaCount = i;
        MainState.Controls.ChartBoxLeft = 0;
    }
    void TearDown() override {
        SetCommandLineParams({});
        ArmsDrawTest::TearDown();
    }
    static int Count(TColor c, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += Pixel(x, y) == c;
        return n;
    }
};

}  // namespace

TEST_F(PandFDrawTest, OutsideDeveloperModeOnlyBeeps) {
    SetCommandLineParams({});
    DrawPandF(1, KabukaCount, KabukaData, &MainState.ChartBox.Canvas());
    EXPECT_EQ(Messages.BeepCount(), 1);
    EXPECT_EQ(Count(Up, 0, 0, 600, 500) + Count(Dn, 0, 0, 600, 500), 0);
    EXPECT_EQ(MainState.SuppressPaint, 0);
}

TEST_F(PandFDrawTest, ColumnsOfXAndOBoxes) {
    SetCommandLineParams({"qorvamp"});
    TPandFState s;
    s.Bars = KabukaData;
    s.StartDno = 1;
    s.EndDno = KabukaCount;
    s.Box = 10;
    PandFPass(s, false, 60, 175);
    EXPECT_EQ(s.Columns, 4);  // X, X added, O, X
    EXPECT_EQ(s.Column, 1);
    EXPECT_EQ(s.X, 72);
    EXPECT_EQ(s.Y, 163 - 8 * 6);

    DrawPandF(1, KabukaCount, KabukaData, &MainState.ChartBox.Canvas());
    EXPECT_TRUE(Messages.Texts().empty());
    EXPECT_EQ(MainState.SuppressPaint, 1);
    // X boxes at x 60 from 200 (row 210) up, O boxes at x 66 from 260 (row 150) down, X
    // boxes at x 72 from 220 (row 190) up to 262 (row 148).
    EXPECT_GT(Count(Up, 56, 186, 65, 215), 10);
    EXPECT_GT(Count(Dn, 62, 146, 71, 172), 10);
    EXPECT_GT(Count(Up, 68, 144, 77, 195), 20);
    EXPECT_EQ(Count(Dn, 50, 140, 62, 215), 0);
    EXPECT_EQ(Count(Up, 80, 100, 200, 300), 0);
    // "開始日=" and the first date written at the top left.
    EXPECT_LT(Count(Bk, 20, 15, 140, 35), 120 * 20);
}
