#include "chart/price_table.h"

#include "chart_fixture.h"

class PriceTableTest : public ChartFixture {};

TEST_F(PriceTableTest, EnvelopeOfThirteenEqualCloses) {
    for (int32_t i = 1; i <= 20; ++i) KabukaData->Rec[i].Close = 100;
    KabukaCount = 20;
    SisuPeriodTable.EnvelopePeriod = 0;  // taken as 13 and kept
    SisuPeriodTable.EnvelopeRates[0] = 5;
    SisuPeriodTable.EnvelopeRates[1] = 10;
    SisuPeriodTable.EnvelopeRates[2] = 0;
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
