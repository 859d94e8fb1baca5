/*
 * Tests an intraday chart that grows by at most one bar per fetch from a web page with option
 * figures. A fetch takes a day and a time: the day picks the page and the series file, and the
 * time becomes the stamp of the bar, which is appended to the file and loaded as the chart's price
 * data. The fixture points the home folder, the text folder and the site address at a temporary
 * folder and a local HTTP server, so each test decides what the fetch gets to see. Further tests
 * cover closed days, the timer's interval and the deletion of old series files.
 */
#include "pages/nikkei_jikan_chart.h"

#include "chart/chart_fixture.h"
#include "core/main_ini.h"
#include "core/today.h"
#include "platform/ini_file.h"
#include "data/text_lines.h"
#include "fixtures/local_http_server.h"
#include "fixtures/scoped_env.h"
#include "platform/internet_link.h"
#include "platform/message_handler.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Days are written as two digits each for year, month and day: 240105 is 5 January 2024.
constexpr char kFriday[] = "240105";
constexpr char kSaturday[] = "240106";

// The options page as the site shows it (EUC-JP headings), with the index row's figures.
std::string OptionPage(int open, int high, int low, int latest) {
    std::string page = "<html><tr>\xBC\xE8\xC1\xC8\xB9\xE2</tr><td>\xBB\xD8\xBF\xF4</td>";
    // The two zeros fill the cells behind the latest value; the bars expected below are made from
    // the first four figures alone.
    for (int v : {open, high, low, latest, 0, 0}) page += "<td width=\"12%\">" + std::to_string(v) + "</td>";
    return page + "</html>\r\n";
}

class NikkeiJikanChartTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
        // copes, as resetting an empty optional does nothing.
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path().toStdString();
        home_.emplace("QUELBA_HOME", root_);
        std::filesystem::create_directories(root_ + "/text");
        Settings.TextDir = root_ + "/text";
        Settings.TimeoutMiliSec = 5000;
        ASSERT_TRUE(Server.Valid());
        SetSite("http://127.0.0.1:" + std::to_string(Server.Port()));
    }
    void TearDown() override {
        home_.reset();
        ChartFixture::TearDown();
    }
    static void SetSite(const std::string& site) {
        TMemIniFile ini(MainIniFileName());
        ini.WriteString("data", "nikkeijikanads", site);
        // The new address has to be in the file before the code under test reads it.
        ini.UpdateFile();
    }
    // The route contains the day, so this page answers fetches for kFriday only.
    void Serve(const std::string& page) { Server.Route(std::string("/option/ft") + kFriday + ".html", page); }
    std::vector<std::string> Series(const std::string& day = kFriday) const {
        std::vector<std::string> lines;
        // The vector starts empty, so a day for which nothing is read gives an empty list.
        ReadTextLines(JikanSeriesPath(day), lines);
        return lines;
    }
    void Touch(const std::string& day) const { std::ofstream(root_ + "/text/J" + day + ".csv") << "000900,1,1,1,1\r\n"; }

    QTemporaryDir dir_;
    // Has to stand before Server, whose initializer uses its path; members are built in the order
    // of their declaration.
    QTemporaryDir served_;
    std::string root_;
    std::optional<TScopedEnv> home_;
    TLocalHttpServer Server{served_.path().toStdString()};
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

TEST_F(NikkeiJikanChartTest, FetchesAppendBarsFromTheLastClose) {
    Serve(OptionPage(33000, 33200, 32900, 33100));
    ASSERT_TRUE(FetchNikkeiJikanBar(kFriday, "0930"));
    // With no earlier bar the page's own open, high, low and latest value make up the bar. The
    // time "0930" gets two zeros in front.
    EXPECT_EQ((std::vector<std::string>{"000930,33000,33200,32900,33100"}), Series());
    EXPECT_TRUE(MainState.mnNikkeiJikanChart);
    EXPECT_EQ(1, KabukaCount);
    EXPECT_EQ("000930", KabukaData->Rec[1].Date.Str());
    EXPECT_EQ(33100.0f, KabukaData->Rec[1].Close);

    // The latest value moved: the bar runs from the last close to it.
    Serve(OptionPage(33000, 33300, 32900, 33250));
    // The last close was 33100 and the latest value is 33250, so the bar opens and has its low at
    // 33100 and has its high and close at 33250. The page's high of 33300 is not used, as it
    // belongs to the whole day.
    FetchNikkeiJikanBar(kFriday, "0940");
    // Unchanged: a flat bar at the last close ...
    Serve(OptionPage(33000, 33300, 32900, 33250));
    FetchNikkeiJikanBar(kFriday, "0950");
    // ... but never the same bar twice.
    FetchNikkeiJikanBar(kFriday, "1000");
    const std::vector<std::string> expected = {"000930,33000,33200,32900,33100", "000940,33100,33250,33100,33250",
                                               "000950,33250,33250,33250,33250"};
    EXPECT_EQ(expected, Series());
    EXPECT_EQ(3, KabukaCount);
    EXPECT_TRUE(Server.SawHeader(std::string("GET /option/ft") + kFriday + ".html") ||
                !Server.Requests().empty());
}

TEST_F(NikkeiJikanChartTest, APageWithoutFiguresOrNoPageAddsNothing) {
    Serve("<html>メンテナンス中</html>");
    // True although no bar is added: the page itself did arrive.
    EXPECT_TRUE(FetchNikkeiJikanBar(kFriday, "0930"));
    EXPECT_TRUE(Series().empty());
    // A page of an earlier fetch does not stand in for a failed one.
    Serve(OptionPage(33000, 33200, 32900, 33100));
    FetchNikkeiJikanBar(kFriday, "0930");
    // The page stays on the server and only the address changes. The longer path has no route, so
    // the fetch fails and the series keeps the one bar from 0930.
    SetSite("http://127.0.0.1:" + std::to_string(Server.Port()) + "/missing");
    EXPECT_FALSE(FetchNikkeiJikanBar(kFriday, "0940"));
    EXPECT_EQ(1u, Series().size());
}

TEST_F(NikkeiJikanChartTest, HangsUpAtMostThreeTimes) {
    Serve(OptionPage(33000, 33200, 32900, 33100));
    Settings.CutOffInternetFlag = true;
    // The counter may already stand above zero, so only the difference is judged.
    const int before = HangUpDialUpCount();
    FetchNikkeiJikanBar(kFriday, "0930");
    const int tries = HangUpDialUpCount() - before;
    EXPECT_GE(tries, 1);
    EXPECT_LE(tries, 3);
}

TEST_F(NikkeiJikanChartTest, SaturdayRefusesEveryItem) {
    const std::string closed = "今日は市場がお休みです。";
    EXPECT_FALSE(ShowNikkeiJikanChart(kSaturday));
    EXPECT_FALSE(FetchNikkeiJikanBar(kSaturday, "0930"));
    EXPECT_EQ((std::vector<std::string>{closed, closed}), Messages.Texts());
    EXPECT_FALSE(MainState.mnNikkeiJikanChart);
    EXPECT_TRUE(Server.Requests().empty());
    // The menu items on a Saturday: the timer item tells only when it is turned on.
    {
        // The click handlers take no day and go by today's date, so the date itself is replaced
        // for this block.
        const TScopedToday saturday(2024, 1, 6);
        Messages.Clear();
        NikkeiJikanChartClick();
        GetNikkeiJikanChartClick();
        JikanChartTimerClick();
        EXPECT_EQ((std::vector<std::string>{closed, closed, closed}), Messages.Texts());
        EXPECT_FALSE(MainState.mnJikanChartTimer);
        EXPECT_EQ(0, MainState.Timer1Interval);
        // Set by hand, since the click above refused to turn the timer on.
        MainState.mnJikanChartTimer = true;
        Messages.Clear();
        JikanChartTimerClick();
        EXPECT_FALSE(MainState.mnJikanChartTimer);
        EXPECT_EQ((std::vector<std::string>{closed}), Messages.Texts());  // from the show step
    }
    // On a market day the timer item starts the timer at the set minutes.
    {
        const TScopedToday friday(2024, 1, 5);
        // Zero minutes are replaced by 10, and the interval is in milliseconds: 10 x 60000 =
        // 600000.
        Settings.JikanChartTimer = 0;
        JikanChartTimerClick();
        EXPECT_TRUE(MainState.mnJikanChartTimer);
        EXPECT_EQ(10, Settings.JikanChartTimer);
        EXPECT_EQ(600000, MainState.Timer1Interval);
        JikanChartTimerClick();
        EXPECT_EQ(0, MainState.Timer1Interval);
    }
    // A listed holiday is closed as well.
    std::ofstream(root_ + "/Holiday.txt") << "20240105\r\n";
    EXPECT_FALSE(IsMarketDay(kFriday));
    EXPECT_TRUE(IsMarketDay("240104"));
    // Other data kinds beep and load nothing.
    Messages.Clear();
    Settings.DataKind = 6;
    // The 4th was just found to be a market day, so this refusal comes from the data kind alone.
    EXPECT_FALSE(ShowNikkeiJikanChart("240104"));
    EXPECT_EQ(1, Messages.BeepCount());
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST_F(NikkeiJikanChartTest, KeepsTenDaysAndDeletesTheTenBefore) {
    // 2024-03-05 back: 03-04 .. 02-24 are the last ten days, 02-23 .. 02-14 the ten before.
    const std::vector<std::string> kept = {"240304", "240301", "240229", "240224", "240213"};
    // 2024 is a leap year, so four days in March and six in February (24 to 29) make the first
    // ten, and 14 to 23 February the next ten. The 13th lies before both spans, which is why it is
    // among the kept days.
    const std::vector<std::string> deleted = {"240223", "240220", "240214"};
    for (const auto& day : kept) Touch(day);
    for (const auto& day : deleted) Touch(day);
    // Has the same day as a series file that is deleted but another extension, so it has to
    // survive.
    std::ofstream(root_ + "/text/J240223.txt") << "other";
    std::ofstream(root_ + "/text/temp.HTML") << "page";
    DeleteOldJikanFiles("240305");
    for (const auto& day : kept) EXPECT_TRUE(std::filesystem::exists(JikanSeriesPath(day))) << day;
    for (const auto& day : deleted) EXPECT_FALSE(std::filesystem::exists(JikanSeriesPath(day))) << day;
    EXPECT_TRUE(std::filesystem::exists(root_ + "/text/J240223.txt"));
    EXPECT_TRUE(std::filesystem::exists(root_ + "/text/temp.HTML"));
}

TEST_F(NikkeiJikanChartTest, TimerIntervalIsAtLeastAMinute) {
    struct Case {
        const char* Answer;
        int32_t Minutes;
    };
    // Anything below one minute, and text that is no number, becomes 1. The upper end keeps the
    // milliseconds within a signed 32-bit value: 35791 x 60000 = 2147460000 still fits, one minute
    // more would not.
    const Case cases[] = {{"0", 1}, {"-5", 1}, {"abc", 1}, {"15", 15}, {"99999999", 35791}};
    MainState.mnJikanChartTimer = true;
    for (const Case& c : cases) {
        Messages.InputAnswers.push_back({c.Answer, false});
        SetJikanChartTimerIntervalClick();
        EXPECT_EQ(c.Minutes, Settings.JikanChartTimer) << c.Answer;
        EXPECT_EQ(c.Minutes * 60000, MainState.Timer1Interval) << c.Answer;
    }
    // Guards the access to the first entry below.
    ASSERT_FALSE(Messages.Inputs.empty());
    EXPECT_EQ("時間軸チャートの起動間隔(分)", Messages.Inputs[0].Title);
}

}  // namespace
