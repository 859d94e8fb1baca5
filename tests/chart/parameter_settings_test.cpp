/*
 * Checks the way of the parameter page's values from the Settings record to the shown fields and
 * back. ShownParameters fills the fields, a test changes a few of them, and StoreParameters cleans
 * them up, stores them in Settings, offers to create missing folders and writes the settings file.
 * The tests work in the fixture's program folder, with scripted answers standing in for the user.
 */
#include "chart/parameter_settings.h"

#include "core/main_ini.h"
#include "fixtures/registry_fixture.h"
#include "platform/sys_path.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <filesystem>

namespace fs = std::filesystem;

class ParameterSettingsTest : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        // Settings is global, so the test works on a fresh record and TearDown puts the saved one
        // back.
        saved_ = Settings;
        Settings = TSettingsRec{};
        FillDefaultFolders();
        // The default folders must exist, or StoreParameters would ask about them in tests that
        // expect no question.
        for (const fs::path& dir : {"Sinyo", "Dpac", "Qpac", "Shohin", "TextData", "Usa", "Data", "Gyoseki", "Chokan"})
            fs::create_directories(Program() / dir);
    }
    void TearDown() override {
        Settings = saved_;
        RegistryFolderTest::TearDown();
    }
    TSettingsRec saved_;
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

TEST_F(ParameterSettingsTest, TrailingBackslashesGoAtMostTwo) {
    EXPECT_EQ("c:\\q", TrimTrailingBackslashes("c:\\q\\"));
    EXPECT_EQ("c:\\q", TrimTrailingBackslashes("c:\\q\\\\"));
    // Three backslashes at the end lose two and keep one.
    EXPECT_EQ("c:\\q\\", TrimTrailingBackslashes("c:\\q\\\\\\"));
    EXPECT_EQ("", TrimTrailingBackslashes(""));
}

TEST_F(ParameterSettingsTest, OkStoresWhatWasTypedAndWritesTheSettings) {
    const fs::path capital = Program() / "MyQpac";
    fs::create_directories(capital);
    TParameterFields f = ShownParameters();
    f.Qpac = capital.string();
    f.HpAdrs = " https://example.org/q// ";
    f.QpacDayFile = "q01-q03";
    f.EditorName = "/usr/bin/MyEditor";
    // The fields count from 0 and the stored buttons from 1: field 0 goes to button 1, field 7 to
    // button 8. Text that is no number is stored as 0.
    f.DotButtons[0] = "a";
    f.DotButtons[7] = "12";
    StoreParameters(f);
    EXPECT_EQ(capital.string(), Settings.QpacDir.Str()) << "folders keep their capitals";
    EXPECT_EQ("https://example.org/q/", Settings.HpAdrs.Str());
    EXPECT_EQ("Q01-Q03", Settings.QpacDayFile.Str());
    EXPECT_EQ("/usr/bin/MyEditor", Settings.EditorName.Str());
    EXPECT_EQ(0, Settings.DotButtons[1]);
    EXPECT_EQ(12, Settings.DotButtons[8]);
    EXPECT_TRUE(Messages.Events.empty()) << "every folder exists: no question";
    EXPECT_TRUE(fs::exists(SysPath(MainIniFileName())));

    // Shown again as stored; the addresses in lower case.
    Settings.HpAdrs = "HTTPS://Example.org/Q";
    const TParameterFields shown = ShownParameters();
    EXPECT_EQ(capital.string(), shown.Qpac);
    EXPECT_EQ("https://example.org/q", shown.HpAdrs);
    EXPECT_EQ("/usr/bin/MyEditor", shown.EditorName);
}

TEST_F(ParameterSettingsTest, MissingFoldersAreCreatedOneLevelUntilTheFirstFailure) {
    TParameterFields f = ShownParameters();
    f.Sinyo = (Program() / "NewSinyo").string();
    // Two levels are missing here, and just one is created, so this folder fails and ends the pass
    // before Shohin.
    f.Qpac = (Program() / "no" / "parent").string();
    f.Shohin = (Program() / "NewShohin").string();
    f.Usa.clear();
    Messages.Answers.push_back(TMsgAnswer::Ok);
    StoreParameters(f);
    ASSERT_GE(Messages.Events.size(), 2u);
    // The question lists the missing folders in this order up to the closing parenthesis; the
    // cleared Usa leaves no gap between them.
    EXPECT_NE(std::string::npos, Messages.Events[0].Request.Text.find(" " + f.Sinyo + " " + f.Qpac + " " + f.Shohin + ")"));
    EXPECT_EQ("作成出来ないフォルダーがありました。", Messages.Events[1].Request.Text);
    EXPECT_TRUE(fs::is_directory(f.Sinyo));
    EXPECT_FALSE(fs::exists(f.Qpac));
    EXPECT_FALSE(fs::exists(f.Shohin)) << "the folders after the failure are not tried";
    EXPECT_TRUE(fs::exists(SysPath(MainIniFileName()))) << "the settings are still written";

    // Declined: nothing is created, the settings are saved all the same.
    Messages.Clear();
    Messages.Answers.push_back(TMsgAnswer::Cancel);
    f.Sinyo = (Program() / "Other").string();
    StoreParameters(f);
    EXPECT_FALSE(fs::exists(f.Sinyo));
    // One event is the question alone: after a refusal there is no failure notice.
    EXPECT_EQ(1u, Messages.Events.size());
    EXPECT_EQ(f.Sinyo, Settings.SinyoDir.Str());
}

TEST_F(ParameterSettingsTest, EmptyFoldersGetTheirDefaultsAsSpelled) {
    Settings.UsaDir = "";
    FillDefaultFolders();
    EXPECT_EQ((Program() / "Usa").string(), fs::path(Settings.UsaDir.Str()).lexically_normal().string());
    // The file name of a path ending in a separator is empty, so this also shows that the default
    // has none at its end.
    EXPECT_EQ("Data", fs::path(Settings.MacroDir.Str()).filename().string());
}
