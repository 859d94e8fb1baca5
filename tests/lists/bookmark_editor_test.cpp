// The bookmark editor "ブックマークの編集": how stored entries show in the grid and how
// rows are written back, the row commands, and the dialog opened through ShowModalForm.
#include "lists/bookmark_form.h"

#include "core/main_ini.h"
#include "fixtures/recording_main_window_services.h"
#include "list_dialog_fixture.h"
#include "lists/parse_list_caption.h"
#include "platform/ini_file.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

namespace {

// Each test starts with three issues whose numbers 1, 2 and 3 are what the index checks refer to,
// while codes such as 6758 appear in the cells and in the stored entries. Entries are stored
// before the editor opens, because it takes its rows from the ini file.
class BookMarkEditorTest : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        AddIssue(1, 1301, "見本水産", "見本水産株式会社");
        AddIssue(2, 6758, "ソニーＧ", "ソニーグループ");
        AddIssue(3, 7203, "トヨタ", "トヨタ自動車", 0, 1);  // delisted, still found by name
        // The dialog test ends on this index, although both rows it leaves in list 1 name issue 1.
        Settings.QNoBefore = 2;
    }
    // Keys count from 0 and grid rows from 1, so key 11 belongs to row 12.
    static void Store(int list, int key, const char* entry) {
        TIniFile(MainIniFileName())
            .WriteString("book_mark" + std::to_string(list), "book" + std::to_string(key), entry);
    }
    static std::string Stored(int list, int key) {
        return TIniFile(MainIniFileName())
            .ReadString("book_mark" + std::to_string(list), "book" + std::to_string(key), "<none>");
    }
    static std::vector<std::string> Row(const TTextGrid& grid, int row) {
        return {grid.At(1, row), grid.At(2, row), grid.At(3, row), grid.At(4, row)};
    }
    // Fills rows 1..40 of list 1 with the issue of code 1301.
    static void FillList1() {
        for (int k = 0; k < BookMarkGridRows; ++k) Store(1, k, "D/見本水産 [6Q1301]");
    }

    // Declared before the scope that takes its address, so it is built first and destroyed last.
    TRecordingMainWindowServices window_;
    TScopedMainWindowServices scopedWindow_{&window_};
};

// A stored entry goes to cells and back. Where the cells tell the whole entry, it is rebuilt from
// them: "D/ソニーＧ [6Q6758]" comes back as "[5D6758]". Where the kind cell stays blank, as for
// "[12Q6758]", the stored text is written back unchanged, so opening and leaving a list loses
// nothing.
TEST_F(BookMarkEditorTest, EntriesShowByKindAndAreWrittenBackWhatTheyCannotShowKept) {
    const struct {
        const char* Stored;
        std::vector<std::string> Cells;  // kind, code, name, period
        const char* Written;
    } cases[] = {
        {"D/ソニーＧ [6Q6758]", {"  株", "6758", " ソニーＧ", " 日"}, "D/ソニーＧ [5D6758]"},
        {"W/IBM [6U]", {" USA", "", " IBM", " 週"}, "W/IBM [6U]"},
        {"M/金 [6C1010000]", {"  商", "1010000", " 金", " 月"}, "M/金 [5C1010000]"},
        {"D/日経平均 [6T]", {"ﾃｷｽﾄ", "", " 日経平均", " 日"}, "D/日経平均[5T]"},
        // A two-digit width and a yearly period: neither shows, both are kept.
        {"Y/ソニーＧ [12Q6758]", {"", "", " ソニーＧ", ""}, "Y/ソニーＧ [12Q6758]"},
        {"D/古い形式 [6X1234]", {"", "", " 古い形式", " 日"}, "D/古い形式 [6X1234]"},
        {"------", {"----", "-------", "----------", "---"}, "----------"},
        {"", {"", "", "", ""}, ""},
    };
    for (size_t k = 0; k < std::size(cases); ++k) Store(2, static_cast<int>(k), cases[k].Stored);

    TBookMarkEditor editor;
    editor.Open();
    editor.ChangeList(2);
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(Row(editor.Grid, static_cast<int>(k) + 1), cases[k].Cells) << cases[k].Stored;

    // Another row changed: the whole list is written, every key present.
    editor.SelectedRow = 12;
    // Row 12 lies below the eight sample rows, so none of them is edited directly. The change
    // marks the list as altered, and leaving it through ChangeList is what writes it, so the
    // stored values can be checked only after that call.
    editor.CodeChanged("1301");
    editor.ChangeList(1);
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(Stored(2, static_cast<int>(k)), cases[k].Written) << cases[k].Stored;
    EXPECT_EQ(Stored(2, 11), "D/見本水産 [5D1301]");
    for (int k = 0; k < BookMarkGridRows; ++k) EXPECT_NE(Stored(2, k), "<none>") << k;
    // Key 40 would be a 41st row, one past the end of the grid.
    EXPECT_EQ(Stored(2, 40), "<none>");

    // What was kept still opens its issue.
    EXPECT_EQ(ParseListCaption("D/ソニーＧ [12Q6758]"), 2);
    // The rewritten form must lead to the same issue as the form it replaced.
    EXPECT_EQ(ParseListCaption(Stored(2, 0)), 2);
}

// Row 1 is taken, so 1301 lands in row 2 and the selection moves there. The next code is aimed at
// that same row, now filled, which is why 6758 brings up the question.
TEST_F(BookMarkEditorTest, CodesFillTheFirstEmptyRowThenAskBeforeOverwritingIt) {
    Store(1, 0, "D/ソニーＧ [6Q6758]");
    TBookMarkEditor editor;
    editor.Open();
    editor.CodeChanged("130");  // three characters do nothing yet
    EXPECT_FALSE(editor.Changed);
    // An unknown code of full length beeps without a message and takes no row, so 1301 still finds
    // row 2 empty.
    editor.CodeChanged("9999");
    EXPECT_EQ(Messages.BeepCount(), 1);
    editor.CodeChanged("1301");
    EXPECT_EQ(editor.SelectedRow, 2);
    EXPECT_EQ(Row(editor.Grid, 2), (std::vector<std::string>{"  株", "1301", " 見本水産", " 日"}));
    EXPECT_TRUE(Messages.Texts().empty());

    Messages.Answers = {TMsgAnswer::Cancel};
    editor.CodeChanged("6758");
    // ASSERT stops the test here, since the next line reads element 0.
    ASSERT_EQ(Messages.Texts().size(), 1u);
    EXPECT_EQ(Messages.Texts()[0], "既設の銘柄に上書きします。\r\nいいですか？");
    EXPECT_EQ(editor.Grid.At(2, 2), "1301");
    Messages.Answers = {TMsgAnswer::Ok};
    editor.CodeChanged("6758");
    EXPECT_EQ(editor.Grid.At(2, 2), "6758");
}

TEST_F(BookMarkEditorTest, RowCommandsMoveRowsWithWhatTheyKeepAndBeepWithoutASelection) {
    Store(1, 0, "W/IBM [6U]");
    Store(1, 1, "D/ソニーＧ [6Q6758]");
    TBookMarkEditor editor;
    editor.Open();
    // Four commands and the period command make five beeps with no row selected.
    for (auto command : {&TBookMarkEditor::UpClick, &TBookMarkEditor::DownClick,
                         &TBookMarkEditor::DeleteClick, &TBookMarkEditor::SpaceClick})
        (editor.*command)();
    editor.PeriodClick(2);
    EXPECT_EQ(Messages.BeepCount(), 5);

    editor.SelectedRow = 1;
    editor.UpClick();  // the top row cannot move up
    EXPECT_EQ(Messages.BeepCount(), 6);
    // The rows swap and the selection follows IBM to row 2, so the next period command turns its W
    // into M.
    editor.DownClick();
    EXPECT_EQ(editor.SelectedRow, 2);
    editor.PeriodClick(2);
    editor.SelectedRow = 1;
    // The blank row goes in at row 1 and pushes the rest down: ソニーＧ to row 2, IBM to row 3. IBM is
    // then stored under key 2 as "M/IBM [6U]", which shows that the part in brackets travelled
    // with the row through both moves.
    editor.SpaceClick();
    EXPECT_EQ(Row(editor.Grid, 1), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(editor.Grid.At(2, 2), "6758");
    editor.ChangeList(2);
    EXPECT_EQ(Stored(1, 0), "");
    EXPECT_EQ(Stored(1, 1), "D/ソニーＧ [5D6758]");
    EXPECT_EQ(Stored(1, 2), "M/IBM [6U]");

    editor.ChangeList(1);
    editor.SelectedRow = 1;
    // Deleting the blank row closes the gap, so both entries move up by one and row 3 is empty
    // again.
    editor.DeleteClick();
    EXPECT_EQ(editor.Grid.At(3, 1), " ソニーＧ");
    EXPECT_EQ(editor.Grid.At(3, 2), " IBM");
    EXPECT_EQ(editor.Grid.At(3, 3), "");
}

TEST_F(BookMarkEditorTest, SpaceOnAFullListAsksAndDropsTheLastRow) {
    FillList1();
    // Key 39 is row 40. Its different code makes it visible whether the last row was dropped.
    Store(1, 39, "D/ソニーＧ [6Q6758]");
    TBookMarkEditor editor;
    editor.Open();
    editor.SelectedRow = 3;
    Messages.Answers = {TMsgAnswer::Cancel};
    editor.SpaceClick();
    EXPECT_EQ(editor.Grid.At(2, 40), "6758");
    EXPECT_EQ(editor.Grid.At(2, 3), "1301");
    Messages.Answers = {TMsgAnswer::Ok};
    // After the yes, old row 3 is in row 4 and old row 39 in row 40, so row 40 shows 1301 instead
    // of 6758.
    editor.SpaceClick();
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>(2, "最後の銘柄は削除されます。\r\nいいですか？")));
    EXPECT_EQ(editor.Grid.At(2, 40), "1301");
    EXPECT_EQ(editor.Grid.At(3, 3), "");
    EXPECT_EQ(editor.Grid.At(2, 4), "1301");
}

TEST_F(BookMarkEditorTest, NameSearchIsByteWiseKeepsDelistedAndChoosesByCode) {
    TBookMarkEditor editor;
    std::vector<std::string> lines;
    EXPECT_FALSE(editor.SearchNames("", lines));
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"銘柄名を入力して下さい。"});
    ASSERT_TRUE(editor.SearchNames("ト", lines));
    // A result line is the code, the name and the issue number in brackets.
    EXPECT_EQ(lines, (std::vector<std::string>{"7203トヨタ[3]"}));
    AddIssue(301, 9001, "東武", "東武鉄道");
    AddIssue(303, 9005, "東急", "東急");  // after an empty slot beyond 300: not reached
    ASSERT_TRUE(editor.SearchNames("東", lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"9001東武[301]"}));

    Messages.Clear();
    editor.ChooseSearchLine("7203トヨタ[3]");
    EXPECT_EQ(editor.SourceIndex, 3);
    // No issue has code 1234, so the source falls back to 0, meaning none chosen, and AddClick
    // then refuses.
    editor.ChooseSearchLine("1234ない[9]");
    EXPECT_EQ(editor.SourceIndex, 0);
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"この銘柄はありません。"});
    editor.AddClick();
    EXPECT_EQ(Messages.Texts().back(), "先に転送元の銘柄を選んでください。");
}

TEST_F(BookMarkEditorTest, TheDialogEditsListOneAndEndsByRebuildingTheMenus) {
    Store(1, 0, "W/ソニーＧ [6Q6758]");
    Store(1, 1, "D/見本水産 [6Q1301]");
    Store(3, 0, "D/見本水産 [6Q1301]");
    Open<TBookMarkForm>("TBookMarkForm", [](TBookMarkForm& form) {
        EXPECT_EQ(form.windowTitle(), Q("ブックマークの編集"));
        EXPECT_EQ(form.TabControl1->count(), 3);
        EXPECT_EQ(form.Editor.ListNo, 1);
        EXPECT_EQ(form.MeigaraGrid->model()->rowCount(), BookMarkGridRows);
        // The model leaves out the title row, so its row 0 is grid row 1, while the columns keep
        // their numbers.
        EXPECT_EQ(form.MeigaraGrid->model()->data(form.MeigaraGrid->model()->index(0, 3)).toString(),
                  Q(" ソニーＧ"));
        form.SearchName->setText(Q("見本"));
        form.KensakuBtn->click();
        ASSERT_EQ(form.SearchBox->count(), 1);
        form.SearchBox->setCurrentRow(0);
        // Setting the current row in code does not count as a click in Qt, so the handler is
        // called directly.
        form.SearchBoxClick();
        form.MeigaraGridMouseDown(1);
        form.DownBtn->click();
        form.AddBtn->click();  // the selection moved to row 2, which is asked about
        // Tab index 2 is list 3. Leaving list 1 writes it, with 1301 moved up into row 1 and added
        // over ソニーＧ in row 2.
        form.TabControl1->setCurrentIndex(2);
        EXPECT_EQ(form.Editor.Grid.At(2, 1), "1301");
        form.OKBtn->click();
    });
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"既設の銘柄に上書きします。\r\nいいですか？"});
    EXPECT_EQ(Stored(1, 0), "D/見本水産 [5D1301]");
    EXPECT_EQ(Stored(1, 1), "D/見本水産 [5D1301]");
    EXPECT_EQ(window_.Count("BuildListMenus"), 1);
    EXPECT_EQ(window_.Count("ShowMeigaraChart"), 1);
    EXPECT_EQ(MainState.MeigaraIndex, 2);
}

TEST_F(BookMarkEditorTest, CancelWritesNothingAndKeepsTheLastIssueOfTheKind) {
    Store(1, 0, "D/ソニーＧ [6Q6758]");
    Settings.DataKind = 6;
    Settings.CNoBefore = 5;
    Open<TBookMarkForm>("TBookMarkForm", [](TBookMarkForm& form) {
        // The code fills row 2 in the grid, which would be key 1; after the cancel that key must
        // still be missing.
        form.MeigaraCode->setText(QStringLiteral("1301"));
        form.MeigaraCodeChange();
        form.CanselBtn->click();
    });
    EXPECT_EQ(Stored(1, 1), "<none>");
    // With data kind 6 the index comes from CNoBefore, not from QNoBefore.
    EXPECT_EQ(MainState.MeigaraIndex, 5);
    EXPECT_EQ(window_.Count("ShowMeigaraChart"), 0);
}

}  // namespace
