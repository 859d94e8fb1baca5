// The watch-list editor page: the grid filled from the watch lists and the text lists, the
// drag between and within columns, the titles as list names, the double click, the adds,
// deletes, export, clipboard texts, code lists and the page's save.
#include "lists/chumoku_code_lists.h"
#include "lists/chumoku_edit_page.h"
#include "lists/chumoku_export.h"
#include "lists/chumoku_menus.h"
#include "lists/chumoku_sub_form.h"

#include "core/color_table.h"
#include "data/chumoku_members.h"
#include "data/watch_lists.h"
#include "fixtures/recording_main_window_services.h"
#include "list_dialog_fixture.h"
#include "platform/file_chooser.h"
#include "platform/program_folder.h"
#include "state/main_page_state.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The window's member menus and captions as the program has them.
class TMenuWindow : public TRecordingMainWindowServices {
public:
    // The leading :: calls the free function. Without it the name would resolve to this override,
    // which would call itself without end.
    void CountChumokuMembers() override { ::CountChumokuMembers(); }
    void UpdateChumokuCaptions() override { ::UpdateChumokuCaptions(); }
    void RebuildChumokuMenus() override { ::RebuildChumokuMenus(); }
};

// The page keeps its grid, titles and pick in global state, so both SetUp and TearDown reset it;
// otherwise cells and the picked column of one test would reach the next.
class ChumokuEditPageTest : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        ChumokuPageState = TChumokuPageState();
        MainPageState = TMainPageState();
        AddIssue(1, 1301, "極洋", "");
        AddIssue(2, 6758, "ソニーＧ", "ソニーグループ株式会社");
        AddIssue(3, 7203, "トヨタ", "");
        AddIssue(4, 8306, "三菱ＵＦＪ", "");
        AddIssue(5, 9984, "ＳＢＧ", "");
        AddIssue(6, 4502, "武田", "");
        // Code 1000 belongs to an existing issue, so when the code-list test drops the line "1000
        // 千", an unknown issue is not the reason.
        AddIssue(7, 1000, "千", "");
        // Drag mode 1 copies and 2 moves. Edit mode 1 shows the watch lists and 2 the text lists.
        Settings.DragModeNo = 1;
        MainState.ChumokuEditMode = 1;
    }
    void TearDown() override {
        ChumokuPageState = TChumokuPageState();
        MainPageState = TMainPageState();
        ListDialogTest::TearDown();
    }
    // Skips the title row and empty cells, so it shows the order of the entries but not their
    // exact rows. Tests that care about a row read the cell itself.
    static std::vector<std::string> Column(int col) {
        std::vector<std::string> cells;
        for (int r = 1; r < ChumokuPageState.Grid.RowCount(); ++r)
            if (!ChumokuPageState.Grid.At(col, r).empty()) cells.push_back(ChumokuPageState.Grid.At(col, r));
        return cells;
    }
    static int PopupCount(int list) { return MainState.PopupMenuChumoku[list].Count(); }
    static void Press(int col, int row) { ChumokuGridMouseDown(col, row); }
    // The press picks the source cell and the release names the target, so the two calls must come
    // in this order.
    static void Drag(int fromCol, int fromRow, int toCol, int toRow) {
        ChumokuGridMouseDown(fromCol, fromRow);
        ChumokuGridMouseUp(toCol, toRow);
    }
    // Watch lists A (6758, 7203) and C (1301, 8306, 9984), their menus built.
    void SampleLists() {
        SetChumokuFlag(2, 1);
        SetChumokuFlag(3, 1);
        for (int i : {1, 4, 5}) SetChumokuFlag(i, 3);
        // The flags are set directly, so the menus have to be rebuilt before PopupCount can give 2
        // for A and 3 for C.
        RebuildChumokuMenus();
        ShowChumokuPage(1);
    }

    TMenuWindow window_;
    TScopedMainWindowServices scopedWindow_{&window_};
};

TEST_F(ChumokuEditPageTest, WatchListsFillTheirColumnsInMasterOrderAndGrowTheGrid) {
    // Issues 10 to 339 are 330 members of list D. Issue 10 with code 2010 belongs in row 1 and
    // issue 339 with code 2339 in row 330, so the grid must have at least 331 rows with its title
    // row.
    for (int i = 10; i < 340; ++i) {
        AddIssue(i, static_cast<int16_t>(2000 + i), "ｶﾌﾞ", "");
        SetChumokuFlag(i, 4);
    }
    SampleLists();
    const TTextGrid& g = ChumokuPageState.Grid;
    // The cell takes the long name cut to five wide characters, ソニーグル. トヨタ has no long name here
    // and shows its short one.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"6758:ソニーグル", "7203:トヨタ"}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"1301:極洋", "8306:三菱ＵＦＪ", "9984:ＳＢＧ"}));
    EXPECT_GT(g.RowCount(), 330);
    EXPECT_EQ(g.At(4, 1), "2010:ｶﾌﾞ");
    EXPECT_EQ(g.At(4, 330), "2339:ｶﾌﾞ");
    EXPECT_EQ(g.At(0, 330), " 330");
    EXPECT_EQ(g.At(2, 0), "   注目銘柄(B)");
    // Showing the page leaves a pick behind: column 1 and issue 2, the 6758 in its first row.
    EXPECT_EQ(MainPageState.ChumokuGridCol, 1);
    EXPECT_EQ(MainPageState.ChumokuGridMeigara, 2);
    EXPECT_EQ(ChumokuPageState.DragModeCaption, "ドラッグでコピー");
    EXPECT_EQ(ChumokuPageState.ChangeListBtnCaption, "Text*.lst銘柄へ");
}

TEST_F(ChumokuEditPageTest, DragCopiesOrMovesBetweenListsAndReordersWithinOne) {
    SampleLists();
    // The dropped entry goes in above the one at the target row, so C keeps its three members and
    // grows to four, while A still has both of its own.
    Drag(1, 1, 3, 1);  // copy 6758 from A to the top of C
    EXPECT_EQ(Column(1).size(), 2u);
    EXPECT_TRUE(IsChumokuMeigara(2, 1));
    EXPECT_TRUE(IsChumokuMeigara(2, 3));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"6758:ソニーグル", "1301:極洋", "8306:三菱ＵＦＪ", "9984:ＳＢＧ"}));
    EXPECT_EQ(PopupCount(1), 2);
    EXPECT_EQ(PopupCount(3), 4);
    EXPECT_TRUE(MainState.ListsChanged);

    DragModeClick();
    EXPECT_EQ(ChumokuPageState.DragModeCaption, "ドラッグで移動");
    // A move also clears the flag of the list the entry came from, so A's menu shrinks to one item
    // as B's gains one.
    Drag(1, 2, 2, 1);  // move 7203 from A to B
    EXPECT_EQ(Column(1), std::vector<std::string>{"6758:ソニーグル"});
    EXPECT_FALSE(IsChumokuMeigara(3, 1));
    EXPECT_TRUE(IsChumokuMeigara(3, 2));
    EXPECT_EQ(PopupCount(1), 1);
    EXPECT_EQ(PopupCount(2), 1);

    // Within C the first entry goes to row 3; nothing is lost in either mode.
    for (int mode : {2, 1}) {
        Settings.DragModeNo = mode;
        // C starts as 6758, 1301, 8306, 9984. The first pass takes 6758 to row 3, giving 1301,
        // 8306, 6758, 9984; the second takes 1301 there, giving 8306, 6758, 1301, 9984. A drag
        // inside one column reorders it in copy mode too, so no entry is doubled.
        Drag(3, 1, 3, 3);
        EXPECT_EQ(Column(3).size(), 4u) << mode;
        EXPECT_TRUE(IsChumokuMeigara(2, 3)) << mode;
    }
    EXPECT_EQ(Column(3), (std::vector<std::string>{"8306:三菱ＵＦＪ", "6758:ソニーグル", "1301:極洋", "9984:ＳＢＧ"}));
    EXPECT_EQ(PopupCount(3), 4);
    // The menu does not follow the order in the grid: its last item is 1301, while the column ends
    // with 9984.
    EXPECT_TRUE(MainState.PopupMenuChumoku[3].Items.back().Caption.rfind("1301", 0) == 0);

    // A click (release on the pressed cell) changes nothing.
    Drag(3, 2, 3, 2);
    EXPECT_EQ(Column(3).front(), "8306:三菱ＵＦＪ");
}

TEST_F(ChumokuEditPageTest, AFullColumnGrowsInsteadOfLosingItsLastEntry) {
    SampleLists();
    TTextGrid& g = ChumokuPageState.Grid;
    const int last = g.RowCount() - 1;
    // Puts an entry in the bottom row. Inserting at the top moves the whole column down by one,
    // gaps included, so this entry needs a new row at last + 1.
    g.Cell(3, last) = "7203:トヨタ";
    Drag(1, 1, 3, 1);
    EXPECT_EQ(g.At(3, last + 1), "7203:トヨタ");
}

TEST_F(ChumokuEditPageTest, TitlesNameTheListsOnEnterAndDefaultsEmptyThem) {
    SampleLists();
    // Row 0 holds the titles. Editing one changes just the cell; Enter is what stores it as the
    // list's name and updates the menu captions.
    ChumokuPageState.Grid.Cell(2, 0) = "長期保有";
    ChumokuGridEnter();
    EXPECT_EQ(Settings.ChumokuName[2].Str(), "長期保有");
    EXPECT_EQ(MainState.ChumokuCaptions[2].mnChumoku, "(Ｂ)長期保有に設定");
    // A refill shows the name, so that the next Enter keeps it.
    ShowChumokuPage(1);
    EXPECT_EQ(ChumokuPageState.Grid.At(2, 0), "長期保有");
    ChumokuGridEnter();
    EXPECT_EQ(Settings.ChumokuName[2].Str(), "長期保有");

    // The default title counts as no name even with different blanks around it, so the stored name
    // becomes empty.
    ChumokuPageState.Grid.Cell(2, 0) = " 注目銘柄(B) ";
    ChumokuGridEnter();
    EXPECT_EQ(Settings.ChumokuName[2].Str(), "");

    Settings.ChumokuName[4] = "短期";
    DefaltNameClick();
    EXPECT_EQ(Settings.ChumokuName[4].Str(), "");
    EXPECT_EQ(ChumokuPageState.Grid.At(4, 0), "   注目銘柄(D)");

    // The text lists leave the names alone.
    Settings.ChumokuName[1] = "主力";
    MainState.ChumokuEditMode = 2;
    // In this mode the title is a file name, which must not replace the stored name 主力.
    ChumokuPageState.Grid.Cell(1, 0) = "    Text1.lst";
    ChumokuGridEnter();
    EXPECT_EQ(Settings.ChumokuName[1].Str(), "主力");
}

TEST_F(ChumokuEditPageTest, DoubleClickShowsTheIssueWithItsListAsTheCurrentOne) {
    for (int i : {1, 4, 5}) SetChumokuFlag(i, 7);
    ShowChumokuPage(1);
    // List G holds issues 1, 4 and 5, so row 2 is issue 4, at position 1 counted from 0.
    Press(7, 2);
    ChumokuGridDblClick();
    EXPECT_EQ(MainState.MeigaraIndex, 4);
    EXPECT_EQ(Settings.SelectMeigara, 107);
    EXPECT_EQ(MainState.ChumokuPos, 1);
    EXPECT_EQ(window_.Count("FormPaint"), 1);
    Press(0, 0);  // a press on the titles clears the pick: nothing to show
    ChumokuGridDblClick();
    EXPECT_EQ(window_.Count("FormPaint"), 1);
}

TEST_F(ChumokuEditPageTest, DeletesTakeEntriesOutOfTheGridAndTheirLists) {
    SampleLists();
    Press(3, 2);
    // Deleting a cell also clears the flag and the menu item, so grid, list and menu agree.
    ChumokuGridDelete();
    EXPECT_EQ(Column(3), (std::vector<std::string>{"1301:極洋", "9984:ＳＢＧ"}));
    EXPECT_FALSE(IsChumokuMeigara(4, 3));
    EXPECT_EQ(PopupCount(3), 2);

    Press(0, 0);
    AllDeleteClick();
    EXPECT_EQ(Messages.Texts().back(), "削除する注目種別を先に指定して下さい。");
    Press(3, 1);
    // One Cancel is queued for the first attempt. The second finds no queued answer and goes
    // through.
    Messages.Answers.push_back(TMsgAnswer::Cancel);
    AllDeleteClick();
    EXPECT_EQ(Column(3).size(), 2u);
    AllDeleteClick();
    EXPECT_TRUE(Column(3).empty());
    EXPECT_FALSE(IsChumokuMeigara(1, 3) || IsChumokuMeigara(5, 3));
    EXPECT_EQ(MainState.ChumokuCount[3], 0);

    // In text-list mode the column empties and no stray file appears.
    MainState.ChumokuEditMode = 2;
    ChumokuPageState.Grid.Cell(2, 1) = "7203:トヨタ";
    Press(2, 1);
    AllDeleteClick();
    EXPECT_TRUE(Column(2).empty());
    // In this mode there is no watch list to clear, and emptying the column must not create a file
    // under this name.
    EXPECT_FALSE(std::filesystem::exists(Program() / "list+2+.lst"));
}

TEST_F(ChumokuEditPageTest, AddsByCodeShownIssueAndTextFile) {
    SampleLists();
    Press(0, 0);
    MenuItem1Click();
    EXPECT_EQ(Messages.Texts().back(), "先に追加する位置を選んで下さい。");
    EXPECT_EQ(Messages.BeepCount(), 1);

    Press(2, 1);
    Messages.InputAnswers.push_back({"8306"});
    MenuItem1Click();
    EXPECT_EQ(Messages.Inputs.back().Title, "追加する銘柄コード入力");
    EXPECT_EQ(Column(2), std::vector<std::string>{"8306:三菱ＵＦＪ"});
    EXPECT_TRUE(IsChumokuMeigara(4, 2));
    // Each add clears the picked column, which is why a new press comes before every further add.
    EXPECT_EQ(MainPageState.ChumokuGridCol, 0);  // an add never counts as a move
    Messages.InputAnswers.push_back({"5555"});  // unknown: nothing
    Press(2, 1);
    MenuItem1Click();
    EXPECT_EQ(Column(2).size(), 1u);

    MainState.MeigaraIndex = 5;
    Press(2, 1);
    // The shown issue goes in at the pressed row 1, above 8306.
    MeigaraListBtnClick();
    EXPECT_EQ(Column(2), (std::vector<std::string>{"9984:ＳＢＧ", "8306:三菱ＵＦＪ"}));

    // The code may be followed by a blank or a comma. 5555 matches no issue and is skipped, and
    // the rest go below the column although row 1 was pressed.
    WriteFile("add.txt", "4502 武田\r\n5555 不明\r\n1301,極洋\r\n");
    SetFileChooser([this](const TFileRequest&) { return PathText(Program() / "add.txt"); });
    Press(2, 1);
    TextListBTnClick();
    // The chooser holds a lambda that refers to this test object, so it must be cleared before the
    // object is gone.
    SetFileChooser({});
    EXPECT_EQ(Column(2), (std::vector<std::string>{"9984:ＳＢＧ", "8306:三菱ＵＦＪ", "4502:武田", "1301:極洋"}));
    EXPECT_TRUE(IsChumokuMeigara(6, 2));
    EXPECT_EQ(PopupCount(2), 4);
}

TEST_F(ChumokuEditPageTest, ExportWritesTheWatchListInMasterOrder) {
    SampleLists();
    Press(0, 0);
    OutcsvBtnClick();
    EXPECT_EQ(Messages.Texts().back(), "テキストへ出力する注目種別を選んで下さい。");
    Press(3, 1);
    ChumokuPageState.Grid.Cell(3, 1).clear();  // the grid does not matter, the list does
    // The folder "out" does not exist yet, so the question about creating it comes before the one
    // about the export.
    ChumokuPageState.OutCsvFileName = PathText(Program() / "out" / "c.txt");
    OutcsvBtnClick();
    EXPECT_EQ(Messages.Texts()[Messages.Texts().size() - 2], "指定のフォルダーがありません。\r\n作成しますか？");
    EXPECT_EQ(Messages.Texts().back(), "注目(Ｃ)の銘柄をテキストファイルへ出力します。\r\nいいですか？");
    EXPECT_EQ(ReadFile("out/c.txt"), "1301 極洋\r\n8306 三菱ＵＦＪ\r\n9984 ＳＢＧ\r\n");

    // A path ending in a slash has a folder but no file name, so the export stops with a message.
    ChumokuPageState.OutCsvFileName = PathText(Program() / "out") + "/";
    OutcsvBtnClick();
    EXPECT_EQ(Messages.Texts().back(), "ファイル名の指定がありません。");
}

TEST_F(ChumokuEditPageTest, ColumnsGoToTheTextListFilesAndTheClipboard) {
    SampleLists();
    Press(3, 1);
    // With 0 all five columns go to their own files, and columns without entries give empty files.
    CopyToTextList1Click(0);
    EXPECT_EQ(ReadFile("text3.lst"), "1301,極洋\r\n8306,三菱ＵＦＪ\r\n9984,ＳＢＧ\r\n");
    EXPECT_EQ(ReadFile("text1.lst"), "6758,ソニーグル\r\n7203,トヨタ\r\n");
    for (const char* empty : {"text2.lst", "text4.lst", "text5.lst"}) {
        EXPECT_TRUE(std::filesystem::exists(Program() / empty)) << empty;
        EXPECT_EQ(ReadFile(empty), "");
    }
    // With a number the picked column goes to that file: column 3 is written to text4.lst.
    CopyToTextList1Click(4);
    EXPECT_EQ(ReadFile("text4.lst"), "1301,極洋\r\n8306,三菱ＵＦＪ\r\n9984,ＳＢＧ\r\n");

    std::string text;
    // This text uses commas as the list files do, without a final line break; copyAllClick gives
    // the cells as they stand, with colons.
    ASSERT_TRUE(ToClipBoardClick(text));
    EXPECT_EQ(text, "1301,極洋\r\n8306,三菱ＵＦＪ\r\n9984,ＳＢＧ");
    ASSERT_TRUE(copyAllClick(text));
    EXPECT_EQ(text, "1301:極洋\r\n8306:三菱ＵＦＪ\r\n9984:ＳＢＧ");
    Press(3, 2);
    ASSERT_TRUE(Copy1Click(text));
    EXPECT_EQ(text, "8306:三菱ＵＦＪ");

    // A write that fails keeps the old file and says so.
    std::filesystem::create_directories(Program() / "bad.lst");
    EXPECT_FALSE(WriteGridColumnToList(3, PathText(Program() / "bad.lst")));
    EXPECT_EQ(Messages.Texts().back(), "[" + PathText(Program() / "bad.lst") + "]ファイルを作成できません。");
}

TEST_F(ChumokuEditPageTest, AListColourIsStoredAndTheTextListsKeepTheirUnsavedCells) {
    SampleLists();
    SetChumokuListColor(7, clLime);
    EXPECT_EQ(GetSettingColor(52), clLime);
    EXPECT_EQ(ChumokuGridDrawCell(7, 3).Color, clLime);
    EXPECT_EQ(ChumokuGridDrawCell(0, 3).Color, clWindowText);

    MainState.ChumokuEditMode = 2;
    FillTextListGrid();
    // This cell exists in the grid alone. Filling the grid again from the files after the colour
    // change would lose it.
    ChumokuPageState.Grid.Cell(1, 1) = "7203:トヨタ";
    SetChumokuListColor(1, clRed);
    EXPECT_EQ(GetSettingColor(28), clRed);
    EXPECT_EQ(Column(1), std::vector<std::string>{"7203:トヨタ"});
    EXPECT_TRUE(ChumokuGridDrawCell(1, 0).Bold);
    // The list's colour was just set to red, yet its entries keep the window text colour in
    // text-list mode.
    EXPECT_EQ(ChumokuGridDrawCell(1, 1).Color, clWindowText);
}

TEST_F(ChumokuEditPageTest, ClipboardLinesGiveTheirCodes) {
    const struct {
        const char* Line;
        int Code;
    } cases[] = {
        {"ソニー（６７５８）", 6758}, {"abc 99845", 9984}, {"985 円", 0},       {"1000", 1000},
        {"999", 0},                   {"7203 トヨタ", 7203}, {"[8306] 三菱", 8306}, {"株価 ９９８４", 9984},
        {"　4502　武田", 4502},       {"12345678901234567890", 1234},           {"x0999", 0},
    };
    // The code is the first four digits of a long enough run, and full-width digits count: "abc
    // 99845" gives 9984. "985 円" has too few digits and "x0999" is below 1000, so both give 0.
    for (const auto& c : cases) EXPECT_EQ(CodeFromClipboardLine(c.Line), c.Code) << c.Line;
}

TEST_F(ChumokuEditPageTest, PasteAddsTheKnownCodesBelowTheColumn) {
    SampleLists();
    Press(1, 1);
    // The entries go below the column although row 1 was pressed, and 6758 is added again although
    // it is there already. The new cell shows the short name ソニーＧ, while the first one was filled
    // from the long name. The line with 985 gives no code and adds nothing.
    PasteClick("ソニー（６７５８）\r\nabc 99845\r\n985 円\r\n");
    EXPECT_EQ(Column(1), (std::vector<std::string>{"6758:ソニーグル", "7203:トヨタ", "6758:ソニーＧ", "9984:ＳＢＧ"}));
    EXPECT_TRUE(IsChumokuMeigara(5, 1));
}

TEST_F(ChumokuEditPageTest, CodeListsAreNormalizedAndReplaceOrExtendAColumn) {
    // Each kept line starts with its code, followed by the other fields in their old order and
    // joined by commas: "3 6758 ソニー 12000" becomes "6758,3,ソニー,12000". Lines with no usable code
    // are dropped, and so is 5555, which no issue has.
    EXPECT_EQ(ParseCodeLines({"3 6758 ソニー 12000", "ソニー\t6758\t12000", "1,2,1000,x", "0999 x", "5555 不明"}),
              (std::vector<std::string>{"6758,3,ソニー,12000", "6758,ソニー,12000"}));
    std::vector<std::string> fields{"a", "\t7203", "7203"};
    EXPECT_EQ(FindCodeField(fields), 2);
    // The search also trims the field in place, so the leading tab is gone.
    EXPECT_EQ(fields[1], "7203");

    // Five members fill rows 1 to 5, so the two appended codes must land in rows 6 and 7.
    for (int i : {1, 2, 3, 4, 5}) SetChumokuFlag(i, 2);
    ShowChumokuPage(1);
    std::vector<std::string> memo{"x 4502 武田", "1000 千", "9984"};
    EXPECT_FALSE(AddCodeListToChumoku(0, false, memo));
    EXPECT_EQ(Messages.Texts().back(), "出力先の注目銘柄区分指定がありません。");
    ASSERT_TRUE(AddCodeListToChumoku(2, false, memo));
    EXPECT_EQ(Messages.Texts().back(), "注目銘柄(B)の既存リストの最後に追加します。\r\nいいですか？");
    // The caller's lines are replaced by their normalized form, without the line that gave no
    // code.
    EXPECT_EQ(memo, (std::vector<std::string>{"4502,x,武田", "9984"}));
    EXPECT_EQ(ChumokuPageState.Grid.At(2, 6), "4502:武田");
    EXPECT_EQ(ChumokuPageState.Grid.At(2, 7), "9984:ＳＢＧ");
    EXPECT_TRUE(IsChumokuMeigara(6, 2));

    memo = {"7203"};
    // Replacing also takes the old members out of the watch list, so issue 1 loses its flag.
    ASSERT_TRUE(AddCodeListToChumoku(2, true, memo));
    EXPECT_EQ(Column(2), std::vector<std::string>{"7203:トヨタ"});
    EXPECT_FALSE(IsChumokuMeigara(1, 2));

    // Text lists: the grid column changes, watch list C does not.
    SetChumokuFlag(1, 3);
    MainState.ChumokuEditMode = 2;
    memo = {"8306 三菱"};
    ASSERT_TRUE(AddCodeListToChumoku(3, true, memo));
    EXPECT_EQ(Messages.Texts().back(),
              "テキストファイル・リスト(List3.csv)+の既存銘柄を削除し、新規に追加します。\r\nいいですか？");
    EXPECT_EQ(Column(3), std::vector<std::string>{"8306:三菱ＵＦＪ"});
    EXPECT_TRUE(IsChumokuMeigara(1, 3));
    EXPECT_FALSE(IsChumokuMeigara(4, 3));
}

TEST_F(ChumokuEditPageTest, CodeListDialogAppendsToThePressedListAndThePageIsSaved) {
    for (int i : {1, 4}) SetChumokuFlag(i, 2);
    ShowChumokuPage(1);
    Press(2, 1);
    // The runner takes the place of the modal loop: it shows the dialog, fills it in, presses the
    // button and hands back the result, so the test does not wait for a user.
    TScopedDialogRunners runners(
        [](QDialog& dialog) {
            dialog.show();
            QApplication::processEvents();
            auto* form = dynamic_cast<TChumokuSubForm*>(&dialog);
            EXPECT_NE(form, nullptr);
            // ASSERT cannot be used in a lambda that returns a value, so a plain check guards the
            // pointer.
            if (form != nullptr) {
                EXPECT_EQ(form->ChosenList(), 2);
                EXPECT_FALSE(form->OutToTextFile->isVisible());
                // Each line has a running number before the code, and an empty line stands between
                // them; neither may add an entry.
                form->Memo1->setPlainText(QStringLiteral("1 7203 x\n\n2 9984 y\n"));
                form->AddBtn->click();
            }
            return dialog.result();
        },
        {});
    CopyFromUserFormatClick();
    EXPECT_EQ(Column(2), (std::vector<std::string>{"1301:極洋", "8306:三菱ＵＦＪ", "7203:トヨタ", "9984:ＳＢＧ"}));
    EXPECT_TRUE(IsChumokuMeigara(3, 2) && IsChumokuMeigara(5, 2));
    EXPECT_EQ(window_.Count("RebuildTextListMenus"), 1);
    EXPECT_EQ(MainState.ChumokuCount[2], 4);
}

TEST_F(ChumokuEditPageTest, TextListModeKeepsItsFilesThroughSaveAndReload) {
    // One file name starts with a small letter and the other with a capital; both must be found
    // and written back under the names they have.
    WriteFile("text1.lst", "1301,極洋\r\n");
    WriteFile("Text2.lst", "7203,トヨタ\r\n6758,ソニー\r\n");
    MainState.ChumokuEditMode = 1;
    ShowChumokuPage(1);
    MainState.ListsChanged = false;
    ChangeListBtnClick();
    EXPECT_EQ(MainState.ChumokuEditMode, 2);
    EXPECT_EQ(ChumokuPageState.ChangeListBtnCaption, "注目銘柄へ");
    EXPECT_EQ(ChumokuPageState.Grid.At(2, 0), "    Text2.lst");
    // Two rounds of saving and loading show that changing between "1301,極洋" in the file and
    // "1301:極洋" in the cell adds or loses nothing.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(ChumokuPageState.Grid.At(1, 1), "1301:極洋") << round;
        SaveChumokuEditGrid(2, ChumokuPageState.ChangeListBtnCaption, ChumokuPageState.Grid);
        EXPECT_EQ(ReadFile("text1.lst"), "1301,極洋\r\n") << round;
        ShowChumokuPage(2);
    }
    // A move within a text list reaches its file in the new order.
    Drag(2, 1, 2, 2);
    SaveChumokuEditGrid(2, ChumokuPageState.ChangeListBtnCaption, ChumokuPageState.Grid);
    // The name stays ソニー as it stood in the file, and is not replaced by the issue list's ソニーＧ.
    EXPECT_EQ(ReadFile("Text2.lst"), "6758,ソニー\r\n7203,トヨタ\r\n");
    EXPECT_FALSE(IsChumokuMeigara(3, 2));
    EXPECT_FALSE(std::filesystem::exists(Program() / "Text3.lst"));  // only existing files

    // A file that cannot be written ends the save and leaves the flag as it was.
    std::filesystem::remove(Program() / "Text2.lst");
    std::filesystem::create_directories(Program() / "Text2.lst");
    MainState.ListsChanged = false;
    SaveChumokuEditGrid(2, "注目銘柄へ", ChumokuPageState.Grid);
    EXPECT_FALSE(MainState.ListsChanged);
    EXPECT_EQ(Messages.Texts().back(), "[" + PathText(Program() / "Text2.lst") + "]ファイルを作成できません。");
}

}  // namespace
