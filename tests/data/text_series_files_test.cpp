/*
 * Checks how rows are put into text series files and which trading days a series still lacks.
 * Daily rows are merged in date order and a missing series is created, while intraday rows follow
 * their own rules for night trading and long files. Sector rows also add their series to the list
 * file. Most tests write a small series into the temporary folder, run one function and compare
 * the lines read back; the merging rules are also checked on plain lists of lines.
 */
#include "data/text_series_files.h"

#include "data/data_paths.h"
#include "data/text_lines.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "small_file_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class TextSeriesFilesTest : public SmallFileTest {
protected:
    // The base comes first because it creates the folder and clears Settings; a TextDir set before
    // it would be lost.
    void SetUp() override {
        SmallFileTest::SetUp();
        Settings.TextDir = DirText();
    }

    // Writes a series (CP932 name) with CR LF line ends.
    void WriteSeries(const std::string& fileName, const Lines& lines) {
        // The name is converted to a system path and cut back to its last part, since Write adds
        // the folder itself.
        Write(SysPath(JoinPath(DirText(), fileName)).filename(), JoinTextLines(lines));
    }
    Lines ReadSeries(const std::string& fileName) {
        Lines lines;
        EXPECT_TRUE(ReadTextLines(JoinPath(DirText(), fileName), lines)) << fileName;
        return lines;
    }
};

// Intraday rows carry a time after the date: the row of the same date and time is
// replaced, the other rows of that day keep their places.
TEST(MergeDatedRow, IntradayRowsByDateAndTime) {
    const Lines rows = {"F:DSHLEK", "240611 09:00,1", "240611 09:05,2", "240612 09:00,3"};
    struct Case {
        std::string Row;
        Lines Expected;
    };
    const Case cases[] = {
        {"240611 09:05,9", {"F:DSHLEK", "240611 09:00,1", "240611 09:05,9", "240612 09:00,3"}},
        {"240611 09:00,9", {"F:DSHLEK", "240611 09:00,9", "240611 09:05,2", "240612 09:00,3"}},
        {"240611 09:03,9",
         {"F:DSHLEK", "240611 09:00,1", "240611 09:03,9", "240611 09:05,2", "240612 09:00,3"}},
        {"240612 09:10,9",
         {"F:DSHLEK", "240611 09:00,1", "240611 09:05,2", "240612 09:00,3", "240612 09:10,9"}},
    };
    // 12 is the length of "240611 09:05", the part of a row that serves as its key; 6 covers the
    // date alone.
    for (const Case& c : cases) EXPECT_EQ(MergeDatedRow(rows, c.Row, 12), c.Expected) << c.Row;
    // A daily row on intraday rows replaces the first of its date and keeps the others.
    EXPECT_EQ(MergeDatedRow(rows, "240611,9", 6),
              (Lines{"F:DSHLEK", "240611,9", "240611 09:05,2", "240612 09:00,3"}));
}

TEST_F(TextSeriesFilesTest, DailyRowGoesInDateOrder) {
    const Lines head = {"日経平均", "F:DSHLEK"};
    struct Case {
        const char* What;
        Lines Rows;        // rows of the file before the insert
        std::string Row;   // the row inserted
        Lines Expected;    // rows after it
    };
    // Dates have two-digit years, so plain text order fails at the century: "991231" must still go
    // before "000104". An empty line is kept where it is, and a row later than those before it
    // goes behind it.
    const Case cases[] = {
        {"between", {"240104,1", "240108,1"}, "240105,2", {"240104,1", "240105,2", "240108,1"}},
        {"first", {"240104,1", "240108,1"}, "231229,2", {"231229,2", "240104,1", "240108,1"}},
        {"last", {"240104,1", "240108,1"}, "240109,2", {"240104,1", "240108,1", "240109,2"}},
        {"replaces its date", {"240104,1", "240105,1", "240108,1"}, "240105,2",
         {"240104,1", "240105,2", "240108,1"}},
        {"keeps a second row of its date", {"240105,1", "240105,3", "240108,1"}, "240105,2",
         {"240105,2", "240105,3", "240108,1"}},
        {"header only", {}, "240105,2", {"240105,2"}},
        {"across the century", {"991230,1", "000104,1"}, "991231,2",
         {"991230,1", "991231,2", "000104,1"}},
        // A trailing empty line once made the row come back at the end.
        {"file ending with an empty line", {"240104,1", "240108,1", ""}, "240105,2",
         {"240104,1", "240105,2", "240108,1", ""}},
        {"replacing in a file ending with an empty line", {"240105,1", ""}, "240105,2",
         {"240105,2", ""}},
        {"after a trailing empty line", {"240104,1", ""}, "240105,2", {"240104,1", "", "240105,2"}},
    };
    for (const Case& c : cases) {
        // The two header lines are put in front of each case, and the file is written anew so that
        // cases do not build on each other.
        Lines file = head;
        file.insert(file.end(), c.Rows.begin(), c.Rows.end());
        WriteSeries("日経平均.csv", file);
        EXPECT_TRUE(InsertTextDataRow(DirText(), "日経平均.csv", c.Row)) << c.What;
        Lines expected = head;
        expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
        EXPECT_EQ(expected, ReadSeries("日経平均.csv")) << c.What;
    }
}

TEST_F(TextSeriesFilesTest, InsertingOneDateTwiceLeavesOneRow) {
    WriteSeries("TOPIX.csv", {"TOPIX", "F:DSHLEK", "240104,1,1,1,1,1"});
    EXPECT_TRUE(InsertTextDataRow(DirText(), "TOPIX.csv", "240105,2,2,2,2,2"));
    // The second row has the same date with other values, so the result shows that the later call
    // wins.
    EXPECT_TRUE(InsertTextDataRow(DirText(), "TOPIX.csv", "240105,3,3,3,3,3"));
    EXPECT_EQ((Lines{"TOPIX", "F:DSHLEK", "240104,1,1,1,1,1", "240105,3,3,3,3,3"}),
              ReadSeries("TOPIX.csv"));
    EXPECT_EQ(1u, FileCount());  // no work file is left behind
}

TEST_F(TextSeriesFilesTest, MissingSeriesIsCreatedWithItsHeader) {
    // Records messages instead of showing them. A created series and a failed write both return
    // false, so the empty record at the end is what tells the two apart here.
    TRecordingMessageHandler recorder;
    TScopedMessageHandler scope(&recorder);
    // A new series reports false although it was written.
    EXPECT_FALSE(InsertTextDataRow(DirText(), "騰落.csv", "240105,1"));
    EXPECT_EQ((Lines{"騰落", "F:DSHLEK", "240105,1"}), ReadSeries("騰落.csv"));
    // The column line depends on the series: this one gets an extra B column. The first line is
    // the file name without its extension.
    EXPECT_FALSE(InsertTextDataRow(DirText(), "NY原油.csv", "240105,1"));
    EXPECT_EQ((Lines{"NY原油", "F:DBSHLEK", "240105,1"}), ReadSeries("NY原油.csv"));
    EXPECT_TRUE(recorder.Events.empty());
}

TEST_F(TextSeriesFilesTest, FailedRewriteKeepsTheSeriesAndIsReported) {
    TRecordingMessageHandler recorder;
    TScopedMessageHandler scope(&recorder);
    // A name so long that no work file can be made beside it.
    const std::string name = std::string(246, 'a') + ".csv";
    const Lines before = {"a", "F:DSHLEK", "240104,1"};
    {
        // Written straight to the file so that the set-up does not depend on WriteFileAtomically
        // coping with so long a name. The inner block closes the stream, which puts the contents
        // on disk before the insert reads them.
        std::ofstream out(Dir() / name, std::ios::binary);
        out << JoinTextLines(before);
    }
    EXPECT_FALSE(InsertTextDataRow(DirText(), name, "240105,2"));
    EXPECT_EQ(before, ReadSeries(name));
    ASSERT_EQ(1u, recorder.Texts().size());
    EXPECT_NE(std::string::npos, recorder.Texts()[0].find("書き込めませんでした"));

    // A series that exists but cannot be read is not replaced by a new one.
    recorder.Clear();
    // A folder with the name of the series exists but cannot be read as a file, which must not be
    // mistaken for a missing series.
    std::filesystem::create_directory(Dir() / "broken.csv");
    EXPECT_FALSE(InsertTextDataRow(DirText(), "broken.csv", "240105,2"));
    EXPECT_TRUE(std::filesystem::is_directory(Dir() / "broken.csv"));
    EXPECT_EQ(1u, recorder.Texts().size());
}

TEST_F(TextSeriesFilesTest, NamesThatLeaveTheFolderAreRefused) {
    EXPECT_FALSE(InsertTextDataRow(DirText(), "../x.csv", "240105,1"));
    // Looks in the parent folder, where "../x.csv" would have landed.
    EXPECT_FALSE(std::filesystem::exists(Dir().parent_path() / "x.csv"));
}

TEST(IntradayRows, NightTradingRule) {
    // Intraday series start directly with the column line; there is no name line before it as in
    // daily series.
    const std::string col = "F:DTSHLEK";
    struct Case {
        const char* What;
        Lines Before;
        std::string Row;
        Lines After;
    };
    // A row is added when its day or time is later than the last row's. Night trading keeps the
    // date past midnight, so 00:15 is added after 23:45 although it looks earlier, whereas 09:00
    // after 09:05 is dropped unless a bar of that same day and time exists to be replaced. Rows of
    // an earlier day change nothing.
    const Case cases[] = {
        {"only the column line", {col}, "24/01/05 09:00,1", {col, "24/01/05 09:00,1"}},
        {"a later day", {col, "24/01/04 15:00,1"}, "24/01/05 09:00,2",
         {col, "24/01/04 15:00,1", "24/01/05 09:00,2"}},
        {"a later time", {col, "24/01/05 09:00,1"}, "24/01/05 09:05,2",
         {col, "24/01/05 09:00,1", "24/01/05 09:05,2"}},
        {"night trading past midnight", {col, "24/01/05 23:45,1"}, "24/01/05 00:15,2",
         {col, "24/01/05 23:45,1", "24/01/05 00:15,2"}},
        {"early morning after early morning", {col, "24/01/05 01:00,1"}, "24/01/05 02:00,2",
         {col, "24/01/05 01:00,1", "24/01/05 02:00,2"}},
        {"the same time replaces the bar", {col, "24/01/05 09:00,1", "24/01/05 09:05,1"},
         "24/01/05 09:00,2", {col, "24/01/05 09:00,2", "24/01/05 09:05,1"}},
        {"an earlier time not in the series is dropped", {col, "24/01/05 09:05,1"},
         "24/01/05 09:00,2", {col, "24/01/05 09:05,1"}},
        // The previous day's bar at the same time stays as it is.
        {"a bar of another day is never replaced", {col, "24/01/04 09:02,1", "24/01/05 09:05,1"},
         "24/01/05 09:02,2", {col, "24/01/04 09:02,1", "24/01/05 09:05,1"}},
        {"two days back is ignored", {col, "24/01/05 09:00,1"}, "24/01/03 09:00,2",
         {col, "24/01/05 09:00,1"}},
        {"an earlier month is ignored", {col, "24/02/01 09:00,1"}, "24/01/31 09:00,2",
         {col, "24/02/01 09:00,1"}},
        {"the day before is not added", {col, "24/01/05 09:00,1"}, "24/01/04 15:00,2",
         {col, "24/01/05 09:00,1"}},
        {"a short row is compared safely", {col, "24"}, "2", {col, "24"}},
    };
    for (const Case& c : cases) {
        Lines lines = c.Before;
        // Changes the list in place, so each case works on its own copy.
        AddIntradayRow(lines, c.Row);
        EXPECT_EQ(c.After, lines) << c.What;
    }
}

class IntradayFilesTest : public TextSeriesFilesTest {};

// How much is cut depends on the file: 1000 rows for the 5 and 30 minute series, 500 for the 10
// and 1 minute ones. An old column line is renewed in the same step.
TEST_F(IntradayFilesTest, LongSeriesLoseTheirOldestRows) {
    struct Case {
        const char* FileName;
        std::size_t Dropped;
    };
    const Case cases[] = {{"NKS5M.csv", 1000}, {"NKS30M.csv", 1000}, {"NKS10M.csv", 500},
                          {"NKS1M.csv", 500}};
    for (const Case& c : cases) {
        Lines file = {"F:OLD"};
        // The running number stands where the time would be, so the first surviving row shows how
        // many were cut.
        for (int i = 0; i < 5500; ++i) file.push_back("24/01/04 " + std::to_string(i));
        WriteSeries(c.FileName, file);
        EXPECT_TRUE(InsertTextIntradayRow(DirText(), c.FileName, {"24/01/05 09:00,1"}));
        const Lines after = ReadSeries(c.FileName);
        // 5501 lines less the cut plus the new row: 5501 - 1000 + 1 = 4502, or 5002 when 500 are
        // cut.
        ASSERT_EQ(5501 - c.Dropped + 1, after.size()) << c.FileName;
        EXPECT_EQ("F:DTSHLEK", after[0]);
        EXPECT_EQ(file[1 + c.Dropped], after[1]) << c.FileName;
        EXPECT_EQ("24/01/05 09:00,1", after.back());
    }
}

TEST_F(IntradayFilesTest, ShortSeriesKeepsItsRowsAndMissingSeriesRaises) {
    WriteSeries("NKS60M.csv", {"F:DTSHLEK", "24/01/05 09:00,1"});
    // The rows are applied one after another: 10:00 is added, then 09:00 replaces the older bar
    // although it is no longer the last.
    EXPECT_TRUE(InsertTextIntradayRow(DirText(), "NKS60M.csv",
                                      {"24/01/05 10:00,2", "24/01/05 09:00,3"}));
    EXPECT_EQ((Lines{"F:DTSHLEK", "24/01/05 09:00,3", "24/01/05 10:00,2"}),
              ReadSeries("NKS60M.csv"));

    // Unlike a daily series, a missing intraday series is not created; the caller gets an
    // exception and no file appears.
    EXPECT_THROW(InsertTextIntradayRow(DirText(), "NKS15M.csv", {"24/01/05 09:00,1"}),
                 EInOutError);
    EXPECT_FALSE(Exists("NKS15M.csv"));
}

TEST_F(TextSeriesFilesTest, SectorSeriesIsCreatedAndListedOnce) {
    // The empty line and the line without a comma must survive, with new sectors added after them.
    Write("textfile.lst", "日経平均,0\r\nTOPIX,0\r\n\r\nx\r\n");
    AppendGyoshuSisuRow(1, "240104,10,10,10,10,0");
    AppendGyoshuSisuRow(1, "240105,11,11,11,11,0");
    // A date earlier than the last row replaces its own row, so sector series follow the same
    // order as other daily ones.
    AppendGyoshuSisuRow(1, "240104,12,12,12,12,0");
    EXPECT_EQ((Lines{"水産", "F:DSHLEK", "240104,12,12,12,12,0", "240105,11,11,11,11,0"}),
              ReadSeries("水産.csv"));
    Lines list;
    ASSERT_TRUE(ReadTextLines(JoinPath(DirText(), "textfile.lst"), list));
    EXPECT_EQ((Lines{"日経平均,0", "TOPIX,0", "", "x", "水産,0"}), list);

    // A sector already listed is not listed again.
    AppendGyoshuSisuRow(2, "240104,1,1,1,1,0");
    // Removing only the file makes the next call create the series again while the list still
    // names it, which is the case where a second entry could appear.
    std::filesystem::remove(Dir() / u8"鉱業.csv");
    AppendGyoshuSisuRow(2, "240105,1,1,1,1,0");
    ASSERT_TRUE(ReadTextLines(JoinPath(DirText(), "textfile.lst"), list));
    EXPECT_EQ((Lines{"日経平均,0", "TOPIX,0", "", "x", "水産,0", "鉱業,0"}), list);

    // Sectors outside 0..41 write nothing.
    const std::size_t files = FileCount();
    // 42 and -1 lie just outside the two ends of the range; an unchanged file count shows that
    // neither created a series.
    AppendGyoshuSisuRow(42, "240105,1");
    AppendGyoshuSisuRow(-1, "240105,1");
    EXPECT_EQ(files, FileCount());
}

TEST_F(TextSeriesFilesTest, SectorSeriesFallsBackToTheProgramTextFolder) {
    Settings.TextDir = "";
    // With no text folder set, the series goes to TextData below the folder that the base fixture
    // gives as QUELBA_HOME.
    std::filesystem::create_directory(Dir() / "TextData");
    AppendGyoshuSisuRow(0, "240105,1,1,1,1,0");
    Lines lines;
    EXPECT_TRUE(ReadTextLines(JoinPath(DirText(), "TextData/全業種.csv"), lines));
    EXPECT_EQ((Lines{"全業種", "F:DSHLEK", "240105,1,1,1,1,0"}), lines);
}

TEST_F(TextSeriesFilesTest, MissingTradingDays) {
    struct Case {
        const char* What;
        const char* LastLines;  // the series' last lines, or nullptr for no file
        int32_t Mode;
        const char* Today;
        Lines Dates;
    };
    // Mode 2 starts on the day after the last date and mode 3 one day before it, though not before
    // the first of that month. Saturdays and Sundays are left out but holidays are not: 1 January
    // 2024 is listed. Dates come back with eight digits, except that a missing file gives just
    // today with six.
    const Case cases[] = {
        {"Friday to Tuesday", "240105,1\r\n", 2, "24/01/09", {"20240108", "20240109"}},
        {"again from the day before", "240105,1\r\n", 3, "24/01/09",
         {"20240104", "20240105", "20240108", "20240109"}},
        {"not before the first of the month", "240201,1\r\n", 3, "24/02/05",
         {"20240201", "20240202", "20240205"}},
        {"leap day", "240228,1\r\n", 2, "24/03/04", {"20240229", "20240301", "20240304"}},
        {"year end", "231229,1\r\n", 2, "24/01/02", {"20240101", "20240102"}},
        {"slashed date", "24/01/05 15:00,1\r\n", 2, "24/01/08", {"20240108"}},
        {"four-digit year", "2024/01/05,1\r\n", 2, "24/01/08", {"20240108"}},
        {"a comma line ends the file", "240105,1\r\n,trailer\r\n", 2, "24/01/08", {"20240108"}},
        {"up to date", "240109,1\r\n", 2, "24/01/09", {}},
        {"ahead of today", "240201,1\r\n", 2, "24/01/09", {}},
        {"no date", "F:DSHLEK\r\n", 2, "24/01/09", {}},
        {"impossible month", "241305,1\r\n", 2, "25/01/09", {}},
        {"empty file", "", 2, "24/01/09", {}},
        {"no file", nullptr, 2, "24/01/09", {"240109"}},
    };
    for (const Case& c : cases) {
        // Clears away the file of the case before, so that a nullptr case really finds none.
        std::filesystem::remove(Dir() / "s.csv");
        if (c.LastLines) Write("s.csv", std::string("s\r\nF:DSHLEK\r\n") + c.LastLines);
        // Replaces the file with one of zero length, as the line above has already given it two
        // header lines.
        if (c.LastLines && c.LastLines[0] == '\0') Write("s.csv", "");
        TMissingDays dates;
        // An old entry in slot 5 shows that unused slots are emptied: the case with four dates
        // checks exactly that slot.
        dates[5] = "stale";
        int32_t count = -1;
        ListMissingTradingDaysUntil(JoinPath(DirText(), "s.csv"), c.Mode, c.Today, dates, count);
        // Slots count from 1 and begin() is slot 1, so the first count entries are the listed
        // days. A negative count is taken as 0 to keep the range valid.
        Lines got(dates.begin(), dates.begin() + std::max(count, 0));
        EXPECT_EQ(c.Dates, got) << c.What;
        EXPECT_TRUE(dates[c.Dates.size() + 1].empty()) << c.What;
    }
}

// 1 October 2023 is a Sunday, so the list starts on Monday the 2nd. Six weeks of five days fill 30
// slots and the 31st is Monday 13 November; the later days up to January are left out.
TEST_F(TextSeriesFilesTest, MissingTradingDaysStopAtThirtyOne) {
    Write("s.csv", "s\r\nF:DSHLEK\r\n231001,1\r\n");
    TMissingDays dates;
    int32_t count = 0;
    ListMissingTradingDaysUntil(JoinPath(DirText(), "s.csv"), 2, "24/01/09", dates, count);
    EXPECT_EQ(31, count);
    EXPECT_EQ("20231002", dates[1]);
    EXPECT_EQ("20231113", dates[31]);
}

}  // namespace
