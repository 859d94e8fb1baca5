/*
 * Runs the background download of prices against a local web server and watches what it does to
 * the chart image, the files and the main window. AddYahooClick starts a worker thread, whose
 * steps on the window side run only while the test processes Qt events. YahooThreadMode tells what
 * is fetched: 0 all issues, 1 the watched lists, 3 nothing, and it is back at 3 after a run.
 * MainState, Settings and KabukaDataState are global, so the worker must be over before they are
 * torn down.
 */
#include "chart/background_prices.h"

#include "chart/download_status.h"
#include "core/today.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/small_file_fixture.h"
#include "download/kabuka_data_state.h"
#include "fixtures/local_http_server.h"
#include "fixtures/pack_fixture.h"
#include "fixtures/recording_main_window_services.h"
#include "platform/message_handler.h"
#include "state/main_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Reds of the status line on the chart image, looked at whenever the window is asked to
// show the images.
class TStatusWatch : public TRecordingMainWindowServices {
public:
    // Gets one count per UpdateChartImages call, so its size also tells how often the window was
    // asked to show the images.
    std::vector<int> RedPixels;
    void UpdateChartImages() override {
        TRecordingMainWindowServices::UpdateChartImages();
        RedPixels.push_back(CountRed());
    }
    // Text is drawn smoothed: its pixels are red, not all pure red.
    static bool IsRed(QRgb pixel) { return qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100; }
    // Looks at the top 40 rows only, where the status line is drawn.
    static int CountRed() {
        const QImage image = MainState.ChartBox.Image();
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (IsRed(image.pixel(x, y))) ++n;
        return n;
    }
};

class BackgroundPricesTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        ASSERT_TRUE(server_.Valid());
        KabukaDataState = TKabukaDataState{};
        InitMainState();
        MainState.ChartBox.SetSize(600, 300);
        TCanvas& c = MainState.ChartBox.Canvas();
        // A white background ensures that red pixels found later come from the status line.
        c.Brush.Color = clWhite;
        c.FillRect(0, 0, 600, 300);
        Settings.DataKind = 3;
        Settings.TimeoutMiliSec = 5000;
        // The server's port is known only at run time, so the address is put together here.
        Settings.YahooSiteAds = "http://127.0.0.1:" + std::to_string(server_.Port()) + "/";
        Settings.ChokanDir = DirText() + "/day";
        Settings.QpacDir = DirText() + "/qpac";
        Settings.QpacDayFile = "Q01";
        for (const char* d : {"qpac", "day", "text"}) std::filesystem::create_directories(Dir() / d);
        Settings.TextDir = DirText() + "/text";
        MeigaraList->Rec[1].Code = 6758;
        MeigaraInfo->Rec[1].Sijo = 0;
        MeigaraCount = 1;
        // Starts at a nonzero issue so that the reset to 0 after a run can be seen.
        NowMeigaraNo = 1;
    }
    void TearDown() override {
        // Comes first because the worker uses the state that the next lines reset and free.
        StopBackgroundPrices();
        KabukaDataState = TKabukaDataState{};
        FreeMainState();
        SmallFileTest::TearDown();
    }
    // Runs the window thread's events until the worker is over.
    static bool WaitForWorker() {
        // Gives up after 20 seconds and then returns false, so a worker that hangs fails the test
        // instead of blocking it.
        QElapsedTimer clock;
        clock.start();
        while (BackgroundPricesRunning() && clock.elapsed() < 20000) QCoreApplication::processEvents();
        // One more round, for calls the worker posted just before it ended.
        QCoreApplication::processEvents();
        return !BackgroundPricesRunning();
    }
    // Order matters: window_ and messages_ must exist before the scopes that take their addresses,
    // and they are destroyed after them. Dir() is already called here, before SetUp has run.
    TLocalHttpServer server_{Dir() / "site"};
    TStatusWatch window_;
    TScopedMainWindowServices windowScope_{&window_};
    TRecordingMessageHandler messages_;
    TScopedMessageHandler messagesScope_{&messages_};
};

TEST_F(BackgroundPricesTest, WatchedListLineIsCentredAndModeThreeWritesNothing) {
    MainState.YahooThreadMode = 1;
    KabukaDataState.SourceNo = 6;
    Settings.ChumokuSelFlags = 0x0005;  // lists A and C
    const std::string line = "Yahoo注目銘柄株価取得中(A,C、詳細で選択可)..";
    EXPECT_EQ(line, DownloadStatusText());
    ShowDownloadStatus(clRed, "");
    // Centred: the reds lie about evenly on both sides of the middle, from row 10 down.
    const QImage image = MainState.ChartBox.Image();
    // The limits start the wrong way round, so the first red pixel sets them all. If there is
    // none, left stays 600 and right 0, and the assertion below fails.
    int left = image.width(), right = 0, top = image.height();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (TStatusWatch::IsRed(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
    ASSERT_LT(left, right);
    // Half of the 600 pixel width is 300; a few pixels are allowed because letters do not fill
    // their cells evenly.
    EXPECT_LE(std::abs((left + right) / 2 - 300), 4);
    EXPECT_GE(top, 10);
    EXPECT_LE(top, 16);
    // The red is used for this one line only: the canvas font is blue afterwards.
    EXPECT_EQ(clBlue, MainState.ChartBox.Canvas().Font.Color);

    MainState.YahooThreadMode = 0;
    KabukaDataState.SourceNo = 5;
    EXPECT_EQ("Yahoo全銘柄株価取得中..", DownloadStatusText());
    MainState.YahooThreadMode = 3;
    EXPECT_EQ("", DownloadStatusText());
    // Mode 0 alone is not enough for a text; with source 2 there is none.
    KabukaDataState.SourceNo = 2;
    MainState.YahooThreadMode = 0;
    EXPECT_EQ("", DownloadStatusText());
}

TEST_F(BackgroundPricesTest, FailedPagesStillEndWithTheChartShownAgain) {
    // No route: every page fails.
    AddYahooClick("mnAutoYahooKabukaData");
    // Checked before any event is processed, so the click itself must have set the mode and the
    // source. Had the second click been accepted, they would be 1 and 6.
    EXPECT_EQ(0, MainState.YahooThreadMode);
    EXPECT_EQ(5, KabukaDataState.SourceNo);
    // A second start while the first runs only beeps.
    AddYahooClick("mnAutoYahooChumokuKabukaData");
    EXPECT_EQ(1, messages_.BeepCount());
    EXPECT_EQ(0, MainState.YahooThreadMode);
    EXPECT_EQ(5, KabukaDataState.SourceNo);
    ASSERT_TRUE(WaitForWorker());

    ASSERT_EQ(1u, window_.RedPixels.size());
    EXPECT_GT(window_.RedPixels[0], 50);            // the start step wrote the red line
    EXPECT_EQ(0, TStatusWatch::CountRed());          // the end step painted it over
    EXPECT_FALSE(MainState.YahooThreadRunning);
    EXPECT_EQ(3, MainState.YahooThreadMode);
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ(1, window_.Count("ShowMeigaraChart"));
    EXPECT_NE(std::string::npos, MainState.CommentPanel.Text.find("Yahoo株価を取得出来ませんでした。"));
    EXPECT_TRUE(std::filesystem::is_empty(Dir() / "day"));
    // The single page is asked for once; a failure is not tried again.
    EXPECT_EQ(1u, server_.Requests().size());

    // Command 100 keeps the last mode; mode 3 only shows the chart again, and not while
    // a dialog has painting suppressed.
    window_.Clear();
    // While this is nonzero the worker has to wait. The 600 ms loop keeps processing events, so a
    // chart shown too early would be counted.
    MainState.SuppressPaint = 1;
    AddYahooClick("cmd100");
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 600) QCoreApplication::processEvents();
    EXPECT_TRUE(BackgroundPricesRunning());
    EXPECT_EQ(0, window_.Count("ShowMeigaraChart"));
    MainState.SuppressPaint = 0;
    ASSERT_TRUE(WaitForWorker());
    EXPECT_EQ(1, window_.Count("ShowMeigaraChart"));
    // The count is unchanged from the first run, so mode 3 has sent no request.
    EXPECT_EQ(1u, server_.Requests().size());
}

TEST_F(BackgroundPricesTest, FetchedDayGoesIntoThePackFile) {
    // The page gives month and day without a year, so the date is fixed here and the year 2026
    // comes from it.
    TScopedToday today(2026, 5, 13);
    TPackFixture pack;
    pack.Kind = 3;
    pack.NumP = 1;
    pack.NumQ = 4;
    pack.NumW = 13;
    // The pack file ends one day before the page's date, so the fetched day has to be added as a
    // new slot.
    pack.Dates = {{2026, 5, 11}};
    pack.Issues = {{6758, 0, "", {}}};
    ASSERT_TRUE(WritePackFixture(Dir() / "qpac/Q01", pack));
    server_.Route("/search/?query=6758%2C998407&d=v2&esearch=1",
                  std::string("\xEF\xBB\xBF") + u8"<p>現在の日時：<strong>5月12日 15:00</strong></p>\n" +
                      u8"<div class=\"searchresults clearFix\"><h2><a href=\"https://q.example/stocks/detail/"
                      u8"?code=6758.T\" class=\"strong\">SONY</a></h2><span class=\"name highlight\">SONY"
                      u8"</span><dl><dt class=\"price yjXXL\">3,420</dt><dd>+10</dd></dl></div>\n");
    AddYahooClick("mnAutoYahooKabukaData");
    ASSERT_TRUE(WaitForWorker());
    // The page has a single price, "3,420"; it loses its comma and fills all four price fields.
    EXPECT_EQ("260512,6758,0,3420,3420,3420,3420\r\n", Read("day/Y260512.csv"));
    // The second date slot (after the six header bytes and the first slot) holds 26/5/12,
    // its year counted from 1970.
    const std::string bytes = Read("qpac/Q01");
    // Six header bytes and a three-byte slot put the second date at offset 9, ending at byte 12.
    // 0x38 is 56, and 1970 + 56 is 2026; 05 and 0x0C are month 5 and day 12.
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(std::string("\x38\x05\x0C", 3), bytes.substr(9, 3)) << MainState.CommentPanel.Text;
    EXPECT_EQ("Q01", KabukaDataState.PackFileName);
    EXPECT_EQ(3, MainState.YahooThreadMode);
    EXPECT_TRUE(messages_.Texts().empty());
}

}  // namespace

namespace {

TEST_F(BackgroundPricesTest, ClosingStopsTheWorkerBetweenPagesAndWaitsForIt) {
    // Codes 2001 to 5000 fit in 16 bits, and so many issues keep the worker busy long enough to be
    // stopped midway.
    for (int32_t i = 1; i <= 3000; ++i) MeigaraList->Rec[i].Code = static_cast<int16_t>(2000 + i);
    MeigaraCount = 3000;
    AddYahooClick("mnAutoYahooKabukaData");
    QElapsedTimer clock;
    clock.start();
    while (!MainState.YahooThreadRunning && clock.elapsed() < 20000) QCoreApplication::processEvents();
    ASSERT_TRUE(MainState.YahooThreadRunning);
    // Must return only when the worker is over: the checks below follow without any event being
    // processed.
    StopBackgroundPrices();
    EXPECT_FALSE(BackgroundPricesRunning());
    EXPECT_LT(server_.Requests().size(), 3000u);
    EXPECT_FALSE(MainState.YahooThreadRunning);
    EXPECT_EQ(3, MainState.YahooThreadMode);
    // Nothing is imported or drawn once the window is closing.
    EXPECT_EQ(0, window_.Count("ShowMeigaraChart"));
    EXPECT_TRUE(std::filesystem::is_empty(Dir() / "day"));
    QCoreApplication::processEvents();  // the worker's posted call finds nothing left to do
}

}  // namespace
