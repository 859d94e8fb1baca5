// Bollinger bands, envelope and parabolic line of the line worker: the statistics, where
// the bands are drawn, and the parabolic stop's start and rules.
#include "indicators/kabuka_ido_draw.h"
#include "indicators/price_bands.h"

#include "data/chart_globals.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr TColor kBand = RGB(0, 160, 0);
constexpr TColor kEnvelope = RGB(160, 0, 160);
constexpr TColor kUp = RGB(255, 0, 0);
constexpr TColor kDown = RGB(0, 0, 255);

class PriceBands : public ::testing::Test {
protected:
    void SetUp() override {
        savedSettings = std::make_unique<TSettingsRec>(Settings);
        savedState = std::make_unique<TMainState>(MainState);
        savedPeriods = SisuPeriodTable;
        AllocatePriceBlocks();
        AllocateListBlocks();
        AllocateSisuSeries();
        ClearBlock(*KabukaData);
        ClearMeigaraTables();
        MeigaraList->Rec[3].Code = 1301;
        std::memset(AshiDotTable->Dot, 2, sizeof AshiDotTable->Dot);
        Settings.AshiDot = 2;
        Settings.DispMode = 4;
        Settings.DataKind = 3;
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = MaxBarCount;
        Settings.BollingerFlag = Settings.EnvelopeFlag = Settings.InpulseSystemFlag = false;
        Settings.ThermostatFlag = Settings.DispCrossIdoHeikinFlag = Settings.TrendLineFlag = false;
        Settings.HLBandFlag = Settings.ParabolicFlag = Settings.HeikatuKenriFlag = false;
        Settings.ChartParabolic[1] = 0.02f;
        Settings.ChartParabolic[2] = 0.02f;
        Settings.ChartParabolic[3] = 0.2f;
        SetSettingColor(19, kBand);
        SetSettingColor(20, kEnvelope);
        SetSettingColor(13, kUp);
        SetSettingColor(14, kDown);
        SetSettingColor(16, RGB(1, 2, 3));
        SisuPeriodTable.IdoKind = 1;
        MainState.mnKabukaido = MainState.mnParabolic = false;
        MainState.mnHeikatuKenri = false;
        MainState.ScaleX = MainState.ScaleY = MainState.ScalePen = 1.0f;
        MainState.ChildFormCount = 1;
        MainState.ChartTopY = 0;
        MainState.ChartRect = TRect{0, 0, 400, 400};
        MainState.ChartBox = TBitmap(400, 400);
        MainState.ChartBox.Canvas().Brush.Color = clWhite;
        MainState.ChartBox.Canvas().FillRect(TRect{0, 0, 400, 400});
        // y = 400 - (price - 900) x 2.
        ScaleLow = 900;
        ScaleHigh = 1100;
        ScaleRange = 200;
        PricePaneHeight = 400;
        PriceAreaMargin = 0;
        PricePaneTop = 0;
        PricePaneBottom = 400;
        BandClipY = 300;
    }
    void TearDown() override {
        Settings = *savedSettings;
        MainState = *savedState;
        SisuPeriodTable = savedPeriods;
        ScaleLow = ScaleHigh = ScaleRange = PricePaneHeight = PriceAreaMargin = 0;
        PricePaneTop = PricePaneBottom = 0;
        BandClipY = 0;
        ClearBlock(*KabukaData);
        ClearMeigaraTables();
    }
    static void Bars(int32_t count, const std::function<float(int32_t)>& close) {
        for (int32_t i = 1; i <= count; ++i) {
            TKabukaRec& r = KabukaData->Rec[i];
            const float c = close(i);
            r.Open = c;
            r.High = c + 2;
            r.Low = c - 2;
            r.Close = c;
        }
        KabukaCount = count;
    }
    static TKabukaIdoArgs Args(int32_t start, int32_t end, uint8_t use = SisuDrawChart) {
        TKabukaIdoArgs args = KabukaIdoGlobalArgs(start, end, use, &MainState.ChartBox.Canvas());
        args.IssueIndex = 3;
        return args;
    }
    // Pixels of a colour in rows top..bottom.
    static int Rows(TColor color, int top, int bottom) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < 400; ++x) n += MainState.ChartBox.Canvas().Pixels(x, y) == color;
        return n;
    }

    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped{&messages};

private:
    std::unique_ptr<TSettingsRec> savedSettings;
    std::unique_ptr<TMainState> savedState;
    TSisuPeriodTable savedPeriods{};
};

TEST_F(PriceBands, BollingerStatisticsUseTheSampleDeviation) {
    std::vector<TKabukaRec> bars(12);
    std::memset(bars.data(), 0, bars.size() * sizeof(TKabukaRec));
    for (int32_t i = 1; i <= 11; ++i) bars[i].Close = static_cast<float>(i);
    // Closes 3..7: mean 5, squares 4 + 1 + 0 + 1 + 4 over n - 1 = 4.
    TBollingerStat s = BollingerStats(bars.data(), 7, 5);
    EXPECT_DOUBLE_EQ(5.0, s.Mean);
    EXPECT_DOUBLE_EQ(std::sqrt(2.5), s.Sigma);
    s = BollingerStats(bars.data(), 6, 5);  // bars up to n + 1 have none
    EXPECT_EQ(0.0, s.Mean);
    EXPECT_EQ(0.0, s.Sigma);
    for (int32_t i = 1; i <= 11; ++i) bars[i].Close = 1000;
    s = BollingerStats(bars.data(), 11, 5);
    EXPECT_EQ(1000.0, s.Mean);
    EXPECT_EQ(0.0, s.Sigma);
    EXPECT_ANY_THROW(BollingerStats(bars.data(), 11, 1));
}

// The running sums give the very statistics each window's own sums give, bar for bar, on
// series they may slide over and on series where sliding would drift (where they must not).
TEST(BollingerWindow, EqualsTheWindowSumsBitForBit) {
    struct TCase {
        const char* name;
        int32_t count;  // bars 1..count
        int32_t n;
        std::function<float(int32_t)> close;
        bool slides;
    };
    std::mt19937 rng(46);
    std::uniform_real_distribution<float> any(1.0f, 5000.0f);
    std::vector<float> noise(3001);
    for (float& v : noise) v = any(rng);
    const std::vector<TCase> cases = {
        {"whole yen", 3000, 20, [](int32_t i) { return std::round(1000 + 300 * std::sin(i / 7.0f)); }, true},
        {"whole yen near 2^20", 500, 25, [](int32_t i) { return 1048576.0f - (i % 37) * 911; }, true},
        {"tenths", 2000, 13, [](int32_t i) { return std::round(4000 + 900 * std::sin(i / 5.0f)) / 10; }, true},
        {"zero closes between", 400, 9, [](int32_t i) { return i % 5 == 0 ? 0.0f : 700.0f + i; }, true},
        {"period 2", 300, 2, [](int32_t i) { return 300.0f + i % 11; }, true},
        // Tenths over a long period need more bits than a double has: each window is summed.
        {"tenths, long period", 2000, 75, [](int32_t i) { return std::round(4000 + 900 * std::sin(i / 5.0f)) / 10; }, false},
        // Fractions of every size: running sums would drift away from the window sums.
        {"random fractions", 3000, 20, [&](int32_t i) { return noise[i]; }, false},
        {"tiny beside large", 600, 10, [](int32_t i) { return i % 2 ? 1e7f : 0.001f * i; }, false},
        {"whole yen beyond 2^20", 700, 20, [](int32_t i) { return 2097152.0f + 4 * (i % 29); }, true},
        {"negative whole yen", 700, 20, [](int32_t i) { return -500.0f - i % 13; }, true},
        {"a NaN among whole yen", 700, 20, [](int32_t i) { return i == 400 ? NAN : 900.0f + i % 7; }, false},
        {"short series", 15, 20, [](int32_t i) { return 100.0f + i; }, true},
        {"one bar", 1, 5, [](int32_t) { return 100.0f; }, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TKabukaRec> bars(c.count + 1);
        std::memset(bars.data(), 0, bars.size() * sizeof(TKabukaRec));
        for (int32_t i = 1; i <= c.count; ++i) bars[i].Close = c.close(i);
        // From the first bar, and from a later one with a gap in the calls; the same bits,
        // NaN and the sign of a zero included.
        for (const int32_t first : {1, c.count / 3 + 1}) {
            TBollingerWindow window(bars.data(), first, c.count, c.n);
            EXPECT_EQ(c.slides, window.Slides());
            auto sameAsWindowSums = [&](int32_t bar) {
                const TBollingerStat want = BollingerStats(bars.data(), bar, c.n);
                const TBollingerStat got = window.At(bar);
                const double wanted[2] = {want.Mean, want.Sigma};
                const double taken[2] = {got.Mean, got.Sigma};
                return std::memcmp(wanted, taken, sizeof wanted) == 0;
            };
            for (int32_t bar = first; bar <= c.count; bar += bar % 97 == 0 ? 3 : 1)
                ASSERT_TRUE(sameAsWindowSums(bar)) << "bar " << bar;
            // Back over the range, as a redraw after a scroll may ask.
            for (int32_t bar = c.count; bar >= first; bar -= 41)
                ASSERT_TRUE(sameAsWindowSums(bar)) << "bar " << bar;
        }
    }
}

TEST_F(PriceBands, BollingerPairsWithAZeroMultiplierAreOff) {
    // Closes 990 and 1010 in turn over a period of 4: mean 1000, sigma = sqrt(400 / 3).
    Bars(150, [](int32_t i) { return i % 2 ? 990.0f : 1010.0f; });
    Settings.BollingerFlag = true;
    SisuPeriodTable.BollingerPeriod = 4;
    SisuPeriodTable.BollingerWidths[0] = 1;
    SisuPeriodTable.BollingerWidths[1] = 0;
    SisuPeriodTable.BollingerWidths[2] = 3;
    DispKabukaIdo(Args(10, 150));
    const double sigma = std::sqrt(400.0 / 3);
    auto row = [](double price) { return static_cast<int>(std::lround(400 - (price - 900) * 2)); };
    for (double m : {1.0, -1.0, 3.0, -3.0})
        EXPECT_GT(Rows(kBand, row(1000 + m * sigma) - 1, row(1000 + m * sigma) + 1), 200) << m;
    for (double m : {2.0, -2.0})
        EXPECT_EQ(0, Rows(kBand, row(1000 + m * sigma) - 2, row(1000 + m * sigma) + 2)) << m;

    // Equal closes: sigma 0, every band on the mean.
    MainState.ChartBox.Canvas().FillRect(TRect{0, 0, 400, 400});
    Bars(150, [](int32_t) { return 1000.0f; });
    DispKabukaIdo(Args(10, 150));
    EXPECT_GT(Rows(kBand, 200, 200), 200);
    EXPECT_EQ(0, Rows(kBand, 0, 198) + Rows(kBand, 202, 399));

    // The normal display draws no band below the clip row.
    MainState.ChartBox.Canvas().FillRect(TRect{0, 0, 400, 400});
    Settings.DispMode = 8;
    BandClipY = 150;
    DispKabukaIdo(Args(10, 150));
    EXPECT_EQ(0, Rows(kBand, 0, 399));
}

TEST_F(PriceBands, EnvelopeAroundTheAverage) {
    Bars(150, [](int32_t) { return 1000.0f; });
    Settings.EnvelopeFlag = true;
    SisuPeriodTable.EnvelopePeriod = 5;
    SisuPeriodTable.EnvelopeRates[0] = 2;
    SisuPeriodTable.EnvelopeRates[1] = 0;
    SisuPeriodTable.EnvelopeRates[2] = 0;
    DispKabukaIdo(Args(10, 150));
    // 1020 and 980 lie on rows 160 and 240.
    EXPECT_GT(Rows(kEnvelope, 160, 160), 200);
    EXPECT_GT(Rows(kEnvelope, 240, 240), 200);
    EXPECT_EQ(0, Rows(kEnvelope, 0, 158) + Rows(kEnvelope, 162, 238) + Rows(kEnvelope, 242, 399));
}

TEST_F(PriceBands, ImpulseChannelTakesItsDefaultRate) {
    Bars(150, [](int32_t) { return 1000.0f; });
    Settings.InpulseSystemFlag = true;
    SisuPeriodTable.InpulseEnvelopeW = 10;
    SisuPeriodTable.InpulseEnvelopeAddW = 0;
    SisuPeriodTable.InpulseEnvelopeRate[0] = 0;
    SisuPeriodTable.InpulseEnvelopeRate[1] = 0;
    DispKabukaIdo(Args(10, 150));
    EXPECT_EQ(3.0f, SisuPeriodTable.InpulseEnvelopeRate[0]);
    // 1030 and 970: rows 140 and 260; one pair only.
    EXPECT_GT(Rows(kEnvelope, 140, 140), 200);
    EXPECT_GT(Rows(kEnvelope, 260, 260), 200);
    EXPECT_EQ(0, Rows(kEnvelope, 0, 138) + Rows(kEnvelope, 142, 258) + Rows(kEnvelope, 262, 399));
}

TEST(Parabolic, StopStartsAtTheFirstBarAndFollowsWildersRules) {
    const TParabolicFactors f{0.02f, 0.02f, 0.2f};
    TParabolic up(f, true);
    // The first bar only takes the position: long, stopped at its low.
    EXPECT_EQ(98.0f, up.Step(102, 98));
    EXPECT_EQ(102.0f, up.Ep());
    // Higher highs raise the factor by the step up to the maximum, never beyond.
    float stop = 98;
    for (int k = 1; k <= 20; ++k) {
        const float expected = stop + up.Af() * (up.Ep() - stop);
        stop = up.Step(102.0f + 2.0f * k, 98.0f + 2.0f * k);
        EXPECT_FLOAT_EQ(expected, stop) << k;
        EXPECT_TRUE(up.Long());
        EXPECT_LE(up.Af(), 0.2f);
    }
    EXPECT_FLOAT_EQ(0.2f, up.Af());
    // A low under the stop reverses: the stop becomes the extreme point, the factor starts
    // again, the extreme point stays.
    const float ep = up.Ep();
    EXPECT_EQ(ep, up.Step(120, 100));
    EXPECT_FALSE(up.Long());
    EXPECT_FLOAT_EQ(0.02f, up.Af());
    EXPECT_EQ(ep, up.Ep());

    TParabolic down(f, false);
    EXPECT_EQ(102.0f, down.Step(102, 98));
    EXPECT_EQ(98.0f, down.Ep());
}

// The stop takes its turns and accelerations by selection; here it is set against the
// rules written as branches, over a random walk with ties, turns and a factor at its cap.
TEST(Parabolic, StepMatchesThePlainRulesOnARandomWalk) {
    struct TPlain {
        TParabolicFactors f;
        float af = 0, sar = 0, ep = 0;
        bool lng = true, started = false;
        float Step(float high, float low) {
            if (!started) {
                started = true;
                sar = lng ? low : high;
                ep = lng ? high : low;
                return sar;
            }
            float s = sar + af * (ep - sar);
            if (lng ? low < s : high > s) {
                af = f.Start;
                s = ep;
                lng = !lng;
            } else if (lng ? high > ep : low < ep) {
                af += f.Step;
                if (af >= f.Max) af = f.Max;
                ep = lng ? high : low;
            }
            sar = s;
            return s;
        }
    };
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> step(-8, 8), spread(0, 5);
    for (const TParabolicFactors f : {TParabolicFactors{0.02f, 0.02f, 0.2f},
                                      TParabolicFactors{0.1f, 0.07f, 0.3f}}) {
        for (bool startLong : {true, false}) {
            TParabolic sar(f, startLong);
            TPlain plain;
            plain.f = f;
            plain.af = f.Start;
            plain.lng = startLong;
            float c = 1000;
            for (int k = 0; k < 20000; ++k) {
                c = std::max(20.0f, c + static_cast<float>(step(rng)) / 4);
                const float high = c + static_cast<float>(spread(rng));
                const float low = c - static_cast<float>(spread(rng));
                ASSERT_EQ(plain.Step(high, low), sar.Step(high, low)) << k;
                ASSERT_EQ(plain.lng, sar.Long()) << k;
                ASSERT_EQ(plain.af, sar.Af()) << k;
                ASSERT_EQ(plain.ep, sar.Ep()) << k;
            }
        }
    }
}

TEST_F(PriceBands, ParabolicPositionFromTheFirstBarOn) {
    // Rising to bar 60, then falling: long, then short; the first bars stay long.
    Bars(120, [](int32_t i) { return i <= 60 ? 950.0f + i : 1070.0f - i; });
    MainState.mnParabolic = true;
    SisuPeriodTable.KabukaIdoPeriod1 = 5;
    TSisuSeries& pos = *ParabolicPosSeries;
    pos.Value[2] = 7;
    DispKabukaIdo(Args(10, 120));
    for (int32_t i = 10; i <= 55; ++i) EXPECT_EQ(1.0f, pos.Value[i]) << i;
    for (int32_t i = 70; i <= 120; ++i) EXPECT_EQ(0.0f, pos.Value[i]) << i;
    EXPECT_EQ(0.0f, pos.Value[2]) << "cleared at the start";
    EXPECT_GT(Rows(kUp, 0, 399), 50);
    EXPECT_GT(Rows(kDown, 0, 399), 50);
    // No stop line reaches the bottom of the chart (a stop of 0 would).
    EXPECT_EQ(0, Rows(kUp, 395, 399));
}

}  // namespace
