/*
 * Runs the internet menu's commands without real windows or a real updater and checks what they
 * ask for. Recording doubles sit behind the main window, the message handler and the program
 * starter, so the effects of a command can be read back as call texts, message texts and paths.
 * The commands also read and change the global Settings and MainState, which SetUp gives known
 * values before each fixture test. The menu table itself is checked without the fixture.
 */
#include "commands/internet_commands.h"

#include "state/settings_record.h"
#include "data/price_model.h"
#include "data/small_file_fixture.h"
#include "fixtures/recording_main_window_services.h"
#include "platform/internet_link.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The acquisition window as the main window opens it: records the tab mode it was asked
// for and the issue shown meanwhile.
class TAcquisitionWindow : public TRecordingMainWindowServices {
public:
    void OpenKabukaDataForm() override {
        // The globals are written into the call text because the commands change them again
        // afterwards. "OpenKabukaDataForm(2,1)" therefore means tab mode 2 with painting
        // suppressed at the moment of opening.
        Calls.push_back("OpenKabukaDataForm(" + std::to_string(MainState.DataGetMode) + "," +
                        std::to_string(MainState.SuppressPaint) + ")");
        MainState.MeigaraIndex = 99;  // the window may show other issues
    }
};

class InternetCommandsTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        // Kind 3 with display mode 8 is a state in which the acquisition commands run. The refusal
        // test changes one of the two at a time.
        Settings.DataKind = 3;
        Settings.DispMode = 8;
        MainState.MeigaraIndex = 7;
        MainState.SuppressPaint = 0;
        // The starter reports success without running anything, and keeps only the path. It
        // captures this, so TearDown has to take it out before the fixture object goes away.
        SetProgramStarter([this](const std::string& path, const std::vector<std::string>&,
                                 const std::string&) {
            started_.push_back(path);
            return true;
        });
    }
    void TearDown() override {
        SetProgramStarter(nullptr);
        MainState.DataGetMode = 0;
        MainState.MeigaraIndex = 0;
        SmallFileTest::TearDown();
    }
    TAcquisitionWindow window_;
    // Declared after window_ because it takes its address. Members are destroyed in reverse order,
    // so the registration ends while the window still exists. The message handler pair below
    // follows the same order.
    TScopedMainWindowServices scopedWindow_{&window_};
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scopedMessages_{&messages_};
    TScopedModalForms forms_;
    std::vector<std::string> started_;
};

TEST(InternetCommandItems, EachItemOpensItsTab) {
    const std::pair<const char*, int32_t> cases[] = {
        {"mnAutoKabukaData", 1}, {"mnAutoTextData", 2},      {"mnNikkei225HibiData", 6},
        {"mnInternetInfo1", 8},  {"mnInternetInfo2", 9},     {"mnInternetInfo3", 11},
        {"mnNikkei225sakimono", 1}, {"cmd099", 1},
    };
    for (const auto& [item, mode] : cases) EXPECT_EQ(DataGetModeOfItem(item), mode) << item;
    // Every named handler exists; only the developer's tools hide.
    for (int i = 0; i < InternetMenuItemCount; ++i) {
        const TInternetMenuItem& item = InternetMenuItems[i];
        // Both sides are booleans: a handler must be found exactly when the table names one, so an
        // entry with an empty handler name must yield null.
        EXPECT_EQ(InternetCommandHandler(item.Handler) != nullptr, std::string(item.Handler) != "")
            << item.Name;
        // Searching backwards from position 0 can only match at the start, which makes this a test
        // for the prefix.
        EXPECT_EQ(item.DeveloperOnly, std::string(item.Caption).rfind("(n.b.t)", 0) == 0) << item.Name;
    }
}

TEST_F(InternetCommandsTest, AcquisitionOpensOnTheItemsTabAndReloadsTheIssue) {
    // These three start non-zero so that the zeros expected below prove that the command reset
    // them.
    NowMeigaraNo = 7;
    Settings.RangeStartDno = 3;
    Settings.CompSeriesMeigaraNo = 4;
    mnAutoKabukaDataClick("mnAutoTextData");
    EXPECT_EQ(window_.Calls, (std::vector<std::string>{"EndLineEdit", "OpenKabukaDataForm(2,1)",
                                                       "ShowMeigaraChart"}));
    // The double left 99 here while it was open, so 7 shows that the command put the earlier issue
    // back.
    EXPECT_EQ(MainState.MeigaraIndex, 7);
    EXPECT_EQ(MainState.SuppressPaint, 0);
    EXPECT_EQ(NowMeigaraNo, 0);
    EXPECT_EQ(Settings.RangeStartDno, 0);
    EXPECT_EQ(Settings.CompSeriesMeigaraNo, 0);
    EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(InternetCommandsTest, AcquisitionRefusesOtherDataKindsAndTheMultiIssueDisplay) {
    Settings.DataKind = 0;
    mnAutoKabukaDataClick("mnAutoTextData");
    EXPECT_EQ(messages_.Texts(),
              std::vector<std::string>{"株式銘柄を表示中（株式モード）に実行してください。"});
    EXPECT_EQ(window_.Count("OpenKabukaDataForm(2,1)"), 0);
    EXPECT_EQ(MainState.SuppressPaint, 0);

    messages_.Clear();
    window_.Calls.clear();
    Settings.DataKind = 3;
    Settings.DispMode = 4;
    // The three commands share one signature, which lets one loop run them. Mode 4 must stop each
    // before any window call, with a beep in place of a message, hence three beeps.
    for (auto* command : {mnAutoKabukaDataClick, mnDLSinyoPDFClick, mnAutoKessanDataClick})
        command("mnAutoKabukaData");
    EXPECT_TRUE(window_.Calls.empty());
    EXPECT_EQ(messages_.BeepCount(), 3);
}

TEST_F(InternetCommandsTest, EarningsAndMarginOpenTheirTabs) {
    mnAutoKessanDataClick("mnAutoKessanData");
    mnDLSinyoPDFClick("mnDLSinyoPDF");
    // The second argument differs: the earnings tab opens with painting suppressed, the margin tab
    // without. Both commands repaint the main window afterwards.
    EXPECT_EQ(window_.Calls,
              (std::vector<std::string>{"OpenKabukaDataForm(7,1)", "RepaintMainWindow",
                                        "OpenKabukaDataForm(3,0)", "RepaintMainWindow"}));
    EXPECT_EQ(MainState.SuppressPaint, 0);
}

TEST_F(InternetCommandsTest, OtherWindowsOpenThroughTheModalFormService) {
    std::vector<std::string> shown;
    // Not built yet: nothing opens.
    mnSetAutoKabuDataClick("mnSetAutoKabuData");
    RegisterModalForm("TKabukaDataSubForm", [&shown] { shown.push_back("TKabukaDataSubForm"); });
    RegisterModalForm("TDataDLForm", [&shown] { shown.push_back("TDataDLForm"); });
    mnSetAutoKabuDataClick("mnSetAutoKabuData");
    mnDLDataFromHPClick("mnDLDataFromHP");
    EXPECT_EQ(shown, (std::vector<std::string>{"TKabukaDataSubForm", "TDataDLForm"}));
}

TEST_F(InternetCommandsTest, VersionUpWritesTheRestartSignAndStartsOnlyTheConfiguredUpdater) {
    std::vector<int32_t> modes;
    // The form double notes the tab mode at the time it is opened, which must be 6 for this
    // command.
    RegisterModalForm("TKabukaDataForm", [&modes] { modes.push_back(MainState.DataGetMode); });

    // No updater configured: the sign is written all the same, the message tells the user.
    mnVersionUpClick("mnVersionUp");
    EXPECT_EQ(modes, std::vector<int32_t>{6});
    EXPECT_EQ(Read("Restart.sgn"), "1\r\n");
    EXPECT_EQ(messages_.Texts(),
              std::vector<std::string>{
                  "QuelbaからVerup.exeを起動できませんでした。\r\nVerup.exeを単独実行してください。"});
    EXPECT_TRUE(started_.empty());

    // A configured updater that exists is started, with no message.
    messages_.Clear();
    // The updater has to exist on disk for the command to start it. Its content doesn't matter,
    // since the fixture's starter never runs it.
    Write("updater/verup", "#!/bin/sh\n");
    Settings.UpdaterProgram = DirText() + "/updater/verup";
    mnVersionUpClick("mnVersionUp");
    EXPECT_EQ(started_, std::vector<std::string>{DirText() + "/updater/verup"});
    EXPECT_TRUE(messages_.Texts().empty());
}

}  // namespace
