/*
 * Saves and loads named sets of display conditions, each a pair of ini files ending in .cht and
 * .sis. A chooser installed by the fixture answers the file dialogs with Answer and records the
 * requests, and a recording message handler supplies the replies to the overwrite question. Saving
 * writes the conditions out of the global Settings; loading puts them back but leaves the data
 * kind, folders and chart positions as they are. The tests read the written files back with
 * TMemIniFile rather than trusting the handlers' own state.
 */
#include "pages/display_condition_files.h"

#include "chart/chart_fixture.h"
#include "chart/display_conditions.h"
#include "core/sisu_periods.h"
#include "fixtures/scoped_env.h"
#include "platform/file_chooser.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class DisplayConditionFilesTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // home_ is an optional so that the variable is set once the folder is known to exist and
        // dropped before the base TearDown runs.
        home_.emplace("QUELBA_HOME", dir_.path().toStdString());
        folder_ = dir_.path().toStdString() + "/";
        // Answer is read when the dialog is asked for, so a test can change it between clicks. The
        // lambda holds this, which is why TearDown has to remove it.
        SetFileChooser([this](const TFileRequest& request) {
            Requests.push_back(request);
            return Answer;
        });
        Settings.DataDir = folder_;
        Settings.TextDir = folder_ + "text";
        Settings.QNoBefore = 5;
    }
    void TearDown() override {
        SetFileChooser(nullptr);
        // One test installs a save command. Clearing it here also covers the case where that test
        // ends early.
        SetParameterSaveCommand(nullptr);
        home_.reset();
        ChartFixture::TearDown();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(folder_ + name); }
    std::vector<std::string> PopupCaptions() const {
        std::vector<std::string> captions;
        for (const auto& item : MainState.PopupMenuChangeParameter.Items) captions.push_back(item.Caption);
        return captions;
    }

    QTemporaryDir dir_;
    std::optional<TScopedEnv> home_;
    std::string folder_;
    std::string Answer;
    std::vector<TFileRequest> Requests;
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

TEST_F(DisplayConditionFilesTest, ChosenNameBecomesAChtFile) {
    struct Case {
        const char* Chosen;
        const char* Expected;
    };
    // The last extension of the file name gives way to .cht: a.b.c becomes a.b.cht, and a name
    // without one gets it appended.
    const Case cases[] = {
        {"/p/abc.txt", "/p/abc.cht"},
        {"/p/abc", "/p/abc.cht"},
        {"/p/abc.cht", "/p/abc.cht"},
        {"/p.d/abc", "/p.d/abc.cht"},  // a dot of the folder is no extension
        {"/p/a.b.c", "/p/a.b.cht"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Expected, ChtFileNameFor(c.Chosen)) << c.Chosen;
}

TEST_F(DisplayConditionFilesTest, SavingWritesThePairWithoutFoldersKindOrPositions) {
    Settings.BollingerFlag = true;
    Settings.SisuKinds[1] = 13;
    // The .txt ending is replaced, so the set must appear as abc.cht and abc.sis, with no abc.txt
    // beside them.
    Answer = folder_ + "abc.txt";
    ParameterSaveClick();
    ASSERT_EQ(1u, Requests.size());
    EXPECT_TRUE(Requests[0].Save);
    ASSERT_TRUE(Exists("abc.cht"));
    ASSERT_TRUE(Exists("abc.sis"));
    EXPECT_FALSE(Exists("abc.txt"));

    const TMemIniFile cht(folder_ + "abc.cht");
    EXPECT_FALSE(cht.SectionExists("directory"));
    // The section "data" itself is written, as checked below, so these keys have to be left out
    // one by one.
    for (const char* key : {"data_kind", "data_ashi", "d_no_before", "a_no_before", "q_no_before", "c_no_before",
                            "t_no_before", "u_no_before"})
        EXPECT_FALSE(cht.ValueExists("data", key)) << key;
    for (const char* section : {"flag", "data", "色指定", "chartdata"})
        EXPECT_TRUE(cht.SectionExists(section)) << section;
    const TMemIniFile sis(folder_ + "abc.sis");
    // The list starts with SisuKinds[1], here 13. Its first two characters are enough; the rest
    // belongs to other settings.
    EXPECT_EQ("13", sis.ReadString("指数", "select", "").substr(0, 2));
    EXPECT_TRUE(sis.SectionExists("priod"));
    EXPECT_TRUE(sis.SectionExists("mark"));
    // The "C" button offers it at once.
    const auto captions = PopupCaptions();
    EXPECT_NE(captions.end(), std::find(captions.begin(), captions.end(), "abc.cht"));
}

TEST_F(DisplayConditionFilesTest, SavingOverASetAsksFirst) {
    Answer = folder_ + "abc";
    ParameterSaveClick();
    Settings.BollingerFlag = true;
    // The first save found no set and asked nothing, so this reply goes to the second save and
    // exactly one question is recorded.
    Messages.Answers.push_back(TMsgAnswer::Cancel);
    ParameterSaveClick();
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ("同名のファイルがあります。\r\n上書きしてもいいですか？", Messages.Texts()[0]);
    // The default is the opposite of the expected value, so a missing key fails the test. The
    // check after the confirmed save uses false for the same reason.
    EXPECT_FALSE(TMemIniFile(folder_ + "abc.cht").ReadBool("flag", "bollinger", true));
    Messages.Answers.push_back(TMsgAnswer::Ok);
    ParameterSaveClick();
    EXPECT_TRUE(TMemIniFile(folder_ + "abc.cht").ReadBool("flag", "bollinger", false));
}

TEST_F(DisplayConditionFilesTest, LoadingKeepsKindFoldersAndPositionsAndShowsTheSameIssue) {
    Settings.BollingerFlag = true;
    Settings.SisuKinds[2] = 11;
    ASSERT_TRUE(SaveDisplayConditionSet(folder_ + "abc"));
    // Values saved in the set are changed to something else, so finding the old ones again proves
    // that the load restored them.
    Settings.BollingerFlag = false;
    Settings.SisuKinds[2] = 4;
    Settings.DataKind = 3;
    // The set was saved while this was 5, the fixture's value, so 9 after the load shows that the
    // position did not come from the file.
    Settings.QNoBefore = 9;
    const std::string dataDir = Settings.DataDir.Str();
    // Counts from before the load are dropped, so the single ShowMeigaraChart below belongs to it.
    Services.Clear();

    Answer = folder_ + "abc";  // the extension comes with the load
    ParameterLoadClick();
    EXPECT_TRUE(Settings.BollingerFlag);
    EXPECT_EQ(11, Settings.SisuKinds[2]);
    EXPECT_EQ(3, Settings.DataKind);
    EXPECT_EQ(9, Settings.QNoBefore);
    EXPECT_EQ(dataDir, Settings.DataDir.Str());
    EXPECT_EQ(1, MainState.MeigaraIndex);
    EXPECT_EQ(1, Services.Count("ShowMeigaraChart"));
}

TEST_F(DisplayConditionFilesTest, ASetThatDoesNotExistChangesNothing) {
    Settings.BollingerFlag = true;
    Answer = folder_ + "none";
    ParameterLoadClick();
    EXPECT_TRUE(Settings.BollingerFlag);
    EXPECT_EQ(0, Services.Count("ShowMeigaraChart"));
    EXPECT_FALSE(LoadDisplayConditionSet(folder_ + "none.cht"));
    // A cancelled dialog saves nothing either.
    Answer.clear();
    ParameterSaveClick();
    // The folder is scanned instead of one name being tested, because a cancelled save has no name
    // to look for.
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        EXPECT_NE(".cht", entry.path().extension().string()) << entry.path();
}

TEST_F(DisplayConditionFilesTest, ThePopupsFirstItemSaves) {
    // The popup reaches the save through this registered command, so it must be set before the
    // item is clicked.
    SetParameterSaveCommand(ParameterSaveClick);
    Answer = folder_ + "popup";
    MainState.PopupMenuChangeParameter.Add("現在の表示条件に名前を付けて保存。");
    // The handler receives just the caption, so the item is told apart by its text.
    ChangeParameterItemClick("現在の表示条件に名前を付けて保存。");
    EXPECT_TRUE(Exists("popup.cht"));
    EXPECT_TRUE(Exists("popup.sis"));
}

}  // namespace
