/*
 * Runs the data-adding form's logic without its window. DpacFormActivate fills DpacFormState from
 * Settings, a test changes fields as a user would, DpacExecute carries out one page and answers
 * Stay or Close, and DpacFormDestroy puts back what the activation saved. These states and the
 * loaded lists are globals, so each activation is paired with a destroy before the next one.
 * Messages go to a recording handler, and results are read back from files in the sample folder.
 */
#include "packs/dpac_form_actions.h"

#include "core/main_ini.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_format.h"
#include "data/pack_series.h"
#include "data/pack_table.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "fixtures/sample_folder_test.h"
#include "packs/dpac_file_actions.h"
#include "packs/dpac_form_state.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR and LF as stored, so comparisons are byte for byte. A file that cannot be
// opened gives empty text, not an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool HasText(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

class DpacFormActions : public SampleFolderTest {
protected:
    void SetUp() override {
        SampleFolderTest::SetUp();
        Settings.ReadDataWithinChartFlag = false;
        DpacFormState = TDpacFormState{};
        // Page 2 opens the add page; the test of the link command sets 4 instead.
        MainState.DpacFormPage = 2;
    }
    void TearDown() override {
        // A registered handler may hold a reference to a test's local, such as the counter opened,
        // so it must not stay registered after the test ends.
        RegisterModalForm("TDpacFileForm", nullptr);
        DpacFormState = TDpacFormState{};
        SampleFolderTest::TearDown();
    }
    // The first issue's bar count, loaded as the program loads it.
    int32_t LoadIssue(int32_t index) {
        bool ok = false;
        const int32_t bars = LoadKabukaData(0, "", index, ok);
        EXPECT_TRUE(ok);
        // Records count from 1, so this count is also the index of the last bar; WriteDayFile and
        // the registering test use it that way.
        return bars;
    }
    // A vendor day file the day after the sample's last day: the first issue, and code
    // newCode that the list lacks. Returns its name in folder "day".
    std::string WriteDayFile(int32_t newCode) {
        const int32_t count = LoadIssue(1);
        last_ = KabukaData->Rec[count].Date.Str();
        // Raises the two-digit year by one and appends 0105, so a last bar of 240930 would give
        // 250105, later than the whole series. The year must lie between 09 and 98 for the result
        // to keep six digits.
        const std::string next = std::to_string(std::stoi(last_.substr(0, 2)) + 1) + "0105";
        next_ = next;
        const std::string name = "20" + next + ".txt";
        fs::create_directories(Program() / "day");
        const std::string code = std::to_string(MeigaraList->Rec[1].Code);
        // Both lines carry the same date. The fourth price of the second line, 505, is the close
        // that the registering test reads back.
        EXPECT_TRUE(WriteFileAtomically(Program() / "day" / name,
                                        "20" + next + "," + code + ",t1,1200,1300,1150,1250,4200\r\n" + "20" +
                                            next + "," + std::to_string(newCode) + ",t1,500,510,490,505,1000\r\n"));
        // Has to be set before DpacFormActivate, which offers this folder as DpacInDir when the
        // source number is 1.
        Settings.DataDotComDir = PathText(Program() / "day");
        return name;
    }
    // Filled by WriteDayFile; next_ is the six-digit date expected on the new issue's bar.
    std::string last_, next_;
};

TEST_F(DpacFormActions, StoredSourceNumbersAreNormalisedAndWithoutASourceNothingIsAdded) {
    // 1 and 5 stay as they are, 10, 11 and 12 become 1, 4 and 2, and the unknown 7 and the
    // negative -3 fall to 0, which stands for no source.
    const std::pair<int32_t, int32_t> cases[] = {{1, 1}, {5, 5}, {10, 1}, {11, 4}, {12, 2}, {7, 0}, {0, 0}, {-3, 0}};
    for (const auto& [stored, expected] : cases) EXPECT_EQ(NormalizeKabukaSourceNo(stored), expected) << stored;

    Settings.KabukaSourceNo = 11;
    DpacFormActivate();
    EXPECT_EQ(Settings.KabukaSourceNo, 4);
    // The form's choice is the normalised number less one: 4 gives 3, and 0 gives -1 for nothing
    // chosen.
    EXPECT_EQ(DpacFormState.KabukaDataFrom, 3);
    EXPECT_EQ(DpacFormState.KabukaDataSorceName, "T20120101.csv");
    DpacFormDestroy();

    Settings.KabukaSourceNo = 7;
    DpacFormActivate();
    EXPECT_EQ(Settings.KabukaSourceNo, 0);
    EXPECT_EQ(DpacFormState.KabukaDataFrom, -1);
    EXPECT_EQ(DpacFormState.KabukaDataSorceName, "");

    // The pack file's bytes are kept for comparison, so a refusal that still wrote to the file
    // would fail despite the right message.
    const std::string before = ReadAll(Program() / "QPAC" / "Q03");
    TRecordingMessageHandler messages;
    // Declared after the recorder it points to, so that it is destroyed first and the recorder is
    // never left in use after its end.
    TScopedMessageHandler scoped(&messages);
    EXPECT_EQ(DpacExecute(DpacTabAdd), TDpacExecuteResult::Stay);
    EXPECT_TRUE(HasText(messages.Texts(), "株価のデータソースが不正です。データソースを選んでください。"));
    EXPECT_EQ(ReadAll(Program() / "QPAC" / "Q03"), before);
    DpacFormDestroy();
}

TEST_F(DpacFormActions, ActivationFillsTheAddPageFromTheDataKindsFiles) {
    DpacFormActivate();
    EXPECT_EQ(DpacFormState.DpacOutName, "Q03");
    EXPECT_EQ(DpacFormState.DpacErrDir, JoinPath(Settings.DataDir.Str(), "QPACERR.LST"));
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // sample's own figures open.
    EXPECT_EQ(DpacFormState.QpacFileSize.rfind(" ﾌｧｲﾙｻｲｽﾞ(", 0), 0u) << DpacFormState.QpacFileSize;
    EXPECT_EQ(DpacFormState.LinkFile, "Sinyo.DAT");
    EXPECT_EQ(DpacFormState.ActivePage, DpacTabAdd);
    DpacFormDestroy();

    // Data kind 5: the DPAC error list and the header of the DPAC file.
    const fs::path dpac = Program() / "DPAC";
    fs::create_directories(dpac);
    // The 300 given here comes back as the second figure of the size text below; a new file has no
    // entries in use, hence 0/300.
    ASSERT_TRUE(CreatePackFile(5, PathText(dpac / "K07"), 20, 300, 10));
    Settings.DataKind = 5;
    Settings.DpacDir = PathText(dpac);
    Settings.DpacDayFile = "K07";
    DpacFormActivate();
    EXPECT_EQ(DpacFormState.DpacErrDir, JoinPath(Settings.DataDir.Str(), "DPACERR.LST"));
    EXPECT_EQ(DpacFormState.DpacOutName, "K07");
    EXPECT_EQ(DpacFormState.DpacOutdir, PathText(dpac));
    EXPECT_EQ(DpacFormState.QpacFileSize, " ﾌｧｲﾙｻｲｽﾞ(0/300)");
    DpacFormDestroy();
}

TEST_F(DpacFormActions, AutoErrListTakesCodeMarketAndNameOfEachErrorLine) {
    // Code and name follow each other in an error line without a separator, so the name's size in
    // bytes matters. In CP932 the three half-width kana take 3 bytes, the two kanji 4 and ABC 3.
    const std::string name10 = "ﾃｽﾄ銘柄ABC";  // ten bytes
    ASSERT_EQ(name10.size(), 10u);
    ASSERT_TRUE(WriteFileAtomically(SysPath(JoinPath(Settings.DataDir.Str(), "QPACERR.LST")),
                                    "1234" + name10 + "  2  20240105.txt 市場 がありません。 \r\n" +
                                        "5678ABCDEFGHIJ  12  x\r\n"));
    ASSERT_TRUE(WriteAutoErrList());
    // The name is written twice, the market number loses its padding, and the file name and reason
    // at the end of the error line are dropped.
    EXPECT_EQ(ReadAll(SysPath(JoinPath(Settings.DataDir.Str(), "AutoErr.lst"))),
              "1234,,1,2,,," + name10 + "," + name10 + "\r\n5678,,1,12,,,ABCDEFGHIJ,ABCDEFGHIJ\r\n");
}

TEST_F(DpacFormActions, TheExchangeMarginFolderFillsFiveBoxes) {
    const fs::path folder = Program() / "tosho";
    fs::create_directories(folder);
    // Seven matching files for five boxes, and below them one that does not match, test both the
    // limit and the pattern.
    for (int i = 1; i <= 7; ++i)
        ASSERT_TRUE(WriteFileAtomically(folder / ("SYUMATSU2024010" + std::to_string(i) + ".TXT"), "x"));
    ASSERT_TRUE(WriteFileAtomically(folder / "other.txt", "x"));
    // The lower-case pattern finds the upper-case files, and the names come back in lower case, in
    // order and without their extension.
    const auto names = ListFolderFiles(PathText(folder), "syumatsu*.txt");
    EXPECT_EQ(names[0], "syumatsu20240101");
    EXPECT_EQ(names[4], "syumatsu20240105");

    Settings.ToshoSinyoDir = PathText(folder);
    // Source 4 makes the activation list ToshoSinyoDir; the import test at the end uses 3, which
    // leads to ChokanDir.
    Settings.SinyoDataSourceNo = 4;
    DpacFormActivate();
    EXPECT_EQ(DpacFormState.SinyoInDir, PathText(folder));
    EXPECT_EQ(DpacFormState.SinyoFName1, "syumatsu20240101");
    EXPECT_EQ(DpacFormState.SinyoFname5, "syumatsu20240105");
    DpacFormDestroy();
}

TEST_F(DpacFormActions, TheLinkCommandPinsThePageAndTheAddPageRestoresWhatItSaved) {
    MainState.DpacFormPage = 4;
    const uint8_t kind = Settings.DataKind;
    const int32_t pack = Settings.PackNo;
    DpacFormActivate();
    EXPECT_EQ(DpacFormState.ActivePage, DpacTabLink);
    {
        TRecordingMessageHandler messages;
        TScopedMessageHandler scoped(&messages);
        EXPECT_FALSE(DpacFormPageChanging());
        EXPECT_TRUE(HasText(messages.Texts(), "起動リンク時は他の操作は出来ません。"));
    }
    Settings.DataKind = 5;
    MainState.MeigaraIndex = 9;
    DpacFormDestroy();
    EXPECT_EQ(Settings.DataKind, 5) << "nothing is saved for the link command";
    // The destroy restored nothing, so the test itself puts both values back before its second
    // half.
    Settings.DataKind = kind;
    MainState.MeigaraIndex = 1;

    MainState.DpacFormPage = 2;
    DpacFormActivate();
    EXPECT_TRUE(DpacFormPageChanging());
    // Read after the activation and not taken from pack, because a pack number of 0 is expected to
    // end up as 1.
    const int32_t no = Settings.PackNo;
    const std::string name = PackTable->PackNames[no].Str();
    const int32_t files = PackTable->FilesPerRange[no];
    // The correction tab changes these while it works.
    Settings.DataKind = 5;
    // The number moves on while the entry at the old number is altered, so the restore has to go
    // by the number saved at activation, not by the current one.
    Settings.PackNo = no + 1;
    PackTable->PackNames[no] = "Q99";
    PackTable->FilesPerRange[no] = 0;
    MainState.MeigaraIndex = 7;
    DpacFormDestroy();
    EXPECT_EQ(Settings.DataKind, kind);
    EXPECT_EQ(Settings.PackNo, pack == 0 ? 1 : pack);
    EXPECT_EQ(PackTable->PackNames[no].Str(), name);
    EXPECT_EQ(PackTable->FilesPerRange[no], files);
    EXPECT_EQ(MainState.MeigaraIndex, 1);
}

// An unplaced issue that the management window cannot add (as with a full pack file): the
// loop ends after the second pass and names the issue.
TEST_F(DpacFormActions, AnAddThatCannotPlaceItsNewIssueEndsWithAMessage) {
    const std::string day = WriteDayFile(4998);
    int32_t opened = 0;
    // This handler only counts and adds nothing, so the issue is still unplaced on the second
    // pass. A count of 1 shows that the window is not opened again.
    RegisterModalForm("TDpacFileForm", [&opened] { ++opened; });
    Settings.KabukaSourceNo = 1;
    Settings.NotAddTaishoMeishoGaikokuFlag = true;
    DpacFormActivate();
    // The form starts with the flag off although the setting is on, and the last check expects the
    // setting to be on after the destroy, so the form's value must not overwrite it.
    EXPECT_FALSE(DpacFormState.NotAddTaishoMeishoGaikoku);
    DpacFormState.DpacFname1 = day;
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    EXPECT_EQ(DpacExecute(DpacTabAdd), TDpacExecuteResult::Close);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(HasText(messages.Texts(), "4998")) << ::testing::PrintToString(messages.Texts());
    DpacFormDestroy();
    EXPECT_TRUE(Settings.NotAddTaishoMeishoGaikokuFlag);
}

// The sample folder: the new issue is added by the management window's page 2, and the
// repeated run gives it the day's bar.
TEST_F(DpacFormActions, TheAddRegistersTheNewIssueAndAddsItsDay) {
    const std::string day = WriteDayFile(4997);
    // Activating the management window does the registration by itself. closeNow is not looked at
    // afterwards, as there is no window here to close.
    RegisterModalForm("TDpacFileForm", [] {
        bool closeNow = false;
        DpacFileFormActivate(closeNow);
    });
    Settings.KabukaSourceNo = 1;
    DpacFormActivate();
    EXPECT_EQ(DpacFormState.DpacInDir, PathText(Program() / "day"));
    DpacFormState.DpacFname1 = day;
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    EXPECT_EQ(DpacExecute(DpacTabAdd), TDpacExecuteResult::Close) << ::testing::PrintToString(messages.Texts());
    EXPECT_EQ(DpacNewIssueCount, 0);
    DpacFormDestroy();

    // The list is loaded again from disk, so the check covers what the add wrote and not what was
    // left in memory.
    ASSERT_EQ(LoadMeigaraList(), info_.IssueCount + 1);
    MeigaraCount = info_.IssueCount + 1;
    // Records start at 1, so 0 can stand for not found; the loop ends at the first match.
    int32_t index = 0;
    for (int32_t i = 1; i <= MeigaraCount && index == 0; ++i)
        if (MeigaraList->Rec[i].Code == 4997) index = i;
    ASSERT_GT(index, 0) << "the new issue is in the list";
    // Loaded again before LoadIssue, so that the new issue's bars are looked up with the pack
    // table as it is after the add.
    LoadPackList();
    const int32_t bars = LoadIssue(index);
    ASSERT_GT(bars, 0);
    EXPECT_EQ(KabukaData->Rec[bars].Date.Str(), next_);
    EXPECT_FLOAT_EQ(KabukaData->Rec[bars].Close, 505);
}

TEST_F(DpacFormActions, TodaysDayFileIsProposedOnlyWhenItExists) {
    const fs::path day = Program() / "day";
    fs::create_directories(day);
    const std::string folder = PathText(day);
    // The folder is still empty, so even a valid source and date propose nothing.
    EXPECT_EQ(ProposedDayFileName(1, "240105", folder), "");
    ASSERT_TRUE(WriteFileAtomically(day / "20240105.TXT", "x"));
    ASSERT_TRUE(WriteFileAtomically(day / "T240105.lzh", "x"));
    ASSERT_TRUE(WriteFileAtomically(day / "19991231.csv", "x"));
    ASSERT_TRUE(WriteFileAtomically(day / "20240105_stockT.csv", "x"));
    // Paths find their file in any letter case.
    EXPECT_EQ(ProposedDayFileName(1, "240105", folder), "20240105.Txt");
    // Source 2 gives a mask, not the name of the file that was found, 20240105_stockT.csv.
    EXPECT_EQ(ProposedDayFileName(2, "240105", folder), "20240105_*****.csv");
    EXPECT_EQ(ProposedDayFileName(3, "240105", folder), "T240105.lzh");
    // The century follows from the two-digit year: 99 gives 1999, where 24 gave 2024.
    EXPECT_EQ(ProposedDayFileName(5, "991231", folder), "19991231.csv");
    // Source 0 proposes nothing although files for that date are there.
    EXPECT_EQ(ProposedDayFileName(0, "240105", folder), "");
}

// The pages' sites are settings with defaults; a setting that is no plain http or https
// host opens nothing.
TEST_F(DpacFormActions, WebPagesAreBuiltFromTheSiteSettings) {
    const std::string tosho = "/markets/statistics-equities/margin/05.html";
    EXPECT_EQ(DpacWebPageUrl(TDpacWebPage::ToshoMargin), "https://www.jpx.co.jp" + tosho);
    EXPECT_EQ(DpacWebPageUrl(TDpacWebPage::SourceHome), "") << "no source selected";
    DpacFormState.KabukaDataFrom = 2;
    EXPECT_EQ(DpacWebPageUrl(TDpacWebPage::SourceHome), "https://finance.yahoo.co.jp/");
    struct TCase {
        const char* Setting;
        std::string Url;
    };
    // A trailing slash on the host is not doubled when the path is joined. An empty setting gives
    // an empty address and does not fall back to the default; other schemes, a path with a query
    // and a user name before the host are refused as well.
    const TCase cases[] = {
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080" + tosho},
        {"https://exchange.example", "https://exchange.example" + tosho},
        {"", ""},
        {"file:///etc", ""},
        {"javascript:alert(1)", ""},
        {"https://exchange.example/x?y=", ""},
        {"https://user@exchange.example", ""},
        {"ftp://exchange.example", ""},
    };
    for (const TCase& c : cases) {
        // Every case overwrites the same key, and the next call has to see the new value with no
        // activation in between.
        TIniFile(MainIniFileName()).WriteString("data", "toshomarginads", c.Setting);
        EXPECT_EQ(DpacWebPageUrl(TDpacWebPage::ToshoMargin), c.Url) << c.Setting;
    }
    TIniFile(MainIniFileName()).WriteString("data", "localsource1ads", "https://vendor.example");
    // The setting has no trailing slash, and the address for the top page gains one.
    EXPECT_EQ(DpacWebPageUrl(TDpacWebPage::VendorTop), "https://vendor.example/");
    TIniFile(MainIniFileName()).WriteString("data", "ipoportalads", "https://portal.example");
    EXPECT_EQ(DpacWebPageUrl(TDpacWebPage::Ipo), "https://portal.example/ipo/");
}

// The margin page imports the sample folder's vendor margin file from the folder the
// activation proposes, and the margin file takes its balances.
TEST_F(DpacFormActions, TheMarginPageImportsTheSampleVendorFile) {
    std::string marginName;
    // Takes a file whose name begins with a lower-case z. The order of a directory walk is
    // unspecified, so with several such files the last one visited is used.
    for (const auto& entry : fs::directory_iterator(SysPath(Settings.ChokanDir.Str())))
        if (entry.path().filename().string().rfind('z', 0) == 0) marginName = entry.path().filename().string();
    ASSERT_FALSE(marginName.empty());
    const fs::path marginFile = SysPath(JoinPath(Settings.SinyoDir.Str(), "Sinyo.Dat"));
    // Must be read before the import, as the final check compares the margin file with these
    // bytes.
    const std::string before = ReadAll(marginFile);
    Settings.SinyoDataSourceNo = 3;
    MainState.SinyoDataOpen = true;  // the program opens the margin file at start-up
    DpacFormActivate();
    EXPECT_EQ(DpacFormState.SinyoInDir, Settings.ChokanDir.Str());
    DpacFormState.SinyoFName1 = marginName;
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    EXPECT_EQ(DpacExecute(DpacTabSinyo), TDpacExecuteResult::Close) << ::testing::PrintToString(messages.Texts());
    DpacFormDestroy();
    // MainState is global, so the flag set for this test is cleared again.
    MainState.SinyoDataOpen = false;
    EXPECT_NE(ReadAll(marginFile), before);
}

}  // namespace
