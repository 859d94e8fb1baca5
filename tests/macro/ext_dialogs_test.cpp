// The general library's dialogs and waiting run in macros with scripted answers: input,
// message with the macro's buttons and its once-per-bar rule, and a wait that a stop
// request ends at once.
#include "chart_builtins_fixture.h"
#include "ext_library_fixture.h"
#include "macro/macro_args.h"
#include "platform/message_handler.h"

namespace {

class ExtDialogsTest : public ChartBuiltinsTest {
protected:
    void SetUp() override {
        ChartBuiltinsTest::SetUp();
        SetMessageHandler(&recorder_);
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        ChartBuiltinsTest::TearDown();
    }
    TRecordingMessageHandler recorder_;
};

void AbortRun(TBaseBiML* sender, TArgs*, TValue*) { sender->Abort(); }

}  // namespace

TEST_F(ExtDialogsTest, InputEditsTheVariable) {
    recorder_.InputAnswers = {{"edited", false}, {"", true}};
    EXPECT_EQ(RunExtMacro("var v; begin v := 'start'; out(input(v, 'T', 'P'), v); out(input(v, 'T', 'P'), v) end"),
              "1 edited,0 edited");
    ASSERT_EQ(recorder_.Inputs.size(), 2u);
    EXPECT_EQ(recorder_.Inputs[0].Title, "T");
    EXPECT_EQ(recorder_.Inputs[0].Prompt, "P");
    EXPECT_EQ(recorder_.Inputs[0].Text, "start");
}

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
    EXPECT_EQ(RunExtMacro("begin message('x', 4, 11) end"), "実行エラー: 範囲エラー:message");
}

TEST_F(ExtDialogsTest, MessageUnderTheBarLoopShowsOnlyAtTheLastBar) {
    SetCloses({1, 2, 3});
    MainState.MacroRunState.DnoLoop = true;
    recorder_.ButtonAnswers = {1};
    EXPECT_EQ(RunExtMacro("var Dno, r; begin Dno := 2; r := message('x', 4, MB_YES, MB_NO); out(defined(r)); "
                          "Dno := 3; out(message('x', 4, MB_YES, MB_NO)) end"),
              "0,1");
    EXPECT_EQ(recorder_.Events.size(), 1u);
}

TEST_F(ExtDialogsTest, SleepEndsAtOnceOnAStopRequest) {
    TBiMLp biml;
    biml.AllowPause = false;
    biml.AddFunction("out", ProgramOutHandler);
    biml.AddFunction("abortrun", AbortRun);
    RegisterExtFunctions(biml);
    ProgramOutput().clear();
    biml.Run("begin sleep(0.01); out('slept'); abortrun; sleep(3600); out('after') end");
    EXPECT_EQ(ProgramOutput(), (std::vector<std::string>{"slept"}));
}
