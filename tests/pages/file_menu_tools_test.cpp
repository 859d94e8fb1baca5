/*
 * Checks the file menu commands that open data files, settings files and registered programs
 * outside the application, together with the commodity switches and day file pickers. The
 * fixture's launcher stores each TShellLaunch instead of starting anything, so the tests can read
 * the program, file and working folder that were asked for. What a command does depends on globals
 * such as Settings.DataKind and Settings.DispMode, which are set before the click. A refusal shows
 * up as a recorded message or a beep, with no launch added.
 */
#include "pages/file_menu_tools.h"

#include "chart/chart_fixture.h"
#include "core/main_ini.h"
#include "data/data_paths.h"
#include "platform/message_handler.h"
#include "platform/program_folder.h"
#include "platform/shell_launch.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

class FileMenuToolsTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // Returning true reports a successful start to the caller. The lambda holds this, so
        // TearDown removes it before the fixture goes away.
        SetShellLauncher([this](const TShellLaunch& l) {
            Launches.push_back(l);
            return true;
        });
        Settings.DataDir = Dir.path().toStdString() + "/data";
        Settings.ShohinDir = Dir.path().toStdString() + "/shohin";
        Settings.ChokanDir = Dir.path().toStdString() + "/chokan";
        // This name leaves the launch's Program empty, as the viewer test shows, so files go to
        // the desktop's own choice unless a test sets another editor.
        Settings.EditorName = "WORDPAD";
    }
    void TearDown() override {
        SetShellLauncher(nullptr);
        SetFileChooser(nullptr);
        std::error_code ec;
        // The trade rules test writes this file into the program folder, outside Dir, so nothing
        // else deletes it. The error code keeps a missing file from throwing.
        std::filesystem::remove(SysPath(JoinPath(ProgramFolder(), "COMMENT.LST")), ec);
        ChartFixture::TearDown();
    }
    static void Write(const std::string& path) {
        // An ofstream does not create folders, and the data folder under Dir is merely named in
        // SetUp.
        std::filesystem::create_directories(SysPath(path).parent_path());
        std::ofstream(SysPath(path)) << "x\r\n";
    }
    // The file of the only launch, as the system's path text.
    std::string LaunchedFile() const {
        // A wrong count is reported without stopping, so the next line still has to handle an
        // empty list.
        EXPECT_EQ(1u, Launches.size());
        return Launches.empty() ? std::string() : PathText(std::filesystem::u8path(Launches[0].File));
    }

    QTemporaryDir Dir;
    std::vector<TShellLaunch> Launches;
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

TEST_F(FileMenuToolsTest, RegisteredProgramsStartWithoutArgumentsInTheirFolder) {
    const std::string sh = QStandardPaths::findExecutable(QStringLiteral("sh")).toStdString();
    ASSERT_FALSE(sh.empty());
    Settings.TermName = "";
    DoTermClick();
    EXPECT_TRUE(Launches.empty());
    ASSERT_FALSE(Messages.Events.empty());
    EXPECT_EQ("ソフトは登録されていません。", Messages.Events.back().Request.Text);
    EXPECT_EQ("エラー", Messages.Events.back().Request.Caption);

    // "(1)" and "(3)" run the same handler; "(2)" the other program.
    Settings.TermName = sh;
    // A bare name is looked up and becomes the full path, so the launches from both settings can
    // be compared with the same sh.
    Settings.OtherName = "sh";
    DoTermClick();
    DoTermClick();
    DoOtherSoftClick();
    ASSERT_EQ(3u, Launches.size());
    for (const TShellLaunch& l : Launches) {
        EXPECT_EQ(sh, l.Program);
        EXPECT_TRUE(l.File.empty());
        EXPECT_EQ(std::filesystem::path(sh).parent_path().string(), l.WorkDir);
    }
    // A name that is no installed program starts nothing and only beeps.
    Messages.Clear();
    // Clearing first makes the beep below belong to this click; the launch count stays at 3.
    Settings.OtherName = "C:\\Program Files\\Term\\term.exe";
    DoOtherSoftClick();
    EXPECT_EQ(3u, Launches.size());
    EXPECT_EQ(1, Messages.BeepCount());
}

TEST_F(FileMenuToolsTest, ViewerIsTheInstalledEditorOrTheDesktops) {
    const std::string sh = QStandardPaths::findExecutable(QStringLiteral("sh")).toStdString();
    // No name and two Windows editors all end the same way: Program stays empty and the file
    // itself is handed over.
    for (const char* editor : {"", "WORDPAD", "NOTEPAD.EXE"}) {
        Launches.clear();
        Settings.EditorName = editor;
        ShowInViewer("/tmp/a.txt", "/tmp");
        ASSERT_EQ(1u, Launches.size());
        EXPECT_TRUE(Launches[0].Program.empty()) << editor;
        EXPECT_EQ("/tmp/a.txt", Launches[0].File);
    }
    Launches.clear();
    Settings.EditorName = "sh";
    ShowInViewer("/tmp/a.txt", "/tmp");
    // at() throws on an empty list, so a launch that did not happen fails the test instead of
    // reading past the end.
    EXPECT_EQ(sh, Launches.at(0).Program);
    EXPECT_EQ("/tmp", Launches.at(0).WorkDir);
}

TEST_F(FileMenuToolsTest, CommodityFileNames) {
    const std::string folder = Settings.ShohinDir.Str();
    struct Case {
        int32_t Code;
        const char* Name;
        std::string File;
    };
    // The code is padded to three digits and the name follows: 7 and ABC give 007ABC, 12 and 2606
    // give 0122606. 小豆 is replaced by 0000. An empty name, or one with a path in it, gives no file
    // name at all.
    const Case cases[] = {
        {7, "ABC", JoinPath(folder, "007ABC")},   {12, "2606", JoinPath(folder, "0122606")},
        {7, "小豆", JoinPath(folder, "0070000")}, {7, "", ""},
        {7, "../x", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.File, ShohinDataFileName(c.Code, c.Name)) << c.Name;
}

TEST_F(FileMenuToolsTest, ShownIssuesCommodityFileOrItsMessage) {
    Settings.DataKind = 6;
    MeigaraList->Rec[1].Code = 7;
    MeigaraList->Rec[1].Name = "ABC";
    // These three start away from 0, so the resets checked below can be seen.
    Settings.RangeStartDno = 40;
    NowMeigaraNo = 1;
    Settings.OtherDataMeigaraNo = 3;
    EditNowKabuDataClick();
    EXPECT_EQ(JoinPath(Settings.ShohinDir.View(), "007ABC"), LaunchedFile());
    EXPECT_EQ(0, Settings.RangeStartDno);
    EXPECT_EQ(0, NowMeigaraNo);
    EXPECT_EQ(0, Settings.OtherDataMeigaraNo);
    EXPECT_EQ(1, Services.Count("FormPaint"));

    Launches.clear();
    // Without a name there is no file name, so the command must show its message and launch
    // nothing.
    MeigaraList->Rec[1].Name = "";
    EditNowKabuDataClick();
    EXPECT_TRUE(Launches.empty());
    ASSERT_EQ(1u, Messages.Texts().size());
    EXPECT_EQ("ﾃﾞｰﾀﾌｧｲﾙをｵｰﾌﾟﾝできません。", Messages.Texts()[0]);

    // Pack kinds open the price check window; an issue without a code only beeps.
    Messages.Clear();
    std::vector<std::string> opened;
    // The callback takes the place of the window and just notes that it was asked for.
    RegisterModalForm("TDataForm", [&] { opened.push_back("TDataForm"); });
    Settings.DataKind = 3;
    MeigaraList->Rec[1].Code = 0;
    EditNowKabuDataClick();
    MeigaraList->Rec[1].Code = 1301;
    EditNowKabuDataClick();
    // The callback refers to the local list opened, so it is replaced by an empty one before the
    // test returns.
    RegisterModalForm("TDataForm", {});
    // Code 0 gave the beep and code 1301 the window, one each.
    EXPECT_EQ(1u, opened.size());
    EXPECT_EQ(1, Messages.BeepCount());
}

TEST_F(FileMenuToolsTest, TradeRulesFromTheDataFolderFirst) {
    const std::string inData = JoinPath(Settings.DataDir.View(), "comment.lst");
    const std::string inProgram = JoinPath(ProgramFolder(), "COMMENT.LST");
    EditCommentListClick();
    EXPECT_TRUE(Launches.empty());
    EXPECT_EQ(std::vector<std::string>{"COMMENT.LSTが見つかりません。"}, Messages.Texts());

    Write(inProgram);
    EditCommentListClick();
    EXPECT_EQ(inProgram, LaunchedFile());
    Launches.clear();
    Write(inData);  // another letter case, and it wins
    EditCommentListClick();
    // The file on disk is comment.lst while the command may name it COMMENT.LST. Passing both
    // sides through SysPath compares the files they lead to, not their spelling.
    EXPECT_EQ(PathText(SysPath(JoinPath(Settings.DataDir.View(), "COMMENT.LST"))),
              PathText(SysPath(LaunchedFile())));
    // Three clicks, three redraws: the first one repaints too, although it found no file.
    EXPECT_EQ(3, Services.Count("FormPaint"));
}

TEST_F(FileMenuToolsTest, SettingsFilesOutsidePackAndCommodityKinds) {
    // Both kinds are refused with a beep each and no text.
    for (int kind : {3, 6}) {
        Settings.DataKind = static_cast<uint8_t>(kind);
        EditQuelbaIniClick("mnEditQuelbaIni");
    }
    EXPECT_TRUE(Launches.empty());
    EXPECT_EQ(2, Messages.BeepCount());
    EXPECT_TRUE(Messages.Texts().empty());

    Settings.DataKind = 5;
    EditQuelbaIniClick("mnEditQuelbaIni");
    EXPECT_EQ(MainIniFileName(), LaunchedFile());
    // The list menus are rebuilt after the main ini file. The count is still 1 after Shohin.ini
    // further down, so that file does not cause a rebuild.
    EXPECT_EQ(1, Services.Count("BuildListMenus"));
    EXPECT_EQ("ユーザーによる変更はお勧めしません。", Messages.Events.back().Request.Caption);
    Launches.clear();
    EditQuelbaIniClick("mnEditShohinIni");
    EXPECT_EQ(JoinPath(ProgramFolder(), "Shohin.ini"), LaunchedFile());
    EXPECT_EQ(1, Services.Count("BuildListMenus"));
}

TEST_F(FileMenuToolsTest, ErrorListsAndTheIssueListNeedTheirKinds) {
    // Kind 5 suits neither list, so each click gives its own message, in the order of the clicks.
    Settings.DataKind = 5;
    ErrorListClick("DpacErrList");
    ErrorListClick("CpacErrList");
    EXPECT_EQ((std::vector<std::string>{"株価データ(Qpac)専用です。", "商品データ専用です。"}), Messages.Texts());
    EXPECT_TRUE(Launches.empty());
    Settings.DataKind = 3;
    ErrorListClick("DpacErrList");
    EXPECT_EQ(JoinPath(Settings.DataDir.View(), "DPACERR.LST"), LaunchedFile());

    Messages.Clear();
    Settings.DataKind = 7;
    EditDpacListClick();
    Settings.DataKind = 5;
    // Kind 5 passes the check that stopped kind 7, so the second message comes from the display
    // mode.
    Settings.DispMode = 4;
    EditDpacListClick();
    ASSERT_EQ(2u, Messages.Texts().size());
    EXPECT_EQ("QPACフォーマット専用です。", Messages.Texts()[0]);
    EXPECT_EQ("複数、連続表示などからは実行出来ません。\r\n標準のチャートモードで実行してください。", Messages.Texts()[1]);
}

TEST_F(FileMenuToolsTest, CommoditySwitches) {
    Settings.DataKind = 6;
    Settings.RiskSisuFlag = MainState.mnRiskSisu = true;
    DispSayaInSisuClick();
    EXPECT_TRUE(Settings.SayaFlag && MainState.mnDispSayaInSisu);
    EXPECT_FALSE(Settings.RiskSisuFlag || MainState.mnRiskSisu);
    // Switching on shows one message. The count stays at 1 after switching off.
    EXPECT_EQ(1u, Messages.Texts().size());
    DispSayaInSisuClick();
    EXPECT_FALSE(Settings.SayaFlag || MainState.mnDispSayaInSisu);
    EXPECT_EQ(1u, Messages.Texts().size());  // no message when turned off
    Settings.DispMode = 4;
    DispSayaInSisuClick();
    EXPECT_FALSE(Settings.SayaFlag);
    EXPECT_EQ(1, Messages.BeepCount());

    Messages.Clear();
    Settings.DispMode = 3;
    // Mode 3 and chart kind 8 differ from the expected 8 and 0, so both changes can be seen.
    Settings.ChartKind = 8;
    ShohinOresenClick();
    EXPECT_EQ(8, Settings.DispMode);
    EXPECT_TRUE(Settings.AllGengetuFlag && MainState.mnShohinOresen);
    EXPECT_EQ(0, Settings.ChartKind);
    Settings.DataKind = 3;
    ShohinOresenClick();
    // The refused click leaves the switch as the accepted one set it.
    EXPECT_TRUE(Settings.AllGengetuFlag);
    EXPECT_EQ(std::vector<std::string>{"商品データ専用です。"}, Messages.Texts());
}

TEST_F(FileMenuToolsTest, DayFilePickersStartInTheDayFileFolder) {
    const TFileRequest request = DayFileRequest("NKDAT1");
    // Patterns are listed in upper and lower case, so files match either way on systems that tell
    // the cases apart.
    EXPECT_EQ(ToQt(std::string("企業ﾃﾞｰﾀﾌｧｲﾙ (NK*.DAT nk*.dat G*.DAT g*.dat J*.DAT j*.dat)")), request.Filter);
    EXPECT_EQ(QString::fromStdString(Settings.ChokanDir.Str()), request.Folder);
    // An unknown item name gives an empty filter rather than a failure.
    EXPECT_TRUE(DayFileRequest("unknown").Filter.isEmpty());

    std::vector<QString> filters;
    SetFileChooser([&](const TFileRequest& r) {
        filters.push_back(r.Filter);
        return std::string("/tmp/H240105.DAT");
    });
    CheckDayFileClick("mnCheckSTextData");
    EXPECT_EQ("/tmp/H240105.DAT", LaunchedFile());
    EXPECT_EQ(Settings.ChokanDir.Str(), Launches[0].WorkDir);
    ASSERT_EQ(1u, filters.size());
    // Just the first filter is compared; others may follow it in the same text.
    EXPECT_TRUE(filters[0].startsWith(ToQt(std::string("株価ﾃｷｽﾄﾌｧｲﾙ(S*.DAT) (S*.DAT s*.dat)"))));
    Settings.DispMode = 4;  // outside the single chart the two pickers do nothing
    CheckDayFileClick("mnCheckHTextData");
    // The count is unchanged, so the chooser was not even opened.
    EXPECT_EQ(1u, filters.size());
}
