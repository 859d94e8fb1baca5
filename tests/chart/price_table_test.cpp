/*
 * Checks the texts, colours and pixels the price table shows for one bar, with bars, settings and
 * periods written straight into the globals before each call. The row builders return label and
 * value pairs, and the tests find a row by its exact label, padding included, through ValueOf or
 * RowOf. The rules for envelopes, decimals and margin rows are tested on their own. One test draws
 * into DataBox1 and compares whole images, so the cursor path must end in the same picture as a
 * direct draw.
 */
#include "chart/price_table.h"

#include "chart_fixture.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "state/sisu_series.h"
#include "state/user_chart_outputs.h"

#include <QImage>

#include <string>
#include <vector>

class PriceTableTest : public ChartFixture {};

TEST_F(PriceTableTest, EnvelopeOfThirteenEqualCloses) {
    for (int32_t i = 1; i <= 20; ++i) KabukaData->Rec[i].Close = 100;
    KabukaCount = 20;
    SisuPeriodTable.EnvelopePeriod = 0;  // taken as 13 and kept
    SisuPeriodTable.EnvelopeRates[0] = 5;
    SisuPeriodTable.EnvelopeRates[1] = 10;
    SisuPeriodTable.EnvelopeRates[2] = 0;
    // A window of 13 that ends on bar 13 starts on bar 1, so all its closes are 100. A rate of 5
    // gives 100 × 1.05 = 105 and 100 × 0.95 = 95, and the rate 0 puts its band on the mean.
    const TEnvelopeValues e = CalcEnvelope(13);
    EXPECT_EQ(SisuPeriodTable.EnvelopePeriod, 13);
    EXPECT_DOUBLE_EQ(e.C, 100);
    EXPECT_DOUBLE_EQ(e.U[0], 105);
    EXPECT_DOUBLE_EQ(e.U[1], 110);
    EXPECT_DOUBLE_EQ(e.L[0], 95);
    EXPECT_DOUBLE_EQ(e.L[1], 90);
    EXPECT_DOUBLE_EQ(e.U[2], 100);
}

TEST_F(PriceTableTest, EnvelopeMeanAndWindowLimits) {
    SisuPeriodTable.EnvelopePeriod = 3;
    SisuPeriodTable.EnvelopeRates[0] = 10;
    // Closes of the fixture rise by one a bar from 101.
    EXPECT_DOUBLE_EQ(CalcEnvelope(10).C, 109);
    EXPECT_DOUBLE_EQ(CalcEnvelope(10).U[0], 109 * 1.1);
    // The window may start at bar 0 but not below it.
    EXPECT_DOUBLE_EQ(CalcEnvelope(2).C, (0 + 101 + 102) / 3.0);
    EXPECT_EQ(CalcEnvelope(1).C, 0);
    // No bar past the loaded ones or the table is read.
    EXPECT_EQ(CalcEnvelope(KabukaCount + 1).C, 0);
    EXPECT_EQ(CalcEnvelope(12001).U[0], 0);
    EXPECT_EQ(CalcEnvelope(-5).C, 0);
}

namespace {

std::string ValueOf(const std::vector<TTableRow>& rows, const std::string& label) {
    for (const TTableRow& r : rows)
        if (r.Label == label) return r.Value;
    return "<none>";
}

}  // namespace

TEST_F(PriceTableTest, BarRowsOfAFall) {
    Settings.RangeStartDno = 1;
    Settings.RangeEndDno = 500;
    KabukaData->Rec[9].Close = 100;
    // Close 90 after 100 gives a change of -10 and -10.0 percent, and 101 - 89 gives 12 for H-L.
    // The expected numbers are padded to eight characters, so a changed width fails too.
    TKabukaRec& r = KabukaData->Rec[10];
    r.Open = 95, r.High = 101, r.Low = 89, r.Close = 90, r.Dekidaka = 0;
    const std::vector<TTableRow> rows = PriceTableRows(10);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(7, rows.front().Row);
    EXPECT_EQ("010110", ValueOf(rows, "日付  "));
    EXPECT_EQ("      95", ValueOf(rows, "始値         "));
    EXPECT_EQ("      12", ValueOf(rows, "H-L          "));
    EXPECT_EQ("     -10", ValueOf(rows, "前比          "));
    EXPECT_EQ("   -10.0", ValueOf(rows, "前比(%)       "));
    EXPECT_EQ("        ", ValueOf(rows, "出来           "));  // no volume: blank
    // After a gap (previous close 0) there is no change.
    KabukaData->Rec[9].Close = 0;
    EXPECT_EQ(FloatToFixedText(8, 0, 0), ValueOf(PriceTableRows(10), "前比          "));
}

TEST_F(PriceTableTest, PriceDecimals) {
    // Kinds 3 and 5 show no decimals here even for 9.5 or 1234.5. For kind 7 the 9.5 pair gets 4,
    // and prices around 1234 get 2 once a fraction counts: one in the open does at step 1, one in
    // the close does at step 0.5 but not at step 1. A fine step with whole prices still gives 0.
    struct TCase {
        int32_t Kind;
        double Open, Close, Step;
        int32_t Decimals;
    } const cases[] = {
        {3, 9.5, 9.5, 0.5, 0},     {5, 1234.5, 1, 1, 0},        {7, 9.5, 9.5, 1, 4},
        {7, 1234.5, 1234, 1, 2},   {7, 1234, 1234.5, 0.5, 2},   {7, 1234, 1234.5, 1, 0},
        {7, 1234, 1234, 0.5, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Decimals, PriceTableDecimals(c.Kind, c.Open, c.Close, c.Step)) << c.Kind << " " << c.Open;
}

TEST_F(PriceTableTest, MarginRowsInThousands) {
    const std::vector<TMarginRow> rows = MarginRows(2500000, 1250000);
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ("    2500k", rows[0].Value);
    EXPECT_EQ("    1250k", rows[1].Value);
    EXPECT_EQ("〃倍     ", rows[2].Label);
    EXPECT_EQ("   2.0", rows[2].Value);
    // 999,999 is still printed in full, while 250,000,000 is shortened twice, to 250kk. A second
    // amount of 0 leaves the ratio row out, since there is nothing to divide by.
    EXPECT_EQ("  999999", MarginRows(999999, 0)[0].Value);
    EXPECT_EQ(2u, MarginRows(999999, 0).size());
    EXPECT_EQ("     250kk", MarginRows(250000000, 1)[0].Value);
}

TEST_F(PriceTableTest, BarsPastTheLoadedOnesReadNothing) {
    // With 500 bars loaded, bar 600 lies inside the range but has no data, so its rows appear with
    // an empty date and a price of 0. Bars 0 and 12001 lie outside the table itself and give no
    // rows at all.
    Settings.RangeEndDno = 700;
    EXPECT_EQ("", ValueOf(PriceTableRows(600), "日付  "));
    EXPECT_EQ(FloatToFixedText(8, 0, 0), ValueOf(PriceTableRows(600), "終値         "));
    EXPECT_TRUE(PriceTableRows(0).empty());
    EXPECT_TRUE(PriceTableRows(12001).empty());
    // Virtual trading shows no bar either.
    MainState.mnKasoTrade = true;
    EXPECT_EQ("", ValueOf(PriceTableRows(10), "日付  "));
}

TEST_F(PriceTableTest, ShortTermPaneHasNoIndicators) {
    Settings.DispMode = 6;
    Settings.MaxSisu = 2;
    MainState.ThreeChartMouseNo = 1;
    const std::vector<TTableRow> rows = PriceTableRows(10);
    // The size is unsigned, so rows.size() - 2 would wrap to a huge index with fewer than two
    // rows; the assertion ends the test before that.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ("  なし     ", rows[rows.size() - 1].Value);
    EXPECT_EQ("  なし     ", rows[rows.size() - 2].Value);
    EXPECT_EQ(5u, rows.back().Label.size());
}

TEST_F(PriceTableTest, HeadRows) {
    Settings.DataKind = 7;
    Settings.SelectMeigara = 12;
    Settings.RangeStartDno = 11;
    Settings.RangeEndDno = 400;
    const std::vector<TTableRow> rows = DataInfoRows();
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ("  [ ﾃｷｽﾄ ]    ", rows[0].Label);
    EXPECT_EQ("  [ﾃｷｽﾄﾌｧｲﾙ]", rows[1].Label);
    EXPECT_EQ("  500", ValueOf(rows, "総ﾃﾞｰﾀ "));
    EXPECT_EQ("   11", ValueOf(rows, "ﾃﾞｰﾀ始 "));
    EXPECT_EQ("  400", ValueOf(rows, "ﾃﾞｰﾀ終 "));
    // A pack kind without a chosen pack writes nothing.
    Settings.DataKind = 3;
    Settings.PackNo = 0;
    EXPECT_TRUE(DataInfoRows().empty());
}

TEST_F(PriceTableTest, TheCursorBarOfSeveralBarsADotColumn) {
    constexpr TColor Bk = 0xFFFFFF;
    MainState.sbDispData = true;
    MainState.DataAreaRect = TRect{0, 0, 200, 500};
    auto blank = [] {
        TCanvas& c = MainState.DataBox1.Canvas();
        c.Brush = TBrush{Bk, bsSolid};
        c.FillRect(0, 0, 200, 500);
    };
    MainState.DataBox1.SetSize(200, 500);
    // A negative width packs several bars into one dot column. With -3 and a range from bar 100,
    // the argument 110 stands for bar 100 + (110 - 100) × 3 = 130, the bar drawn directly below.
    Settings.AshiDot = -3;
    Settings.RangeStartDno = 100;
    Settings.RangeEndDno = 500;
    blank();
    int32_t row = 0;
    DrawPriceTable(&MainState.DataBox1.Canvas(), row, 1, 130);
    const QImage direct = MainState.DataBox1.Image().copy();
    blank();
    UpdatePriceTableForCursor(&MainState.DataBox1.Canvas(), 1, 110);
    EXPECT_TRUE(direct == MainState.DataBox1.Image());
    blank();
    UpdatePriceTableForCursor(&MainState.DataBox1.Canvas(), 1, 111);
    EXPECT_FALSE(direct == MainState.DataBox1.Image());
    // Without the data page's button nothing is drawn.
    MainState.sbDispData = false;
    blank();
    const QImage empty = MainState.DataBox1.Image().copy();
    UpdatePriceTableForCursor(&MainState.DataBox1.Canvas(), 1, 110);
    EXPECT_TRUE(empty == MainState.DataBox1.Image());
}

namespace {

// Gives the row itself, for checks on colour and position. The pointer refers into the vector
// passed in, so with a temporary it may only be compared with null inside the same expression.
const TTableRow* RowOf(const std::vector<TTableRow>& rows, const std::string& label) {
    for (const TTableRow& r : rows)
        if (r.Label == label) return &r;
    return nullptr;
}

}  // namespace

TEST_F(PriceTableTest, MacroRowOfTheFirstCheckedUserChartInTheVolumePane) {
    MainState.mnUserChart[2] = MainState.mnUserChart[4] = true;
    MainState.MacroRunState.SisuDispPos = 2;
    MainState.MacroRunState.SisuColor[2] = 0x00FF00;
    // The series are indexed from 0 while the menu checks and colours start at 1, so chart 2 reads
    // index 1 and chart 4 index 3. Chart 2 is the first one checked and supplies the row.
    LastUserChartSeries[1].Value[10] = 1234.4f;
    LastUserChartSeries[3].Value[10] = 99;
    const std::vector<TTableRow> rows = PriceTableRows(10);
    const TTableRow* row = RowOf(rows, "ﾏｸﾛB    ");
    ASSERT_NE(nullptr, row);
    EXPECT_EQ("    1234", row->Value);
    EXPECT_EQ(TColor{0x00FF00}, row->Colour);
    EXPECT_EQ(nullptr, RowOf(PriceTableRows(10), "ﾏｸﾛD    "));
    // Only while the user charts draw in the volume pane and the indicator rows are shown.
    MainState.MacroRunState.SisuDispPos = 1;
    EXPECT_EQ(nullptr, RowOf(PriceTableRows(10), "ﾏｸﾛB    "));
    MainState.MacroRunState.SisuDispPos = 2;
    Settings.SisuPaneMode = 1;
    EXPECT_EQ(nullptr, RowOf(PriceTableRows(10), "ﾏｸﾛB    "));
}

TEST_F(PriceTableTest, ImpulseSystemRowsOfItsTwoAverages) {
    constexpr TColor Tanki = 0x112233, Chuki = 0x445566;
    SetSettingColor(16, Tanki);
    SetSettingColor(17, Chuki);
    Settings.InpulseSystemFlag = true;
    SisuPeriodTable.InpulseEnvelopeW = 13;
    SisuPeriodTable.InpulseEnvelopeAddW = 0;
    KabukaIdoSeries1->Value[10] = 321.6f;
    KabukaIdoSeries2->Value[10] = 300;
    std::vector<TTableRow> rows = PriceTableRows(10);
    const TTableRow* first = RowOf(rows, "EMA13      ");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("    322", first->Value);
    EXPECT_EQ(Tanki, first->Colour);
    EXPECT_EQ(nullptr, RowOf(rows, "EMA0      "));
    SisuPeriodTable.InpulseEnvelopeAddW = 26;
    // This assignment replaces the rows that first points into, which is why EMA13 is looked up
    // again below.
    rows = PriceTableRows(10);
    const TTableRow* second = RowOf(rows, "EMA26      ");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("    300", second->Value);
    EXPECT_EQ(Chuki, second->Colour);
    ASSERT_NE(nullptr, RowOf(rows, "EMA13      "));
    EXPECT_EQ(RowOf(rows, "EMA13      ")->Row + 1, second->Row);
    // The summed indicator comes first; the three-period displays show no averages.
    MainState.mnSumSisu = true;
    EXPECT_EQ(nullptr, RowOf(PriceTableRows(10), "EMA13      "));
    MainState.mnSumSisu = false;
    Settings.DispMode = 6;
    MainState.ThreeChartMouseNo = 3;
    EXPECT_EQ(nullptr, RowOf(PriceTableRows(10), "EMA13      "));
}

TEST_F(PriceTableTest, ContractMonthSpreadRowOfACommodity) {
    Settings.SayaFlag = true;
    SisuSeriesTable->Slot[RiskSeries1Slot].Value[10] = 12.34f;
    // The spread is printed into the label and the value stays empty, so the row can only be found
    // together with its number, 12.34 cut to one decimal in seven characters.
    const std::string label = "ｻﾔ      " + FloatToFixedText(7, 1, 12.34f);
    EXPECT_EQ(nullptr, RowOf(PriceTableRows(10), label));  // a share has no spread
    Settings.DataKind = 6;
    const std::vector<TTableRow> rows = PriceTableRows(10);
    const TTableRow* row = RowOf(rows, label);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ("ｻﾔ         12.3", row->Label);
    EXPECT_EQ("", row->Value);
    Settings.SayaFlag = false;
    EXPECT_EQ(nullptr, RowOf(PriceTableRows(10), label));
}
