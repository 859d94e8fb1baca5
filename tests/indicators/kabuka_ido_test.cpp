/*
 * Checks moving averages over price bars, first as single window values and then as whole lines
 * that DispKabukaIdo writes into shared series and draws on the chart canvas. A typical fixture
 * test loads made-up bars into the global KabukaData, builds the arguments around them and the six
 * series, runs the entry and reads back series values, pixels and recorded messages. Expected
 * values come from a plain recomputation, from numbers worked out by hand or from an earlier run.
 * Settings, period table, scale and chart state are globals, so the fixture resets them before a
 * test and puts them back or clears them afterwards.
 */
#include "indicators/kabuka_ido.h"
#include "indicators/kabuka_ido_draw.h"

#include "data/chart_globals.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/chart_geometry.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "state/sisu_series.h"
#include "state/main_state.h"
#include "platform/canvas.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------
// Window kinds on a few bars

TEST(KabukaIdoWindow, ValueOfEachWindowKind) {
    // Bars 1..4: closes 5, 1, 2, 3. Bar 3 has a zero low, so the close before it serves
    // as its low in the true range.
    std::vector<TKabukaRec> bars(5);
    // Bar 0 and the fields not set below stay zero, as the loop fills only bars 1 to 4.
    std::memset(bars.data(), 0, bars.size() * sizeof(TKabukaRec));
    const float closes[] = {0, 5, 1, 2, 3};
    const float highs[] = {0, 6, 2, 3, 4};
    const float lows[] = {0, 4, 0.5f, 0, 2.5f};
    for (int i = 1; i <= 4; ++i) {
        bars[i].Open = closes[i];
        bars[i].Close = closes[i];
        bars[i].High = highs[i];
        bars[i].Low = lows[i];
    }
    struct Case {
        const char* what;
        int32_t kind;
        double expected;
    };
    // The window is bars 2 to 4. Simple: (1 + 2 + 3) / 3 = 2. Latest twice: (1 + 2 + 3 + 3) / 4 =
    // 2.25. Weighted: (1 * 1 + 2 * 2 + 3 * 3) / 6. Typical: highs, lows and closes add up to 9 + 3
    // + 6 = 18, and 18 / 9 = 2, so here the zero low of bar 3 counts as it stands.
    const Case cases[] = {
        {"simple", KabukaIdoSimple, 2.0},
        {"latest counts twice", KabukaIdoRecent, 2.25},
        {"weighted", KabukaIdoWeighted, 14.0 / 6.0},
        {"close field", KabukaIdoField, 2.0},
        {"typical price", KabukaIdoTypical, 2.0},
        // (5 - 0.5) + (3 - 1) + (4 - 2): bar 4's low lies above the close before it.
        {"true range", KabukaIdoTrueRange, 8.5 / 3.0},
        {"no kind", 0, 0.0},
        {"unknown kind", 10, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(static_cast<float>(c.expected),
                        WindowIdoValue(c.kind, bars.data(), bars.data(), 4, 3));
    }
}

// ---------------------------------------------------------------------------------------
// The entry over the loaded bars

constexpr int32_t kIssue = 3;
// At four pixels a bar, a range such as 200 to 400 ends at x = 4 + 4 * 200 = 804, inside the
// image.
constexpr int32_t kWidth = 900;
constexpr int32_t kHeight = 420;
// These differ from one another, from the two colours below and from red and white, because the
// tests tell by exact colour which line was drawn.
const TColor kLineColors[KabukaIdoLineCount] = {RGB(0, 0, 200),   RGB(0, 160, 0),
                                                RGB(160, 0, 160), RGB(0, 160, 160),
                                                RGB(200, 120, 0), RGB(90, 60, 30)};
// Indexes under which SetUp stores kLineColors, in the same order, so entry k of both arrays
// belongs to line k + 1.
const uint8_t kLineColorIndexes[KabukaIdoLineCount] = {16, 17, 18, 40, 41, 42};
constexpr TColor kBollingerColor = RGB(120, 120, 0);
constexpr TColor kParabolicColor = RGB(60, 200, 200);
constexpr float kMarker = 7.0f;  // a value no line here computes

// Gives each test the same global starting state: no bars, one issue, a white chart, a simple
// price scale, plain averages switched on and empty series. A test changes only what it is about.
class KabukaIdoTest : public ::testing::Test {
protected:
    // Saving has to come first, because the steps after it wipe the same globals.
    // DisplaySettingsChooseTheLines runs this again within one test and must call TearDown before
    // it; otherwise the test's own settings would be saved as the ones to restore.
    void SetUp() override {
        *savedSettings_ = Settings;
        savedPeriods_ = SisuPeriodTable;
        savedParams_ = CommandLineParams();
        savedKabukaCount_ = KabukaCount;
        std::memset(&Settings, 0, sizeof Settings);
        std::memset(&SisuPeriodTable, 0, sizeof SisuPeriodTable);
        SetCommandLineParams({});
        InitMainState();
        // LoadBars sets five fields of the bars it is given and nothing else, so a KenriDate or a
        // longer run of bars from an earlier test has to be cleared here.
        ClearBlock(*KabukaData);
        ClearMeigaraTables();
        // Must follow ClearMeigaraTables. MarkSplit's list entry starts with this same code, which
        // ties the rights-off to the issue.
        MeigaraList->Rec[kIssue].Code = 1301;

        Settings.DataKind = 3;
        Settings.AshiDot = 4;
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = MaxBarCount;
        Settings.IdoLineWidth = "111111";
        // A positive AshiDot places the first bar that many pixels right of ChartRect.Left, and
        // this table gives the step from bar to bar. With 4 in both, bar b of a range from s lies
        // at x = 4 + 4 * (b - s), which the pixel checks rely on.
        std::memset(AshiDotTable->Dot, 4, sizeof AshiDotTable->Dot);
        for (int k = 0; k < KabukaIdoLineCount; ++k)
            SetSettingColor(kLineColorIndexes[k], kLineColors[k]);
        SetSettingColor(19, kBollingerColor);
        SetSettingColor(34, kParabolicColor);
        SisuPeriodTable.IdoKind = 1;

        // Linear price scale: y = 400 - price / 5 on a chart from row 0.
        ScaleLow = 0;
        ScaleHigh = 2000;
        ScaleRange = 2000;
        PricePaneHeight = 400;
        PriceAreaMargin = 0;
        PricePaneTop = 0;
        PricePaneBottom = 400;
        MainState.ChartTopY = 0;
        MainState.ChartRect = TRect{0, 0, kWidth, kHeight};
        MainState.MeigaraIndex = kIssue;
        MainState.mnKabukaido = true;
        MainState.ChartBox.SetSize(kWidth, kHeight);
        MainState.ChartBox.Canvas().Brush.Color = clWhite;
        MainState.ChartBox.Canvas().FillRect(TRect{0, 0, kWidth, kHeight});

        for (int k = 0; k < KabukaIdoLineCount; ++k) Line(k + 1).Clear();
    }
    // Puts back what SetUp saved. The scale and pane values have no saved copy and return to zero
    // instead.
    void TearDown() override {
        Settings = *savedSettings_;
        SisuPeriodTable = savedPeriods_;
        SetCommandLineParams(savedParams_);
        KabukaCount = savedKabukaCount_;
        ClearBlock(*KabukaData);
        ClearMeigaraTables();
        ScaleLow = ScaleHigh = ScaleRange = PricePaneHeight = PriceAreaMargin = 0;
        PricePaneTop = PricePaneBottom = 0;
        InitMainState();
    }

    // Lines count from 1 here, while Args and the colour arrays count from 0. The reference leads
    // to the shared slot itself, so a later run changes what it shows.
    static TSisuSeries& Line(int32_t k) { return SisuSeriesSlot(KabukaIdoSeriesSlot1 + k - 1); }

    // Bars 1..count with the given closes; open = close, high and low 10 around it.
    void LoadBars(int32_t count, const std::function<float(int32_t)>& close) {
        // Bar 0 is left alone, and bars past count keep what an earlier call wrote; KabukaCount
        // alone marks where the data ends.
        for (int32_t i = 1; i <= count; ++i) {
            TKabukaRec& bar = KabukaData->Rec[i];
            const float c = close(i);
            bar.Open = c;
            bar.High = c + 10;
            bar.Low = c - 10;
            bar.Close = c;
            bar.Dekidaka = 1000;
        }
        KabukaCount = count;
    }
    // Two sines of different length over a level of 1000, rounded to whole numbers, so the closes
    // lie between 915 and 1085 and double sums of them are exact.
    static float Wave(int32_t i) {
        return std::round(1000.0f + 60.0f * std::sin(i / 9.0f) + 25.0f * std::sin(i / 2.3f));
    }

    // Bars points at the global block and not at a copy, which lets the rights-off tests check
    // that the entry leaves it unchanged. The default kind 1 is the simple average.
    TKabukaIdoArgs Args(int32_t startDno, int32_t endDno, uint8_t use,
                        std::initializer_list<int32_t> periods, int32_t kind = 1) {
        TKabukaIdoArgs args;
        args.Kind = kind;
        args.StartDno = startDno;
        args.EndDno = endDno;
        args.Bars = KabukaData;
        args.Canvas = &MainState.ChartBox.Canvas();
        args.SisuDrawMode = use;
        args.IssueIndex = kIssue;
        int k = 0;
        // Lines without a given period keep the default that TKabukaIdoArgs holds.
        for (int32_t p : periods) args.Periods[k++] = p;
        for (k = 0; k < KabukaIdoLineCount; ++k) args.Series[k] = &Line(k + 1);
        return args;
    }

    // Naive averages over closes (index = bar) as the line computes them from start to end.
    static std::vector<float> Reference(int32_t kind, int32_t n, int32_t start, int32_t end,
                                        const std::vector<double>& c) {
        std::vector<float> out(end + 1, 0.0f);
        // A line opens no earlier than bar n + 2, even where a full window would fit sooner. For n
        // = 13 from bar 1 that is bar 15, with the window 3 to 15; a range starting later opens at
        // its own start.
        const int32_t first = std::max(start, n + 2);
        double e = 0.0;
        // Rounded to float first and then used as a double, since that small rounding would
        // otherwise show up in the compared values.
        const double alpha = static_cast<float>(2.0 / (n + 1));
        for (int32_t bar = first; bar <= end; ++bar) {
            double sum = 0.0;
            // The window ends with the bar itself. The exponential seed below uses the n closes
            // before the bar instead.
            for (int32_t i = bar - n + 1; i <= bar; ++i) sum += c[i];
            if (kind == KabukaIdoSimple) out[bar] = static_cast<float>(sum / n);
            if (kind == KabukaIdoRecent) out[bar] = static_cast<float>((sum + c[bar]) / (n + 1));
            if (kind == KabukaIdoExponential) {
                // The first bar only sets the seed and keeps 0 as its output; the first value
                // appears one bar later. The close of the first bar therefore never enters the
                // average. For n = 10 from bar 50 the seed is the mean of bars 40 to 49, and bar
                // 51 is the first one blended in.
                if (bar == first) {
                    double seed = 0.0;
                    for (int32_t i = bar - n; i < bar; ++i) seed += c[i];
                    e = static_cast<float>(seed / n);
                } else {
                    e = static_cast<float>(e + alpha * (c[bar] - e));
                    out[bar] = static_cast<float>(e);
                }
            }
        }
        return out;
    }
    std::vector<double> Closes() const {
        std::vector<double> c(KabukaCount + 1, 0.0);
        for (int32_t i = 1; i <= KabukaCount; ++i) c[i] = KabukaData->Rec[i].Close;
        return c;
    }

    // Compares bars 0 to end, so expected needs at least end + 1 entries. A failed ASSERT here
    // leaves only this helper, and the calling test goes on.
    static void ExpectSeries(const TSisuSeries& s, const std::vector<float>& expected,
                             int32_t end) {
        for (int32_t i = 0; i <= end; ++i) {
            // An expected zero means no value at that bar and must match exactly, which catches
            // leftovers from an earlier run. Other values may differ by one part in a million,
            // about 0.001 at a price of 1000.
            if (expected[i] == 0.0f) {
                ASSERT_EQ(0.0f, s.Value[i]) << "bar " << i;
            } else {
                ASSERT_NEAR(expected[i], s.Value[i], std::fabs(expected[i]) * 1e-6f) << "bar " << i;
            }
        }
    }
    static void FillSeries(TSisuSeries& s, float v) {
        for (float& x : s.Value) x = v;
    }

    static int CountPixels(const QImage& image, TColor color) {
        const QRgb want = TColorToQRgb(color);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            // The alpha byte is forced to opaque, so pixels compare by colour alone.
            for (int x = 0; x < image.width(); ++x) count += (row[x] | 0xFF000000u) == want;
        }
        return count;
    }
    static bool IsWhite(const QImage& image) {
        return CountPixels(image, clWhite) == image.width() * image.height();
    }

    // A rights-off after bar `marked` of the issue: a 1:2 split.
    void MarkSplit(int32_t marked) {
        // The bar carries the short form of the day and the list entry the long form, next to the
        // issue code that SetUp assigned. Call this after LoadBars and before taking a copy of the
        // bars to compare with.
        KabukaData->Rec[marked].KenriDate = "240315";
        MainState.KenriList.Add("1301=20240315:1:100");
    }

    TRecordingMessageHandler messages_;
    // Declared after messages_, because it takes its address: it is built second and destroyed
    // first, so the recorder outlives its use as the handler.
    TScopedMessageHandler scopedMessages_{&messages_};

private:
    std::unique_ptr<TSettingsRec> savedSettings_ = std::make_unique<TSettingsRec>();
    TSisuPeriodTable savedPeriods_{};
    std::vector<std::string> savedParams_;
    int32_t savedKabukaCount_ = 0;
};

// With period 13, bars 1 to 14 stay empty although bars 13 and 14 already have 13 closes behind
// them. The first value is the mean of bars 3 to 15.
TEST_F(KabukaIdoTest, SimpleAverageStartsTwoBarsAfterItsPeriod) {
    LoadBars(100, [](int32_t i) { return static_cast<float>(i * i % 97 + 500); });
    DispKabukaIdo(Args(1, 100, SisuDrawSeriesFill, {13}));
    for (int32_t i = 0; i <= 14; ++i) EXPECT_EQ(0.0f, Line(1).Value[i]) << "bar " << i;
    double sum = 0.0;
    for (int32_t i = 3; i <= 15; ++i) sum += KabukaData->Rec[i].Close;
    EXPECT_FLOAT_EQ(static_cast<float>(sum / 13), Line(1).Value[15]);
    ExpectSeries(Line(1), Reference(KabukaIdoSimple, 13, 1, 100, Closes()), 100);
    EXPECT_TRUE(messages_.Events.empty());
}

// Runs each non-exponential kind at two periods in one call. The match with WindowIdoValue has to
// be exact, so a running sum that drifts by a single rounding step over 300 bars would fail.
TEST_F(KabukaIdoTest, EveryWindowKindEqualsItsWindowAtEveryBar) {
    // Fractional closes, and a bar with no open that the line passes over.
    LoadBars(400, [](int32_t i) { return Wave(i) + 0.37f * std::sin(i * 1.7f) + 0.125f; });
    // Only the open is zero. Bar 250 gets no value of its own, yet its close still counts in the
    // windows of the bars after it, as the expected values show.
    KabukaData->Rec[250].Open = 0;
    for (int32_t kind : {KabukaIdoSimple, KabukaIdoRecent, KabukaIdoWeighted, KabukaIdoField,
                         KabukaIdoTypical, KabukaIdoTrueRange}) {
        SCOPED_TRACE(kind);
        DispKabukaIdo(Args(100, 400, SisuDrawSeriesFill, {9, 40}, kind));
        for (int line : {1, 2}) {
            const int32_t n = line == 1 ? 9 : 40;
            for (int32_t b = 100; b <= 400; ++b) {
                const float expected =
                    b == 250 ? 0.0f : WindowIdoValue(kind, KabukaData->Rec, KabukaData->Rec, b, n);
                ASSERT_EQ(expected, Line(line).Value[b]) << "line " << line << " bar " << b;
            }
        }
    }
}

TEST_F(KabukaIdoTest, ExponentialAverageIsSeededBeforeTheRangeStart) {
    LoadBars(200, Wave);
    DispKabukaIdo(Args(50, 200, SisuDrawSeriesFill, {10}, KabukaIdoExponential));
    const TSisuSeries& s = Line(1);
    for (int32_t i = 0; i <= 50; ++i) ASSERT_EQ(0.0f, s.Value[i]) << "bar " << i;
    double seed = 0.0;
    // These are the ten closes just before the range start. Bar 50 itself is left out of the seed
    // and gets no value.
    for (int32_t i = 40; i <= 49; ++i) seed += KabukaData->Rec[i].Close;
    seed /= 10;
    const double alpha = 2.0 / 11.0;
    EXPECT_NEAR(seed + alpha * (KabukaData->Rec[51].Close - seed), s.Value[51], 1e-3);
    ExpectSeries(s, Reference(KabukaIdoExponential, 10, 50, 200, Closes()), 200);

    // Its values depend on where the range starts.
    const float at90 = s.Value[90];
    DispKabukaIdo(Args(80, 200, SisuDrawSeriesFill, {10}, KabukaIdoExponential));
    EXPECT_EQ(0.0f, s.Value[80]);
    EXPECT_NE(at90, s.Value[90]);
}

// The periods 25, 13 and 9 passed in are not used while the switch is on.
TEST_F(KabukaIdoTest, StagedExponentialTestKindsFollowATrendCloser) {
    // The test kinds come with the "palrune" switch: the configured kind, then 2E - E2
    // and 3E - 3E2 + E3, all of period 14.
    SetCommandLineParams({"palrune"});
    LoadBars(300, [](int32_t i) { return 500.0f + 2.0f * i; });
    DispKabukaIdo(Args(100, 300, SisuDrawSeriesFill, {25, 13, 9}, KabukaIdoExponential));
    const TSisuSeries& e = Line(1);
    const TSisuSeries& e2 = Line(2);
    const TSisuSeries& e3 = Line(3);
    ExpectSeries(e, Reference(KabukaIdoExponential, 14, 100, 300, Closes()), 300);
    // They open on the exponential value and then lag a rising close less and less.
    EXPECT_EQ(0.0f, e2.Value[100]);
    EXPECT_FLOAT_EQ(e.Value[101], e2.Value[101]);
    EXPECT_FLOAT_EQ(e.Value[101], e3.Value[101]);
    // On a steady rise of 2 a bar the exponential line lags 2 (1 - a) / a = 13 behind;
    // both staged lines cancel that lag.
    const float close = KabukaData->Rec[300].Close;
    // With period 14, a = 2 / 15, and each further smoothing adds another 13 of lag. 2E - E2
    // leaves 2 * 13 - 26 = 0 and 3E - 3E2 + E3 leaves 3 * 13 - 3 * 26 + 39 = 0. Two hundred bars
    // are enough for the effect of the seed to fade below the tolerance.
    EXPECT_NEAR(13.0f, close - e.Value[300], 0.01f);
    EXPECT_NEAR(close, e2.Value[300], 0.01f);
    EXPECT_NEAR(close, e3.Value[300], 0.01f);
    // Only three lines take part in the test kinds, so the fourth stays as SetUp cleared it.
    EXPECT_EQ(0.0f, Line(4).Value[300]);
}

// A rejected range still wipes the series. Without that, a caller would go on reading the averages
// of the issue or range shown before.
TEST_F(KabukaIdoTest, RangesALineCannotTakeLeaveNoOldValues) {
    struct Case {
        const char* what;
        int32_t count, start, end, period;
        bool computes;
    };
    // In the last case bar 16 + 2 = 18 would still fall within the 20 bars, yet the line is
    // refused, so reaching the opening bar alone is not enough. The first case ends exactly on the
    // last permitted bar and must compute.
    const Case cases[] = {
        {"a full series", MaxBarCount, 11000, MaxBarCount, 7, true},
        {"the range ends past the last bar", MaxBarCount, 11000, MaxBarCount + 1, 7, false},
        {"the range starts at bar 0", 500, 0, 500, 7, false},
        {"the series is too short for the period", 20, 1, 20, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadBars(c.count, Wave);
        FillSeries(Line(1), kMarker);
        DispKabukaIdo(Args(c.start, c.end, SisuDrawSeriesFill, {c.period}));
        if (c.computes) {
            ExpectSeries(Line(1), Reference(KabukaIdoSimple, c.period, c.start, c.count, Closes()),
                         c.count);
        } else {
            // Checks the series up to its last slot, not just the requested range, so no marker
            // may survive anywhere.
            ExpectSeries(Line(1), std::vector<float>(SisuSeriesLast + 1, 0.0f), SisuSeriesLast);
        }
    }
}

// Here the entry leaves before it touches a series: the marker stays, unlike with a refused range,
// where the series is cleared.
TEST_F(KabukaIdoTest, AllContractMonthsOfACommodityComputeNothing) {
    LoadBars(100, Wave);
    Settings.DataKind = 6;
    Settings.AllGengetuFlag = true;
    FillSeries(Line(1), kMarker);
    DispKabukaIdo(Args(1, 100, SisuDrawChart, {5}));
    EXPECT_EQ(kMarker, Line(1).Value[50]);
    EXPECT_TRUE(IsWhite(MainState.ChartBox.Image()));
}

TEST_F(KabukaIdoTest, ComputeOnlyUseFillsTheSameSeriesAndDrawsNothing) {
    LoadBars(300, Wave);
    const std::initializer_list<int32_t> periods = {25, 13, 9, 5, 40, 60};
    DispKabukaIdo(Args(100, 300, SisuDrawChart, periods, KabukaIdoWeighted));
    // Shows that the first run really drew something; otherwise the white image expected below
    // would prove nothing.
    ASSERT_FALSE(IsWhite(MainState.ChartBox.Image()));
    std::vector<std::vector<float>> drawn;
    for (int k = 1; k <= KabukaIdoLineCount; ++k)
        drawn.emplace_back(Line(k).Value, Line(k).Value + SisuSeriesLast + 1);

    // Wipes the first run's lines, so pixels found later can only come from the runs in the loop.
    MainState.ChartBox.Canvas().FillRect(TRect{0, 0, kWidth, kHeight});
    for (uint8_t use : {SisuDrawMacroFill, SisuDrawTurnTest, SisuDrawSeriesFill}) {
        SCOPED_TRACE(static_cast<int>(use));
        for (int k = 1; k <= KabukaIdoLineCount; ++k) Line(k).Clear();
        DispKabukaIdo(Args(100, 300, use, periods, KabukaIdoWeighted));
        for (int k = 1; k <= KabukaIdoLineCount; ++k) ExpectSeries(Line(k), drawn[k - 1], 300);
        EXPECT_TRUE(IsWhite(MainState.ChartBox.Image()));
    }
}

TEST_F(KabukaIdoTest, DisplaySettingsChooseTheLines) {
    LoadBars(300, Wave);
    const std::vector<double> c = Closes();
    // Untouched means the marker survives, Cleared means zeros over the whole series, and Average
    // means the values of Reference for the given kind and period.
    enum What { Untouched, Cleared, Average };
    struct Expect {
        What what = Untouched;
        int32_t kind = 0;
        int32_t period = 0;
    };
    struct Case {
        const char* what;
        std::function<void()> setUp;
        Expect lines[3];
        std::vector<TColor> drawn;     // colours that must appear
        std::vector<TColor> notDrawn;  // colours that must not
        std::function<void()> check;   // settings afterwards
    };
    const Expect none{};
    const std::vector<TColor> allColors = {kLineColors[0],  kLineColors[1],  kLineColors[2],
                                           kBollingerColor, kParabolicColor, clRed};
    // SetUp leaves mnKabukaido on, so the cases before "moving averages" also show that their
    // display replaces the plain averages. The runs pass KabukaIdoRecent while the period table
    // holds kind 1, so an expected Recent line proves that the kind comes from the arguments.
    const Case cases[] = {
        {"thermostat: a simple 50-bar average drawn red",
         [] {
             Settings.ThermostatFlag = true;
             SisuPeriodTable.BollingerPeriod = 20;
             SisuPeriodTable.BollingerWidths[0] = 1.5f;
             SisuPeriodTable.BollingerWidths[1] = 2.5f;
         },
         {{Average, KabukaIdoSimple, 50}, none, none},
         {clRed},
         {kLineColors[0], kBollingerColor},
         [] {
             EXPECT_FALSE(Settings.BollingerFlag);
             EXPECT_EQ(20, SisuPeriodTable.BollingerPeriod);
             EXPECT_EQ(1.5f, SisuPeriodTable.BollingerWidths[0]);
             EXPECT_EQ(2.5f, SisuPeriodTable.BollingerWidths[1]);
         }},
        {"crossing averages take their default periods",
         [] {
             Settings.DispCrossIdoHeikinFlag = true;
             Settings.CrossIdoHeikin[1] = 0;
             Settings.CrossIdoHeikin[2] = -4;
             Settings.CrossIdoHeikin[3] = 0;
         },
         {{Average, KabukaIdoSimple, 13}, {Average, KabukaIdoSimple, 39}, none},
         {kLineColors[0], kLineColors[1]},
         {kLineColors[2], clRed},
         [] {
             // Zero and negative periods are replaced and written back to the settings. The third
             // period receives its default of 20 too, though no third line is computed from it.
             EXPECT_EQ(13, Settings.CrossIdoHeikin[1]);
             EXPECT_EQ(39, Settings.CrossIdoHeikin[2]);
             EXPECT_EQ(20, Settings.CrossIdoHeikin[3]);
         }},
        {"trend lines clear the first series",
         [] { Settings.TrendLineFlag = true; },
         {{Cleared}, none, none},
         {},
         allColors,
         nullptr},
        {"Bollinger bands: the configured kind, drawn red",
         [] {
             Settings.BollingerFlag = true;
             SisuPeriodTable.BollingerPeriod = 20;
         },
         {{Average, KabukaIdoRecent, 20}, none, none},
         {clRed},
         {kBollingerColor, kLineColors[0]},
         nullptr},
        {"impulse system: two exponential averages, the first drawn with its channel",
         [] {
             Settings.InpulseSystemFlag = true;
             SisuPeriodTable.InpulseEnvelopeW = 0;
             SisuPeriodTable.InpulseEnvelopeAddW = 8;
         },
         {{Average, KabukaIdoExponential, 21}, {Average, KabukaIdoExponential, 8}, none},
         {kLineColors[0], kLineColors[1]},
         {clRed},
         [] {
             // The zero width is replaced by 21 in the period table itself, whereas the added
             // width of 8 was valid and serves as the second line's period.
             EXPECT_EQ(21, SisuPeriodTable.InpulseEnvelopeW);
             EXPECT_TRUE(Settings.InpulseSystemFlag);
         }},
        {"envelope",
         [] {
             Settings.EnvelopeFlag = true;
             SisuPeriodTable.EnvelopePeriod = 15;
         },
         {{Average, KabukaIdoRecent, 15}, none, none},
         {kLineColors[0]},
         {kLineColors[1], clRed},
         nullptr},
        {"parabolic: the first period computed, not drawn",
         [] { MainState.mnParabolic = true; },
         {{Average, KabukaIdoRecent, 25}, none, none},
         {},
         allColors,
         nullptr},
        {"moving averages",
         [] {},
         {{Average, KabukaIdoRecent, 25},
          {Average, KabukaIdoRecent, 13},
          {Average, KabukaIdoRecent, 9}},
         {kLineColors[0], kLineColors[1], kLineColors[2]},
         {clRed, kBollingerColor},
         nullptr},
        {"nothing on",
         [] { MainState.mnKabukaido = false; },
         {none, none, none},
         {},
         allColors,
         nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // This order restores the globals before SetUp saves them again, so the original values
        // survive every round and the framework's own TearDown at the end still finds them.
        TearDown();
        SetUp();
        LoadBars(300, Wave);
        // Has to come after SetUp, which zeroes the settings a case switches on.
        k.setUp();
        for (int line = 1; line <= KabukaIdoLineCount; ++line) FillSeries(Line(line), kMarker);
        DispKabukaIdo(Args(100, 300, SisuDrawChart, {25, 13, 9}, KabukaIdoRecent));
        for (int line = 1; line <= 3; ++line) {
            SCOPED_TRACE("line " + std::to_string(line));
            const Expect& e = k.lines[line - 1];
            if (e.what == Untouched) {
                EXPECT_EQ(kMarker, Line(line).Value[200]);
            } else if (e.what == Cleared) {
                ExpectSeries(Line(line), std::vector<float>(SisuSeriesLast + 1, 0.0f),
                             SisuSeriesLast);
            } else {
                ExpectSeries(Line(line), Reference(e.kind, e.period, 100, 300, c), 300);
            }
        }
        for (int line = 4; line <= KabukaIdoLineCount; ++line)
            EXPECT_EQ(kMarker, Line(line).Value[200]);
        const QImage& image = MainState.ChartBox.Image();
        // The lines span 200 bars at four pixels each, 800 columns in all, so more than 300 pixels
        // remain even where a later line covers an earlier one.
        for (TColor color : k.drawn) EXPECT_GT(CountPixels(image, color), 300) << std::hex << color;
        for (TColor color : k.notDrawn)
            EXPECT_EQ(0, CountPixels(image, color)) << std::hex << color;
        if (k.check) k.check();
        EXPECT_TRUE(messages_.Events.empty());
    }
}

// Closes 2000 + 2i up to bar 59, a 1:2 split after bar 59, then 1000 + i.
class KabukaIdoRightsOffTest : public KabukaIdoTest {
protected:
    // First bar on the new price level; the rights-off mark sits on the bar before it.
    static constexpr int32_t kSplitBar = 60;
    void SetUp() override {
        KabukaIdoTest::SetUp();
        LoadBars(200, [](int32_t i) {
            return static_cast<float>(i < kSplitBar ? 2000 + 2 * i : 1000 + i);
        });
        MarkSplit(kSplitBar - 1);
        // Taken after MarkSplit, so the copy includes the mark and the comparison covers the whole
        // block.
        original_ = std::make_unique<TKabukaDataBlock>(*KabukaData);
    }
    // Closes as a line sees them from bar kSplitBar on: bars first..kSplitBar - 1 halved.
    std::vector<double> Rescaled(int32_t first) const {
        std::vector<double> c = Closes();
        // Halving turns 2000 + 2i into 1000 + i, so the series continues without a jump: bar 59
        // goes from 2118 to 1059, and bar 60 closes at 1060.
        for (int32_t i = std::max(first, 1); i < kSplitBar; ++i) c[i] /= 2;
        return c;
    }
    // Up to the split the raw closes count, from it on the rescaled ones.
    static std::vector<float> Spliced(const std::vector<float>& before,
                                      const std::vector<float>& after) {
        // Window lines are not rewritten backwards. Bars before the split keep averages of raw
        // closes, and only from the split on do the windows see halved ones.
        std::vector<float> out = before;
        for (size_t i = kSplitBar; i < out.size(); ++i) out[i] = after[i];
        return out;
    }
    void ExpectBarsUnchanged() const {
        EXPECT_EQ(0, std::memcmp(original_.get(), KabukaData, sizeof(TKabukaDataBlock)));
    }
    std::unique_ptr<TKabukaDataBlock> original_;
};

TEST_F(KabukaIdoRightsOffTest, ExponentialAverageRestartsOnRescaledPrices) {
    SisuPeriodTable.IdoKind = KabukaIdoExponential;
    DispKabukaIdo(Args(40, 200, SisuDrawSeriesFill, {10}, KabukaIdoExponential));
    // The restart seeds from the ten closes before the range start and runs from there;
    // the rescaling reached back to bar 40 - (60 - 40) = 20.
    std::vector<float> restarted = Reference(KabukaIdoExponential, 10, 40, 200, Rescaled(20));
    // The seed bars 30 to 39 all lie before the split, so each is halved; their mean is 1034.5.
    double e = 0.0;
    for (int32_t i = 30; i < 40; ++i) e += KabukaData->Rec[i].Close / 2.0;
    e = static_cast<float>(e / 10);
    const double alpha = static_cast<float>(2.0 / 11.0);
    // Unlike Reference, the restart blends in the close of bar 40 as well, so the loop starts at
    // the range start and not one bar after it.
    for (int32_t i = 40; i <= kSplitBar; ++i)
        e = static_cast<float>(alpha * (i < kSplitBar ? (2000 + 2 * i) / 2 : 1000 + i) +
                               (1 - alpha) * e);
    EXPECT_NEAR(e, Line(1).Value[kSplitBar], 1e-3);
    EXPECT_NEAR(Line(1).Value[kSplitBar + 1],
                static_cast<float>(e + alpha * (KabukaData->Rec[kSplitBar + 1].Close - e)), 1e-3);
    // The restart rewrote the values from the range start on the rescaled prices.
    EXPECT_NEAR(1045.0f, Line(1).Value[45], 10.0f);
    // The restart and a fresh run differ by about 1 at bar 40. Each bar leaves 9 / 11 of that gap,
    // so by bar 150 nothing measurable is left.
    EXPECT_NEAR(restarted[150], Line(1).Value[150], 0.05);
    ExpectBarsUnchanged();
}

TEST_F(KabukaIdoRightsOffTest, EveryLineRescalesOnceFromTheCallersBars) {
    // The crossing averages draw two lines in one pass; each must see the prices rescaled
    // once, not the first line's rescaled copy rescaled again.
    Settings.DispCrossIdoHeikinFlag = true;
    Settings.CrossIdoHeikin[1] = 5;
    Settings.CrossIdoHeikin[2] = 10;
    Settings.CrossIdoHeikin[3] = 20;
    DispKabukaIdo(Args(20, 200, SisuDrawSeriesFill, {}));
    const std::vector<double> raw = Closes();
    // Only values from bar 60 on are taken from this copy, and the longest window there starts at
    // bar 51. Where the halving begins therefore makes no difference in this test.
    const std::vector<double> once = Rescaled(20);
    for (int line : {1, 2}) {
        SCOPED_TRACE(line);
        const int32_t n = line == 1 ? 5 : 10;
        ExpectSeries(Line(line),
                     Spliced(Reference(KabukaIdoSimple, n, 20, 200, raw),
                             Reference(KabukaIdoSimple, n, 20, 200, once)),
                     200);
    }
    EXPECT_FLOAT_EQ(1000.0f + kSplitBar - 2.0f, Line(1).Value[kSplitBar]);
    ExpectBarsUnchanged();

    // With the corrected display on the loader has rescaled already: no second rescale.
    Settings.HeikatuKenriFlag = true;
    DispKabukaIdo(Args(20, 200, SisuDrawSeriesFill, {}));
    ExpectSeries(Line(2), Reference(KabukaIdoSimple, 10, 20, 200, raw), 200);
}

TEST_F(KabukaIdoRightsOffTest, NoSegmentBridgesAnUncorrectedRightsOff) {
    // y = 400 - price / 10: about 195 before the split, 295 after it.
    ScaleRange = 4000;
    DispKabukaIdo(Args(20, 200, SisuDrawChart, {3}));
    const QImage& image = MainState.ChartBox.Image();
    // The x of bar 59, which is 160. A joining segment would run from there to bar 60 at x = 164,
    // through the rows checked below.
    const int32_t xBefore = 4 + 4 * (kSplitBar - 1 - 20);
    int inBetween = 0;
    for (int32_t x = xBefore; x < xBefore + 4; ++x)
        for (int32_t y = 210; y <= 285; ++y) inBetween += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(0, inBetween);
    // Guards against passing with an empty chart: the line must still be drawn on both sides of
    // the gap.
    EXPECT_GT(CountPixels(image, kLineColors[0]), 400);
}

TEST_F(KabukaIdoTest, DrawsTheSixAveragesOnTheChart) {
    LoadBars(400, Wave);
    Settings.IdoLineWidth = "211111";
    // A scale that spreads the lines over the image: 880..1120 over rows 400..0.
    ScaleLow = 880;
    ScaleRange = 240;
    DispKabukaIdo(Args(200, 400, SisuDrawChart, {5, 10, 20, 40, 60, 80}));
    const QImage& image = MainState.ChartBox.Image();
    for (int k = 0; k < KabukaIdoLineCount; ++k)
        EXPECT_GT(CountPixels(image, kLineColors[k]), 100) << "line " << k + 1;
    // Line 6 goes last, so every joint of it shows its colour: bar b lies at x = 4 + 4(b - 200).
    for (int32_t b = 201; b < 400; ++b) {
        // PriceToY reads the same scale globals as set above, so the scale must not change between
        // drawing and this check.
        const int32_t y = PriceToY(Line(6).Value[b]);
        ASSERT_EQ(TColorToQRgb(kLineColors[5]), image.pixel(4 + 4 * (b - 200), y) | 0xFF000000u)
            << "bar " << b;
    }
    const QString png =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../kabuka_ido_lines.png");
    EXPECT_TRUE(MainState.ChartBox.SaveToFile(png.toStdString()));

    // A thick line covers about twice the pixels of a thin one.
    int pixels[2] = {};
    for (int thick : {0, 1}) {
        MainState.ChartBox.Canvas().FillRect(TRect{0, 0, kWidth, kHeight});
        Settings.IdoLineWidth = thick ? "211111" : "111111";
        DispKabukaIdo(Args(200, 400, SisuDrawChart, {5}));
        pixels[thick] = CountPixels(MainState.ChartBox.Image(), kLineColors[0]);
    }
    // Half as many pixels again is the lower limit, which leaves room for steep stretches where a
    // thicker pen gains less than double.
    EXPECT_GT(pixels[1], pixels[0] * 3 / 2);
}

TEST_F(KabukaIdoTest, CandleWidthStepsTheLine) {
    // A flat close gives a flat line at y = 200; its extent shows where the bars fall.
    LoadBars(60, [](int32_t) { return 1000.0f; });
    std::memset(AshiDotTable->Dot, 1, sizeof AshiDotTable->Dot);
    struct Case {
        int32_t ashiDot;
        int32_t left, right;  // first and last pixel of the line
    };
    // Period 3: the first value is at bar 5. With -3 only bars 3, 6, 9 ... advance x; the
    // first x is ChartRect.Left + 1 (the candle width counts as one dot).
    const Case cases[] = {{1, 1 + 4, 1 + 59 - 1}, {-3, 1 + 1, 1 + 19 - 1}, {2, 2 + 4, 2 + 59 - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ashiDot);
        Settings.AshiDot = c.ashiDot;
        MainState.ChartBox.Canvas().FillRect(TRect{0, 0, kWidth, kHeight});
        DispKabukaIdo(Args(1, 60, SisuDrawChart, {3}));
        const QImage& image = MainState.ChartBox.Image();
        int left = -1, right = -1;
        for (int x = 0; x < kWidth; ++x) {
            if ((image.pixel(x, 200) | 0xFF000000u) != TColorToQRgb(kLineColors[0])) continue;
            if (left < 0) left = x;
            right = x;
        }
        EXPECT_EQ(c.left, left);
        EXPECT_EQ(c.right, right);
        // The colour count over the whole image equals the width found in row 200, so the line has
        // no gaps and no pixel in another row.
        EXPECT_EQ(CountPixels(image, kLineColors[0]), right - left + 1);
    }
}

TEST_F(KabukaIdoTest, BarWithNoOpenIsSkippedAndJoined) {
    LoadBars(60, [](int32_t) { return 1000.0f; });
    KabukaData->Rec[30].Open = 0;
    DispKabukaIdo(Args(1, 60, SisuDrawChart, {3}));
    // Bar 30 has no value, but its close of 1000 still counts in bar 31's window, so that value is
    // 1000 as well.
    EXPECT_EQ(0.0f, Line(1).Value[30]);
    EXPECT_EQ(1000.0f, Line(1).Value[29]);
    EXPECT_EQ(1000.0f, Line(1).Value[31]);
    // The line runs on unbroken from bar 5 (x 20) to bar 60 (x 240) at y = 200.
    const QImage& image = MainState.ChartBox.Image();
    for (int x = 20; x < 240; ++x)
        ASSERT_EQ(TColorToQRgb(kLineColors[0]), image.pixel(x, 200) | 0xFF000000u) << x;
}

TEST_F(KabukaIdoTest, FaultInALineEndsOnlyThatLine) {
    // The x of bar 50 no longer fits 32 bits: each line stops drawing there, quietly, and
    // the next line still runs.
    LoadBars(100, Wave);
    Settings.AshiDot = 10;
    std::memset(AshiDotTable->Dot, 10, sizeof AshiDotTable->Dot);
    // Leaves 505 pixels below the largest 32-bit value, which at ten pixels a bar is used up after
    // about fifty bars.
    MainState.ChartRect.Left = INT_MAX - 505;
    DispKabukaIdo(Args(1, 100, SisuDrawChart, {5, 8}));
    for (int line : {1, 2}) {
        SCOPED_TRACE(line);
        EXPECT_NE(0.0f, Line(line).Value[50]);
    }
    EXPECT_TRUE(messages_.Events.empty());
}

TEST_F(KabukaIdoTest, FaultOfTheEntryIsReported) {
    LoadBars(100, Wave);
    TKabukaIdoArgs args = Args(1, 100, SisuDrawChart, {5, 8});
    // Takes away the series of the second line only, so the first can finish before the entry
    // fails.
    args.Series[1] = nullptr;
    DispKabukaIdo(args);
    // The list must hold exactly one message, so the fault is reported once and not again for the
    // remaining lines.
    ASSERT_EQ(std::vector<std::string>{"株価移動平均の計算エラー：その外エラー"},
              messages_.Texts());
    const TMsgRequest& box = messages_.Events.back().Request;
    EXPECT_EQ("", box.Caption);
    EXPECT_EQ(TMsgIcon::Question, box.Icon);
    // Line 1 was done before the fault.
    EXPECT_NE(0.0f, Line(1).Value[50]);
}

// The kind and periods come from the period table, the issue from MainState.MeigaraIndex, and the
// bars and series from the globals.
TEST_F(KabukaIdoTest, GlobalArgsFollowThePeriodTable) {
    LoadBars(100, Wave);
    SisuPeriodTable.IdoKind = KabukaIdoWeighted;
    SisuPeriodTable.KabukaIdoPeriod1 = 25;
    SisuPeriodTable.KabukaIdoPeriod6 = 9;
    const TKabukaIdoArgs args =
        KabukaIdoGlobalArgs(10, 90, SisuDrawChart, &MainState.ChartBox.Canvas());
    EXPECT_EQ(KabukaIdoWeighted, args.Kind);
    EXPECT_EQ(KabukaData, args.Bars);
    EXPECT_EQ(kIssue, args.IssueIndex);
    EXPECT_EQ(25, args.Periods[0]);
    // Period 2 was not set after SetUp zeroed the table, so it arrives as 0. Setting only periods
    // 1 and 6 shows that each keeps its own place.
    EXPECT_EQ(0, args.Periods[1]);
    EXPECT_EQ(9, args.Periods[5]);
    EXPECT_EQ(KabukaIdoSeries1, args.Series[0]);
    EXPECT_EQ(KabukaIdoSeries6, args.Series[5]);
}

}  // namespace
