// The commodity list editor "商品リストの編集": every row stays with the entry whose index
// it shows, across empty slots, deletions and insertions; "保存" writes the rows into the
// list in memory, and the list saver then writes Shohin.lst.
#include "lists/shohin_list_editor.h"
#include "lists/shohin_list_form.h"

#include "data/meigara_list_files.h"
#include "list_dialog_fixture.h"

#include <QPushButton>
#include <QTableWidget>

#include <vector>

namespace {

// Entries fills the list in memory, the tests change cells or rows through the editor, and Codes
// and Column then read the list and the grid separately, so a row that drifted away from its entry
// shows up as a difference.
class ShohinListEditorTest : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        Settings.DataKind = 6;
    }
    // Entries at the indexes, code 100 + index, name "商品" + index, details marking them.
    static void Entries(std::initializer_list<int> indexes) {
        // UserInt repeats the code, so an entry whose details were left behind by a move no longer
        // matches its own code.
        for (int i : indexes) {
            TMeigaraRec& rec = MeigaraList->Rec[i];
            rec.Code = static_cast<int16_t>(100 + i);
            rec.Name = "商品" + std::to_string(i);
            rec.Kizami = std::to_string(i);
            MeigaraInfo->Rec[i].UserInt = 100 + i;
        }
    }
    static std::vector<int> Codes(int upTo) {
        std::vector<int> codes;
        for (int i = 1; i <= upTo; ++i) codes.push_back(MeigaraList->Rec[i].Code);
        return codes;
    }
    static std::vector<std::string> Column(const TShohinListEditor& editor, int col, int rows) {
        std::vector<std::string> cells;
        // Row 0 is the heading, so the entries are read from row 1.
        for (int r = 1; r <= rows; ++r) cells.push_back(editor.Grid.At(col, r));
        return cells;
    }
};

// Slot 4 is empty and gets no row, so from there on the row number is one less than the index: row
// 4 shows entry 5 and row 11 shows entry 12.
TEST_F(ShohinListEditorTest, RowsKeepTheirEntriesAcrossAnEmptySlot) {
    Entries({1, 2, 3, 5, 6, 7, 8, 9, 10, 11});
    TShohinListEditor editor;
    editor.Open();
    EXPECT_EQ(Column(editor, 0, 5), (std::vector<std::string>{"   1", "   2", "   3", "   5", "   6"}));
    EXPECT_EQ(Column(editor, 1, 4), (std::vector<std::string>{"101", "102", "103", "105"}));
    EXPECT_EQ(editor.Grid.At(0, 11), "  12");  // the free entries after the last
    EXPECT_EQ(editor.Grid.At(1, 11), "");

    // Row 4 edits entry 5. Both texts are longer than their fields: the name keeps six double-byte
    // characters and the last column eight of its eleven digits.
    editor.Grid.Cell(2, 4) = "とても長い商品の名前です";
    editor.Grid.Cell(3, 4) = "12345678901";
    // Typing a code into the first free row creates entry 12.
    editor.Grid.Cell(1, 11) = "990";
    editor.Grid.Cell(2, 11) = "新商品";
    Messages.Answers = {TMsgAnswer::Ok};
    EXPECT_TRUE(editor.Save());
    EXPECT_EQ(Messages.Texts().back(), "銘柄リストへ書き込みます。\r\nいいですか？");
    // Slot 4 is still 0 after saving; the rows are not packed together, which would shift every
    // later index.
    EXPECT_EQ(Codes(12), (std::vector<int>{101, 102, 103, 0, 105, 106, 107, 108, 109, 110, 111, 990}));
    for (int i : {5, 11}) EXPECT_EQ(int(MeigaraInfo->Rec[i].UserInt), 100 + i) << i;
    EXPECT_EQ(MeigaraList->Rec[5].Name.Str(), "とても長い商");  // 12 bytes
    EXPECT_EQ(MeigaraList->Rec[5].Kizami.Str(), "12345678");
    EXPECT_TRUE(MainState.ListsChanged);

    ASSERT_TRUE(SaveMeigaraList(false));
    const std::string file = ReadFile("Shohin.lst");
    // The empty slot is written as an empty line, which holds its place in the file. rfind with
    // position 0 tests only the start of the text.
    EXPECT_EQ(file.rfind("101,商品1,1\r\n102,商品2,2\r\n103,商品3,3\r\n\r\n105,", 0), 0u);
    EXPECT_NE(file.find("105,とても長い商,12345678\r\n"), std::string::npos);
    EXPECT_NE(file.find("990,新商品,\r\n"), std::string::npos);
}

// Save returns whether the dialog may close: true after Cancel although nothing was written, false
// when a code is refused.
TEST_F(ShohinListEditorTest, SaveAnsweredCancelOrRefusedByACodeWritesNothing) {
    Entries({1, 2, 3});
    TShohinListEditor editor;
    editor.Open();
    editor.Grid.Cell(1, 1) = "555";
    Messages.Answers = {TMsgAnswer::Cancel};
    EXPECT_TRUE(editor.Save());  // the dialog closes
    EXPECT_EQ(int(MeigaraList->Rec[1].Code), 101);
    EXPECT_FALSE(MainState.ListsChanged);

    // 10000 and -1 lie outside the accepted codes, and 99999999999 does not even fit in 32 bits.
    for (const char* bad : {"10000", "-1", "99999999999"}) {
        editor.Grid.Cell(1, 3) = bad;
        Messages.Answers = {TMsgAnswer::Ok};
        // The beep count runs on through the loop, so each pass compares with its own start.
        const int beeps = Messages.BeepCount();
        EXPECT_FALSE(editor.Save()) << bad;
        EXPECT_EQ(Messages.BeepCount(), beeps + 1) << bad;
        EXPECT_EQ(editor.SelectedRow, 3) << bad;
        // Row 1 still holds the valid 555 from above, yet entry 1 stays 101: one refused code
        // keeps back the rows before it too.
        EXPECT_EQ(Codes(3), (std::vector<int>{101, 102, 103})) << bad;
    }
    // Letters read as code 0: the entry becomes an empty slot.
    editor.Grid.Cell(1, 3) = "abc";
    Messages.Answers = {TMsgAnswer::Ok};
    EXPECT_TRUE(editor.Save());
    // The 555 typed before the cancelled save is still in the grid and is written now.
    EXPECT_EQ(Codes(3), (std::vector<int>{555, 102, 0}));
}

TEST_F(ShohinListEditorTest, DeleteAndInsertActOnTheEntryTheRowShows) {
    Entries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // With the last slot empty, the shift up made by Insert pushes no entry off the end of the
    // list.
    MeigaraList->Rec[MaxMeigaraCount].Code = 0;
    TShohinListEditor editor;
    editor.Open();
    // Without a pressed row both commands only show their message and ask for no confirmation.
    editor.Delete();
    EXPECT_EQ(Messages.Texts().back(), "先に削除する銘柄をマウスで選んでください。");
    editor.Insert();
    EXPECT_EQ(Messages.Texts().back(), "先に空欄を挿入する銘柄をマウスで選んでください。");

    editor.Press(3);
    Messages.Answers = {TMsgAnswer::Ok};
    editor.Delete();
    EXPECT_EQ(Messages.Texts().back(), "指定の銘柄を削除します。\r\nいいですか？");
    // Entries 4 to 10 each move down one index and slot 10 becomes empty. This happens in the list
    // at once, before any Save.
    EXPECT_EQ(Codes(10), (std::vector<int>{101, 102, 104, 105, 106, 107, 108, 109, 110, 0}));
    // The details moved along with the code: 104 came from entry 4.
    EXPECT_EQ(int(MeigaraInfo->Rec[3].UserInt), 104);
    EXPECT_EQ(Column(editor, 1, 4), (std::vector<std::string>{"101", "102", "104", "105"}));
    EXPECT_EQ(Column(editor, 0, 4), (std::vector<std::string>{"   1", "   2", "   3", "   4"}));
    // The selection stays on row 3, which now shows the entry that moved into it.
    EXPECT_EQ(editor.SelectedRow, 3);
    EXPECT_TRUE(MainState.ListsChanged);

    // Cleared so that the check after Insert does not see the value left by Delete.
    MainState.ListsChanged = false;
    editor.Press(2);
    Messages.Answers = {TMsgAnswer::Ok};
    editor.Insert();
    EXPECT_EQ(Messages.Texts().back(), "指定の一に空欄を挿入します。\r\nいいですか？");
    // The entries from index 2 on move up by one, and the new slot has neither code nor details.
    EXPECT_EQ(Codes(10), (std::vector<int>{101, 0, 102, 104, 105, 106, 107, 108, 109, 110}));
    EXPECT_EQ(int(MeigaraInfo->Rec[2].UserInt), 0);
    EXPECT_EQ(Column(editor, 0, 3), (std::vector<std::string>{"   1", "   2", "   3"}));
    // The inserted slot has its own blank row, so row and index still agree here, unlike the empty
    // slot that Open passes over.
    EXPECT_EQ(Column(editor, 1, 3), (std::vector<std::string>{"101", "", "102"}));
    EXPECT_FALSE(MainState.ListsChanged);

    // "保存" after both: every code stays with its own details.
    Messages.Answers = {TMsgAnswer::Ok};
    EXPECT_TRUE(editor.Save());
    EXPECT_EQ(Codes(10), (std::vector<int>{101, 0, 102, 104, 105, 106, 107, 108, 109, 110}));
    // The loop starts at 3 because slot 2 is the empty one.
    for (int i = 3; i <= 10; ++i) EXPECT_EQ(int(MeigaraInfo->Rec[i].UserInt), int(MeigaraList->Rec[i].Code)) << i;
}

TEST_F(ShohinListEditorTest, DialogShowsTheListAndCancelKeepsItsCells) {
    Entries({1, 2});
    Open<TShohinListForm>("TShohinListForm", [&](TShohinListForm& form) {
        // The table widget counts its rows from 0 without the heading, so item(1, 2) is the name
        // of entry 2.
        EXPECT_EQ(form.ShohinGrid->item(1, 2)->text(), Q("商品2"));
        EXPECT_EQ(form.ShohinGrid->horizontalHeaderItem(3)->text(), Q("中源線ｷｻﾞﾐ"));
        EXPECT_FALSE(form.ShohinGrid->item(0, 0)->flags() & Qt::ItemIsEditable);
        form.ShohinGrid->item(0, 2)->setText(Q("変更"));
        // This button closes without writing, so the changed name must not reach the list.
        form.BitBtn2->click();
    });
    EXPECT_EQ(MeigaraList->Rec[1].Name.Str(), "商品1");
    Open<TShohinListForm>("TShohinListForm", [&](TShohinListForm& form) {
        form.ShohinGrid->item(0, 2)->setText(Q("変更"));
        // The answer must be queued before the click, since saving asks for confirmation.
        Messages.Answers = {TMsgAnswer::Ok};
        form.SaveBtn->click();
    });
    EXPECT_EQ(MeigaraList->Rec[1].Name.Str(), "変更");
}

}  // namespace
