// Recommended lists: the browser's grids, the hand editor, "Before.cmp" and the fetch from
// the two sites (served by a local server).
#include "core/main_ini.h"
#include "core/today.h"
#include "data/data_paths.h"
#include "fixtures/local_http_server.h"
#include "lists/cmp_list_files.h"
#include "lists/list_dialog_fixture.h"
#include "lists/recommended_list_fetch.h"
#include "lists/recommended_list_forms.h"
#include "pages/before_cmp_file.h"
#include "platform/ini_file.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <vector>

namespace {

// Checks how lists of recommended issues live as .cmp files in the program folder: the date on
// line one, buy codes on line two, sell codes on line three. Tests write such files or drive a
// save, a deletion or a fetch, then compare the grids, the files on disk and Before.cmp, whose
// first line is the path of the remembered list. The fixture installs the Before.cmp name hooks
// and three issues against which codes are resolved to names. A derived fixture adds a local
// server in place of the two sites, while the page-marker test works on plain strings without a
// fixture.
class RecommendedListsTest : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        InstallBeforeCmpNameHooks();
        AddIssue(1, 7203, "見本自工", "見本自動車工業");
        AddIssue(2, 6758, "架空電子", "架空電子工業");
        AddIssue(3, 6501, "見本電機", "見本電機製作所");
    }
    void TearDown() override {
        // Empty hooks replace the installed ones before the base fixture is taken down, the
        // reverse of the order in SetUp.
        SetBeforeCmpNameHooks({}, {});
        ListDialogTest::TearDown();
    }
    std::string DataPathOf(const char* name) const { return PathText(Program() / SysPath(name)); }
    // Takes the text up to the first carriage return; without one, find gives npos and the whole
    // text is returned.
    std::string BeforeLine() const {
        std::string text = ReadFile("Before.cmp");
        return text.substr(0, text.find('\r'));
    }
    // The date differs from the fixed today below, so a test can tell a date taken from the edit
    // from one filled in by default.
    static TCmpListEdit Edit(const char* name, const char* buy, const char* sell) {
        TCmpListEdit edit;
        edit.FileName = name;
        edit.ListDate = "20240301";
        edit.BuyCode = buy;
        edit.SellCode = sell;
        return edit;
    }
    // Pins the date to 15 March 2024 for the life of the fixture object, which makes default dates
    // "20240315" and the default fetch names predictable.
    TScopedToday today_{2024, 3, 15};
};

TEST_F(RecommendedListsTest, TheBrowserListsTheFilesAndShowsTheListChosenLast) {
    // Code 9999 is not among the three issues. Its row stays blank rather than closing up, so 6758
    // is expected in row 3, matching its place in the line.
    WriteFile("a.cmp", "20240101\r\n7203,9999,6758\r\n6501\r\n");
    WriteFile("b.CMP", "20240201\r\n0,6501\r\n");
    WriteFile("c.cmp", "20240301\r\n");
    // The remembered path picks the row: b.CMP is the second file listed, hence SelRow 2.
    // Before.cmp shares the extension but must not be listed itself, which the empty row 4 checks
    // together with note.txt.
    WriteFile("Before.cmp", DataPathOf("b.CMP") + "\r\n");
    WriteFile("note.txt", "x");
    TMinnaGrids grids;
    FillMinnaGrids(grids);
    EXPECT_EQ(grids.Files.At(0, 0), "     　　　ファイル名");
    EXPECT_EQ(grids.Files.At(0, 1), "a.cmp");
    EXPECT_EQ(grids.Files.At(1, 1), "20240101");
    EXPECT_EQ(grids.Files.At(0, 2), "b.CMP");
    EXPECT_EQ(grids.Files.At(0, 3), "c.cmp");
    EXPECT_EQ(grids.Files.At(0, 4), "");
    EXPECT_EQ(grids.SelRow, 2);
    // Buys "0" and a code the list lacks leave their rows empty; no sell line, no sells.
    EXPECT_EQ(grids.Issues.At(0, 1), "");
    EXPECT_EQ(grids.Issues.At(0, 2), "6501 : 見本電機製作所");
    EXPECT_EQ(grids.Issues.At(1, 1), "");

    MinFileGridMouseDown(grids, 0, 1);
    EXPECT_EQ(grids.Issues.At(0, 1), "7203 : 見本自動車工業");
    EXPECT_EQ(grids.Issues.At(0, 2), "");
    EXPECT_EQ(grids.Issues.At(0, 3), "6758 : 架空電子工業");
    EXPECT_EQ(grids.Issues.At(1, 1), "6501 : 見本電機製作所");
    // A file of one line shows nothing: the grid keeps the last list.
    MinFileGridMouseDown(grids, 0, 3);
    EXPECT_EQ(grids.Issues.At(0, 1), "7203 : 見本自動車工業");
    // The previous click was on the one-line c.cmp, so a.cmp is clicked again before the choice is
    // finished and its path is expected in Before.cmp.
    MinFileGridMouseDown(grids, 0, 1);
    FinishMinnaChoice(grids);
    EXPECT_EQ(BeforeLine(), DataPathOf("a.cmp"));
}

TEST_F(RecommendedListsTest, WithoutBeforeCmpTheFirstListIsTakenAndRemembered) {
    // A marker value shows that with no list in the folder the argument is left as it was, not
    // emptied.
    std::string path = "unchanged";
    LoadBeforeCmpName(path);
    EXPECT_EQ(path, "unchanged");
    // Written in the order x, m, yet m.cmp is expected: the first list is decided by name and not
    // by when the file was made.
    WriteFile("x.cmp", "20240101\r\n7203\r\n");
    WriteFile("m.cmp", "20240101\r\n7203\r\n");
    LoadBeforeCmpName(path);
    EXPECT_EQ(path, DataPathOf("m.cmp"));
    EXPECT_EQ(BeforeLine(), DataPathOf("m.cmp"));
}

TEST_F(RecommendedListsTest, DeletingTheFirstOfThreeShowsTheFormerSecond) {
    WriteFile("a.cmp", "20240101\r\n7203\r\n");
    WriteFile("b.cmp", "20240201\r\n6758\r\n");
    WriteFile("c.cmp", "20240301\r\n6501\r\n");
    TMinnaGrids grids;
    FillMinnaGrids(grids);
    MinFileGridMouseDown(grids, 0, 1);
    // The answer has to be queued before the call, since the deletion asks its question and reads
    // the reply inside it.
    Messages.Answers.push_back(TMsgAnswer::Ok);
    DeleteChosenCmpFile(grids);
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"a.cmp のファイルを削除します。\r\nいいですか？"});
    EXPECT_FALSE(std::filesystem::exists(Program() / "a.cmp"));
    EXPECT_EQ(grids.Files.At(0, 1), "b.cmp");
    EXPECT_EQ(grids.Files.At(0, 2), "c.cmp");
    EXPECT_EQ(grids.Files.At(0, 3), "");
    // The selection stays on row 1, but that row now holds b.cmp, so the issues and Before.cmp
    // must follow to the new file.
    EXPECT_EQ(grids.SelRow, 1);
    EXPECT_EQ(grids.Issues.At(0, 1), "6758 : 架空電子工業");
    EXPECT_EQ(BeforeLine(), DataPathOf("b.cmp"));

    // Declined, or nothing chosen: nothing goes.
    Messages.Clear();
    Messages.Answers.push_back(TMsgAnswer::Cancel);
    DeleteChosenCmpFile(grids);
    EXPECT_TRUE(std::filesystem::exists(Program() / "b.cmp"));
    // Two files remain, so row 5 is empty and clicking it leaves nothing chosen. The deletion then
    // answers with a beep; the count of one covers the declined call as well.
    MinFileGridMouseDown(grids, 0, 5);
    DeleteChosenCmpFile(grids);
    EXPECT_EQ(Messages.BeepCount(), 1);
}

TEST_F(RecommendedListsTest, TheHandEditorWritesSellsOnlyListsAndKeepsATypedExtension) {
    TMinnaGrids grids;
    FillMinnaGrids(grids);
    TCmpListEdit edit = Edit("売りだけ", "", "6501,6758");
    ASSERT_TRUE(SaveCmpListEdit(edit, grids));
    // With no buys, line two is written as "0", which keeps the sells on line three. The browser
    // shows that "0" as an empty row, as checked just below.
    EXPECT_EQ(ReadFile("売りだけ.cmp"), "20240301\r\n0\r\n6501,6758\r\n");
    EXPECT_EQ(grids.Files.At(0, 1), "売りだけ.cmp");
    EXPECT_EQ(grids.Files.At(1, 1), "20240301");
    EXPECT_EQ(grids.Issues.At(0, 1), "");
    EXPECT_EQ(grids.Issues.At(1, 2), "6758 : 架空電子工業");

    // The name already ends in .cmp, so no second extension may be added. Missing sells are
    // treated differently from missing buys: line three is written blank, without a "0".
    edit = Edit("list.cmp", "7203", "");
    ASSERT_TRUE(SaveCmpListEdit(edit, grids));
    EXPECT_EQ(ReadFile("list.cmp"), "20240301\r\n7203\r\n\r\n");
    EXPECT_FALSE(std::filesystem::exists(Program() / "list.cmp.cmp"));
    EXPECT_EQ(grids.Files.At(0, 2), "list.cmp");
    // The new list takes the next free row, after the one saved before it, and becomes the current
    // row.
    EXPECT_EQ(grids.Files.Row, 2);
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{"設定の内容で保存します。\r\nいいですか？",
                                                          "設定の内容で保存します。\r\nいいですか？"}));

    // Editing the chosen file rewrites it in its row without asking to overwrite.
    PrepareCmpListEdit(grids, edit);
    // The edit is filled from the row the last save left chosen, so name and buys come back from
    // list.cmp and the save below counts as a rewrite.
    EXPECT_TRUE(edit.EditExisting);
    EXPECT_EQ(edit.FileName, "list.cmp");
    EXPECT_EQ(edit.BuyCode, "7203");
    edit.SellCode = "6501";
    Messages.Clear();
    ASSERT_TRUE(SaveCmpListEdit(edit, grids));
    // One message means that just the usual save question was asked and no overwrite question came
    // with it.
    EXPECT_EQ(Messages.Texts().size(), 1u);
    // Row 3 still empty proves the rewrite reused row 2 and did not append a duplicate.
    EXPECT_EQ(grids.Files.At(0, 3), "");
    // Renamed onto another existing list, it asks first; declined, nothing is written.
    edit.FileName = "売りだけ.cmp";
    Messages.Clear();
    Messages.Answers.push_back(TMsgAnswer::Cancel);
    EXPECT_FALSE(SaveCmpListEdit(edit, grids));
    // The overwrite question is the sole message: cancelling it ends the save before the usual
    // question is reached.
    EXPECT_EQ(Messages.Texts(), std::vector<std::string>{"同じ名前のファイルがあります。\r\n上書きしますか？"});
    EXPECT_EQ(ReadFile("売りだけ.cmp"), "20240301\r\n0\r\n6501,6758\r\n");
}

TEST_F(RecommendedListsTest, TheHandEditorRefusesBadFieldsAndUnwritableFilesAndStaysOpen) {
    TMinnaGrids grids;
    struct TCase {
        TCmpListEdit Edit;
        std::string Message;
    };
    // Seven digits, one short of a full yyyymmdd date.
    TCmpListEdit shortDate = Edit("x", "7203", "");
    shortDate.ListDate = "2024031";
    // Each row breaks one thing, so the message tells which check refused it. The last name would
    // climb out of the program folder; it is refused without the save question, as the single
    // expected message shows.
    const TCase cases[] = {
        {Edit("", "7203", ""), "ファイル名がありません。"},
        {shortDate, "日付がないか数値が不正です。(ex. 20160505)"},
        {Edit("x", "", ""), "買い銘柄あるいは売り銘柄が必要です。"},
        {Edit("../x", "7203", ""), "[../x]ファイルを作成できません。"},
    };
    for (const TCase& c : cases) {
        Messages.Clear();
        TCmpListEdit edit = c.Edit;
        EXPECT_FALSE(SaveCmpListEdit(edit, grids));
        EXPECT_EQ(Messages.Texts(), std::vector<std::string>{c.Message});
    }
    // "../x" would resolve to the folder above the program folder, so that is where a stray file
    // is looked for.
    EXPECT_FALSE(std::filesystem::exists(Program().parent_path() / "x.cmp"));

    // The folder does not exist, so fields that pass the checks still fail when the file is to be
    // created.
    Settings.DataDir = PathText(Program() / "missing");
    Messages.Clear();
    TCmpListEdit edit = Edit("x", "7203", "");
    EXPECT_FALSE(SaveCmpListEdit(edit, grids));
    // Just the last message is compared, so a question asked earlier does not matter here.
    EXPECT_EQ(Messages.Texts().back(), "[" + JoinPath(Settings.DataDir.View(), "x.cmp") + "]ファイルを作成できません。");
}

TEST_F(RecommendedListsTest, TheEditorDialogOfTheBrowserWritesTheListTyped) {
    WriteFile("a.cmp", "20240101\r\n7203\r\n");
    Open<TMinnaForm>("TMinnaForm", [&](TMinnaForm& form) {
        EXPECT_EQ(form.Grids.Files.At(0, 1), "a.cmp");
        form.MinFileGridMouseDown(0, 4);  // an empty row: a new list
        // The runner must be in place before EditBtn is clicked, because the editor is handled
        // inside that click. It plays the user and returns the dialog's result; the object lives
        // to the end of the lambda.
        TScopedDialogRunners runners(
            [](QDialog& dialog) {
                auto& editor = dynamic_cast<TMinSub2Form&>(dialog);
                editor.show();
                // Lets events queued by show() run before the fields are read.
                QApplication::processEvents();
                EXPECT_EQ(editor.ListDate->text(), QStringLiteral("20240315"));
                EXPECT_EQ(editor.filename->text(), QString());
                editor.filename->setText(QStringLiteral("new"));
                editor.BuyCode->setText(QStringLiteral("6758"));
                editor.OKBtnClick();
                return dialog.result();
            },
            {});
        form.EditBtn->click();
        // The list typed in the editor is already in the grid, below a.cmp, when the click
        // returns.
        EXPECT_EQ(form.Grids.Files.At(0, 2), "new.cmp");
        form.OwariBtnClick();
    });
    EXPECT_EQ(ReadFile("new.cmp"), "20240315\r\n6758\r\n\r\n");
    EXPECT_EQ(BeforeLine(), DataPathOf("new.cmp"));
}

TEST_F(RecommendedListsTest, TheViewButtonsOpenTheBrowserAndTheFetchDialog) {
    std::vector<std::string> opened;
    {
        // Callbacks take the place of the two dialogs and record the order of opening. The block
        // ends before the real fetch dialog is opened further down.
        TScopedModalForms forms({{"TMinnaForm", [&] { opened.push_back("TMinnaForm"); }},
                                 {"TMinSub3Form", [&] { opened.push_back("TMinSub3Form"); }}});
        MinnaHistricalBtnClick();
        MinNewMinnaBtnClick();
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"TMinnaForm", "TMinSub3Form"}));

    // The fetch dialog opens dated today with both sites checked; cancel fetches nothing.
    Open<TMinSub3Form>("TMinSub3Form", [&](TMinSub3Form& form) {
        EXPECT_EQ(form.FileDate->text(), QStringLiteral("20240315"));
        EXPECT_EQ(form.KabuTechFileName->text(), Q("株テク(20240315)"));
        EXPECT_EQ(form.MinnaFileName->text(), Q("みんな(20240315)"));
        EXPECT_TRUE(form.GetFromKabuTech->isChecked());
        EXPECT_TRUE(form.GetFromMinna->isChecked());
        form.CancelBtn->click();
    });
    EXPECT_TRUE(ListCmpFiles().empty());
}

TEST(RecommendedListPages, CodesAreFourDigitsAfterOrBeforeTheirMarkers) {
    // After selects the function under test: true reads the code following marker a, false the
    // code preceding marker b. Max is the most codes to return.
    struct TCase {
        std::string Text;
        bool After;
        int32_t Max;
        std::vector<std::string> Codes;
    };
    const std::string a = "\" target=\"_blank\">";
    const std::string b = "</a></td><td><a";
    // In the first row "7203x" counts, since four characters are looked at, while "12ab" and
    // "0999" are passed over and the scan goes on to 6758. The second stops at two of three codes.
    // In the third, "720" is too short. Before a marker, "99" fails because the four characters
    // there are "<a99".
    const TCase cases[] = {
        {a + "7203x" + a + "12ab" + a + "0999" + a + "6758", true, 10, {"7203", "6758"}},
        {a + "7203" + a + "6758" + a + "6501", true, 2, {"7203", "6758"}},
        {a + "720", true, 10, {}},
        {"x7203" + b + "12ab" + b + "6758" + b + "99" + b, false, 5, {"7203", "6758"}},
        {"7203" + b + "6758" + b, false, 1, {"7203"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(c.After ? CodesAfterMarker(c.Text, a, c.Max) : CodesBeforeMarker(c.Text, b, c.Max), c.Codes);
    }
}

// The two sites on a local server, their addresses in the main settings file.
class RecommendedFetchTest : public RecommendedListsTest {
protected:
    void SetUp() override {
        RecommendedListsTest::SetUp();
        ASSERT_TRUE(server_.Valid());
        // Caps the codes kept per side at two, so the third buy code on a test page has to be
        // dropped.
        Settings.MinNumOfKabu = 2;
        Settings.TimeoutMiliSec = 5000;
    }
    void SetSites(const std::string& kabuTech, const std::string& minna) {
        TIniFile ini(MainIniFileName());
        ini.WriteString("data", KabuTechSiteKey, kabuTech);
        ini.WriteString("data", MinnaSiteKey, minna);
    }
    // A page as the sites send it: UTF-8 with a byte-order mark.
    static std::string Page(const std::string& cp932) {
        // Re-encodes the test's text as UTF-8 and puts the three mark bytes in front, so the fetch
        // has to cope with both before it can find Japanese text.
        return "\xEF\xBB\xBF" + ToQt(cp932).toUtf8().toStdString();
    }
    // Initialised when the fixture is constructed, before SetUp runs, so Program() must already be
    // usable then.
    TLocalHttpServer server_{Program() / "www"};
};

TEST_F(RecommendedFetchTest, BothSitesAreFetchedAndWrittenAsLists) {
    const std::string anchor = "<a href=\"x\" target=\"_blank\">";
    // The buy page carries its heading, and "12ab" is skipped in favour of the next two codes. The
    // sell page lacks a heading, so its 6501 is ignored and line three of the list stays blank.
    server_.Route("/kt/contents/compare/rbuy.php",
                  Page("買い推奨株(TOP100)" + anchor + "12ab</a>" + anchor + "7203</a>" + anchor + "6758</a>"));
    server_.Route("/kt/contents/compare/rsell.php", Page("no marker" + anchor + "6501</a>"));
    const std::string cell = "</a></td><td><a";
    // One page holds both sides: buys follow the t_pf_bbox cell and sells the t_pf_sbox cell. Of
    // 7203, 6758 and 9984 the limit of two keeps the first pair.
    server_.Route("/mn", Page("<td class=\"t_pf_bbox\">7203" + cell + "6758" + cell + "9984" + cell +
                              "<td class=\"t_pf_sbox\">6501" + cell + "8306" + cell));
    SetSites(server_.Url("/kt"), server_.Url("/mn"));

    TMinSub3Fetch fetch;
    PrepareMinSub3Fetch(fetch);
    EXPECT_EQ(fetch.KabuTechFileName, "株テク(20240315)");
    // Changing the date after the preparation alters line one of the first site's list alone. The
    // file names were already built from today, and the second site's list is still dated
    // 20240315.
    fetch.FileDate = "20240314";
    RunMinSub3Fetch(fetch);
    EXPECT_EQ(ReadFile("株テク(20240315).cmp"), "20240314\r\n7203,6758\r\n\r\n");
    EXPECT_EQ(ReadFile("みんな(20240315).cmp"), "20240315\r\n7203,6758\r\n6501,8306\r\n");
    // With both lists written, Before.cmp names the one from the second site.
    EXPECT_EQ(BeforeLine(), DataPathOf("みんな(20240315).cmp"));
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST_F(RecommendedFetchTest, NoAddressAFailedPageOrAnUnsafeNameWritesNothing) {
    TMinSub3Fetch fetch;
    PrepareMinSub3Fetch(fetch);
    RunMinSub3Fetch(fetch);  // no addresses set
    // The first address leads to a page the server has no route for, the second is not a web
    // address at all.
    SetSites(server_.Url("/none"), "file:///etc/passwd");
    RunMinSub3Fetch(fetch);
    // With the first site switched off, the run is left with the file address alone.
    fetch.GetFromKabuTech = false;
    RunMinSub3Fetch(fetch);
    server_.Route("/kt/contents/compare/rbuy.php", Page("x"));
    server_.Route("/kt/contents/compare/rsell.php", Page("x"));
    SetSites(server_.Url("/kt"), "");
    fetch.GetFromKabuTech = true;
    fetch.KabuTechFileName = "../escape";
    RunMinSub3Fetch(fetch);
    EXPECT_TRUE(ListCmpFiles().empty());
    // The name given would resolve to the folder above the program folder, so that folder is
    // checked directly.
    EXPECT_FALSE(std::filesystem::exists(Program().parent_path() / "escape.cmp"));
    // None of the four runs may raise a message: a fetch that yields nothing ends silently.
    EXPECT_TRUE(Messages.Texts().empty());
}

}  // namespace
