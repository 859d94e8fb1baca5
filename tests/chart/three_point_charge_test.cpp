#include "chart/sign_stages.h"
#include "chart/sisu_series_calc.h"
#include "chart/three_point_charge.h"

#include "chart_fixture.h"
#include "core/color_table.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "indicators/macd.h"

#include <QImage>

#include <memory>
#include <set>
#include <string>

namespace {

constexpr TColor Bk = 0xFFFFFF;
constexpr TColor Up = 0x0000C0;
constexpr TColor Dn = 0xC00000;

std::unique_ptr<TSisuSeries> Series() { return std::make_unique<TSisuSeries>(); }

// Bars six dots wide (bar i at x = 6 i), prices 100..400 on rows 310..10.
class ThreePointChargeTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        SetSettingColor(2, Bk);
        SetSettingColor(ciAshiUp, Up);
        SetSettingColor(ciAshiDn, Dn);
        UseThreeHundredRowPanes();
        ScaleStepPixels = 300.0f / 7;
        Settings.ChartKind = 0;
        SisuPeriodTable.CycoloPeriod = 12;  // the psychological line needs it set
        MainState.MacroRunState.OrgChart = MainState.MacroRunState.OrgAllChart = true;
        Show(1, KabukaCount);
    }
    static void Show(int32_t first, int32_t last) {
        Settings.RangeStartDno = MainState.DispStartDno = first;
        Settings.RangeEndDno = MainState.DispEndDno = last;
    }
    static void Clear() {
        TCanvas& c = MainState.ChartBox.Canvas();
        c.Brush = TBrush{Bk, bsSolid};
        c.FillRect(0, 0, 600, 500);
    }
    static TColor Pixel(int x, int y) { return QRgbToTColor(MainState.ChartBox.Image().pixel(x, y)); }
    static int Count(TColor c) {
        int n = 0;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 600; ++x) n += Pixel(x, y) == c;
        return n;
    }
    static TCanvas* Chart() { return &MainState.ChartBox.Canvas(); }
};

}  // namespace

TEST_F(ThreePointChargeTest, KindsTableNamesAndPaneKinds) {
    const std::pair<int32_t, TSisuSeriesKind> rows[] = {
        {1, {"P/V･ﾚｼｵ", 1, 1, 1}},     {6, {"RSI", 7, 1, 1}},          {7, {"STC(slow)", 8, 3, 3}},
        {10, {"究極ｵｼﾚｰﾀｰ", 16, 1, 1}}, {14, {"Macdｼｸﾞﾅﾙ", 12, 3, 2}}, {15, {"Macdﾋｽﾄｸﾞﾗﾑ", 29, 3, 1}},
    };
    for (const auto& [kind, want] : rows) {
        const TSisuSeriesKind* row = SisuSeriesKind(kind);
        ASSERT_NE(nullptr, row) << kind;
        EXPECT_EQ(std::string(want.Name), row->Name) << kind;
        EXPECT_EQ(want.PaneKind, row->PaneKind) << kind;
        EXPECT_EQ(want.PeriodCount, row->PeriodCount) << kind;
        EXPECT_EQ(want.MainSeries, row->MainSeries) << kind;
    }
    EXPECT_EQ(nullptr, SisuSeriesKind(0));
    EXPECT_EQ(nullptr, SisuSeriesKind(16));
}

TEST_F(ThreePointChargeTest, SeriesHoldTheTestedLineOfTheIndicator) {
    auto s = Series();
    s->Value[100] = 5;
    // No period, or a kind outside the list: cleared and left at 0.
    for (int32_t kind : {0, 5, 16}) {
        CalcSisuSeries(kind, 1, 500, 1, kind == 5 ? 0 : 12, 0, 0, *s, Chart());
        for (int32_t i = 0; i <= SisuSeriesLast; ++i) ASSERT_EQ(0.0f, s->Value[i]) << kind << " " << i;
    }
    // Every fixture close rises: the psychological line stands at 100 once it has 12 bars.
    CalcSisuSeries(5, 1, 500, 1, 12, 0, 0, *s, Chart());
    EXPECT_FLOAT_EQ(100, s->Value[400]);
    EXPECT_EQ(0.0f, s->Value[501]);

    // The MACD kinds take all three periods: the MACD, its signal and the histogram.
    for (int32_t i = 1; i <= 500; ++i) KabukaData->Rec[i].Close = 200 + 50 * ((i / 7) % 3);
    auto macd = Series(), signal = Series();
    TSisuPaneArgs args;
    args.StartDno = 1;
    args.EndDno = 500;
    args.Bars = KabukaData;
    args.SisuDrawMode = SisuDrawSeriesFill;
    args.Period1 = 12, args.Period2 = 26, args.Period3 = 9;
    args.Kind = 11;
    args.Series1 = macd.get();
    args.Series2 = signal.get();
    DispSisuMACD(args);
    ASSERT_NE(0.0f, signal->Value[300]);
    ASSERT_NE(macd->Value[300], signal->Value[300]);
    CalcSisuSeries(13, 1, 500, 1, 12, 26, 9, *s, Chart());
    EXPECT_FLOAT_EQ(macd->Value[300], s->Value[300]);
    CalcSisuSeries(14, 1, 500, 1, 12, 26, 9, *s, Chart());
    EXPECT_FLOAT_EQ(signal->Value[300], s->Value[300]);
    CalcSisuSeries(15, 1, 500, 1, 12, 26, 9, *s, Chart());
    EXPECT_NEAR(macd->Value[300] - signal->Value[300], s->Value[300], 1e-3);
}

TEST_F(ThreePointChargeTest, CommoditiesHaveTheirOwnConditions) {
    Settings.DataKind = 3;
    EXPECT_EQ(&Settings.ThreeCharg2, CurrentThreeChargSet().Buy[1]);
    EXPECT_EQ(&Settings.ThreeChargSell3, CurrentThreeChargSet().Sell[2]);
    Settings.DataKind = 6;
    EXPECT_EQ(&Settings.ThreeChargShohin2, CurrentThreeChargSet().Buy[1]);
    EXPECT_EQ(&Settings.ThreeChargShohinSell3, CurrentThreeChargSet().Sell[2]);
}

TEST_F(ThreePointChargeTest, ZonesUnderAndOverThePricePane) {
    LoadBars(40);
    Show(1, 40);
    const int yBuy = PricePaneBottom + 10;                   // 320
    const int ySell = static_cast<int>(PricePaneTop + ScaleStepPixels - 5 + 0.5f);  // 48
    // Conditions without a period have series 0: levels of 0 hold both ways.
    Clear();
    Draw3PointCharge(1, 40, Chart(), 1, 1);
    for (int32_t i : {1, 20, 40}) {
        EXPECT_EQ(Up, Pixel(6 * i, yBuy)) << i;
        EXPECT_EQ(Up, Pixel(6 * i + 2, yBuy + 1)) << i;  // three dots thick, one candle wide
        EXPECT_EQ(Dn, Pixel(6 * i, ySell)) << i;
    }
    EXPECT_EQ(Bk, Pixel(6 * 20, yBuy + 2));
    EXPECT_EQ(Bk, Pixel(6 * 41 + 4, yBuy));  // nothing past the loaded bars

    // A buy level under the series value fails the whole buy zone; the sell zone stays.
    Settings.ThreeCharg2.E = -1;
    Clear();
    Draw3PointCharge(1, 40, Chart(), 1, 1);
    EXPECT_EQ(0, Count(Up));
    EXPECT_EQ(Dn, Pixel(6 * 20, ySell));

    // A real condition: the psychological line of the rising closes is 100 from bar 13 on
    // (0 before it has its bars).
    Settings.ThreeCharg2 = TThreeChargRec{5, 12, 0, 0, 99};
    Settings.ThreeChargSell1 = TThreeChargRec{5, 12, 0, 0, 100};
    Clear();
    Draw3PointCharge(1, 40, Chart(), 1, 1);
    EXPECT_EQ(Up, Pixel(6 * 5, yBuy));
    EXPECT_EQ(Bk, Pixel(6 * 30, yBuy));
    EXPECT_EQ(Bk, Pixel(6 * 5, ySell));
    EXPECT_EQ(Dn, Pixel(6 * 30, ySell));
}

TEST_F(ThreePointChargeTest, TheStageFollowsTheMenuItemsAndTheChart) {
    LoadBars(40);
    Show(1, 40);
    TSignStageArgs args;
    args.IssueIndex = 1;
    args.Chart = Chart();
    struct TCase {
        bool Charge, Arrows, Reverse;
        int ChartKind;
        bool ZoneDrawn;
    } const cases[] = {
        {false, false, false, 0, false}, {true, false, false, 0, true},  {true, false, false, 3, true},
        {true, false, false, 5, false},  {true, false, true, 0, false},
    };
    for (const TCase& c : cases) {
        MainState.mn3Charg = c.Charge;
        MainState.mnOshimeModori = c.Arrows;
        Settings.ReverseChartFlag = c.Reverse;
        Settings.ChartKind = c.ChartKind;
        Clear();
        ThreePointChargeStage(args);
        EXPECT_EQ(c.ZoneDrawn, Pixel(6 * 20, PricePaneBottom + 10) == Up) << c.ChartKind << c.Reverse;
    }
}

TEST_F(ThreePointChargeTest, TurnsNeedAChangeOfDirectionThatIsNotOnlyFlat) {
    auto s = Series();
    const float values[] = {0, 0, 0, 5, 9, 7, 7, 7, 8, 8, 6, 6, 6};  // bars 0..12
    for (int32_t i = 0; i < 13; ++i) s->Value[i] = values[i];
    std::set<int32_t> ups, downs;
    for (int32_t i = 0; i <= 13; ++i) {
        if (SisuTurnsUp(*s, i)) ups.insert(i);
        if (SisuTurnsDown(*s, i)) downs.insert(i);
    }
    EXPECT_EQ((std::set<int32_t>{8}), ups);       // 9 fell to 7, stayed, then rose
    EXPECT_EQ((std::set<int32_t>{5, 10}), downs);  // 5: 7 after 9 after 5; 10: 6 after 8, 8, 7
    // A rise after a flat start that reaches bar 2 is no turn.
    auto flat = Series();
    flat->Value[9] = 1;
    EXPECT_FALSE(SisuTurnsUp(*flat, 9));
}

namespace {

// Thirty bars: rising to bar 20, falling to 25, rising to 29, falling on the last. The
// three-bar RSI turns up at bar 26 (33 after 0, 0 and 33) and down at bar 30 (67 after
// 100, 100 and 67).
class TenkanArrowTest : public ThreePointChargeTest {
protected:
    void SetUp() override {
        ThreePointChargeTest::SetUp();
        LoadBars(30);
        float close = 200;
        for (int32_t i = 1; i <= 30; ++i) {
            if (i > 1) close += (i <= 20 || (i >= 26 && i <= 29)) ? 4 : -4;
            TKabukaRec& r = KabukaData->Rec[i];
            r.Open = r.Close = close;
            r.High = close + 10;
            r.Low = close - 10;
        }
        Show(1, 30);
        Settings.OshimeModori = {};
        Settings.OshimeModori[2] = 6;   // RSI
        Settings.OshimeModori[3] = 3;
        Settings.OshimeModori[6] = 50;  // buy at or below
        Settings.OshimeModori[7] = 50;  // sell at or above
    }
};

}  // namespace

TEST_F(TenkanArrowTest, ArrowsUnderTheLowAndOverTheHigh) {
    auto s = Series();
    CalcSisuSeries(6, 1, 30, 1, 3, 0, 0, *s, Chart());
    ASSERT_TRUE(SisuTurnsUp(*s, 26));
    ASSERT_TRUE(SisuTurnsDown(*s, 30));
    // Stale bars past the loaded ones must not lift the last bar's arrow.
    KabukaData->Rec[31].High = 390;
    Clear();
    EXPECT_EQ(TenkanNone, DrawSisuTenkanArrows(1, 30, KabukaData, Chart(), 1, 1, 0, 0));
    const int x26 = 6 * 26, x30 = 6 * 30;
    const int yBuy = PriceToY(KabukaData->Rec[26].Low) + 50;
    EXPECT_EQ(Up, Pixel(x26, yBuy + 9));
    EXPECT_EQ(Up, Pixel(x26, yBuy - 19));
    EXPECT_EQ(Up, Pixel(x26 - 4, yBuy - 16));  // the heads
    EXPECT_EQ(Up, Pixel(x26 + 4, yBuy - 16));
    const int ySell = PriceToY(KabukaData->Rec[30].High) - 50;
    EXPECT_EQ(Dn, Pixel(x30, ySell - 9));
    EXPECT_EQ(Dn, Pixel(x30, ySell + 19));
    EXPECT_EQ(Dn, Pixel(x30 + 4, ySell + 16));
    EXPECT_EQ(Bk, Pixel(x30, ySell - 15));
    // Nothing on bars 1 to 10.
    for (int x = 0; x < 6 * 11 - 3; ++x)
        for (int y = 0; y < 500; ++y) ASSERT_EQ(Bk, Pixel(x, y)) << x << "," << y;
}

TEST_F(TenkanArrowTest, TestModeReportsATurnAmongTheLastBarsAndDrawsNothing) {
    Clear();
    EXPECT_EQ(TenkanSell, DrawSisuTenkanArrows(1, 30, KabukaData, Chart(), 1, 1, 0, 1));
    EXPECT_EQ(TenkanBuy, DrawSisuTenkanArrows(1, 30, KabukaData, Chart(), 1, 1, 5, 1));
    EXPECT_EQ(TenkanBuy, DrawSisuTenkanArrows(1, 30, KabukaData, nullptr, 1, 1, 5, 1));
    EXPECT_EQ(0, Count(Up) + Count(Dn));
    Show(1, 29);
    EXPECT_EQ(TenkanNone, DrawSisuTenkanArrows(1, 29, KabukaData, Chart(), 1, 1, 2, 1));
    // Levels the turns do not reach.
    Show(1, 30);
    Settings.OshimeModori[6] = 20;
    Settings.OshimeModori[7] = 80;
    EXPECT_EQ(TenkanNone, DrawSisuTenkanArrows(1, 30, KabukaData, Chart(), 1, 1, 30, 1));
}
