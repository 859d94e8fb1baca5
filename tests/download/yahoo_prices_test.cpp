/*
 * Runs the search-page and detail-page price downloads against a local HTTP server and compares
 * the exact contents of the day files they write. The fixture points the global Settings at that
 * server and fills entries of the global MeigaraList, so routes and list changes have to be in
 * place before a download call. A run takes its date from a page, or from the caller's date when
 * no page gives one, and names the file Y or T plus that date. The detail-page reader is also
 * tested alone, on page text built in memory.
 */
#include "download/yahoo_prices.h"

#include "core/settings_keys.h"
#include "data/day_file_reader.h"
#include "data/meigara_list.h"
#include "data/small_file_fixture.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "fixtures/local_http_server.h"
#include "download/yahoo_detail_quote.h"
#include "platform/window_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Quote pages are UTF-8 with a byte-order mark, as the site sends them.
const std::string Bom = "\xEF\xBB\xBF";

// One hit of a search page. The code may carry a suffix that the day file drops: 7203.T is written
// as 7203, and 998407.O as 1010 in the Y layout.
std::string ResultBlock(const std::string& code, const std::string& name,
                        const std::string& price) {
    return std::string(u8"<div class=\"searchresults clearFix\"><h2><a href=\"https://q.example"
                       u8"/stocks/detail/?code=") +
           code + u8"\" class=\"strong\">" + name + u8"</a></h2><span class=\"name highlight\">" +
           name + u8"</span><dl><dt class=\"price yjXXL\">" + price + u8"</dt><dd>+10</dd></dl>"
           u8"</div>\n";
}

// Month and day only, so the year has to come from the caller's date: with 2024/05/13 this line
// gives 240510. The u8 literals go into std::string as plain char, which holds up to C++17, where
// char8_t does not exist.
const std::string DateLine = u8"<p>現在の日時：<strong>5月10日 15:00</strong></p>\n";

// The codes arrive already escaped, %2C being the comma. Their order counts: 998405%2C998407 and
// 998407%2C998405 are two routes with different pages.
std::string SearchTarget(const std::string& codes) {
    return "/search/?query=" + codes + "&d=v2&esearch=1";
}

// Copies the status text at each repaint, so a test can check the sequence of texts. The final
// value alone would be the empty string that ends the run.
class TPromptRecorder : public TNullKabukaDataServices {
public:
    std::vector<std::string> Prompts;
    void RepaintRunStatus() override { Prompts.push_back(KabukaDataState.Prompt); }
};

class YahooPricesTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        // A fatal failure here ends SetUp and GoogleTest skips the test body, but TearDown still
        // runs and resets the globals.
        ASSERT_TRUE(server_.Valid());
        KabukaDataState = TKabukaDataState{};
        Settings.TimeoutMiliSec = 5000;
        Settings.YahooSiteAds = "http://127.0.0.1:" + std::to_string(server_.Port()) + "/";
        AddIssue(1, 1001, "TOPIX", 0);
        AddIssue(2, 1010, "N225", 0);
        AddIssue(100, 7203, "TOYOTA", 0);
        AddIssue(101, 9999, "GONE", 1);
        // Entry 101 has Haishi set. The exact request list in the first test holds no page for
        // 9999, so such an entry must be passed over before a request is made.
        MeigaraList->Rec[101].Haishi = 1;
        SetCommandLineParams({});
    }
    void TearDown() override {
        SetCommandLineParams({});
        KabukaDataState = TKabukaDataState{};
        SmallFileTest::TearDown();
    }
    // The code is an int16_t, which ends at 32767. The six-digit page codes 998405 and 998407 do
    // not fit, so the list holds these indices as 1001 and 1010.
    static void AddIssue(int32_t index, int16_t code, const char* name, int8_t sijo) {
        MeigaraList->Rec[index].Code = code;
        MeigaraList->Rec[index].Name = name;
        MeigaraInfo->Rec[index].Sijo = sijo;
    }
    // Element 0 of a request is compared as method and target, such as "GET /search/?query=...".
    // The list covers every request since the server started, so a check after a second run would
    // see both runs.
    std::vector<std::string> Targets() const {
        std::vector<std::string> targets;
        for (const auto& request : server_.Requests()) targets.push_back(request[0]);
        return targets;
    }
    // With withDate false none of the three pages carries a date line, which forces the fallback
    // on the caller's date.
    void RouteSearchPages(bool withDate) {
        const std::string date = withDate ? DateLine : "";
        server_.Route(SearchTarget("998405%2C998407"),
                      Bom + date + ResultBlock("998405", "TOPIX", "2,700.41") +
                          ResultBlock("998407.O", u8"日経平均", "38,229.11"));
        // Only codes already seen: the page gives nothing new.
        server_.Route(SearchTarget("998407%2C998405"),
                      Bom + date + ResultBlock("998407.O", u8"日経平均", "38,229.11"));
        // The same issue twice: the second block is ignored.
        server_.Route(SearchTarget("7203%2C998407"),
                      Bom + date + ResultBlock("7203.T", u8"トヨタ自動車", "3,420") +
                          ResultBlock("7203.T", u8"トヨタ自動車", "9,999"));
    }

    // Initialised when the fixture is constructed, before SetUp runs, so Dir() has to be usable as
    // soon as the base class is built.
    TLocalHttpServer server_{Dir() / "site"};
};

TEST_F(YahooPricesTest, SearchPagesGiveTheDayFileOfEitherLayout) {
    RouteSearchPages(true);
    TPromptRecorder recorder;
    TScopedKabukaDataServices scoped(&recorder);
    std::string date;
    EXPECT_TRUE(DownloadYahooPricesOn("2024/05/13", 2, 5, DirText(), date, 1));
    EXPECT_EQ(date, "240510");
    // One request for each entry without Haishi, in list order: its own code first and an index
    // code second. The second page is fetched although the first one already gave both indices.
    EXPECT_EQ(Targets(), (std::vector<std::string>{"GET " + SearchTarget("998405%2C998407"),
                                                   "GET " + SearchTarget("998407%2C998405"),
                                                   "GET " + SearchTarget("7203%2C998407")}));
    // The third column is the market: 11 for the indices and 0 for 7203, whose Sijo is 0. A search
    // page has a single price, so 3,420 fills open, high, low and close alike, and 2,700.41 is
    // written as 2700.
    EXPECT_EQ(Read("Y240510.csv"),
              "240510,1001,11,2700,2700,2700,2700\r\n"
              "240510,1010,11,38229,38229,38229,38229\r\n"
              "240510,7203,0,3420,3420,3420,3420\r\n");
    // The day import reads the file back as source 5.
    TDayFileReader reader;
    ASSERT_TRUE(reader.Open(5, DirText() + "/Y240510.csv"));
    TDayLine line;
    std::vector<std::string> read;
    while (reader.Next(line))
        read.push_back(line.Code + "=" + std::to_string(static_cast<int>(line.Close)));
    EXPECT_EQ(read, (std::vector<std::string>{"1001=2700", "1010=38229", "7203=3420"}));
    EXPECT_EQ(reader.Date(), "240510");

    // Issue 100 shows the progress; the line is cleared at the end.
    EXPECT_EQ(recorder.Prompts, (std::vector<std::string>{"DL中 Yahoo全銘柄株価...100  ", ""}));

    EXPECT_TRUE(DownloadYahooPricesOn("2024/05/13", 1, 5, DirText(), date, 2));
    // The T layout numbers the indices differently, 1001 becoming 1002 and 1010 becoming 1001, and
    // adds a column of code and name, the name being the one on the page. Market 0 of 7203 turns
    // into 11.
    EXPECT_EQ(Read("T240510.csv"),
              "240510,1002,11,1002 TOPIX,2700,2700,2700,2700\r\n"
              "240510,1001,11,1001 日経平均,38229,38229,38229,38229\r\n"
              "240510,7203,11,7203 トヨタ自動車,3420,3420,3420,3420\r\n");
    EXPECT_EQ(recorder.Prompts.size(), 2u);  // mode 1 leaves the status line alone
}

TEST_F(YahooPricesTest, WatchedIssuesOnlyAndTodayWithoutAPageDate) {
    RouteSearchPages(false);
    MeigaraList->Rec[100].ChumokuFlags = 0x0002;  // list B
    Settings.ChumokuSelFlags = 0x0002;
    SetCommandLineParams({"x"});
    std::string date;
    EXPECT_TRUE(DownloadYahooPricesOn("2024/05/13", 1, 6, DirText(), date, 1));
    // Only entry 100 has a flag in common with ChumokuSelFlags, so the index entries get no
    // request of their own; 998407 appears merely as the second code of the query.
    EXPECT_EQ(Targets(), std::vector<std::string>{"GET " + SearchTarget("7203%2C998407")});
    EXPECT_EQ(date, "240513");
    EXPECT_EQ(Read("Y240513.csv"), "240513,7203,0,3420,3420,3420,3420\r\n");
    // Started with a parameter: the log is in the temporary folder.
    const std::string url = std::string(Settings.YahooSiteAds.View()).substr(
                                0, Settings.YahooSiteAds.View().size() - 1) +
                            SearchTarget("7203%2C998407");
    // The configured address ends in a slash and the target begins with one, so the expected URL
    // drops one of them. The next address has no final slash, and its log line still shows a
    // single one before "search".
    EXPECT_EQ(Read("temp/Yahoo.txt"), "No=100 code=7203 URL=" + url + "\r\n");

    // A site that does not answer: an empty file of today, the failure in the log.
    Settings.YahooSiteAds = "http://127.0.0.1:1";
    Settings.TimeoutMiliSec = 1000;
    EXPECT_TRUE(DownloadYahooPricesOn("2024/05/14", 1, 6, DirText(), date, 1));
    EXPECT_EQ(Read("Y240514.csv"), "");
    EXPECT_NE(Read("temp/Yahoo.txt").find("NMHttp Error DLURL=http://127.0.0.1:1/search/"),
              std::string::npos);
}

TEST_F(YahooPricesTest, MarketOfCode) {
    AddIssue(5, 6758, "SONY", 1);
    // Kept across the cases on purpose: the first unlisted code, 1234, follows a case that left
    // 11, so its 0 shows that the function writes the result for unknown codes too.
    int32_t market = -1;
    // Index codes give 11 in both modes, even with blanks around them. For listed issues the mode
    // decides: Sijo 1 gives 1 or 21, Sijo 0 gives 0 or 11.
    const std::vector<std::tuple<std::string, int32_t, int32_t>> cases = {
        {" 998407 ", 1, 11}, {"998405", 2, 11}, {"6758", 1, 1}, {"6758", 2, 21},
        {"7203", 1, 0},      {"7203", 2, 11},   {"1234", 1, 0}, {"1234", 2, 0},
    };
    for (const auto& [code, mode, expected] : cases) {
        YahooMarketOfCode(code, mode, market);
        EXPECT_EQ(market, expected) << code << " mode " << mode;
    }
}

TEST(YahooSite, TheDefaultAddressIsHttps) {
    auto settings = std::make_unique<TSettingsRec>();
    ApplySettingDefaults(*settings);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the address begins with the prefix.
    EXPECT_EQ(std::string(settings->YahooSiteAds.View()).rfind("https://", 0), 0u);
}

// A detail page in CP932, as the reader sees it after conversion.
std::string DetailPage(const std::string& market, const std::string& items,
                       const std::string& price = "3,420") {
    return "<p>現在の日時：<strong>5月10日 15:00</strong></p><span class=\"market yjSb\">" +
           market + "</span><table class=\"stocksTable\"><tr><td class=\"stoksPrice\">" + price +
           "</td></tr></table><div class=\"lineFi clearfix\">" + items + "</div>";
}

std::string Item(const std::string& value) {
    return "<dd class=\"ymuiEditLink mar0\"><strong>" + value + "</strong></dd>";
}

TEST(YahooDetailQuote, PageReading) {
    TYahooDetailQuote q;
    // The items carry no labels and are read by position: previous close, open, high, low, volume.
    // The current price is not among them; it comes from the stocksTable cell.
    const std::string items = Item("3,400") + Item("3,410") + Item("3,450") + Item("3,380") +
                              Item("12,345,678");
    ASSERT_TRUE(ReadYahooDetailQuote(DetailPage("東証プライム", items), 7203, true, q));
    EXPECT_EQ(q.PageDate, "0510");
    EXPECT_EQ(q.MarketLetter, "t");
    EXPECT_EQ(q.MarketCode, 11);
    EXPECT_FLOAT_EQ(q.PreviousClose, 3400);
    EXPECT_FLOAT_EQ(q.Open, 3410);
    EXPECT_FLOAT_EQ(q.High, 3450);
    EXPECT_FLOAT_EQ(q.Low, 3380);
    EXPECT_FLOAT_EQ(q.Close, 3420);
    EXPECT_DOUBLE_EQ(q.Volume, 12345678);

    // The page date is read on the first call only.
    TYahooDetailQuote later;
    ASSERT_TRUE(ReadYahooDetailQuote(DetailPage("大証", items), 7203, false, later));
    EXPECT_EQ(later.PageDate, "");
    EXPECT_EQ(later.MarketLetter, "o");
    EXPECT_EQ(later.MarketCode, 21);

    // The longer label has to win over the one it contains: 東証マザーズ gives "m" and 13, not the "t"
    // and 11 of 東証. An unknown label gives an empty letter and 0.
    const std::vector<std::tuple<std::string, std::string, int32_t>> markets = {
        {"名古屋", "n", 0}, {"JQS", "q", 91}, {"JQG", "g", 91}, {"東証マザーズ", "m", 13},
        {"NYSE", "", 0}};
    for (const auto& [label, letter, code] : markets) {
        ASSERT_TRUE(ReadYahooDetailQuote(DetailPage(label, items), 7203, false, q)) << label;
        EXPECT_EQ(q.MarketLetter, letter) << label;
        EXPECT_EQ(q.MarketCode, code) << label;
    }
    // The loop ended on NYSE with code 0 in the same q, so the 11 here is set by this call, from
    // issue code 1010 alone.
    ASSERT_TRUE(ReadYahooDetailQuote(DetailPage("", items), 1010, false, q));
    EXPECT_EQ(q.MarketCode, 11);  // the index issues

    // Limit prices come from the coloured number.
    const std::string limits =
        Item("3,400") + Item("3,410") +
        "<dd class=\"ymuiEditLink mar0\"><strong>-</strong><span class=\"greenFin\">4,100"
        "</span>ストップ高</dd>" +
        "<dd class=\"ymuiEditLink mar0\"><strong>-</strong><span class=\"greenFin\">2,900"
        "</span>ストップ安</dd>" + Item("100");
    // High and low have "-" in the strong element; the figures 4,100 and 2,900 stand in the span
    // after it, and both items still count as positions three and four.
    ASSERT_TRUE(ReadYahooDetailQuote(DetailPage("東証", limits), 7203, false, q));
    EXPECT_FLOAT_EQ(q.High, 4100);
    EXPECT_FLOAT_EQ(q.Low, 2900);

    // No trade: the previous close stands in for the close.
    const std::string quiet = Item("980") + Item("0") + Item("0") + Item("0") + Item("0");
    ASSERT_TRUE(ReadYahooDetailQuote(DetailPage("東証", quiet, "0"), 7203, false, q));
    EXPECT_FLOAT_EQ(q.Close, 980);
    EXPECT_FLOAT_EQ(q.Open, 0);
    // An opening price missing while others are there: false, zeros.
    const std::string noOpen = Item("980") + Item("0") + Item("990") + Item("0") + Item("0");
    // The page shows a price of 3,420 and a high of 990, yet the result is all or nothing: with
    // open at 0 and high above 0 neither figure is kept.
    EXPECT_FALSE(ReadYahooDetailQuote(DetailPage("東証", noOpen), 7203, false, q));
    EXPECT_FLOAT_EQ(q.Close, 0);
    EXPECT_FLOAT_EQ(q.High, 0);

    // The not-found sentence outweighs the complete set of figures before it on the page.
    EXPECT_FALSE(ReadYahooDetailQuote(
        DetailPage("東証", items) + "該当する銘柄は見つかりませんでした。", 7203, true, q));
    EXPECT_FALSE(ReadYahooDetailQuote("", 7203, true, q));

    // A closed market gives its own date; a date of other than four digits is dropped.
    TYahooDetailQuote closed;
    ReadYahooDetailQuote(DetailPage("東証", items) +
                             "日本の証券市場はお休みです。<span class=\"yjSb real\">05/03</span>",
                         7203, true, closed);
    EXPECT_EQ(closed.PageDate, "0503");
    TYahooDetailQuote odd;
    ReadYahooDetailQuote(DetailPage("東証", items) +
                             "日本の証券市場はお休みです。<span class=\"yjSb real\">5/3</span>",
                         7203, true, odd);
    // The page also has the line for 5月10日, but a rejected holiday date does not fall back on it.
    EXPECT_EQ(odd.PageDate, "");
}

TEST_F(YahooPricesTest, DetailPagesGiveTheDayFile) {
    const std::string items =
        u8"<div class=\"lineFi clearfix\"><dd class=\"ymuiEditLink mar0\"><strong>3,400</strong>"
        u8"</dd><dd class=\"ymuiEditLink mar0\"><strong>3,410</strong></dd>"
        u8"<dd class=\"ymuiEditLink mar0\"><strong>3,450</strong></dd>"
        u8"<dd class=\"ymuiEditLink mar0\"><strong>3,380</strong></dd>"
        u8"<dd class=\"ymuiEditLink mar0\"><strong>12,345,678</strong></dd></div>";
    server_.Route("/stocks/detail/?code=7203",
                  Bom + u8"<span class=\"market yjSb\">東証</span><table class=\"stocksTable\">"
                        u8"<td class=\"stoksPrice\">3,420</td></table>" + items);
    // The first page of the run gives the date.
    server_.Route("/stocks/detail/?code=998405",
                  Bom + DateLine + u8"<table class=\"stocksTable\"><td class=\"stoksPrice\">"
                        u8"2,700.5</td></table>" + items);
    // A not-found page produces no line, so 1010 is absent from both files below while the run
    // still returns true.
    server_.Route("/stocks/detail/?code=998407",
                  Bom + u8"<p>該当する銘柄は見つかりませんでした。</p>");
    KabukaDataState.SourceNo = 5;
    EXPECT_TRUE(DownloadYahooDetailPricesOn("2024/05/13", 5, DirText(), 1));
    // Entry 1 has no market label on its page, hence the empty third column. Unlike the search
    // pages these give separate open, high and low, and decimals are kept: 2,700.5 is written as
    // 2700.50 and 3,420 as 3420.
    EXPECT_EQ(Read("Y240510.csv"), "240510,1001,,3410,3450,3380,2700.50,12345678\r\n"
                                   "240510,7203,t,3410,3450,3380,3420,12345678\r\n");
    EXPECT_EQ(KabukaDataState.Prompt, "終り");
    EXPECT_TRUE(DownloadYahooDetailPricesOn("2024/05/13", 5, DirText(), 2));
    // These pages hold no issue name, so TOYOTA comes from the issue list, where the search-page
    // run wrote the name shown on the page.
    EXPECT_EQ(Read("T240510.csv"),
              "240510,1002,11,1002 TOPIX,3410,3450,3380,2700.50,12345678\r\n"
              "240510,7203,11,7203 TOYOTA,3410,3450,3380,3420,12345678\r\n");

    // No page of the run: today's date names the file.
    Settings.YahooSiteAds = "http://127.0.0.1:1";
    Settings.TimeoutMiliSec = 1000;
    EXPECT_TRUE(DownloadYahooDetailPricesOn("2024/05/13", 5, DirText(), 1));
    EXPECT_EQ(Read("Y240513.csv"), "");
}

}  // namespace
