// The general library's files and paths run in macros over a temporary data folder: path
// texts, queries, whole texts, arrays to and from comma-separated files, and the rule that
// a file outside the folders macros may use counts as missing and is never changed.
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "chart_builtins_fixture.h"
#include "ext_library_fixture.h"
#include "controls/dialog_runner.h"
#include "state/settings_record.h"

namespace fs = std::filesystem;

namespace {

// Two separate temporary folders: one holds the data folder, the other stands for a place that no
// setting names. Data is a subfolder of the first, so that a path through ".." can leave it and
// come back.
class ExtFilesTest : public ChartBuiltinsTest {
protected:
    void SetUp() override {
        ChartBuiltinsTest::SetUp();
        // Saved before the assertion below: when that fails, TearDown still runs and needs a valid
        // copy to restore.
        savedSettings_ = Settings;
        ASSERT_TRUE(data_.isValid() && outside_.isValid());
        Settings.DataDir = data_.path().toStdString() + "/Data/";
        fs::create_directories(Data());
        // Empties the other folder settings so that a value left in them cannot open a further
        // folder to the macros.
        Settings.MacroDir.Clear();
        Settings.TextDir.Clear();
        Settings.TempDir.Clear();
    }
    void TearDown() override {
        // Settings is global, so the temporary paths must not outlast the test.
        Settings = savedSettings_;
        ChartBuiltinsTest::TearDown();
    }
    fs::path Data() const { return fs::path(data_.path().toStdString()) / "Data"; }
    fs::path Outside() const { return fs::path(outside_.path().toStdString()); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // macro looks for it. Binary mode keeps the line ends as given.
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // A missing file also reads as an empty text, so tests for absence use fs::exists instead.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A macro whose text names the data folder as D and the outside folder as O.
    std::string Macro(const std::string& body) const {
        // The body goes between begin and end and needs no closing semicolon; a, b and r are
        // declared for it to use freely.
        return "var D, O, a, b, r; begin D := DataDrive; O := '" + Outside().string() + "'; " + body + " end";
    }

    TSettingsRec savedSettings_;
    QTemporaryDir data_, outside_;
};

}  // namespace

// Both slash and backslash separate folders. A dot in a folder name starts no extension, only the
// last dot of a file name counts, and ExtractFilePath keeps the final separator. A drive is a
// letter with its colon or a server with its share.
TEST_F(ExtFilesTest, PathTexts) {
    RunExtCases({
        {"begin out(ChangFileExt('c:\\a.b\\x.txt', '.csv'), ChangeFileExt('dir/x', '.s'), ChangFileExt('x.', '.t')) end",
         "c:\\a.b\\x.csv dir/x.s x.t"},
        {"begin out(ExtractFileExt('c:\\a.b\\x'), ExtractFileExt('/d/x.tar.gz'), ExtractFileName('c:\\d\\f.txt'), "
         "ExtractFileName('/d/e/f.txt'), ExtractFilePath('c:\\d\\f.txt'), ExtractFilePath('/d/e/f')) end",
         " .gz f.txt f.txt c:\\d\\ /d/e/"},
        {"begin out(ExtractFileDrive('c:\\d\\f'), ExtractFileDrive('\\\\srv\\share\\f'), '[' + ExtractFileDrive('/d/f') + ']') "
         "end",
         "c: \\\\srv\\share []"},
        // ソ is 83 5C: its second byte is no separator.
        {"begin out(ExtractFileName('d\\ソ.txt'), ExtractFilePath('ソ')) end", "ソ.txt "},
    });
    // The setting ends in a slash, but macros get the folder without it, which is why they add
    // their own separator.
    EXPECT_EQ(RunExtMacro("begin out(DataDrive) end"), Data().string());
}

TEST_F(ExtFilesTest, Queries) {
    // The upper-case extension lets the masks below prove that case does not matter.
    Write(Data() / "a.TXT", "abc");
    Write(Data() / "b.txt", "");
    Write(Data() / ".hidden.txt", "h");
    Write(Data() / "c.csv", "");
    // A folder whose name fits the *.txt mask, to show when the listing includes folders.
    fs::create_directories(Data() / "sub.txt");
    Write(Data() / "ro.dat", "x");
    fs::permissions(Data() / "ro.dat", fs::perms::owner_write, fs::perm_options::remove);
    Write(Outside() / "o.txt", "outside");
    // The texts behind c_str() are temporaries that live until this whole call ends; a case list
    // kept in a variable would hold dangling pointers. fileexist also accepts folders, yet refuses
    // a path with ".." even where it leads back to an existing file. The mask $12 is 16 for
    // folders plus 2 for hidden entries.
    RunExtCases({
        {Macro("out(fileexist(D + '\\a.TXT'), fileexist(D + '/sub.txt'), fileexist(D), fileexist(D + '/none'), "
               "fileexist(O + '/o.txt'), fileexist(D + '/../Data/a.TXT'))")
             .c_str(),
         "1 1 1 0 0 0"},
        // All attributes: the hidden .hidden.txt is the first entry of *.TXT.
        {Macro("out(filesize(D + '\\a.TXT'), filesize(D + '/none'), filesize(O + '/o.txt'), filesize(D + '/A*.TXT'), filesize(D + '/*.TXT'))").c_str(),
         "3 -1 -1 3 1"},
        {Macro("out(fileattr(D + '/a.TXT'), fileattr(D + '/ro.dat'), fileattr(D + '/.hidden.txt'), "
               "fileattr(D + '/sub.txt'), fileattr(D + '/none'), fileattr(O + '/o.txt'))")
             .c_str(),
         "0 1 2 16 -1 -1"},
        {Macro("out('[' + fileDate(D + '/none') + ']', '[' + fileDate(O + '/o.txt') + ']', length(fileDate(D + '/a.TXT')))")
             .c_str(),
         "[] [] 10"},
        // The mask ignores case; bits 0 give plain files only, $12 folders and hidden ones too.
        {Macro("out(getfiles(a, D, '*.txt', 0), join(a, ';'))").c_str(), "2 a.TXT;b.txt"},
        {Macro("out(getfiles(a, D + '/', '*.txt', $12), join(a, ';'))").c_str(), "4 .hidden.txt;a.TXT;b.txt;sub.txt"},
        {Macro("a[0] := 'kept'; out(getfiles(a, O, '*', 0), join(a, ';'))").c_str(), "1 kept"},
    });
    // b.txt was written moments ago, so its date is today's.
    EXPECT_EQ(RunExtMacro(Macro("out(fileDate(D + '/b.txt'))")),
              QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toStdString());
}

TEST_F(ExtFilesTest, WholeTexts) {
    // Mixed line ends and none after the last line: gettext turns each into CR LF and adds one
    // after l3.
    Write(Data() / "in.txt", "l1\nl2\r\nl3");
    Write(Outside() / "o.txt", "outside");
    // Reading outside the folder gives the same empty text as a missing file, whereas puttext
    // there stops the run.
    RunExtCases({
        {Macro("out(gettext(D + '\\in.txt') = 'l1' + chr(13) + chr(10) + 'l2' + chr(13) + chr(10) + 'l3' + chr(13) + "
               "chr(10), gettext(O + '/o.txt') = '', gettext(D + '/none') = '')")
             .c_str(),
         "1 1 1"},
        {Macro("gettext(D, 1)").c_str(), "実行エラー: GetText関数のﾊﾟﾗﾒｰﾀが多いです。"},
        {Macro("puttext('x', O + '/o.txt')").c_str(), "実行エラー: ファイルアクセスでエラーが発生しました:puttext関数"},
    });
    // The empty result proves that appendtext and deletefile pass over a refused or empty path
    // without an error, unlike puttext. In the puttext call a lone LF and a lone CR each end a
    // line.
    EXPECT_EQ(RunExtMacro(Macro("puttext('p' + chr(10) + 'q' + chr(13) + 'r', D + '/out.txt'); "
                                "appendtext('s', D + '/Out2.txt'); appendtext('t', D + '/Out2.txt'); appendtext('u', ''); "
                                "appendtext('v', O + '/o.txt'); deletefile(O + '/o.txt'); deletefile(D + '/in.txt')")),
              "");
    EXPECT_EQ(Read(Data() / "out.txt"), "p\r\nq\r\nr\r\n");
    // The first append creates the file, and each append ends its text with CR LF.
    EXPECT_EQ(Read(Data() / "Out2.txt"), "s\r\nt\r\n");
    EXPECT_EQ(Read(Outside() / "o.txt"), "outside");
    EXPECT_FALSE(fs::exists(Data() / "in.txt"));
}

// A file or folder the user chose in a dialog may be used for the rest of that run only.
TEST_F(ExtFilesTest, PickedFilesAndFoldersAreReachableInTheirRun) {
    Write(Outside() / "o.txt", "outside");
    fs::create_directories(Outside() / "sub");
    Write(Outside() / "sub" / "s.txt", "s");
    std::vector<TFileRequest> asked;
    std::vector<std::string> answers;
    // Records each request and hands out the next scripted answer; an empty text stands for a
    // cancelled dialog. The lists are captured by reference and declared before the runner, so
    // they outlive it.
    TScopedDialogRunners runners(nullptr, [&](const TFileRequest& request) {
        asked.push_back(request);
        const std::string answer = answers.empty() ? std::string() : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return answer;
    });

    answers = {(Outside() / "o.txt").string()};
    // The same file reads as empty before the dialog and in full after it. Choosing a file opens
    // that file alone: sub/s.txt beside it stays out of reach.
    EXPECT_EQ(RunExtMacro(Macro("a := ''; out(gettext(O + '/o.txt') = '', filedlg(a, 'T', 'Text|*.txt;*.csv|All|*.*', "
                                "'.txt'), gettext(a) = 'outside' + chr(13) + chr(10), fileexist(O + '/sub/s.txt'))")),
              "1 1 1 0");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].Save || asked[0].PickFolder);
    EXPECT_EQ(asked[0].Caption, QStringLiteral("T"));
    // The macro's list of names and masks divided by bars becomes Qt's filter form, with
    // semicolons turned into spaces.
    EXPECT_EQ(asked[0].Filter, QStringLiteral("Text (*.txt *.csv);;All (*.*)"));
    // The leading dot of '.txt' is dropped for Qt.
    EXPECT_EQ(asked[0].DefaultSuffix, QStringLiteral("txt"));
    // The next run has to ask again.
    EXPECT_EQ(RunExtMacro(Macro("out(fileexist(O + '/o.txt'))")), "0");

    // A picked folder opens what lies inside it; a cancelled choice leaves the variable.
    answers = {(Outside() / "sub").string(), ""};
    // The empty second answer cancels filedlg, which returns 0 and leaves a at 'kept'.
    EXPECT_EQ(RunExtMacro(Macro("out(dirdlg(a, 'C', D), getfiles(b, a, '*.txt', 0), b[0]); a := 'kept'; "
                                "out(filedlg(a, '', '', '', 'sx'), a)")),
              "1 1 s.txt,0 kept");
    // Requests add up over the runs: one from the first, none from the fileexist check, two from
    // this one.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_TRUE(asked[1].PickFolder);
    EXPECT_EQ(asked[1].Folder.toStdString(), Data().string());
    // The fifth argument 'sx' makes this a save dialog, and the variable's value is passed on as
    // the starting folder.
    EXPECT_TRUE(asked[2].Save);
    EXPECT_EQ(asked[2].Folder, QStringLiteral("kept"));
}

TEST_F(ExtFilesTest, ArraysToAndFromFiles) {
    // The blank after the comma is trimmed, so a[0][1] is 'b'.
    Write(Data() / "t.csv", "a, b\r\nc,d\r\ne,f\r\n");
    Write(Data() / "put.csv", "old\r\n");
    // The fourth argument is the first index for rows and fields alike: with 1, 'a' lands in
    // a[1][1] and a[0] stays empty. A file that cannot be read leaves the result undefined.
    RunExtCases({
        {Macro("out(gettextToArray(D + '/t.csv', a), a[0][0], a[0][1], a[2][1], ArCount(a))").c_str(), "3 a b f 3"},
        {Macro("out(gettextToArray(D + '/t.csv', a, 0, 1), a[1][1], a[1][2], a[3][2], '[' + a[0] + ']')").c_str(),
         "3 a b f []"},
        {Macro("r := gettextToArray(D + '/none.csv', a); out(defined(r)); r := gettextToArray(D + '/../t.csv', a); "
               "out(defined(r))")
             .c_str(),
         "0,0"},
        {Macro("a[0][0] := 1; a[0][1] := 2; a[1] := b; a[1][0] := 0; ArPop(a[1]); a[2][0] := 3; "
               "putArrayTotext(D + '/put.csv', a); putArrayTotext(D + '/new.csv', a)")
             .c_str(),
         ""},
        {Macro("putArrayTotext(O + '/x.csv', a)").c_str(), "実行エラー: ファイルの保存に失敗しました:puttext関数"},
    });
    // The second row was emptied by ArPop and still takes a line, so the row numbers survive the
    // round trip.
    EXPECT_EQ(Read(Data() / "put.csv"), "1,2\r\n\r\n3\r\n");
    // putArrayTotext replaces an existing file but does not create one, and reports no error for
    // that.
    EXPECT_FALSE(fs::exists(Data() / "new.csv"));
    EXPECT_FALSE(fs::exists(Outside() / "x.csv"));
}

TEST_F(ExtFilesTest, DateAlignmentFillsTheBarsWithLines) {
    SetBars({{1, 1, 1, 1, 1, "240105"}, {1, 1, 1, 1, 1, "240109"}, {1, 1, 1, 1, 1, "240110"}, {1, 1, 1, 1, 1, "240111"}});
    // The date in field 2; no line for 240110; lines before the range are passed over.
    Write(Data() / "d.csv", "x0,240104\r\nx1,240105\r\nx2,20240109\r\nx4,240111\r\nx5,240112\r\n");
    // The third argument 1 turns on alignment and the fifth names the date field. x1, x2 and x4
    // land at bars 1, 2 and 4, with the eight-digit 20240109 matching 240109. Bar 3 has no line
    // and keeps 'old', x5 lies past the last bar, and the result is 4 although three lines were
    // placed.
    RunExtCases({
        {Macro("a[3][0] := 'old'; out(gettextToArray(D + '/d.csv', a, 1, 0, 2), a[1][0], a[2][0], a[2][1], a[3][0], "
               "a[4][0])")
             .c_str(),
         "4 x1 x2 20240109 old x4"},
    });
    // A start left of bar 1 (more bars kept left than there are) starts at bar 1.
    MainState.DispStartDno = 2;
    // Five bars kept left of a display start at bar 2 reach past the first bar.
    MainState.MacroRunState.LeftDataNum = 5;
    // The zero count of a[0] shows that no line was stored in front of bar 1.
    EXPECT_EQ(RunExtMacro(Macro("out(gettextToArray(D + '/d.csv', a, 1, 0, 2), a[1][0], ArCount(a[0]))")), "4 x1 0");
}
