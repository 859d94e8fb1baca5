/*
 * Checks how SisuPeriodText turns a kind number and the global SisuPeriodTable into a title: a
 * name followed by the periods in brackets, or an empty text. The tests write periods straight
 * into the global table and compare whole strings, so the fixture swaps in a value-initialised
 * table before a test and puts the old one back after it.
 */
#include "indicators/sisu_period_text.h"
#include "core/sisu_periods.h"
#include "indicators/sisu_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SisuPeriodTextTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = SisuPeriodTable; SisuPeriodTable = TSisuPeriodTable{}; }
    void TearDown() override { SisuPeriodTable = saved_; }
    static std::string Name(int32_t kind) { return SisuKindNames[kind].Str(); }

private:
    TSisuPeriodTable saved_{};
};

TEST_F(SisuPeriodTextTest, StochasticsPrefixByThePeriodsSet) {
    struct Case { int32_t k, d, sd; const char* text; };
    // The prefix names %D when the second period is set, and SD when the second and third both
    // are; the numbers are printed whatever the prefix says, so 5, 0, 3 gives STC(%K)(5/0/3). A
    // first period of 0 empties the text.
    const Case cases[] = {
        {5, 3, 0, "STC(%K,%D)(5/3/0)"},
        {5, 3, 3, "STC(%K,%D,SD)(5/3/3)"},
        {5, 0, 3, "STC(%K)(5/0/3)"},
        {9, 0, 0, "STC(%K)(9/0/0)"},
        {0, 3, 3, ""},
    };
    for (const Case& c : cases) {
        SisuPeriodTable.StcPeriods[0] = c.k;
        SisuPeriodTable.StcPeriods[1] = c.d;
        SisuPeriodTable.StcPeriods[2] = c.sd;
        EXPECT_EQ(SisuPeriodText(8), c.text);
    }
}

TEST_F(SisuPeriodTextTest, TwoAverageDeviationTakesTwoSetAverages) {
    struct Case { int32_t p1, p2, p3; const char* periods; };
    // The first two periods that are not 0 are taken in order: 5, 0, 26 skips the gap and gives
    // (5/26). With fewer than two, the text says that none is specified.
    const Case cases[] = {
        {0, 13, 26, "(13/26)"}, {5, 13, 26, "(5/13)"}, {5, 0, 26, "(5/26)"},
        {0, 0, 26, "(指定なし)"}, {0, 0, 0, "(指定なし)"},
    };
    for (const Case& c : cases) {
        SisuPeriodTable.KabukaIdoPeriod1 = c.p1;
        SisuPeriodTable.KabukaIdoPeriod2 = c.p2;
        SisuPeriodTable.KabukaIdoPeriod3 = c.p3;
        EXPECT_EQ(SisuPeriodText(9), Name(9) + c.periods);
    }
}

TEST_F(SisuPeriodTextTest, OtherKinds) {
    TSisuPeriodTable& t = SisuPeriodTable;
    t.RsiPeriods[0] = 9; t.RsiPeriods[1] = 14;
    t.CycoloPeriod = 12;
    t.SotaiIdoPeriod = 20;
    t.IdoKind = 2;
    t.SpTenzokoRatio = 12.5f;
    t.ERocPeriods[0] = 10; t.ERocPeriods[1] = 5;
    t.MacdHistPeriods[0] = 12; t.MacdHistPeriods[1] = 26; t.MacdHistPeriods[2] = 9;
    t.MacdPeriods[0] = 12; t.MacdPeriods[1] = 26; t.MacdPeriods[2] = 9;
    EXPECT_EQ(FormatThreePeriods(1, 22, 333), "(1/22/333)");
    EXPECT_EQ(SisuPeriodText(7), Name(7) + "(9/14/0)");
    EXPECT_EQ(SisuPeriodText(5), Name(5) + "(12)");
    EXPECT_EQ(SisuPeriodText(14), "相対移動平均(直近重み)(20)");
    // An average kind outside the known names puts an error text in place of the name, but the
    // period still follows it.
    t.IdoKind = 7;
    EXPECT_EQ(SisuPeriodText(14), "移動平均種別の指定ｴﾗｰ(20)");
    EXPECT_EQ(SisuPeriodText(15), Name(15) + "(12.5)");
    EXPECT_EQ(SisuPeriodText(28), Name(28) + "(10,5)");
    EXPECT_EQ(SisuPeriodText(29), Name(29) + "(12,26,9)");
    EXPECT_EQ(SisuPeriodText(11), Name(11) + "(12/26/9)");
    EXPECT_EQ(SisuPeriodText(12), Name(12) + "(12/26/9)");
    for (int32_t k : {23, 24, 25, 26, 27, 0, 32, -1}) EXPECT_EQ(SisuPeriodText(k), "") << k;
    EXPECT_EQ(SisuPeriodText(30), Name(30));
}

}  // namespace
