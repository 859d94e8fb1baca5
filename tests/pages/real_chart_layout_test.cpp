/*
 * Tests how the layout of the child charts and the data box is read from Real.ini, saved again and
 * used to open windows, and how the main chart area is hidden and brought back around that.
 * RealChart holds the records in between: reading fills it, saving writes it out, and the window
 * callbacks get their records from it. Reading also overwrites the shared chart settings, so the
 * main chart's own values have to be kept while its area is hidden and restored when it is shown.
 * The fixture works in a test folder and starts with data kind 3, which allows child windows.
 */
#include "pages/real_chart_layout.h"

#include "data/price_model.h"
#include "fixtures/registry_fixture.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

class RealChartLayoutTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        // Copied before DataKind is changed below, so that the tear-down gives back the settings
        // from before the test.
        saved_ = std::make_unique<TSettingsRec>(Settings);
        InitMainState();
        RealChart = TRealChartState{};
        Settings.DataKind = 3;
    }
    void TearDown() override {
        // Goes first because the callbacks of a test capture its local variables by reference, and
        // those no longer exist here.
        SetChildChartWindows({});
        RealChart = TRealChartState{};
        FreeMainState();
        NowMeigaraNo = 0;
        Settings = *saved_;
        RegistryFolderTest::TearDown();
    }
    void WriteRealIni(const std::string& text) {
        // Binary mode keeps the line ends as the tests write them; in text mode Windows would turn
        // each "\r\n" into "\r\r\n".
        std::ofstream(Program() / "Real.ini", std::ios::binary) << text;
    }
    std::vector<std::string> Sections() const { return TIniFile(Program() / "Real.ini").ReadSections(); }

    std::unique_ptr<TSettingsRec> saved_;
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scopedMessages_{&messages_};
};

TEST_F(RealChartLayoutTest, AnEmptyFileGivesTheDefaults) {
    WriteRealIni("");
    // Neither value is a default, so the 5 and the 0 at the end show that reading has replaced
    // them.
    Settings.AshiDot = 9;
    Settings.ChartKind = 3;
    ReadRealIni();
    const TRealChartState& st = RealChart;
    EXPECT_EQ(st.ChildNum, 0);
    EXPECT_EQ(st.DataBoxPlace.Top, 0);
    EXPECT_EQ(st.DataBoxPlace.Left, 0);
    EXPECT_EQ(st.DataBoxPlace.Width, 150);
    EXPECT_EQ(st.DataBoxPlace.Height, 600);
    EXPECT_TRUE(st.RealDataBoxFlag);
    EXPECT_TRUE(st.RealPlusCursorFlag);
    // The table is used from index 1, and a record's number equals its index as long as the file
    // names no other.
    for (int32_t k = 1; k <= ChildTableSize; ++k) {
        const TChildCondRec& r = st.ChildTable[k];
        EXPECT_EQ(r.ChildNo, k);
        EXPECT_EQ(r.Width, 300);
        EXPECT_EQ(r.Height, 200);
        EXPECT_EQ(r.AshiDot, 5);
        EXPECT_EQ(r.MaxDispSisu, 1);
        EXPECT_EQ(r.DataKind, 3);
    }
    // The records read become the shared chart state.
    EXPECT_EQ(Settings.DispMode, 8);
    EXPECT_EQ(Settings.AshiDot, 5);
    EXPECT_EQ(Settings.ChartKind, 0);
}

TEST_F(RealChartLayoutTest, ValuesOutsideTheirRulesReadAsDefaults) {
    // Each row sets exactly one of the two member pointers, depending on whether the field is 32
    // or 8 bits wide. The conditional in the loop widens the byte, so both sorts are compared as
    // integers.
    struct Case {
        const char* key;
        int32_t value;
        int32_t read;
        int32_t TChildCondRec::*intField;
        uint8_t TChildCondRec::*byteField;
    };
    // A rule need not be a plain range: chart kind 4 falls back to 0 although 3 and 5 on either
    // side are kept, and chart size 1 falls back while 2 is kept. A width, height or dot width of
    // 0 gives the default, and so does a negative width.
    const Case cases[] = {
        {"chartkind", 4, 0, nullptr, &TChildCondRec::ChartKind},
        {"chartkind", 5, 5, nullptr, &TChildCondRec::ChartKind},
        {"chartkind", 3, 3, nullptr, &TChildCondRec::ChartKind},
        {"chartsize", 1, 0, nullptr, &TChildCondRec::ChartSize},
        {"chartsize", 2, 2, nullptr, &TChildCondRec::ChartSize},
        {"width", 0, 300, &TChildCondRec::Width, nullptr},
        {"width", -4, 300, &TChildCondRec::Width, nullptr},
        {"width", 640, 640, &TChildCondRec::Width, nullptr},
        {"height", 0, 200, &TChildCondRec::Height, nullptr},
        {"ashidot", 0, 5, &TChildCondRec::AshiDot, nullptr},
        {"ashidot", 7, 7, &TChildCondRec::AshiDot, nullptr},
    };
    for (const Case& c : cases) {
        // Opening the stream empties the file, so each round reads one key and nothing from the
        // row before.
        WriteRealIni("[cond1]\r\n" + std::string(c.key) + "=" + std::to_string(c.value) + "\r\n");
        ReadRealIni();
        const TChildCondRec& r = RealChart.ChildTable[1];
        EXPECT_EQ(c.intField ? r.*c.intField : r.*c.byteField, c.read) << c.key << "=" << c.value;
    }
}

TEST_F(RealChartLayoutTest, ChildNumbersPickTheirSectionsAndABadOneEndsTheReading) {
    // The first section names child 3, so its record goes to entry 3 and takes its values from
    // cond3. The second names 17, one more than the sixteen entries, and the reading ends there.
    WriteRealIni("[cond1]\r\nchildno=3\r\n[cond3]\r\nwidth=333\r\ncode=7203\r\nu2_name=帯\r\n"
                 "[cond2]\r\nchildno=17\r\n");
    // The 1 marks a record that is not touched: had it been read, the absent key would have given
    // 300.
    RealChart.ChildTable[2].Width = 1;
    RealChart.ChildTable[4].Width = 1;
    ReadRealIni();
    EXPECT_EQ(RealChart.ChildTable[3].ChildNo, 3);
    EXPECT_EQ(RealChart.ChildTable[3].Width, 333);
    EXPECT_EQ(RealChart.ChildTable[3].Code, 7203);
    // The key counts from 1 and the array from 0, so u2_name lands at index 1.
    EXPECT_EQ(RealChart.ChildTable[3].UserChartName[1], "帯");
    EXPECT_EQ(RealChart.ChildTable[2].Width, 1);  // not reached
    EXPECT_EQ(RealChart.ChildTable[4].Width, 1);
}

TEST_F(RealChartLayoutTest, SavingKeepsTheOpenWindowsAndErasesTheOthers) {
    ReadRealIni();  // sixteen default records
    MainState.ChildFormCount = 16;
    ASSERT_TRUE(SaveRealIni());
    // Sixteen child sections plus "data" and "flag".
    EXPECT_EQ(Sections().size(), 18u);

    TChildCondRec& second = RealChart.ChildTable[2];
    second.Left = 40;
    second.Top = 50;
    second.Width = 410;
    second.ChartKind = 5;
    second.Code = 6758;
    second.UserChart[4] = true;
    second.SimName[0] = "売買A";
    // The order is top, left, width, height, so 8 is the left edge and 610 the height checked
    // after reading.
    RealChart.DataBoxPlace = {7, 8, 160, 610};
    RealChart.RealPlusCursorFlag = false;
    // Fewer windows than at the first save, so the sections cond3 to cond16 are left over in the
    // file and have to be erased.
    MainState.ChildFormCount = 2;
    ASSERT_TRUE(SaveRealIni());
    EXPECT_EQ(Sections(), (std::vector<std::string>{"data", "flag", "cond1", "cond2"}));

    // Emptied, so that the values checked below can only come from the file.
    RealChart = TRealChartState{};
    ReadRealIni();
    EXPECT_EQ(RealChart.ChildNum, 2);
    EXPECT_EQ(RealChart.DataBoxPlace.Left, 8);
    EXPECT_EQ(RealChart.DataBoxPlace.Height, 610);
    EXPECT_FALSE(RealChart.RealPlusCursorFlag);
    const TChildCondRec& back = RealChart.ChildTable[2];
    EXPECT_EQ(back.Left, 40);
    EXPECT_EQ(back.Top, 50);
    EXPECT_EQ(back.Width, 410);
    EXPECT_EQ(back.ChartKind, 5);
    EXPECT_EQ(back.Code, 6758);
    EXPECT_TRUE(back.UserChart[4]);
    EXPECT_EQ(back.SimName[0], "売買A");
    // The fallback is 0, so a 3 proves that the key was written.
    EXPECT_EQ(TIniFile(Program() / "Real.ini").ReadInteger("cond2", "datakind", 0), 3);
}

TEST_F(RealChartLayoutTest, TheMainChartAreaComesBackAsItWas) {
    // The main chart's state before hiding; all but the pane mode is expected back at the end.
    Settings.ChartKind = 1;
    Settings.AshiDot = 9;
    Settings.SisuKinds[2] = 7;
    Settings.UserChart2Flag = true;
    Settings.UserChart2Name = "ChartB";
    Settings.SisuPaneMode = 0;
    MainState.MeigaraIndex = 4;
    NowMeigaraNo = 4;

    ShowMainChartArea(false);
    EXPECT_FALSE(RealChart.MainChartAreaVisible);
    EXPECT_FALSE(MainState.Controls.CommentPanelVisible);
    EXPECT_FALSE(MainState.Controls.DataBookVisible);
    EXPECT_EQ(NowMeigaraNo, 0);

    // Different values in the shared settings, as child charts may leave them. Without the restore
    // the checks below would find these.
    Settings.ChartKind = 5;
    Settings.AshiDot = 3;
    Settings.SisuKinds[2] = 1;
    Settings.UserChart2Flag = false;
    Settings.UserChart2Name = "";
    MainState.MeigaraIndex = 9;
    ShowMainChartArea(true);
    EXPECT_TRUE(RealChart.MainChartAreaVisible);
    EXPECT_TRUE(MainState.Controls.CommentPanelVisible);
    EXPECT_EQ(Settings.ChartKind, 1);
    EXPECT_EQ(Settings.AshiDot, 9);
    EXPECT_EQ(Settings.SisuKinds[2], 7);
    EXPECT_EQ(Settings.UserChart2Name.Str(), "ChartB");
    EXPECT_EQ(MainState.MeigaraIndex, 4);
    // The menu check has to follow the restored flag, not the false set in between.
    EXPECT_TRUE(MainState.mnUserChart[2]);
    EXPECT_EQ(Settings.DispMode, 8);
    // The pane mode does not come back: it was 0 before hiding and is 2 afterwards.
    EXPECT_EQ(Settings.SisuPaneMode, 2);
}

// The child windows take their records from the file; closing them gives the main chart
// its own chart kind and dot width back, not those of the last child.
TEST_F(RealChartLayoutTest, ChildWindowsOpenFromTheFileAndCloseToTheMainChart) {
    // Child 3 has no section and opens with the defaults. Chart kind 5 and dot width 11 of the
    // first child differ from the main chart's 1 and 6, so a mix-up of the two shows at the end.
    WriteRealIni("[data]\r\nchildnum=3\r\n[flag]\r\nrealdatabox=1\r\n"
                 "[cond1]\r\nchartkind=5\r\nashidot=11\r\n[cond2]\r\ncode=7203\r\n");
    Settings.ChartKind = 1;
    Settings.AshiDot = 6;
    std::vector<int32_t> opened;
    int32_t dataBoxes = 0;
    int32_t closes = 0;
    // The callbacks open one child, open the data box and close the windows, in that order. The
    // data box gets its default width of 150, as the file gives it no place.
    SetChildChartWindows({[&](const TChildCondRec& r) {
                              opened.push_back(r.ChildNo);
                              return true;
                          },
                          [&](const TDataBoxPlace& place) {
                              EXPECT_EQ(place.Width, 150);
                              ++dataBoxes;
                          },
                          [&] { ++closes; }});
    ASSERT_TRUE(OpenChildCharts());
    EXPECT_EQ(opened, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(MainState.ChildFormCount, 3);
    EXPECT_EQ(dataBoxes, 1);
    EXPECT_FALSE(RealChart.MainChartAreaVisible);

    CloseAllChildFormClick();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(MainState.ChildFormCount, 0);
    EXPECT_TRUE(RealChart.MainChartAreaVisible);
    EXPECT_EQ(Settings.ChartKind, 1);
    EXPECT_EQ(Settings.AshiDot, 6);
    // The window count is 0 by now, yet the file still lists three children. A save with the count
    // already at 0 would have erased their sections, so none may follow once the windows are
    // closed.
    const TIniFile ini(Program() / "Real.ini");
    EXPECT_EQ(ini.ReadInteger("data", "childnum", 0), 3);
    EXPECT_EQ(ini.ReadInteger("cond1", "ashidot", 0), 11);
    EXPECT_EQ(ini.ReadInteger("cond2", "code", 0), 7203);
    EXPECT_FALSE(ini.SectionExists("cond4"));
}

TEST_F(RealChartLayoutTest, OnlyQpacDataOpensChildWindowsOrTheBoard) {
    Settings.DataKind = 5;
    WriteRealIni("[data]\r\nchildnum=2\r\n");
    EXPECT_FALSE(OpenChildCharts());
    // Without this switch the button does nothing, as the next test shows, and the second message
    // would not come.
    SetCommandLineParams({"qorvamp"});
    sbRealBoardClick();
    // Taken back before the ASSERT, which would otherwise leave the test early with the switch
    // still set.
    SetCommandLineParams({});
    ASSERT_EQ(messages_.Events.size(), 2u);
    for (const auto& e : messages_.Events) EXPECT_EQ(e.Request.Text, "株式データモードのみです。");
    EXPECT_TRUE(RealChart.MainChartAreaVisible);
    EXPECT_EQ(RealChart.ChildNum, 0);  // the file was not read
}

TEST_F(RealChartLayoutTest, ThePriceBoardButtonLeavesTheChartWithoutTheBoard) {
    Settings.ChartKind = 3;
    Settings.SisuPaneMode = 0;
    MainState.mnLineEdit = true;
    // The line-edit check was set above as a tell-tale: a click that takes effect clears it.
    sbRealBoardClick();  // no developer switch: nothing
    EXPECT_TRUE(MainState.mnLineEdit);

    SetCommandLineParams({"qorvamp"});
    {
        // With an empty table there is no board form to run, so the button has to leave the chart
        // as it was.
        TScopedModalForms none;
        sbRealBoardClick();
    }
    EXPECT_FALSE(MainState.mnLineEdit);
    EXPECT_TRUE(RealChart.MainChartAreaVisible);
    EXPECT_TRUE(MainState.Controls.CommentPanelVisible);
    EXPECT_EQ(Settings.ChartKind, 3);
    // Worth its own check, because bringing the area back sets the pane mode to 2 in the test of
    // the main chart area.
    EXPECT_EQ(Settings.SisuPaneMode, 0);

    // A board window takes the area while it is up.
    bool areaOffMeanwhile = false;
    TModalFormTable board;
    // Runs in place of the form while the click is still under way, and so sees the state that is
    // over once the click returns.
    board["TRealBoardForm"] = [&] { areaOffMeanwhile = !RealChart.MainChartAreaVisible; };
    {
        TScopedModalForms scoped(board);
        sbRealBoardClick();
    }
    SetCommandLineParams({});
    EXPECT_TRUE(areaOffMeanwhile);
    EXPECT_TRUE(messages_.Events.empty());
}

}  // namespace
