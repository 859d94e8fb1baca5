/*
 * Tests the futures minute-bar series along three paths: daily zips fetched over HTTP and
 * appended, worksheets of a workbook rewritten as series, and a yearly archive fetched and
 * unpacked. A local HTTP server hands out the test's own folder and the main INI points at it, so
 * a test places a file there, calls a button handler with a chosen "today" and compares the text
 * folder, the requests and the messages. The handlers take their input from global state (date
 * rows, check boxes, data kind, unattended mode), which the fixture resets around each test. The
 * sample-folder test derives its dates from the last row it finds.
 */
#include "download/futures_minute_daily.h"
#include "download/futures_minute_sheet.h"

#include "core/main_ini.h"
#include "data/date_text.h"
#include "data/date_weekday.h"
#include "data/text_lines.h"
#include "data/small_file_fixture.h"
#include "download/futures_date_grid.h"
#include "download/kabuka_data_state.h"
#include "fixtures/archive_fixture.h"
#include "fixtures/local_http_server.h"
#include "fixtures/sample_folder_test.h"
#include "fixtures/xls_writer.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/xls_sheet.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One line of a daily file: the date, then eight groups of seven fields (time, open, high,
// low, close, volume, a seventh value); a group with an empty time has no bar.
std::string DailyLine(const std::string& date, const std::string& time60, const std::string& time1 = "") {
    std::string line = date;
    for (int g = 1; g <= 8; ++g) {
        // Group 8 carries the 60-minute bar and group 1 the one-minute bar; the tests expect them
        // in NKS60M.csv and NKS1M.csv. A group without a bar still writes its seven fields, so a
        // line keeps 1 + 8 * 7 = 57 fields and later groups stay in position.
        if (g == 8 && !time60.empty())
            line += "," + time60 + ",39000,39100,38900,39050,1234,77";
        else if (g == 1 && !time1.empty())
            line += "," + time1 + ",39010,39020,39000,39015,12,3";
        else
            line += ",,0,0,0,0,0,0";
    }
    return line;
}

// A stored zip of the entries padded (by a comment line in the CSV) to exactly `size` bytes
// when size is given, else padded above 7,000 bytes.
std::string DailyZip(const std::string& base, std::string csv, std::size_t size = 0,
                     const TEntries& extra = {}) {
    // The extra entries go in ahead of the CSV, so a reader has to pass over them to reach it.
    auto build = [&](const std::string& body) {
        TEntries entries = extra;
        entries.emplace_back(base + ".csv", body);
        return WrittenArchive(entries, false);
    };
    const std::string heading = "heading 1\r\nheading 2\r\n";
    if (size == 0) return build(heading + csv + std::string(8000, ' ') + "\r\n");
    // Measures the archive without padding, then adds the shortfall as blanks. This works because
    // the entry is stored uncompressed: a bare zip of 600 bytes with size 7000 gets 6,400 blanks,
    // one byte each. The size must not be below the bare one, since the unsigned difference would
    // wrap to a huge length.
    const std::size_t bare = build(heading + csv).size();
    return build(heading + csv + std::string(size - bare, ' '));
}

// A deflated zip whose one member unpacks to more than 64 MiB of blanks.
std::string ZipOfHugeMember(const std::string& name) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_set_format_option(a, "zip", "compression", "deflate");
    // Holds the compressed output only. Blanks deflate roughly a thousandfold, so the whole member
    // stays far below these 4 MiB.
    std::vector<char> buffer(4 << 20);
    std::size_t used = 0;
    archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    // One MiB above the cap, so the member is over the limit by a clear margin. The size is set on
    // the entry before its header is written.
    const std::size_t total = kMaxDailyFuturesCsvBytes + (1 << 20);
    archive_entry_set_size(e, static_cast<la_int64_t>(total));
    archive_write_header(a, e);
    const std::string chunk(1 << 20, ' ');
    for (std::size_t n = 0; n < total; n += chunk.size()) archive_write_data(a, chunk.data(), chunk.size());
    archive_entry_free(e);
    archive_write_close(a);
    archive_write_free(a);
    // The length is read only after the close, because closing writes the zip's central directory
    // at the end of the buffer.
    return std::string(buffer.data(), used);
}

// Gives each test its own server and message record. A request for /k_data/2024/x.zip is answered
// from site/k_data/2024/x.zip under the test's folder, and the series live in the text folder
// beside it.
class FuturesMinuteTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        SetMessageHandler(&messages_);
        // These objects are global. Date rows or check boxes left over from another test would
        // change which path a button handler takes.
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        MainState.AutoDataGetMode = 0;
        fs::create_directories(Dir() / "text");
        fs::create_directories(Dir() / "site");
        Settings.TextDir = DirText() + "/text";
        Settings.TimeoutMiliSec = 5000;
        server_ = std::make_unique<TLocalHttpServer>(Dir() / "site");
        ASSERT_TRUE(server_->Valid());
        // The address comes from the running server, so this entry can only be written after the
        // server has been created.
        TIniFile(MainIniFileName()).WriteString("data", kFuturesMinuteSiteKey, server_->Url(""));
    }
    void TearDown() override {
        server_.reset();
        // The handler points at messages_, a member that is destroyed with the fixture, so the
        // global pointer must not outlive it.
        SetMessageHandler(nullptr);
        MainState.AutoDataGetMode = 0;
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        SmallFileTest::TearDown();
    }
    std::string TextFile(const std::string& name) const {
        std::string contents;
        // The result of the read is ignored, so tests that care whether a file exists ask
        // TextExists instead of comparing with an empty text.
        ReadWholeFile(SysPath(DirText() + "/text/" + name), contents);
        return contents;
    }
    bool TextExists(const std::string& name) const { return fs::exists(SysPath(DirText() + "/text/" + name)); }
    void WriteText(const std::string& name, const std::string& contents) { Write(SysPath("text/" + name), contents); }
    std::vector<std::string> TextFolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir() / "text")) names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order. In the sorted list NKS60M.csv comes before
        // NKS60Mm.csv, because '.' sorts before 'm'.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> RequestLines() const {
        std::vector<std::string> lines;
        for (const auto& request : server_->Requests()) lines.push_back(request[0]);
        return lines;
    }
    void SetDates(const std::vector<std::string>& dates) {
        // The rows count from 1: dates[0] goes to row 1 and row 0 is left alone, so the count is
        // also the number of the last row filled.
        for (std::size_t i = 0; i < dates.size(); ++i) KabukaDataState.FuturesDateRows[static_cast<int>(i) + 1] = dates[i];
        KabukaDataState.FuturesDateCount = static_cast<int32_t>(dates.size());
    }

    TRecordingMessageHandler messages_;
    std::unique_ptr<TLocalHttpServer> server_;
};

// A heading and one bar of 13 March 2024, the day before the first 2024 zip. Appended bars must
// follow this row, and a refused download must leave exactly this text.
constexpr char kSeries60[] = "F:DTSHLEK\r\n24/03/13,14:00,38800,38900,38700,38850,900\r\n";

TEST(FuturesDates, YearMonthDayTextsBecomeTwoDigitFields) {
    // Years of two or four digits are accepted, one-digit months and days are padded, and
    // surrounding blanks are dropped. A three-digit year or month, a letter, or a number of parts
    // other than three gives an empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"2024/03/14", "24/03/14"}, {"2024/3/4", "24/03/04"}, {"24/3/14", "24/03/14"},
        {" 2024/12/31 ", "24/12/31"}, {"2024/03", ""},        {"2024/03/14/1", ""},
        {"202/03/14", ""},          {"2024/003/14", ""},      {"2024/x3/14", ""},
        {"", ""},                   {"20240314", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(FuturesDateToYYMMDD(text), expected) << text;
}

TEST_F(FuturesMinuteTest, DailyZipsAddTheirBarsToTheSeriesThatExist) {
    WriteText("NKS60M.csv", kSeries60);
    WriteText("NKS60Mm.csv", kSeries60);
    WriteText("NKS1M.csv", "F:DTSHLEK\r\n");
    ScanFuturesMinuteFiles();
    // The first line has a 60-minute and a one-minute bar, the second only a 60-minute bar, the
    // third none. The 60-minute series therefore gains two rows and the one-minute series one,
    // with 9:00 written as 09:00.
    const std::string day14 = DailyLine("2024/3/14", "9:00", "9:01") + "\r\n" + DailyLine("2024/3/14", "10:00") + "\r\n" +
                              DailyLine("2024/3/14", "") + "\r\n";
    // Besides its CSV the zip holds entries that must never be written.
    Write("site/k_data/2024/NS_2403/NSL_240314.zip",
          DailyZip("NSL_240314", day14, 0, {{"other.txt", "x"}, {"../escape.csv", "x"}}));
    // This zip also carries a one-minute bar, but there is no one-minute mini series, so that bar
    // must be dropped and not create a file.
    Write("site/k_data/2024/NS_2403/NSM_240314.zip", DailyZip("NSM_240314", day14));
    // A zip of 7,000 bytes is the site's "no data".
    Write("site/k_data/2024/NS_2403/NSL_240315.zip", DailyZip("NSL_240315", DailyLine("2024/3/15", "9:00") + "\r\n", 7000));
    // Guards the fixture itself. The zip holds a valid bar for 15 March, so its absence from the
    // series below shows that the size decides, and that exactly 7,000 bytes still counts as no
    // data.
    ASSERT_EQ(fs::file_size(Dir() / "site/k_data/2024/NS_2403/NSL_240315.zip"), 7000u);
    // 21 March 2012 is missing from the requests expected below while 22 March is there, so the
    // earlier date is skipped without asking the site. The site has no file for the 22nd either,
    // and that miss must add no row and show no message.
    SetDates({"20120321", "20120322", "20240314", "20240315"});

    NikkeiDateDLBtnClick("20240318");

    EXPECT_EQ(TextFile("NKS60M.csv"), std::string(kSeries60) + "24/03/14,09:00,39000,39100,38900,39050,1234\r\n" +
                                          "24/03/14,10:00,39000,39100,38900,39050,1234\r\n");
    EXPECT_EQ(TextFile("NKS1M.csv"), "F:DTSHLEK\r\n24/03/14,09:01,39010,39020,39000,39015,12\r\n");
    // The mini series are found as the 225 ones are, and their rows keep the seventh value.
    EXPECT_EQ(TextFile("NKS60Mm.csv"), std::string(kSeries60) + "24/03/14,09:00,39000,39100,38900,39050,1234,77\r\n" +
                                           "24/03/14,10:00,39000,39100,38900,39050,1234,77\r\n");
    // Only existing series are written; no zip, CSV or other entry stays behind.
    EXPECT_EQ(TextFolderNames(), (std::vector<std::string>{"NKS1M.csv", "NKS60M.csv", "NKS60Mm.csv"}));
    EXPECT_FALSE(fs::exists(Dir() / "escape.csv"));
    const std::vector<std::string> requests = RequestLines();
    // The order matters: every NSL date is fetched before the first NSM one. The path follows from
    // the date, so 20240314 becomes 2024/NS_2403/NSL_240314.zip.
    EXPECT_EQ(requests, (std::vector<std::string>{
                            "GET /k_data/2012/NS_1203/NSL_120322.zip", "GET /k_data/2024/NS_2403/NSL_240314.zip",
                            "GET /k_data/2024/NS_2403/NSL_240315.zip", "GET /k_data/2012/NS_1203/NSM_120322.zip",
                            "GET /k_data/2024/NS_2403/NSM_240314.zip", "GET /k_data/2024/NS_2403/NSM_240315.zip"}));
    EXPECT_EQ(KabukaDataState.Prompt, "終り。");
    EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(FuturesMinuteTest, AZipWhoseCsvUnpacksBeyondTheCapIsRefusedAndAddsNothing) {
    WriteText("NKS60M.csv", kSeries60);
    ScanFuturesMinuteFiles();
    // Even compressed, this zip is far larger than 7,000 bytes, so it is not taken for a "no data"
    // file; it is the unpacked size that gets it refused.
    Write("site/k_data/2024/NS_2403/NSL_240314.zip", ZipOfHugeMember("NSL_240314.csv"));
    SetDates({"20240314"});

    NikkeiDateDLBtnClick("20240318");

    EXPECT_EQ(TextFile("NKS60M.csv"), kSeries60);
    EXPECT_EQ(TextFolderNames(), std::vector<std::string>{"NKS60M.csv"});
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"NSL_240314ファイルをDL出来ません。"});

    // Unattended, the same day is skipped without a box.
    messages_.Events.clear();
    MainState.AutoDataGetMode = 1;
    NikkeiDateDLBtnClick("20240318");
    EXPECT_TRUE(messages_.Texts().empty());
    EXPECT_EQ(TextFile("NKS60M.csv"), kSeries60);
}

TEST_F(FuturesMinuteTest, AMissingDailyFileIsReported) {
    WriteText("NKS60M.csv", kSeries60);
    ScanFuturesMinuteFiles();
    // Calls the conversion directly with no such CSV in the folder; the message must name the file
    // and the series must stay unchanged.
    ConvertDailyFuturesCsv(1, DirText() + "/text", "NSL_240314.csv");
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"指定のファイル(NSL_240314.csv)がＤＬできていません。"});
    EXPECT_EQ(TextFile("NKS60M.csv"), kSeries60);
}

// SetDates is not called here, so the date rows are empty and the button has nothing to fetch. It
// then reports on the state of the series, and the test ends its attended part by checking that no
// request was sent.
TEST_F(FuturesMinuteTest, WithoutDatesTheTabSaysWhetherTheSeriesAreCurrent) {
    // No series at all.
    NikkeiDateDLBtnClick("20240318");
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{
                                     "先物データファイルが一つもありません。\r\n先物過去データのＤＬで作成してください。"});
    EXPECT_FALSE(AnyFuturesFileExists());

    // The second-to-last row of the 60-minute series begins with the latest weekday: on
    // Saturday 2024-03-16 that is Friday the 15th, on the 15th itself the same day.
    WriteText("NKS60M.csv", "F:DTSHLEK\r\n24/03/15,14:00,1,1,1,1,1\r\n24/03/15,15:00,1,1,1,1,1\r\n");
    for (const char* today : {"20240316", "20240315"}) {
        messages_.Events.clear();
        NikkeiDateDLBtnClick(today);
        EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"データは最新になっています。"}) << today;
    }
    // A later weekday is not reported as current; only a mini series counts as a file too.
    messages_.Events.clear();
    // 18 March 2024 is a Monday, so the latest weekday is that day itself and a series ending on
    // the 15th is behind.
    NikkeiDateDLBtnClick("20240318");
    EXPECT_TRUE(messages_.Texts().empty());
    fs::remove(SysPath(DirText() + "/text/NKS60M.csv"));
    WriteText("NKS5Mm.csv", "F:DTSHLEK\r\n");
    EXPECT_TRUE(AnyFuturesFileExists());
    NikkeiDateDLBtnClick("20240318");
    EXPECT_TRUE(messages_.Texts().empty());
    EXPECT_EQ(KabukaDataState.Prompt, "終り。");  // the 60-minute series could not be read
    EXPECT_TRUE(RequestLines().empty());

    // Unattended runs stop quietly.
    fs::remove(SysPath(DirText() + "/text/NKS5Mm.csv"));
    MainState.AutoDataGetMode = 1;
    NikkeiDateDLBtnClick("20240318");
    EXPECT_TRUE(messages_.Texts().empty());
}

// A "60分" sheet: two heading rows, then rows of date, time and values.
TMemorySheet MinuteSheet(int rows) {
    TMemorySheet sheet;
    sheet.SetText(1, 1, "日経225先物");
    sheet.SetText(2, 1, "日付");
    for (int i = 0; i < rows; ++i) {
        const int r = 3 + i;
        sheet.SetText(r, 1, "2024/03/14");
        sheet.SetText(r, 2, "09:00:00");
        // The value identifies its cell: column c of bar i holds 100 * c + i, so bar 0 reads 300
        // to 700 and bar 1 reads 301 to 701. Dates and times are the same in all rows, which
        // leaves the values to tell which rows were written.
        for (int c = 3; c <= 7; ++c) sheet.SetNumber(r, c, 100 * c + i);
    }
    return sheet;
}

TEST_F(FuturesMinuteTest, SheetRowsBecomeSeriesRowsUpToABadDate) {
    const std::string series = DirText() + "/text/NKS60M.csv";
    TMemorySheet sheet = MinuteSheet(3);
    sheet.SetText(4, 1, "24/03/15");
    TSheetCell time;
    time.kind = TSheetCell::Kind::Time;
    // A time cell holds a fraction of a day: 13:05 is minute 785 of 1,440, about 0.545, and must
    // come out as 13:05 again.
    time.number = (13 * 60 + 5) / 1440.0;
    sheet.SetCell(4, 2, time);
    sheet.SetText(5, 1, "2024/3/15");  // nine characters end the conversion

    // The result is false because the bad date stopped the conversion, yet the two rows before it
    // are still written.
    EXPECT_FALSE(XlsSheetToMinuteCsv(sheet, series));
    EXPECT_EQ(TextFile("NKS60M.csv"),
              "F:DTSHLEK\r\n24/03/14,09:00,300,400,500,600,700\r\n24/03/15,13:05,301,401,501,601,701\r\n");

    // A sheet that runs out normally is complete; the series is rewritten.
    EXPECT_TRUE(XlsSheetToMinuteCsv(MinuteSheet(1), series));
    EXPECT_EQ(TextFile("NKS60M.csv"), "F:DTSHLEK\r\n24/03/14,09:00,300,400,500,600,700\r\n");
}

TEST_F(FuturesMinuteTest, OnlyTheLast4999RowsOfALongSheetAreWritten) {
    const std::string series = DirText() + "/text/NKS60M.csv";
    EXPECT_TRUE(XlsSheetToMinuteCsv(MinuteSheet(6000), series));
    std::vector<std::string> lines = SplitTextLines(TextFile("NKS60M.csv"));
    // One heading plus 4,999 bars. The 6,000 bars fill sheet rows 3 to 6002, so the last 4,999
    // begin at row 6002 - 4999 + 1 = 1004.
    ASSERT_EQ(lines.size(), 5000u);
    EXPECT_EQ(lines[1], "24/03/14,09:00,1301,1401,1501,1601,1701");  // sheet row 1004, the 1,002nd bar
    EXPECT_EQ(lines.back(), "24/03/14,09:00,6299,6399,6499,6599,6699");
}

TEST_F(FuturesMinuteTest, TheCheckedWorksheetsOfTheWorkbookBecomeTheirSeries) {
    // Row 3 uses real date and time cells and row 4 plain text, and both must give the same form
    // of output. Only two values are set in each row, so the series rows end after two values and
    // are not padded.
    std::vector<TXlsTestCell> cells{XlsText(1, 1, u8"日経225先物 60分足"), XlsText(2, 1, u8"日付"),
                                    XlsDate(3, 1, "2024-03-14"),      XlsTime(3, 2, "09:00:00"),
                                    XlsNumber(3, 3, 39000),           XlsNumber(3, 4, 39100.5),
                                    XlsText(4, 1, "2024/03/14"),      XlsText(4, 2, "10:00:00"),
                                    XlsNumber(4, 3, 39050),           XlsNumber(4, 4, 39060)};
    std::string why;
    ASSERT_TRUE(WriteTestXls(DirText() + "/text/nikkei_225.xls",
                             {{u8"1分①", {XlsText(3, 1, "2024/03/14"), XlsText(3, 2, "9:01"), XlsNumber(3, 3, 5)}},
                              {u8"60分", cells}},
                             &why))
        << why;
    KabukaDataView.chkCSV[0] = true;  // 1 minute
    KabukaDataView.chkCSV[6] = true;  // 30 minutes: no such sheet
    KabukaDataView.chkCSV[7] = true;  // 60 minutes
    // Neither 0 nor 1, the two kinds used in these tests. The button must set it back to 0 and
    // read nikkei_225.xls.
    KabukaDataView.NikkeiDataKind = 5;

    ChangeCSVBtnClick();

    EXPECT_EQ(KabukaDataView.NikkeiDataKind, 0);
    EXPECT_EQ(TextFile("NKS60M.csv"),
              "F:DTSHLEK\r\n24/03/14,09:00,39000,39100.5\r\n24/03/14,10:00,39050,39060\r\n");
    EXPECT_EQ(TextFile("NKS1M.csv"), "F:DTSHLEK\r\n24/03/14,09:01,5\r\n");
    EXPECT_FALSE(TextExists("NKS30M.csv"));
    // The one message is for the missing 30-minute sheet. It does not stop the run, since the
    // 60-minute sheet is converted as well.
    ASSERT_EQ(messages_.Texts().size(), 1u);
    EXPECT_NE(messages_.Texts()[0].find("30分"), std::string::npos);
    EXPECT_EQ(KabukaDataState.Prompt, "終り。");

    // The mini kind reads its own workbook, which is missing here.
    KabukaDataView.NikkeiDataKind = 1;
    ChangeCSVBtnClick();
    EXPECT_EQ(KabukaDataState.Prompt, "指定のファイルがありません。");
    EXPECT_FALSE(TextExists("NKS60Mm.csv"));
}

TEST_F(FuturesMinuteTest, TheYearlyArchiveIsFetchedAndUnpackedIntoTheTextFolder) {
    // A marker value: the download must leave this folder setting as it found it, which the check
    // after the first run confirms.
    KabukaDataState.DayFolder = "elsewhere";
    // The archive's kind is told by its contents.
    Write("site/k_data/2024/nikkei_mini.lzh", WrittenArchive({{"nikkei_mini.xls", "book"}}, false));
    KabukaDataView.NikkeiDataKind = 1;

    // The year of the given day picks the folder on the site, so 20240318 asks for /k_data/2024/.
    // After unpacking, only the workbook may remain in the text folder, not the archive.
    Nikkei225DLBtnClick("20240318");

    EXPECT_EQ(RequestLines(), std::vector<std::string>{"GET /k_data/2024/nikkei_mini.lzh"});
    EXPECT_EQ(TextFolderNames(), std::vector<std::string>{"nikkei_mini.xls"});
    EXPECT_EQ(KabukaDataState.Prompt, "終り。");
    EXPECT_EQ(KabukaDataView.NKSYear, "2024");
    EXPECT_EQ(KabukaDataState.DayFolder, "elsewhere");

    // A damaged archive stays and says so; a missing one says nothing.
    Write("site/k_data/2024/nikkei_225.lzh", "not an archive");
    KabukaDataView.NikkeiDataKind = 0;
    Nikkei225DLBtnClick("20240318");
    EXPECT_EQ(KabukaDataState.Prompt, "解凍できませんでした。");
    EXPECT_TRUE(TextExists("nikkei_225.lzh"));
    KabukaDataState.Prompt.clear();
    // This asks for the 2025 folder, which the site does not have.
    Nikkei225DLBtnClick("20250101");
    EXPECT_EQ(KabukaDataState.Prompt.find("終り"), std::string::npos);
    EXPECT_TRUE(messages_.Texts().empty());
}

// The sample folder's 60-minute series as a new user meets it: current on its last day,
// extended by the next weekday's zip.
class SampleFuturesMinutesTest : public SampleFolderTest {};

TEST_F(SampleFuturesMinutesTest, TheDailyRunExtendsTheSampleSeries) {
    TRecordingMessageHandler messages;
    SetMessageHandler(&messages);
    KabukaDataState = TKabukaDataState{};
    const std::string series = Settings.TextDir.Str() + "/NKS60M.csv";
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(series, lines));
    ASSERT_GE(lines.size(), 3u);
    const std::string last = lines.back().substr(0, 8);  // yy/mm/dd
    // Turns a row's date such as 24/03/15 into 20240315, so the test follows whatever day the
    // sample series ends on.
    std::string day = "20" + last.substr(0, 2) + last.substr(3, 2) + last.substr(6, 2);

    NikkeiDateDLBtnClick(day);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"データは最新になっています。"});

    // Moves on at least one day and then past the weekend: from Friday 15 March 2024 it stops at
    // Monday the 18th.
    do NextDateStr(day); while (!IsWeekdayDate(day));
    const std::string base = "NSL_" + day.substr(2);
    TLocalHttpServer server(Program() / "site");
    ASSERT_TRUE(server.Valid());
    TIniFile(MainIniFileName()).WriteString("data", kFuturesMinuteSiteKey, server.Url(""));
    const std::string date = day.substr(0, 4) + "/" + day.substr(4, 2) + "/" + day.substr(6, 2);
    fs::create_directories(Program() / "site/k_data" / day.substr(0, 4) / ("NS_" + day.substr(2, 4)));
    // The file must lie where the button will look for it; for 20240318 that is
    // k_data/2024/NS_2403/NSL_240318.zip.
    ASSERT_TRUE(WriteFileAtomically(Program() / "site/k_data" / day.substr(0, 4) / ("NS_" + day.substr(2, 4)) / (base + ".zip"),
                                    DailyZip(base, DailyLine(date, "9:00") + "\r\n")));
    // The first click ran with no date rows and could only report the state of the series. Filling
    // the grid up to the new day gives the second click something to fetch.
    FillFuturesDateGrid(day);
    ASSERT_GE(KabukaDataState.FuturesDateCount, 1);
    messages.Events.clear();

    NikkeiDateDLBtnClick(day);

    ASSERT_TRUE(ReadTextLines(series, lines));
    EXPECT_EQ(lines.back(), day.substr(2, 2) + "/" + day.substr(4, 2) + "/" + day.substr(6, 2) +
                                ",09:00,39000,39100,38900,39050,1234");
    EXPECT_TRUE(messages.Texts().empty());
    SetMessageHandler(nullptr);
}

}  // namespace
