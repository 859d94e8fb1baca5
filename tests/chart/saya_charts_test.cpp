/*
 * Checks the scales, lookups and drawings of price differences between two commodities and between
 * the contract months of one. The scale tests work on plain numbers; the others run on a fixture
 * that writes small price files, registers them as entries and loads the first. Drawings are
 * judged by counting pixels of an exact colour on canvases cleared beforehand. The draw functions
 * work through the same global bar table that holds the shown series, so the tests also check that
 * its bars are back afterwards.
 */
#include "chart/saya_charts.h"

#include "chart/chart_colors.h"
#include "chart_fixture.h"
#include "core/color_table.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "data/price_loader.h"
#include "data/shohin_table.h"
#include "state/sisu_series.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

TEST(SayaScale, LeadingDigitRoundingAndTheOffsetFromAThousand) {
    const struct {
        float Largest, Max, K;
        int32_t H, R;
        float U;
    } cases[] = {
        {247, 200, 0, 0, 200, 200},    // an even first digit rounds down
        {347, 400, 0, 0, 400, 400},    // 3, 5, 7 and 9 round up
        {2470, 1000, 1000, 2, 10, 1000},  // 2000 halved around K
        {0, 0, 0, 0, 0, 0},            // no spread: no scale
    };
    for (const auto& c : cases) {
        const TSayaScale s = CalcSayaScale(c.Largest);
        EXPECT_EQ(c.Max, s.Max) << c.Largest;
        EXPECT_EQ(c.K, s.K) << c.Largest;
        EXPECT_EQ(c.H, s.H) << c.Largest;
        EXPECT_EQ(c.R, s.R) << c.Largest;
        EXPECT_EQ(c.U, s.U) << c.Largest;
    }
    // With no spread there is no scale to divide by, so the value 5 must map to 0 in both panes.
    EXPECT_EQ(0, SayaToSisuY(CalcSayaScale(0), 5, 10));
    EXPECT_EQ(0, SayaToChartY(CalcSayaScale(0), 5));
}

TEST(SayaScale, ContractPanelScaleValues) {
    // The scale is the next step of the leading digit strictly above the deviation, from 10 up to
    // a cap of 5000: 10 gives 20, not 10, and 250 gives 300, while 5000 and 80000 both stay at
    // 5000.
    const std::vector<std::pair<float, float>> cases = {{0, 10},     {9.5f, 10},   {10, 20},     {99, 100},
                                                        {250, 300},  {999, 1000}, {2999, 3000}, {4999, 5000},
                                                        {5000, 5000}, {80000, 5000}};
    for (const auto& [deviation, scale] : cases) EXPECT_EQ(scale, GengetuScaleValue(deviation)) << deviation;
}

namespace {

// TColor keeps red in its lowest byte, so 0x0000FF is red and not blue.
constexpr TColor Bk = 0xFFFFFF;
constexpr TColor Red = 0x0000FF;
constexpr TColor Green = 0x008000;
constexpr TColor Silver = 0xC0C0C0;

// Two commodities in a temporary commodity folder: gold (11) with its lead series and
// contract months, platinum (12) with its lead series; daily bars of 20 days.
class SayaChartTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
        Settings.ShohinDir = dir_.path().toStdString();
        Settings.DataKind = 6;
        Settings.AshiDot = 6;
        *ShohinTable = TShohinTableBlock{};
        ShohinTable->Shohin[1].Code = "11";
        ShohinTable->Shohin[1].Name = "金";
        ShohinTable->Shohin[2].Code = "12";
        ShohinTable->Shohin[2].Name = "白金";
        SetSettingColor(ciChartBk, Bk);
        // The same width at every index, the last one included, keeps the bar positions
        // independent of the table entry in use.
        for (int32_t i = 0; i <= MaxBarCount; ++i) AshiDotTable->Dot[i] = 6;
        MainState.ChartRect = TRect{0, 0, 600, 500};
        MainState.SisuRect = TRect{0, 0, 600, 400};
        PricePaneTop = 10;
        PricePaneBottom = 310;
        ScaleStepPixels = 300.0f / 7;
        SisuStepPixels = 40;
        SisuBoxShiftX = 0;
        MainState.GraphBox.SetSize(300, 300);
        // Everything starts in the background colour, so a pixel that differs later was drawn by
        // the code under test.
        for (TBitmap* b : {&MainState.ChartBox, &MainState.SisuBox, &MainState.GraphBox}) {
            b->Canvas().Brush = TBrush{Bk, bsSolid};
            b->Canvas().FillRect(0, 0, b->Width(), b->Height());
        }
        // The closes of the last day against the day before: 2702 goes from 1119 to 1100, 2704
        // from 1059 to 1070 and 2706 from 1019 to 1050. The two lead series just rise by one.
        Entry(1, 11, "金", 1000, 0);
        Entry(2, 11, "2702", 1100, -20);
        Entry(3, 11, "2704", 1040, 10);
        Entry(4, 11, "2706", 1000, 30);
        Entry(5, 12, "白金", 1300, 0);
        MeigaraCount = 5;
        MainState.MeigaraIndex = 1;
        Load(1);
    }
    // The commodity table is global, so it is emptied here to keep gold and platinum out of later
    // tests.
    void TearDown() override {
        *ShohinTable = TShohinTableBlock{};
        ChartFixture::TearDown();
    }
    // Twenty daily bars of the entry from 2027-01-05, the close rising by one a day, the
    // last one moved by lastMove.
    void Entry(int32_t index, int16_t code, const std::string& name, int close, int lastMove) {
        MeigaraList->Rec[index].Code = code;
        MeigaraList->Rec[index].Name = name;
        std::string text = "F:DSHLEK\r\n";
        for (int d = 1; d <= 20; ++d) {
            // For 2702, day 19 gives 1100 + 19 = 1119 and day 20 gives 1100 + 20 - 20 = 1100.
            const int c = close + d + (d == 20 ? lastMove : 0);
            char row[64];
            std::snprintf(row, sizeof row, "2701%02d,%d,%d,%d,%d,100\r\n", d + 4, c, c, c, c);
            text += row;
        }
        char code3[8];
        std::snprintf(code3, sizeof code3, "%03d", code);
        // A name that starts with a digit is a contract month and goes into the file name as it
        // is; other names stand for the lead series, filed under 0000. Gold becomes 0110000, its
        // first month 0112702.
        const std::string file = std::string(code3) + (name[0] >= '0' && name[0] <= '9' ? name : "0000");
        QFile f(dir_.filePath(QString::fromStdString(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    static void Load(int32_t index) {
        bool ok = false;
        NowMeigaraNo = 0;
        // A wrong bar count leaves Load at once, so the range is set only when all 20 bars are
        // there.
        ASSERT_EQ(20, LoadKabukaData(1, "", index, ok));
        Settings.RangeStartDno = 1;
        Settings.RangeEndDno = 20;
    }
    // Fills row 1 only, so a test has one pair at a time and a second call replaces the first.
    static void Pair(const char* codeA, const char* nameA, const char* factorA, const char* codeB,
                     const char* nameB, const char* factorB) {
        TSayaPair& p = ShohinTable->SayaPair[1];
        p.CodeA = codeA;
        p.NameA = nameA;
        p.FactorA = factorA;
        p.CodeB = codeB;
        p.NameB = nameB;
        p.FactorB = factorB;
    }
    // Compares exact colours; a blended shade would not count.
    static int Count(TBitmap& b, TColor c) {
        int n = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) n += b.Canvas().Pixels(x, y) == c;
        return n;
    }

private:
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(SayaChartTest, PartnerFromEitherSideOfThePairRow) {
    Pair("11", "0000", "1", "12", "0000", "2");
    int32_t code = 0;
    std::string key;
    float own = 0, partner = 0;
    EXPECT_EQ(5, FindSayaPartner(1, code, key, own, partner));
    EXPECT_EQ(12, code);
    EXPECT_EQ("0000", key);
    EXPECT_EQ(1.0f, own);
    EXPECT_EQ(2.0f, partner);
    // Seen from platinum the same row is read the other way round, so the two factors change
    // places.
    EXPECT_EQ(1, FindSayaPartner(5, code, key, own, partner));  // from 12: side A
    EXPECT_EQ(11, code);
    EXPECT_EQ(2.0f, own);
    EXPECT_EQ(1.0f, partner);
    // A failed search must clear both factors, which still hold 2 and 1 from the call before.
    EXPECT_EQ(0, FindSayaPartner(2, code, key, own, partner));  // a contract month: no row
    EXPECT_EQ(0.0f, own);
    EXPECT_EQ(0.0f, partner);
}

TEST_F(SayaChartTest, BarByDateStopsAtTheFirstBarWithoutADate) {
    EXPECT_EQ(1, FindDateBar("270105"));
    EXPECT_EQ(20, FindDateBar("270124"));
    EXPECT_EQ(0, FindDateBar("270125"));
    KabukaData->Rec[10].Date = "";
    // Bar 11 does carry 270115, but the search ends at bar 10, whose date is now blank.
    EXPECT_EQ(0, FindDateBar("270115"));
}

TEST_F(SayaChartTest, ComparisonSpreadBarsLineAndSeriesWithTheShownBarsBack) {
    Pair("11", "0000", "1", "12", "0000", "1");
    TSisuSeries& risk = SisuSeriesTable->Slot[RiskSeries1Slot];
    // A leftover value, so that the 0 expected for bar 1 below proves the call wrote it.
    risk.Value[1] = 123;
    DrawSayaChart(nullptr, 0, 1);
    // The shown series is back.
    EXPECT_EQ(20, KabukaCount);
    // Both series have 20 bars, so the count alone would not tell them apart; platinum would show
    // 1301 here.
    EXPECT_EQ(1001.0f, KabukaData->Rec[1].Close);
    // Spreads of 300 (scale 400 after the leading-digit rounding, no offset); the first bar
    // of the range has none.
    EXPECT_EQ(0.0f, risk.Value[1]);
    // With both factors 1, platinum less gold is the same on each day, for example 1302 - 1002 on
    // bar 2.
    for (int32_t i = 2; i <= 20; ++i) EXPECT_EQ(300.0f, risk.Value[i]) << i;
    EXPECT_GT(Count(MainState.SisuBox, Red), 19 * 10);
    EXPECT_GT(Count(MainState.ChartBox, Silver), 100);
    EXPECT_GT(Count(MainState.ChartBox, Red), 500);  // the base line at the pane's foot
}

TEST_F(SayaChartTest, WithoutAPairRowNothingIsDrawnAndTheBarsStay) {
    // Gold is on neither side of this row, so no partner is found although platinum is listed.
    Pair("13", "0000", "1", "12", "0000", "1");
    DrawSayaChart(nullptr, 0, 1);
    EXPECT_EQ(20, KabukaCount);
    EXPECT_EQ(1001.0f, KabukaData->Rec[1].Close);
    EXPECT_EQ(0, Count(MainState.SisuBox, Red));
    EXPECT_EQ(600 * 500, Count(MainState.ChartBox, Bk));
}

TEST_F(SayaChartTest, ContractPanelAgainstTheThirdMonth) {
    // Up to day 19, 2702 closes 100 above 2706 and 2704 closes 40 above it; on the last day the
    // gaps shrink to 50 and 20.
    DrawGengetuSaya(1);
    EXPECT_EQ(20, KabukaCount);
    EXPECT_EQ(1001.0f, KabukaData->Rec[1].Close);
    // Red steps in the upper half, the changes as bars in the lower one: the rise of 2706
    // in red, the fall of 2702 in green.
    TBitmap& g = MainState.GraphBox;
    int redUpper = 0, redLower = 0, greenLower = 0;
    // Rows 138 to 162 and the 56 leftmost columns are left out, so colour there cannot pass for
    // steps or bars of either half.
    for (int y = 0; y < 300; ++y)
        for (int x = 56; x < 300; ++x) {
            const TColor c = g.Canvas().Pixels(x, y);
            if (y < 138) redUpper += c == Red;
            if (y > 162) {
                redLower += c == Red;
                greenLower += c == Green;
            }
        }
    EXPECT_GT(redUpper, 100);
    EXPECT_GT(redLower, 100);
    EXPECT_GT(greenLower, 100);

    // With two contract months there is no third to measure against.
    MeigaraList->Rec[4].Code = 13;
    // The panel still holds the first drawing, so it is cleared; otherwise the count of untouched
    // pixels below would fail even if nothing new is drawn.
    g.Canvas().Brush = TBrush{Bk, bsSolid};
    g.Canvas().FillRect(0, 0, 300, 300);
    DrawGengetuSaya(1);
    EXPECT_EQ(300 * 300, Count(g, Bk));
}
