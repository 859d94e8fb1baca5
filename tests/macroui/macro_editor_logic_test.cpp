// The editor window's rules without a window: the proposed file name, the kind's file
// extension, the message's scroll row and text, the completion prefix and the stored folder.
#include "macroui/macro_editor_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(MacroEditorLogicTest, ProposedNameComesFromTheFirstSisuNameRow) {
    EXPECT_EQ(ProposedMacroName({"var a;\r", "  sisu name := 'Mine' ;\r", "SisuName:='Other';\r"}), "'Mine'");
    // The last row has no line end: its last character (the ";") goes.
    EXPECT_EQ(ProposedMacroName({"SISUNAME:=Trend;"}), "Trend");
    EXPECT_EQ(ProposedMacroName({"a:=1;\r", "b:=2;"}), "");
    EXPECT_EQ(ProposedMacroName({"SisuName:=\r"}), "");
}

TEST(MacroEditorLogicTest, FileTakesTheKindsExtension) {
    const struct {
        const char* Name;
        int32_t Kind;
        const char* Expected;
    } cases[] = {
        {"/d/mine.S5", 3, "/d/mine.s3"}, {"/d/mine", 1, "/d/mine.s1"}, {"/d/a.s1.s2", 2, "/d/a.s2.s2"},
        {"/d/x.txt", 5, "/d/x.txt.s5"},  {"/d/M.S3", 3, "/d/M.s3"},
    };
    for (const auto& c : cases) EXPECT_EQ(MacroFileWithKindExt(c.Name, c.Kind), c.Expected) << c.Name;
    EXPECT_EQ(MacroFileFilter(4), "マクロ(*.s4)");
    EXPECT_EQ(MacroFileFilter(6), "");
}

TEST(MacroEditorLogicTest, MessageRowsAndText) {
    const std::pair<int32_t, int32_t> rows[] = {{0, 0}, {7, 0}, {10, 0}, {11, 10}, {15, 10}, {20, 10}, {21, 11}, {33, 23}};
    for (const auto& [line, top] : rows) EXPECT_EQ(EditorMessageTopRow(line), top) << line;
    EXPECT_EQ(EditorMessageText(33, "エラー"), " 33行目 エラー");
    EXPECT_EQ(EditorMessageText(0, "エラー"), "エラー");
}

TEST(MacroEditorLogicTest, CompletionPrefixIsTheCharacterLeftOfTheCaret) {
    EXPECT_EQ(CompletionPrefix("a:=c"), "C");
    EXPECT_EQ(CompletionPrefix("a:= "), "");
    EXPECT_EQ(CompletionPrefix(""), "");
    EXPECT_EQ(CompletionPrefix("x\t"), "");
    // A double-byte character counts whole.
    const std::string kana = "a=あ";
    EXPECT_EQ(CompletionPrefix(kana), "あ");
    EXPECT_EQ(LastCharStart(kana), 2u);
}

TEST(MacroEditorLogicTest, FolderLongerThanTheFieldIsNotStored) {
    std::string folder = "old";
    EXPECT_TRUE(MacroFolderOf("/home/u/macros/a.s1", folder));
    EXPECT_EQ(folder, "/home/u/macros");
    const std::string deep = "/" + std::string(100, 'd');
    folder = "old";
    EXPECT_FALSE(MacroFolderOf(deep + "/a.s1", folder));
    EXPECT_EQ(folder, "old");
    EXPECT_TRUE(MacroFolderOf(std::string(100, 'd') + "/a.s1", folder));
}
