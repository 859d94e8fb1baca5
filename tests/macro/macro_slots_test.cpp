// Macro slot files: the kinds' table, the names and full-canvas conditions picked out of
// the editor's text, the writer with its settings and menu captions, its failure that
// leaves everything as it was, and a slot file spelled in another letter case.
#include "macro/macro_slots.h"

#include "data/macro_slot_files.h"
#include "platform/atomic_file.h"
#include "state/main_state.h"
#include "state/settings_record.h"
#include "state/user_chart_state.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test runs on a temporary data folder of its own and on reset globals. SetUp saves Settings
// before clearing it and TearDown puts it back, so flags and names written by one test do not
// reach the next. Write and Caption go through those globals, while Read goes to the folder
// itself.
class MacroSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        *saved_ = Settings;
        Settings = TSettingsRec{};
        Settings.DataDir = Dir().string();
        InitMainState();
        UserChartState = TUserChartState{};
    }
    void TearDown() override {
        FreeMainState();
        UserChartState = TUserChartState{};
        Settings = *saved_;
    }
    fs::path Dir() const { return fs::path(dir_.path().toStdString()); }
    static std::string Caption(const std::string& item) { return MainState.MenuItemStates.CaptionOf(item); }
    // The writer is handed only the path and the text, so the kind and slot whose name, flag and
    // caption are to change are set in the globals first. Returns the writer's own success flag.
    static bool Write(int32_t kind, int32_t slot, const std::string& text) {
        MainState.MacroKind = kind;
        UserChartState.CurSlot = slot;
        return WriteMacroSlot(MacroSlotFileName(kind, slot), text);
    }
    std::string Read(const std::string& name) const {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(Dir() / name, bytes)) << name;
        return bytes;
    }

    QTemporaryDir dir_;
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
};

TEST_F(MacroSlotsTest, KindTable) {
    // Index 0 is a filler so that the index equals the kind. The loop uses the kind as the slot as
    // well, so its five steps cover the five stems and the five letters: kind 3 with slot 3 gives
    // JokenC.sim.
    const char* const names[6] = {nullptr, "ChartA.sim", "SisuB.sim", "JokenC.sim", "SearchD.sim", "BkTestE.sim"};
    for (int32_t kind = 1; kind <= 5; ++kind) {
        EXPECT_EQ(MacroSlotName(kind, kind), names[kind]);
        EXPECT_EQ(MacroSlotFileName(kind, kind), Dir().string() + "/" + names[kind]);
    }
    // One step below and one above the range 1 to 5, first for the kind and then for the slot;
    // both look-ups must answer with nothing.
    for (const auto& [kind, slot] : {std::pair{0, 1}, std::pair{6, 1}, std::pair{1, 0}, std::pair{1, 6}}) {
        EXPECT_EQ(MacroSlotFileName(kind, slot), "") << kind << "," << slot;
        EXPECT_EQ(MacroSlotShownFlag(kind, slot), nullptr);
    }
    EXPECT_EQ(MacroSlotShownFlag(1, 2), &Settings.UserChart2Flag);
    EXPECT_EQ(MacroSlotShownFlag(3, 5), &Settings.SgnUser5Flag);
    EXPECT_EQ(MacroSlotShownFlag(5, 1), &Settings.BackTest1Flag);
    EXPECT_EQ(MacroRememberedSlot(2), &Settings.MacroUserSisuEditNo);
    // Searches and back-tests remember one slot between them.
    EXPECT_EQ(MacroRememberedSlot(4), &Settings.MacroUserSearchEditNo);
    EXPECT_EQ(MacroRememberedSlot(5), &Settings.MacroUserSearchEditNo);
    EXPECT_EQ(MacroRememberedSlot(0), nullptr);

    // The editor's first checked box names the slot.
    MainState.MacroKind = 2;
    EXPECT_EQ(CurrentSlotPath(), "");
    // Two boxes are checked to show that the lowest index wins: slot 2 gives the letter B, though
    // box 4 is set too. Clearing the kind below empties the path while both boxes stay checked.
    UserChartState.SlotChecked[4] = UserChartState.SlotChecked[2] = true;
    EXPECT_EQ(CurrentSlotPath(), Dir().string() + "/SisuB.sim");
    MainState.MacroKind = 0;
    EXPECT_EQ(CurrentSlotPath(), "");
}

TEST_F(MacroSlotsTest, NameAndFullCanvasOfTheText) {
    struct Case {
        std::vector<std::string> Lines;
        std::string Name;
        bool FullCanvas;
    };
    // The two readers follow different rules. The name drops blanks after the ":=" and then one
    // closing character, whatever it is, so "Spaced ;" keeps its trailing blank. A commented line
    // can give the name but not the full-canvas flag, and a line with FullCanvas but no ":=" is
    // passed over instead of deciding.
    const Case cases[] = {
        {{"SisuName:= Big Wave;", "FullCanvas:=on;", "begin", "end;"}, "Big Wave", true},
        {{"", "  sisuname := 'Quoted';", "fullcanvas:=TRUE;"}, "'Quoted'", true},
        {{"SisuName:=Spaced ;"}, "Spaced ", false},  // only the closing character goes
        {{"// SisuName:=Old;", "SisuName:=New;"}, "Old", false},  // a comment counts for the name
        {{"SisuName is below", "SisuName:=x", "FullCanvas:=off;"}, "", false},  // "x" is taken for the ";"
        {{"SisuName:=名前"}, "名", false},  // the last character goes whole
        {{"//FullCanvas:=on;", "FullCanvas:=on;"}, "", true},
        {{"FullCanvas:=off;", "FullCanvas:=on;"}, "", false},  // the first line decides
        {{"FullCanvas", "FullCanvas:=true;"}, "", true},
        {{"begin", "end;"}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Lines.back());
        EXPECT_EQ(GetEditorSisuName(c.Lines), c.Name);
        EXPECT_EQ(GetEditorFullCanvas(c.Lines), c.FullCanvas);
    }
    EXPECT_EQ(MacroTextLines("a\r\nb\r\n\r\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST_F(MacroSlotsTest, UserChartSlotWritesBytesNameCaptionAndFullCanvas) {
    const std::string text = "SisuName:= Big Wave;\r\nFullCanvas:=on;\r\nbegin\r\nend;";
    ASSERT_TRUE(Write(1, 4, text));
    EXPECT_EQ(Read("ChartD.sim"), text);
    EXPECT_EQ(Settings.UserChart4Name.Str(), "Big Wave");
    EXPECT_EQ(Caption("mnUserChart4"), "ﾕｰｻﾞｰﾁｬｰﾄD(Big Wave)");
    EXPECT_TRUE(Settings.FullCanvas4Flag);
    // The second write must undo what the first one set: with no name line the stored name is
    // emptied and the caption falls back to the star, and a commented-out FullCanvas line counts
    // as off.
    ASSERT_TRUE(Write(1, 4, "//FullCanvas:=on;\r\nbegin\r\nend;"));
    EXPECT_FALSE(Settings.FullCanvas4Flag);
    EXPECT_EQ(Settings.UserChart4Name.Str(), "");
    EXPECT_EQ(Caption("mnUserChart4"), "ﾕｰｻﾞｰﾁｬｰﾄD(★)");
    EXPECT_EQ(Caption("mnUserChart1"), "");  // other slots untouched
}

TEST_F(MacroSlotsTest, SimulationIndicatorAndSearchSlots) {
    // Both flags are raised beforehand so that a simulation slot that touched them would show:
    // slot 5 is written with FullCanvas:=off, and neither flag may drop.
    Settings.FullCanvas1Flag = Settings.FullCanvas5Flag = true;
    ASSERT_TRUE(Write(3, 5, "SisuName:=Cross;\r\nFullCanvas:=off;\r\nbegin\r\nend;"));
    EXPECT_EQ(Settings.Sim5Name.Str(), "Cross");
    EXPECT_EQ(Caption("mnSGNUser5"), "ｼﾐｭﾚｼｮｰﾝE(Cross)");
    EXPECT_TRUE(Settings.FullCanvas1Flag && Settings.FullCanvas5Flag);
    ASSERT_TRUE(Write(3, 5, "begin\r\nend;"));
    EXPECT_EQ(Caption("mnSGNUser5"), "ｼﾐｭﾚｰｼｮﾝE(★)");

    // User indicator slot A, shown by indicator 1: every submenu's slot A item and the
    // indicator's entry; the entry is checked while a pane shows user indicator 1.
    Settings.UserSisuNo1 = 1;
    Settings.UserSisuNo2 = 3;
    Settings.MaxSisu = 2;
    Settings.SisuKinds[2] = 23;
    ASSERT_TRUE(Write(2, 1, "begin\r\nend;"));
    for (const char* item : {"mnUser11", "mnUser21", "mnUser31", "mnUser41", "mnUser51"})
        EXPECT_EQ(Caption(item), "ﾕｰｻﾞｰ指数A(★)") << item;
    EXPECT_EQ(Caption("mnUserSisu1"), "ﾕｰｻﾞｰ指数1(★)");
    EXPECT_TRUE(MainState.mnUserSisu[1]);
    EXPECT_FALSE(MainState.mnUserSisu[2]);
    ASSERT_TRUE(Write(2, 3, "SisuName:=Wave;\r\nbegin\r\nend;"));
    EXPECT_EQ(Caption("mnUser53"), "ﾕｰｻﾞｰ指数C(Wave)");
    EXPECT_EQ(Caption("mnUserSisu2"), "ﾕｰｻﾞｰ指数2(Wave)");
    EXPECT_EQ(Caption("mnUserSisu1"), "ﾕｰｻﾞｰ指数1(★)");

    // Searches and back-tests keep their names only.
    const std::size_t items = MainState.MenuItemStates.Items().size();
    ASSERT_TRUE(Write(4, 2, "SisuName:=Find;\r\nbegin\r\nend;"));
    ASSERT_TRUE(Write(5, 2, "SisuName:=Test;\r\nbegin\r\nend;"));
    EXPECT_EQ(Settings.Search2Name.Str(), "Find");
    EXPECT_EQ(Settings.BackTest2Name.Str(), "Test");
    EXPECT_EQ(MainState.MenuItemStates.Items().size(), items);
}

TEST_F(MacroSlotsTest, LongNameIsCutAtACharacterBoundary) {
    // Bytes 30 and 31 form one double-byte character.
    const std::string name = std::string(29, 'N') + "波" + "XYZ";
    // 29 single bytes, one double-byte character and 3 more make 34. The sum holds only while the
    // literal is stored in a double-byte encoding; in UTF-8 the same character takes three bytes
    // and the cut below would meet it differently.
    ASSERT_EQ(name.size(), 34u);
    ASSERT_TRUE(Write(1, 1, "SisuName:=" + name + ";\r\nbegin\r\nend;"));
    // A plain cut at 30 bytes would keep half of the character, so the whole character goes and 29
    // bytes stay. With 34 single-byte letters all 30 are used. The caption still shows the full
    // name.
    EXPECT_EQ(Settings.UserChart1Name.Str(), std::string(29, 'N'));
    EXPECT_EQ(Caption("mnUserChart1"), "ﾕｰｻﾞｰﾁｬｰﾄA(" + name + ")");
    ASSERT_TRUE(Write(1, 1, "SisuName:=" + std::string(34, 'M') + ";"));
    EXPECT_EQ(Settings.UserChart1Name.Str(), std::string(30, 'M'));
}

TEST_F(MacroSlotsTest, FailedWriteLeavesFileNamesAndCaptions) {
    ASSERT_TRUE(Write(1, 2, "SisuName:=Kept;\r\nFullCanvas:=on;\r\nbegin\r\nend;"));
    // The data folder is gone: a file stands where it was.
    const fs::path data = Dir() / "Data";
    ASSERT_TRUE(WriteFileAtomically(data, "not a folder"));
    Settings.DataDir = data.string();
    // The new text has another name and no FullCanvas line, so an update made in spite of the
    // failed write would change the name, the flag or the caption checked below.
    EXPECT_FALSE(Write(1, 2, "SisuName:=Lost;\r\nbegin\r\nend;"));
    EXPECT_EQ(Settings.UserChart2Name.Str(), "Kept");
    EXPECT_TRUE(Settings.FullCanvas2Flag);
    EXPECT_EQ(Caption("mnUserChart2"), "ﾕｰｻﾞｰﾁｬｰﾄB(Kept)");
    EXPECT_FALSE(WriteMacroSlot("", "SisuName:=None;"));
    EXPECT_EQ(Settings.UserChart2Name.Str(), "Kept");
    Settings.DataDir = Dir().string();
    EXPECT_EQ(Read("ChartB.sim"), "SisuName:=Kept;\r\nFullCanvas:=on;\r\nbegin\r\nend;");
}

TEST_F(MacroSlotsTest, SlotFileInAnotherLetterCaseIsTheSlotsFile) {
    ASSERT_TRUE(WriteFileAtomically(Dir() / "chartb.SIM", "ORGCHART:=OFF;\r\nSETLEFTDATANUM:=7;"));
    int32_t left = 0;
    std::string joined;
    ReadUserChartMacro(MacroSlotFileName(1, 2), left, joined);
    EXPECT_EQ(left, 7);
    ASSERT_TRUE(Write(1, 2, "SisuName:=B;\r\nbegin\r\nend;"));
    EXPECT_EQ(Read("chartb.SIM"), "SisuName:=B;\r\nbegin\r\nend;");
    // The slot's path is spelled ChartB.sim. A second file of that name beside chartb.SIM, or a
    // temporary one left by the writer, would make this list longer than the one expected name.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(Dir())) files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"chartb.SIM"});
}

}  // namespace
