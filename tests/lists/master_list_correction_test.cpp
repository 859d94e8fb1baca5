/*
 * Runs the correction of the stock master list with scripted answers and small vendor files.
 * Choice 1 corrects names and sectors, 2 the Nikkei 225 marks and 3 the delisted marks. Each test
 * starts from eight made-up issues written straight into the tables; Click queues the answer,
 * stands in for the file dialog and presses the button. The results are then read from the
 * messages, the tables, Kabu.lst and the log change.txt. Where a run is refused, cancelled or
 * fails, the raw bytes of both tables are compared with a copy taken before.
 */
#include "lists/master_list_correction.h"

#include "controls/dialog_runner.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "fixtures/sample_data.h"
#include "fixtures/registry_fixture.h"
#include "lists/list_state_fixture.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QDialog>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One issue as SetUp writes it into the two tables. Sijo 5 marks an index. Nikkei is 0 for no
// membership, 1 for the 225 only, 2 for the 300 only and 3 for both.
struct TIssue {
    int16_t Code;
    const char* Name;
    const char* Formal;
    int8_t Sijo;
    int8_t Gyoshu;
    int8_t Nikkei;
};

// Index i + 1 holds kIssues[i].
const TIssue kIssues[] = {
    {1301, "見本水産", "見本水産株式会社", 1, 1, 0},
    {1330, "見本ETF", "見本上場投信", 1, 0, 0},
    {2001, "見本指数", "見本指数", 5, 0, 0},  // an index
    {6758, "架空電子", "架空電子グループ株式会社", 1, 17, 0},
    {7203, "見本自工", "見本自工株式会社", 1, 5, 0},
    {9432, "見本通信", "見本電信電話株式会社", 1, 32, 3},
    {9433, "架空通信", "架空通信株式会社", 1, 32, 2},
    {8001, "", "", 1, 0, 0},  // no names yet
};
// Entry numbers, one more than the position in kIssues: 6758 is kIssues[3] and so entry 4. They
// must be changed together with the order of the table.
constexpr int32_t kIndex6758 = 4, kIndex7203 = 5, kIndex9432 = 6, kIndex9433 = 7, kIndex8001 = 8;

// The issues exist in memory only. Kabu.lst is not there until a correction or a test saves it, so
// an empty KabuList means that nothing was written.
class MasterListCorrectionTest : public TListStateTest<RegistryFolderTest> {
protected:
    void SetUp() override {
        // Comes first because it empties the tables and sets data kind 3, the stock data that may
        // be saved as Kabu.lst.
        TListStateTest::SetUp();
        fs::create_directories(Program() / "Data");
        fs::create_directories(Program() / "chokan");
        Settings.DataDir = PathText(Program() / "Data");
        Settings.ChokanDir = PathText(Program() / "chokan");
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(kIssues)); ++i) {
            const TIssue& issue = kIssues[i];
            TMeigaraRec& rec = MeigaraList->Rec[i + 1];
            rec.Code = issue.Code;
            rec.Name = issue.Name;
            rec.FormalName = issue.Formal;
            rec.GyoshuCode = issue.Gyoshu;
            MeigaraInfo->Rec[i + 1].Sijo = issue.Sijo;
            MeigaraInfo->Rec[i + 1].NikkeiKind = issue.Nikkei;
        }
        // Set by hand, since no list file is loaded that would give the count.
        MeigaraCount = static_cast<int32_t>(std::size(kIssues));
    }

    std::string DataPath(const char* name) const { return PathText(Program() / "Data" / SysPath(name)); }
    // Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
    // value.
    std::string Write(const char* name, const std::string& contents) const {
        const std::string path = DataPath(name);
        EXPECT_TRUE(WriteFileAtomically(SysPath(path), contents));
        return path;
    }
    // The result of reading is not checked, so a missing file and an empty one both come back as
    // an empty string. Where the difference matters, a test asks fs::exists.
    static std::string Read(const std::string& path) {
        std::string contents;
        ReadWholeFile(SysPath(path), contents);
        return contents;
    }
    std::string KabuList() const { return Read(PathText(Program() / "Kabu.lst")); }
    // Copies both blocks whole, unused slots included, so a change to any entry or field shows in
    // one comparison.
    static std::vector<uint8_t> MasterBytes() {
        std::vector<uint8_t> bytes(sizeof(TMeigaraListBlock) + sizeof(TMeigaraInfoBlock));
        std::memcpy(bytes.data(), MeigaraList, sizeof(TMeigaraListBlock));
        std::memcpy(bytes.data() + sizeof(TMeigaraListBlock), MeigaraInfo, sizeof(TMeigaraInfoBlock));
        return bytes;
    }
    static const TMeigaraRec& Rec(int32_t i) { return MeigaraList->Rec[i]; }

    // Runs the button with the answer to the first question and the file the dialog gives.
    void Click(const char* answer, const std::string& chosen = std::string()) {
        // The second value tells whether the question was cancelled; here it is always answered.
        Messages.InputAnswers.push_back({answer, false});
        // The file runner notes what was asked for and returns the prepared path. An empty path
        // stands for a cancelled dialog. Both runners are replaced only until Click returns.
        TScopedDialogRunners runners([](QDialog&) { return 0; }, [this, chosen](const TFileRequest& request) {
            Requests.push_back(request);
            return chosen;
        });
        ShuseiOfListClick();
    }
    std::string LastMessage() const {
        const std::vector<std::string> texts = Messages.Texts();
        // Without a message this gives an empty text, so the comparison fails cleanly instead of
        // calling back() on an empty vector.
        return texts.empty() ? std::string() : texts.back();
    }

    TRecordingMessageHandler Messages;
    std::vector<TFileRequest> Requests;

private:
    // Declared after Messages and so destroyed first, while the handler it points to still exists.
    TScopedMessageHandler scoped_{&Messages};
};

TEST_F(MasterListCorrectionTest, OnlyTheThreeChoicesAreTaken) {
    const std::vector<uint8_t> before = MasterBytes();
    for (const char* answer : {"4", "0", "x"}) {
        Messages.Clear();
        Click(answer);
        ASSERT_EQ(1u, Messages.Inputs.size());
        EXPECT_EQ("修正項目No.を入力", Messages.Inputs[0].Title);
        EXPECT_EQ("1", Messages.Inputs[0].Text);
        EXPECT_EQ((std::vector<std::string>{"1-3のみです。"}), Messages.Texts()) << answer;
    }
    // A cancelled question asks nothing more.
    Messages.Clear();
    // The text is a valid choice but the cancel flag is set, and the flag must win. Click cannot
    // be used here, because it never cancels.
    Messages.InputAnswers.push_back({"2", true});
    ShuseiOfListClick();
    EXPECT_TRUE(Messages.Texts().empty());
    EXPECT_EQ(before, MasterBytes());
    EXPECT_TRUE(KabuList().empty());
}

TEST_F(MasterListCorrectionTest, DayFileMarksTheIssuesItLacksDelisted) {
    // 7203 starts as delisted but is in the day file, so the run has to clear marks as well as set
    // them.
    MeigaraList->Rec[kIndex7203].Haishi = 1;
    // The five-digit code and the blank line must not make the file faulty.
    const std::string day = Write("20040315.txt", "1330,x\r\n7203,20040315,100\r\n72030,x\r\n\r\n");
    Write("change.txt", "old log\r\n");
    Click("3", day);
    ASSERT_EQ(1u, Requests.size());
    EXPECT_EQ(ToQt(Settings.ChokanDir.Str()), Requests[0].Folder);
    EXPECT_TRUE(Requests[0].Filter.endsWith(QStringLiteral("(*.txt)")));
    const std::vector<std::string> texts = Messages.Texts();
    ASSERT_EQ(4u, texts.size());
    EXPECT_EQ("Kabu.lstの上場廃止銘柄を修正します。\r\nファイル : " + day + "\r\nいいですか？", texts[2]);
    EXPECT_EQ("Kabu.lstの更新を終了しました。\r\n\r\n上場廃止銘柄のみです。", texts[3]);

    // 6758 and the two 9400s are gone; 1301 and 1330 (low codes) and the index never are.
    for (int32_t i = 1; i <= 8; ++i) {
        // 8001 is not in the file either, so it is marked like the others although it has no name
        // yet.
        const bool delisted = i == kIndex6758 || i == kIndex9432 || i == kIndex9433 || i == kIndex8001;
        EXPECT_EQ(delisted ? 1 : 0, Rec(i).Haishi) << Rec(i).Code;
    }
    // The code 0 of an unused slot is not in the file, but the slot must not be taken for a
    // delisted issue.
    EXPECT_EQ(0, MeigaraList->Rec[100].Haishi);  // an empty slot
    EXPECT_EQ("", Read(DataPath("change.txt")));
    // Emptying the tables and loading them again proves that the marks reached Kabu.lst and not
    // just the memory.
    ClearMeigaraTables();
    ASSERT_EQ(8, LoadKabuList(PathText(Program())));
    EXPECT_EQ(1, Rec(kIndex6758).Haishi);
    EXPECT_EQ(0, Rec(kIndex7203).Haishi);
}

TEST_F(MasterListCorrectionTest, NikkeiFileMarksItsIssues225Only) {
    MeigaraList->Rec[kIndex9432].Haishi = 0;
    // Of these lines only 9432, with a blank before it, and 6758 name issues of the list. Text, a
    // short number, a blank line and the unknown 1234 are passed over, so the count is 2.
    Write("日経225.txt", " 9432 見本通信\r\n6758\r\nabcd\r\n12\r\n\r\n1234\r\n");
    // No file is handed over, because this choice reads a fixed name in the data folder.
    Click("2");
    const std::string path = DataPath("日経225.txt");
    EXPECT_EQ((std::vector<std::string>{"日経225.txtで、Kabu.lstの日経225銘柄を修正します。",
                                        "Kabu.lstの日経２２５銘柄をチェックします。\r\nファイル : " + path +
                                            "\r\nいいですか？",
                                        "日経２２５銘柄のチェックを終了(銘柄数=2)"}),
              Messages.Texts());
    // The kind goes from 3 to 1 for 9432, from 2 to 0 for 9433 and from 0 to 1 for 6758: being in
    // the file gives 1, not being in it gives 0.
    EXPECT_EQ(1, MeigaraInfo->Rec[kIndex9432].NikkeiKind);  // 225 and 300 before
    EXPECT_EQ(0, MeigaraInfo->Rec[kIndex9433].NikkeiKind);  // 300 only, not in the file
    EXPECT_EQ(1, MeigaraInfo->Rec[kIndex6758].NikkeiKind);
    EXPECT_FALSE(KabuList().empty());

    // Without the file nothing changes.
    fs::remove(SysPath(path));
    const std::vector<uint8_t> before = MasterBytes();
    Messages.Clear();
    Click("2");
    EXPECT_EQ("指定のファイル(" + path + ")がありません。", LastMessage());
    EXPECT_EQ(before, MasterBytes());
}

TEST_F(MasterListCorrectionTest, TheSampleFolderHasFiveNikkeiMembers) {
    TSampleDataInfo info;
    std::string error;
    ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
    // Replaces the eight issues of SetUp by the list of the sample folder.
    MeigaraCount = LoadMeigaraList();
    ASSERT_EQ(info.IssueCount, MeigaraCount);
    Click("2");
    EXPECT_EQ("日経２２５銘柄のチェックを終了(銘柄数=5)", LastMessage());
}

TEST_F(MasterListCorrectionTest, IssueInformationCorrectsNamesAndSectorsAndLogsSectorChanges) {
    fs::create_directories(Program() / "chokan" / SysPath("銘柄情報"));
    MeigaraList->Rec[kIndex6758].Haishi = 1;
    // "A" then 40 double-byte characters: 81 bytes.
    std::string longName = "A";
    for (int i = 0; i < 40; ++i) longName += "株";
    // Field 3 is the formal name and field 4 the sector. The lines cover an empty name, a changed
    // name and sector, a sector that is no number, an issue without names and one that changes
    // nothing.
    const std::string file = Write("i20060608.txt", "6758,x,,12\r\n"
                                                    "7203,x,見本自動車工業株式会社,16\r\n"
                                                    "1301,x, 見本水産株式会社 ,abc\r\n"
                                                    "8001,x," + longName + ",7\r\n"
                                                    "9432,x,見本電信電話株式会社,32\r\n");
    Click("1", file);
    ASSERT_EQ(1u, Requests.size());
    EXPECT_TRUE(Requests[0].Folder.endsWith(ToQt(std::string("chokan/銘柄情報"))));
    EXPECT_TRUE(Requests[0].Filter.endsWith(QStringLiteral("(i????????.txt)")));
    EXPECT_EQ("Kabu.lstの更新を終了しました。", LastMessage());

    EXPECT_EQ(0, Rec(kIndex6758).Haishi);  // field 3 empty: only the mark
    EXPECT_EQ("架空電子グループ株式会社", Rec(kIndex6758).FormalName.Str());
    // The 12 in the file is ignored too, because the name before it is empty.
    EXPECT_EQ(17, Rec(kIndex6758).GyoshuCode);
    EXPECT_EQ("見本自動車工業株式会社", Rec(kIndex7203).FormalName.Str());
    EXPECT_EQ("見本自工", Rec(kIndex7203).Name.Str());
    EXPECT_EQ(16, Rec(kIndex7203).GyoshuCode);
    EXPECT_EQ(1, Rec(1).GyoshuCode);  // no sector number
    // Cut to whole characters: 59 of 60 bytes, and the short name 11 of 12.
    EXPECT_EQ(longName.substr(0, 59), Rec(kIndex8001).FormalName.Str());
    // The short name is filled from the formal one only because it was empty; 7203 keeps its own.
    EXPECT_EQ(longName.substr(0, 11), Rec(kIndex8001).Name.Str());
    EXPECT_EQ(7, Rec(kIndex8001).GyoshuCode);
    // Each line has the code, the old and the new sector in three digits and the short name, in
    // the order of the file. 1301 is logged with 000 although its sector stays 1. 6758 and 9432
    // have no line.
    EXPECT_EQ("7203 005 016 見本自工\r\n"
              "1301 001 000 見本水産\r\n"
              "8001 000 007 " + longName.substr(0, 11) + "\r\n",
              Read(DataPath("change.txt")));
}

TEST_F(MasterListCorrectionTest, AFaultyFileChangesAndWritesNothing) {
    // Writes Kabu.lst first, so that there is a file whose contents can be seen to stay the same.
    SaveMeigaraList(false);
    Write("change.txt", "old log\r\n");
    const std::string kabu = KabuList();
    const std::vector<uint8_t> before = MasterBytes();
    const std::string tooLong(300, '1');
    struct Case {
        const char* Answer;
        std::string Contents;
        const char* Reason;
    };
    // In the first case two good lines come before the faulty third. Nothing of them may remain,
    // so the whole file has to be checked before a change counts.
    const Case cases[] = {
        {"1", "7203,x,見本自動車,16\r\n6758,x,架空電子,12\r\n9432,x,見本通信,99\r\n", "3行目: 業種番号が1-41の範囲外です。"},
        {"1", "7203,x,見本自動車,-1\r\n", "1行目: 業種番号が1-41の範囲外です。"},
        {"3", "7203,x\r\n" + tooLong + "\r\n", "2行目: 行が長すぎます。"},
    };
    for (const Case& c : cases) {
        Messages.Clear();
        Requests.clear();
        const std::string file = Write("i20060608.txt", c.Contents);
        Click(c.Answer, file);
        EXPECT_EQ("ファイル(" + file + ")を読み込めませんでした。\r\n" + c.Reason, LastMessage());
        EXPECT_EQ(before, MasterBytes()) << c.Reason;
        EXPECT_EQ(kabu, KabuList());
        EXPECT_EQ("old log\r\n", Read(DataPath("change.txt")));
    }
    // A file that is not there.
    Messages.Clear();
    Click("3", DataPath("20991231.txt"));
    EXPECT_EQ("指定のファイルがありません。", LastMessage());
    EXPECT_EQ(before, MasterBytes());
}

TEST_F(MasterListCorrectionTest, AListThatCannotBeSavedIsPutBack) {
    // Only the stock lists are saved as Kabu.lst.
    Settings.DataKind = 0;
    const std::vector<uint8_t> before = MasterBytes();
    const std::string day = Write("20040315.txt", "7203,x\r\n");
    // Called directly, without the questions, to see the outcome itself. The marks must be taken
    // back when saving fails, and the log must not be written.
    const TCorrectionOutcome out = CorrectFromVendorFile(kCorrectDelisted, day, DataPath("change.txt"));
    EXPECT_FALSE(out.Ok);
    EXPECT_EQ("Kabu.lstを保存出来ませんでした。", out.Error);
    EXPECT_EQ(before, MasterBytes());
    EXPECT_FALSE(fs::exists(SysPath(DataPath("change.txt"))));
}

TEST_F(MasterListCorrectionTest, CancelledStepsChangeNothing) {
    const std::vector<uint8_t> before = MasterBytes();
    const std::string day = Write("20040315.txt", "7203,x\r\n");
    // The dialog cancelled, then the confirmation cancelled.
    Click("3");
    // Two messages came before the dialog; the third, the confirmation, must not appear without a
    // file.
    EXPECT_EQ(2u, Messages.Texts().size());
    Messages.Clear();
    // One answer for each message in turn: the two before the dialog are accepted and the
    // confirmation is cancelled. The fourth message, which reports the end, must then be missing.
    Messages.Answers = {TMsgAnswer::Ok, TMsgAnswer::Ok, TMsgAnswer::Cancel};
    Click("3", day);
    EXPECT_EQ(3u, Messages.Texts().size());
    EXPECT_EQ(before, MasterBytes());
    EXPECT_TRUE(KabuList().empty());
}

}  // namespace
