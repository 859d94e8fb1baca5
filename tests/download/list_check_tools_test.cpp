/*
 * Drives the list-check buttons of the acquisition window end to end: each test lays files or
 * server routes in place, sets the fields of KabukaDataView, calls the click handler and then
 * reads back the output files, the record arrays and the recorded messages. CheckJojoHaisiClick
 * serves several buttons and picks its check by the name it is passed. MeigaraList, MeigaraInfo
 * and KabukaDataView are global, so the tests rely on the base fixture's SetUp filling in the
 * issue list and giving the view fresh values.
 */
#include "download/list_check_tools.h"

#include "core/today.h"
#include "data/meigara_list_files.h"
#include "data/sector_names.h"
#include "data/text_lines.h"
#include "download/maker_tools_fixture.h"
#include "fixtures/xls_writer.h"
#include "platform/sys_path.h"
#include "platform/xls_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The eight value columns, 12 apart from 20 to 104. The workbook and the in-memory sheet are both
// filled through this array, so they share one layout.
constexpr int kValueCols[8] = {20, 32, 44, 56, 68, 80, 92, 104};

// The weekly workbook's cells: the week in (25, 8), eight values in row 25, and enough
// filler that the book is larger than the site's error pages.
std::vector<TXlsTestCell> BumonCells() {
    // The week cell holds month/day only, so "01/13" has to match the last four digits of the date
    // 170113.
    std::vector<TXlsTestCell> cells{XlsText(25, 8, "01/13")};
    // Gives 1,234,567 up to 8,234,567. The values differ per column, so a swapped or repeated
    // column would show in the finished row.
    for (int i = 0; i < 8; ++i) cells.push_back(XlsText(25, kValueCols[i], std::to_string(i + 1) + ",234,567"));
    // 370 rows of 8 numbers, starting below row 25 so that the filler cannot overwrite the week or
    // its values.
    for (int r = 30; r < 400; ++r)
        for (int c = 1; c <= 8; ++c) cells.push_back(XlsNumber(r, c, r * 1000.0 + c));
    return cells;
}

}  // namespace

class ListCheckToolsTest : public MakerToolsTest {};

TEST_F(ListCheckToolsTest, ThousandsTextDropsTheSeparatorsAndDividesByAThousand) {
    // Rounding is to the nearest thousand with halves going away from zero: 1,234,567 gives
    // 1234.567 and so 1235, -2,500 gives -2.5 and so -3. Empty text and text with a stray letter
    // are refused.
    const struct {
        const char* Text;
        const char* Expected;
        bool Ok;
    } cases[] = {
        {"12,345,000", "12345", true}, {"1,234,567", "1235", true}, {"-2,500", "-3", true},
        {"999", "1", true},            {"", "0", false},            {"1,2x3", "0", false},
    };
    for (const auto& c : cases) {
        // Begins at the value the refused cases expect, so those cases hold whether the function
        // writes "0" or leaves the string alone.
        std::string result = "0";
        EXPECT_EQ(ThousandsText(c.Text, result), c.Ok) << c.Text;
        EXPECT_EQ(result, c.Expected) << c.Text;
        // The one-argument form has no success flag; its caller sees a refused text as "0".
        EXPECT_EQ(ThousandsText(c.Text), c.Expected) << c.Text;
    }
}

TEST_F(ListCheckToolsTest, TheWeeklyWorkbookAddsOneRowAndAnErrorAnswerIsNoWorkbook) {
    std::string why;
    ASSERT_TRUE(WriteTestXls(PathText(Dir() / "book.xls"), {{u8"東証1部", BumonCells()}}, &why)) << why;
    std::string book;
    ASSERT_TRUE(ReadWholeFile(Dir() / "book.xls", book));
    // Guards the filler: if the book shrank to 12800 bytes or less, the size would no longer set
    // it apart from an error page.
    ASSERT_GT(book.size(), 12800u);
    SetSite("exchangeads", Server().Url(""));
    const std::string folder = "/market/data/sector/b7gje6000000jkrj-att/";
    Server().Route(folder + "J_stk2_170113.xls", book);
    // The same bytes with an error status: the site's page, not the week's book.
    Server().Route(folder + "J_stk2_170120.xls", book, 500);

    // One date serves twice: it completes the file name J_stk2_170113.xls and names the week to
    // look for, 01/13.
    KabukaDataView.BumonGetDate = "170113";
    KabukaDataTools::BumonbetuDataClick();
    const std::vector<std::string> rows = SplitTextLines(ReadFile("投資家別.csv"));
    // Two lines come before the data row, so the first week added is rows[2].
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], "170113,1235,2235,3235,4235,5235,6235,7235,8235");
    // The downloaded book is only an intermediate and must be gone once its row has been taken.
    EXPECT_FALSE(FileThere("J_stk2_170113.xls"));
    EXPECT_TRUE(Messages.Texts().empty());

    // The body is the same valid workbook, so the refusal can come only from the status. The row
    // count must stay at 3 and no file may be left behind.
    KabukaDataView.BumonGetDate = "170120";
    KabukaDataTools::BumonbetuDataClick();
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"指定のファイルをDLできませんでした。"});
    EXPECT_EQ(SplitTextLines(ReadFile("投資家別.csv")).size(), 3u);
    EXPECT_FALSE(FileThere("J_stk2_170120.xls"));
    EXPECT_EQ(KabukaDataState.Prompt, "終り");
}

TEST_F(ListCheckToolsTest, AWorkbookWithoutTheWeekShowsError) {
    TMemorySheet sheet;
    std::string row;
    // An empty sheet has no week cell, so no row is made.
    EXPECT_FALSE(BumonbetuRow(sheet, "170113", row));
    sheet.SetText(25, 8, "01/13");
    // Numeric cells are scaled like text ones: 5000 becomes 5.
    for (int col : kValueCols) sheet.SetNumber(25, col, 5000);
    ASSERT_TRUE(BumonbetuRow(sheet, "170113", row));
    EXPECT_EQ(row, "170113,5,5,5,5,5,5,5,5");
    // One unreadable value, here in the last column, refuses the whole row instead of giving a row
    // with a gap or a zero.
    sheet.SetText(25, 104, "-");
    EXPECT_FALSE(BumonbetuRow(sheet, "170113", row));
}

TEST_F(ListCheckToolsTest, JpxFileSetsTheFlagsOfItsIssuesAndClearsTheOthers) {
    // Set beforehand on an issue the file lacks, so the loop below can tell clearing from never
    // having been set.
    MeigaraInfo->Rec[IndexOf(9433)].Jpx400 = 1;
    // The code may be followed by a space or a comma. 99999 belongs to no issue and has to be
    // passed over without stopping the run.
    WriteFile("jpx400.txt", "6758 架空電子\r\n7203,見本自工\r\n99999\r\n");
    KabukaDataView.JpxIndexGetDate = PathText(Dir() / "jpx400.txt");
    KabukaDataTools::JpxIndexClick();
    for (const auto& issue : Issues)
        EXPECT_EQ(MeigaraInfo->Rec[IndexOf(issue.Code)].Jpx400, issue.Code == 6758 || issue.Code == 7203 ? 1 : 0)
            << issue.Code;
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{"指定のファイルからJPX日経インデックス400銘柄を取得します。\r\nいいですか？",
                                                         "JPX日経400の取得を終了しました。"}));

    Messages.Clear();
    // A missing file is reported before the question is asked, so only one message appears.
    KabukaDataView.JpxIndexGetDate = PathText(Dir() / "none.txt");
    KabukaDataTools::JpxIndexClick();
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"指定のファイルがありません。"});
}

TEST_F(ListCheckToolsTest, Check2CountsOnlyLinesBeginningWithAListedCode) {
    // Leading blanks before 7203 are accepted. 9432 is not counted because a name comes first, and
    // 1234 because it is not in the issue list, which leaves 2.
    WriteFile("日経225.txt", "6758 架空電子\r\n  7203\r\n見本通信 9432\r\n1234 未上場\r\n");
    KabukaDataTools::CheckJojoHaisiClick("CheckNikkei225list");
    EXPECT_EQ(Messages.Texts().back(), "日経２２５銘柄のチェックを終了(銘柄数=2)");
    // The fixture starts 7203 at 2, 9432 at 3 and 9433 at 2, so this proves both that listed
    // issues are set to 1 and that the rest are cleared.
    for (const auto& issue : Issues)
        EXPECT_EQ(MeigaraInfo->Rec[IndexOf(issue.Code)].NikkeiKind, issue.Code == 6758 || issue.Code == 7203 ? 1 : 0)
            << issue.Code;
}

TEST_F(ListCheckToolsTest, Check3MarksDelistedOnlyFromAFileReadToItsEnd) {
    // Writes a Kabu.lst to compare with, so that an unwanted save can be noticed.
    ASSERT_TRUE(SaveMeigaraList(false));
    const std::string kabu = ReadFile("Kabu.lst");
    // A line too long for the reader stops it: nothing is marked and Kabu.lst stays.
    WriteFile("20040315.txt", "6758,a\r\n" + std::string(300, '7') + "\r\n7203,b\r\n");
    Chosen = PathText(Dir() / "20040315.txt");
    KabukaDataTools::CheckJojoHaisiClick("CheckJojoHaisi");
    EXPECT_EQ(ReadFile("Kabu.lst"), kabu);
    // 6758 was read before the overlong line, yet even the issues not seen by then stay unmarked:
    // marking has to wait for the end of the file.
    for (const auto& issue : Issues) EXPECT_EQ(MeigaraList->Rec[IndexOf(issue.Code)].Haishi, 0) << issue.Code;
    EXPECT_NE(Messages.Texts().back().find("を読み込めませんでした。"), std::string::npos);

    // Read whole: issues the day file lacks are delisted, the index and low codes are not.
    Messages.Clear();
    WriteFile("20040315.txt", "6758,20040315,a\r\n7203,20040315,b\r\n");
    KabukaDataTools::CheckJojoHaisiClick("CheckJojoHaisi");
    // Of the eight issues 8951, 8952, 9432 and 9433 become delisted. 1301 is spared by its low
    // code and 2001 by its Sijo of 5.
    for (const auto& issue : Issues)
        EXPECT_EQ(MeigaraList->Rec[IndexOf(issue.Code)].Haishi,
                  issue.Code == 6758 || issue.Code == 7203 || issue.Code <= 1330 || issue.Sijo == 5 ? 0 : 1)
            << issue.Code;
    EXPECT_NE(ReadFile("Kabu.lst"), kabu);
    EXPECT_EQ(Messages.Texts().back(), "Kabu.lstの更新を終了しました。\r\n\r\n上場廃止銘柄のみです。");
}

TEST_F(ListCheckToolsTest, Check4BuildsTheSectorSeriesFromTheYearsDayFiles) {
    KabukaDataView.InFolder = PathText(Dir() / "DataDotCom");
    KabukaDataView.SelectYear = "2017年株価";
    // Item 17 selects the rows coded I117 and also the name of the output file, GyoshuNames[17].
    KabukaDataView.SelectGyoshuItem = 17;
    const std::filesystem::path year = Dir() / "DataDotCom" / SysPath("2017年株価");
    std::filesystem::create_directories(year);
    Write(std::filesystem::path("DataDotCom") / SysPath("2017年株価") / "20170104.txt",
          "20170104,I117,電気機器,100,110,90,105,5000\r\n20170104,I105,x,1,2,3,4,5\r\n20170104,6758,y,1,2,3,4,5\r\n");
    Write(std::filesystem::path("DataDotCom") / SysPath("2017年株価") / "20170105.txt",
          "20170105,I117,電気機器,105,115,100,112,6000\r\n");
    // Lies in another year's folder; if it were read, the result would have a fifth line.
    Write(std::filesystem::path("DataDotCom") / SysPath("2016年株価") / "20170106.txt",
          "20170106,I117,電気機器,1,1,1,1,1\r\n");

    KabukaDataTools::CheckJojoHaisiClick("CheckGyoshubetuData");

    const std::vector<std::string> rows = SplitTextLines(ReadFile(GyoshuNames[17].Str() + ".csv"));
    ASSERT_EQ(rows.size(), 4u);
    // The date loses its century, and the sector code and name are dropped, leaving the date and
    // five figures.
    EXPECT_EQ(rows[2], "170104,100,110,90,105,5000");
    EXPECT_EQ(rows[3], "170105,105,115,100,112,6000");

    struct TCase {
        const char* Year;
        int32_t Sector;
        const char* Message;
    };
    for (const TCase& c : {TCase{"2015年株価", 17, "入力フォルダーがありません。"},
                           TCase{"2017年株価", -1, "業種の選択がありません。"}}) {
        Messages.Clear();
        KabukaDataView.SelectYear = c.Year;
        KabukaDataView.SelectGyoshuItem = c.Sector;
        KabukaDataTools::CheckJojoHaisiClick("CheckGyoshubetuData");
        EXPECT_EQ(Messages.Texts(), std::vector<std::string>{c.Message});
    }
    // A name that matches no check is answered with a beep.
    KabukaDataTools::CheckJojoHaisiClick("Other");
    EXPECT_EQ(Messages.BeepCount(), 1);
}

TEST_F(ListCheckToolsTest, Check1CorrectsNamesAndSectorsAndLogsInTheDataFolder) {
    std::filesystem::create_directories(Dir() / "Data");
    // Differs from the program folder, so the log's place shows which of the two settings is used.
    Settings.DataDir = PathText(Dir() / "Data");
    // 6758 differs from the list in both name and sector (17 to 16), while 7203 agrees with it and
    // so must leave no line in the log.
    WriteFile("i20060608.txt", "6758,x,架空電子工業,16\r\n7203,x,見本自工,5\r\n");
    Chosen = PathText(Dir() / "i20060608.txt");

    KabukaDataTools::CheckJojoHaisiClick("CheckMeigaraName");

    const TMeigaraRec& rec = MeigaraList->Rec[IndexOf(6758)];
    EXPECT_EQ(rec.FormalName.Str(), "架空電子工業");
    EXPECT_EQ(rec.GyoshuCode, 16);
    // The log line gives the code, the old and new sector padded to three digits, and the name as
    // it was before the correction.
    EXPECT_EQ(ReadFile("Data/change.txt"), "6758 017 016 架空電子\r\n");
    ASSERT_EQ(Requests.size(), 1u);
    ASSERT_EQ(Messages.Texts().size(), 2u);
    // rfind with position 0 tests for a prefix, so the remainder of the question is left
    // unchecked.
    EXPECT_EQ(Messages.Texts()[0].rfind("ﾃﾞｰﾀ･ﾄﾞｯﾄｺﾑ社の銘柄情報ファイル(i20060608.txt)でKabu.lstを修正します。", 0), 0u);
    EXPECT_EQ(Messages.Texts()[1], "Kabu.lstの更新を終了しました。");
}

TEST_F(ListCheckToolsTest, ThePortalButtonFetchesEveryListedIssueIntoTheChosenFolder) {
    // Fixes the date that names the output T240305.csv; it has to stay alive until the click has
    // returned.
    const TScopedToday today(2024, 3, 5);
    Settings.YahooSiteAds = Server().Url("");
    MeigaraList->Rec[IndexOf(9433)].Haishi = 1;
    std::filesystem::create_directories(Dir() / "yahoo");
    KabukaDataView.SaveFolderYahoo = PathText(Dir() / "yahoo");

    KabukaDataTools::GetFromYahooAtEachPageClick();

    // One request per issue except the delisted 9433, so 7 for the list of 8. No route is set, so
    // the file below is made even though the server has no page to give.
    EXPECT_EQ(Server().Requests().size(), std::size(Issues) - 1);
    EXPECT_TRUE(FileThere("yahoo/T240305.csv"));
}
