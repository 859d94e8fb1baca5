// The general library's dialogs, programs and waiting run in macros with scripted answers:
// input, message with the macro's buttons and its once-per-bar rule, exec without a shell
// and with its question, and a wait that a stop request ends at once.
#include <QTemporaryDir>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "chart_builtins_fixture.h"
#include "ext_library_fixture.h"
#include "macro/extlib/program_builtins.h"
#include "macro/macro_args.h"
#include "platform/message_handler.h"

namespace {

class ExtDialogsTest : public ChartBuiltinsTest {
protected:
    void SetUp() override {
        ChartBuiltinsTest::SetUp();
        SetMessageHandler(&recorder_);
    }
    // The handler points at a member of this fixture, so it must be unset before the fixture is
    // destroyed.
    void TearDown() override {
        SetMessageHandler(nullptr);
        ChartBuiltinsTest::TearDown();
    }
    TRecordingMessageHandler recorder_;
};

// Lets a macro request its own stop in mid-run, which spares the test a second thread.
void AbortRun(TBaseBiML* sender, TArgs*, TValue*) { sender->Abort(); }

}  // namespace

// The flag in each scripted answer marks a cancelled dialog: the second input returns 0 and v
// keeps 'edited'. Arguments are evaluated from left to right, so the v after input already shows
// the new text.
TEST_F(ExtDialogsTest, InputEditsTheVariable) {
    recorder_.InputAnswers = {{"edited", false}, {"", true}};
    EXPECT_EQ(RunExtMacro("var v; begin v := 'start'; out(input(v, 'T', 'P'), v); out(input(v, 'T', 'P'), v) end"),
              "1 edited,0 edited");
    ASSERT_EQ(recorder_.Inputs.size(), 2u);
    EXPECT_EQ(recorder_.Inputs[0].Title, "T");
    EXPECT_EQ(recorder_.Inputs[0].Prompt, "P");
    EXPECT_EQ(recorder_.Inputs[0].Text, "start");
}

// The result is the number of the button pressed, with MB_YES 0 and MB_NO 1. Without buttons in
// the call the dialog offers button 2 alone, and that is the answer.
TEST_F(ExtDialogsTest, MessageAnswersWithTheButtonPressed) {
    recorder_.ButtonAnswers = {1, 0};
    EXPECT_EQ(RunExtMacro("begin out(message('q?', MT_CONFIRMATION, MB_YES, MB_NO), message('q?', 3, 0, 1), "
                          "message('plain')) end"),
              "1 0 2");
    ASSERT_EQ(recorder_.Events.size(), 3u);
    EXPECT_EQ(recorder_.Events[0].Request.Text, "q?");
    EXPECT_EQ(recorder_.Events[0].Request.Icon, TMsgIcon::Question);
    EXPECT_EQ(recorder_.Events[0].Request.ButtonNumbers, (std::vector<int>{0, 1}));
    EXPECT_EQ(recorder_.Events[2].Request.ButtonNumbers, (std::vector<int>{2}));
    // Button numbers end at 10, so 11 stops the run.
    EXPECT_EQ(RunExtMacro("begin message('x', 4, 11) end"), "実行エラー: 範囲エラー:message");
}

TEST_F(ExtDialogsTest, MessageUnderTheBarLoopShowsOnlyAtTheLastBar) {
    // Three closes make bar 3 the last one. At Dno 2 the message stays hidden and r is left
    // undefined.
    SetCloses({1, 2, 3});
    MainState.MacroRunState.DnoLoop = true;
    recorder_.ButtonAnswers = {1};
    EXPECT_EQ(RunExtMacro("var Dno, r; begin Dno := 2; r := message('x', 4, MB_YES, MB_NO); out(defined(r)); "
                          "Dno := 3; out(message('x', 4, MB_YES, MB_NO)) end"),
              "0,1");
    EXPECT_EQ(recorder_.Events.size(), 1u);
}

// Builds its interpreter by hand because RunExtMacro has no abortrun. The stop is already pending
// when sleep(3600) begins; if the wait ignored it, the test would sit through the whole time.
TEST_F(ExtDialogsTest, SleepEndsAtOnceOnAStopRequest) {
    TBiMLp biml;
    biml.AllowPause = false;
    biml.AddFunction("out", ProgramOutHandler);
    biml.AddFunction("abortrun", AbortRun);
    RegisterExtFunctions(biml);
    // The output list is shared by all runs and would still hold earlier lines.
    ProgramOutput().clear();
    biml.Run("begin sleep(0.01); out('slept'); abortrun; sleep(3600); out('after') end");
    EXPECT_EQ(ProgramOutput(), (std::vector<std::string>{"slept"}));
}

TEST_F(ExtDialogsTest, ExecStartsAProgramWithoutAShellAndAsksFirst) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string script = folder + "/args.sh";
    // The program writes its arguments one a line; a shell would have run the "; touch".
    {
        // The block closes the stream before exec: Linux refuses to run a file that is still open
        // for writing.
        std::ofstream out(script);
        out << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" << folder << "/out.txt\"\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    const std::string call = "begin out(exec('" + script + "', 'a \"b c\" ;touch " + folder + "/x', '" + folder + "')) end";

    // Not started by the user: refused, nothing starts.
    recorder_.Answers = {TMsgAnswer::No};
    // 0 means the question was answered with No; a program that cannot be found gives 2 instead,
    // and a started one 42.
    EXPECT_EQ(RunExtMacro(call), "0");
    ASSERT_EQ(recorder_.Events.size(), 1u);
    EXPECT_NE(recorder_.Events[0].Request.Text.find(script), std::string::npos);

    EXPECT_EQ(RunExtMacro("begin out(exec('" + folder + "/none.sh'), exec('')) end"), "2 2");
    {
        // Marks runs as started by the user only while this object lives, hence the narrow block.
        TScopedMacroRunByUser byUser;
        EXPECT_EQ(RunExtMacro(call), "42");
    }
    const std::filesystem::path out = folder + "/out.txt";
    // exec returns without waiting for the program, so the test polls for up to 500 * 20 ms = 10
    // s.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) QThread::msleep(20);
    // The redirection creates out.txt before the loop has written its lines, so the file's
    // existence alone does not mean it is complete.
    QThread::msleep(50);
    std::ifstream in(out);
    std::stringstream lines;
    lines << in.rdbuf();
    // Quotes keep "b c" together as one argument, and the semicolon arrives as plain text.
    EXPECT_EQ(lines.str(), "a\nb c\n;touch\n" + folder + "/x\n");
    EXPECT_FALSE(std::filesystem::exists(folder + "/x"));
}
