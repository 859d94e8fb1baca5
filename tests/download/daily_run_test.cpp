/*
 * Starts the daily download run through DoKabuBtnClick and its helpers, and checks what it leaves
 * behind: messages, requests, list files, opened forms and imported days. The fixture resets the
 * global state around each test and replaces the modal forms and the exchange-rate and futures
 * slots with recorders. A test that downloads calls StartSite first, fills the date grid, adjusts
 * settings and then starts the run. Results are read from the shared globals, the Data folder and
 * the server's request log.
 */
#include "download/daily_run.h"

#include "core/main_ini.h"
#include "data/archive_extract.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/issue_lookup.h"
#include "data/text_lines.h"
#include "download/kabuka_data_activation.h"
#include "download/kabuka_data_state.h"
#include "fixtures/local_http_server.h"
#include "fixtures/archive_fixture.h"
#include "fixtures/sample_folder_test.h"
#include "platform/atomic_file.h"
#include "platform/http_client.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_window_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A day file of the ZIP site (source 2) for 2024-05-10: two sample issues and the new issue
// 7777, padded so that the archive is no short answer.
std::string ZipSiteDay() {
    // Dates have a two-digit year, 240510 for 2024-05-10, which is also the form LastDate returns.
    // The code is the second field and the name the fourth; 7777 is the one code the sample folder
    // does not know.
    const std::string day = "240510,7203,11,見本自工,2600,2700,2500,2640,120000\r\n"
                            "240510,6758,11,架空電子,12000,12100,11900,12050,50000\r\n"
                            "240510,7777,11,ABC Corp,900,950,880,930,1000\r\n";
    return WrittenArchive({{"T240510.csv", day}, {"readme.txt", std::string(13000, 'x')}}, false);
}

// The run works on process-wide state, so SetUp and TearDown both put it back to defaults. A test
// that changes another global has to restore it here or in its own body, or later tests inherit
// the value.
class DailyRunTest : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only. Without this check
        // the lines below would work on a sample folder that was not set up.
        if (HasFatalFailure()) return;
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        MainState.AutoDataGetMode = 0;
        MainState.YahooThreadRunning = false;
        Settings.ChokanDir = "";
        Settings.DataDotComDir = "";
        Settings.CutOffInternetFlag = false;
        Settings.SearchAtDataAddF = false;
        // Source 2, the ZIP site, is the default for these tests; a test of another source
        // overrides it before the run.
        Settings.AutoDataSourceNo = 2;
        Settings.DLTextDataFlag = false;
        // No request may leave this machine, whatever a test forgets to point.
        Settings.YahooSiteAds = "http://127.0.0.1:1";
        SetCommandLineParams({});
        site_ = Root() / "site";
        fs::create_directories(site_);
        for (const char* form : {"TKabukaDataSubForm", "TDpacFileForm", "TKensaku2Form"})
            forms_.emplace(form, [this, form] {
                // Each opening is recorded with the SubFormMode of that moment, for example
                // "TKabukaDataSubForm@2", so one list shows both the order of the windows and the
                // mode they were opened in.
                opened_.push_back(std::string(form) + "@" + std::to_string(KabukaDataState.SubFormMode));
            });
        formsScope_ = std::make_unique<TScopedModalForms>(forms_);
        // The two slots only note their name. An empty slots_ therefore proves that a run skipped
        // these steps, and its order shows which came first.
        SetKabukaRunSlot(TKabukaRunSlot::FetchFxSince, [this](const std::string&) { slots_.push_back("Fx"); });
        SetKabukaRunSlot(TKabukaRunSlot::FetchAllFuturesHistory,
                         [this](const std::string&) { slots_.push_back("Futures"); });
    }
    void TearDown() override {
        // The slot functions capture this fixture, and those that tests install capture local
        // variables of the test body. They are taken out here so that no later run calls into
        // objects that are gone.
        SetKabukaRunSlot(TKabukaRunSlot::FetchFxSince, nullptr);
        SetKabukaRunSlot(TKabukaRunSlot::FetchAllFuturesHistory, nullptr);
        SetDailyRunSinyoStep(nullptr);
        InstallDailyRun(nullptr);
        SetKabukaRunSlot(TKabukaRunSlot::DoKabuBtnClick, nullptr);
        formsScope_.reset();
        SetHttpCaFile("");
        // The server serves files below the sample folder, so it ends before the base class tears
        // that folder down.
        server_.reset();
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        SampleFolderTest::TearDown();
    }

    // The ZIP site (and every other host of the run) at an HTTPS server over site_.
    void StartSite() {
        ASSERT_TRUE(MakeTestCertificate(Root()));
        // The certificate is made for this test, so the client accepts the local server only once
        // it is named as the CA file.
        SetHttpCaFile((Root() / "cert.pem").string());
        server_ = std::make_unique<TLocalHttpServer>(site_, (Root() / "cert.pem").string(),
                                                     (Root() / "key.pem").string());
        ASSERT_TRUE(server_->Valid());
        const std::string host = server_->Url("", "https");
        TIniFile ini(MainIniFileName());
        // All these addresses lead to one server. RequestLines then shows the traffic of the whole
        // run in one log, and a test can tell that a step asked for nothing.
        for (const char* key : {"zipdaysiteads", "updateserverads", "marketdataads", "brokerads", "exchangeads",
                                "indexdataads"})
            ini.WriteString("data", key, host);
        Settings.YahooSiteAds = host;
        // The path is built from the date as the run asks for it: 2024-05-10 gives the folders
        // 2024d and 24_05d and the file T240510.zip.
        const fs::path day = site_ / "data_day" / "2024d" / "24_05d" / "T240510.zip";
        fs::create_directories(day.parent_path());
        ASSERT_TRUE(WriteFileAtomically(day, ZipSiteDay()));
    }
    // One stock date in the grid and the tables, as the activation leaves them.
    void OneDate(const char* date = "20240510") {
        KabukaDataView.AddFnameGrid.assign(KabukaDateGridRows, std::string());
        // The grid counts from 0 but the date table from 1, so the same date sits in grid row 0
        // and table row 1.
        KabukaDataView.AddFnameGrid[0] = date;
        KabukaDataState.DateRows[1] = date;
        KabukaDataState.DateRowCount = 1;
    }
    std::string DataFile(const char* name) const { return (Program() / "Data" / name).string(); }
    std::vector<std::string> Lines(const char* name) const {
        std::vector<std::string> lines;
        ReadTextLines(DataFile(name), lines);
        return lines;
    }
    std::vector<std::string> RequestLines() const {
        // The first line of a request is its method and path. Without StartSite there is no server
        // and the list is empty.
        std::vector<std::string> lines;
        if (server_)
            for (const auto& request : server_->Requests()) lines.push_back(request[0]);
        return lines;
    }
    std::string LastDate(const char* code) {
        int32_t index = 0;
        // EXPECT is used here because the ASSERT macros need a function that returns void. The
        // records count from 1, so Rec[KabukaCount] is the last bar.
        EXPECT_TRUE(MeigaraCodeToIndex(code, index));
        bool ok = false;
        EXPECT_GT(LoadKabukaData(1, "", index, ok), 0);
        return KabukaData->Rec[KabukaCount].Date.Str();
    }

    TRecordingMessageHandler messages_;
    // Declared after messages_, so it is destroyed first and the handler never points at a dead
    // recorder.
    TScopedMessageHandler messagesScope_{&messages_};
    TModalFormTable forms_;
    std::unique_ptr<TScopedModalForms> formsScope_;
    std::vector<std::string> opened_;
    std::vector<std::string> slots_;
    fs::path site_;
    std::unique_ptr<TLocalHttpServer> server_;
};

TEST_F(DailyRunTest, FullPackFileStopsBeforeAnythingIsFetched) {
    StartSite();
    OneDate();
    // With 1200 of 1200 day slots used there is no room for another day, and the run has to end
    // before it fetches anything.
    KabukaDataState.PackDaySlots = 1200;
    KabukaDataState.PackDaysUsed = 1200;
    // A line from an earlier run. It must still be there afterwards, which shows that the stop
    // comes before the error list is rewritten.
    ASSERT_TRUE(WriteFileAtomically(DataFile("AutoErr.Lst"), "1234,,,1,1,,x,x\r\n"));

    DoKabuBtnClick(TDoKabuSender::DoKabuBtn, true);

    EXPECT_EQ(messages_.Texts(),
              std::vector<std::string>{"データファイルが一杯です。\r\n\r\nＨＰから新しいファイル(K**)をＤＬして下さい。"});
    EXPECT_EQ(messages_.BeepCount(), 1);
    EXPECT_TRUE(RequestLines().empty());
    EXPECT_TRUE(slots_.empty());
    EXPECT_EQ(Lines("AutoErr.Lst"), std::vector<std::string>{"1234,,,1,1,,x,x"});

    // The unattended run beeps without a message.
    messages_.Clear();
    DoKabuBtnClick(TDoKabuSender::Window, false);
    EXPECT_TRUE(messages_.Texts().empty());
    EXPECT_EQ(messages_.BeepCount(), 1);
}

TEST_F(DailyRunTest, StockOnlyAddsTheDayAndNothingElse) {
    StartSite();
    OneDate();
    // The text dates, the text option and both change lists are filled on purpose. Each would give
    // a full run something to do, so their absence from the results shows that the stock-only
    // sender skips those steps.
    KabukaDataState.TextDateRows[1] = "20240510";
    KabukaDataState.TextDateCount = 1;
    Settings.DLTextDataFlag = true;
    Settings.AddMeigaraAfterDpacFlag = true;
    KabukaDataState.IpoList.Add("9999,x,1,a,b,c,d,e");
    KabukaDataState.NameChanges.Add("1301 x");

    DoKabuBtnClick(TDoKabuSender::DoKabuOnlyBtn, true);

    EXPECT_EQ(NowMeigaraNo, 0);  // the main window reads the shown issue again
    EXPECT_EQ(LastDate("7203"), "240510");
    EXPECT_EQ(LastDate("6758"), "240510");
    const std::vector<std::string> requests = RequestLines();
    // Only the day archive and the holiday list may be asked for; the other addresses share this
    // server, so a stray request would show up here.
    EXPECT_TRUE(std::all_of(requests.begin(), requests.end(), [](const std::string& l) {
        return l.find("/data_day/") != std::string::npos || l.find("holiday.txt") != std::string::npos;
    })) << ::testing::PrintToString(requests);
    EXPECT_TRUE(slots_.empty());
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(KabukaDataState.SubFormMode, 1);
    EXPECT_EQ(KabukaDataState.NewIssueCount, 1);
    // The new issue is prepared for the management window, which a stock-only run leaves
    // for later; the change list is not shown.
    const std::vector<std::string> autoErr = Lines("AutoErr.Lst");
    ASSERT_EQ(autoErr.size(), 1u);
    // rfind with position 0 tests for a prefix. The IPO list holds only 9999, so the line for 7777
    // is built from its code and has empty second and third fields.
    EXPECT_EQ(autoErr[0].rfind("7777,,,1,", 0), 0u) << autoErr[0];
    EXPECT_FALSE(fs::exists(DataFile("ChgList.txt")));
    EXPECT_EQ(Settings.TimeoutMiliSec, 200000);
}

TEST_F(DailyRunTest, FullRunOpensTheChangeListAndTheManagementWindowBetweenPasses) {
    StartSite();
    OneDate();
    Settings.AddMeigaraAfterDpacFlag = true;
    // Here the IPO list knows 7777, so its line goes into AutoErr.Lst unchanged instead of one
    // built from the day file.
    KabukaDataState.IpoList.Add("7777,IPO名,1,a,b,c,d,e");
    // Filled beforehand so that the empty value checked below can only come from the run.
    Settings.ToshiKanriDate = "24/05/09";

    DoKabuBtnClick(TDoKabuSender::DoKabuBtn, true);

    EXPECT_EQ(slots_, (std::vector<std::string>{"Fx", "Futures"}));
    // The change list comes before the management window, and SubFormMode is still 2 when the
    // second one opens.
    EXPECT_EQ(opened_, (std::vector<std::string>{"TKabukaDataSubForm@2", "TDpacFileForm@2"}));
    EXPECT_EQ(Lines("AutoErr.Lst"), std::vector<std::string>{"7777,IPO名,1,a,b,c,d,e"});
    // The change line is the code followed by the sixth and the fourth field of the IPO line:
    // "7777,IPO名,1,a,b,c,d,e" gives "7777 c a". The name changes are empty, so their section is
    // left out with its title.
    EXPECT_EQ(Lines("ChgList.txt"), (std::vector<std::string>{"", "＜ＩＰＯ銘柄＞", "", "7777 c a"}));
    EXPECT_EQ(MainState.DpacFilePage, 2);
    EXPECT_TRUE(Settings.ToshiKanriDate.View().empty());
    // The stand-in management window added nothing: the second pass says which issues are
    // still missing, with the error list's lines.
    const std::vector<std::string> texts = messages_.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("新規銘柄の一部が追加が出来ませんでした(QpacErr.lst)。\r\n再度自動追加を実行してみてください。\r\n\r\n7777", 0),
              0u)
        << texts[0];
    EXPECT_EQ(LastDate("7203"), "240510");
}

TEST_F(DailyRunTest, UnattendedRunNeverOpensWindowsAndEndsAfterTheFirstPass) {
    StartSite();
    OneDate();
    Settings.AddMeigaraAfterDpacFlag = true;
    KabukaDataState.IpoList.Add("7777,IPO名,1,a,b,c,d,e");
    // The mode and the command-line parameter together make the run unattended.
    MainState.AutoDataGetMode = 1;
    SetCommandLineParams({"autodataget"});
    Settings.SearchAtDataAddF = true;

    DoKabuBtnClick(TDoKabuSender::Window, false);

    // The search form opens because SearchAtDataAddF is set. The change list and the management
    // window stay closed although 7777 is waiting, and its line remains in AutoErr.Lst.
    EXPECT_EQ(opened_, std::vector<std::string>{"TKensaku2Form@1"});
    EXPECT_EQ(MainState.Kensaku2OpenMode, 0);
    EXPECT_EQ(MainState.SuppressPaint, 0);
    EXPECT_TRUE(messages_.Texts().empty());
    EXPECT_EQ(Lines("AutoErr.Lst"), std::vector<std::string>{"7777,IPO名,1,a,b,c,d,e"});
    EXPECT_EQ(LastDate("7203"), "240510");
    SetCommandLineParams({});
}

TEST_F(DailyRunTest, AutoErrLinesTakeTheFormOfTheSource) {
    // The source decides the form of a line without an IPO entry: source 2 writes the name from
    // the day file twice, source 1 writes a fixed text and reports the name as unconfirmed, and
    // source 7 writes the bare code. The change line shows the name from QpacErr.lst in all three.
    // An IPO entry counts only if both its code and its third field fit.
    struct TCase {
        int32_t source;
        const char* ipoLine;
        const char* line;
        const char* change;
        bool unconfirmed;
    } const cases[] = {
        {2, "9999,x,1,a,b,c,d,e", "7777,,,1,1,,ABC Corp,ABC Corp", "7777 ABC Corp  ", false},
        {1, "9999,x,1,a,b,c,d,e", "7777,,,1,1,,新規上場,新規上場", "7777 ABC Corp  ", true},
        {7, "9999,x,1,a,b,c,d,e", "7777", "7777 ABC Corp  ", false},
        {2, "7777,IPO名,1,a,b,c,d,e", "7777,IPO名,1,a,b,c,d,e", "7777 c a", false},
        // Another market in the IPO list is not this issue.
        {2, "7777,IPO名,2,a,b,c,d,e", "7777,,,1,1,,ABC Corp,ABC Corp", "7777 ABC Corp  ", false},
    };
    // The name takes ten characters after the four-digit code, here "ABC Corp" and two blanks. The
    // change line keeps those blanks, the error list drops them.
    ASSERT_TRUE(WriteFileAtomically(DataFile("QpacErr.lst"), "7777ABC Corp  xx1\r\n"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.source);
        KabukaDataState.SourceNo = c.source;
        // The lists outlive a call, so each case empties them; otherwise the line of an earlier
        // case would match or be counted again.
        KabukaDataState.IpoList.Clear();
        KabukaDataState.IpoList.Add("; a comment");
        KabukaDataState.IpoList.Add(c.ipoLine);
        KabukaDataState.IpoChanges.Clear();
        bool unconfirmed = false;
        ASSERT_TRUE(RewriteAutoErrList(unconfirmed));
        EXPECT_EQ(Lines("AutoErr.Lst"), std::vector<std::string>{c.line});
        EXPECT_EQ(KabukaDataState.IpoChanges.Lines, std::vector<std::string>{c.change});
        EXPECT_EQ(unconfirmed, c.unconfirmed);
    }
}

TEST_F(DailyRunTest, NamesFromOutsideCannotAddFieldsToTheLists) {
    // A "," in the day file's name and a line break in the IPO list's fields.
    ASSERT_TRUE(WriteFileAtomically(DataFile("QpacErr.lst"), "7777AB,C Corp xx1\r\n8888Q,Z       xx1\r\n"));
    KabukaDataState.SourceNo = 2;
    KabukaDataState.IpoList.Add("8888,IPO\r名,1,a,b,c\n,d,e");
    bool unconfirmed = false;
    ASSERT_TRUE(RewriteAutoErrList(unconfirmed));
    EXPECT_EQ(Lines("AutoErr.Lst"),
              (std::vector<std::string>{"7777,,,1,1,,ABC Corp,ABC Corp", "8888,IPO名,1,a,b,c,d,e"}));
    ShowDailyRunChangeList(false);
    // A line break left in the field "c" would split the last entry in two, so the exact number of
    // lines matters here.
    EXPECT_EQ(Lines("ChgList.txt"), (std::vector<std::string>{"", "＜ＩＰＯ銘柄＞", "", "7777 ABC Corp ", "8888 c a"}));
}

TEST_F(DailyRunTest, ChangeListHasItsSectionsAndTheNoteOnUnconfirmedNames) {
    KabukaDataState.NameChanges.Add("1301 x");
    KabukaDataState.IpoChanges.Add("7777 y");
    ShowDailyRunChangeList(false);
    EXPECT_EQ(Lines("ChgList.txt"),
              (std::vector<std::string>{"", "＜称号変更＞", "", "1301 x", "", "＜ＩＰＯ銘柄＞", "", "7777 y"}));
    EXPECT_EQ(opened_, std::vector<std::string>{"TKabukaDataSubForm@2"});

    KabukaDataState.DelistChanges.Add("1332 z");
    ShowDailyRunChangeList(true);
    const std::vector<std::string> lines = Lines("ChgList.txt");
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[5], "＜上場廃止＞");
    EXPECT_EQ(lines[12], "");
    EXPECT_EQ(lines[13], "------------------＜注＞------------------");
    EXPECT_EQ(lines[20], "------------------------------------------");
    EXPECT_EQ(KabukaDataState.ChangeLog.Lines, lines);
}

TEST_F(DailyRunTest, GridBeyondTheTablesIsCutAndSaidSo) {
    KabukaDataView.AddFnameGrid.assign(KabukaDateGridRows, std::string());
    // Each cell has a leading blank and trailing text around its date, and both must be dropped.
    // The remainder keeps the days between 10 and 29, so every row holds a real date.
    for (int32_t i = 0; i < KabukaDateGridRows; ++i)
        KabukaDataView.AddFnameGrid[static_cast<std::size_t>(i)] = " 202405" + std::to_string(10 + i % 20) + " x";
    KabukaDataState.DateRowCount = 1;
    Settings.AutoDataSourceNo = 6;  // the reserved source: the acquisition only beeps

    DoKabuBtnClick(TDoKabuSender::DoKabuOnlyBtn, true);

    EXPECT_EQ(KabukaDataState.DateRowCount, 32);
    EXPECT_EQ(KabukaDataState.DateRows[1], "20240510");
    // Table row 32 comes from grid row 31: 31 % 20 is 11, which gives day 21. The prompt must name
    // 33, one past the last row kept.
    EXPECT_EQ(KabukaDataState.DateRows[32], "20240521");
    EXPECT_NE(KabukaDataState.Prompt.find("33"), std::string::npos) << KabukaDataState.Prompt;
}

TEST_F(DailyRunTest, ChecksBeforeTheRunEndItWithTheirMessages) {
    struct TCase {
        int32_t source;
        bool developer;
        const char* message;
    } const cases[] = {
        {5, false, "工事中です。。"},
        {7, false, "選択できません。"},
        {1, true, "ﾃﾞｰﾀ･ﾄﾞｯﾄｺﾑへのｱｸｾｽは、ID、ﾊﾟｽﾜｰﾄﾞの設定が必要です。"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.source);
        messages_.Clear();
        // Cleared for each case, so after the loop slots_ holds only what the last case, source 1,
        // has run.
        slots_.clear();
        OneDate();
        Settings.AutoDataSourceNo = c.source;
        Settings.DataDotComUserId = "";
        Settings.DataDotComPassword = "";
        SetCommandLineParams(c.developer ? std::vector<std::string>{"qorvamp"} : std::vector<std::string>{});
        DoKabuBtnClick(TDoKabuSender::DoKabuBtn, true);
        EXPECT_EQ(messages_.Texts(), std::vector<std::string>{c.message});
    }
    // The vendor without a login still fetched the exchange rates and futures first.
    EXPECT_EQ(slots_, (std::vector<std::string>{"Fx", "Futures"}));
    SetCommandLineParams({});

    // No date at all.
    messages_.Clear();
    // The loop leaves source 1 behind, whose login message would hide the one expected here. The
    // grid and the text date count are emptied together so that the run finds neither kind of
    // date.
    Settings.AutoDataSourceNo = 2;
    KabukaDataView.AddFnameGrid.assign(KabukaDateGridRows, std::string());
    KabukaDataState.TextDateCount = 0;
    DoKabuBtnClick(TDoKabuSender::DoKabuBtn, true);
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"日付データがありません"});
    EXPECT_EQ(messages_.BeepCount(), 1);
}

TEST_F(DailyRunTest, MarginSendersRunTheMarginSlotAndTheClosingSteps) {
    std::vector<std::string> calls;
    SetDailyRunSinyoStep([&calls](bool fromTosho, bool interactive) {
        calls.push_back(std::string(fromTosho ? "tosho" : "sinyo") + (interactive ? "+i" : ""));
    });
    // The search form is the visible trace of the closing steps, so this option has to be on for
    // the test to see them.
    Settings.SearchAtDataAddF = true;
    // No date has been put in the grid: the margin senders reach their step without one, and they
    // leave out the exchange rates and futures.
    DoKabuBtnClick(TDoKabuSender::DoSinyoBtn, true);
    DoKabuBtnClick(TDoKabuSender::GetSinyoFromTosho, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"sinyo+i", "tosho"}));
    EXPECT_EQ(opened_, (std::vector<std::string>{"TKensaku2Form@1", "TKensaku2Form@1"}));
    EXPECT_TRUE(slots_.empty());

    // An empty slot is passed over; the closing steps still run.
    SetDailyRunSinyoStep(nullptr);
    opened_.clear();
    DoKabuBtnClick(TDoKabuSender::DoSinyoBtn, true);
    EXPECT_EQ(opened_, std::vector<std::string>{"TKensaku2Form@1"});
}

TEST_F(DailyRunTest, ButtonsReachTheRunThroughTheWindowSlot) {
    EXPECT_EQ(DoKabuSenderOfName("DoKabuOnlyBtn"), TDoKabuSender::DoKabuOnlyBtn);
    // A name that is no button, here the form's own, counts as the window itself.
    EXPECT_EQ(DoKabuSenderOfName("KabukaDataForm"), TDoKabuSender::Window);
    std::vector<std::string> calls;
    SetDailyRunSinyoStep([&calls](bool fromTosho, bool) { calls.push_back(fromTosho ? "tosho" : "sinyo"); });
    std::vector<std::string> ketaFiles;
    InstallDailyRun([&ketaFiles](const std::string& path) { ketaFiles.push_back(path); });
    // The slot passes the sender as text, so this covers the whole path from the name to the
    // margin step. The callback given to InstallDailyRun receives the layout file first.
    RunKabukaSlot(TKabukaRunSlot::DoKabuBtnClick, "GetSinyoFromTosho");
    // Source 2 reads its column-layout file from the program folder.
    ASSERT_EQ(ketaFiles.size(), 1u);
    EXPECT_EQ(fs::path(ketaFiles[0]).filename(), "mujinzo.ket");
    EXPECT_EQ(calls, std::vector<std::string>{"tosho"});
}

// Needs no sample folder, hence a plain TEST. It fails when the archive library in use was built
// without RAR support, which the RAR day files depend on.
TEST(DailyRunArchives, TheBuiltReaderReadsRarDayFiles) { EXPECT_TRUE(ArchiveReaderReadsRar()); }

}  // namespace
