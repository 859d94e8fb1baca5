#include "download/us_share_data.h"

#include "data/small_file_fixture.h"
#include "download/kabuka_data_activation.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/sample_usa.h"
#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class CountingKabukaServices : public TNullKabukaDataServices {
public:
    int Closes = 0;
    std::vector<std::string> Prompts;  // the run line as it was shown
    void PostCloseWindow() override { ++Closes; }
    void RepaintRunStatus() override { Prompts.push_back(KabukaDataState.Prompt); }
};

// A program folder with a US folder, the main window's list and the acquisition window's
// boxes as a run starts them.
class UsShareDataTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        Settings.UsaDir = DirText() + "/USA";
        Settings.CutOffInternetFlag = false;
        std::filesystem::create_directories(Dir() / "USA");
        KabukaDataView.meigaraname = "ALL";
        KabukaDataView.StartDate = "20000101";
        MainState.AutoDataGetMode = 0;
        MainState.UsaList.Clear();
    }
    void TearDown() override {
        KabukaDataState = TKabukaDataState{};
        KabukaDataView = TKabukaDataView{};
        MainState.UsaList.Clear();
        SmallFileTest::TearDown();
    }
    void Page(const std::string& name) { Write(std::filesystem::path("USA") / name, SampleUsHistoryPage(100, 1)); }
    bool Contains(const std::string& text) const {
        const std::vector<std::string> texts = messages_.Texts();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(text) != std::string::npos; });
    }

    TRecordingMessageHandler messages_;
    TScopedMessageHandler scopedMessages_{&messages_};
    TRecordingMainWindowServices window_;
    TScopedMainWindowServices scopedWindow_{&window_};
    CountingKabukaServices services_;
    TScopedKabukaDataServices scopedServices_{&services_};
};

TEST_F(UsShareDataTest, AllReadsEveryListedPageByItsLowerCaseNameAndSkipsUnsafeSymbols) {
    MainState.UsaList.Lines = {"MSFT,Microsoft", "../x,悪", "Ibm,IBM"};
    Page("^DJI.txt");
    Page("msft.txt");
    Page("ibm.txt");
    Write("x.txt", "outside the US folder");
    KabukaDataView.meigaraname = "all";
    HistoricalBtnClick();

    EXPECT_FALSE(Exists("USA/msft.txt"));  // read and removed
    EXPECT_FALSE(Exists("USA/ibm.txt"));
    EXPECT_TRUE(Exists("USA/msft.csv"));   // the series takes the lower-case name
    EXPECT_TRUE(Exists("USA/ibm.csv"));
    EXPECT_TRUE(Exists("x.txt"));
    // Named on the run line, where it stays while the closing box is up.
    const std::vector<std::string>& prompts = services_.Prompts;
    ASSERT_GE(prompts.size(), 2u);
    EXPECT_NE(prompts[prompts.size() - 2].find("../x"), std::string::npos);
    EXPECT_EQ(prompts.back(), "");
    EXPECT_EQ(KabukaDataState.LastFetchName, "IBM");
    EXPECT_TRUE(Contains("ヒストリカルデータの取得を終了しました。"));
    EXPECT_EQ(services_.Closes, 1);
}

TEST_F(UsShareDataTest, RefusalsChangeNothing) {
    MainState.UsaList.Lines = {"msft,Microsoft"};
    Page("msft.txt");
    struct Case {
        const char* Symbol;
        const char* Start;
        bool WithList, WithDow;
        const char* Message;
    };
    const Case cases[] = {
        {"", "20240101", true, true, "Symbol名がありません。"},
        {"ALL", "20240101", false, true, "米株の銘柄リストがありません。"},
        {"ALL", "2024011", true, true, "取得開始の日付に誤りがあります。"},
        {"ALL", "20241301", true, true, "取得開始の日付に誤りがあります。"},
        {"ALL", "20240101", true, false, "米国株のテキストファイルがありません。"},
    };
    for (const Case& c : cases) {
        messages_.Clear();
        KabukaDataView.meigaraname = c.Symbol;
        KabukaDataView.StartDate = c.Start;
        const std::vector<std::string> list = MainState.UsaList.Lines;
        if (!c.WithList) MainState.UsaList.Clear();
        if (c.WithDow) Page("^DJI.txt");
        else std::filesystem::remove(Dir() / "USA" / "^DJI.txt");
        HistoricalBtnClick();
        MainState.UsaList.Lines = list;
        EXPECT_TRUE(Contains(c.Message)) << c.Message;
        EXPECT_TRUE(Exists("USA/msft.txt")) << c.Message;
    }
    EXPECT_EQ(services_.Closes, 0);
    // A start on 30 February passes the test and is handed on.
    KabukaDataView.StartDate = "20240230";
    Page("^DJI.txt");
    HistoricalBtnClick();
    EXPECT_FALSE(Exists("USA/msft.txt"));
}

TEST_F(UsShareDataTest, TheListSavesUpTo250LinesAndRebuildsTheMenus) {
    std::vector<std::string> lines;
    for (int i = 0; i < 251; ++i) lines.push_back("s" + std::to_string(i) + ",名" + std::to_string(i));
    KabukaDataView.UsaList.Lines = lines;
    UsaListChange();
    EXPECT_FALSE(SaveUsaListClick());
    EXPECT_TRUE(Contains("登録銘柄数が多すぎます。(最大250です)"));
    EXPECT_FALSE(Exists("Usa.Lst"));

    lines.pop_back();
    KabukaDataView.UsaList.Lines = lines;
    EXPECT_TRUE(SaveUsaListClick());
    EXPECT_EQ(MainState.UsaList.Count(), 250);
    EXPECT_EQ(MainState.UsaList.Get(249), "s249,名249");
    EXPECT_EQ(window_.Count("BuildListMenus"), 1);
    EXPECT_TRUE(KabukaDataState.UsaListSaved);
    EXPECT_TRUE(Contains("米株リストを保存しました。"));

    // An edit not saved is offered for saving when the page changes.
    UsaListChange();
    messages_.Answers.push_back(TMsgAnswer::Cancel);
    PageControl3Change(1);
    EXPECT_FALSE(KabukaDataState.UsaListSaved);
    messages_.Answers.push_back(TMsgAnswer::Ok);
    PageControl3Change(0);
    EXPECT_TRUE(KabukaDataState.UsaListSaved);
}

TEST_F(UsShareDataTest, TheUnattendedStartRunsTheHistoryThroughItsSlot) {
    RegisterUsShareRuns();
    MainState.UsaList.Lines = {"msft,Microsoft"};
    Page("^DJI.txt");
    Page("msft.txt");
    MainState.AutoDataGetMode = 5;
    RunUnattendedKabukaData();
    MainState.AutoDataGetMode = 0;
    EXPECT_FALSE(Exists("USA/msft.txt"));
    EXPECT_TRUE(Contains("ヒストリカルデータの取得を終了しました。"));
    EXPECT_EQ(services_.Closes, 1);  // the unattended start's own close
    SetKabukaRunSlot(TKabukaRunSlot::HistoricalBtnClick, nullptr);
}

TEST(UsSymbolTest, OnlyPlainSymbolsNameFiles) {
    for (const char* good : {"msft", "^DJI", "BRK.B", "BF_B", "RDS-A"}) EXPECT_TRUE(IsUsSymbolUsable(good)) << good;
    for (const char* bad : {"", "..", ".", "../x", "a/b", "a b", "a\\b", "悪"}) EXPECT_FALSE(IsUsSymbolUsable(bad)) << bad;
}

}  // namespace
