#include "signals/chugensen.h"

#include "data/chart_globals.h"
#include "sign_fixture.h"

#include <QImage>

#include <vector>

namespace {

class ChugensenTest : public SignFixture {
protected:
    void SetUp() override {
        SignFixture::SetUp();
        Series = std::make_unique<TSisuSeries>();
        Settings.DefaultKizami = "1/650";
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = 12000;
        MainState.ChartRect = TRect{0, 0, 600, 500};
        PricePaneBottom = 310;
        Chart.SetSize(600, 500);
        Chart.Canvas().Brush.Color = 0xE8E8E8;
        Chart.Canvas().FillRect(0, 0, 600, 500);
    }
    // Bars 1.. with these closes (opens the same), scaled.
    static void Closes(const std::vector<float>& closes, float scale = 1.0f) {
        ClearBlock(*KabukaData);
        for (size_t k = 0; k < closes.size(); ++k) {
            const float c = closes[k] * scale;
            Bar(static_cast<int32_t>(k + 1), c, c, c, c);
        }
        KabukaCount = static_cast<int32_t>(closes.size());
    }
    void Run(const char* step, int32_t first = 1, int32_t last = 0) {
        MeigaraList->Rec[1].Kizami = step;
        DrawChugensen(first, last == 0 ? KabukaCount : last, *KabukaData, 1, &Chart.Canvas(), *Series);
    }
    // Indexes holding a value, with the value.
    std::vector<std::pair<int, float>> Turns() const {
        std::vector<std::pair<int, float>> out;
        for (int i = 0; i <= 100; ++i)
            if ((*Series)[i] != 0.0f) out.emplace_back(i, (*Series)[i]);
        return out;
    }
    TColor Pixel(int x, int y) const { return QRgbToTColor(Chart.Image().pixel(x, y)); }

    std::unique_ptr<TSisuSeries> Series;
    TBitmap Chart;
};

// An ordinary turn to yang from the trough 1000 at bar 8 (previous rise 1005 -> 1015),
// then a fall below 1000 + 3 steps that neither turn to yin takes: the re-reversal.
const std::vector<float> YangThenBack = {1020, 1005, 1010, 1015, 1008, 1000, 1010, 1030, 1020, 1005};
// An ordinary turn to yin at bar 8, a fall of 120 steps and a rise of 42 from the low.
const std::vector<float> YinThenLargeRise = {980, 995, 990, 985, 992, 1000, 990, 970, 900, 800, 730, 820};

TEST_F(ChugensenTest, StepTexts) {
    EXPECT_FLOAT_EQ(2.0f, ReadChugensenStep("1/650").At(1300));
    EXPECT_TRUE(ReadChugensenStep("1/650").Proportional);
    EXPECT_FLOAT_EQ(5.0f, ReadChugensenStep("5").At(1300));
    EXPECT_FLOAT_EQ(5.0f, ReadChugensenStep("5").At(90000));
    EXPECT_FALSE(ReadChugensenStep("5").Proportional);
    EXPECT_EQ(0.0f, ReadChugensenStep("1/0").Ratio);
    EXPECT_EQ(0.0f, ReadChugensenStep("abc").Ratio);
    // "1/0" and an empty text fall back to the default.
    for (const char* text : {"1/0", ""}) {
        MeigaraList->Rec[1].Kizami = text;
        const TChugensenStep s = ChugensenStepOf(1);
        EXPECT_TRUE(s.Proportional) << text;
        EXPECT_FLOAT_EQ(2.0f, s.At(1300)) << text;
    }
    Settings.DefaultKizami = "0";
    EXPECT_EQ(0.0f, ChugensenStepOf(1).Ratio);
}

TEST_F(ChugensenTest, OrdinaryTurnToYangThenReReversal) {
    Closes(YangThenBack);
    Run("2");
    const std::vector<std::pair<int, float>> expected = {{7, -1.0f}, {9, 1.0f}};
    EXPECT_EQ(expected, Turns());
    // Triangles under the price pane (base row 310 + 33): red up at bar 8, green down at 10.
    const int32_t pitch = 6;
    EXPECT_EQ(TColor{0x0000FF}, Pixel(8 * pitch, 343));
    EXPECT_EQ(TColor{0x008000}, Pixel(10 * pitch, 336));
    EXPECT_EQ(TColor{0xE8E8E8}, Pixel(9 * pitch, 343));

    // A close that stays within three steps of the trough takes no re-reversal.
    std::vector<float> closes = YangThenBack;
    closes[9] = 1007;
    Closes(closes);
    Run("2");
    EXPECT_EQ((std::vector<std::pair<int, float>>{{7, -1.0f}}), Turns());
}

// Prices above 65,535 take part in the lowest close of a large-move turn.
TEST_F(ChugensenTest, LargeMoveTurnAtAnyPrice) {
    const std::vector<std::pair<int, float>> expected = {{7, 1.0f}, {11, -1.0f}};
    Closes(YinThenLargeRise);
    Run("2");
    EXPECT_EQ(expected, Turns());
    Closes(YinThenLargeRise, 100.0f);
    Run("200");
    EXPECT_EQ(expected, Turns());
}

TEST_F(ChugensenTest, TooFewBarsOrNoStepLeaveTheSeriesZero) {
    Closes(YangThenBack);
    (*Series)[3] = 5.0f;
    Run("2", 5, 10);  // bars 11 and on do not exist: fewer than seven shown
    EXPECT_TRUE(Turns().empty());
    Settings.DefaultKizami = "";
    Run("x");
    EXPECT_TRUE(Turns().empty());
}

// A roll of a text series shifts the bars since the last turn for the call only.
TEST_F(ChugensenTest, RollAdjustmentNeverChangesTheBars) {
    Settings.DataKind = 7;
    Closes(YangThenBack);
    KabukaData->Rec[9].Mark = 0x10;
    auto before = std::make_unique<TKabukaDataBlock>(*KabukaData);
    Run("2");
    EXPECT_EQ(0, std::memcmp(before.get(), KabukaData, sizeof *KabukaData));
    // The gap 1030 -> 1020 is closed: bar 9 no longer falls, bar 10 still re-reverses.
    EXPECT_EQ((std::vector<std::pair<int, float>>{{7, -1.0f}, {9, 1.0f}}), Turns());
}

}  // namespace
