// The macro checker over small macro texts: expansion of the shorthand and comment lines,
// its refusals with their line, the execution conditions with their format errors, the
// colour values, the user indicator's pane choice and its saving, the check-only mode,
// the line shift of the loop wrap and the simulation runner with the checker installed.
#include "macro/macro_checker.h"

#include "core/color_table.h"
#include "core/sisu_periods.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/watch_lists.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "macro/biml.h"
#include "macro/chartlib/chart_data_exchange.h"
#include "macro/chartlib/kabu_functions.h"
#include "macro/macro_run_reset.h"
#include "macro/sim_macro_runner.h"
#include "platform/atomic_file.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/sim_grids.h"
#include "state/user_chart_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Runs the checker on texts held in MainState, with the settings, the period table and the
// registry folder isolated per test. The tests read the outcome from three places: the returned
// message and line, the rewritten text, and the run state.
class MacroCheckerTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        // The base comes first here and last in TearDown, so its folder is there for the whole
        // life of this fixture's state.
        RegistryFolderTest::SetUp();
        *saved_ = Settings;
        *savedPeriods_ = SisuPeriodTable;
        Settings = TSettingsRec{};
        InitMainState();
        UserChartState = TUserChartState{};
        // The checker does nothing while this is false, as NothingWithoutTheEditor shows, so the
        // other tests would pass or fail for the wrong reason without it.
        MacroEditorExists = true;
        // Must follow InitMainState, because the run state it resets is part of MainState.
        ResetMacroRunState(nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        MacroEditorExists = false;
        UserChartState = TUserChartState{};
        FreeMainState();
        Settings = *saved_;
        SisuPeriodTable = *savedPeriods_;
        RegistryFolderTest::TearDown();
    }

    // The -1 defaults differ from any line or length the tests expect, so a value that was never
    // written stands out.
    struct TResult {
        int32_t Line = -1;
        int32_t Length = -1;
        std::string Message;
    };
    // The checker edits MacroText in place, so Text() shows the rewritten lines afterwards. The
    // run state is not reset here: values set by one Check can still be seen after the next, and
    // several tests rely on that.
    static TResult Check(const Lines& lines, int32_t kind = 1, bool checkOnly = false, int32_t pane = 0,
                         bool allowUserCanvas = false) {
        MainState.MacroText.Lines = lines;
        TResult r;
        CheckMacroSource(pane, allowUserCanvas, kind, r.Line, r.Length, r.Message, checkOnly);
        return r;
    }
    static const Lines& Text() { return MainState.MacroText.Lines; }
    static TMacroRunState& Run() { return MainState.MacroRunState; }

    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
    std::unique_ptr<TSisuPeriodTable> savedPeriods_ = std::make_unique<TSisuPeriodTable>();
};

TEST_F(MacroCheckerTest, ExpandsShorthandAndCommentsAndBlanksConditions) {
    // A condition line is blanked and a directive line replaced as a whole, even with other text
    // on it. Six lines go in and six come out, so line numbers in later messages still match what
    // the user typed.
    const TResult r = Check({"BackTest:=on;", "begin", "  {$defresult} x", "/ show", "{$DefEnd}", "end;"});
    EXPECT_EQ(Text(), (Lines{"", "begin", "if (Dno=EndDno) then begin", "// show", "end;", "end;"}));
    EXPECT_EQ(r.Message, "");
    EXPECT_TRUE(Run().BackTest);
    EXPECT_FALSE(Run().DnoLoop);

    // A comment line gains one slash even if it already has two, which leaves it a comment.
    Check({"  // two", "{$DefInit}", "OrgSisuChart:=on;", "begin", "end;", "function F(x);", "FUNCTION G;"});
    EXPECT_EQ(Text(), (Lines{"  /// two", "if (Dno=OffsetStartDno) then begin", "OrgSisuChart:=on;", "begin", "end;",
                             "function F(x);", "FUNCTION G;"}));
    // Counted from 0, and the first function wins: F stands at index 5, and G after it does not
    // replace it.
    EXPECT_EQ(MainState.FirstFunctionLine, 5);
}

TEST_F(MacroCheckerTest, RefusalsGiveTheirLine) {
    struct Case {
        Lines In;
        std::string Message;
        int32_t Line;
    };
    const Case cases[] = {
        {{"var a;", "a:=1;", "end;"}, "マクロには、必ず、begin end; ブロックが必要です。", 0},
        {{}, "マクロには、必ず、begin end; ブロックが必要です。", 0},
        {{"begin", "a:=NowE[Dno];", "end;"}, "NowS/NowH/NowL/NowEは関数なので、[]は使用出来ません(ex NowE(Dno))。", 1},
        {{"begin", "b:=nowh [1];", "end;"}, "", 2},  // the bracket must follow the name
        {{"begin", "", "{DefEnd}", "end;"}, "{$Definit}/{$Defresult}/{$Defend}の使い方に誤りがあります。", 2},
        {{"SisuColor3:=pink;", "begin"}, "未定義の色指定です(PINK)。", 0},
        {{"begin", "DnoLoop", "end;"}, "実行条件設定DnoLoopの使用方法が間違っているようです。", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        const TResult r = Check(c.In);
        EXPECT_EQ(r.Message, c.Message);
        // A check that succeeds has no refusal line to compare, so the 2 in the nowh case is not
        // looked at.
        if (!c.Message.empty()) {
            EXPECT_EQ(r.Line, c.Line);
        }
    }
    // The length counts the lines looked at, the one it stopped on included.
    EXPECT_EQ(Check({"begin", "abc", "a:=NowS[1];", "end;"}).Length, 5 + 3 + 11);
}

TEST_F(MacroCheckerTest, FormatErrorsStopOrGoOn) {
    // A missing ";" in a condition that goes on leaves its message while the rest is read.
    TResult r = Check({"SisuError:=off", "SisuName := My Name;", "begin", "end;"});
    EXPECT_EQ(r.Message, "SisuError:=offの最後に ; がないようです。");
    // The check ran on to the last line, index 3, so the line reported is not that of the faulty
    // condition, which is 0.
    EXPECT_EQ(r.Line, 3);
    EXPECT_TRUE(Run().SisuError);  // no value: not off
    // The name is stored without its spaces and in capitals.
    EXPECT_EQ(Run().SisuName, "MYNAME");
    // The blanked line proves that the condition after the faulty one was still carried out.
    EXPECT_EQ(Text()[1], "");
    // ... unless a later line replaces the message; in a condition that stops, the check ends.
    Run().SisuMemori[0] = 5;
    // DnoLoop leaves a message and goes on, then SisuMemori at index 1 replaces it and stops. The
    // SisuName line is therefore never reached and keeps its text.
    r = Check({"DnoLoop:=off", "SisuMemori:=1,2,3", "SisuName:=Later;", "begin", "end;"});
    EXPECT_EQ(r.Message, "SisuMemori:=1,2,3の最後に ; がないようです。");
    EXPECT_EQ(r.Line, 1);
    EXPECT_EQ(Run().SisuMemori[0], 5);
    EXPECT_EQ(Text()[2], "SisuName:=Later;");
    // ClearChumoku without its letter has its own message.
    EXPECT_EQ(Check({"ClearChumoku:=A", "begin", "end;"}).Message, "ClearChumoku関数の注目銘柄指定がありません。");
}

TEST_F(MacroCheckerTest, ConditionsSetTheRunState) {
    // Selects the slot of UserChartLeftDataNum that SetLeftDataNum also has to fill.
    MainState.UserSisuNo = 2;
    Run().CalcPriod = 9;
    // The values mix off, no, false and FALSE, which all switch off, with names in capitals and an
    // odd value, x.
    const TResult r = Check({"SisuDispPos:=Dekidaka;", "DispDekidakaBaseLine:=off;", "DispDekidaka:=off;",
                             "SisuMemoriRate:=0;", "SisuMemori:=10,50,90;", "DnoLoop:=false;", "FullCanvas:=on;",
                             "SisuMarkNo:=3;", "SisuMark:=20,80;", "TejimaiAll:=on;", "MashiGyoku:=no;",
                             "SetLeftDataNum:=-40;", "OrgChart:=off;", "DispSisuData:=true;", "OrgIdoHeikin:=x;",
                             "OrgAllChart:=FALSE;", "SisuColor5:=lime,2;", "DOSISUNO:=7;", "ChartMemori:=off;",
                             "begin", "end;"});
    EXPECT_EQ(r.Message, "");
    // A reference to the live state, so the checks after the second Check below read the new
    // values through it.
    const TMacroRunState& s = Run();
    EXPECT_EQ(s.SisuDispPos, 2);
    EXPECT_FALSE(s.DispDekidakaBaseLine);
    EXPECT_FALSE(s.DispDekidaka);
    // A rate of 0 is replaced by 1.
    EXPECT_EQ(s.SisuMemoriRate, 1.0f);
    EXPECT_EQ(s.SisuMemori[1], 50);
    EXPECT_FALSE(s.DnoLoop);
    EXPECT_TRUE(s.FullCanvas);
    EXPECT_EQ(s.SisuMarkNo, 3);
    EXPECT_TRUE(s.SisuMark);
    EXPECT_EQ(s.SisuMarkLevel1, 20);
    EXPECT_EQ(s.SisuMarkLevel2, 80);
    EXPECT_TRUE(s.TejimaiAll);
    EXPECT_FALSE(s.MashiGyoku);
    // The sign is dropped: -40 is stored as 40. SetStartDno further down writes the same field,
    // where -3 becomes 3.
    EXPECT_EQ(s.LeftDataNum, 40);
    EXPECT_EQ(MainState.UserChartLeftDataNum[2], 40);
    EXPECT_FALSE(s.OrgChart);
    EXPECT_TRUE(s.DispSisuData);
    EXPECT_TRUE(s.OrgIdoHeikin);  // only off turns it off
    EXPECT_FALSE(s.OrgAllChart);
    EXPECT_EQ(s.SisuColor[5], clLime);
    EXPECT_EQ(s.SisuWidth[5], 2);
    EXPECT_EQ(s.ChartMemori, 0);
    EXPECT_EQ(s.CalcPriod, 9);  // no CalcPriod line: kept
    // One pass for each of the 19 condition lines: all are blanked, including the one whose value
    // x had no effect.
    for (int i = 0; i < 19; ++i) EXPECT_EQ(Text()[static_cast<size_t>(i)], "") << i;

    // Second forms: another value of each.
    Check({"SisuDispPos:=SisuChart;", "SisuMemori:=1,2;", "SisuMarkNo:=9;", "SisuMark:=off;", "SetStartDno:=-3;",
           "begin", "end;"});
    EXPECT_EQ(s.SisuDispPos, 1);
    EXPECT_EQ(s.SisuMemori[1], 50);  // two numbers change nothing
    // The 9 is not taken over; the 3 from the first text remains.
    EXPECT_EQ(s.SisuMarkNo, 3);
    EXPECT_EQ(s.SisuMarkNoSet, 1);
    EXPECT_FALSE(s.SisuMark);
    EXPECT_EQ(s.LeftDataNum, 3);
}

TEST_F(MacroCheckerTest, ColourValues) {
    // Gives each slot its own colour, for example 0x3F0007 for slot 63 and 0x020007 for slot 2, so
    // that reading the wrong slot cannot pass.
    for (int i : {2, 16, 17, 18, 42, 60, 63, 64}) SetSettingColor(static_cast<uint8_t>(i), 0x010000 * i + 7);
    struct Case {
        int32_t Pane;
        const char* Value;
        TColor Colour;
        int32_t Width;
    };
    // The pane decides which slot chokicolor and tankicolor read: chokicolor is slot 18 on pane 0,
    // 60 on pane 1 and 63 on pane 2. Widths 2 and 3 are taken as given, while 0, 7 or no width
    // gives 1.
    const Case cases[] = {
        {2, "chokicolor,3", GetSettingColor(63), 3}, {0, "CHOKICOLOR", GetSettingColor(18), 1},
        {3, "tankicolor", GetSettingColor(64), 1},   {7, "tankicolor", GetSettingColor(16), 1},
        {1, "chokicolor", GetSettingColor(60), 1},   {0, "hanyocolor6,2", GetSettingColor(42), 2},
        {0, "bkchart", GetSettingColor(2), 1},       {0, "blue,7", clBlue, 1},
        {0, "red,0", clRed, 1},                      {0, "Navy", 0x800000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        // The start values of -1 show that both outputs are written, even when the text names no
        // width.
        TColor colour = -1;
        int32_t width = -1;
        std::string message;
        EXPECT_TRUE(ParseColorSpec(c.Pane, colour, width, c.Value, message));
        EXPECT_EQ(colour, c.Colour);
        EXPECT_EQ(width, c.Width);
        EXPECT_EQ(message, "");
    }
    TColor colour = 0;
    int32_t width = 0;
    std::string message;
    EXPECT_FALSE(ParseColorSpec(0, colour, width, "orange", message));
    EXPECT_EQ(message, "未定義の色指定です(ORANGE)。");

    // Through the checker, with the pane of the user indicator.
    EXPECT_EQ(Check({"SisuColor1:=chokicolor,3;", "begin", "end;"}, 2, false, 2).Message, "");
    EXPECT_EQ(Run().SisuColor[1], GetSettingColor(63));
    EXPECT_EQ(Run().SisuWidth[1], 3);
    EXPECT_EQ(Check({"SisuColor1:=orange;", "begin", "end;"}).Message, "未定義の色指定です(ORANGE)。");
}

TEST_F(MacroCheckerTest, UserIndicatorPaneChoiceIsSavedAfterTheLastLine) {
    Settings.DataKind = 3;
    Settings.AshiKind = 0;
    // The number stored for a chosen pane is 22 plus the user indicator: 22 + 5 = 27 here, and 23
    // for indicator 1 in the check-only test.
    MainState.UserSisuNo = 5;
    // A user chart's text keeps the line for the interpreter.
    EXPECT_EQ(Check({"SisuSelNo:=4;", "begin", "end;"}, 1).Message, "");
    EXPECT_EQ(Text()[0], "SisuSelNo:=4;");
    EXPECT_EQ(Settings.SisuKinds[4], 0);
    // Before the pane choice the parameter lines are no conditions either.
    Check({"SisuCalcPara:=1,2,3;", "begin", "end;"}, 2);
    EXPECT_EQ(Text()[0], "SisuCalcPara:=1,2,3;");
    EXPECT_EQ(Check({"SisuSelNo:=7;", "begin", "end;"}, 2).Message, "SisuSelNoの指定は、1-5です。");

    // A check that stops saves nothing.
    EXPECT_NE(Check({"SisuSelNo:=4;", "SisuCalcPara:=1,2;", "begin", "end;"}, 2).Message, "");
    EXPECT_EQ(Settings.SisuKinds[4], 27);
    EXPECT_FALSE(std::filesystem::exists(Program() / "Priod.ini"));

    const TResult r = Check({"SisuSelNo:=4;", "SisuCalcPara:=5,10,15;", "SisuAlarmLevel:=20,80;", "begin", "end;"}, 2);
    EXPECT_EQ(r.Message, "");
    EXPECT_EQ(Settings.SisuKinds[4], 27);
    // The index here is the user indicator less one, 5 - 1 = 4, while for SisuKinds the 4 is the
    // chosen pane.
    EXPECT_EQ(SisuPeriodTable.UserSisuPeriods[4][0], 5);
    EXPECT_EQ(SisuPeriodTable.UserSisuPeriods[4][2], 15);
    // The two numbers go in crosswise: the first, 20, to Para2 and the second, 80, to Para1.
    EXPECT_EQ(Settings.SisuMarkPara2[4], 20);
    EXPECT_EQ(Settings.SisuMarkPara1[4], 80);
    EXPECT_EQ(Text(), (Lines{"", "", "", "begin", "end;"}));
    // Memory is cleared first, so the 27 that returns can only come from the saved file. The
    // arguments 3 and 0 repeat the DataKind and AshiKind set at the start.
    Settings.SisuKinds[4] = 0;
    ReadSisuSelect("", 3, 0);
    EXPECT_EQ(Settings.SisuKinds[4], 27);
    EXPECT_TRUE(std::filesystem::exists(Program() / "Priod.ini"));
    EXPECT_EQ(Check({"SisuSelNo:=1;", "SisuAlarmLevel:=20;", "begin", "end;"}, 2).Message,
              "SisuAlarmLevelのパラメータは２つ必要です。");
}

TEST_F(MacroCheckerTest, CheckOnlyTestsValuesButChangesNothing) {
    ClearMeigaraTables();
    Settings.DataKind = 3;
    MeigaraList->Rec[1].Code = 1301;
    // Puts the issue on list A, so that ClearChumoku has something to remove.
    SetChumokuFlag(1, 1);
    // Forty bars, four a month on days 1, 8, 15 and 22: bar 5 is 230201 and bar 40 is 231022. The
    // six digits and the closing null fit the buffer of 8.
    for (int32_t i = 1; i <= 40; ++i) {
        const int32_t month = (i - 1) / 4 + 1, day = (i - 1) % 4 * 7 + 1;
        char date[8];
        std::snprintf(date, sizeof date, "23%02d%02d", month, day);
        KabukaData->Rec[i].Date = date;
        KabukaData->Rec[i].Close = 100;
    }
    KabukaCount = 40;
    MainState.UserSisuNo = 1;
    MainState.MacroKind = 1;
    // Differs from the 6 in the text, so it shows whether CalcPriod reached the settings.
    Settings.SimCalcPriod = 3;
    SisuPeriodTable.UserSisuPeriods[0][0] = SisuPeriodTable.UserSisuPeriods[0][1] = 0;
    TRecordingMainWindowServices window;
    TScopedMainWindowServices scoped(&window);
    // The same text serves both modes, so any difference in the results comes from the checkOnly
    // argument alone.
    const Lines text = {"ClearChumoku:=A;", "SisuSelNo:=2;", "SisuCalcPara:=4,5,6;", "SisuAlarmLevel:=1,2;",
                        "CalcPriod:=6Month;", "UseGraphCanvas:=on;", "UserCanvas:=on;", "ReadOtherDataE:=1301;",
                        "begin", "end;"};

    EXPECT_EQ(Check(text, 2, true, 0, true).Message, "");
    EXPECT_TRUE(IsChumokuMeigara(1, 1));
    EXPECT_EQ(Settings.SisuKinds[2], 0);
    EXPECT_EQ(SisuPeriodTable.UserSisuPeriods[0][0], 0);
    EXPECT_EQ(Settings.SimCalcPriod, 3);
    // The run state does take the new period; only the setting behind it stays at 3.
    EXPECT_EQ(Run().CalcPriod, 6);
    EXPECT_FALSE(MainState.UseGraphCanvas);
    EXPECT_EQ(Run().UseUserCanvas, 0);
    EXPECT_TRUE(Run().OrgAllChart);
    EXPECT_EQ(Settings.OtherDataMeigaraNo, 0);
    EXPECT_TRUE(window.Calls.empty());
    // The request for a user canvas is noted even in this mode, while the canvas itself is neither
    // switched on nor shown.
    EXPECT_TRUE(UserChartState.UserCanvasRequested);
    EXPECT_FALSE(std::filesystem::exists(Program() / "Priod.ini"));
    // The values are still tested.
    EXPECT_EQ(Check({"SisuSelNo:=9;", "begin", "end;"}, 2, true).Message, "SisuSelNoの指定は、1-5です。");
    EXPECT_EQ(Check({"SisuSelNo:=2;", "SisuCalcPara:=4;", "begin", "end;"}, 2, true).Message,
              "SisuCalcParaのパラメータは３つ必要です。");

    // A run keeps every effect.
    EXPECT_EQ(Check(text, 2, false, 0, true).Message, "");
    EXPECT_FALSE(IsChumokuMeigara(1, 1));
    EXPECT_EQ(Settings.SisuKinds[2], 23);
    EXPECT_EQ(SisuPeriodTable.UserSisuPeriods[0][1], 5);
    EXPECT_EQ(Settings.SimCalcPriod, 6);
    EXPECT_TRUE(MainState.UseGraphCanvas);
    EXPECT_EQ(Run().UseUserCanvas, 1);
    EXPECT_FALSE(Run().OrgAllChart);
    EXPECT_EQ(window.Count("ShowUserCanvas"), 1);
    // The index of code 1301 in the master list, not the code itself.
    EXPECT_EQ(Settings.OtherDataMeigaraNo, 1);
    EXPECT_TRUE(std::filesystem::exists(Program() / "Priod.ini"));
    EXPECT_EQ(MainState.CalcEndDno, 40);
}

TEST_F(MacroCheckerTest, NothingWithoutTheEditor) {
    MacroEditorExists = false;
    // The text has no begin, which would be refused otherwise; neither a message nor a blanked
    // line may appear.
    const TResult r = Check({"BackTest:=on;", "a:=1;"});
    EXPECT_EQ(r.Message, "");
    EXPECT_EQ(Text()[0], "BackTest:=on;");
    EXPECT_FALSE(Run().BackTest);
}

TEST(MacroLineShift, RunAndEditorLines) {
    struct Case {
        bool Wrapped;
        int32_t FunctionLine, Line, Shift;
    };
    const Case cases[] = {{false, 0, 5, 0}, {false, 8, 9, 0}, {true, 0, 0, 1}, {true, 0, 50, 1},
                          {true, 8, 7, 1},  {true, 8, 8, 2},  {true, 8, 30, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(MacroLineShift(c.Wrapped, c.FunctionLine, c.Line), c.Shift)
            << c.Wrapped << "," << c.FunctionLine << "," << c.Line;
}

// The runner's header passes the installed checker: the name, colour and width of the
// series and the average the body computes; an unknown colour stops it with its message.
TEST_F(MacroCheckerTest, SimulationRunnerWithTheChecker) {
    const std::filesystem::path data = Root() / "data";
    std::filesystem::create_directories(data);
    // The runner looks for JokenA.sim in this folder.
    Settings.DataDir = data.string();
    for (int32_t i = 1; i <= 30; ++i) {
        KabukaData->Rec[i].Date = "2401" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        KabukaData->Rec[i].Close = static_cast<float>(i);
    }
    KabukaCount = 30;
    MainState.DispStartDno = 1;
    MainState.DispEndDno = 30;
    TBiMLp biml;
    RegisterKabuFunctions(biml);
    RegisterInitFinalFunctions(biml);
    // The interpreter is a local object and the setter takes its address, so the pointer is
    // cleared again at the end of the test, before the object goes.
    SetSimMacroInterpreter(&biml);
    InstallMacroSourceChecker();
    // The end hook leaves the series in user indicator 1's group.
    TSisuSeries* const series = &UserSisuData[UserSisuSlot(1, 1)];
    const auto run = [&] {
        return RunSimMacro(1, 0, nullptr, 1, &series[0], &series[1], &series[2], &series[3], &series[4]);
    };
    const std::string body = "/ the average of ten closes\r\nvar avg;\r\nbegin\r\n  avg := SumKabuE(10) / 10;\r\n"
                             "  UserSisu1[Dno] := avg;\r\nend;";
    ASSERT_TRUE(WriteFileAtomically(data / "JokenA.sim", "SisuName:=Avg 10;\r\nSisuColor1:=blue,2;\r\n" + body));
    EXPECT_EQ(run(), 0) << MainState.MacroErrorText;
    EXPECT_EQ(Run().SisuName, "AVG10");
    EXPECT_EQ(Run().SisuColor[1], clBlue);
    EXPECT_EQ(Run().SisuWidth[1], 2);
    EXPECT_FLOAT_EQ(series[0][30], 25.5f);  // (21 + ... + 30) / 10
    // Bar 9 has only nine closes behind it, too few for the ten, and its value is 0.
    EXPECT_EQ(series[0][9], 0);

    Settings.DispMode = 8;
    ASSERT_TRUE(WriteFileAtomically(data / "JokenA.sim", "SisuColor1:=orange;\r\n" + body));
    EXPECT_EQ(run(), -1);
    // The refusal reaches the user with the zero-based line in front of the checker's message.
    EXPECT_EQ(MainState.MacroErrorText, "    0:   20 : 未定義の色指定です(ORANGE)。");
    SetMacroSourceChecker(nullptr);
    SetSimMacroInterpreter(nullptr);
}

}  // namespace
