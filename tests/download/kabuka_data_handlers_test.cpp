/*
 * Drives the handlers of the price download window with no window and no network. The tests put
 * values into the shared globals Settings, KabukaDataView and KabukaDataState, call a handler
 * directly, and compare what it leaves in them. The fixture replaces the routines that open web
 * pages and start programs with recorders, so a link or program shows up as an entry in a list. It
 * resets the view and state records before and after each test, because the handlers keep their
 * results there.
 */
#include "download/kabuka_data_handlers.h"

#include "state/settings_record.h"
#include "data/kigyo_records.h"
#include "data/price_model.h"
#include "data/small_file_fixture.h"
#include "download/kabuka_data_state.h"
#include "platform/internet_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class KabukaDataHandlersTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        SetWebAddressOpener([this](const std::string& url) {
            opened_.push_back(url);
            return true;
        });
        SetProgramStarter([this](const std::string& path, const std::vector<std::string>& args,
                                 const std::string&) {
            // Only the presence of arguments is noted, so a bare path in started_ also shows that
            // none were passed.
            started_.push_back(path + (args.empty() ? "" : " +args"));
            return true;
        });
    }
    void TearDown() override {
        // Both recorders capture this fixture, so they are removed before it is destroyed; a later
        // call would otherwise write into dead vectors.
        SetWebAddressOpener(nullptr);
        SetProgramStarter(nullptr);
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        SmallFileTest::TearDown();
    }
    std::vector<std::string> opened_;
    std::vector<std::string> started_;
};

TEST_F(KabukaDataHandlersTest, VendorTextsAreCutAndEndButtonStoresTheBoxes) {
    // Sixty characters and, below, fifty-one both end as fifty, so the cut is tried well past the
    // limit and just one past it.
    KabukaPassWordChange(std::string(60, 'p'));
    EXPECT_EQ(Settings.DataDotComPassword.Str(), std::string(50, 'p'));
    KabukaUserIdChange(std::string(51, 'u'));
    EXPECT_EQ(Settings.DataDotComUserId.Str(), std::string(50, 'u'));

    // The box index counts from 0 and the stored source number from 1, so item 3 is saved as 4.
    KabukaDataView.SinyoSourceItem = 3;
    KabukaDataView.UseProxy = true;
    KabukaDataView.ProxyName = "proxy.local";
    // Eleven digits go in and the first ten are kept.
    KabukaDataView.ProxyPort = "80801234567";
    // Nonzero positions are set first so that the zeros checked below can only come from the end
    // button.
    NowMeigaraNo = 5;
    KigyoIndex = 5;
    Settings.RangeStartDno = 9;
    KabukaDataEndBtnClick();
    EXPECT_EQ(Settings.SinyoDataSourceNo, 4);
    EXPECT_TRUE(Settings.UseProxy);
    EXPECT_EQ(Settings.ProxyName.Str(), "proxy.local");
    EXPECT_EQ(Settings.ProxyPort.Str(), "8080123456");
    EXPECT_EQ(NowMeigaraNo, 0);
    EXPECT_EQ(KigyoIndex, 0);
    EXPECT_EQ(Settings.RangeStartDno, 0);
}

TEST_F(KabukaDataHandlersTest, SourceChoiceAndTimeOut) {
    KabukaDataSourceNameChange(4);
    EXPECT_EQ(Settings.AutoDataSourceNo, 5);
    EXPECT_TRUE(KabukaDataView.SourceNotesRed);
    EXPECT_EQ(KabukaDataView.Label54, "Yahoo株価はメニューのインターネットから実行すると");
    EXPECT_EQ(KabukaDataState.ConectPrompt, "Yahoo株価は当日データのみ取得。");
    // Returning to item 0 has to undo the red notes that item 4 switched on.
    KabukaDataSourceNameChange(0);
    EXPECT_FALSE(KabukaDataView.SourceNotesRed);
    EXPECT_EQ(KabukaDataView.Label76, "祭日の日付も削除せず、そのまま実行してください。");

    // The time-out box takes effect only when the start date changes.
    Settings.TimeoutMiliSec = 120000;
    // The box holds seconds and the setting milliseconds: "30" becomes 30000 once the date handler
    // runs, and 120000 stands until then.
    KabukaDataView.TimeOut = "30";
    EXPECT_EQ(Settings.TimeoutMiliSec, 120000);
    KabukaTextStartDateChange();
    EXPECT_EQ(Settings.TimeoutMiliSec, 30000);
}

TEST_F(KabukaDataHandlersTest, LinksOpenOnlyConfiguredWebAddresses) {
    Settings.DataSourceHpAds[0] = "https://vendor.example/calendar";
    Settings.DataSourceHpAds[3] = "https://never.example/";
    Settings.IpoPageAds = "javascript:alert(1)";
    Settings.ToshoSinyoStatsAds = "file:///etc/passwd";
    Settings.UsPortalAds = "https://us.example/";
    Settings.CutOffInternetFlag = false;

    OpenKabukaLink(TKabukaLink::HPBtn, 0, "");
    OpenKabukaLink(TKabukaLink::HPBtn, 3, "");   // item 3 opens nothing
    OpenKabukaLink(TKabukaLink::HPBtn, 1, "");   // not configured
    OpenKabukaLink(TKabukaLink::IPOHPBtn, 0, "");
    OpenKabukaLink(TKabukaLink::SinyoHPBtn, 3, "");
    OpenKabukaLink(TKabukaLink::SinyoHPBtn, 2, "");  // the vendor's calendar
    OpenKabukaLink(TKabukaLink::BitBtn1, 0, "");
    // The symbol cannot leave the lookup path.
    OpenKabukaLink(TKabukaLink::LookUpSymbol, 0, "msft/../x?y#z");
    // Eight calls leave four addresses, in call order. The symbol is put in capitals and loses its
    // slashes, question mark and hash while the dots stay: "msft/../x?y#z" becomes "MSFT..XYZ".
    EXPECT_EQ(opened_, (std::vector<std::string>{
                           "https://vendor.example/calendar", "https://vendor.example/calendar",
                           "https://us.example/q/hp?s=%5EDJI+Historical+Prices",
                           "https://us.example/lMSFT..XYZ"}));

    // Checked again where the page opens, whatever asks.
    SetWebAddressOpener(nullptr);
    for (const char* bad : {"", "ftp://host/x", "javascript:x", "https://", "/relative"})
        EXPECT_FALSE(OpenWebAddress(bad)) << bad;
    EXPECT_TRUE(IsWebAddress("http://host.example/a?b=c"));
}

TEST_F(KabukaDataHandlersTest, EndOfConnectionReportsTheLineAndStartsOnlyAnExistingProgram) {
    Settings.CutOffInternetFlag = false;
    Settings.InetOffProgram = DirText() + "/InetOff";
    // The program file exists before the first step, so the empty list there is due to the flag
    // and not to a missing file.
    Write("InetOff", "#!/bin/sh\n");
    EndOfConnectionStep();
    EXPECT_EQ(KabukaDataState.ConectPrompt, "接続維持 - DL終了");
    EXPECT_TRUE(started_.empty());

    Settings.CutOffInternetFlag = true;
    EndOfConnectionStep();
    EXPECT_EQ(KabukaDataState.ConectPrompt, "切断 - DL終了");
    EXPECT_EQ(started_, std::vector<std::string>{DirText() + "/InetOff"});

    // Emptied so that the check below sees this step alone; the prompt still says 切断 because it
    // follows the flag, not the start of the program.
    started_.clear();
    Settings.InetOffProgram = DirText() + "/absent";
    EndOfConnectionStep();
    EXPECT_TRUE(started_.empty());
    EXPECT_EQ(KabukaDataState.ConectPrompt, "切断 - DL終了");
}

TEST_F(KabukaDataHandlersTest, HttpEventsShowTheFileOfTheDownload) {
    KabukaDataState.CurrentFileBase = "T240717";
    KabukaDataView.CurrentPage = 0;
    KabukaHttpConnect();
    EXPECT_EQ(KabukaDataState.Prompt, "DL中...T240717");
    KabukaDataView.CurrentPage = 2;
    KabukaDataView.SinyoSourceItem = 2;
    KabukaHttpConnect();
    EXPECT_EQ(KabukaDataState.Prompt, "信用ファイル DL中...T240717");
    KabukaDataView.SinyoSourceItem = 1;
    KabukaHttpConnect();
    EXPECT_EQ(KabukaDataState.Prompt, "信用Ｓファイル DL中...T240717");

    // The prompt shows the last part of the path. For YahooUsa.txt it shows LastFetchName instead,
    // here MSFT.
    KabukaHttpFailure("/tmp/x/T240717.zip");
    EXPECT_EQ(KabukaDataState.Prompt, "DL : T240717.zip データなし");
    KabukaDataState.LastFetchName = "MSFT";
    KabukaHttpFailure("/tmp/x/YahooUsa.txt");
    EXPECT_EQ(KabukaDataState.Prompt, "DL : MSFT データなし");
    KabukaDataState.Prompt = "kept";
    // A name of sixty characters leaves the previous prompt in place.
    KabukaHttpFailure("/" + std::string(60, 'a'));
    EXPECT_EQ(KabukaDataState.Prompt, "kept");
}

}  // namespace
