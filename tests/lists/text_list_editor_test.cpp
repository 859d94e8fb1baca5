// The text-list editor "テキスト管理銘柄リストの編集": the five list columns read from and
// written back to the configured files, the popup commands, drag and drop, and the
// dialog opened through ShowModalForm.
#include "lists/text_list_form.h"

#include "data/watch_lists.h"
#include "fixtures/recording_main_window_services.h"
#include "list_dialog_fixture.h"
#include "lists/text_list_files.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <filesystem>

namespace {

// Five known issues at indexes 1 to 5 and ten list paths in the program folder are set up for each
// test. The tests fill the files, let the editor read them into its grid, work on cells given as
// column and row, and then compare the grid, the files, the watch list flags and the calls
// recorded by window_.
class TextListEditorTest : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        AddIssue(1, 1301, "見本水産", "見本水産株式会社");
        AddIssue(2, 6758, "ソニーＧ", "ソニーグループ");
        AddIssue(3, 7203, "トヨタ", "トヨタ自動車");
        AddIssue(4, 8306, "三菱ＵＦＪ", "三菱ＵＦＪ");
        AddIssue(5, 9984, "ＳＢＧ", "ソフトバンクグループ");
        for (int n = 1; n <= 10; ++n) SetPath(n, PathText(Program()) + "/text" + std::to_string(n) + ".lst");
    }
    static void SetPath(int n, const std::string& path) {
        // The settings hold ten separate fields, so the table of pointers makes them reachable by
        // number; n must lie between 1 and 10.
        ShortString<255>* fields[] = {&Settings.TextFileList1, &Settings.TextFileList2,
                                      &Settings.TextFileList3, &Settings.TextFileList4,
                                      &Settings.TextFileList5, &Settings.TextFileList6,
                                      &Settings.TextFileList7, &Settings.TextFileList8,
                                      &Settings.TextFileList9, &Settings.TextFileList10};
        *fields[n - 1] = path;
    }
    // Blank cells are skipped, so the result shows the order of the entries but not the rows they
    // stand in.
    static std::vector<std::string> Column(const TTextListEditor& editor, int col) {
        std::vector<std::string> cells;
        for (int r = 1; r < editor.Grid.RowCount(); ++r)
            if (!editor.Grid.At(col, r).empty()) cells.push_back(editor.Grid.At(col, r));
        return cells;
    }

    // window_ must be declared before scopedWindow_: the scope takes its address and, being
    // destroyed first, ends while the recorder still exists.
    TRecordingMainWindowServices window_;
    TScopedMainWindowServices scopedWindow_{&window_};
};

TEST_F(TextListEditorTest, ColumnsReadKnownCodesAndOkWritesThemBackWithTheShortNames) {
    // The code may be followed by a comma, a colon or nothing. 1234 is no known issue and is
    // dropped, and the names in the file give way to the short names of the list.
    WriteFile("text1.lst", "6758,ソニー\r\n  1234,不明\r\n1301:a:b\r\n7203\r\n");
    TTextListEditor editor;
    editor.Open();
    // Only text1.lst was written above, yet all ten files exist once the editor has opened.
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(std::filesystem::exists(Program() / ("text" + std::to_string(n) + ".lst"))) << n;
    EXPECT_EQ(Column(editor, 1), (std::vector<std::string>{"6758:ソニーＧ", "1301:見本水産", "7203:トヨタ"}));
    EXPECT_EQ(editor.Grid.At(0, 0), "No.");
    EXPECT_EQ(editor.Grid.At(1, 0), "Text1.lst");
    EXPECT_EQ(editor.Grid.At(0, 7), "   7");
    EXPECT_EQ(editor.Grid.RowCount(), TextListEditorRows + 1);

    // Only the first colon becomes a comma when written, so the second stays part of the name; the
    // next cell has no colon and is written unchanged.
    editor.Grid.Cell(2, 1) = "8306:三菱:ＵＦＪ";  // a pasted line with two colons
    editor.Grid.Cell(2, 2) = "9984 ＳＢＧ";
    EXPECT_TRUE(editor.Ok());
    EXPECT_EQ(ReadFile("text1.lst"), "6758,ソニーＧ\r\n1301,見本水産\r\n7203,トヨタ\r\n");
    EXPECT_EQ(ReadFile("text2.lst"), "8306,三菱:ＵＦＪ\r\n9984 ＳＢＧ\r\n");
    EXPECT_EQ(ReadFile("text3.lst"), "");  // no entries: left as it was
    EXPECT_EQ(window_.Count("RebuildTextListMenus"), 1);
    EXPECT_EQ(window_.Count("ShowMeigaraChart"), 0);
}

TEST_F(TextListEditorTest, AListInAnotherFolderIsWrittenThereAndKeepsItsPath) {
    const std::filesystem::path other = Program() / "other";
    std::filesystem::create_directories(other);
    const std::string path = PathText(other / "mine.lst");
    SetPath(2, path);
    WriteFile("other/mine.lst", "7203,トヨタ\r\n");
    TTextListEditor editor;
    editor.Open();
    EXPECT_EQ(Column(editor, 2), std::vector<std::string>{"7203:トヨタ"});
    editor.Press(2, 1);
    // The text goes in at the pressed row and pushes 7203 down. It carries no name and gets none
    // in the file.
    editor.Paste("9984\r\n");
    editor.Ok();
    EXPECT_EQ(Settings.TextFileList2.Str(), path);
    EXPECT_EQ(ReadFile("other/mine.lst"), "9984\r\n7203,トヨタ\r\n");
    // The file of the default name stays empty, so the column was written only to its configured
    // path.
    EXPECT_EQ(ReadFile("text2.lst"), "");

    // A file that cannot be written is named; the other columns are still written.
    SetPath(2, PathText(Program() / "missing" / "mine.lst"));
    editor.Open();
    editor.Grid.Cell(2, 1) = "1301:見本水産";
    editor.Grid.Cell(3, 1) = "6758:ソニーＧ";
    // Column 2 fails and makes the result false, but column 3 comes after it and is still written.
    EXPECT_FALSE(editor.Ok());
    EXPECT_EQ(Messages.Texts().back(), "[" + PathText(Program() / "missing" / "mine.lst") + "]ファイルを作成できません。");
    EXPECT_EQ(ReadFile("text3.lst"), "6758,ソニーＧ\r\n");
}

TEST_F(TextListEditorTest, PasteInsertsKnownLinesInOrderAndRefusesLongTexts) {
    WriteFile("text1.lst", "1301\r\n6758\r\n7203\r\n8306\r\n9984\r\n");
    TTextListEditor editor;
    editor.Open();
    editor.Paste("1301\r\n");
    EXPECT_EQ(Messages.BeepCount(), 1);  // no press yet
    editor.Press(1, 2);
    // Picked is the index of the issue in the list, not the grid row; here both happen to be 2.
    EXPECT_EQ(editor.Picked, 2);
    // The lines may end in CR LF, LF or nothing. 0000 is dropped, and the other three keep their
    // pasted text and order from row 2 on, pushing 6758 and the rest down.
    editor.Paste("9984 one\r\n0000 unknown\r\n8306 two\n7203 three");
    EXPECT_EQ(Column(editor, 1), (std::vector<std::string>{"1301:見本水産", "9984 one", "8306 two", "7203 three",
                                                           "6758:ソニーＧ", "7203:トヨタ", "8306:三菱ＵＦＪ",
                                                           "9984:ＳＢＧ"}));
    std::string longText;
    for (int k = 0; k < 501; ++k) longText += "1301\r\n";
    // The 501 lines, 3006 bytes, are refused as a whole and the 8 entries stay, while the 600
    // bytes pasted below are accepted.
    editor.Paste(longText);
    EXPECT_EQ(Column(editor, 1).size(), 8u);
    // A full column grows instead of losing its last entry.
    std::string hundred;
    for (int k = 0; k < TextListEditorRows; ++k) hundred += "1301\r\n";
    editor.Press(1, 1);
    editor.Paste(hundred);
    // 8 entries plus 100 pasted ones make 108, more than the rows the grid opened with.
    EXPECT_EQ(Column(editor, 1).size(), 108u);
    EXPECT_EQ(Column(editor, 1).back(), "9984:ＳＢＧ");
    editor.Press(1, 1);
    // 12 characters are two copied lines, four digits and CR LF each.
    EXPECT_EQ(editor.CopyText().substr(0, 12), "1301\r\n1301\r\n");
}

TEST_F(TextListEditorTest, CodeEntryRefusesADuplicateInItsColumnOnly) {
    WriteFile("text1.lst", "6758\r\n");
    TTextListEditor editor;
    editor.Open();
    // Each EnterCode call takes one answer: 6758 is already in column 1 and brings the message,
    // 9999 is unknown and changes nothing, and 7203 goes in above 6758.
    Messages.InputAnswers = {{"6758"}, {"9999"}, {"7203"}};
    editor.EnterCode();  // no press: column 1, row 1
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"すでに同じ銘柄が登録されています。"});
    EXPECT_EQ(Messages.Inputs[0].Title, "銘柄コード");
    EXPECT_EQ(Messages.Inputs[0].Prompt, "銘柄コード(4桁)を入力してください。");
    editor.EnterCode();  // unknown
    editor.EnterCode();
    EXPECT_EQ(Column(editor, 1), (std::vector<std::string>{"7203:トヨタ", "6758:ソニーＧ"}));
    // 7203 is the issue at index 3, so a successful entry also picks it.
    EXPECT_EQ(editor.Picked, 3);
    editor.Grid.Cell(2, 3) = "1301:見本水産";
    editor.Press(2, 3);
    Messages.InputAnswers = {{"6758"}};
    editor.EnterCode();
    EXPECT_EQ(Column(editor, 2), (std::vector<std::string>{"6758:ソニーＧ", "1301:見本水産"}));
    // 6758 also stands in column 1, but column 2 took it: the only message is still the one from
    // the first call.
    EXPECT_EQ(Messages.Texts().size(), 1u);
}

TEST_F(TextListEditorTest, DragAndDropKeepsTheOwnTextOnlyWithinItsColumn) {
    TTextListEditor editor;
    editor.Open();
    editor.Grid.Cell(1, 1) = "1301 pasted";
    editor.Grid.Cell(1, 2) = "6758:ソニーＧ";
    editor.Grid.Cell(2, 1) = "7203:トヨタ";
    editor.Press(1, 1);
    // Releasing on the pressed cell is a plain click and moves nothing.
    EXPECT_FALSE(editor.Release(1, 1));
    EXPECT_TRUE(editor.Release(1, 3));  // below the next entry: it moved up first
    EXPECT_EQ(Column(editor, 1), (std::vector<std::string>{"6758:ソニーＧ", "1301 pasted"}));
    // The dropped entry stands in row 3 with row 2 left blank, a gap that Column does not show.
    editor.Press(1, 3);
    EXPECT_TRUE(editor.Release(2, 1));
    EXPECT_EQ(Column(editor, 1), std::vector<std::string>{"6758:ソニーＧ"});
    // In the other column the entry is rewritten as code and short name, so "pasted" is lost, and
    // it goes in above 7203.
    EXPECT_EQ(Column(editor, 2), (std::vector<std::string>{"1301:見本水産", "7203:トヨタ"}));
    EXPECT_TRUE(MainState.ListsChanged);
    editor.Press(2, 5);  // an empty cell picks nothing
    EXPECT_FALSE(editor.Release(1, 1));
}

TEST_F(TextListEditorTest, DeletingTakesTheIssueOutOfTheWatchListOfTheColumn) {
    WriteFile("text3.lst", "7203\r\n6758\r\n");
    WriteFile("text4.lst", "1301\r\n");
    // Issues 3 and 2, the two in text3.lst, are put in watch list 3, which belongs to column 3.
    // Issue 2 is also in list 1, to show that other lists are left alone.
    SetChumokuFlag(3, 3);
    SetChumokuFlag(2, 3);
    SetChumokuFlag(2, 1);
    TTextListEditor editor;
    editor.Open();
    editor.DeleteOne();
    EXPECT_EQ(Messages.BeepCount(), 1);
    editor.Press(3, 1);
    editor.DeleteOne();
    // One deletion removes the entry from the grid and its issue from watch list 3.
    EXPECT_EQ(Column(editor, 3), std::vector<std::string>{"6758:ソニーＧ"});
    EXPECT_FALSE(IsChumokuMeigara(3, 3));

    editor.Press(3, 1);
    Messages.Answers = {TMsgAnswer::Ok};
    editor.DeleteAll();
    EXPECT_EQ(Messages.Texts().back(), "指定種別の注目銘柄を全て削除します。\r\nいいですか？");
    EXPECT_TRUE(Column(editor, 3).empty());
    EXPECT_FALSE(IsChumokuMeigara(2, 3));
    EXPECT_TRUE(IsChumokuMeigara(2, 1));
    // The single deletion and the deletion of the whole column cause one recount between them.
    EXPECT_EQ(window_.Count("CountChumokuMembers"), 1);
    editor.Ok();
    EXPECT_EQ(ReadFile("text3.lst"), "7203\r\n6758\r\n");  // an emptied column keeps its file
    // The added name proves that Ok did write the other columns while it passed over the empty
    // one.
    EXPECT_EQ(ReadFile("text4.lst"), "1301,見本水産\r\n");
}

TEST_F(TextListEditorTest, SearchAddTakesTheIssueOutOfEveryColumnAndKeepsTheShownIssue) {
    WriteFile("text1.lst", "1301\r\n7203\r\n");
    WriteFile("text2.lst", "7203\r\n");
    // The registered function takes the place of the search dialog and reports 7203 as found by
    // setting the shown index to 3.
    RegisterModalForm("TSearchForm", [] { MainState.MeigaraIndex = 3; });
    MainState.MeigaraIndex = 5;
    TTextListEditor editor;
    editor.Open();
    editor.Press(2, 1);
    // 7203 is first taken out of the columns that hold it and then inserted at the pressed cell,
    // so it ends up only in column 2.
    editor.FindAndInsert();
    EXPECT_EQ(Column(editor, 1), std::vector<std::string>{"1301:見本水産"});
    EXPECT_EQ(Column(editor, 2), std::vector<std::string>{"7203:トヨタ"});
    // The search changed the shown index to 3; the editor puts back the 5 from before.
    EXPECT_EQ(MainState.MeigaraIndex, 5);
    EXPECT_EQ(editor.Picked, 3);
}

TEST_F(TextListEditorTest, TheDialogShowsTheColumnsAndOkShowsThePickedIssue) {
    WriteFile("text1.lst", "1301,見本水産\r\n6758,ソニー\r\n");
    // Starting at issue 1 makes the later change to issue 2 visible.
    MainState.MeigaraIndex = 1;
    Open<TTextListForm>("TTextListForm", [](TTextListForm& form) {
        EXPECT_EQ(form.windowTitle(), Q("テキスト管理銘柄リストの編集"));
        EXPECT_EQ(form.MeigaraGrid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Text1.lst"));
        // The model counts rows from 0 without the heading, so its row 1 is the editor's row 2.
        EXPECT_EQ(form.MeigaraGrid->model()->data(form.MeigaraGrid->model()->index(1, 1)).toString(),
                  Q("6758:ソニーＧ"));
        EXPECT_EQ(form.PopupMenu1->actions().size(), 6);
        // The mouse methods take column and editor row. Down and up on the same cell pick 6758
        // without dragging it.
        form.MeigaraGridMouseDown(1, 2);
        form.MeigaraGridMouseUp(1, 2);
        form.OKBtn->click();
    });
    EXPECT_EQ(ReadFile("text1.lst"), "1301,見本水産\r\n6758,ソニーＧ\r\n");
    // The OK button both writes the files and makes the picked issue, index 2, the shown one.
    EXPECT_EQ(MainState.MeigaraIndex, 2);
    EXPECT_EQ(window_.Count("ShowChartControls"), 1);
    EXPECT_EQ(window_.Count("ShowMeigaraChart"), 1);

    // A double click shows the picked issue and writes nothing.
    WriteFile("text1.lst", "7203\r\n");
    Open<TTextListForm>("TTextListForm", [](TTextListForm& form) {
        form.MeigaraGridMouseDown(1, 1);
        // The double click acts on the issue picked by the mouse press before it, so that call has
        // to come first.
        form.MeigaraGridDblClick();
        EXPECT_FALSE(form.isVisible());
    });
    // Writing would have added the short name after 7203; the bare code shows that the file was
    // left alone.
    EXPECT_EQ(ReadFile("text1.lst"), "7203\r\n");
    EXPECT_EQ(MainState.MeigaraIndex, 3);
}

}  // namespace
