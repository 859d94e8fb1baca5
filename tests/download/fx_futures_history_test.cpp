/*
 * Runs the exchange-rate and futures-history downloads against an HTTP server on this machine and
 * checks the text series they leave on disk. A test writes a page under the site folder, calls a
 * fetch with a fixed today, then reads back the series file or the requests the server recorded.
 * The start date, the grid cells and the minute-file table are globals, so the fixture clears the
 * state and the view before and after each test. Two plain table tests cover the line and volume
 * parsers without the server.
 */
#include "download/fx_futures_history.h"

#include "core/main_ini.h"
#include "data/small_file_fixture.h"
#include "download/futures_date_grid.h"
#include "download/kabuka_data_state.h"
#include "fixtures/local_http_server.h"
#include "download/text_series_runs.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Counting fields from 0, the row takes 1 (the date, without its century), 6, 8, 10, 12 and 17.
// The x fields are filler, so a wrong index shows up as an x in the row.
constexpr char kFxLine[] = "D01,20240312,01,EUR/JPY,x,x,161.05,x,161.80,x,160.70,x,161.42,x,x,x,x,8800";

class TextSeriesFetchTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        SetMessageHandler(&messages_);
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        fs::create_directories(Dir() / "text");
        fs::create_directories(Dir() / "site");
        Settings.TextDir = DirText() + "/text";
        Settings.TimeoutMiliSec = 5000;
        // The server has to run before the ini entries below are written, because they take their
        // address from it.
        server_ = std::make_unique<TLocalHttpServer>(Dir() / "site");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // server.
        ASSERT_TRUE(server_->Valid());
        TIniFile ini(MainIniFileName());
        ini.WriteString("data", kFuturesExchangeKey, server_->Url(""));
        ini.WriteString("data", kInvestingPortalKey, server_->Url(""));
    }
    void TearDown() override {
        server_.reset();
        // messages_ dies with the fixture, so the global handler pointer must be cleared here or a
        // later message would go through a dangling pointer.
        SetMessageHandler(nullptr);
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        SmallFileTest::TearDown();
    }
    // A file of the text folder by its CP932 name.
    std::string ReadText(const std::string& name) const {
        std::string contents;
        ReadWholeFile(SysPath(DirText() + "/text/" + name), contents);
        return contents;
    }
    bool TextExists(const std::string& name) const {
        return fs::exists(SysPath(DirText() + "/text/" + name));
    }
    // Element 0 of a recorded request is its method and path, which is enough to check which days
    // were asked for and in what order.
    std::vector<std::string> RequestLines() const {
        std::vector<std::string> lines;
        for (const auto& request : server_->Requests()) lines.push_back(request[0]);
        return lines;
    }

    TRecordingMessageHandler messages_;
    std::unique_ptr<TLocalHttpServer> server_;
};

TEST(FxCsvRows, OnlyRateLinesOfWellFormedPairsGiveRows) {
    struct TCase {
        std::string Line;
        bool Taken;
        const char* File;
        const char* Row;
    };
    // The first line is the only one taken. SEK/JPY and TRY/JPY are well formed and still refused.
    // The pair becomes the file name with its slash turned into an underscore, so ../JPY must be
    // refused before a path is built from it.
    const TCase cases[] = {
        {kFxLine, true, "EUR_JPY.csv", "240312,161.05,161.80,160.70,161.42,8800"},
        {"D02,20240312,01,EUR/JPY,x,x,161.05,x,161.80,x,160.70,x,161.42,x,x,x,x,8800", false, "", ""},
        {"D01,20240312,02,EUR/JPY,x,x,161.05,x,161.80,x,160.70,x,161.42,x,x,x,x,8800", false, "", ""},
        {"D01,20240312,01,SEK/JPY,x,x,15.05,x,15.80,x,15.70,x,15.42,x,x,x,x,10", false, "", ""},
        {"D01,20240312,01,TRY/JPY,x,x,5.05,x,5.80,x,5.70,x,5.42,x,x,x,x,10", false, "", ""},
        {"D01,20240312,01,../JPY,x,x,1,x,1,x,1,x,1,x,x,x,x,1", false, "", ""},
        {"D01,20240312,01,EUR/../x,x,x,1,x,1,x,1,x,1,x,x,x,x,1", false, "", ""},
        {"D01,20240312,01,eur/jpy,x,x,1,x,1,x,1,x,1,x,x,x,x,1", false, "", ""},
        {"D01,20240312,01,EUR/JPY,x,x,161", false, "", ""},  // too few fields
    };
    for (const TCase& c : cases) {
        std::string file, row;
        EXPECT_EQ(FxCsvRow(c.Line, file, row), c.Taken) << c.Line;
        // What a refused line leaves in file and row is not part of the contract checked here.
        if (!c.Taken) continue;
        EXPECT_EQ(file, c.File);
        EXPECT_EQ(row, c.Row);
    }
}

TEST_F(TextSeriesFetchTest, ExchangeRatesOfTheStartDateUpToTodayGoIntoTheirPairs) {
    std::string csv = "H01,header\r\n" + std::string(kFxLine) + "\r\n";
    csv += "D02,20240312,01,USD/JPY,x,x,1,x,1,x,1,x,1,x,x,x,x,1\r\n";
    csv += "D01,20240312,01,SEK/JPY,x,x,1,x,1,x,1,x,1,x,x,x,x,1\r\n";
    csv += "D01,20240312,01,../JPY,x,x,1,x,1,x,1,x,1,x,x,x,x,1\r\n";
    Write("site/kawase/document/PRT-010-CSV-003-20240312.CSV", csv);
    // Only 12 March has a file on the server. The 11th, 13th, 14th and 15th must each be asked for
    // all the same, and a day without a file must not end the run.
    KabukaDataView.TextStartDate = "20240311";

    FetchFxSince("20240315");

    EXPECT_EQ(RequestLines(), (std::vector<std::string>{
                                  "GET /kawase/document/PRT-010-CSV-003-20240311.CSV",
                                  "GET /kawase/document/PRT-010-CSV-003-20240312.CSV",
                                  "GET /kawase/document/PRT-010-CSV-003-20240313.CSV",
                                  "GET /kawase/document/PRT-010-CSV-003-20240314.CSV",
                                  "GET /kawase/document/PRT-010-CSV-003-20240315.CSV",
                              }));
    // The leading line break shows that the row begins a line of its own below the header.
    EXPECT_NE(ReadText("EUR_JPY.csv").find("\r\n240312,161.05,161.80,160.70,161.42,8800"), std::string::npos);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(Dir() / "text")) files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"EUR_JPY.csv"});  // and no fct_temp.csv left

    // A start date in the future asks for nothing.
    KabukaDataView.TextStartDate = "20240320";
    const std::size_t before = server_->Requests().size();
    FetchFxSince("20240315");
    EXPECT_EQ(server_->Requests().size(), before);
}

// One day of the portal's history table.
std::string FuturesDay(const char* label, const char* close, const char* open, const char* high,
                       const char* low, const char* volume) {
    // The cells run date, close, open, high, low, volume. The numbers sit only in data-real-value,
    // so a parser that read the cell text would get x.
    return std::string("<tr><td>") + label + "</td><td data-real-value=\"" + close + "\" class=\"c\">x</td>" +
           "<td data-real-value=\"" + open + "\">x</td><td data-real-value=\"" + high + "\">x</td>" +
           "<td data-real-value=\"" + low + "\">x</td><td data-real-value=\"" + volume + "\">x</td></tr>\n";
}

// The page lists the newest day first with the close leading, while the series runs oldest first
// as open, high, low, close. The volume is multiplied by ten, so 52310 is stored as 523100.
TEST_F(TextSeriesFetchTest, FuturesHistoryPageBecomesRowsOfANewSeries) {
    std::string page = "\xEF\xBB\xBF<html><table>\n";
    page += FuturesDay(u8"2024年03月14日", "38800", "38600", "39000", "38500", "52310");
    page += FuturesDay(u8"2024年03月13日", "38700", "38500", "38900", "38400", "40000");
    page += FuturesDay(u8"2024年03月11日", "38300", "38100", "38400", "38000", "30000");
    page += FuturesDay(u8"2024年03月01日", "1", "1", "1", "1", "1");  // before the last date
    // The padding lifts the page over the 999-character limit that the next test pins down.
    page += "</table>" + std::string(1500, ' ') + "</html>";
    Write("site/indices/japan-225-futures-historical-data", page);

    EXPECT_TRUE(FetchFuturesHistory(1, "", 3, "20240315"));

    EXPECT_EQ(ReadText("日経先物.csv"),
              "日経先物,日経先物\r\nF:DSHLEKW\r\n"
              "240311,38100,38400,38000,38300,300000\r\n"
              "240313,38500,38900,38400,38700,400000\r\n"
              "240314,38600,39000,38500,38800,523100\r\n");
    EXPECT_FALSE(FetchFuturesHistory(4, "", 3, "20240315"));
}

TEST_F(TextSeriesFetchTest, APageOfNoMoreThan999CharactersWritesNothing) {
    Write("site/indices/japan-225-futures-historical-data",
          "\xEF\xBB\xBF" + FuturesDay(u8"2024年03月14日", "38800", "38600", "39000", "38500", "52310"));
    FetchFuturesHistory(1, "2024", 3, "20240315");
    // The two header lines are written even so; what is missing is the data row.
    EXPECT_EQ(ReadText("日経先物.csv"), "日経先物,日経先物\r\nF:DSHLEKW\r\n");
}

TEST(FuturesVolumes, KindsAndSuffixesScaleTheNumber) {
    struct TCase {
        int32_t Kind;
        const char* Text;
        double Volume;
    };
    // Kinds 1 and 2 count in tens, and kind 2 also drops the comma. Kind 3 has no factor of ten: M
    // stands for a million, K for a thousand, and a bare 1234 stays 1234.
    const TCase cases[] = {
        {1, "52310", 523100}, {2, "52,310", 523100}, {3, "1.5M", 1500000},
        {3, "230K", 230000},  {3, "1234", 1234},
    };
    for (const TCase& c : cases) EXPECT_DOUBLE_EQ(FuturesVolume(c.Kind, c.Text), c.Volume) << c.Text;
    EXPECT_GT(FuturesVolume(3, "1.5M"), FuturesVolume(3, "230K"));
}

TEST_F(TextSeriesFetchTest, FuturesGridTakesCellsOfEightOrTwelveCharacters) {
    // The length is taken after trimming, so the padded 20240313 counts as eight characters. The
    // twelve-character cell is cut to its date, the ten-character one is dropped, and the accepted
    // dates close up from row 1 without gaps.
    KabukaDataView.AddSakimonoGrid = {"20240311", "202403121530", "2024031215", " 20240313 ", "", "x"};
    AddFnameGridSetEditText();
    ASSERT_EQ(KabukaDataState.FuturesDateCount, 3);
    EXPECT_EQ(KabukaDataState.FuturesDateRows[1], "20240311");
    EXPECT_EQ(KabukaDataState.FuturesDateRows[2], "20240312");
    EXPECT_EQ(KabukaDataState.FuturesDateRows[3], "20240313");

    Write("text/NKS60M.csv", "F:DTSHLEK\r\n");
    Write("text/NKS5M.csv", "F:DTSHLEK\r\n");
    // Each period has a fixed place in the table whichever files exist: 60 minutes is entry 1 and
    // 5 minutes entry 6. Entries without a file keep an empty name.
    ScanFuturesMinuteFiles();
    EXPECT_EQ(FuturesMinuteFiles[1].FileName, "NKS60M.csv");
    EXPECT_EQ(FuturesMinuteFiles[1].PeriodCode, 8);
    EXPECT_EQ(FuturesMinuteFiles[6].FileName, "NKS5M.csv");
    EXPECT_EQ(FuturesMinuteFiles[6].Label, "5分");
    EXPECT_EQ(FuturesMinuteFiles[6].PeriodCode, 3);
    for (int32_t i : {2, 3, 4, 5, 7, 8}) EXPECT_TRUE(FuturesMinuteFiles[i].FileName.empty()) << i;
}

TEST_F(TextSeriesFetchTest, TheTextTabRefusesAnEmptyStartDate) {
    KabukaDataView.CurrentPage = 1;
    // A single blank counts as empty. The refusal has to come before the first request, which the
    // empty request list confirms.
    KabukaDataView.TextStartDate = " ";
    AddTextDataBtnClick("20240315");
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"データ取得の開始日が設定されていません。"});
    EXPECT_TRUE(server_->Requests().empty());
}

}  // namespace
