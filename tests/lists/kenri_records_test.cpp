// The rights-off records: the grid of the shown issue, its store into kenri.ini, the
// developer import, and the editor "増減資情報の編集" opened through ShowModalForm.
#include "lists/kenri_records.h"

#include "core/main_ini.h"
#include "data/kenri_file.h"
#include "lists/zosi_form.h"
#include "list_dialog_fixture.h"
#include "platform/ini_file.h"
#include "platform/internet_link.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <string>
#include <vector>

namespace {

// Issues are placed at indexes 1 to 3 of the master list, and FillKenriGrid and SaveKenriGrid take
// that index, not the code: index 2 stands for the line "6758=". A record in a line reads
// date:number:number, and the grid spreads it over columns 1 to 3.
class KenriRecordsTest : public ListDialogTest {
protected:
    // The base must run first, because it allocates and clears the master list that AddIssue
    // writes into.
    void SetUp() override {
        ListDialogTest::SetUp();
        AddIssue(1, 7203, "見本自工", "見本自工株式会社");
        AddIssue(2, 6758, "架空電子", "架空電子グループ");
        AddIssue(3, 8058, "見本商事", "見本商事株式会社");
    }
    // The write hook is global, so it is dropped here too: an ASSERT that leaves a test early
    // would otherwise keep the writes of later tests failing.
    void TearDown() override {
        SetKenriWriteHook(nullptr);
        ListDialogTest::TearDown();
    }
    // The file alone is not enough, since the grid is filled from the list in memory. A failing
    // ASSERT here leaves only this helper; the calling test goes on.
    void Load(const std::string& file) {
        WriteFile("kenri.ini", file);
        ASSERT_TRUE(LoadKenriIni());
    }
    TTextGrid Grid{KenriGridCols, 1};
};

TEST_F(KenriRecordsTest, TheGridShowsTheRecordsWithoutCentsAndTheCursorAfterThem) {
    Load("7203=20200101:1:400\r\n6758=20110628:1:100.00,20150401:2:50\r\n");
    FillKenriGrid(Grid, 2);
    // One title row and 30 numbered rows, although there are just two records. At takes the column
    // first, so At(1, 0) is the title of the date column and records begin at row 1.
    EXPECT_EQ(Grid.RowCount(), 31);
    EXPECT_EQ(Grid.At(1, 0), "     日付");
    EXPECT_EQ(Grid.At(0, 30), "   30");
    EXPECT_EQ((std::vector<std::string>{Grid.At(1, 1), Grid.At(2, 1), Grid.At(3, 1)}),
              (std::vector<std::string>{"20110628", "1", "100"}));
    EXPECT_EQ(Grid.At(3, 2), "50");
    EXPECT_EQ(Grid.At(1, 3), "");
    // Two records fill rows 1 and 2, which puts the cursor on row 3, the first free one.
    EXPECT_EQ(Grid.Row, 3);
    // Stored unchanged: the same line at the same place, without the cents.
    ASSERT_TRUE(SaveKenriGrid(Grid, 2));
    EXPECT_EQ(ReadFile("kenri.ini"), "7203=20200101:1:400\r\n6758=20110628:1:100,20150401:2:50\r\n");

    FillKenriGrid(Grid, 3);  // no line yet
    EXPECT_EQ(Grid.Row, 1);
    // The blanks around the date are dropped on saving: " 20240401 " is stored as 20240401.
    Grid.Cell(1, 1) = " 20240401 ";
    Grid.Cell(2, 1) = "1";
    Grid.Cell(3, 1) = "200";
    // Saving reads down from row 1 and stops at the first empty date. Row 2 is empty, so this date
    // in row 3 never reaches the file.
    Grid.Cell(1, 3) = "20250101";  // after the first empty date: not stored
    ASSERT_TRUE(SaveKenriGrid(Grid, 3));
    EXPECT_EQ(ReadFile("kenri.ini"), "7203=20200101:1:400\r\n6758=20110628:1:100,20150401:2:50\r\n"
                                     "8058=20240401:1:200\r\n");
    // A successful save updates the list in memory along with the file; the two must agree because
    // the next fill reads the list.
    EXPECT_EQ(MainState.KenriList.Values("8058"), "20240401:1:200");

    FillKenriGrid(Grid, 1);
    Grid.ClearRows(1);
    ASSERT_TRUE(SaveKenriGrid(Grid, 1));  // an empty grid removes the line
    EXPECT_EQ(ReadFile("kenri.ini"), "6758=20110628:1:100,20150401:2:50\r\n8058=20240401:1:200\r\n");
}

TEST_F(KenriRecordsTest, DatesThatAreNotEightDigitsAreRefusedBeforeAnythingChanges) {
    const std::string file = "6758=20110628:1:100\r\n";
    Load(file);
    // The length is taken with blanks included and is checked first. " 110628" has seven
    // characters and gets the eight-digit message; " 2011062" has eight, passes that check and
    // fails on its content. Nine characters, as in "2011-06-2", also get the second message.
    const struct {
        const char* Date;
        const char* Message;
    } cases[] = {
        {"110628", "日付は８桁で入力(ex. 20020326)。"},
        {" 110628", "日付は８桁で入力(ex. 20020326)。"},
        {" 2011062", "日付の指定に誤りがあります(ex. 20020326)。"},  // a blank and seven digits
        {"2011-06-2", "日付の指定に誤りがあります(ex. 20020326)。"},
        {"2011062x", "日付の指定に誤りがあります(ex. 20020326)。"},
    };
    for (const auto& c : cases) {
        Messages.Clear();
        FillKenriGrid(Grid, 2);
        // Row 2 follows a valid record in row 1. A save that wrote rows as it went would already
        // have changed something when it met the bad date, so the checks must all come before the
        // write.
        Grid.Cell(1, 2) = c.Date;
        EXPECT_FALSE(SaveKenriGrid(Grid, 2)) << c.Date;
        EXPECT_EQ(Messages.Texts(), std::vector<std::string>{c.Message}) << c.Date;
        EXPECT_EQ(ReadFile("kenri.ini"), file);
        EXPECT_EQ(MainState.KenriList.Lines, std::vector<std::string>{"6758=20110628:1:100"});
    }
}

TEST_F(KenriRecordsTest, ThirtyFiveRecordsAllComeBackAndAFailedWriteChangesNothing) {
    std::string line = "6758=";
    // The dates run from 20000101 to 20000135 and so pass the end of the month. They are accepted
    // because a date is checked for eight digits, not against the calendar.
    for (int i = 1; i <= 35; ++i) line += (i > 1 ? "," : "") + std::to_string(20000100 + i) + ":1:" + std::to_string(i);
    const std::string file = "7203=20200101:1:400\r\n" + line + "\r\n";
    Load(file);
    FillKenriGrid(Grid, 2);
    EXPECT_EQ(Grid.RowCount(), 37);  // 35 records, an empty row and the titles
    EXPECT_EQ(Grid.At(1, 35), "20000135");
    EXPECT_EQ(Grid.Row, 36);

    // The hook makes the write report failure. The list in memory must then keep the old line as
    // well, or the grid would later show 999 for a record that the file still holds as 1.
    SetKenriWriteHook([] { return false; });
    Grid.Cell(3, 1) = "999";
    EXPECT_FALSE(SaveKenriGrid(Grid, 2));
    EXPECT_EQ(Messages.Texts(),
              std::vector<std::string>{"[" + KenriIniFileName() + "]ファイルを作成できません。"});
    EXPECT_EQ(ReadFile("kenri.ini"), file);
    // substr(5) cuts off "6758=", leaving the value part that Values returns.
    EXPECT_EQ(MainState.KenriList.Values("6758"), line.substr(5));

    SetKenriWriteHook(nullptr);
    // The grid still holds the 999 of the failed save, since nothing refilled it. Putting the 1
    // back makes the next save reproduce the file exactly.
    Grid.Cell(3, 1) = "1";
    ASSERT_TRUE(SaveKenriGrid(Grid, 2));
    EXPECT_EQ(ReadFile("kenri.ini"), file);
}

TEST_F(KenriRecordsTest, InsertAndDeleteMoveTheRowsBelowTheClickedOne) {
    Load("6758=20110628:1:100,20150401:2:50\r\n");
    FillKenriGrid(Grid, 2);
    // Row 0 is the title row and here means that no record row was clicked; each command answers
    // with its own message and moves nothing.
    InsertKenriRow(Grid, 0);
    DeleteKenriRow(Grid, 0);
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{"先に挿入個所をｸﾘｯｸしてください。",
                                                          "先に削除個所をｸﾘｯｸしてください。"}));
    // The records move down by one while the numbers in column 0 stay where they are, so row 1 is
    // still labelled 1.
    InsertKenriRow(Grid, 1);
    EXPECT_EQ(Grid.At(1, 1), "");
    EXPECT_EQ(Grid.At(1, 2), "20110628");
    EXPECT_EQ(Grid.At(1, 3), "20150401");
    EXPECT_EQ(Grid.At(0, 1), "    1");
    // The first call removes the empty row just inserted, the second removes 20110628, and
    // 20150401 ends up in row 1.
    DeleteKenriRow(Grid, 1);
    DeleteKenriRow(Grid, 1);
    EXPECT_EQ(Grid.At(1, 1), "20150401");
    EXPECT_EQ(Grid.At(1, 2), "");
    // A full grid grows rather than lose its last record.
    for (int r = 1; r < Grid.RowCount(); ++r) Grid.Cell(1, r) = std::to_string(20000100 + r);
    // With every row filled, the last record sits in row rows - 1. If rows is 31, inserting at row
    // 5 pushes 20000130 from row 30 to a new row 31.
    const int32_t rows = Grid.RowCount();
    InsertKenriRow(Grid, 5);
    EXPECT_EQ(Grid.RowCount(), rows + 1);
    EXPECT_EQ(Grid.At(1, rows), std::to_string(20000100 + rows - 1));
}

TEST_F(KenriRecordsTest, TheImportMergesASplitOnceIntoItsIssuesLine) {
    Load("6758=20110628:1:100\r\n7203=20200101:1:400\r\n");
    // Years are counted in the Heisei era: 23.04.03 becomes 1988 + 23 = 2011, thus 20110403. The
    // last number is the new shares per 100 held: 1→2 gives 100 and 1→1.5 gives 50. A date already
    // in the issue's line is skipped even if the ratio differs, so importing again adds no
    // duplicate.
    WriteFile("株式分割.txt",
              "6758 ソニー 23.04.03 x 1→2\r\n"          // new date: merged
              "6758 ソニー 23.06.28 x 1→3\r\n"          // 20110628 exists: skipped
              "8058 見本 商事 23.10.01 x 1→1.5\r\n"     // two-word name; no line yet
              "1111 不明 23.01.01 x 1→2\r\n"            // not an issue
              "\r\n");
    std::vector<std::string> shown;
    ASSERT_TRUE(ImportKenriSplitList([&shown](const std::string& line) { shown.push_back(line); }));
    EXPECT_EQ(ReadFile("kenri.ini"), "6758=20110628:1:100,20110403:1:100\r\n7203=20200101:1:400\r\n"
                                     "8058=20111001:1:50\r\n");
    EXPECT_EQ(shown.size(), 2u);

    TStringList list;
    // Trailing commas are removed before the new record is joined on, which avoids empty records
    // in the middle of the line.
    list.Add("6758=20110628:1:100,,");
    MergeKenriRecord(list, "6758", "20120101", "20120101:2:50");
    EXPECT_EQ(list.Lines, std::vector<std::string>{"6758=20110628:1:100,20120101:2:50"});
    // A line that exists but has no value is left as it is, unlike an issue without a line, for
    // which the import above creates one.
    list.Lines = {"6758="};
    MergeKenriRecord(list, "6758", "20120101", "20120101:2:50");
    EXPECT_EQ(list.Lines, std::vector<std::string>{"6758="});
}

TEST_F(KenriRecordsTest, TheEditorShowsTheShownIssueAndOkStoresIt) {
    Load("7203=20200101:1:400\r\n");
    MainState.MeigaraIndex = 1;
    Open<TZosiForm>("TZosiForm", [](TZosiForm& form) {
        EXPECT_EQ(form.windowTitle(), Q("増減資情報の編集"));
        EXPECT_FALSE(form.PageControl1->isTabVisible(1));  // developer runs only
        // The model leaves out the title row, so model row r is grid row r + 1. Current row 1 is
        // therefore grid row 2, the free row after the single record.
        EXPECT_EQ(form.ZosiGrid->model()->rowCount(), 30);
        EXPECT_EQ(form.ZosiGrid->model()->index(0, 1).data().toString(), QStringLiteral("20200101"));
        EXPECT_EQ(form.ZosiGrid->currentIndex().row(), 1);
        // The click position is a model row here: 0 is the first record, and the insert opens an
        // empty row above it. InsertBtn depends on this call having come first.
        form.ZosiGridMouseDown(0);
        form.InsertBtn->click();
        form.ZosiGrid->model()->setData(form.ZosiGrid->model()->index(0, 1), QStringLiteral("20190301"));
        form.ZosiGrid->model()->setData(form.ZosiGrid->model()->index(0, 2), QStringLiteral("3"));
        form.ZosiGrid->model()->setData(form.ZosiGrid->model()->index(0, 3), QStringLiteral("20"));
        form.OKbtn->click();
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(ReadFile("kenri.ini"), "7203=20190301:3:20,20200101:1:400\r\n");
}

TEST_F(KenriRecordsTest, TheLinkOpensOnlyAWebPageOfTheSetting) {
    std::vector<std::string> opened;
    SetWebAddressOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The setting is written before each form is built. The empty text and the file address must
    // not reach the opener, which leaves one call out of three.
    const char* const addresses[] = {"", "file:///etc/passwd", "https://example.com/split"};
    for (const char* address : addresses) {
        TIniFile(MainIniFileName()).WriteString("data", "kabusplitpageads", address);
        TZosiForm form;
        form.Label11Click();
    }
    // The opener refers to the local vector, so it must be removed before the test returns.
    SetWebAddressOpener(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/split"});
}

}  // namespace
