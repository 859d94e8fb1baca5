/*
 * Tests how pending issues reach the pack file, the issue list and the company and credit records.
 * MakePack writes a full pack and loads its figures into DpacFileState, Pending fills the rows to
 * add, and ListEntry prepares the list. AppendNewMeigaraToPack, ApplyNewMeigaraRows and
 * AddNewMeigaraSideRecords are tested one by one, while AddNewMeigaraToPac is checked for the pack
 * and the list together. They all share the rows in DpacFileState, so changes one step makes to a
 * row are seen by the next.
 */
#include "packs/new_meigara_add.h"

#include "data/kigyo_records.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_format.h"
#include "data/pack_install.h"
#include "data/record_files.h"
#include "data/sinyo_records.h"
#include "data/small_file_fixture.h"
#include "packs/pending_meigara.h"
#include "platform/message_handler.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32_t R = 14;  // QPAC day record

// Leaves out the beeps, so that only message texts are compared.
std::vector<std::string> Texts(const TRecordingMessageHandler& m) {
    std::vector<std::string> t;
    for (const auto& e : m.Events)
        if (!e.IsBeep) t.push_back(e.Request.Text);
    return t;
}

// Reads a word stored low byte first. The casts matter because char may be signed: 4999 is hex
// 1387, and its low byte 87 would otherwise count as negative and spoil the result.
int Word(const std::string& b, std::size_t at) {
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}

class NewMeigaraAddTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        DpacFileState = TDpacFileState{};
        Settings.DataKind = 3;
        Settings.QpacDir = DirText();
        // The side files count as closed unless a test opens them itself.
        MainState.KigyoDataOpen = MainState.SinyoDataOpen = false;
    }
    // The hook can refer to local variables of a test that has ended, so it is removed first.
    void TearDown() override {
        SetPackInstallHook(nullptr);
        CloseKigyoFiles();
        MainState.KigyoDataOpen = MainState.SinyoDataOpen = false;
        DpacFileState = TDpacFileState{};
        SmallFileTest::TearDown();
    }
    // Q03: P = 4 slots all used (codes 1301, 6758, 7203 market 1 and 9984 market 0), Q = 2,
    // W = 13; each block's days hold a pattern so that copies can be told apart.
    void MakePack() {
        const std::string path = (Dir() / "Q03").string();
        ASSERT_TRUE(CreatePackFile(3, path, 4, 2, 13));
        std::string b = Read("Q03");
        const TPackLayout layout(4, 2, 13, R);
        const int codes[] = {1301, 6758, 7203, 9984};
        const int markets[] = {1, 1, 1, 0};
        for (int k = 1; k <= 4; ++k) {
            // Slots count from 1, but the layout returns offsets from 0 that index the bytes
            // directly.
            char* e = b.data() + layout.CodeEntryPos(k);
            e[0] = static_cast<char>(codes[k - 1] & 0xFF);
            e[1] = static_cast<char>(codes[k - 1] >> 8);
            e[2] = static_cast<char>(markets[k - 1]);
            char* block = b.data() + layout.BlockPos(k);
            std::memcpy(block, "ISSUE   ", 8);
            // At the same place in two neighbouring blocks the bytes differ by 16. The first day
            // byte of slot 3 is 3 x 16 + 13 = 61.
            for (int d = 13; d < 13 + 2 * R; ++d) block[d] = static_cast<char>(k * 16 + d);
        }
        Write("Q03", b);
        DpacFileState.AddFname = "Q03";
        DpacFileState.AddInTextFname = PathText(Dir() / "QPACERR.LST");
        // Must come after the file and its name are in place, because it reads the pack and sets
        // AddNumP and FileLastIssue from it.
        AddFnameChange();
    }
    // Fills row k as if it had been entered by hand. The previous market is set to the same value
    // as the market, so a test that needs another one changes it afterwards.
    void Pending(int k, int code, int sijo, const std::string& name, uint8_t op = PendingOpAdd) {
        TDpacFileState& st = DpacFileState;
        // The rows must be set up once before one can be indexed; later calls keep the rows
        // already there.
        if (st.PendingMeigara.empty()) ClearPendingMeigara(st);
        TPendingMeigara& e = st.PendingMeigara[k];
        std::memset(&e, 0, sizeof e);
        e.Rec.Code = static_cast<int16_t>(code);
        e.Rec.Name = name;
        e.Rec.FormalName = name;
        e.Info.Sijo = static_cast<int8_t>(sijo);
        e.Info.PendingOp = op;
        e.Info.PendingMotoSijo = static_cast<uint8_t>(sijo);
        st.PendingCount = std::max(st.PendingCount, k);
        ShowNewMeigaraGrid(st, st.PendingCount);
    }
    // Writes the entry only and leaves the counts alone.
    void ListEntry(int i, int code, int sijo, const std::string& name) {
        MeigaraList->Rec[i].Code = static_cast<int16_t>(code);
        MeigaraList->Rec[i].Name = name;
        MeigaraInfo->Rec[i].Sijo = static_cast<int8_t>(sijo);
    }
};

TEST_F(NewMeigaraAddTest, TheNewSizeMustHoldTheUsedSlotsAndTheNewIssues) {
    MakePack();
    EXPECT_EQ(DpacFileState.AddNumP, "4");
    EXPECT_EQ(DpacFileState.FileLastIssue, 4);
    ListEntry(1, 1301, 1, "KYOKUYO");
    Pending(1, 4999, 4, "ABC");
    Pending(2, 5001, 4, "LONGNAME12");
    const std::string before = Read("Q03");
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    bool keepOpen = false;
    // Four used slots and two new issues need at least 6, so 5 is too few. 8001 is refused as a
    // size error. In both cases the window stays open.
    for (const char* p : {"5", "8001"}) {
        DpacFileState.AddNumP = p;
        AddNewMeigaraToPac(keepOpen);
        EXPECT_TRUE(keepOpen);
    }
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{
                                   "新しいQPACﾌｧｲﾙの銘柄数が少な過ぎます。\r\n6以上が必要です。",
                                   "QPACﾌｧｲﾙ又は、各ｻｲｽﾞにｴﾗｰがあります。"}));
    EXPECT_EQ(Read("Q03"), before);
    EXPECT_EQ(int{MeigaraList->Rec[2].Code}, 0) << "nothing reached the list";

    messages.Clear();
    // Ten code slots are made although only six are used. Blocks exist just for the used ones, so
    // the four spare slots take up space in the tables alone.
    DpacFileState.AddNumP = "10";
    AddNewMeigaraToPac(keepOpen);
    EXPECT_FALSE(keepOpen);
    ASSERT_EQ(Texts(messages).size(), 1u);  // the end message
    EXPECT_EQ(Texts(messages)[0].rfind("新規銘柄追加を終了しました。", 0), 0u);

    // Header, tables and six blocks: 6 + 6 + 30 + 15 + 6 x 41 bytes.
    const std::string after = Read("Q03");
    ASSERT_EQ(after.size(), 303u);
    EXPECT_EQ(Word(after, 0), 10);
    EXPECT_EQ(Word(after, 2), 2);
    EXPECT_EQ(Word(after, 4), 13);
    const TPackLayout layout(10, 2, 13, R);
    EXPECT_EQ(Word(after, layout.CodeEntryPos(5)), 4999);
    EXPECT_EQ(after[layout.CodeEntryPos(5) + 2], 4);
    EXPECT_EQ(Word(after, layout.CodeEntryPos(6)), 5001);
    EXPECT_EQ(Word(after, layout.CodeEntryPos(7)), 0);
    // The name is filled with blanks to 8 bytes, and the remaining 5 of the 13 bytes before the
    // days are zero.
    EXPECT_EQ(after.substr(layout.BlockPos(5), 13), std::string("ABC     ") + std::string(5, '\0'));
    // Only the first eight characters of the longer name fit.
    EXPECT_EQ(after.substr(layout.BlockPos(6), 8), "LONGNAME");
    EXPECT_EQ(after.substr(layout.BlockPos(6) + 13, 2 * R), std::string(2 * R, '\0'));
    // The old slots keep their blocks.
    const TPackLayout oldLayout(4, 2, 13, R);
    EXPECT_EQ(after.substr(layout.BlockPos(1), 4 * (13 + 2 * R)),
              before.substr(oldLayout.BlockPos(1), 4 * (13 + 2 * R)));
    EXPECT_FALSE(Exists("Qpac.Tmp"));
    // The list holds both issues and was written.
    EXPECT_EQ(int{MeigaraList->Rec[2].Code}, 4999);
    EXPECT_EQ(int{MeigaraList->Rec[3].Code}, 5001);
    EXPECT_NE(Read("kabu.lst").find("4999"), std::string::npos);
}

TEST_F(NewMeigaraAddTest, IssuesAlreadyInTheFileGetNoSlotAndOtherMarketsGetTheirOwn) {
    MakePack();
    Pending(1, 7203, 1, "TOYOTA");  // in the file
    Pending(2, 7203, 4, "TOYOTA");  // the same code on another market
    Pending(3, 9984, 1, "SOFTBANK");
    DpacFileState.AddNumP = "8";
    DpacFileState.AddNumQ = "3";  // one more day slot: every block is padded
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    ASSERT_TRUE(AppendNewMeigaraToPack()) << ::testing::PrintToString(Texts(messages));
    // The row whose code and market are both in the file is cleared. The other two differ in
    // market from the entry with their code, so they take slots 5 and 6.
    EXPECT_EQ(int{DpacFileState.PendingMeigara[1].Rec.Code}, 0);
    const std::string after = Read("Q03");
    const TPackLayout layout(8, 3, 13, R);
    // The start of a seventh block is the end of the sixth, so the file ends right after the used
    // blocks.
    EXPECT_EQ(after.size(), static_cast<std::size_t>(layout.BlockPos(7)));
    EXPECT_EQ(Word(after, layout.CodeEntryPos(5)), 7203);
    EXPECT_EQ(after[layout.CodeEntryPos(5) + 2], 4);
    EXPECT_EQ(Word(after, layout.CodeEntryPos(6)), 9984);
    // Slot 3's days are the old ones followed by an empty record.
    EXPECT_EQ(static_cast<uint8_t>(after[layout.BlockPos(3) + 13]), 3 * 16 + 13);
    // Two old records of 14 bytes come first, so the added day slot begins at 13 + 28 within the
    // block.
    EXPECT_EQ(after.substr(layout.BlockPos(3) + 13 + 2 * R, R), std::string(R, '\0'));
}

TEST_F(NewMeigaraAddTest, AFailedInstallOrAShortFileLeavesThePackAsItWas) {
    MakePack();
    Pending(1, 4999, 4, "ABC");
    DpacFileState.AddNumP = "10";
    const std::string before = Read("Q03");
    bool sawTemp = false;
    // The hook runs when the new pack is complete in its temporary file. Returning false refuses
    // the install, after which the temporary file must be gone and the old pack unchanged.
    SetPackInstallHook([&](const std::string& temp, const std::string&) {
        sawTemp = std::filesystem::exists(temp);
        return false;
    });
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    EXPECT_FALSE(AppendNewMeigaraToPack());
    EXPECT_TRUE(sawTemp);
    EXPECT_EQ(Read("Q03"), before);
    EXPECT_FALSE(Exists("Qpac.Tmp"));
    SetPackInstallHook(nullptr);

    // A header promising more blocks than the file holds is refused before writing.
    Write("Q03", before.substr(0, before.size() - 5));
    Pending(1, 4999, 4, "ABC");
    EXPECT_FALSE(AppendNewMeigaraToPack());
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{
                                   "ﾃﾝﾎﾟﾗﾘｰﾌｧｲﾙにｴﾗｰが起きました。\r\nHDｻｲｽﾞなどﾁｪｯｸして下さい。",
                                   "読み取りﾌｧｲﾙにｴﾗｰがあります。"}));
    EXPECT_EQ(Read("Q03"), before.substr(0, before.size() - 5));
}

TEST_F(NewMeigaraAddTest, PendingOperationsChangeTheList) {
    ListEntry(1, 1301, 1, "KYOKUYO");
    ListEntry(2, 6758, 1, "SONY");
    ListEntry(3, 7203, 1, "TOYOTA");
    ListEntry(4, 8306, 1, "MUFG");
    MeigaraList->Rec[1].Haishi = 1;
    Pending(1, 1301, 1, "KYOKUYO");                  // known: only the delisting mark goes
    Pending(2, 4999, 4, "NEW");                      // added after the last entry
    Pending(3, 6758, 0, "SONY", PendingOpDelete);    // removed, the rest moves down
    Pending(4, 7203, 6, "TOYOTA", PendingOpChange);  // previous market 6: no such entry
    // Repeats the change without a previous market, so it now finds 7203 on market 1 and moves it
    // to 6. The row is copied past Pending, so the count must be raised by hand.
    DpacFileState.PendingMeigara[5] = DpacFileState.PendingMeigara[4];
    DpacFileState.PendingMeigara[5].Info.PendingMotoSijo = 0;  // any market
    DpacFileState.PendingCount = 5;
    ASSERT_TRUE(ApplyNewMeigaraRows());
    // 4999 first goes to place 5 behind 8306; deleting 6758 then moves the entries below it up by
    // one and leaves place 5 empty.
    const int expected[] = {1301, 7203, 8306, 4999, 0};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(int{MeigaraList->Rec[i].Code}, expected[i - 1]) << i;
    EXPECT_EQ(int{MeigaraList->Rec[1].Haishi}, 0);
    EXPECT_EQ(int{MeigaraInfo->Rec[2].Sijo}, 6);
    EXPECT_EQ(int{MeigaraInfo->Rec[4].PendingOp}, 0);
    EXPECT_EQ(MainState.MeigaraLastIndex, 4);

    // The list counts as full when its last place is taken, even though there are free places
    // before it.
    MeigaraList->Rec[MaxMeigaraCount].Code = 1000;
    TRecordingMessageHandler messages;
    TScopedMessageHandler scoped(&messages);
    EXPECT_FALSE(ApplyNewMeigaraRows());
    EXPECT_EQ(Texts(messages), std::vector<std::string>{"銘柄ﾘｽﾄは一杯です。\r\n追加出来ません。"});
}

TEST_F(NewMeigaraAddTest, NewIssuesGetEmptySideRecordsLinkedInTheList) {
    Settings.GyosekiDir = DirText();
    Settings.SinyoDir = DirText();
    TKigyoRec old{};
    SetKigyoRecCode(old, 1301);
    // Both files start with one record, so the first record added must get number 2.
    Write("Kigyo.Dat", std::string(reinterpret_cast<const char*>(&old), sizeof old));
    Write("Sinyo.Dat", std::string(sizeof(TSinyoRec), '\0'));
    bool k2 = false, k3 = false;
    ASSERT_TRUE(OpenKigyoFiles(k2, k3));
    MainState.KigyoDataOpen = true;
    MainState.Kigyo2DataOpen = k2;
    MainState.Kigyo3DataOpen = k3;
    MainState.SinyoDataOpen = true;
    ListEntry(1, 1301, 1, "KYOKUYO");
    MeigaraInfo->Rec[1].KigyoRecNo = 1;
    Pending(1, 4999, 4, "NEW");
    Pending(2, 4999, 6, "NEW");  // same code: takes the records over
    Pending(3, 1301, 1, "KYOKUYO");
    DpacFileState.PendingMeigara[1].Info.TaishakuKind = 2;
    // The rows have to be in the list first, because the next step also writes the new record
    // numbers into their list entries.
    ASSERT_TRUE(ApplyNewMeigaraRows());
    AddNewMeigaraSideRecords(3);
    const auto& p = DpacFileState.PendingMeigara;
    EXPECT_EQ(int{p[1].Info.KigyoRecNo}, 2);
    EXPECT_EQ(int{p[1].Info.SinyoRecNo}, 2);
    EXPECT_EQ(int{p[2].Info.KigyoRecNo}, 2);
    EXPECT_EQ(int{p[2].Info.SinyoRecNo}, 2);
    EXPECT_EQ(int{p[3].Info.KigyoRecNo}, 1) << "a listed issue keeps its record";
    EXPECT_EQ(int{MeigaraInfo->Rec[2].KigyoRecNo}, 2);
    EXPECT_EQ(int{MeigaraInfo->Rec[2].SinyoRecNo}, 2);
    EXPECT_EQ(int{MeigaraInfo->Rec[3].KigyoRecNo}, 2);
    // Closing the files first makes sure that the new record is on disk before the test reads it.
    CloseKigyoFiles();
    const std::string kigyo = Read("Kigyo.Dat");
    // One record was added for three rows: the second 4999 row shares it, and 1301 keeps the
    // record it had.
    ASSERT_EQ(kigyo.size(), 2 * sizeof(TKigyoRec));
    EXPECT_EQ(Word(kigyo, sizeof(TKigyoRec)), 4999);
    const std::string sinyo = Read("Sinyo.Dat");
    ASSERT_EQ(sinyo.size(), 2 * sizeof(TSinyoRec));
    EXPECT_EQ(Word(sinyo, sizeof(TSinyoRec)), 4999);
}

}  // namespace
