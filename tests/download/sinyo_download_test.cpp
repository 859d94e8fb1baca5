#include "download/sinyo_download.h"

#include "core/selected_folder.h"
#include "data/small_file_fixture.h"
#include "download/kabuka_data_activation.h"
#include "download/kabuka_data_state.h"
#include "fixtures/local_http_server.h"
#include "platform/http_client.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kAuthorization[] = "Authorization: Basic dXNlcjE6c2VjcmV0MQ==";  // user1:secret1

class SinyoDownloadTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        SetMessageHandler(&messages_);
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        MainState.DpacFormPage = 0;
        SelectedFolder.clear();
        fs::create_directories(Dir() / "site" / "data" / "sinyou");
        fs::create_directories(Dir() / "save");
        Settings.ChokanDir = DirText() + "/save";
        Settings.DataDotComUserId = "user1";
        Settings.DataDotComPassword = "secret1";
        Settings.TimeoutMiliSec = 5000;
        KabukaDataView.LastSinyoDate = " 240305";
        KabukaDataView.SinyoDate = "240312";
        KabukaDataView.SinyoSourceItem = 2;
        forms_ = std::make_unique<TScopedModalForms>(TModalFormTable{
            {"TDpacForm", [this] { openedOnPage_.push_back(MainState.DpacFormPage); }}});
    }
    void TearDown() override {
        forms_.reset();
        server_.reset();
        SetHttpCaFile("");
        SetMessageHandler(nullptr);
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        SelectedFolder.clear();
        SmallFileTest::TearDown();
    }
    void StartVendor() {
        ASSERT_TRUE(MakeTestCertificate(Dir()));
        SetHttpCaFile((Dir() / "cert.pem").string());
        server_ = std::make_unique<TLocalHttpServer>(Dir() / "site", (Dir() / "cert.pem").string(),
                                                     (Dir() / "key.pem").string());
        ASSERT_TRUE(server_->Valid());
        server_->RequireHeader(kAuthorization);
        Settings.DataDotComAds = server_->Url("", "https");
    }
    void Serve(const std::string& date8, std::size_t bytes) {
        Write("site/data/sinyou/z" + date8 + ".php", std::string(bytes, 'x'));
    }
    std::vector<std::string> SavedFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir() / "save"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    TRecordingMessageHandler messages_;
    std::unique_ptr<TLocalHttpServer> server_;
    std::unique_ptr<TScopedModalForms> forms_;
    std::vector<int32_t> openedOnPage_;
};

TEST_F(SinyoDownloadTest, ShortFileStepsToTheNextDayAndTheFullOneGoesToTheManagementWindow) {
    StartVendor();
    Serve("20240312", 6399);
    Serve("20240313", 6400);

    RunSinyoDownload(false, true);

    EXPECT_EQ(KabukaDataView.SinyoDate, "240313");
    EXPECT_EQ(SavedFiles(), std::vector<std::string>{"z20240313.zip"});
    EXPECT_EQ(Read("save/z20240313.zip").size(), 6400u);
    EXPECT_EQ(SelectedFolder, "z20240313.zip");
    EXPECT_EQ(openedOnPage_, std::vector<int32_t>{3});
    EXPECT_TRUE(messages_.Texts().empty());
    ASSERT_EQ(server_->Requests().size(), 2u);
    for (const auto& request : server_->Requests())
        EXPECT_NE(std::find(request.begin(), request.end(), kAuthorization), request.end());
}

TEST_F(SinyoDownloadTest, NineEmptyDatesEndWithoutDataAndLeaveNoFile) {
    StartVendor();
    for (const char* d : {"20240312", "20240313", "20240314", "20240315", "20240316",
                          "20240317", "20240318", "20240319", "20240320", "20240321"})
        Serve(d, 128);

    for (const bool interactive : {true, false}) {
        messages_.Clear();
        KabukaDataView.SinyoDate = "240312";
        RunSinyoDownload(false, interactive);
        EXPECT_EQ(KabukaDataView.SinyoDate, "240321");
        EXPECT_TRUE(SavedFiles().empty());
        EXPECT_TRUE(openedOnPage_.empty());
        if (interactive)
            EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"信用データがありません。"});
        else
            EXPECT_TRUE(messages_.Texts().empty());
    }
    EXPECT_EQ(server_->Requests().size(), 18u);
}

TEST_F(SinyoDownloadTest, AWrongLoginOrAMissingFileIsReportedOnlyInteractively) {
    StartVendor();
    Settings.DataDotComPassword = "wrong";
    Serve("20240312", 6400);
    RunSinyoDownload(false, true);
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"信用データを取得出来ませんでした。"});
    EXPECT_TRUE(SavedFiles().empty());
    EXPECT_TRUE(openedOnPage_.empty());

    messages_.Clear();
    RunSinyoDownload(false, false);
    EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(SinyoDownloadTest, InteractiveChecksRefuseBeforeAnyRequest) {
    struct TCase {
        const char* Last;
        const char* Date;
        const char* Message;
    };
    const TCase cases[] = {
        {" ", "240312", "信用ﾃﾞｰﾀが読めないため、この実行は出来ません。\r\n信用銘柄を表示してから実行して下さい。"},
        {" 240305", "", "信用ﾃﾞｰﾀ期日が不正です(日付のみ ex. 020721)。"},
        {" 240305", "2403121", "信用ﾃﾞｰﾀ期日が不正です(日付のみ ex. 020721)。"},
    };
    Settings.DataDotComAds = "https://127.0.0.1:1";  // nothing listens: a request would fail
    for (const TCase& c : cases) {
        messages_.Clear();
        KabukaDataView.LastSinyoDate = c.Last;
        KabukaDataView.SinyoDate = c.Date;
        RunSinyoDownload(false, true);
        EXPECT_EQ(messages_.Texts(), std::vector<std::string>{c.Message}) << c.Date;
    }
}

TEST_F(SinyoDownloadTest, TheExchangeButtonOpensTheManagementWindowWithSourceFour) {
    Settings.SinyoDataSourceNo = 3;
    KabukaDataState.LastFetchName = "/x/y/syumatsu0308.txt";
    int32_t sourceDuringRun = 0;
    SetKabukaRunSlot(TKabukaRunSlot::DoKabuBtnClick, [&](const std::string& sender) {
        EXPECT_EQ(sender, "GetSinyoFromTosho");
        sourceDuringRun = Settings.SinyoDataSourceNo;
        RunSinyoDownload(true, true);
    });
    GetSinyoFromToshoClick();
    SetKabukaRunSlot(TKabukaRunSlot::DoKabuBtnClick, nullptr);

    EXPECT_EQ(sourceDuringRun, 4);
    EXPECT_EQ(Settings.SinyoDataSourceNo, 3);
    EXPECT_EQ(KabukaDataView.SinyoSourceItem, 2);
    EXPECT_EQ(SelectedFolder, "syumatsu0308.txt");
    EXPECT_EQ(openedOnPage_, std::vector<int32_t>{3});
}

TEST(SinyoDates, SourceChangeProposesTheNextFridayOrTuesday) {
    struct TCase {
        const char* Last;
        int32_t Item;
        const char* Proposed;
    };
    const int32_t savedSource = Settings.SinyoDataSourceNo;
    const TCase cases[] = {
        {" 250228", 2, "250304"},  // Friday 28 February 2025 to Tuesday 4 March
        {" 250228", 0, "250307"},  // the Friday after
        {"240227", 3, "240305"},   // across 29 February 2024
        {"240227", 1, "240301"},
    };
    for (const TCase& c : cases) {
        KabukaDataView = TKabukaDataView{};
        KabukaDataView.LastSinyoDate = c.Last;
        AddKabuSinyoDataSourceChange(c.Item);
        EXPECT_EQ(KabukaDataView.SinyoDate, c.Proposed) << c.Last << " " << c.Item;
        EXPECT_EQ(Settings.SinyoDataSourceNo, c.Item + 1);
    }
    KabukaDataView = TKabukaDataView{};
    Settings.SinyoDataSourceNo = savedSource;

    std::string next;
    for (const auto& [from, to] : {std::pair{"240228", "240229"}, std::pair{"241231", "250101"},
                                   std::pair{"230228", "230301"}}) {
        NextDayText(from, next);
        EXPECT_EQ(next, to);
    }
}

}  // namespace
