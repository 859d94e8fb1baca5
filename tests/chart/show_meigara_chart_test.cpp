// The issue display entry: default issue, stops, the missing-name check, the walk over
// issues without data and the fallback after a failed load, on the sample program folder.
#include "chart/show_meigara_chart.h"

#include "core/main_ini.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_series.h"
#include "data/data_kind_switch.h"
#include "data/price_model.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "platform/message_handler.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// Records the boxes and runs a hook at each, so a test can mend the data while the
// program asks.
class HookedMessages : public TRecordingMessageHandler {
public:
    std::function<void()> OnShow;
    TMsgAnswer Show(const TMsgRequest& request) override {
        const TMsgAnswer answer = TRecordingMessageHandler::Show(request);
        if (OnShow) OnShow();
        return answer;
    }
};

class ShowMeigaraChartTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        *saved_ = Settings;
        InitMainState();
        TSampleDataInfo info;
        std::string error;
        ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
        Settings = TSettingsRec{};
        ReadMainIni("");
        issueCount_ = LoadMeigaraList();
        ASSERT_GT(issueCount_, 3);
        LoadPackList();
        Settings.DataKind = 3;
        Settings.DispMode = 8;
        MainState.ChartBox.SetSize(400, 300);
        MainState.SisuBox.SetSize(400, 200);
        MainState.ChartMemoriBox.SetSize(60, 300);
        MainState.YYMMDateBox.SetSize(400, 20);
        MainState.SisuMemoriBox.SetSize(60, 200);
        NowMeigaraNo = 0;
        KabukaCount = 0;
        services_.emplace(&Services);
        messages_.emplace(&Messages);
    }
    void TearDown() override {
        messages_.reset();
        services_.reset();
        FreeMainState();
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }

    // An entry past the list whose code has no prices: its load gives no bars.
    int32_t AddIssueWithoutData() {
        const int32_t index = ++MeigaraCount;
        MeigaraList->Rec[index].Code = 9998;
        MeigaraList->Rec[index].Name = "データ無";
        return index;
    }

    // A drawn chart leaves the paint switch released and its kind as the last one shown.
    static bool Drawn() { return MainState.SuppressPaint == 0 && NowMeigaraNo != 0; }

    TRecordingMainWindowServices Services;
    HookedMessages Messages;
    int32_t issueCount_ = 0;

private:
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
    std::optional<TScopedMainWindowServices> services_;
    std::optional<TScopedMessageHandler> messages_;
};

TEST_F(ShowMeigaraChartTest, ShowsTheIssueAndRemembersItsKind) {
    MainState.MeigaraIndex = 2;
    MainState.SuppressPaint = 1;
    Settings.BollingerFlag = true;
    ShowMeigaraChart();
    EXPECT_EQ(2, NowMeigaraNo);
    EXPECT_GT(KabukaCount, 0);
    EXPECT_EQ(0, MainState.SuppressPaint);
    EXPECT_EQ(3, MainState.LastShownDataKind);
    EXPECT_TRUE(MainState.mnBollinger);
    EXPECT_TRUE(Messages.Events.empty());
    // The menus were refreshed from the settings first.
    EXPECT_EQ("ﾕｰｻﾞｰﾁｬｰﾄA(★)", MainState.MenuItemStates.CaptionOf("mnUserChart1"));
}

TEST_F(ShowMeigaraChartTest, DefaultIssueByTheLastShownKind) {
    struct Case {
        uint8_t lastKind;
        int32_t expected;
    };
    Settings.UNoBefore = 2;
    Settings.QNoBefore = 3;
    Settings.TNoBefore = 4;
    Settings.CNoBefore = 5;
    for (const Case& c : {Case{0, 2}, Case{3, 3}, Case{6, 5}, Case{7, 4}, Case{1, 1}, Case{5, 1}}) {
        MainState.MeigaraIndex = 0;
        MainState.LastShownDataKind = c.lastKind;
        NowMeigaraNo = c.expected;  // already loaded: no load, only the choice is tested
        KabukaCount = 10;
        ShowMeigaraChart();
        EXPECT_EQ(c.expected, MainState.MeigaraIndex) << int(c.lastKind);
    }
}

TEST_F(ShowMeigaraChartTest, StopsWithoutDrawing) {
    MainState.SuppressPaint = 1;
    MainState.MeigaraIndex = 8001;
    ShowMeigaraChart();
    EXPECT_EQ(1, MainState.SuppressPaint);
    EXPECT_TRUE(Messages.Events.empty());

    MainState.MeigaraIndex = 2;
    MainState.ChartPageActive = false;
    ShowMeigaraChart();
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ(1, MainState.SuppressPaint);
}

TEST_F(ShowMeigaraChartTest, AStockWithoutANameIsReported) {
    const int32_t index = AddIssueWithoutData();
    MeigaraList->Rec[index].Code = 1301;
    MeigaraList->Rec[index].Name = "";
    MeigaraList->Rec[index].FormalName = "";
    MainState.MeigaraIndex = index;
    ShowMeigaraChart();
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ(0u, Messages.Texts()[0].rfind("1301の銘柄名がありません。\r\nKabu.lst", 0));
    EXPECT_EQ(0, NowMeigaraNo);

    // A code below 1000 is not a stock code and is not checked.
    Messages.Clear();
    MeigaraList->Rec[index].Code = 999;
    Messages.Answers = {TMsgAnswer::Cancel, TMsgAnswer::Ok};
    ShowMeigaraChart();
    for (const std::string& text : Messages.Texts())
        EXPECT_EQ(std::string::npos, text.find("の銘柄名がありません。"));
}

TEST_F(ShowMeigaraChartTest, WalksOverIssuesWithoutData) {
    const int32_t empty = AddIssueWithoutData();
    // The empty entry is last: the walk goes on to the free slot after it, whose code is
    // 0 but whose index is below 100, so it is tried; its load finds no file either, and so
    // on up to slot 101, which wraps to issue 1.
    MainState.MeigaraIndex = empty;
    MainState.ListDirty = true;
    ShowMeigaraChart();
    EXPECT_EQ(1, MainState.MeigaraIndex);
    EXPECT_TRUE(Drawn());
    EXPECT_TRUE(Messages.Events.empty());
}

// Text series report a missing file, unlike the pack kinds, whose empty series the
// redraw reports; the fallback of a kind other than the stocks' is issue 1.
TEST_F(ShowMeigaraChartTest, FailedLoadOffersThePreviousIssue) {
    const auto startOnMissingSeries = [this] {
        ASSERT_TRUE(ChangeDataKind(7, 0));
        MainState.LastShownDataKind = 7;
        Settings.TNoBefore = 2;  // each drawn chart stores its own position here
        NowMeigaraNo = 0;
        MainState.MeigaraIndex = AddIssueWithoutData();
        Messages.Clear();
    };

    // OK: back to issue 1.
    startOnMissingSeries();
    Messages.Answers = {TMsgAnswer::Ok};
    ShowMeigaraChart();
    ASSERT_EQ(1u, Messages.Texts().size());
    const std::string first = Messages.Texts()[0];
    EXPECT_EQ(0u, first.rfind("データが見つかりません。＜ Name=データ無 Code=9998 ＞\r\nOKボタンで", 0));
    EXPECT_NE(std::string::npos, first.find("\r\nその後、フォルダー名、データなどをチェックして下さい。"));
    EXPECT_EQ(1, MainState.MeigaraIndex);
    EXPECT_TRUE(Drawn());

    // Cancel, then Cancel: the default issue of the kind is shown.
    startOnMissingSeries();
    Messages.Answers = {TMsgAnswer::Cancel, TMsgAnswer::Cancel};
    ShowMeigaraChart();
    ASSERT_EQ(2u, Messages.Texts().size());
    EXPECT_NE(std::string::npos, Messages.Texts()[1].find("\r\n表示を中止しますか？"));
    EXPECT_EQ(2, MainState.MeigaraIndex);
    EXPECT_TRUE(Drawn());

    // Cancel, then OK: the display stops.
    startOnMissingSeries();
    MainState.SuppressPaint = 1;
    Messages.Answers = {TMsgAnswer::Cancel, TMsgAnswer::Ok};
    ShowMeigaraChart();
    EXPECT_EQ(2u, Messages.Texts().size());
    EXPECT_EQ(0, MainState.MeigaraIndex);
    EXPECT_EQ(1, MainState.SuppressPaint);
}

TEST_F(ShowMeigaraChartTest, IssueOneWithoutDataSaysSoAndDrawsNothing) {
    ASSERT_TRUE(ChangeDataKind(7, 0));
    MeigaraList->Rec[1].Name = "データ無";
    MainState.MeigaraIndex = 1;
    NowMeigaraNo = 0;
    ShowMeigaraChart();
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ(0u, Messages.Texts()[0].rfind("株式データが見つかりません。\r\n", 0));
    EXPECT_EQ(0, NowMeigaraNo);

    // Printing draws nothing and asks nothing.
    Messages.Clear();
    Settings.DispMode = 3;
    MainState.MeigaraIndex = AddIssueWithoutData();
    ShowMeigaraChart();
    EXPECT_TRUE(Messages.Events.empty());
}

TEST_F(ShowMeigaraChartTest, HidingAndShowingTheControls) {
    HideChartControls();
    EXPECT_FALSE(MainState.Controls.CommentPanelVisible);
    EXPECT_FALSE(MainState.Controls.ChartBoxVisible);
    Settings.DispMode = 10;
    MainState.SuppressPaint = 1;
    // The next display brings the controls back first.
    MainState.MeigaraIndex = 2;
    ShowMeigaraChart();
    EXPECT_TRUE(MainState.Controls.CommentPanelVisible);
    EXPECT_TRUE(MainState.Controls.DataBookVisible);
    EXPECT_EQ(8, Settings.DispMode);
    EXPECT_GE(Services.Count("EndLineEdit"), 1);
    EXPECT_TRUE(Drawn());
}

}  // namespace
