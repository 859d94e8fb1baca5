// The chart state, range and parameter built-ins run in macros against settings and main
// state set by hand.
#include "chart_builtins_fixture.h"
#include "data/chart_globals.h"
#include "state/settings_record.h"

namespace {

// Fixture that adds the global Settings record and the four Scale globals to what the base fixture
// saves and restores, because the built-ins tested below read them and a test's values would
// otherwise reach the next test.
class ChartStateBuiltinsTest : public ChartBuiltinsTest {
protected:
    // The base runs first, so MainState is already reset when a test body starts. The old Settings
    // and scale must be copied before Settings is overwritten. DispMode 8 is the starting mode,
    // and tests that need another one set it themselves.
    void SetUp() override {
        ChartBuiltinsTest::SetUp();
        *savedSettings_ = Settings;
        savedScale_[0] = ScaleLow;
        savedScale_[1] = ScaleHigh;
        savedScale_[2] = ScaleStep;
        savedScale_[3] = ScaleRange;
        Settings = TSettingsRec{};
        Settings.DispMode = 8;
    }
    // Undoes SetUp in reverse order, with the base restoring MainState and the period table last.
    void TearDown() override {
        ScaleLow = savedScale_[0];
        ScaleHigh = savedScale_[1];
        ScaleStep = savedScale_[2];
        ScaleRange = savedScale_[3];
        Settings = *savedSettings_;
        ChartBuiltinsTest::TearDown();
    }

private:
    // GoogleTest builds a new fixture object for each test, so this buffer is fresh each time and
    // exists before SetUp copies into it.
    std::unique_ptr<TSettingsRec> savedSettings_ = std::make_unique<TSettingsRec>();
    float savedScale_[4] = {};
};

}  // namespace

// AshiType is AshiKind plus one for 0 to 3 (AshiKind 1 gives 2, and ShuAshi is 1), while 4 and 9
// give 0. DataKind 3 and 5 share type 129, and the last row shows that unmatched kinds give zeros
// throughout.
TEST_F(ChartStateBuiltinsTest, DataKindsAndBarPeriods) {
    struct TKind {
        uint8_t DataKind, AshiKind;
        const char* Expected;
    };
    // DataType AshiType HiAshi ShuAshi TukiAshi NenAshi Kabusiki Shohin Textfile Usa
    const TKind kinds[] = {
        {3, 1, "129 2 0 1 0 0 1 0 0 0"}, {5, 0, "129 1 1 0 0 0 1 0 0 0"}, {6, 2, "130 3 0 0 1 0 0 1 0 0"},
        {7, 3, "131 4 0 0 0 1 0 0 1 0"}, {0, 4, "132 0 0 0 0 0 0 0 0 1"}, {2, 9, "0 0 0 0 0 0 0 0 0 0"},
    };
    for (const TKind& k : kinds) {
        Settings.DataKind = k.DataKind;
        Settings.AshiKind = k.AshiKind;
        EXPECT_EQ(Run("begin out(DataType, AshiType, HiAshi, ShuAshi, TukiAshi, NenAshi, Kabusiki, Shohin, Textfile, Usa) end"),
                  k.Expected)
            << int(k.DataKind) << "/" << int(k.AshiKind);
    }
}

TEST_F(ChartStateBuiltinsTest, ChartKindsOverlaysAndSigns) {
    // ChartType by chart kind; kinds without a constant leave the result undefined.
    const char* const chartTypes[16] = {"1", "2", "3", "4", "-", "5", "6", "-", "7", "8", "-", "9", "10", "-", "11", "11"};
    // The loop runs one past the table: kind 16 has no entry, so the kind < 16 test must come
    // first to keep the index in range. Kinds 14 and 15 share the result 11.
    for (uint8_t kind = 0; kind < 17; ++kind) {
        Settings.ChartKind = kind;
        const std::string expected = kind < 16 && *chartTypes[kind] != '-' ? chartTypes[kind] : "-";
        // The result goes through a variable so that Defined can tell an undefined ChartType from
        // an empty or zero one.
        EXPECT_EQ(Run("var x; begin x := ChartType; if Defined(x) then out(x) else out('-') end"), expected) << int(kind);
    }
    // Kind 7 has no ChartType number in the table above, yet its own flag built-in still answers
    // 1.
    Settings.ChartKind = 7;
    EXPECT_EQ(Run("begin out(SinneAshi, KagiAshi, RosokuAshi) end"), "1 0 0");
    Settings.ChartKind = 8;
    EXPECT_EQ(Run("begin out(SinneAshi, KagiAshi, RosokuAshi) end"), "0 1 0");

    Settings.DataKind = 3;
    EXPECT_EQ(Run("begin out(ChartSisuType, TradeSign) end"), "0 0");
    Settings.HLBandFlag = true;
    Settings.EnvelopeFlag = true;
    Settings.BollingerFlag = true;
    EXPECT_EQ(Run("begin out(ChartSisuType, TradeSign) end"), "2 4");
    // Replacing the whole record switches the three flags above off again, and also drops the
    // DispMode that SetUp chose.
    Settings = TSettingsRec{};
    Settings.DataKind = 4;
    Settings.SinoharaFlag = true;
    Settings.KingKeltnerFlag = true;
    Settings.PatternFlag = true;
    EXPECT_EQ(Run("begin out(ChartSisuType, TradeSign) end"), "16 21");
    // Signs count for stock data only.
    Settings.DataKind = 6;
    // The flags from the previous case stay on, yet ChartSisuType goes from 16 to 5: one kind
    // wins, and the numbers are not added up.
    Settings.ThreeChargFlag = true;
    EXPECT_EQ(Run("begin out(ChartSisuType, TradeSign) end"), "5 0");
}

TEST_F(ChartStateBuiltinsTest, MacroModeNamesTheKindOfRun) {
    struct TMode {
        uint8_t DispMode;
        int32_t MacroKind;
        bool Debug;
        const char* Expected;
    };
    // In DispMode 8 MacroKind decides the number, with 0 and 1 sharing 135. Mode 0 with kind 2
    // gives 136. The debug row gives 137 in mode 4, which gives 0 in the row without debug.
    const TMode modes[] = {
        {8, 0, false, "135"}, {8, 1, false, "135"}, {8, 2, false, "138"}, {8, 3, false, "139"},
        {0, 2, false, "136"}, {4, 0, false, "0"},   {1, 3, false, "0"},   {4, 2, true, "137"},
    };
    for (const TMode& m : modes) {
        Settings.DispMode = m.DispMode;
        MainState.MacroKind = m.MacroKind;
        MainState.MacroDebugOn = m.Debug;
        EXPECT_EQ(Run("begin out(MacroMode) end"), m.Expected) << int(m.DispMode) << "/" << m.MacroKind;
    }
}

TEST_F(ChartStateBuiltinsTest, RangesOfTheRunAndTheChart) {
    SetCloses({1, 2, 3});
    TMainState& m = MainState;
    m.DispStartDno = 30;
    m.DispEndDno = 90;
    m.CalcEndDno = 70;
    m.MacroRunState.LeftDataNum = 40;
    Settings.RangeStartDno = 100;
    Settings.RangeEndDno = 200;
    // StartDno is 30 - 40 = -10, held at 1. The DispStartDno and DispEndDno built-ins read the
    // range in Settings (100 and 200), not the MainState fields of the same name.
    EXPECT_EQ(Run("begin out(StartDno, EndDno, DispStartDno, DispEndDno, MaxDataNum) end"), "1 90 100 200 3");
    m.DispStartDno = 50;
    m.MacroRunState.LeftDataNum = 10;
    Settings.DispMode = 0;
    // Outside mode 8 the end comes from CalcEndDno, here 70, and the start is 50 - 10 = 40. With
    // CalcEndDno at 0, the next case falls back to the three loaded bars.
    EXPECT_EQ(Run("begin out(StartDno, EndDno) end"), "40 70");
    m.CalcEndDno = 0;
    EXPECT_EQ(Run("begin out(EndDno) end"), "3");

    // OffsetStartDno: from the range start on the chart, from the run start elsewhere, never
    // past the run start and at least 1.
    m.DispStartDno = 90;
    // LeftDataNum is still 10, so the run starts at 90 - 10 = 80. On the chart the offset start is
    // 100 - 10 - 20 = 70. With a range start of 300 it would be 270, so it is held at 80. In mode
    // 1 it is 90 - 10 - 20 = 60.
    m.MacroRunState.SetStartDno = -20;
    Settings.DispMode = 8;
    EXPECT_EQ(Run("begin out(OffsetStartDno) end"), "70");
    Settings.RangeStartDno = 300;
    EXPECT_EQ(Run("begin out(OffsetStartDno) end"), "80");
    Settings.DispMode = 1;
    EXPECT_EQ(Run("begin out(OffsetStartDno) end"), "60");
    // A positive value does not push the start forward to the limit of 80; the result drops to the
    // lower bound, 1.
    m.MacroRunState.SetStartDno = 500;
    EXPECT_EQ(Run("begin out(OffsetStartDno) end"), "1");
}

TEST_F(ChartStateBuiltinsTest, CandleWidthAndPriceScale) {
    // Dw is half the width rounded down, but at least 1: 7 gives 3 and 9 gives 4. A width of 0
    // becomes 1, while 40 is replaced by 6.
    const std::pair<int32_t, const char*> widths[] = {{7, "7 3"}, {1, "1 1"}, {9, "9 4"}, {0, "1 1"}, {40, "6 3"}};
    for (const auto& [dot, expected] : widths) {
        Settings.AshiDot = dot;
        EXPECT_EQ(Run("begin out(RosokuW, Dw) end"), expected) << dot;
    }
    ScaleLow = 100;
    ScaleHigh = 240;
    ScaleStep = 20;
    ScaleRange = 140;
    EXPECT_EQ(Run("begin out(MemoriU, MemoriL) end"), "240 100");

    // A user chart's own scale: the scale drawing takes it at once.
    Settings.UserChart1Flag = true;
    MainState.MacroRunState.ChartMemori = 1;
    // The new top is seven steps above the low: 900 + 7 * 50 = 1250.
    EXPECT_EQ(Run("begin SetChartMemori(900, 50, 1, 2); out(MemoriU, MemoriL) end"), "1250 900");
    EXPECT_EQ(MainState.ChartMemoriLow, 900);
    EXPECT_EQ(MainState.ChartMemoriStep, 50);
    EXPECT_EQ(MainState.MacroRunState.ChartMemori, 1);
    EXPECT_EQ(Run("begin SetChartMemori('x', 5) end"), "実行エラー: Convert Error");
    // 5e9 is a valid number but exceeds the 32-bit integer range, so it ends in the range error,
    // not the conversion error above.
    EXPECT_EQ(Run("begin SetChartMemori(1, 5e9) end"), "実行エラー: 範囲エラー:SetChartMemori");
}

TEST_F(ChartStateBuiltinsTest, ParametersOfTheRunningUserIndicator) {
    SisuPeriodTable.UserSisuPeriods[3][2] = 9;
    SisuPeriodTable.UserSisuPeriods[1][0] = 5;
    MainState.UserSisuNo = 4;
    // Indicator numbers start at 1 and table rows at 0, so number 4 uses row 3, and GetPara3 reads
    // column 2 there. The first argument, 0 or 7, does not select another indicator. The value 2.5
    // is stored as 2.
    EXPECT_EQ(Run("begin out(GetPara3); SetPara3(0, 14); out(GetPara3, UserPara3); SetPara1(7, 2.5); out(GetPara1) end"),
              "9,14 14,2");
    // The run's end writes UserPara3 back: the value set stays.
    EXPECT_EQ(SisuPeriodTable.UserSisuPeriods[3][2], 14);
    EXPECT_EQ(SisuPeriodTable.UserSisuPeriods[1][0], 5);
    MainState.UserSisuNo = 2;
    EXPECT_EQ(Run("begin SetPara2(0, 25); out(GetPara1, GetPara2) end"), "5 25");
    // A user chart (no user indicator) has no parameters.
    MainState.UserSisuNo = 0;
    // Number 0 has no row in the table, so the set is dropped and the gets return 0; the 5 in row
    // 1 must survive.
    EXPECT_EQ(Run("begin SetPara1(0, 3); out(GetPara1, GetPara2, GetPara3) end"), "0 0 0");
    EXPECT_EQ(SisuPeriodTable.UserSisuPeriods[1][0], 5);
    EXPECT_EQ(Run("begin SetPara1('x', 3) end"), "実行エラー: 第 1 引数が数値として評価できません: SetPara1関数");
    EXPECT_EQ(Run("begin SetPara1(1) end"), "実行エラー: 引数が 2 個必要です: SetPara1関数");
    // An indicator is selected again so that the value itself is what fails: -3000000000 is below
    // the 32-bit minimum.
    MainState.UserSisuNo = 1;
    EXPECT_EQ(Run("begin SetPara1(1, -3000000000) end"), "実行エラー: 範囲エラー:SetPara1");
}
