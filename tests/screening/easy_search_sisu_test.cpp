#include "screening/easy_search_sisu.h"

#include "core/sisu_periods.h"
#include "easy_search_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class EasySearchSisu : public EasySearchEnv {};

constexpr int32_t kStc = 8;
constexpr int32_t kRsi = 7;
constexpr int32_t kWilliamsR = 19;
constexpr int32_t kMacd = 11;

TEST(EasySearchSisuNames, CaptionsOfBothSides) {
    EXPECT_EQ(std::string("23:ﾜｺｰVR長期線の陽転"), SisuJokenNames[24]);
    EXPECT_EQ(std::string(" 1:PvRatio短期線の計算値"), SisuJokenNames[1]);
    EXPECT_EQ(std::string("98:ﾕｰｻﾞｰ指数Ｃ３の陽転"), SisuJokenNames[98]);
    EXPECT_EQ(std::string("26:ｻｲｺﾛの指定ﾚﾍﾞﾙ以下での陰転"), SisuJokenNamesSell[26]);
    EXPECT_EQ(std::string("47:MacdがMacdｼｸﾞﾅﾙを上から交差"), SisuJokenNamesSell[47]);
    EXPECT_EQ(std::string("81:ﾕｰｻﾞｰ指数Ａ短期線の計算値"), SisuJokenNamesSell[81]);
    EXPECT_EQ(std::string("23:ﾜｺｰVR長期線の陰転"), SisuJokenNamesSell[24]);
    for (int32_t code = 1; code <= SisuJokenCount; ++code) {
        ASSERT_NE(nullptr, SisuJokenCode(code)) << code;
        EXPECT_NE(TSisuJokenTest::None, SisuJokenCode(code)->Test) << code;
    }
    EXPECT_EQ(nullptr, SisuJokenCode(0));
    EXPECT_EQ(nullptr, SisuJokenCode(99));
    // Groups: the stochastics' SD, the MACD signal, DMI's ADXR, the momentum's second line.
    EXPECT_EQ(3, SisuJokenCode(37)->Series);
    EXPECT_EQ(TSisuJokenTest::Turn, SisuJokenCode(49)->Test);
    EXPECT_EQ(2, SisuJokenCode(49)->Series);
    EXPECT_EQ(5, SisuJokenCode(60)->Series);
    EXPECT_EQ(2, SisuJokenCode(28)->Series);
    EXPECT_EQ(25, SisuJokenCode(98)->Kind);
}

TEST_F(EasySearchSisu, LevelAndTurnCodes) {
    Bars({100, 100, 100, 100, 100});
    KindValues(kRsi, 1, {20, 30, 40, 25, 28});  // turned down at 4, up at 5
    KindValues(kRsi, 2, {50, 40, 30, 25, 80});
    EXPECT_FALSE(CheckSisuJoken(C, *W, 0, 0, 0, 30));   // no selection
    EXPECT_FALSE(CheckSisuJoken(C, *W, 0, 99, 0, 30));
    EXPECT_FALSE(CheckSisuJoken(C, *W, 1, 80, 0, 30));  // no top/bottom ratio yet

    // Code 32: the side decides, not 以上/以下.
    EXPECT_TRUE(CheckSisuJoken(C, *W, 0, 32, 0, 30));
    EXPECT_TRUE(CheckSisuJoken(C, *W, 1, 32, 0, 30));
    EXPECT_FALSE(CheckSisuJoken(C, *W, 0, 32, 0, 27));  // above the level
    C.BuySell = EasySearchSell;
    EXPECT_FALSE(CheckSisuJoken(C, *W, 0, 32, 0, 0));
    EXPECT_TRUE(CheckSisuJoken(C, *W, 0, 32, 1, 0));  // one day back

    // Codes 29, 30: level tests of lines 1 and 2 by 以上/以下.
    EXPECT_TRUE(CheckSisuJoken(C, *W, 0, 30, 0, 80));
    EXPECT_FALSE(CheckSisuJoken(C, *W, 0, 29, 0, 80));
    EXPECT_TRUE(CheckSisuJoken(C, *W, 1, 29, 0, 28));
    EXPECT_FALSE(CheckSisuJoken(C, *W, 2, 29, 0, 28));

    // Code 63 with 以上: a turn down at or below the level; 以下: a turn up at or above it.
    KindValues(kWilliamsR, 1, {-50, -40, -30, -20, -60});
    EXPECT_TRUE(CheckSisuJoken(C, *W, 0, 63, 0, -50));
    EXPECT_FALSE(CheckSisuJoken(C, *W, 0, 63, 0, -70));
    EXPECT_FALSE(CheckSisuJoken(C, *W, 1, 63, 0, -70));
}

TEST_F(EasySearchSisu, StochasticsCrossingReadsLineOne) {
    Bars({100, 100, 100, 100, 100});
    KindValues(kStc, 2, {0, 0, 10, 15, 25});        // %D
    KindValues(kStc, 3, {0, 0, 21.5f, 21.5f, 21.5f});  // SD
    C.SisuRate[1] = "20.5";  // SD at the last bar against 21
    C.SisuUpDn[1] = 0;
    C.SisuRate[3] = "99";
    C.SisuUpDn[3] = 1;
    EXPECT_TRUE(CheckSisuJoken(C, *W, C.SisuUpDn[3], 35, 0, 99));
    W->KindSeries(kStc, 3)[5] = 20.9f;  // still crossed, but not above 21
    W->KindSeries(kStc, 3)[4] = 20.9f;
    EXPECT_FALSE(CheckSisuJoken(C, *W, C.SisuUpDn[3], 35, 0, 99));
    C.SisuUpDn[1] = 1;
    EXPECT_TRUE(CheckSisuJoken(C, *W, C.SisuUpDn[3], 35, 0, 99));
    C.BuySell = EasySearchSell;
    EXPECT_FALSE(CheckSisuJoken(C, *W, C.SisuUpDn[3], 35, 0, 99));
    C.BuySell = 2;
    EXPECT_FALSE(CheckSisuJoken(C, *W, C.SisuUpDn[3], 35, 0, 99));
}

TEST_F(EasySearchSisu, MacdCrossesItsSignalAtOrBelowTheLevel) {
    Bars({100, 100, 100});
    KindValues(kMacd, 1, {0, -3, -1});  // MACD
    KindValues(kMacd, 2, {0, -2, -2});  // signal
    EXPECT_TRUE(CheckSisuJoken(C, *W, 0, 47, 0, 0));
    EXPECT_FALSE(CheckSisuJoken(C, *W, 0, 47, 0, -2));  // MACD above the level
    C.BuySell = EasySearchSell;
    EXPECT_FALSE(CheckSisuJoken(C, *W, 0, 47, 0, -5));
}

TEST_F(EasySearchSisu, OneCalculationPerIssueForEveryOffsetAndLine) {
    SisuPeriodTable.RsiPeriods[0] = 3;
    SisuPeriodTable.RsiPeriods[1] = 0;
    SisuPeriodTable.RsiPeriods[2] = 0;
    // RSI(3) of these closes: 700 / 9 at bar 9, 60 at bar 10.
    Bars({100, 102, 101, 104, 104, 103, 107, 110, 108, 108});
    EXPECT_FALSE(CheckSisuJoken(C, *W, 0, 29, 0, 77));
    EXPECT_TRUE(CheckSisuJoken(C, *W, 0, 29, 1, 77));
    EXPECT_FALSE(CheckSisuJoken(C, *W, 0, 30, 1, 77));  // line 2 has no period
    EXPECT_EQ(1, W->CalcRuns);
    W->BeginIssue(kIssue, KabukaData, 9, 1);
    EXPECT_TRUE(CheckSisuJoken(C, *W, 0, 29, 0, 77));
    EXPECT_EQ(2, W->CalcRuns);
}

TEST_F(EasySearchSisu, KindsWritingTheSameSeriesAreNotReusedAcrossEachOther) {
    Bars({100, 101, 102, 103, 104});
    KindValues(17, 1, {1, 2, 3, 4, 5});  // DMI +DI/-DI taken as computed
    KindValues(kRsi, 1, {1, 2, 3, 4, 5});
    W->EnsureKind(18);                    // DMI's other mode writes the same series
    EXPECT_EQ(0u, W->KindsDone & (1u << 17));
    EXPECT_NE(0u, W->KindsDone & (1u << 18));
    EXPECT_NE(0u, W->KindsDone & (1u << kRsi));
    EXPECT_EQ(1, W->CalcRuns);
}

}  // namespace
