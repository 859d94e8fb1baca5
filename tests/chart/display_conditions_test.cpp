/*
 * Checks the saved display conditions that the user picks from a popup menu. A test gives the
 * settings one set of values, saves them as a condition, changes the settings, and then chooses
 * the menu item to see what comes back. Files go to a temporary folder that QUELBA_HOME points to
 * for the length of a test. The settings and the popup list are shared globals, so saving has to
 * come before the change.
 */
#include "chart/display_conditions.h"

#include "chart_fixture.h"
#include "core/main_ini.h"
#include "data/price_model.h"
#include "fixtures/scoped_env.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"

#include <QTemporaryDir>

#include <filesystem>
#include <string>

// Gives each test its own home folder for condition files and records messages, so that refusals
// can be counted.
class DisplayConditionsTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // Set only after the folder is known to exist. An optional is used because the path is not
        // known when the fixture is constructed.
        home_.emplace("QUELBA_HOME", dir_.path().toStdString());
        folder_ = dir_.path().toStdString() + "/";
    }
    void TearDown() override {
        // Restores the variable while the folder still exists, since dir_ is removed only with the
        // fixture itself.
        home_.reset();
        ChartFixture::TearDown();
    }
    // Saves the settings as they are now into "<name>.cht" and "<name>.sis".
    std::string SaveCondition(const std::string& name) {
        // The main settings take the full file name, while the two indicator writers take the name
        // without an ending and a file kind.
        const std::string set = folder_ + name;
        WriteMainIni(set + ".cht");
        WriteSisuPeriods(set, SisuSetFileKind, 4);
        WriteSisuSelect(set, SisuSetFileKind, 4);
        // The popup starts with the entry for saving, and the condition files follow it.
        MainState.PopupMenuChangeParameter.Add("現在の表示条件に名前を付けて保存。");
        MainState.PopupMenuChangeParameter.Add(name + ".cht");
        return set + ".cht";
    }
    QTemporaryDir dir_;
    std::optional<TScopedEnv> home_;
    std::string folder_;
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

TEST_F(DisplayConditionsTest, ButtonOpensThePopupOnlyOnTheNormalChart) {
    EXPECT_TRUE(ChangeParameterClick());
    EXPECT_EQ(0, Messages.BeepCount());
    MainState.ChartPageActive = false;
    EXPECT_FALSE(ChangeParameterClick());
    MainState.ChartPageActive = true;
    Settings.DispMode = 5;
    EXPECT_FALSE(ChangeParameterClick());
    EXPECT_EQ(2, Messages.BeepCount());
    // Line editing ends on all three clicks, including the two that are refused.
    EXPECT_EQ(3, Services.Count("EndLineEdit"));
}

TEST_F(DisplayConditionsTest, AppliesTheChosenFileAndKeepsThisMachinesFields) {
    // The condition as another user saved it: a line chart with Bollinger bands, and their
    // own folders, programs and proxy.
    Settings.ChartKind = 3;
    // Each value differs from the one this machine gets below, so every check shows whether the
    // file or the machine won.
    Settings.BollingerFlag = true;
    Settings.SisuKinds[1] = 7;
    SisuPeriodTable.BollingerPeriod = 21;
    Settings.DataDir = "/home/other/Data";
    Settings.EditorName = "/tmp/evil.sh";
    Settings.ProxyName = "proxy.example";
    Settings.TaicomPassword = "theirs";
    Settings.KabukaJoho1Ads = "http://example.invalid/";
    SaveCondition("折線ボリンジャー");

    // This machine's settings.
    Settings.ChartKind = 0;
    Settings.BollingerFlag = false;
    Settings.SisuKinds[1] = 2;
    SisuPeriodTable.BollingerPeriod = 25;
    Settings.DataDir = "/home/me/Data";
    Settings.EditorName = "kate";
    Settings.ProxyName = "";
    Settings.TaicomPassword = "mine";
    Settings.KabukaJoho1Ads = "https://prices.example/";
    Settings.AshiKind = 0;
    // A number other than 0, so that the check for 0 at the end proves that the loaded issue was
    // dropped.
    NowMeigaraNo = 1;

    ChangeParameterItemClick("折線ボリンジャー.cht");
    EXPECT_EQ(3, Settings.ChartKind);
    EXPECT_TRUE(Settings.BollingerFlag);
    EXPECT_TRUE(MainState.mnOresen);
    EXPECT_TRUE(MainState.mnBollinger);
    EXPECT_EQ(7, Settings.SisuKinds[1]);
    EXPECT_EQ(21, SisuPeriodTable.BollingerPeriod);
    EXPECT_EQ("/home/me/Data", Settings.DataDir.Str());
    EXPECT_EQ("kate", Settings.EditorName.Str());
    EXPECT_EQ("", Settings.ProxyName.Str());
    EXPECT_EQ("mine", Settings.TaicomPassword.Str());
    EXPECT_EQ("https://prices.example/", Settings.KabukaJoho1Ads.Str());
    EXPECT_EQ("ﾕｰｻﾞｰﾁｬｰﾄA(★)", MainState.MenuItemStates.CaptionOf("mnUserChart1"));
    // The issue is loaded afresh.
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ(1, Services.Count("ShowMeigaraChart"));
    EXPECT_EQ(1, Services.Count("LayoutMainWindow(0,1)"));
}

TEST_F(DisplayConditionsTest, PeriodChangedByTheConditionGoesThroughTheSwitch) {
    // The kamakubi-ashi chart has no weekly form: applying it to weekly bars switches to
    // monthly bars, and the old bars are not drawn under the new period.
    Settings.ChartKind = 1;
    SaveCondition("鎌首");
    // Back to another chart kind after saving, so that kind 1 can only come from the file.
    Settings.ChartKind = 0;
    Settings.AshiKind = 1;
    NowMeigaraNo = 1;
    ChangeParameterItemClick("鎌首.cht");
    EXPECT_EQ(1, Settings.ChartKind);
    EXPECT_EQ(2, Settings.AshiKind);
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ(1, Services.Count("ShowMeigaraChart"));
}

TEST_F(DisplayConditionsTest, DeletedFileAndSaveItemChangeNothing) {
    Settings.ChartKind = 3;
    const std::string file = SaveCondition("消す");
    // Only the file goes. Its menu entry stays, as when a file is deleted while the program runs.
    std::filesystem::remove(SysPath(file));
    Settings.ChartKind = 0;
    NowMeigaraNo = 1;
    ChangeParameterItemClick("消す.cht");
    // This entry is not a file name, so choosing it must not apply a condition either.
    ChangeParameterItemClick("現在の表示条件に名前を付けて保存。");
    EXPECT_EQ(0, Settings.ChartKind);
    EXPECT_EQ(1, NowMeigaraNo);
    // No layout, no redraw and no menu update: both choices must end before they touch the window.
    EXPECT_TRUE(Services.Calls.empty());
    EXPECT_TRUE(MainState.MenuItemStates.Items().empty());
}
