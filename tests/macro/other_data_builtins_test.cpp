// ReadKabuData and ReadTextData on the sample folder: rows written, the shown chart put back,
// and the names a macro may not reach.
#include "sample_macro_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "data/data_paths.h"
#include "platform/sys_path.h"

namespace {

// The shown chart as a test compares it before and after a call.
struct TChartSnapshot {
    std::unique_ptr<TKabukaDataBlock> Bars = std::make_unique<TKabukaDataBlock>(*KabukaData);
    int32_t Count = KabukaCount;
    int32_t Issue = NowMeigaraNo;
    uint8_t Period = Settings.AshiKind;
    bool WithinChart = MainState.mnReadDataWithinChart;

    void ExpectUnchanged() const {
        EXPECT_EQ(0, std::memcmp(Bars.get(), KabukaData, sizeof(TKabukaDataBlock)));
        EXPECT_EQ(Count, KabukaCount);
        EXPECT_EQ(Issue, NowMeigaraNo);
        EXPECT_EQ(Period, Settings.AshiKind);
        EXPECT_EQ(WithinChart, MainState.mnReadDataWithinChart);
    }
};

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

}  // namespace

TEST_F(SampleMacroTest, ReadKabuDataReadsAnotherPeriodAndPutsTheChartBack) {
    // The weekly bars of 7203 as the loader gives them.
    Settings.AshiKind = 1;
    bool ok = false;
    const int32_t weeks = LoadKabukaData(1, "", MainState.MeigaraIndex, ok);
    ASSERT_GT(weeks, 2);
    const TKabukaRec first = KabukaData->Rec[1];
    const TKabukaRec last = KabukaData->Rec[weeks];
    Settings.AshiKind = 0;
    Show(7203);
    ASSERT_GT(KabukaCount, weeks);
    MainState.mnReadDataWithinChart = true;

    const TChartSnapshot before;
    const std::string expected = std::to_string(weeks) + " " + first.Date.Str() + " " +
                                 std::to_string(static_cast<int>(first.Open)) + " " + last.Date.Str() + " " +
                                 std::to_string(static_cast<int>(last.Close)) + " " +
                                 std::to_string(static_cast<int>(last.Dekidaka)) + " " + std::to_string(KabukaCount);
    EXPECT_EQ(RunChartMacro("var a, q; begin q := ReadKabuData(a, 'shuashi', 7203); "
                            "out(q, a[1][0], a[1][1], a[q][0], a[q][4], a[q][5], MaxDataNum) end"),
              expected);
    before.ExpectUnchanged();
    // The built-ins after the call see the shown issue again.
    EXPECT_EQ(RunChartMacro("var a; begin ReadKabuData(a, 'ShuAshi', 6758); out(Code, NowE(" +
                            std::to_string(KabukaCount) + ")) end"),
              "7203 " + std::to_string(static_cast<int>(KabukaData->Rec[KabukaCount].Close)));
    before.ExpectUnchanged();
}

TEST_F(SampleMacroTest, ReadKabuDataRejectsAPeriodThatIsNoTextAndUnknownCodes) {
    const TChartSnapshot before;
    // A period given as a number (the value of the constant TukiAshi) is no period text.
    EXPECT_EQ(RunChartMacro("var a; begin ReadKabuData(a, 127, 7203) end"),
              "実行エラー: 指定の名前はKabuData関数に使用できません。");
    EXPECT_EQ(RunChartMacro("var a; begin ReadKabuData(a, 'days', 7203) end"),
              "実行エラー: 指定の名前はKabuData関数に使用できません。");
    EXPECT_EQ(RunChartMacro("var a, q; begin a := 5; q := ReadKabuData(a, 'hiashi', 1234); out(q, a) end"),
              " 5");  // q undefined
    EXPECT_EQ(RunChartMacro("begin ReadKabuData(1, 'hiashi', 7203) end").rfind("実行エラー: ", 0), 0u);
    before.ExpectUnchanged();
    // Code 0 reads the shown issue; with calc the whole series, not only the drawn range.
    EXPECT_EQ(RunChartMacro("var a; begin out(ReadKabuData(a, 'HIASHI', 0, 1) = MaxDataNum) end"), "1");
    before.ExpectUnchanged();
}

TEST_F(SampleMacroTest, ReadKabuDataAlignsRowsByTheShownBarsDates) {
    const TChartSnapshot before;
    const int32_t n = KabukaCount;
    // Against itself every shown bar finds its own date, the last one included: row j is bar j.
    EXPECT_EQ(RunChartMacro("var a; begin out(ReadKabuData(a, 'hiashi', 7203, 1, 1), a[3][0], a[" +
                            std::to_string(n) + "][4]) end"),
              std::to_string(n) + " " + KabukaData->Rec[3].Date.Str() + " " +
                  std::to_string(static_cast<int>(KabukaData->Rec[n].Close)));
    before.ExpectUnchanged();
    // A negative fifth argument writes nothing and sets no result.
    EXPECT_EQ(RunChartMacro("var a, q; begin q := ReadKabuData(a, 'hiashi', 7203, 0, -1); out(q, a) end"),
              " ");
    before.ExpectUnchanged();
}

TEST_F(SampleMacroTest, ReadKabuDataKeepsTheOtherIssueWhenAsked) {
    const int32_t other = IndexOf(6758);
    bool ok = false;
    const int32_t bars = LoadKabukaData(1, "", other, ok);
    const float lastClose = KabukaData->Rec[bars].Close;
    Show(7203);
    ASSERT_NE(lastClose, KabukaData->Rec[bars].Close);
    EXPECT_EQ(RunChartMacro("var a, q; begin q := ReadKabuData(a, 'hiashi', 6758, 1, 0, 1); "
                            "out(q, Close[q], a[q][4], NowE(q)) end"),
              std::to_string(bars) + " " + std::to_string(static_cast<int>(lastClose)) + " " +
                  std::to_string(static_cast<int>(lastClose)) + " " + std::to_string(static_cast<int>(lastClose)));
    EXPECT_EQ(bars, KabukaCount);
    EXPECT_EQ(other, NowMeigaraNo);
    EXPECT_EQ(0, Settings.AshiKind);
}

TEST_F(SampleMacroTest, ReadKabuDataPutsTheChartBackWhenTheCallFails) {
    MainState.mnReadDataWithinChart = true;
    const TChartSnapshot before;
    // Aligned rows from before the first bar fail after the other issue was loaded.
    MainState.MacroRunState.LeftDataNum = 500;
    EXPECT_EQ(RunChartMacro("var a, q; begin q := ReadKabuData(a, 'shuashi', 6758, 1, 1); out(q, a) end"),
              " ");
    before.ExpectUnchanged();
    EXPECT_FALSE(MainState.MacroRunState.PrecalcRequest);
    MainState.MacroRunState.LeftDataNum = 0;
    MainState.DispEndDno = 12001;
    EXPECT_EQ(RunChartMacro("var a, q; begin q := ReadKabuData(a, 'hiashi', 6758, 0, 1); out(q) end"), "");
    before.ExpectUnchanged();
}

TEST_F(SampleMacroTest, ReadKabuDataOfTextDataNamesAFileOfItsFolder) {
    Settings.DataKind = 7;
    WriteFile(SysPath(JoinPath(Settings.TextDir.View(), "1301")), "x\r\n");
    const TChartSnapshot before;
    // A file there or not, no issue of the list stands for it: nothing is read.
    for (const char* name : {"1301", "999", "'1301'"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RunChartMacro(std::string("var a; begin a := 5; out(ReadKabuData(a, 'hiashi', ") + name + "), a) end"),
                  "0 5");
    }
    EXPECT_EQ(RunChartMacro("var a; begin ReadKabuData(a, 'hiashi', '../1301') end").rfind("実行エラー: ", 0), 0u);
    before.ExpectUnchanged();
}

TEST_F(SampleMacroTest, ReadTextDataSplitsTheLinesOfAFileIntoRows) {
    const std::filesystem::path file = SysPath(JoinPath(Settings.DataDir.View(), "rows.csv"));
    WriteFile(file, "x,y\r\n1,2,3,4,5,6,7\r\n a, b\r\n");
    const std::string name = PathText(file);
    EXPECT_EQ(RunChartMacro("var a; begin ReadTextData(a, '" + name +
                            "'); out(a[1][0], a[1][1], '|' + a[1][2] + a[1][5] + '|'); "
                            "out(a[2][0], a[2][5], a[3][0] + a[3][1]) end"),
              "x y ||,1 6  ab");
    const std::filesystem::path outside = Root() / "outside.csv";
    WriteFile(outside, "1,2\r\n");
    for (const std::string& bad : {PathText(outside), std::string("../outside.csv"), std::string("none.csv")}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(RunChartMacro("var a; begin ReadTextData(a, '" + bad + "') end"),
                  "実行エラー: 指定のファイルがありません : ReadTextData");
    }
    EXPECT_EQ(RunChartMacro("var a; begin ReadTextData(a) end"), "実行エラー: パラメーターが不正です : ReadTextData");
    EXPECT_EQ(RunChartMacro("var a; begin ReadTextData(a, '" + name + "', 1) end"),
              "実行エラー: パラメーターが不正です : ReadTextData");
}
