// Start-up, activation and close of the main window, run on the sample program folder
// without a window: the window routines are recorded by the services fake.
#include "mainwin/auto_data_get.h"
#include "mainwin/shutdown_steps.h"
#include "mainwin/startup_steps.h"

#include "core/main_ini.h"
#include "state/settings_record.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/pack_series.h"
#include "fixtures/recording_main_window_services.h"
#include "data/rankings.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/window_services.h"
#include "state/main_state.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps a copy of the global Settings while the steps change it and puts it back afterwards. The
// recorders are members, so calls and messages add up within a test until it clears them.
class StartupStepsTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        saved_ = std::make_unique<TSettingsRec>(Settings);
        InitMainState();
        std::string error;
        ASSERT_TRUE(BuildSampleProgramFolder(Program(), info_, error)) << error;
    }
    void TearDown() override {
        // The parameters are global as well; an autodataget left here would turn a later test's
        // activation into the unattended update.
        SetCommandLineParams({});
        MainState.MacroRunState = TMacroRunState();
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }

    // Edits keys of the main settings file before the start reads it.
    void SetIni(const char* section, const char* key, const std::string& value) {
        ASSERT_TRUE(TIniFile(MainIniFileName()).WriteString(section, key, value));
    }
    // The calls of the update: opening the acquisition window and the posted close.
    std::vector<std::string> AcquisitionCalls() const {
        std::vector<std::string> calls;
        // The filter keeps the recorded order, so a comparison checks the sequence of the calls as
        // well as their presence.
        for (const std::string& call : window_.Calls)
            if (call == "OpenKabukaDataForm" || call == "PostCloseMainWindow") calls.push_back(call);
        return calls;
    }
    // A fresh start: no rankings read yet.
    void Start() {
        // Rankings are global and would survive from an earlier Start in the same test, so the
        // tests that start once per case need this.
        ClearDayRankings();
        RunAllocationSteps();
        RunFormCreateSteps();
    }
    static void SetFileDay(const std::filesystem::path& file, QDate day) {
        // A modification time can only be set on an existing file, so a missing one gets a dummy
        // byte. An existing pack keeps its contents.
        if (!std::filesystem::exists(file)) {
            ASSERT_TRUE(WriteFileAtomically(file, "x"));
        }
        QFile f(QString::fromStdString(file.string()));
        // ReadWrite opens without truncating, and setFileTime needs the file open.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Noon is far from both ends of the day, so a shift of a few hours would not change the
        // date.
        ASSERT_TRUE(f.setFileTime(QDateTime(day, QTime(12, 0)), QFileDevice::FileModificationTime));
    }

    TSampleDataInfo info_;
    TRecordingMainWindowServices window_;
    // Each scope object follows the recorder it points to, so it is destroyed before that
    // recorder.
    TScopedMainWindowServices scope_{&window_};
    TRecordingMessageHandler messages_;
    TScopedMessageHandler messageScope_{&messages_};

private:
    std::unique_ptr<TSettingsRec> saved_;
};

TEST_F(StartupStepsTest, FreshStartHasTheStartingValuesAndMendsTheSettings) {
    const struct {
        const char* MaxToolButtons;
        int32_t Expected;
    } cases[] = {{"95", 80}, {"0", 40}};
    // Both maximum button counts are out of range and are mended differently: 95 comes down to 80,
    // while 0 becomes 40.
    for (const auto& c : cases) {
        SetIni("data", "data_kind", "D");
        SetIni("data", "maxtoolbuttonnum", c.MaxToolButtons);
        SetIni("data", "simcalcpriod", "-1");
        SetIni("data", "q_no_before", "7");
        SetIni("data", "rankingdate", "");
        SetIni("注目業種", "2", "電気機器");
        // Cleared for each case, because the checks below expect exactly one message and one call
        // of each layout routine.
        messages_.Clear();
        window_.Clear();
        Start();

        // Data kind 5 is refused at start, with its one message.
        ASSERT_EQ(messages_.Texts(), std::vector<std::string>{QpacOnlyStartMessage});
        // The refused kind falls back to 3, and the calculation period of -1 written above is
        // mended to 3 as well.
        EXPECT_EQ(Settings.DataKind, 3);
        EXPECT_EQ(Settings.MaxToolButtonNum, c.Expected);
        EXPECT_EQ(Settings.SimCalcPriod, 3);
        // The remembered QPAC position is used once.
        EXPECT_EQ(MainState.MeigaraIndex, 7);
        EXPECT_EQ(Settings.QNoBefore, 1);
        // The list tree read the sample's Rank.ini, with its date.
        EXPECT_FALSE(Settings.RankingDate.Empty());
        EXPECT_EQ(MainState.mnRankingCaption, "今日のランキング(" + Settings.RankingDate.Str() + ")");
        // Keys in the file count from 1 and captions from 0, so key 2 shows up at index 1 and the
        // empty caption at index 0 belongs to key 1.
        EXPECT_EQ(MainState.ChumokuGyoshuCaptions[0], "");
        EXPECT_EQ(MainState.ChumokuGyoshuCaptions[1], "電気機器(0)");
        EXPECT_EQ(MeigaraCount, info_.IssueCount);

        const TMainState& m = MainState;
        EXPECT_TRUE(m.ShowLatest);
        EXPECT_TRUE(m.MacroRunState.OrgAllChart);
        EXPECT_TRUE(m.MacroRunState.OrgChart);
        EXPECT_TRUE(m.MacroRunState.OrgIdoHeikin);
        EXPECT_TRUE(m.MacroRunState.DispDekidaka);
        EXPECT_TRUE(m.HasMeigara);
        EXPECT_EQ(m.ChartBottomMargin, 30);
        EXPECT_EQ(m.CommentNo, 1);
        EXPECT_EQ(m.PlusCursorMode, 1);
        EXPECT_FALSE(m.KenriList.Empty());
        // The number of the last pack is padded to two digits: 9 packs give Q01-Q09, 12 packs give
        // Q01-Q12.
        EXPECT_EQ(Settings.QpacDayFile.Str(), "Q01-Q" + std::string(info_.PackFileCount < 10 ? "0" : "") +
                                                  std::to_string(info_.PackFileCount));
        // The window routines of later features are asked for in their order.
        EXPECT_EQ(window_.Count("RestoreMainWindowPlacement(1)"), 1);
        EXPECT_EQ(window_.Count("LayoutMainWindow(1,7)"), 1);
        EXPECT_EQ(window_.Calls.back(), "SyncChartMenus");
    }
}

TEST_F(StartupStepsTest, RankingCaptionCarriesTheDate) {
    Settings.RankingDate = "2024/01/05";
    EXPECT_EQ(RankingMenuCaption(), "今日のランキング(2024/01/05)");
}

TEST_F(StartupStepsTest, SectorCountsOfTheStockListFeedTheSectorMenus) {
    Start();
    int32_t expected = 0;
    for (int32_t i = 1; i <= MeigaraCount; ++i) {
        const int32_t g = MeigaraList->Rec[i].GyoshuCode;
        // Only codes 1 to 41 have a counter, so issues with any other code are left out of the
        // expected sum.
        if (g >= 1 && g <= 41) ++expected;
    }
    int32_t counted = 0;
    for (int32_t j = 1; j <= 41; ++j) counted += MainState.ListWork[j];
    EXPECT_EQ(counted, expected);
    // Without this, two sums of zero would pass as equal.
    EXPECT_GT(counted, 0);
    for (int32_t j = 1; j <= 41; ++j) {
        if (MainState.ListWork[j] == 0) continue;
        EXPECT_NE(GyoshuListCaption(j).find(" (" + std::to_string(MainState.ListWork[j]) + ")"),
                  std::string::npos);
        // One sector with issues is enough to check the caption; the empty ones before it are
        // skipped.
        break;
    }
}

// The reset of the simulation results clears the whole record, the display conditions
// with it, and keeps the large tables where they are.
TEST_F(StartupStepsTest, ClearingTheMacroRunStateClearsEveryMember) {
    Start();
    // A reference to the member, so the checks after the assignment see the reset record itself
    // and not an older copy.
    TMacroRunState& run = MainState.MacroRunState;
    run.DnoLoop = true;
    run.SisuName = "USER";
    // An entry far into the table, so that clearing only its beginning would not pass.
    run.EminSeries[12000] = 1.5f;
    run.SimValueB[1000] = 2;
    run.SimMeigaraIndex = 9;
    // Taken before the reset. The same address afterwards means that the assignment cleared the
    // table in place, so pointers into it remain valid.
    const float* table = run.EminSeries.Data();
    MainState.MacroRunState = TMacroRunState();
    // Start leaves these four true, as the first test checks, so a default record is not the same
    // as the state after a start.
    EXPECT_FALSE(run.OrgAllChart || run.OrgChart || run.OrgIdoHeikin || run.DispDekidaka);
    EXPECT_FALSE(run.DnoLoop);
    EXPECT_EQ(run.SisuName, "");
    EXPECT_EQ(run.SimMeigaraIndex, 0);
    EXPECT_EQ(run.EminSeries.Get(12000), 0.0f);
    EXPECT_EQ(run.SimValueB.Get(1000), 0.0);
    EXPECT_EQ(run.EminSeries.Data(), table);
}

// With autodataget alone, the mode depends on which file day equals today: only the price gives 4,
// only the text 2, neither 1, an empty text day counting as not current. With both current the
// mode is 0 and only the close is asked for. The sinyodata parameter gives 3 although both are
// current, and usadata gives 5 although both are old.
TEST(AutoDataGet, ModeFollowsTheParametersAndTheFileDates) {
    const std::string today = "20240105";
    const std::string yesterday = "20240104";
    const struct {
        std::vector<std::string> Params;
        std::string Price, Text;
        uint8_t Mode;
        bool Open, Close;
    } cases[] = {
        {{"autodataget"}, today, yesterday, 4, true, false},
        {{"autodataget"}, yesterday, today, 2, true, false},
        {{"autodataget"}, yesterday, "", 1, true, false},
        {{"autodataget"}, today, today, 0, false, true},
        {{"AutoDataGet", "SinyoData"}, today, today, 3, true, false},
        {{"autodataget", "usadata"}, yesterday, yesterday, 5, true, false},
    };
    for (const auto& c : cases) {
        const TAutoDataGetChoice choice = ChooseAutoDataGetMode(c.Params, today, c.Price, c.Text);
        EXPECT_EQ(choice.Mode, c.Mode) << c.Price << " " << c.Text;
        EXPECT_EQ(choice.OpenAcquisition, c.Open);
        EXPECT_EQ(choice.PostClose, c.Close);
    }
    // An update day needs the autodataget parameter, in any letter case, and a weekday that is not
    // a holiday. 5 January 2024 is a Friday; sinyodata alone does not count.
    EXPECT_TRUE(IsAutoDataGetDay({"AUTODATAGET"}, "20240105", false));
    EXPECT_FALSE(IsAutoDataGetDay({"autodataget"}, "20240106", false));  // Saturday
    EXPECT_FALSE(IsAutoDataGetDay({"autodataget"}, "20240105", true));   // a holiday
    EXPECT_FALSE(IsAutoDataGetDay({"sinyodata"}, "20240105", false));
    EXPECT_FALSE(IsAutoDataGetDay({}, "20240105", false));
}

TEST_F(StartupStepsTest, ActivationRunsTheUnattendedUpdateOnAMarketDay) {
    Start();
    const QDate friday(2024, 1, 5);
    int32_t count = 0;
    std::string lastPack;
    // The last pack of the expanded list stands for the price data: its modification day is
    // compared with today, as that of the csv file below is for the text data.
    ExpandPackList(Settings.QpacDayFile.View(), 0, count, lastPack);
    ASSERT_FALSE(lastPack.empty());
    const std::filesystem::path pack = SysPath(JoinPath(Settings.QpacDir.View(), lastPack));
    std::filesystem::create_directories(SysPath(Settings.TextDir.Str()));
    const std::filesystem::path text = SysPath(JoinPath(Settings.TextDir.View(), "円ドル.csv"));

    const struct {
        std::vector<std::string> Params;
        int PriceDay, TextDay;  // days before Friday
        const char* Today;
        uint8_t Mode;
        std::vector<std::string> Calls;
    } cases[] = {
        {{"autodataget"}, 0, 1, "20240105", 4, {"OpenKabukaDataForm", "PostCloseMainWindow"}},
        {{"autodataget"}, 1, 1, "20240105", 1, {"OpenKabukaDataForm", "PostCloseMainWindow"}},
        {{"autodataget"}, 0, 0, "20240105", 0, {"PostCloseMainWindow"}},
        {{"autodataget", "sinyodata"}, 0, 0, "20240105", 3,
         {"OpenKabukaDataForm", "PostCloseMainWindow"}},
        {{"autodataget"}, 0, 1, "20240106", 0, {}},  // Saturday: interactive use
        {{}, 0, 1, "20240105", 0, {}},
    };
    for (const auto& c : cases) {
        // A PriceDay of 0 dates the pack on Friday the 5th and 1 on Thursday the 4th. Price 0 with
        // text 1 is therefore the case of a current price and an old text file, mode 4.
        SetFileDay(pack, friday.addDays(-c.PriceDay));
        SetFileDay(text, friday.addDays(-c.TextDay));
        SetCommandLineParams(c.Params);
        window_.Clear();
        // 99 and 4 are values the steps must replace. Even on a Saturday or without parameters,
        // the mode becomes 0 and the page 2.
        MainState.AutoDataGetMode = 99;
        MainState.KigyoFormPage = 4;
        RunActivationSteps(c.Today);
        EXPECT_EQ(MainState.AutoDataGetMode, c.Mode) << c.Today << " " << c.PriceDay << c.TextDay;
        // On an update day the close is posted in every case, after the acquisition window or
        // alone when there is nothing to fetch. On other days neither call is made.
        EXPECT_EQ(AcquisitionCalls(), c.Calls);
        EXPECT_EQ(MainState.KigyoFormPage, 2);
    }
    // A listed holiday is no update day.
    ASSERT_TRUE(WriteFileAtomically(Program() / "Holiday.txt", "20240105\r\n"));
    SetCommandLineParams({"autodataget"});
    window_.Clear();
    // The parameter, the day and the file dates match the first case above, which did run the
    // update; only the holiday list differs.
    RunActivationSteps("20240105");
    EXPECT_TRUE(AcquisitionCalls().empty());
}

TEST_F(StartupStepsTest, CloseTurnsBackChartKindsNotKeptAndWritesTheHistory) {
    const struct {
        uint8_t Kind;
        uint8_t Saved;
    } cases[] = {{8, 0}, {3, 3}, {1, 0}, {11, 11}, {15, 0}};
    // Kinds 3 and 11 are written as they are, while 8, 1 and 15 are turned back to 0. Each case
    // makes its own start, so the flags changed by one close do not reach the next.
    for (const auto& c : cases) {
        Start();
        Settings.ChartKind = c.Kind;
        // These flags are set to the opposite of what a reset leaves, so that both a reset and its
        // absence show in the file.
        Settings.KabukaIdoFlag = false;
        Settings.SisuPaneMode = 1;
        Settings.PLDotFlag = Settings.SarFlag = Settings.ParabolicFlag = true;
        std::vector<std::string> rireki;
        // Gives 1301 銘柄1 for the first entry up to 1312 銘柄12 for the last.
        for (int i = 1; i <= 12; ++i) rireki.push_back("1" + std::to_string(300 + i) + " 銘柄" + std::to_string(i));
        RunFormCloseSteps(rireki);

        TIniFile ini(MainIniFileName());
        const bool reset = c.Saved != c.Kind;
        EXPECT_EQ(ini.ReadInteger("flag", "chartkind", -1), c.Saved);
        // Each default is the opposite of the expected value, so a missing key fails instead of
        // passing by chance. For kind 8 reset is true: kabukaido must read true against a default
        // of false, and the three flags below false against true.
        EXPECT_EQ(ini.ReadBool("flag", "kabukaido", !reset), reset);
        EXPECT_EQ(ini.ReadBool("flag", "pldotf", reset), !reset);
        EXPECT_EQ(ini.ReadBool("flag", "sarf", reset), !reset);
        EXPECT_EQ(ini.ReadBool("flag", "parabolic", reset), !reset);
        // A reset also moves the pane mode from 1 to 2; a kept chart kind leaves it at 1.
        EXPECT_EQ(Settings.SisuPaneMode, reset ? 2 : 1);
        EXPECT_TRUE(ini.ValueExists("mainform", "chart_area(%)"));
        EXPECT_TRUE(ini.ValueExists("mainform", "graph_area(%)"));
        EXPECT_EQ(ini.ReadString("meigara_rireki", "rireki1", ""), rireki[0]);
        EXPECT_EQ(ini.ReadString("meigara_rireki", "rireki12", ""), rireki[11]);
        EXPECT_TRUE(ini.ValueExists("meigara_rireki", "rireki13"));
        // The default x tells a key stored empty from a missing one. The history has 40 slots:
        // those after the 12 entries are written empty, and no slot 41 is written.
        EXPECT_EQ(ini.ReadString("meigara_rireki", "rireki13", "x"), "");
        EXPECT_TRUE(ini.ValueExists("meigara_rireki", "rireki40"));
        EXPECT_FALSE(ini.ValueExists("meigara_rireki", "rireki41"));
    }
}

TEST_F(StartupStepsTest, UserCanvasSwitchesTheUserChartsOffAtClose) {
    Settings.UserChart2Flag = Settings.UserChart5Flag = true;
    MainState.MacroRunState.UseUserCanvas = 1;
    // Called directly, without the start or the rest of the close, so the canvas setting alone
    // must switch the two flags off.
    ResetSettingsNotKept();
    EXPECT_FALSE(Settings.UserChart2Flag || Settings.UserChart5Flag);
}

}  // namespace
