#include "download/history_dates.h"
#include "download/price_history.h"

#include "core/today.h"
#include "data/small_file_fixture.h"
#include "download/kabuka_data_state.h"
#include "fixtures/local_http_server.h"
#include "platform/window_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::string Bom = "\xEF\xBB\xBF";

TEST(HistoryDates, DateFormsMonthEndsNumbersAndFields) {
    std::string text = "keep";
    MonthAbbrev(13, text);
    EXPECT_EQ(text, "keep");
    MonthAbbrev(12, text);
    EXPECT_EQ(text, "Dec");
    UsDateText("2024-04-05", text);
    EXPECT_EQ(text, "Apr 05, 2024");

    struct LastDay {
        int32_t Year, Month, Day;
        const char* Text;
        int32_t NewYear, NewMonth, NewDay;
    } const lastDays[] = {
        {2023, 3, 0, "230228", 2023, 2, 28},
        {2024, 3, 0, "240229", 2024, 2, 29},
        {2024, 1, 0, "231231", 2023, 12, 31},
        {2024, 5, 0, "240430", 2024, 4, 30},
        {2024, 5, 7, "240507", 2024, 5, 7},
    };
    for (const LastDay& c : lastDays) {
        int32_t y = c.Year, m = c.Month, d = c.Day;
        LastDayText(y, m, d, text);
        EXPECT_EQ(text, c.Text);
        EXPECT_EQ(std::vector<int32_t>({y, m, d}), std::vector<int32_t>({c.NewYear, c.NewMonth, c.NewDay}));
    }

    struct Back {
        bool Us;
        int32_t Year, Month, Day, Days;
        const char* Text;
    } const backs[] = {
        {false, 2024, 5, 20, 5, "2024年5月15日"},
        {false, 2024, 3, 1, 1, "2024年2月29日"},  // across a leap day
        {true, 2024, 3, 1, 1, "Feb 29, 2024"},
        {false, 2024, 1, 3, 5, "2023年12月29日"},
        {true, 2023, 5, 2, 3, "Apr 29, 2023"},
    };
    for (const Back& c : backs) {
        BackDateText(c.Us, c.Year, c.Month, text, c.Days, c.Day);
        EXPECT_EQ(text, c.Text);
    }

    KeepNumberChars("1,234.5円", text);
    EXPECT_EQ(text, "1234.5");

    TFieldTable fields;
    EXPECT_EQ(SplitAnsiFields(',', "a,,b", fields), 3);
    EXPECT_EQ(std::vector<std::string_view>({fields[1], fields[2], fields[3]}),
              std::vector<std::string_view>({"a", "", "b"}));
    EXPECT_EQ(SplitAnsiFields(',', "a,b,", fields), 2);
    EXPECT_EQ(SplitAnsiFields(',', "a, b ,  ", fields), 2);
    EXPECT_EQ(std::string(fields[2]), " b ");  // blanks stay but for those that end the text
    EXPECT_EQ(SplitAnsiFields(',', "", fields), 0);
}

class PriceHistoryTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        ASSERT_TRUE(server_.Valid());
        KabukaDataState = TKabukaDataState{};
        Settings.TimeoutMiliSec = 5000;
        Settings.YahooSiteAds = "http://127.0.0.1:" + std::to_string(server_.Port()) + "/";
        Settings.TextDir = PathText(Dir() / "text");
        Settings.UsaDir = PathText(Dir() / "usa");
        std::filesystem::create_directories(Dir() / "usa");
        SetCommandLineParams({});
    }
    void TearDown() override {
        KabukaDataState = TKabukaDataState{};
        SmallFileTest::TearDown();
    }
    std::vector<std::string> Targets() const {
        std::vector<std::string> targets;
        for (const auto& request : server_.Requests()) targets.push_back(request[0]);
        return targets;
    }
    static std::string HistoryTarget(const std::string& code, int page) {
        return "/history/?code=" + code + "&sy=2024&sm=5&sd=7&ey=2024&em=5&ed=20&tm=d&p=" + std::to_string(page);
    }
    static std::string Cell(const std::string& text) { return u8"<td><small>" + text + u8"</small></td>"; }

    TScopedToday today_{2024, 5, 20};
    TLocalHttpServer server_{Dir() / "site"};
};

TEST_F(PriceHistoryTest, AnUnknownCodeLeavesTheNewSeriesWithItsHeaderOnly) {
    server_.Route(HistoryTarget("X", 1), Bom + u8"<p>該当する銘柄は見つかりませんでした。</p>");
    FetchYahooHistorySeries(0, "Fund", "", "20240510", "X");
    EXPECT_EQ(Targets(), std::vector<std::string>{"GET " + HistoryTarget("X", 1)});
    EXPECT_EQ(Read("text/Fund.csv"), "Fund\r\nF:DSHLEK\r\n");
}

TEST_F(PriceHistoryTest, PricePagesAndTimeSeriesPagesGiveRowsFromYesterdayBackToTheStart) {
    // Prices: date, open, high, low, close, volume; the walk starts at yesterday, passes
    // the weekend and goes to the next page when three weeks show no date.
    std::string prices = Bom + u8"<table>";
    const char* const rows[][6] = {{u8"2024年5月20日", "9", "9", "9", "9", "9"},
                                   {u8"2024年5月17日", "1,000", "1,100", "990", "1,050", "12,345"},
                                   {u8"2024年5月16日", "980", "1,010", "970", "1,000", "9,000"}};
    for (const auto& row : rows) {
        prices += u8"<tr>";
        for (const char* cell : row) prices += Cell(cell);
        prices += u8"</tr>";
    }
    server_.Route(HistoryTarget("7203.T", 1), prices + u8"</table>");
    FetchYahooHistorySeries(1, "Toyota", "", "20240510", "7203.T");
    EXPECT_EQ(Read("text/Toyota.csv"),
              "Toyota\r\nF:DSHLEK\r\n240516,980,1010,970,1000,9000\r\n240517,1000,1100,990,1050,12345\r\n");
    EXPECT_EQ(Targets(), (std::vector<std::string>{"GET " + HistoryTarget("7203.T", 1),
                                                   "GET " + HistoryTarget("7203.T", 2)}));

    // A time series: its first value four times and the second; the walk begins at the
    // page's newest date.
    const std::string series = Bom + u8"<h1>株価時系列</h1><table>" + Cell(u8"2024年5月15日") +
                               Cell(u8"10,500") + Cell(u8"2,000") + Cell(u8"2024年5月14日") + Cell(u8"10,400") +
                               Cell(u8"1,900") + u8"</table>";
    server_.Route(HistoryTarget("F1", 1), series);
    FetchYahooHistorySeries(0, "Fund", PathText(Dir() / "funds"), "20240510", "F1");
    EXPECT_EQ(Read("funds/Fund.csv"), "Fund\r\nF:DSHLEK\r\n240514,10400,10400,10400,10400,1900\r\n"
                                      "240515,10500,10500,10500,10500,2000\r\n");
}

TEST_F(PriceHistoryTest, TheTextListRunsEachUsableLineWithItsCodeEncoded) {
    KabukaDataState.TextSeriesList.Lines = {"N225,日経平均,X", "Bad,b,Y,2", "Fund,f,a&b,0", "Vol,v,Z,1,",
                                            "NoCode,n,,1,x"};
    UpdateYahooTextSeries("20240510");
    EXPECT_EQ(Targets(), (std::vector<std::string>{"GET " + HistoryTarget("X", 1),
                                                   "GET " + HistoryTarget("a%26b", 1),
                                                   "GET " + HistoryTarget("Z", 1)}));
    EXPECT_TRUE(Exists("text/N225.csv"));
    EXPECT_FALSE(Exists("text/Bad.csv"));
}

TEST_F(PriceHistoryTest, ASavedUsPageBecomesRowsOfTheSymbolsSeriesAndIsDeleted) {
    EXPECT_EQ(FetchUsHistorySeries("IBM", "20240515"), 1);
    EXPECT_FALSE(Exists("usa/IBM.csv"));

    auto span = [](int id, const std::string& text) {
        return "<td><span data-reactid=\"" + std::to_string(id) + "\">" + text + "</span></td>";
    };
    std::string page = "<html><table>";
    struct Row {
        const char* Date;
        const char* Values[6];
    } const rows[] = {
        {"May 17, 2024", {"168.00", "169.50", "167.25", "168.91", "168.91", "3,456,789"}},
        {"May 16, 2024", {"167.00", "168.00", "166.00", "167.00", "167.00", "2,000,000"}},
        {"May 14, 2024", {"165.00", "166.00", "164.00", "165.50", "165.50", "1,000"}},
        {"May 10, 2024", {"1", "1", "1", "1", "1", "1"}},  // before the start: not read
    };
    for (const Row& row : rows) {
        page += "<tr>" + span(1, row.Date);
        for (int i = 0; i < 6; ++i) page += span(i + 2, row.Values[i]);
        page += "</tr>\n";
    }
    page += "</table>" + std::string(1200, ' ') + "</html>\n";
    Write("usa/IBM.txt", page);
    EXPECT_EQ(FetchUsHistorySeries("IBM", "20240515"), 1);
    EXPECT_FALSE(Exists("usa/IBM.txt"));
    EXPECT_EQ(Read("usa/IBM.csv"), "IBM\r\nF:DSHLEK\r\n240514,165,166,164,165.50,1000\r\n"
                                   "240516,167,168,166,167,2000000\r\n"
                                   "240517,168,169.50,167.25,168.91,3456789\r\n");

    // A symbol names files only inside the US folder.
    Write("evil.txt", page);
    EXPECT_EQ(FetchUsHistorySeries("../evil", "20240515"), 1);
    EXPECT_TRUE(Exists("evil.txt"));
    EXPECT_FALSE(Exists("evil.csv"));
}

}  // namespace
