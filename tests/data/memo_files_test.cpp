/*
 * Checks the memo files kept per stock and the shared comment list. A memo belongs to a table
 * index and is stored under the code of that entry, so the fixture fills two codes first. Loading
 * a memo replaces the given list, while loading comments appends to MainState.CommentList.
 */
#include "data/memo_files.h"

#include "small_file_fixture.h"

namespace {

class MemoFiles : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        MeigaraList->Rec[1].Code = 1301;
        MeigaraList->Rec[2].Code = 7203;
    }
};

TEST_F(MemoFiles, SavedNonEmptyLinesLoadBack) {
    TStringList memo;
    memo.Lines = {"決算発表", "", "目標 ３５００円"};
    SaveMemoFile(1, memo);
    // The empty line is dropped on saving, so a memo with gaps does not load back unchanged.
    EXPECT_EQ("決算発表\r\n目標 ３５００円\r\n", Read("1301.MEM"));

    TStringList loaded;
    EXPECT_TRUE(LoadMemoFile(1, loaded));
    // The extra parentheses keep the macro from splitting at the comma inside the braces.
    EXPECT_EQ((std::vector<std::string>{"決算発表", "目標 ３５００円"}), loaded.Lines);
}

TEST_F(MemoFiles, LoadSplitsEveryLineEndAndReplacesTheList) {
    Write("7203.MEM", "a\nb\rc\r\n\r\nd");
    TStringList list;
    list.Lines = {"old"};
    EXPECT_TRUE(LoadMemoFile(2, list));
    // LF, CR and CRLF each end a line, and unlike saving, loading keeps the empty line.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "", "d"}), list.Lines);

    Write("7203.MEM", "");
    EXPECT_FALSE(LoadMemoFile(2, list));
    EXPECT_TRUE(list.Empty());
}

TEST_F(MemoFiles, MissingFileLeavesTheListAndAnswersByIt) {
    TStringList list;
    EXPECT_FALSE(LoadMemoFile(1, list));
    EXPECT_TRUE(list.Empty());
    list.Lines = {"kept"};
    // The result tells whether the list has lines afterwards, not whether a file was read.
    EXPECT_TRUE(LoadMemoFile(1, list));
    EXPECT_EQ(1, list.Count());
}

TEST_F(MemoFiles, EmptyListDeletesTheFileOrWritesAnEmptyOne) {
    Write("1301.MEM", "memo\r\n");
    SaveMemoFile(1, TStringList{});
    EXPECT_FALSE(Exists("1301.MEM"));

    // With no file left to delete, the same call creates an empty one.
    SaveMemoFile(1, TStringList{});
    ASSERT_TRUE(Exists("1301.MEM"));
    EXPECT_EQ("", Read("1301.MEM"));
}

TEST_F(MemoFiles, RewriteReplacesTheFileWholeAndLeavesNoWorkFile) {
    Write("1301.MEM", "an old memo that is longer than the new one\r\n");
    TStringList memo;
    memo.Lines = {"new"};
    SaveMemoFile(1, memo);
    EXPECT_EQ("new\r\n", Read("1301.MEM"));
    EXPECT_EQ(1u, FileCount());
}

TEST_F(MemoFiles, IndexesOutsideTheListTouchNoFile) {
    TStringList memo;
    memo.Lines = {"x"};
    // Valid indexes run from 1 to MaxMeigaraCount; these lie just outside.
    for (int32_t index : {0, -1, MaxMeigaraCount + 1}) {
        EXPECT_EQ("", MemoFileName(index));
        SaveMemoFile(index, memo);
        TStringList list;
        EXPECT_FALSE(LoadMemoFile(index, list));
    }
    EXPECT_EQ(0u, FileCount());
}

TEST_F(MemoFiles, CommentListComesFromTheDataFolderElseTheProgramFolder) {
    Settings.DataDir = PathText(Dir() / "data");
    Write("Comment.Lst", "program 1\r\nprogram 2\r\n");
    MainState.CommentList.Add("already there");
    EXPECT_TRUE(LoadCommentList());
    EXPECT_EQ((std::vector<std::string>{"already there", "program 1", "program 2"}),
              MainState.CommentList.Lines);

    // Once this file exists, the one in the program folder is not read.
    Write("data/Comment.Lst", "data 1\r\n");
    MainState.CommentList.Clear();
    EXPECT_TRUE(LoadCommentList());
    EXPECT_EQ((std::vector<std::string>{"data 1"}), MainState.CommentList.Lines);
}

TEST_F(MemoFiles, CommentListWithNoFileAnswersFalse) {
    MainState.CommentList.Add("kept");
    // Unlike LoadMemoFile, a missing file gives false even when the list has lines.
    EXPECT_FALSE(LoadCommentList());
    EXPECT_EQ(1, MainState.CommentList.Count());
}

}  // namespace
