/*
 * Checks the readers that turn macro files into one upper-cased string, with a space before each
 * joined piece. The user chart and simulation readers also fill the shared MainState.MacroText:
 * the first appends the lines with their comments, the second replaces the list with cleaned
 * lines. The user chart reader further picks out SETLEFTDATANUM, the count that
 * ReadUserChartLeftDataNum stores for a checked chart slot.
 */
#include "data/macro_slot_files.h"

#include "data/small_file_fixture.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MacroSlotFilesTest : public SmallFileTest {
protected:
    // MainState is global, so texts, counts and check marks left by an earlier test would change
    // what is appended or which slot is read.
    void SetUp() override {
        SmallFileTest::SetUp();
        MainState.MacroText.Clear();
        for (int32_t& n : MainState.UserChartLeftDataNum) n = 0;
        for (bool& on : MainState.mnUserChart) on = false;
    }
    void TearDown() override {
        MainState.MacroText.Clear();
        for (bool& on : MainState.mnUserChart) on = false;
        SmallFileTest::TearDown();
    }
    std::string File(const char* name) const { return (Dir() / name).string(); }
};

TEST_F(MacroSlotFilesTest, UserChartJoinsCleanedLinesAndReadsTheLeftCount) {
    Write("ChartA.sim",
          "var x; // c\r\n  x := 1;\r\n/* b\r\n// only\r\nSetLeftDataNum := 120;\r\n");
    MainState.MacroText.Add("kept");
    int32_t left = -1;
    std::string joined = "old";
    ReadUserChartMacro(File("ChartA.sim"), left, joined);
    EXPECT_EQ(joined, " VAR X; X := 1; SETLEFTDATANUM := 120;");
    EXPECT_EQ(left, 120);
    // The lines are appended as read, upper-cased, comments and all.
    ASSERT_EQ(MainState.MacroText.Count(), 6);
    EXPECT_EQ(MainState.MacroText.Get(0), "kept");
    EXPECT_EQ(MainState.MacroText.Get(1), "VAR X; // C");
    EXPECT_EQ(MainState.MacroText.Get(3), "/* B");
}

// Digits are read up to the first other character, so "80; x := 5" gives 80. Without := the count
// is 0.
TEST_F(MacroSlotFilesTest, LeftCountTakesTheDigitsAfterTheAssignment) {
    const struct {
        const char* Line;
        int32_t Left;
    } cases[] = {
        {"SETLEFTDATANUM:=120", 120},
        {"SETLEFTDATANUM := 120;", 120},
        {"SETLEFTDATANUM :=  120", 0},      // only one character after the sign is skipped
        {"SETLEFTDATANUM := 80; x := 5", 80},
        {"// SETLEFTDATANUM := 120", 0},    // commented out
        {"SETLEFTDATANUM := 120\r\nSETLEFTDATANUM := 7", 7},  // the last one counts
        {"SETLEFTDATANUM 120", 0},
    };
    for (const auto& c : cases) {
        Write("ChartB.sim", std::string(c.Line) + "\r\n");
        // Starting at -1 tells a count set to 0 from one never written.
        int32_t left = -1;
        std::string joined;
        ReadUserChartMacro(File("ChartB.sim"), left, joined);
        EXPECT_EQ(left, c.Left) << c.Line;
    }
}

TEST_F(MacroSlotFilesTest, MissingFilesGiveEmptyTexts) {
    int32_t left = 5;
    std::string joined = "x";
    ReadUserChartMacro(File("none.sim"), left, joined);
    EXPECT_EQ(joined, "");
    EXPECT_EQ(left, 0);
    joined = "x";
    ReadUserSisuMacro(File("none.sim"), joined);
    EXPECT_EQ(joined, "");
    joined = "x";
    ReadSimulationMacro(File("none.sim"), joined);
    EXPECT_EQ(joined, "");
}

TEST_F(MacroSlotFilesTest, SimulationKeepsEveryCleanedLineAndJoinsSingleByteStarts) {
    // The second line starts with a double-byte character, so it is kept in MacroText but left out
    // of the joined text; the empty line stays as an empty entry.
    Write("Sim.sim", "a := 1; // x\r\n日本 := 2;\r\n\r\n");
    MainState.MacroText.Add("stale");
    std::string joined;
    ReadSimulationMacro(File("Sim.sim"), joined);
    EXPECT_EQ(joined, " A := 1;");
    ASSERT_EQ(MainState.MacroText.Count(), 3);
    EXPECT_EQ(MainState.MacroText.Get(0), "A := 1;");
    EXPECT_EQ(MainState.MacroText.Get(1), "日本 := 2;");
    EXPECT_EQ(MainState.MacroText.Get(2), "");
}

// Only single-byte letters are upper-cased: "ヂ" ends in the byte of "a" and stays.
TEST_F(MacroSlotFilesTest, SecondBytesOfDoubleByteCharactersStay) {
    Write("Sisu.sim", "s := 'ヂ';\r\n");
    std::string joined;
    ReadUserSisuMacro(File("Sisu.sim"), joined);
    EXPECT_EQ(joined, " S := 'ヂ';");
}

TEST_F(MacroSlotFilesTest, LeftCountsComeFromTheFirstCheckedUserChart) {
    Write("ChartB.sim", "SETLEFTDATANUM := 30;\r\n");
    Write("ChartD.sim", "SETLEFTDATANUM := 40;\r\n");
    MainState.UserChartLeftDataNum[1] = 9;
    MainState.mnUserChart[2] = true;
    // Slot 4 is checked too, but slot 2 comes first, so the 40 in ChartD.sim is not taken and slot
    // 4 stays 0.
    MainState.mnUserChart[4] = true;
    ReadUserChartLeftDataNum();
    EXPECT_EQ(MainState.UserChartLeftDataNum[1], 0);
    EXPECT_EQ(MainState.UserChartLeftDataNum[2], 30);
    EXPECT_EQ(MainState.UserChartLeftDataNum[4], 0);
}

}  // namespace
