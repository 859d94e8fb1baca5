// The loop wrap of each variant on small macro texts, and the simulation runner over a
// slot file with the program's interpreter: slot table, check and run errors, the
// back-test stop, the final close and the user series from bar 1 on.
#include "macro/macro_loop_wrap.h"
#include "macro/sim_macro_runner.h"

#include "chart/chart_messages.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "data/price_model.h"
#include "macro/biml.h"
#include "signals/sim_trades.h"
#include "state/main_state.h"
#include "state/sim_grids.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TStringList ListOf(const Lines& lines) {
    TStringList list;
    for (const std::string& l : lines) list.Add(l);
    return list;
}

TEST(MacroLoopWrap, SimulationVariantCases) {
    // The line the simulation variant puts in right after the block's BEGIN, in capitals. A
    // matching END; goes in ahead of the block's own, so each wrapped case below grows by two
    // lines.
    const std::string head = "FOR DNO:=STARTDNO TO ENDDNO DO BEGIN";
    struct Case {
        const char* Name;
        Lines In;
        // Zero-based index of the first FUNCTION line, 0 when the text has none. In the last case
        // it is 3, so the added END; has to land above that line and not at the end of the list.
        int32_t FunctionLine;
        Lines Out;
    };
    Lines late = {"VAR A: INTEGER;", "BEGIN"};
    for (int i = 0; i < 16; ++i) late.push_back("A:=1;");
    late.push_back("FOR DNO:=1 TO 2 DO BEGIN");
    late.push_back("END;");
    late.push_back("END;");
    // Only names not yet declared are put in front of the first VAR entry, compared whole and
    // without regard to case: USERSISU2 drops UserSisu2 from the added list, while DNOX does not
    // count as DNO. A text that cannot be wrapped comes back without new declarations too.
    const Case cases[] = {
        {"declares and wraps", {"VAR A: INTEGER;", "BEGIN", "A:=1;", "END;"}, 0,
         {"VAR Dno,UserSisu1,UserSisu2,UserSisu3,UserSisu4,UserSisu5,A: INTEGER;", "BEGIN", head, "A:=1;", "END;", "END;"}},
        {"DNOX is another name", {"VAR DNOX,USERSISU2: INTEGER;", "BEGIN", "A:=1;", "END;"}, 0,
         {"VAR Dno,UserSisu1,UserSisu3,UserSisu4,UserSisu5,DNOX,USERSISU2: INTEGER;", "BEGIN", head, "A:=1;", "END;", "END;"}},
        {"DNO declared", {"VAR A,DNO:", "INTEGER;", "BEGIN", "END;"}, 0,
         {"VAR UserSisu1,UserSisu2,UserSisu3,UserSisu4,UserSisu5,A,DNO:", "INTEGER;", "BEGIN", head, "END;", "END;"}},
        {"own loop late in the block", late, 0, late},
        {"no END; line", {"VAR A: INTEGER;", "BEGIN", "A:=1;"}, 0, {"VAR A: INTEGER;", "BEGIN", "A:=1;"}},
        {"loop closed above the functions",
         {"BEGIN", "A:=F(1);", "END;", "FUNCTION F(X);", "BEGIN", "RESULT:=X;", "END;"}, 3,
         {"BEGIN", head, "A:=F(1);", "END;", "END;", "FUNCTION F(X);", "BEGIN", "RESULT:=X;", "END;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TStringList list = ListOf(c.In);
        // The call takes this by reference and may change it, so the const case hands over a copy.
        int32_t functionLine = c.FunctionLine;
        WrapMacroLoop(list, SimulationWrap, true, true, false, functionLine);
        EXPECT_EQ(list.Lines, c.Out);
    }
}

TEST(MacroLoopWrap, ConditionsAndVariants) {
    const Lines text = {"VAR A: INTEGER;", "BEGIN", "FOR DNO:=1 TO 2 DO BEGIN", "END;", "END;"};
    // Starts at a value other than 0, so that the reset to 0 shows even when the wrap is refused.
    int32_t functionLine = 7;
    TStringList list = ListOf(text);
    EXPECT_FALSE(WrapMacroLoop(list, SimulationWrap, false, true, false, functionLine));
    EXPECT_EQ(functionLine, 0);
    EXPECT_EQ(list.Lines, text);
    // The user canvas stops the editor's and the user charts' wrap, not the simulation's.
    list = ListOf({"BEGIN", "END;"});
    EXPECT_FALSE(WrapMacroLoop(list, UserChartWrap, true, true, true, functionLine));
    EXPECT_TRUE(WrapMacroLoop(list, SimulationWrap, true, true, true, functionLine));
    // Only the simulation leaves a macro that loops by itself alone.
    list = ListOf(text);
    EXPECT_TRUE(WrapMacroLoop(list, UserSisuWrap, true, true, false, functionLine));
    EXPECT_EQ(list.Get(2), "for Dno:=StartDno to EndDno do begin");
    EXPECT_EQ(list.Get(5), "end;");
    // An underscore belongs to the name, so X_DNO does not declare DNO and all six names are
    // returned, with a trailing comma ready to stand before the existing ones.
    EXPECT_EQ(LoopWrapDeclarations("VAR X_DNO;", EditorRunWrap), "DNO,USERSISU1,USERSISU2,USERSISU3,USERSISU4,USERSISU5,");
}

class SimMacroRunnerTest : public ::testing::Test {
protected:
    // Keeps the global settings before overwriting them, then points the data folder at the
    // temporary one, where the slot files are looked up. Bar i is dated 2401 plus two digits and
    // has all four prices at 100 + i, so bar 7 is 240107 at 107.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        *saved_ = Settings;
        Settings = TSettingsRec{};
        InitMainState();
        Settings.DataDir = dir_.path().toStdString();
        Settings.DispMode = 0;
        // Without this flag a run returns -1 before anything else can be tested.
        MacroEditorExists = true;
        ResetTradeOutGrid();
        for (int32_t i = 1; i <= 30; ++i) {
            TKabukaRec& r = KabukaData->Rec[i];
            r.Date = "2401" + std::string(i < 10 ? "0" : "") + std::to_string(i);
            r.Open = r.High = r.Low = r.Close = 100.0f + i;
        }
        KabukaCount = 30;
        MainState.DispStartDno = 1;
        MainState.DispEndDno = 30;
        SetSimMacroInterpreter(&biml_);
        for (auto& s : series_) s = std::make_unique<TSisuSeries>();
    }
    // The hooks are global and point into this fixture or into locals of a test body, so they are
    // cleared here, before those objects are reused or gone.
    void TearDown() override {
        SetSimMacroInterpreter(nullptr);
        SetMacroSourceChecker(nullptr);
        SetSimRunExchange(nullptr, nullptr);
        MacroEditorExists = false;
        ResetTradeOutGrid();
        FreeMainState();
        Settings = *saved_;
    }
    // Binary mode keeps the line ends as given, and the stream closes on return, so the file is
    // complete before a run reads it.
    void Slot(const std::string& name, const std::string& text) {
        std::ofstream out(dir_.path().toStdString() + "/" + name, std::ios::binary);
        out << text;
    }
    // Runs a slot without a canvas; 0 means the macro ran through, -1 that it was refused or
    // failed.
    int32_t Run(int32_t slot) {
        return RunSimMacro(slot, 0, nullptr, 1, series_[0].get(), series_[1].get(), series_[2].get(), series_[3].get(),
                           series_[4].get());
    }
    // A checker that sets the conditions a header would.
    static void Conditions(bool dnoLoop, bool tejimaiAll = false, bool backTest = false) {
        // Captured by value, since the checker is called after this function has returned. All
        // three conditions are set on each check, so none is left over from an earlier run.
        SetMacroSourceChecker([=](int32_t kind) {
            EXPECT_EQ(kind, 3);
            MainState.MacroRunState.DnoLoop = dnoLoop;
            MainState.MacroRunState.TejimaiAll = tejimaiAll;
            MainState.MacroRunState.BackTest = backTest;
            return TMacroCheckResult{};
        });
    }

    QTemporaryDir dir_;
    TBiMLp biml_;
    std::unique_ptr<TSisuSeries> series_[5];
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
};

TEST_F(SimMacroRunnerTest, SlotTable) {
    EXPECT_EQ(SimSlotFileName(1), "JokenA.sim");
    EXPECT_EQ(SimSlotFileName(15), "SearchE.sim");
    EXPECT_EQ(SimSlotFileName(23), "BkTestC.sim");
    // These numbers lie outside the named slots and give an empty name, which is why slot 6 is
    // refused below although a slot file exists.
    for (int32_t slot : {0, 6, 10, 16, 20, 26, -1}) EXPECT_EQ(SimSlotFileName(slot), "") << slot;
    Slot("jokenA.sim", "var a;\nbegin a := 1; end;\n");
    EXPECT_EQ(Run(6), -1);
    EXPECT_EQ(Run(2), -1);  // no such file
    Conditions(false);
    // The file's name differs in case from the table's: it is found all the same.
    Slot("JOKENC.SIM", "var a;\nbegin a := 1; end;\n");
    EXPECT_EQ(Run(3), 0);
    // The same slot has just run with 0, so the -1 comes from this flag alone.
    MacroEditorExists = false;
    EXPECT_EQ(Run(3), -1);
}

TEST_F(SimMacroRunnerTest, FinalCloseAndBackTestStop) {
    Slot("jokenA.sim", "// close everything at the end\nvar a;\nbegin a := 1; end;\n");
    Conditions(false, true);
    // Left open on purpose: the final close needs a trade to act on, and 105 is the price of bar
    // 5. The closed row then shows 30, the last bar.
    RecordSimTrade(5, 20, 105, SimBuy, "B");
    ASSERT_EQ(Run(1), 0);
    EXPECT_EQ(CountClosedTrades(), 1);
    EXPECT_EQ(TradeOutGrid.At(12, 1), "30");
    EXPECT_EQ(MainState.MacroText.Get(0), "");  // the comment line is cut
    EXPECT_EQ(MainState.CalcEndDno, 30);
    // BACKTEST: checked, not run.
    ResetTradeOutGrid();
    RecordSimTrade(5, 20, 105, SimBuy, "B");
    // The final close stays requested, so a count of 0 shows that the stop comes before it.
    Conditions(false, true, true);
    // A marker value: still 9 afterwards, it shows that the run state was not touched.
    MainState.MacroRunStatus = 9;
    EXPECT_EQ(Run(1), -1);
    EXPECT_EQ(CountClosedTrades(), 0);
    EXPECT_EQ(MainState.MacroRunStatus, 9);
}

TEST_F(SimMacroRunnerTest, CheckAndRunErrors) {
    Slot("jokenA.sim", "var a;\nbegin a := 1; end;\n");
    Settings.DispMode = 8;
    // The message pads both numbers to five places; the first appears as given, the second one
    // higher, so 4 is shown as 5.
    SetMacroSourceChecker([](int32_t) { return TMacroCheckResult{"誤り", 3, 4}; });
    EXPECT_EQ(Run(1), -1);
    EXPECT_EQ(MainState.MacroErrorText, "    3:    5 : 誤り");
    // The wrapped loop reads bounds the interpreter does not know here: a run error, its
    // line moved back over the inserted loop line.
    Settings.DispMode = 0;
    SetMacroSourceChecker(nullptr);
    Slot("jokenA.sim", "var a;\nbegin\na := nosuchname(1);\nend;\n");
    EXPECT_EQ(Run(1), -1);
    EXPECT_FALSE(MainState.MacroErrorText.empty());
    EXPECT_EQ(MainState.MacroErrorText, biml_.ErrorText);
    EXPECT_EQ(MainState.MacroErrorLine[3], biml_.ErrorLine() - 1);
    EXPECT_EQ(MainState.MacroText.Get(2), "FOR DNO:=STARTDNO TO ENDDNO DO BEGIN");
}

TEST_F(SimMacroRunnerTest, ChartMessageCutsTheNameTo57Bytes) {
    Slot("jokenA.sim", "var a;\nbegin a := 1; end;\n");
    Settings.DispMode = 8;
    SetSettingColor(10, clWhite);  // the message colour, apart from the background's
    TBitmap chart(300, 200);
    // The X is byte 57, so a cut one byte too early would lose it and fail the comparison.
    const std::string name57 = std::string(56, 'N') + "X";
    struct Case {
        std::string Name, Shown;
    };
    const Case cases[] = {
        {name57 + "YZ", name57},                   // 57 bytes stay, not 56
        {std::string(56, 'N') + "あい", std::string(56, 'N')},  // no half character
    };
    for (const Case& c : cases) {
        // Empties the rows, so that row 2 comes from this case's run and not from the one before.
        ClearChartMessages();
        SetMacroSourceChecker([&c](int32_t) {
            MainState.MacroRunState.SisuName = c.Name;
            return TMacroCheckResult{};
        });
        RunSimMacro(1, 0, &chart.Canvas(), 1, series_[0].get(), series_[1].get(), series_[2].get(),
                    series_[3].get(), series_[4].get());
        EXPECT_EQ(MainState.ChartMsgRowText[2], "ﾏｸﾛ:(A)" + c.Shown) << c.Name;
    }
}

TEST_F(SimMacroRunnerTest, UserSeriesStartAtBarOne) {
    Slot("jokenA.sim", "var a;\nbegin a := 1; end;\n");
    Settings.DispMode = 8;
    Settings.RangeStartDno = 1;
    Settings.RangeEndDno = 30;
    TBitmap chart(300, 200);
    SetMacroSourceChecker([](int32_t) {
        MainState.MacroRunState.DnoLoop = false;
        // Going back 50 bars from bar 1 would lead to bar -49; the run is expected to return 0 all
        // the same.
        MainState.MacroRunState.SetStartDno = 50;  // more than the bars before the start
        return TMacroCheckResult{};
    });
    // Fills the first user series with 101 to 130 from the test's side, as the macro text itself
    // writes to no series.
    SetSimRunExchange(nullptr, [this] {
        for (int32_t j = 1; j <= 30; ++j) series_[0]->Value[j] = 100.0f + j;
    });
    EXPECT_EQ(RunSimMacro(1, 0, &chart.Canvas(), 1, series_[0].get(), series_[1].get(), series_[2].get(),
                          series_[3].get(), series_[4].get()),
              0);
}

}  // namespace
