#include "chart/kagi_ashi.h"
#include "chart/neri_ashi.h"
#include "chart/sinne_ashi.h"
#include "chart_fixture.h"
#include "core/color_table.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "platform/message_handler.h"
#include "state/sisu_series.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr TColor Bk = 0xFFFFFF;
constexpr TColor Up = 0x0000C0;
constexpr TColor Dn = 0xC00000;
constexpr TColor Str = 0x008000;

// Bars of a price-movement chart on the 600 x 500 fixture chart: prices 100..400 on rows
// 310..10, bars six dots wide, all bars in range.
class MovementChartTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        SetMessageHandler(&Messages);
        SetSettingColor(2, Bk);
        SetSettingColor(10, Str);
        SetSettingColor(13, Up);
        SetSettingColor(14, Dn);
        UseThreeHundredRowPanes();
        ClearBlock(*KabukaData);
        Clear();
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        ScaleLow = ScaleHigh = ScaleRange = 0;
        ChartFixture::TearDown();
    }
    static void Clear() {
        MainState.ChartBox.Canvas().Brush.Color = Bk;
        MainState.ChartBox.Canvas().FillRect(0, 0, 600, 500);
    }
    // Bars 1.. with these (open, close) pairs; the range covers them all.
    static void SetBars(const std::vector<std::pair<float, float>>& bars) {
        ClearBlock(*KabukaData);
        int32_t i = 0;
        for (const auto& [o, c] : bars) {
            TKabukaRec& r = KabukaData->Rec[++i];
            r.Date = "010105";
            r.Open = o;
            r.Close = c;
            r.High = std::max(o, c);
            r.Low = std::min(o, c);
        }
        KabukaCount = i;
        Settings.RangeStartDno = 0;
        Settings.RangeEndDno = i;
    }
    static TColor Pixel(int x, int y) { return QRgbToTColor(MainState.ChartBox.Image().pixel(x, y)); }
    static int Count(TColor c, int x1 = 0, int y1 = 0, int x2 = 600, int y2 = 500) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += Pixel(x, y) == c;
        return n;
    }
    TRecordingMessageHandler Messages;
    TSisuSeries Series{};
};

// ---------------------------------------------------------------------------------------
// Neri-ashi

// Bricks a calculate-only pass adds over the bars, one x step each.
int32_t NeriBricks(TSisuSeries& series) {
    TNeriAshiState st;
    st.Bars = KabukaData;
    st.Series = &series;
    st.W = 1;
    float lowest = 0, highest = 0;
    NeriAshiPass(st, lowest, highest, 1, false, KabukaCount);
    return st.X;
}

TEST_F(MovementChartTest, NeriAshiBricksAndTurns) {
    Settings.NeriAshiNehaba = 10;
    struct Case {
        const char* what;
        std::vector<std::pair<float, float>> bars;
        int32_t bricks;
    };
    const Case cases[] = {
        {"a rise of 2.9 steps adds two", {{200, 200}, {200, 229}}, 2},
        {"a rise of one step exactly adds none", {{200, 200}, {200, 210}}, 0},
        {"two steps against the direction do not turn", {{200, 200}, {200, 180}}, 0},
        {"a turn of 2.5 steps adds one", {{200, 200}, {200, 175}}, 1},
        {"a turn of 3.2 steps adds two", {{200, 200}, {200, 168}}, 2},
        {"rising, turning down, turning up", {{200, 200}, {200, 230}, {230, 200}, {200, 226}}, 3 + 2 + 1},
    };
    for (const Case& c : cases) {
        SetBars(c.bars);
        Series.Clear();
        EXPECT_EQ(c.bricks, NeriBricks(Series)) << c.what;
    }
    // The series: 1 on a bar that adds rising bricks, 0 on one that adds falling ones.
    SetBars({{200, 200}, {200, 230}, {230, 200}, {200, 226}});
    Series.Clear();
    NeriBricks(Series);
    EXPECT_EQ(1.0f, Series[2]);
    EXPECT_EQ(0.0f, Series[3]);
    EXPECT_EQ(1.0f, Series[4]);
}

TEST_F(MovementChartTest, NeriAshiWithNoStepStoresTheDefaultRateAndDrawsBricks) {
    std::vector<std::pair<float, float>> bars;
    for (int i = 0; i < 40; ++i) bars.push_back({200.0f + 5 * i, 205.0f + 5 * i});
    SetBars(bars);
    Settings.ChartKind = 9;
    Settings.NeriAshiNehaba = 0;
    Settings.NeriAshiRitu = 0;
    DrawNeriAshi(1, KabukaCount, KabukaData, &MainState.ChartBox.Canvas(), nullptr, 0, 0, Series);
    EXPECT_EQ(2.0f, Settings.NeriAshiRitu);
    EXPECT_GT(Count(Up), 100);
    EXPECT_EQ(0, Count(Dn));
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST_F(MovementChartTest, NeriAshiZeroStepIsReportedAsDivisionByZero) {
    SetBars({{100, 100}, {100, 120}});
    Settings.NeriAshiNehaba = 0;
    Settings.NeriAshiRitu = 0.1f;  // 0.1 % of 100 rounds to a step of 0
    DrawNeriAshi(1, KabukaCount, KabukaData, nullptr, nullptr, 4, 0, Series);
    ASSERT_EQ(std::vector<std::string>{"ねり足にエラーがありました。"}, Messages.Texts());
    EXPECT_EQ("0で除算エラー", Messages.Events.back().Request.Caption);
}

// ---------------------------------------------------------------------------------------
// Kagi

// The header as the canvas writes it alone, for comparing pixels.
QImage HeaderImage(const std::string& text) {
    TBitmap b;
    b.SetSize(600, 40);
    TCanvas& c = b.Canvas();
    c.Brush.Color = Bk;
    c.FillRect(0, 0, 600, 40);
    c.Font.Size = 9;
    c.Font.Color = Str;
    c.TextOut(10, 10, text);
    return b.Image().copy(0, 0, 600, 40);
}

TEST_F(MovementChartTest, KagiHeaderShowsTheStepInYenOrTheRoundedRate) {
    std::vector<std::pair<float, float>> bars;
    for (int i = 0; i < 30; ++i) bars.push_back({150.0f + (i % 4) * 20, 160.0f + (i % 5) * 20});
    SetBars(bars);
    Settings.RangeStartDno = 1000;  // nothing but the header is drawn
    struct Case {
        float amount, rate;
        std::string header;
    } const cases[] = {{0, 0.5f, "カギ足値幅(率) = 0％"}, {250, 0, "カギ足値幅 = 250円"}};
    for (const Case& c : cases) {
        Clear();
        Settings.KagiAshiNehaba = c.amount;
        Settings.KagiAshiRitu = c.rate;
        DrawKagiAshi(1, KabukaCount, KabukaData, &MainState.ChartBox.Canvas(), 0, 1, 0, Series);
        EXPECT_EQ(HeaderImage(c.header), MainState.ChartBox.Image().copy(0, 0, 600, 40)) << c.header;
    }
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST_F(MovementChartTest, KagiFirstPassStartsAThousandBarsBeforeTheLast) {
    std::vector<std::pair<float, float>> bars;
    for (int i = 0; i < 1500; ++i) bars.push_back({200.0f, i % 2 ? 180.0f : 220.0f});
    SetBars(bars);
    Settings.KagiAshiNehaba = 10;
    for (int i = 0; i <= 1500; ++i) Series[i] = 7.0f;
    DrawKagiAshi(1, KabukaCount, KabukaData, nullptr, 4, 1, 0, Series);
    EXPECT_EQ(7.0f, Series[499]);
    EXPECT_NE(7.0f, Series[500]);
    EXPECT_NE(7.0f, Series[1500]);
}

TEST_F(MovementChartTest, KagiDrawsThickRisesThinFallsAndTurnsOnTheRetrace) {
    // Up 200 -> 260, a fall of 8 then 8 more (turns only on the second: 8 + 8 > 10),
    // down to 230, then up past the old top.
    SetBars({{200, 260}, {260, 252}, {252, 244}, {244, 230}, {230, 280}});
    Settings.KagiAshiNehaba = 10;
    DrawKagiAshi(1, KabukaCount, KabukaData, &MainState.ChartBox.Canvas(), 0, 1, 0, Series);
    EXPECT_EQ(1.0f, Series[1]);
    EXPECT_EQ(0.0f, Series[2]);  // the retrace left no turn: the series keeps its value
    EXPECT_EQ(0.0f, Series[3]);
    EXPECT_EQ(0.0f, Series[4]);
    EXPECT_EQ(1.0f, Series[5]);
    EXPECT_GT(Count(Up, 0, 40), 50);
    EXPECT_TRUE(Messages.Texts().empty());
}

// ---------------------------------------------------------------------------------------
// N-bar new-price chart

TEST_F(MovementChartTest, SinneAshiKeepsPricesAboveTheOldWordLimit) {
    // Prices 60,000..90,000 on rows 310..10: 100 yen a row.
    ScaleLow = 60000;
    ScaleHigh = 90000;
    ScaleRange = 30000;
    Settings.ChartKind = 6;
    SetBars({{90000, 85000}, {85000, 80000}, {80000, 79000}});
    DrawSinneAshi(1, KabukaCount, KabukaData, &MainState.ChartBox.Canvas(), nullptr, 0, 0, 1, Series);
    // Bar 2's line runs from the old low 85,000 down to 80,000; cut at 65,535 it would
    // span 65,535..80,000 instead.
    const int x = 6 + 2 * 6 - 3;  // left edge of bar 2's box
    EXPECT_EQ(Dn, Pixel(x, PriceToY(83000)));
    EXPECT_NE(Dn, Pixel(x, PriceToY(70000)));
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST_F(MovementChartTest, SinneAshiTurnsOnTheBarNBeforeTheLineAndLabelsTheLastBarSafely) {
    Settings.SinneAshiNum = 0;  // taken as 3 and stored
    std::vector<std::pair<float, float>> bars;
    for (int i = 0; i < 6; ++i) bars.push_back({200.0f + 10 * i, 210.0f + 10 * i});
    bars.push_back({250, 240});  // not below the bar three before: no turn
    bars.push_back({240, 215});  // below open and close of bar 3 (8 - 4 - 1): a turn
    SetBars(bars);
    DrawSinneAshi(1, KabukaCount, KabukaData, &MainState.ChartBox.Canvas(), nullptr, 0, 1, 1, Series);
    EXPECT_EQ(3, Settings.SinneAshiNum);
    EXPECT_EQ(1.0f, Series[6]);
    EXPECT_EQ(1.0f, Series[7]);
    EXPECT_EQ(0.0f, Series[8]);
    EXPECT_TRUE(Messages.Texts().empty());

    // A turn on bar 12,000 labels the empty bar after it.
    ClearBlock(*KabukaData);
    for (int32_t i = 1; i <= MaxBarCount; ++i) {
        TKabukaRec& r = KabukaData->Rec[i];
        r.Date = "010105";
        r.Open = r.High = 300.0f;
        r.Close = r.Low = i == MaxBarCount ? 150.0f : 300.0f + (i % 2);
    }
    KabukaCount = MaxBarCount;
    Settings.RangeStartDno = MaxBarCount - 50;
    Settings.RangeEndDno = MaxBarCount;
    DrawSinneAshi(MaxBarCount - 60, MaxBarCount, KabukaData, &MainState.ChartBox.Canvas(), nullptr, 0, 1, 1,
                  Series);
    EXPECT_EQ(0.0f, Series[MaxBarCount]);
    EXPECT_TRUE(Messages.Texts().empty());
}

}  // namespace
