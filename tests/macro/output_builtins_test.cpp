// Print, Debugout, StatusOut, WriteComment and setpause: which list a line reaches in
// which run, the number layout, and what a chart redraw leaves alone.
#include "chart_builtins_fixture.h"

#include <map>

#include "core/color_table.h"
#include "state/macro_output.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

namespace {

// Only the answer about the macro editor is overridden; installed through
// TScopedMainWindowServices, it lets a run with MacroKind 1 reach the editor lists.
class EditorWindow : public TNullMainWindowServices {
public:
    bool HasMacroEditor() override { return true; }
};

class OutputBuiltinsTest : public ChartBuiltinsTest {
protected:
    void SetUp() override {
        // The fixture sets itself up before the settings are copied, so TearDown gives back the
        // state the fixture made and only then lets the fixture undo its own.
        ChartBuiltinsTest::SetUp();
        *savedSettings_ = Settings;
        Settings.DispMode = 8;
        for (size_t t = 0; t < MacroOutputTargetCount; ++t) {
            const auto target = static_cast<TMacroOutputTarget>(t);
            // The sink captures target by value, because it is called long after the loop has
            // moved on. Lines gets an entry for a list when its first line arrives.
            SetMacroOutputSink(target, [this, target](const std::string& line) { Lines[target].push_back(line); });
        }
    }
    void TearDown() override {
        Settings = *savedSettings_;
        ChartBuiltinsTest::TearDown();
    }

    // The lines of one list joined with "/".
    std::string LinesOf(TMacroOutputTarget target) {
        // The slash goes in only once some text is there. An empty last line therefore shows as a
        // trailing slash, while an empty first line leaves no trace.
        std::string joined;
        for (const std::string& line : Lines[target]) joined += (joined.empty() ? "" : "/") + line;
        return joined;
    }

    std::map<TMacroOutputTarget, std::vector<std::string>> Lines;

private:
    // Members are destroyed in reverse order, so this guard goes before Lines, the map the sinks
    // write into.
    TScopedMacroOutputSinks sinks_;
    std::unique_ptr<TSettingsRec> savedSettings_ = std::make_unique<TSettingsRec>();
};

}  // namespace

TEST_F(OutputBuiltinsTest, PrintLaysOutItsValuesOnOneLine) {
    EXPECT_EQ(Run("var u, a; begin a[1] := 2; Print('v', 7); Print(2500.5); Print('A=', 12.34, u, a, -3); "
                  "Print(1000, 1000.01); Print end"),
              "");
    // A number up to 1000 takes eight columns and a larger one ten, with one decimal: 1000 gives "
    // 1000.0", 1000.01 gives "    1000.0". An array printed whole shows as undefined even with an
    // element set, and the bare Print adds the empty line behind the last slash.
    EXPECT_EQ(LinesOf(TMacroOutputTarget::PrintMemo),
              "v     7.0/    2500.5/A=    12.3 <Undef> <Undef>    -3.0/  1000.0    1000.0/");
    EXPECT_EQ(LinesOf(TMacroOutputTarget::EditorPrint), "");
}

TEST_F(OutputBuiltinsTest, EachRunWritesToItsOwnLists) {
    EditorWindow window;
    // The window is declared before the guard and so outlives it.
    const TScopedMainWindowServices editor(&window);
    // A chart redraw: prints on the page, no debug or status lines, no pause.
    EXPECT_EQ(Run("begin Print('p'); Debugout(8); StatusOut('s', 1); setpause(1); WriteMemo('m') end"), "");
    EXPECT_EQ(LinesOf(TMacroOutputTarget::PrintMemo), "p");
    EXPECT_EQ(LinesOf(TMacroOutputTarget::EditorDebug), "");
    EXPECT_EQ(LinesOf(TMacroOutputTarget::EditorStatus), "");
    EXPECT_FALSE(MainState.MacroPaused);
    // Screening: prints go to the screening window's messages.
    Settings.DispMode = 0;
    EXPECT_EQ(Run("begin Print('k', 1) end"), "");
    EXPECT_EQ(LinesOf(TMacroOutputTarget::ScreeningErrors), "k     1.0");
    // The macro editor's run: its own print, debug and status lists.
    MainState.MacroKind = 1;
    EXPECT_EQ(Run("begin Print('e'); Debugout(8); Debugout(8.5, 'x', 2000); StatusOut('s', 1, 2.5) end"), "");
    EXPECT_EQ(LinesOf(TMacroOutputTarget::EditorPrint), "e");
    // A whole number gets one blank and no decimals, but 8.5 is laid out in eight columns as Print
    // does it.
    EXPECT_EQ(LinesOf(TMacroOutputTarget::EditorDebug), " 8/     8.5x 2000");
    EXPECT_EQ(LinesOf(TMacroOutputTarget::EditorStatus), "s12.5");
    // Lines gathers over all three runs, so a lone "p" proves that neither later run printed on
    // the page.
    EXPECT_EQ(LinesOf(TMacroOutputTarget::PrintMemo), "p");
}

TEST_F(OutputBuiltinsTest, WithoutTheEditorDebugAndStatusLinesAreDropped) {
    MainState.MacroKind = 1;
    EXPECT_EQ(Run("begin Debugout(1); StatusOut('s') end"), "");
    EXPECT_EQ(LinesOf(TMacroOutputTarget::EditorDebug), "");
    EXPECT_EQ(LinesOf(TMacroOutputTarget::EditorStatus), "");
    // A list without a window drops its lines.
    SetMacroOutputSink(TMacroOutputTarget::EditorPrint, nullptr);
    EXPECT_EQ(Run("begin Print('x') end"), "");
}

TEST_F(OutputBuiltinsTest, WriteCommentWritesTheCommentLineInItsColour) {
    EXPECT_EQ(Run("begin WriteComment('x') end"), "");
    EXPECT_NE(MainState.CommentPanel.Text.find('x'), std::string::npos);
    EXPECT_EQ(MainState.CommentPanel.Font.Color, clRed);
    EXPECT_EQ(Run("begin WriteComment('y', 1) end"), "");
    EXPECT_NE(MainState.CommentPanel.Text.find('y'), std::string::npos);
    EXPECT_EQ(MainState.CommentPanel.Font.Color, ColorCodeToColor(1));
    EXPECT_EQ(Run("begin WriteComment end"), "実行エラー: 引数が 1 個必要です: WriteComment関数");
}

TEST_F(OutputBuiltinsTest, SetpausePausesOnlyTheEditorsRun) {
    EXPECT_EQ(Run("begin setpause end"), "実行エラー: 引数が 1 個必要です: setpause関数");
    MainState.MacroKind = 1;
    EXPECT_EQ(Run("begin setpause(0) end"), "");
    EXPECT_FALSE(MainState.MacroPaused);
    TBiMLp biml;
    RegisterKabuFunctions(biml);
    // The first setpause(1) stops the run with rsPaused, so the second one is not reached. The
    // parser is built by hand because the test needs that state, which the text from Run does not
    // show.
    EXPECT_EQ(biml.Run("begin setpause(1); setpause(1) end"), TBaseBiML::rsPaused);
    EXPECT_TRUE(MainState.MacroPaused);
    // The run is still paused here and is ended before biml goes out of scope.
    biml.Abort();
}
