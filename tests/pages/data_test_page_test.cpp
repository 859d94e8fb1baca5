/*
 * Tests the data page's "test" tab, first through its free functions and then through the widget's
 * buttons. Split-list lines become code=date:count:percent entries in MainState.KenriList and from
 * there in kenri.ini, the box's lines go out to test.txt and back, and a block of a workbook is
 * turned into comma-separated lines. The functions share the global View and KenriList, so SetUp
 * loads the list from the sample folder and empties View before each test.
 */
#include "pages/data_test_page.h"

#include "data/kenri_file.h"
#include "data/text_lines.h"
#include "fixtures/sample_folder_test.h"
#include "fixtures/xls_writer.h"
#include "pages/data_page.h"
#include "pages/data_page_widget.h"
#include "pages/data_test_page_widget.h"
#include "platform/file_chooser.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "platform/window_services.h"

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace DataTestPage;

// Binary mode keeps the CR LF pairs, which the tests compare byte for byte. A file that cannot be
// opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DataTestPageTest : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        if (HasFatalFailure()) return;
        LoadKenriIni();
        View = TView{};
    }
    void TearDown() override {
        // The choosers set by the tests capture locals of the test body by reference, so none may
        // stay installed after it.
        SetFileChooser({});
        View = TView{};
        SampleFolderTest::TearDown();
    }
    std::filesystem::path DataFile(const char* name) const { return Program() / "Data" / SysPath(name); }

    TRecordingMessageHandler messages_;
    TScopedMessageHandler scopedMessages_{&messages_};
};

// Heisei dates become eight digits; a→b gives the old count a and the rise in percent.
TEST_F(DataTestPageTest, EachSplitLineGivesItsRecord) {
    struct Case {
        const char* line;
        const char* kenri;  // the line it adds; empty: none
    };
    // A Heisei year is 1988 plus its number: 23.06.30 is 1988 + 23 = 2011, so 20110630. Single
    // digits are padded, so 30.4.5 becomes 20180405. A rise from 1 to 1.2 is stored as 20, from 1
    // to 3 as 200.
    const Case cases[] = {
        {"23.06.30 1→3 6758", "6758=20110630:1:200"},
        {"23.06.30 1→1.2 6758", "6758=20110630:1:20"},
        {"30.4.5 1→1.5 6758", "6758=20180405:1:50"},
        {"01.12.01 2→5 6758", "6758=19891201:2:400"},
        {"23.06.30 1→2.6 6758", "6758=20110630:1:200"},
        {"23.06.30 1:3 6758", ""},
        // 0x81 0xA8 made of a double-byte character's second byte and a half-width one is
        // no arrow.
        {"23.06.30 1\x88\x81\xA8" "3 6758", ""},
        {"23.06.30 1→3", ""},
    };
    for (const Case& c : cases) {
        // Several cases share code 6758 and the date 23.06.30, and a repeated date is refused, so
        // each case needs an empty list.
        MainState.KenriList.Clear();
        ImportSplitLine(c.line);
        // An empty kenri expects a list without lines, not a list holding one empty line.
        const std::vector<std::string> expected =
            *c.kenri ? std::vector<std::string>{c.kenri} : std::vector<std::string>{};
        EXPECT_EQ(MainState.KenriList.Lines, expected) << c.line;
    }
}

TEST_F(DataTestPageTest, SplitLinesMergeIntoTheRightsOffList) {
    MainState.KenriList.Clear();
    MainState.KenriList.Add("7203=20200110:1:100");
    struct Step {
        const char* line;
        bool stored;
    };
    // The steps build on one another: the second is refused because the first has stored that
    // date, so their order matters.
    const Step steps[] = {
        {"23.06.30 1→3 6758", true},
        {"23.06.30 1→2 6758", false},     // same date of the same code
        {"24.03.28 1→1.2 7203", true},    // appended to the existing line
        {"25.12.25 1→2 1234", false},     // not an issue of the list
        {"", false},
        {"日付 比率 コード", false},         // a heading: no arrow once its first word is dropped
        {"23.06.30  1→1.5   6501", true},  // runs of blanks
    };
    for (const Step& s : steps) EXPECT_EQ(ImportSplitLine(s.line), s.stored) << s.line;
    // The 7203 line keeps its place and gets the new date after a comma, while new codes go to the
    // end in the order they were read.
    EXPECT_EQ(MainState.KenriList.Lines,
              (std::vector<std::string>{"7203=20200110:1:100,20120328:1:20", "6758=20110630:1:200",
                                        "6501=20110630:1:50"}));
    // The prompt still shows the 7203 line, although later steps ran and one of them stored 6501:
    // adding a new code does not touch it.
    EXPECT_EQ(View.testPrompt, "24.03.28 1→1.2 7203");
}

TEST_F(DataTestPageTest, TheSampleSplitListIsWrittenToKenriIni) {
    const std::string before = ReadAll(Program() / "kenri.ini");
    int refreshes = 0;
    ASSERT_TRUE(Button2Click([&] { ++refreshes; }));
    EXPECT_GE(refreshes, 2);  // the repeated 6758 line and the 7203 line
    const std::string after = ReadAll(Program() / "kenri.ini");
    // The sample's kenri.ini starts with the 7203 line, which is taken without its line end so
    // that the new entry can be appended to it.
    std::string kenri7203 = before.substr(0, before.find("\r\n"));
    EXPECT_EQ(after, kenri7203 + ",20120328:1:20\r\n6758=20110630:1:200\r\n");

    // Read back as the program reads it at start.
    ASSERT_TRUE(LoadKenriIni());
    // Values gives the part after "6758=", which shows that the written file can be parsed again.
    EXPECT_EQ(MainState.KenriList.Values("6758"), "20110630:1:200");
}

TEST_F(DataTestPageTest, AMissingSplitListLeavesKenriIniAlone) {
    const std::string before = ReadAll(Program() / "kenri.ini");
    std::filesystem::remove(DataFile("株式分割.txt"));
    EXPECT_FALSE(Button2Click());
    EXPECT_EQ(ReadAll(Program() / "kenri.ini"), before);
    // The failure is reported by the return value alone, without a message box.
    EXPECT_TRUE(messages_.Events.empty());
}

TEST_F(DataTestPageTest, TheBoxIsSavedToTestTxtAndLoadedBack) {
    // The blank third line checks that empty lines survive the round trip.
    View.RichEdit1 = {"first line", "二行目", "", "last"};
    int refreshes = 0;
    ASSERT_TRUE(Button4Click([&] { ++refreshes; }));
    EXPECT_EQ(refreshes, 2);
    // The last line gets a CR LF too. Reading must not turn that final line end into a fifth line,
    // which the next check would catch.
    EXPECT_EQ(ReadAll(DataFile("test.txt")), "first line\r\n二行目\r\n\r\nlast\r\n");
    EXPECT_EQ(View.RichEdit1, (std::vector<std::string>{"first line", "二行目", "", "last"}));
}

TEST_F(DataTestPageTest, TheWorkbookBlockFillsTheBox) {
    const std::string book = PathText(Root() / "kessan.xls");
    std::string error;
    // The block covers rows 2 to 10 and columns 0 to 20 in the writer's numbering. The cells in
    // row 1, row 11 and column 21 lie just outside and must not appear, nor may the cell of the
    // first sheet, since the G0608決算 sheet is taken although it comes second.
    if (!WriteTestXls(book, {{u8"表紙", {XlsText(2, 1, u8"表紙")}},
                             {u8"G0608決算",
                              {XlsText(1, 1, u8"コード"), XlsText(2, 1, "7203"), XlsNumber(2, 2, 1234.5),
                               XlsText(10, 20, u8"末"), XlsText(11, 1, u8"外"), XlsText(2, 21, u8"外")}}},
                      &error))
        GTEST_SKIP() << error;
    View.RichEdit1 = {"old"};

    // Cancelled: the box stays.
    SetFileChooser([](const TFileRequest&) { return std::string(); });
    EXPECT_FALSE(Button6Click());
    EXPECT_EQ(View.RichEdit1, std::vector<std::string>{"old"});

    SetFileChooser([&](const TFileRequest&) { return book; });
    ASSERT_TRUE(Button6Click());
    // Rows 2 to 10 make nine lines. The size is asserted because the checks below index into the
    // box.
    ASSERT_EQ(View.RichEdit1.size(), 9u);
    // Column 0 is empty, hence the leading comma. Each line has 21 fields and so 20 commas: two up
    // to 1234.5 and 18 after it.
    EXPECT_EQ(View.RichEdit1[0], ",7203,1234.5" + std::string(18, ','));
    EXPECT_EQ(View.RichEdit1[4], std::string(20, ','));
    EXPECT_EQ(View.RichEdit1[8], std::string(19, ',') + ",末");
    EXPECT_TRUE(messages_.Events.empty());

    // A workbook without the earnings sheet: its first sheet.
    const std::string other = PathText(Root() / "other.xls");
    // The first workbook was written, so a failure here is a real one and no reason to skip.
    ASSERT_TRUE(WriteTestXls(other, {{u8"Sheet1", {XlsNumber(3, 2, 42)}}}, &error)) << error;
    SetFileChooser([&](const TFileRequest&) { return other; });
    ASSERT_TRUE(Button6Click());
    EXPECT_EQ(View.RichEdit1[1], ",,42" + std::string(18, ','));

    // A file that is no workbook: a message, the box as it was.
    const std::string bad = PathText(Root() / "bad.xls");
    std::ofstream(SysPath(bad), std::ios::binary) << "not a workbook";
    SetFileChooser([&](const TFileRequest&) { return bad; });
    EXPECT_FALSE(Button6Click());
    ASSERT_EQ(messages_.Events.size(), 1u);
    EXPECT_NE(messages_.Events[0].Request.Text.find("ワークブックを読めません。"), std::string::npos);
    // Nine lines are still there from the workbook read before.
    EXPECT_EQ(View.RichEdit1.size(), 9u);
}

// A developer on the sample folder imports the split list from the data page's "test" tab.
TEST_F(DataTestPageTest, TheDeveloperTabImportsTheSplitList) {
    SetCommandLineParams({"qorvamp"});
    TDataPageWidget page(nullptr);
    SetCommandLineParams({});
    page.resize(900, 600);
    page.show();
    // The enum counts sub-pages from 1 and the tab widget from 0, hence the - 1.
    ASSERT_TRUE(page.DataPageControl->isTabVisible(static_cast<int>(TDataSubPage::Test) - 1));
    page.DataPageControl->setCurrentIndex(static_cast<int>(TDataSubPage::Test) - 1);
    ASSERT_NE(page.TestPage, nullptr);
    EXPECT_EQ(FromQt(page.TestPage->Button2->text()), "株式分割(権利落ち)");

    page.TestPage->Button2->click();
    EXPECT_NE(ReadAll(Program() / "kenri.ini").find("6758=20110630:1:200\r\n"), std::string::npos);
    EXPECT_EQ(FromQt(page.TestPage->testPrompt->text()), "24.03.28 1→1.2 7203");
    // The label shows the line: dark text pixels on its face.
    const QImage shown = page.TestPage->testPrompt->grab().toImage();
    // Each comparison adds 0 or 1, so this counts pixels with a grey value below 100. More than 20
    // are needed, so a few stray dark pixels do not pass for text.
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) dark += qGray(shown.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);

    // The box's text goes through test.txt and comes back.
    page.TestPage->RichEdit1->setPlainText(QStringLiteral("abc\ndef"));
    page.TestPage->Button4->click();
    // The widget's plain \n line ends become CR LF in the file, and the text comes back without an
    // extra blank line.
    EXPECT_EQ(ReadAll(DataFile("test.txt")), "abc\r\ndef\r\n");
    EXPECT_EQ(page.TestPage->RichEdit1->toPlainText(), QStringLiteral("abc\ndef"));
    // TearDown clears View but not DataPageView, so the page's own state is put back here.
    DataPageView = TDataPageView{};
}

}  // namespace
