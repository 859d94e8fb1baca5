#include "indicators/dekidaka_ido.h"

#include "data/chart_globals.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "indicators/pane_values.h"
#include "state/sisu_series.h"
#include "state/main_state.h"
#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr TColor ShortColour = clRed;
constexpr TColor MediumColour = clGreen;
constexpr TColor LongColour = clBlue;

class DekidakaIdoTest : public ::testing::Test {
protected:
    void SetUp() override {
        *savedSettings_ = Settings;
        savedPeriods_ = SisuPeriodTable;
        std::memset(&Settings, 0, sizeof Settings);
        std::memset(&SisuPeriodTable, 0, sizeof SisuPeriodTable);
        InitMainState();
        AllocateSisuSeries();
        ClearBlock(*KabukaData);
        ClearBlock(*AshiDotTable);
        for (int32_t i = 0; i <= MaxBarCount; ++i) AshiDotTable->Dot[i] = 4;

        Settings.DispMode = 8;
        Settings.FontSize = 9;
        Settings.AshiDot = 4;
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = 60;
        SetSettingColor(16, ShortColour);
        SetSettingColor(17, MediumColour);
        SetSettingColor(18, LongColour);

        MainState.mnDispDekidaka = true;
        MainState.ChartRect = TRect{10, 0, 300, 200};
        MainState.ChartBox.SetSize(300, 200);
        MainState.CommentPanel.Width = 600;

        // Volumes up to 1,000 read in units of ten (100 units) over 100 pixels up from
        // row 180.
        DataMaxVolume = 1000;
        VolumePaneHeight = 100;
        VolumePaneBottom = 180;
        VolumeDigits = 0;
        VolumeScaleMax = 0;
    }
    void TearDown() override {
        Settings = *savedSettings_;
        SisuPeriodTable = savedPeriods_;
        DataMaxVolume = VolumePaneHeight = VolumeScaleMax = 0;
        VolumePaneBottom = VolumeDigits = 0;
        ClearBlock(*KabukaData);
        for (int k = 0; k < SisuSeriesSlotCount; ++k) SisuSeriesTable->Slot[k].Clear();
        InitMainState();
    }

    static void SetBar(int32_t i, float open, float volume) {
        KabukaData->Rec[i].Open = open;
        KabukaData->Rec[i].Dekidaka = volume;
    }
    static void SetPeriods(int32_t p1, int32_t p2, int32_t p3) {
        SisuPeriodTable.DekidakaIdoPeriod1 = p1;
        SisuPeriodTable.DekidakaIdoPeriod2 = p2;
        SisuPeriodTable.DekidakaIdoPeriod3 = p3;
    }
    static void Fill(TSisuSeries& s, float v) {
        for (float& x : s.Value) x = v;
    }
    static TColor Pixel(int x, int y) {
        return QRgbToTColor(MainState.ChartBox.Image().pixel(x, y));
    }
    static int32_t Run(int32_t startDno, int32_t endDno, uint8_t use) {
        return DispDekidakaIdo(
            DekidakaIdoGlobalArgs(startDno, endDno, use, &MainState.ChartBox.Canvas()));
    }

private:
    std::unique_ptr<TSettingsRec> savedSettings_ = std::make_unique<TSettingsRec>();
    TSisuPeriodTable savedPeriods_{};
};

}  // namespace

TEST_F(DekidakaIdoTest, AveragesCountZeroVolumesButWarmUpSkipsThem) {
    // bar:        1  2   3  4   5   6   7  8    9
    // volume:     0  10  0  20  30  40  0  50   60    (bar 8 has no open)
    const float volumes[] = {0, 10, 0, 20, 30, 40, 0, 50, 60};
    for (int32_t i = 1; i <= 9; ++i) SetBar(i, i == 8 ? 0.0f : 100.0f, volumes[i - 1]);
    SetPeriods(3, 0, 20);
    Fill(*DekidakaIdoSeries1, 999);
    Fill(*DekidakaIdoSeries2, 999);
    Fill(*DekidakaIdoSeries3, 999);

    EXPECT_EQ(0, Run(1, 9, 4));

    // The third bar with volume is bar 5; averages start at bar 6.
    const std::vector<float> expected = {0, 0, 0, 0, 0, 0, 30, 70.0f / 3, 0, 110.0f / 3, 0};
    for (int32_t i = 0; i <= 10; ++i) EXPECT_FLOAT_EQ(expected[i], (*DekidakaIdoSeries1)[i]) << i;
    // Nothing of an earlier issue is left behind, anywhere in the series.
    EXPECT_EQ(0.0f, (*DekidakaIdoSeries1)[12000]);
    // A period of 0 leaves its series alone.
    EXPECT_EQ(999.0f, (*DekidakaIdoSeries2)[7]);
    // Twenty bars with volume never come: no line, no values.
    for (int32_t i = 0; i <= 12000; ++i) ASSERT_EQ(0.0f, (*DekidakaIdoSeries3)[i]) << i;
}

TEST_F(DekidakaIdoTest, WhereTheWarmUpStarts) {
    for (int32_t i = 1; i <= 100; ++i) SetBar(i, 100, 10.0f * i);
    SetPeriods(5, 0, 0);
    struct Case {
        const char* what;
        uint8_t use;
        int32_t startDno;
        int32_t firstValueBar;
    };
    const std::vector<Case> cases = {
        {"chart: n + 10 bars before the first bar shown", 0, 40, 31},
        {"chart near the start", 0, 10, 6},
        {"ranking: from bar 1", 2, 40, 6},
        {"condition search: from bar 1", 4, 40, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(0, Run(c.startDno, 100, c.use));
        const TSisuSeries& s = *DekidakaIdoSeries1;
        const int32_t f = c.firstValueBar;
        EXPECT_EQ(0.0f, s[f - 1]);
        EXPECT_FLOAT_EQ(10.0f * (f - 2), s[f]);  // mean of bars f-4 .. f
        EXPECT_FLOAT_EQ(10.0f * 98, s[100]);
    }
}

TEST_F(DekidakaIdoTest, VolumeUnitIsTenToThePowerOfTheDigitsLessThree) {
    for (int32_t i = 1; i <= 10; ++i) SetBar(i, 100, 50);
    SetPeriods(3, 0, 0);
    struct Case {
        float dekidakaMax;
        int32_t exp;
        float unitMax;
    };
    const std::vector<Case> cases = {
        {123456, 3, 124},   // 123.456 units, rounded up
        {1000, 1, 100},     // 100.5 rounds to even
        {99999, 2, 1000},
        {5, -2, 500},       // below 1,000 the units are fractions
        {0, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dekidakaMax);
        DataMaxVolume = c.dekidakaMax;
        Run(1, 10, 4);
        EXPECT_EQ(c.exp, DekidakaIdoDigits);
        EXPECT_FLOAT_EQ(c.unitMax, DekidakaIdoUnitMax);
        // The chart's own volume scale is left as it was.
        EXPECT_EQ(0, VolumeDigits);
        EXPECT_EQ(0.0f, VolumeScaleMax);
    }
}

TEST_F(DekidakaIdoTest, DrawsTheLinesOverTheVolumeArea) {
    // Volume 500 up to bar 30, 1,000 after: 50 and 100 units, rows 130 and 80. Bar i is
    // drawn at x = 4 i + 10.
    for (int32_t i = 1; i <= 60; ++i) SetBar(i, 100, i <= 30 ? 500.0f : 1000.0f);
    SetPeriods(5, 0, 20);

    Run(1, 60, 0);

    ASSERT_EQ(1, DekidakaIdoDigits);
    ASSERT_EQ(100.0f, DekidakaIdoUnitMax);
    // Before the step every line lies on row 130; the long one is drawn last.
    EXPECT_EQ(LongColour, Pixel(100, 130));
    EXPECT_EQ(clWhite, Pixel(100, 129));
    EXPECT_EQ(clWhite, Pixel(100, 131));
    // Bar 40: the short average has risen to 1,000 (row 80), the long one stands at 750
    // (row 105).
    EXPECT_EQ(ShortColour, Pixel(170, 80));
    EXPECT_EQ(LongColour, Pixel(170, 105));
    EXPECT_EQ(clWhite, Pixel(170, 81));
    // The lines start at the bar after the warm-up and end at the last bar shown (60, at
    // x 250).
    EXPECT_EQ(clWhite, Pixel(33, 130));
    EXPECT_EQ(LongColour, Pixel(249, 80));
    EXPECT_EQ(clWhite, Pixel(250, 80));
    // The medium line had no period and drew nothing.
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 200; ++y) ASSERT_NE(MediumColour, Pixel(x, y)) << x << "," << y;
}

TEST_F(DekidakaIdoTest, PrintingDrawsBlack) {
    for (int32_t i = 1; i <= 60; ++i) SetBar(i, 100, 500);
    SetPeriods(5, 0, 0);
    Settings.DispMode = 3;
    Run(1, 60, 0);
    EXPECT_EQ(clBlack, Pixel(100, 130));
}

TEST_F(DekidakaIdoTest, ComputesWithoutDrawingInOtherUses) {
    for (int32_t i = 1; i <= 60; ++i) SetBar(i, 100, 500);
    SetPeriods(5, 10, 20);
    Run(1, 60, 2);
    for (int x = 0; x < 300; ++x) ASSERT_EQ(clWhite, Pixel(x, 130)) << x;
    EXPECT_FLOAT_EQ(500, (*DekidakaIdoSeries3)[60]);
}

TEST_F(DekidakaIdoTest, SeveralBarsShareADotWithNegativeCandleWidth) {
    // AshiDot -3: one-dot candles, x moves 4 only on bar numbers divisible by 3. The warm-up
    // ends at bar 5, so the line starts at x 16; bars 58 to 60 lie 18 steps further, at 88.
    for (int32_t i = 1; i <= 60; ++i) SetBar(i, 100, 500);
    SetPeriods(5, 0, 0);
    Settings.AshiDot = -3;
    Run(1, 60, 0);
    EXPECT_EQ(clWhite, Pixel(15, 130));
    EXPECT_EQ(ShortColour, Pixel(16, 130));
    EXPECT_EQ(ShortColour, Pixel(87, 130));
    EXPECT_EQ(clWhite, Pixel(88, 130));
}

TEST_F(DekidakaIdoTest, NothingWhileTheVolumeAreaIsHidden) {
    for (int32_t i = 1; i <= 60; ++i) SetBar(i, 100, 500);
    SetPeriods(5, 10, 20);
    Fill(*DekidakaIdoSeries1, 7);
    MainState.mnDispDekidaka = false;
    DekidakaIdoDigits = 42;
    Run(1, 60, 0);
    EXPECT_EQ(7.0f, (*DekidakaIdoSeries1)[30]);
    EXPECT_EQ(42, DekidakaIdoDigits);
    EXPECT_EQ(clWhite, Pixel(100, 130));
}

TEST_F(DekidakaIdoTest, NoPeriodSetIsToldInTheNormalDisplay) {
    MeigaraList->Rec[7].Code = 7203;
    MeigaraList->Rec[7].Name = "トヨタ";
    MainState.MeigaraIndex = 7;
    SetPeriods(0, 0, 0);
    Fill(*DekidakaIdoSeries1, 7);

    Settings.DispMode = 5;
    Run(1, 60, 0);
    EXPECT_TRUE(MainState.CommentPanel.Text.empty());

    Settings.DispMode = 8;
    Run(1, 60, 0);
    const std::string& text = MainState.CommentPanel.Text;
    EXPECT_EQ(0u, text.find("トヨタ(7203)"));
    EXPECT_NE(std::string::npos, text.find("出来高移動の計算に必要な計算周期の設定がありません。"));
    EXPECT_EQ(7.0f, (*DekidakaIdoSeries1)[30]);
}

TEST_F(DekidakaIdoTest, FaultIsReportedInAMessageBox) {
    TRecordingMessageHandler recorder;
    TScopedMessageHandler scope(&recorder);
    for (int32_t i = 1; i <= MaxBarCount; ++i) SetBar(i, 100, 500);
    SetPeriods(5, 0, 0);

    EXPECT_EQ(0, Run(1, MaxBarCount + 1, 4));

    ASSERT_EQ(1u, recorder.Texts().size());
    EXPECT_EQ("出来高移動計算のエラー：範囲エラー", recorder.Texts()[0]);
    EXPECT_EQ(TMsgIcon::Question, recorder.Events.back().Request.Icon);
    EXPECT_TRUE(recorder.Events.back().Request.Caption.empty());
    // What was computed before the fault stays.
    EXPECT_FLOAT_EQ(500, (*DekidakaIdoSeries1)[MaxBarCount]);
}

TEST(PaneValueToY, ScalesByBarPeriodAndDirection) {
    const auto saved = std::make_unique<TSettingsRec>(Settings);
    struct Case {
        uint8_t ashiKind;
        bool reverse;
        int32_t baseY;
        float value;
        float scale;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {0, false, 100, 10, 1.5f, 70},   // daily bars count twice
        {1, false, 100, 10, 1.5f, 85},
        {3, false, 100, 10, 1.5f, 85},
        {0, true, 100, 10, 1.5f, 130},   // upside down
        {2, true, 100, 10, 1.5f, 115},
        {0, false, 100, 1.25f, 1, 98},   // 97.5 rounds to even
        {1, false, 100, -20, 1, 120},
        {0, false, 0, 3e9f, 1, 0},       // off any image
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.ashiKind) << " " << c.reverse << " " << c.value);
        Settings.AshiKind = c.ashiKind;
        Settings.ReverseChartFlag = c.reverse;
        EXPECT_EQ(c.expected, PaneValueToY(c.baseY, c.value, c.scale));
    }
    Settings = *saved;
}

TEST_F(DekidakaIdoTest, ComputeOnlyStretchesEqualTheDrawnPerBarForm) {
    // A full block with holes in runs, fractional volumes, and a volume that is not a
    // number and one that is infinite, which make the sums start afresh.
    std::mt19937 rng(1216);
    std::uniform_int_distribution<int> hole(0, 40), volume(0, 900000);
    for (int32_t i = 1; i <= MaxBarCount; ++i) {
        const bool isHole = i > 30 && (hole(rng) == 0 || (KabukaData->Rec[i - 1].Open == 0 &&
                                                          hole(rng) < 15));
        SetBar(i, isHole ? 0.0f : 100.0f, static_cast<float>(volume(rng)) / 8.0f);
    }
    KabukaData->Rec[5000].Dekidaka = std::numeric_limits<float>::quiet_NaN();
    KabukaData->Rec[9000].Dekidaka = std::numeric_limits<float>::infinity();
    KabukaData->Rec[9100].Open = 0;  // the bad volume leaves the window at a hole
    auto drawn = std::make_unique<TSisuSeries>();
    auto computed = std::make_unique<TSisuSeries>();
    for (int32_t period : {1, 7, 25, 300}) {
        SCOPED_TRACE(period);
        TDekidakaIdoArgs args = DekidakaIdoGlobalArgs(1, MaxBarCount, SisuDrawChart,
                                                      &MainState.ChartBox.Canvas());
        CalcDekidakaIdo(args, period, clRed, *drawn);
        args.SisuDrawMode = SisuDrawSeriesFill;
        CalcDekidakaIdo(args, period, clRed, *computed);
        for (int32_t i = 0; i <= MaxBarCount; ++i)
            ASSERT_EQ(0, std::memcmp(&drawn->Value[i], &computed->Value[i], sizeof(float)))
                << "bar " << i << ": " << drawn->Value[i] << " " << computed->Value[i];
        // A range past the block fails after its last bar, as the drawing loop does.
        args.EndDno = MaxBarCount + 3;
        EXPECT_THROW(CalcDekidakaIdo(args, period, clRed, *computed), std::exception);
        EXPECT_EQ(0, std::memcmp(drawn->Value, computed->Value, sizeof drawn->Value));
    }
}
