/*
 * Tests the data page: the price table with its CSV export, and the margin table that can be
 * edited and saved. Price bars are put straight into the global bar array, while margin data is
 * written as three binary files in a temporary folder. A margin test fills the grid from those
 * files, changes cells or clicks buttons, and then reads the records back to see what reached the
 * disk. The page keeps its state in globals, so the fixture resets them around each test;
 * FillSinyoGrid has to run before rows can be edited or saved.
 */
#include "pages/data_page.h"

#include "core/number_format.h"
#include "data/pack_table.h"
#include "data/price_model.h"
#include "data/sinyo_records.h"
#include "data/small_file_fixture.h"
#include "fixtures/sinyo_fixture.h"
#include "platform/message_handler.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One price bar for the Bars helper. Bar is the position in the global array, so a skipped number
// leaves an empty bar there.
struct TBarRow {
    int32_t Bar;
    const char* Date;
    float Open, High, Low, Close, Volume;
};

// A program folder that is also the margin folder, with an empty bar array.
class DataPageTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        AllocatePriceBlocks();
        // The bar array is global and must exist before it is cleared. Clearing it here makes each
        // bar that a test does not set an empty one.
        ClearBlock(*KabukaData);
        // The pack table is shared with other tests, so it is kept here and restored in TearDown.
        savedPacks_ = *PackTable;
        Settings.DataKind = 3;
        Settings.SinyoDir = DirText();
        MainState.SinyoDataOpen = true;
        MainState.MeigaraIndex = 1;
        DataPageView = TDataPageView{};
        // Zero means that no row has been clicked yet, the state in which an insert is refused.
        SinyoEditRow = 0;
    }
    void TearDown() override {
        ClearBlock(*KabukaData);
        *PackTable = savedPacks_;
        MainState.SinyoDataOpen = false;
        MainState.MeigaraIndex = 0;
        DataPageView = TDataPageView{};
        SinyoEditRow = 0;
        SmallFileTest::TearDown();
    }
    void Bars(std::initializer_list<TBarRow> rows) {
        for (const TBarRow& r : rows) {
            TKabukaRec& b = KabukaData->Rec[r.Bar];
            b.Date = r.Date;
            b.Open = r.Open;
            b.High = r.High;
            b.Low = r.Low;
            b.Close = r.Close;
            b.Dekidaka = r.Volume;
        }
    }
    // Issues 1..n with codes 1301.. at margin records 1..n; the three files from the records.
    void MarginFiles(const std::vector<TSinyoRec>& newest, const std::vector<TSinyoRec>& middle,
                     const std::vector<TSinyoRec>& oldest) {
        // Issue number and record number are kept equal, so issue 2 has code 1302 and record 2 in
        // each file. The number of issues comes from the newest list alone; the other two lists
        // should have the same length.
        for (std::size_t i = 0; i < newest.size(); ++i) {
            MeigaraList->Rec[i + 1].Code = static_cast<int16_t>(1301 + i);
            MeigaraInfo->Rec[i + 1].SinyoRecNo = static_cast<int32_t>(i + 1);
        }
        const std::pair<const char*, const std::vector<TSinyoRec>*> files[] = {
            {"Sinyo.Dat", &newest}, {"Sinyo1.Dat", &middle}, {"Sinyo2.Dat", &oldest}};
        for (const auto& [name, recs] : files) {
            std::string bytes;
            // Records are written as raw bytes one after the other with no header, which is the
            // layout that Stored relies on.
            for (const TSinyoRec& r : *recs) bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
            Write(name, bytes);
        }
    }
    TSinyoRec Stored(const char* file, int32_t recNo) {
        const std::string bytes = Read(file);
        TSinyoRec rec{};
        // Record numbers start at 1, so record 1 lies at offset 0. The file has to reach to the
        // end of the wanted record, as its length is not checked here.
        std::memcpy(&rec, bytes.data() + (recNo - 1) * sizeof rec, sizeof rec);
        return rec;
    }
    bool Said(const std::string& text) const {
        const std::vector<std::string> texts = messages_.Texts();
        // Looks for a part of the text in every message so far, so a message from an earlier step
        // of the same test also counts.
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(text) != std::string::npos; });
    }

    TPackTable savedPacks_{};
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scopedMessages_{&messages_};
};

TEST_F(DataPageTest, PriceRowsNameTheirPackFileAndChange) {
    Settings.QpacDayFile = "Q12-Q24";
    const char* const ranges[3][2] = {{"240101", "240131"}, {"240201", "240229"}, {"240301", "240331"}};
    // Three date ranges follow the first file number: range 1 belongs to Q12 and range 3 to Q14,
    // which are the names expected for the January and March bars below.
    for (int j = 1; j <= 3; ++j) {
        PackTable->FirstDate[j] = ranges[j - 1][0];
        PackTable->LastDate[j] = ranges[j - 1][1];
    }
    Bars({{1, "231215", 90, 91, 89, 90, 100},
          {2, "240105", 100, 101, 99, 100, 200},
          {4, "240305", 1000, 1300, 990, 1250, 1234567},
          {5, "240312", 1250, 1260, 1190, 1200, 5}});
    // The result is the number of the last bar, not the count of filled ones: bar 3 is missing and
    // still 5 is returned. Cells are addressed by column, then row, with the headings in row 0.
    EXPECT_EQ(FillKabukaRows(DataGrid), 5);
    EXPECT_EQ(DataGrid.At(0, 0), " No");
    EXPECT_EQ(DataGrid.At(0, 1), "    1");
    for (int c = 1; c < DataGridCols; ++c) EXPECT_EQ(DataGrid.At(c, 1), "") << c;  // before the first file
    EXPECT_EQ(DataGrid.At(1, 2), " Q12");
    // The change is this close less the one before: 100 - 90 = 10. The December bar serves for
    // this although its own row shows nothing but the number.
    EXPECT_EQ(DataGrid.At(7, 2), "      10");
    EXPECT_EQ(DataGrid.At(0, 3), "");                        // no bar
    EXPECT_EQ(DataGrid.At(1, 4), " Q14");
    EXPECT_EQ(DataGrid.At(2, 4), " 24/03/05");
    EXPECT_EQ(DataGrid.At(6, 4), "     1,250");
    EXPECT_EQ(DataGrid.At(7, 4), "");                        // the bar before has no close
    EXPECT_EQ(DataGrid.At(8, 4), "   1,234,567");
    EXPECT_EQ(DataGrid.At(7, 5), "     -50");
}

TEST(DataPageCellTest, CommaCellsReadAsTheGeneralFormatter) {
    // The values sit around the places where a separator or a sign changes the length, such as 999
    // and 1000 or -999 and -1000. Some are wider than the cell, and some have fractions, so those
    // cases must agree with the general formatter too.
    const double values[] = {0, 1, 7, 999, 1000, 1250, -1, -50, -999, -1000, -123456, 1234567, 12345678,
                             123456789, 1234567890, 98765432101.0, -9876543210.0, 12.5, -0.5, 1e13, 3.75};
    for (int32_t width : {8, 10, 12})
        for (double x : values) EXPECT_EQ(CommaCell(width, x), FormatCommaNumber(width, x)) << width << " " << x;
}

TEST_F(DataPageTest, CsvHasOneWholeNumberLinePerBar) {
    // Year 50 is written as 2050 and year 51 as 1951, so the turn of the century lies between
    // them. Prices are rounded, not cut: 100.4 gives 100, 101.5 gives 102 and 7.5 gives 8. The
    // empty bar 2 gets no line.
    Bars({{1, "500105", 100.4f, 101.5f, 99, 100, 1200}, {3, "510105", 7, 8, 6, 7.5f, 0}});
    const std::string path = DirText() + "/1301.csv";
    ASSERT_TRUE(WriteKabukaCsvFile(path));
    EXPECT_EQ(Read("1301.csv"), "20500105,100,102,99,100,1200\r\n19510105,7,8,6,8,0\r\n");
}

TEST_F(DataPageTest, CsvExportAsksBeforeOverwriting) {
    MeigaraList->Rec[1].Code = 1301;
    Bars({{1, "240105", 1, 2, 3, 4, 5}});
    DataPageView.OutFileName = DirText();
    Write("1301.csv", "old");
    // The export needs two agreements here: with the second one refused the old file stays, and
    // with both given it is replaced.
    messages_.Answers = {TMsgAnswer::Ok, TMsgAnswer::Cancel};
    outCSVFileClick();
    EXPECT_EQ(Read("1301.csv"), "old");
    messages_.Answers = {TMsgAnswer::Ok, TMsgAnswer::Ok};
    outCSVFileClick();
    EXPECT_EQ(Read("1301.csv"), "20240105,1,2,3,4,5\r\n");
    // Without an output name the export stops with a message.
    DataPageView.OutFileName.clear();
    outCSVFileClick();
    EXPECT_TRUE(Said("出力ﾌｧｲﾙ名がありません。"));
}

TEST_F(DataPageTest, MarginRowsSaveIntoTheirRecordsWithEitherDateForm) {
    MarginFiles({MakeSinyoFixtureRec(1301, {{"240305", 300, 100}, {"240312", 310, 110}})},
                {MakeSinyoFixtureRec(1301, {{"230601", 2000, 1000}})},
                {MakeSinyoFixtureRec(1301, {{"230101", 1500, 500}})});
    FillSinyoGrid();
    ASSERT_TRUE(SinyoGridSavable());
    // The grid stacks the three files from old to new in blocks of 100 rows: Sinyo2.Dat from row
    // 1, Sinyo1.Dat from row 101 and Sinyo.Dat from row 201. Row 202 is therefore the second entry
    // of the newest record.
    EXPECT_EQ(SinyoGrid.At(1, 1), " 23/01/01");
    EXPECT_EQ(SinyoGrid.At(2, 1), "         500");   // the oldest block without separators
    EXPECT_EQ(SinyoGrid.At(3, 101), "       2,000");
    // The fourth column is the third divided by the second: 2000 / 1000 = 2.00.
    EXPECT_EQ(SinyoGrid.At(4, 101), "  2.00");
    EXPECT_EQ(SinyoGrid.At(1, 202), " 24/03/12");
    EXPECT_EQ(SinyoGrid.RowCount(), SinyoGridRows);

    // Row 150 lies in the middle block, far below its only filled row 101. Saving closes the gap,
    // so the new row becomes entry 2 of that record and not entry 50.
    SinyoGrid.Cell(1, 150) = "240312";
    SinyoGrid.Cell(2, 150) = "1,000";
    SinyoGrid.Cell(3, 150) = "";
    ASSERT_TRUE(SaveSinyoBtnClick());
    const TSinyoRec middle = Stored("Sinyo1.Dat", 1);
    EXPECT_EQ(middle.Entries[2].Date.Str(), "240312");
    // The separator in the cell is dropped on reading, and the blank cell is stored as 0. The
    // unary plus hands EXPECT_EQ a plain value instead of the record's own field.
    EXPECT_EQ(+middle.Entries[2].UriZan, 1000);
    EXPECT_EQ(+middle.Entries[2].KaiZan, 0);
    const TSinyoRec newest = Stored("Sinyo.Dat", 1);
    // The newest record was not edited and must come through the save with its code and entries
    // unchanged, although its dates are shown with slashes.
    EXPECT_EQ(+newest.Code, 1301);
    EXPECT_EQ(newest.Entries[2].Date.Str(), "240312");
    EXPECT_EQ(+newest.Entries[2].KaiZan, 310);

    // A date the reader would drop is refused with the row named; nothing is written.
    const std::string before = Read("Sinyo.Dat");
    SinyoGrid.Cell(1, 250) = "24031";
    EXPECT_FALSE(SaveSinyoBtnClick());
    EXPECT_TRUE(Said("250行目"));
    EXPECT_EQ(Read("Sinyo.Dat"), before);
}

TEST_F(DataPageTest, MarginDateForms) {
    const std::pair<const char*, const char*> cases[] = {
        {" 24/03/12", "240312"}, {"240312", "240312"}, {" 991231 ", "991231"},
        {"24031", ""},           {"24/3/12", ""},      {"700101", ""},  // a year the reader drops
        {"241312", ""},          {"2403a2", ""},       {"", ""}};
    // Surrounding spaces are ignored and both the slashed and the plain form give six digits. A
    // wrong length, a one-digit month, month 13 or a letter gives an empty string, which stands
    // for no usable date.
    for (const auto& [cell, stored] : cases) EXPECT_EQ(SinyoCellDate(cell), stored) << cell;
}

TEST_F(DataPageTest, AnUnreadableIssueLeavesNoRowsToSave) {
    MarginFiles({MakeSinyoFixtureRec(1301, {{"240305", 300, 100}})}, {MakeSinyoFixtureRec(1301, {})},
                {MakeSinyoFixtureRec(1301, {})});
    FillSinyoGrid();
    ASSERT_TRUE(SinyoGridSavable());
    const std::string before = Read("Sinyo.Dat");
    MainState.MeigaraIndex = 2;  // no margin record
    // Already false before the grid is filled again: the rows on show belong to issue 1 and must
    // not be saved under issue 2.
    EXPECT_FALSE(SinyoGridSavable());
    FillSinyoGrid();
    EXPECT_FALSE(SinyoGridSavable());
    // Filling for an issue without a record also has to empty the old rows, so that nothing of
    // issue 1 stays on show.
    EXPECT_EQ(SinyoGrid.At(1, 201), "");
    EXPECT_FALSE(SaveSinyoBtnClick());
    EXPECT_EQ(Read("Sinyo.Dat"), before);
}

TEST_F(DataPageTest, InsertAndDeleteMoveTheRowsBelowTheClickedOne) {
    MarginFiles({MakeSinyoFixtureRec(1301, {{"240305", 300, 100}, {"240312", 310, 110}})},
                {MakeSinyoFixtureRec(1301, {})}, {MakeSinyoFixtureRec(1301, {})});
    FillSinyoGrid();
    // No row has been clicked at this point, so the insert only asks for a position and moves
    // nothing.
    SinyoInsertBtnClick();
    EXPECT_TRUE(Said("先に挿入位置をﾏｳｽで指定してください。"));
    SinyoGridClick(201);
    SinyoInsertBtnClick();
    // The insert opens an empty row at the clicked place and pushes the entry there down to 202.
    // Only the data columns move; column 0 keeps its numbers.
    EXPECT_EQ(SinyoGrid.At(1, 201), "");
    EXPECT_EQ(SinyoGrid.At(1, 202), " 24/03/05");
    EXPECT_EQ(SinyoGrid.At(0, 202), "  202");  // numbering stays
    // Works on row 201 without a new click, as the insert leaves the chosen row as it was. Taking
    // out the empty row brings both entries back to their first places.
    SinyoDeleteBtnClick();
    EXPECT_EQ(SinyoGrid.At(1, 201), " 24/03/05");
    EXPECT_EQ(SinyoGrid.At(1, 202), " 24/03/12");
}

TEST_F(DataPageTest, DeletingADateFromAllIssuesClosesTheirEntriesUp) {
    std::vector<TSinyoFixtureEntry> many;
    // Fills a record to its last entry with 100 different dates. Years run from 10 to 13 and days
    // stop at 28, so each date is valid and none of them equals the one to be deleted.
    for (int d = 1; d <= 100; ++d) {
        char date[8];
        std::snprintf(date, sizeof date, "%02d%02d%02d", 10 + d / 28, d % 12 + 1, d % 28 + 1);
        many.push_back({date, d, d});
    }
    // Entries in a record count from 1, so index 40 of this list becomes entry 41.
    many[40] = {"240312", 41, 41};
    MarginFiles({MakeSinyoFixtureRec(1301, {{"240305", 1, 1}, {"240312", 2, 2}, {"240319", 3, 3}}),
                 MakeSinyoFixtureRec(1302, many), MakeSinyoFixtureRec(1303, {{"240305", 7, 7}})},
                {MakeSinyoFixtureRec(1301, {}), MakeSinyoFixtureRec(1302, {}), MakeSinyoFixtureRec(1303, {})},
                {MakeSinyoFixtureRec(1301, {}), MakeSinyoFixtureRec(1302, {}), MakeSinyoFixtureRec(1303, {})});
    // Skips two whole records, which leaves the bytes of the third issue for comparison after the
    // deletion.
    const std::string third = Read("Sinyo.Dat").substr(2 * sizeof(TSinyoRec));
    FillSinyoGrid();
    // Row 202 is the second entry of issue 1 in the newest file; its date, 24/03/12, is the one
    // removed from the other issues as well.
    SinyoGridClick(202);
    messages_.Answers = {TMsgAnswer::Ok};
    SinyoAllDeleteBtnClick();
    EXPECT_TRUE(Said("24/03/12を全銘柄から削除します。"));

    const TSinyoRec first = Stored("Sinyo.Dat", 1);
    EXPECT_EQ(first.Entries[2].Date.Str(), "240319");
    EXPECT_EQ(first.Entries[3].Date.Str(), "");
    const TSinyoRec second = Stored("Sinyo.Dat", 2);
    // Entry 41 was removed, so the former entry 42, index 41 of the list, takes its place. The
    // last date moves from entry 100 to 99, and entry 100 has to be blanked or it would appear
    // twice.
    EXPECT_EQ(second.Entries[41].Date.Str(), many[41].Date);
    EXPECT_EQ(second.Entries[99].Date.Str(), many[99].Date);
    EXPECT_EQ(second.Entries[100].Date.Str(), "");
    EXPECT_EQ(+second.Entries[100].KaiZan, 0);
    EXPECT_EQ(Read("Sinyo.Dat").substr(2 * sizeof(TSinyoRec)), third);  // no such entry: untouched
    EXPECT_EQ(SinyoGrid.At(1, 202), " 24/03/19");  // the table is filled anew
}

}  // namespace
