// The watched-sector group editor "注目銘柄２一覧・編集" and its label editor: groups read
// from the membership bits and the names of "注目業種", members moved, pasted, copied and
// given memos, groups renamed, removed and reordered, and OK writing bits and names back.
#include "lists/chumoku_gyoshu_editor.h"
#include "lists/chumoku_gyoshu_form.h"
#include "lists/chumoku_gyoshu_labels.h"

#include "core/color_table.h"
#include "core/main_ini.h"
#include "data/kigyo_records.h"
#include "data/memo_files.h"
#include "data/watch_lists.h"
#include "fixtures/sample_chumoku_gyoshu.h"
#include "fixtures/recording_main_window_services.h"
#include "list_dialog_fixture.h"
#include "list_state_fixture.h"
#include "sample_list_fixture.h"
#include "platform/ini_file.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <vector>

namespace {

// Fixture for the editor tests. Five issues sit at fixed master list indexes, and group membership
// is set as bits in their UserValue before an editor opens. Tests compare those bits again after
// Ok, so each one covers the way from stored bits to columns and back.
class ChumokuGyoshuEditorTest : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        // Tests name issues by these indexes, not by code: index 3 is 7203, so Bits(3) and a
        // MeigaraIndex of 3 both mean that issue. Changing the order here would change the
        // expected values throughout.
        AddIssue(1, 1301, "見本水産", "見本水産株式会社");
        AddIssue(2, 6758, "架空電子", "架空電子");
        AddIssue(3, 7203, "見本自工", "見本自工");
        AddIssue(4, 8306, "見本銀行", "見本銀行");
        AddIssue(5, 9984, "見本通信", "見本通信");
    }
    // Group names are stored under the group number as key. Tests set them before Open, which
    // reads the titles from there.
    static void Name(int group, const char* name) {
        TIniFile(MainIniFileName()).WriteString("注目業種", std::to_string(group), name);
    }
    // The default "?" tells a missing key from an empty one. A result of "" therefore proves that
    // the key was written with an empty name.
    static std::string IniName(int group) {
        return TIniFile(MainIniFileName()).ReadString("注目業種", std::to_string(group), "?");
    }
    // Group g is bit g - 1, so groups 2 and 5 give 2 + 16 = 18. The bits are ORed in, so repeated
    // calls for one issue add groups and drop none.
    static void Member(int index, std::initializer_list<int> groups) {
        for (int g : groups) MeigaraList->Rec[index].UserValue |= 1u << (g - 1);
    }
    static uint32_t Bits(int index) { return MeigaraList->Rec[index].UserValue; }
    // Collects the filled cells of one column from row 1 down, leaving out the title in row 0.
    // Blank cells are skipped, so a comparison checks the order of members but not the rows they
    // stand in.
    static std::vector<std::string> Column(const TChumokuGyoshuEditor& editor, int place) {
        std::vector<std::string> cells;
        for (int r = 1; r <= editor.LastRow(); ++r)
            if (!editor.At(place, r).empty()) cells.push_back(editor.At(place, r));
        return cells;
    }

    // Must stay declared before scopedWindow_, which takes its address: members are built in this
    // order and destroyed in reverse, so the recorder outlives the scope that points to it.
    TRecordingMainWindowServices window_;
    TScopedMainWindowServices scopedWindow_{&window_};
};

TEST_F(ChumokuGyoshuEditorTest, GroupsShowEveryMemberAndOkWritesTheBitsAndNamesBack) {
    Name(2, "電機");
    Name(5, "自動車");
    Member(2, {2, 5});
    Member(3, {5});
    // Group 3 has no name but three members: they show and keep their bits.
    Member(1, {3});
    Member(4, {3});
    Member(5, {3});
    TChumokuGyoshuEditor editor;
    editor.Open();
    EXPECT_EQ(editor.Title(2), "電機");
    EXPECT_EQ(editor.Title(5), "自動車");
    // Column 0 carries the row numbers, padded with blanks to a width of four.
    EXPECT_EQ(editor.At(0, 7), "   7");
    EXPECT_EQ(Column(editor, 2), std::vector<std::string>{"6758:架空電子"});
    EXPECT_EQ(Column(editor, 5), (std::vector<std::string>{"6758:架空電子", "7203:見本自工"}));
    EXPECT_EQ(Column(editor, 3), (std::vector<std::string>{"1301:見本水産", "8306:見本銀行", "9984:見本通信"}));

    editor.Ok();
    // Bit 1 for group 2 and bit 4 for group 5: opening and saving without an edit must give the
    // same mask as before.
    EXPECT_EQ(Bits(2), 2u + 16u);
    EXPECT_EQ(Bits(3), 16u);
    for (int i : {1, 4, 5}) EXPECT_EQ(Bits(i), 4u) << i;
    EXPECT_EQ(IniName(2), "電機");
    // Unnamed groups get an empty entry too, up to group 30. Without that write the helper would
    // return "?".
    EXPECT_EQ(IniName(3), "");
    EXPECT_EQ(IniName(30), "");
    EXPECT_EQ(MainState.ChumokuGyoshuSel[3], 3);
    // The captions count from 0, so index 4 belongs to group 5; the number in brackets is its two
    // members.
    EXPECT_EQ(MainState.ChumokuGyoshuCaptions[4], "自動車(2)");
    EXPECT_TRUE(MainState.ListsChanged);
    EXPECT_EQ(window_.Count("RepaintMainWindow"), 1);
    EXPECT_EQ(MainState.MeigaraIndex, 0);  // nothing pressed: the shown issue stays
}

TEST_F(ChumokuGyoshuEditorTest, DragAndDropMovesAMemberAndOkShowsThePressedIssue) {
    Name(1, "A");
    Name(2, "B");
    Member(1, {1});
    Member(3, {1});
    TChumokuGyoshuEditor editor;
    editor.Open();
    // Members are listed in index order, so row 2 of group 1 is issue 3. A release on the cell
    // that was pressed moves nothing and returns false.
    editor.Press(1, 2);
    EXPECT_EQ(editor.Pressed, 3);
    EXPECT_FALSE(editor.Release(1, 2));
    EXPECT_TRUE(editor.Release(2, 0));  // a title row counts as row 1
    EXPECT_EQ(Column(editor, 1), std::vector<std::string>{"1301:見本水産"});
    EXPECT_EQ(Column(editor, 2), std::vector<std::string>{"7203:見本自工"});
    // A start value other than 0 is needed to see that Ok resets the range when it switches to the
    // pressed issue.
    Settings.RangeStartDno = 40;
    editor.Ok();
    // The move has to clear bit 0 as well as set bit 1; a mere copy to group 2 would give 3.
    EXPECT_EQ(Bits(3), 2u);
    EXPECT_EQ(MainState.MeigaraIndex, 3);
    EXPECT_EQ(Settings.RangeStartDno, 0);

    // An empty cell presses no issue, and a release then moves nothing.
    editor.Press(1, 9);
    EXPECT_EQ(editor.Pressed, 0);
    EXPECT_FALSE(editor.Release(2, 1));
}

TEST_F(ChumokuGyoshuEditorTest, CodeEntryAndSearchInsertAtThePressAndAFullColumnGrows) {
    Name(1, "A");
    TChumokuGyoshuEditor editor;
    editor.Open();
    // Nothing is pressed yet, so the editor has no column to insert into and answers with a
    // message and a beep.
    editor.EnterCode();
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"先に追加する業種を選んで下さい。"});
    EXPECT_EQ(Messages.BeepCount(), 1);
    editor.Press(2, 1);  // an unnamed group takes no code
    editor.EnterCode();
    EXPECT_EQ(Messages.Texts().size(), 2u);

    // Every row is filled so that the insert finds no free cell. The column must then grow by one
    // row, to ChumokuGyoshuDesignRows + 1, without losing its last member.
    for (int r = 1; r <= editor.LastRow(); ++r) editor.Cell(1, r) = "1301:見本水産";
    editor.Press(1, 5);
    // Each EnterCode call takes one answer. The code 9999 is not in the master list and leaves the
    // column as it was; the blanks around 7203 are trimmed before the lookup.
    Messages.InputAnswers = {{"9999"}, {" 7203 "}};
    editor.EnterCode();  // unknown: nothing
    editor.EnterCode();
    EXPECT_EQ(Messages.Inputs.at(0).Title, "追加する銘柄コード入力");
    EXPECT_EQ(Messages.Inputs.at(0).Prompt, "４桁コード");
    EXPECT_EQ(editor.At(1, 5), "7203:見本自工");
    EXPECT_EQ(Column(editor, 1).size(), static_cast<size_t>(ChumokuGyoshuDesignRows + 1));

    // The registered function runs when the search form is opened and picks issue 5 through
    // MainState.MeigaraIndex, which is where the editor takes the result from.
    RegisterModalForm("TSearchForm", [] { MainState.MeigaraIndex = 5; });
    MainState.MeigaraIndex = 2;
    editor.Press(1, 2);
    editor.AddFromSearch();
    EXPECT_EQ(editor.At(1, 2), "9984:見本通信");
    // The search changes the shared index, so the editor has to put back the issue shown before.
    // The added issue stays pressed, while the pressed column is cleared to 0.
    EXPECT_EQ(MainState.MeigaraIndex, 2);
    EXPECT_EQ(editor.Pressed, 5);
    EXPECT_EQ(editor.PressCol, 0);
}

TEST_F(ChumokuGyoshuEditorTest, PasteReadsCodesFromLinesAndJoinsTheWatchListOfItsColumn) {
    Name(3, "C");
    Member(2, {3});
    TChumokuGyoshuEditor editor;
    editor.Open();
    // Paste needs a pressed column as its target; without one it only beeps.
    editor.Paste("7203");
    EXPECT_EQ(Messages.BeepCount(), 1);
    // Row 4 is empty, but the press still chooses column 3, which is enough for a paste.
    editor.Press(3, 4);
    // Line by line: full-width digits are read as 1301, the unknown 9999 is dropped, 7203 is found
    // inside the text while 2500 adds nothing, the blank line is skipped, and 83061 counts by its
    // first four digits as 8306.
    editor.Paste("１３０１　見本水産\r\n9999 不明\r\n株価 (7203) 2500円\r\n\r\n83061 五桁");
    EXPECT_EQ(Column(editor, 3), (std::vector<std::string>{"6758:架空電子", "1301:見本水産", "7203:見本自工",
                                                           "8306:見本銀行"}));
    // The column number is also the watch list number: issues pasted into column 3 join list 3.
    EXPECT_TRUE(IsChumokuMeigara(1, 3));
    EXPECT_TRUE(IsChumokuMeigara(3, 3));
    EXPECT_FALSE(IsChumokuMeigara(2, 3));  // already in the column, not pasted
    EXPECT_TRUE(MainState.ListsChanged);

    // No column holds more rows than the list has entries.
    std::string many;
    // Fifty lines more than the master list has entries, all with the same code. Repeated codes
    // are not filtered out, so the limit alone stops the column at MaxMeigaraCount rows.
    for (int k = 0; k < MaxMeigaraCount + 50; ++k) many += "9984\r\n";
    editor.Paste(many);
    EXPECT_EQ(editor.LastRow(), MaxMeigaraCount);
}

TEST_F(ChumokuGyoshuEditorTest, CopiesAndDeletesGiveTheClipboardTexts) {
    Name(1, "A");
    Member(1, {1});
    Member(3, {1});
    Member(5, {1});
    TChumokuGyoshuEditor editor;
    editor.Open();
    std::string clip;
    // With nothing pressed, each copy or delete must return false, which tells the caller that
    // there is no text for the clipboard.
    EXPECT_FALSE(editor.CopyOne(clip));
    EXPECT_FALSE(editor.CopyGroup(clip));
    EXPECT_FALSE(editor.DeleteOne(clip));
    EXPECT_EQ(Messages.Texts().back(), "削除する銘柄名の指定がありません");
    EXPECT_FALSE(editor.CopyGroupLines(clip));
    EXPECT_EQ(Messages.Texts().back(), "コピーする注目種別を指定して下さい。");

    editor.Press(1, 2);
    EXPECT_TRUE(editor.CopyOne(clip));
    EXPECT_EQ(clip, "7203:見本自工");
    EXPECT_TRUE(editor.CopyGroup(clip));
    EXPECT_EQ(clip, "1301:見本水産\r\n7203:見本自工\r\n9984:見本通信");
    // CopyGroupLines asks first, so its answer must be queued before the call.
    Messages.Answers = {TMsgAnswer::Ok};
    EXPECT_TRUE(editor.CopyGroupLines(clip));
    EXPECT_EQ(Messages.Texts().back(), "指定行の注目業種をクリップボードへコピーします。\r\nいいですか？");
    // This copy puts a comma between code and name, where CopyGroup keeps the colon of the cells.
    // In both, line breaks stand only between lines, with none after the last.
    EXPECT_EQ(clip, "1301,見本水産\r\n7203,見本自工\r\n9984,見本通信");
    EXPECT_TRUE(editor.DeleteOne(clip));
    EXPECT_EQ(clip, "7203:見本自工");
    EXPECT_EQ(Column(editor, 1), (std::vector<std::string>{"1301:見本水産", "9984:見本通信"}));

    // Lines are taken while the text is shorter than 4,900 characters.
    std::string many;
    for (int k = 0; k < 400; ++k) many += "1301\r\n";
    editor.Paste(many);
    Messages.Answers = {TMsgAnswer::Ok};
    editor.CopyGroupLines(clip);
    // The length is checked before a line is added, so the last line may carry the text past
    // 4,900, but by less than 16 characters. The 400 pasted lines are more than enough to reach
    // the limit.
    EXPECT_GE(clip.size(), 4900u);
    EXPECT_LT(clip.size(), 4900u + 16u);

    Messages.Answers = {TMsgAnswer::Cancel, TMsgAnswer::Ok};
    editor.DeleteGroupMembers();
    // The two members left after the delete plus 400 pasted ones. The Cancel answer must leave
    // them all in place; only the second call, answered with Ok, empties the column.
    EXPECT_EQ(Column(editor, 1).size(), 402u);
    editor.DeleteGroupMembers();
    EXPECT_EQ(Messages.Texts().back(), "指定種別の銘柄を全て削除します。\r\nいいですか？");
    EXPECT_TRUE(Column(editor, 1).empty());
}

TEST_F(ChumokuGyoshuEditorTest, MemoAnswerBecomesUpToThreeLinesAndTheNoteShowsThem) {
    Name(1, "A");
    Member(2, {1});
    TChumokuGyoshuEditor editor;
    editor.Open();
    editor.Press(1, 1);
    // Only the first two slashes split the answer. The third line takes the rest, so "c/d" keeps
    // its slash.
    Messages.InputAnswers = {{"a/b/c/d"}};
    editor.InputMemo();
    EXPECT_EQ(Messages.Inputs.at(0).Title, "架空電子のメモ入力");
    EXPECT_EQ(Messages.Inputs.at(0).Prompt, "複数行は/で区切る(最大３行)");
    TStringList memo;
    ASSERT_TRUE(LoadMemoFile(2, memo));
    EXPECT_EQ(memo.Lines, (std::vector<std::string>{"a", "b", "c/d"}));
    EXPECT_EQ(int(MeigaraList->Rec[2].HasMemo), 1);
    EXPECT_TRUE(MainState.ListsChanged);

    const TChumokuGyoshuNote note = editor.NoteAt(1, 1);
    EXPECT_EQ(note.Name, "架空電子");
    // The note joins the stored lines with slashes again, which gives back the text as it was
    // typed. The input box offers the same text the next time.
    EXPECT_EQ(note.Comment, "a/b/c/d");
    EXPECT_EQ(note.Color, clBlack);
    Messages.InputAnswers = {{""}};
    editor.InputMemo();  // an empty answer changes nothing
    EXPECT_EQ(Messages.Inputs.at(1).Text, "a/b/c/d");
    ASSERT_TRUE(LoadMemoFile(2, memo));
    EXPECT_EQ(memo.Count(), 3);

    EXPECT_EQ(SplitMemoAnswer("x"), std::vector<std::string>{"x"});
    // Each piece is trimmed after the split, so blanks around a slash do not reach the memo.
    EXPECT_EQ(SplitMemoAnswer("x/ y "), (std::vector<std::string>{"x", "y"}));
}

TEST_F(ChumokuGyoshuEditorTest, CompanyNoteComparesTheForecastWithTheLastPeriod) {
    struct TCase {
        int32_t Current, Last;
        const char* Label;
        bool Shown;
        const char* Text;
        TColor Color;
    };
    // The rate is the difference over the last period: (110 - 100) / 100 gives 10%. A zero on
    // either side or a rate that rounds to 0 gives no note. In the extreme case the difference is
    // 4,000,000,000, too large for 32 bits; divided by -2,000,000,000 it is -200%, hence a
    // decrease.
    const TCase cases[] = {
        {110, 100, "2603", true, "2603増益(10%)", clBlue},
        {90, 100, "2603", true, "2603減益(10%)", clRed},
        {110, 0, "2603", false, "", clBlack},
        {0, 100, "2603", false, "", clBlack},
        {1001, 1000, "2603", false, "", clBlack},  // rounds to 0
        {2000000000, -2000000000, "2603", true, "2603減益(200%)", clRed},  // 64-bit difference
        {150, 100, "予想", true, "予想増益(50%)", clBlue},
    };
    for (const TCase& c : cases) {
        TKigyoRec rec{};
        // Entry 5 is the forecast period and supplies the label; entry 4 is the last period it is
        // compared with.
        rec.Tandoku[5].Keijo = c.Current;
        rec.Tandoku[4].Keijo = c.Last;
        rec.Tandoku[5].Kessanki = c.Label;
        std::string text;
        TColor color = clBlack;
        EXPECT_EQ(KigyoProfitNote(rec, text, color), c.Shown) << c.Current;
        if (!c.Shown) continue;
        EXPECT_EQ(text, c.Text) << c.Current;
        EXPECT_EQ(color, c.Color) << c.Current;
    }
}

TEST_F(ChumokuGyoshuEditorTest, WatchListItemsNeedAPressedIssueAndColourItsCells) {
    Name(1, "A");
    Member(3, {1});
    TChumokuGyoshuEditor editor;
    editor.Open();
    editor.SetWatchList(1);
    EXPECT_EQ(Messages.Texts().back(), "先に指定銘柄を選んで下さい。");
    EXPECT_EQ(editor.CellColor(1, 1), clWindowText);
    editor.Press(1, 1);
    editor.SetWatchList(3);
    EXPECT_TRUE(IsChumokuMeigara(3, 3));
    // List 3 takes colour setting 30, as list A takes 28 in the dialog test below: the setting
    // number is the list number plus 27.
    EXPECT_EQ(editor.CellColor(1, 1), GetSettingColor(30));
    SetChumokuFlag(3, 7);
    // List 0 means no list. It clears list 7 as well, though that flag was set without the editor,
    // and the cell falls back to the normal text colour.
    editor.SetWatchList(0);
    for (int list = 1; list <= 10; ++list) EXPECT_FALSE(IsChumokuMeigara(3, list)) << list;
    EXPECT_EQ(editor.CellColor(1, 1), clWindowText);
}

// Label rows count from 0 and groups from 1, so row r is group r + 1. The label editor works on
// the columns of the open editor, and nothing reaches the membership bits until editor.Ok().
TEST_F(ChumokuGyoshuEditorTest, LabelEditorRenamesAddsRemovesAndMovesWholeGroups) {
    Name(1, "一");
    Name(2, "二");
    Name(3, "三");
    Member(1, {2});
    Member(3, {3});
    Member(4, {1, 3});
    TChumokuGyoshuEditor editor;
    editor.Open();
    TChumokuGyoshuLabels labels(editor);
    labels.Open();
    labels.Up();
    EXPECT_EQ(Messages.Texts().back(), "先に移動する行をｸﾘｯｸして下さい。");
    labels.Press(0);
    labels.Up();  // the top row
    labels.Press(5);
    labels.Down();  // an empty name
    labels.Delete();
    labels.Change();
    EXPECT_EQ(Messages.BeepCount(), 4);

    // Deleting group 2: group 3 becomes group 2 with its members.
    labels.Press(1);
    Messages.Answers = {TMsgAnswer::Ok};
    // Before this, group 1 holds issue 4, group 2 issue 1, and group 3 issues 3 and 4. Title and
    // members must shift together, or 三 would end up over the wrong column.
    labels.Delete();
    EXPECT_EQ(Messages.Texts().back(), "[二]このラベルの銘柄もすべて削除されます。\r\nいいですか？");
    EXPECT_EQ(labels.Name(1), "三");
    EXPECT_EQ(labels.Name(2), "");
    EXPECT_EQ(Column(editor, 2), (std::vector<std::string>{"7203:見本自工", "8306:見本銀行"}));

    // Moving group 2 up swaps whole columns; the selection follows.
    labels.Up();
    EXPECT_EQ(labels.Selected, 0);
    EXPECT_EQ(editor.Title(1), "三");
    EXPECT_EQ(Column(editor, 2), std::vector<std::string>{"8306:見本銀行"});

    labels.Press(1);
    Messages.InputAnswers = {{"一番"}};
    labels.Change();
    EXPECT_EQ(Messages.Inputs.back().Title, "業種ラベル名の変更");
    EXPECT_EQ(Messages.Inputs.back().Text, "一");
    // The second value marks the first answer as cancelled. The next Add must reuse that row, so
    // the new name becomes group 3 and not group 4.
    Messages.InputAnswers = {{"", true}, {"四"}};
    labels.Add();  // cancelled: the row stays empty and is used again
    labels.Add();
    EXPECT_EQ(Messages.Inputs.back().Title, "追加ラベルの名称");
    EXPECT_EQ(editor.Title(3), "四");

    editor.Ok();
    // Issue 1 was only in the deleted group and loses its bit. Issue 4 is in 三, now group 1, and
    // in 一番, now group 2, so it ends with 1 + 2.
    EXPECT_EQ(Bits(1), 0u);
    EXPECT_EQ(Bits(3), 1u);
    EXPECT_EQ(Bits(4), 1u + 2u);
    EXPECT_EQ(IniName(1), "三");
    EXPECT_EQ(IniName(2), "一番");
    EXPECT_EQ(IniName(3), "四");

    // A 31st name is refused.
    for (int row = 0; row < ChumokuGyoshuLabelRows; ++row) editor.SetTitle(row + 1, "x");
    labels.Add();
    EXPECT_EQ(Messages.Texts().back(), "ラベルの数は最大30です。追加出来ません。");
}

// The grid of the dialog: titles dragged into another order give their groups the places
// they are shown at, and a member in watch list A is drawn in list A's colour.
TEST_F(ChumokuGyoshuEditorTest, DialogTakesTheShownColumnOrderAndColoursWatchListMembers) {
    Name(1, "一");
    Name(2, "二");
    Member(2, {1});
    Member(3, {2});
    SetChumokuFlag(2, 1);
    // Setting 28 is the colour of list A. The value has red in its low byte, so 0x0000FF is pure
    // red.
    SetSettingColor(28, 0x0000FF);
    Open<TChumokuGyoshuForm>("TChumokuGyoshuForm", [&](TChumokuGyoshuForm& form) {
        QHeaderView* header = form.ChumokuGrid->horizontalHeader();
        EXPECT_EQ(form.ChumokuGrid->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), Q("一"));
        EXPECT_EQ(form.ChumokuGrid->columnWidth(1), 110);

        form.resize(700, 500);
        // Lets the resize take effect before the cell rectangle is read and its picture taken.
        QApplication::processEvents();
        const QRect cell = form.ChumokuGrid->visualRect(form.ChumokuGrid->model()->index(0, 1));
        const QImage image = form.ChumokuGrid->viewport()->grab(cell).toImage();
        bool red = false;
        for (int y = 0; y < image.height() && !red; ++y)
            for (int x = 0; x < image.width() && !red; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Text edges are blended with the background, so the scan accepts any clearly red
                // pixel instead of the exact colour.
                red = c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        EXPECT_TRUE(red);

        // Only the shown place changes: the model still calls this column 2, which is why the
        // click below asks for index (0, 2) to hit the column now shown first.
        header->moveSection(2, 1);  // group 2 is shown first
        const QPoint point = form.ChumokuGrid->visualRect(form.ChumokuGrid->model()->index(0, 2)).center();
        QTest::mouseClick(form.ChumokuGrid->viewport(), Qt::LeftButton, {}, point);
        // The editor reports the shown place, 1, and not the model column. Ok then saves 二 as
        // group 1, so the bits and the names both follow the new order.
        EXPECT_EQ(form.Editor.PressCol, 1);
        EXPECT_EQ(form.Editor.Pressed, 3);
        form.OKBtn->click();
    });
    EXPECT_EQ(Bits(3), 1u);
    EXPECT_EQ(Bits(2), 2u);
    EXPECT_EQ(IniName(1), "二");
    EXPECT_EQ(IniName(2), "一");
    EXPECT_EQ(MainState.MeigaraIndex, 3);
}

// Works on the sample folder in place of the five issues above, so the lists must be loaded from
// it before the editor opens.
class ChumokuGyoshuSampleTest : public TListStateTest<RegistryFolderTest> {};

TEST_F(ChumokuGyoshuSampleTest, TheSampleFolderOpensWithItsTwoNamedGroups) {
    LoadSampleLists(Program());
    TChumokuGyoshuEditor editor;
    editor.Open();
    EXPECT_EQ(editor.Title(kSampleGroup), kSampleGroupName);
    EXPECT_EQ(editor.Title(kSampleGroup2), kSampleGroup2Name);
    std::vector<std::string> group, group2;
    for (int r = 1; r <= editor.LastRow(); ++r) {
        // Keeps only the four digit code of a "code:name" cell. Both columns are read in one pass
        // over the rows; 6758 belongs to both groups.
        if (!editor.At(kSampleGroup, r).empty()) group.push_back(editor.At(kSampleGroup, r).substr(0, 4));
        if (!editor.At(kSampleGroup2, r).empty()) group2.push_back(editor.At(kSampleGroup2, r).substr(0, 4));
    }
    EXPECT_EQ(group, (std::vector<std::string>{"6501", "6758"}));
    EXPECT_EQ(group2, (std::vector<std::string>{"6758", "7203", "7267"}));
}

}  // namespace
