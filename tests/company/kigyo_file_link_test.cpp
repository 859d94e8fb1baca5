/*
 * Checks how LinkKigyoFile matches the issue list with the records of Kigyo.dat: it stores each
 * issue's record number and margin kind, saves the file's date and reads the shown issue again.
 * The quiet form leaves out the success message and the pending flag, which the chart redraw
 * clears itself after asking the user. The failure cases check what the user sees and that the
 * list stays unlinked. The last test runs the full path on a sample folder: link, read a record,
 * merge an earnings line, write it and read it back.
 */
#include "company/kigyo_file_link.h"

#include "chart/sign_stages.h"
#include "company/kessan_merge.h"
#include "company_fixture.h"
#include "data/issue_lookup.h"
#include "data/record_files.h"
#include "data/system_queries.h"
#include "fixtures/sample_data.h"

namespace {

constexpr char LinkedText[] = "KIGYO.DATﾌｧｲﾙのﾘﾝｸが終了しました。";

class LinkKigyoFileTest : public CompanyTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because SetIssue and WriteGyoseki use the list and the
        // folder of the fixture.
        CompanyTest::SetUp();
        SetIssue(1, 7203);
        SetIssue(2, 6758);
        SetIssue(3, 7203);
        SetIssue(4, 9984);  // no record
        WriteGyoseki("Kigyo.dat", Bytes<TKigyoRec>({CompanyRecord(1301), CompanyRecord(7203, 0x10),
                                                    CompanyRecord(6758, 0x02), CompanyRecord(7203)}));
    }
    bool Link(bool quiet) {
        // Starts as true, so a false result proves that the call cleared it.
        bool keepOpen = true;
        LinkKigyoFile(quiet, keepOpen);
        return keepOpen;
    }
};

// Record numbers count from 1. Code 7203 stands in records 2 and 4, and both of its issues get 2,
// the first match. Code 9984 has no record and keeps 0, which means not linked.
TEST_F(LinkKigyoFileTest, EachIssueGetsTheFirstRecordOfItsCode) {
    MainState.KigyoLinkPending = true;
    // Issue 2 is the shown one, so the link must end with its record, 6758, in the buffers.
    MainState.MeigaraIndex = 2;
    EXPECT_FALSE(Link(false));
    EXPECT_EQ(2, +MeigaraInfo->Rec[1].KigyoRecNo);
    EXPECT_EQ(3, +MeigaraInfo->Rec[2].KigyoRecNo);
    EXPECT_EQ(2, +MeigaraInfo->Rec[3].KigyoRecNo) << "a duplicate code shares one record";
    EXPECT_EQ(0, +MeigaraInfo->Rec[4].KigyoRecNo);
    EXPECT_EQ(0x10, +MeigaraInfo->Rec[1].TaishakuKind) << "the margin kind comes from the record";
    EXPECT_EQ(0x02, +MeigaraInfo->Rec[2].TaishakuKind);
    EXPECT_EQ(std::vector<std::string>{LinkedText}, recorder.Texts());
    EXPECT_FALSE(MainState.KigyoLinkPending);
    EXPECT_EQ(GetFileDateText(GyosekiText() + "/Kigyo.dat"), Settings.DateOfKigyoFile.Str());
    EXPECT_TRUE(MainState.KigyoDataOpen);
    EXPECT_EQ(2, KigyoIndex) << "the shown issue's records are read again";
    EXPECT_EQ(6758, +KigyoRec.Code);
}

TEST_F(LinkKigyoFileTest, AQuietLinkShowsNothingAndLeavesThePendingFlag) {
    MainState.KigyoLinkPending = true;
    EXPECT_FALSE(Link(true));
    EXPECT_TRUE(recorder.Texts().empty());
    EXPECT_TRUE(MainState.KigyoLinkPending);
    EXPECT_EQ(2, +MeigaraInfo->Rec[1].KigyoRecNo);
    EXPECT_EQ(GetFileDateText(GyosekiText() + "/Kigyo.dat"), Settings.DateOfKigyoFile.Str());
}

TEST_F(LinkKigyoFileTest, RecordsPastTheLinkLimitAreNotLinked) {
    // The filler code 1000 belongs to no issue in the list. Vector index MaxLinkedKigyoRecords - 1
    // is the last record that may be linked, and the one after it must be ignored although its
    // code matches.
    std::vector<TKigyoRec> records(MaxLinkedKigyoRecords + 1, CompanyRecord(1000));
    records[MaxLinkedKigyoRecords - 1] = CompanyRecord(6758);  // record 15,990
    records[MaxLinkedKigyoRecords] = CompanyRecord(7203);      // record 15,991
    WriteGyoseki("Kigyo.dat", Bytes(records));
    EXPECT_FALSE(Link(true));
    EXPECT_EQ(MaxLinkedKigyoRecords, +MeigaraInfo->Rec[2].KigyoRecNo);
    EXPECT_EQ(0, +MeigaraInfo->Rec[1].KigyoRecNo);
}

TEST_F(LinkKigyoFileTest, OtherDataKindsAndAMissingFile) {
    // Data kind 6 has no company file to link, so the call ends without a message and without
    // touching the list.
    Settings.DataKind = 6;
    EXPECT_FALSE(Link(false));
    EXPECT_TRUE(recorder.Texts().empty());
    EXPECT_EQ(0, +MeigaraInfo->Rec[1].KigyoRecNo);

    Settings.DataKind = 5;
    std::filesystem::remove(Gyoseki() / "Kigyo.dat");
    // Even a quiet link reports a missing file, and keepOpen stays true.
    EXPECT_TRUE(Link(true));
    EXPECT_EQ(std::vector<std::string>{"KIGYO.DATﾌｧｲﾙがありません。\r\n作成後実行して下さい。"}, recorder.Texts());
}

TEST_F(LinkKigyoFileTest, ARecordThatCannotBeReadLinksNothing) {
    // The fault lasts until the object goes out of scope, so it covers the whole link.
    TScopedRecordReadFault fault;
    EXPECT_FALSE(Link(false));
    EXPECT_EQ(std::vector<std::string>{"Kigyo.Datとリンク中、エラーが起こりました。\r\nリンクは出来ませんでした。"},
              recorder.Texts());
    EXPECT_EQ(0, +MeigaraInfo->Rec[1].KigyoRecNo);
}

// The chart redraw asks once the company file changed; OK links quietly and reads the
// shown issue's records.
TEST_F(LinkKigyoFileTest, TheRedrawQuestionLinksQuietly) {
    RegisterKigyoLinkHook();
    MainState.mnDispKigyoData = true;
    TSignStageArgs args;
    args.IssueIndex = 3;
    // Cancel has to come first: OK leaves issue 3 linked to record 2, and the expected 0 after
    // Cancel would no longer hold.
    for (TMsgAnswer answer : {TMsgAnswer::Cancel, TMsgAnswer::Ok}) {
        recorder.Clear();
        recorder.Answers = {answer};
        // Both answers clear the flag, so it is set again for each round. After OK the redraw
        // stage must clear it, because a quiet link leaves it alone.
        MainState.KigyoLinkPending = true;
        CompanyPanelStage(args);
        EXPECT_EQ(std::vector<std::string>{"財務データが更新されたので銘柄リストとリンクします。\r\nいいでますか？"},
                  recorder.Texts());
        EXPECT_FALSE(MainState.KigyoLinkPending);
        EXPECT_EQ(answer == TMsgAnswer::Ok ? 2 : 0, +MeigaraInfo->Rec[3].KigyoRecNo);
    }
    EXPECT_EQ(3, KigyoIndex);
    EXPECT_EQ(7203, +KigyoRec.Code);
    // The hook is global, so it is removed before another test can run into it.
    SetKigyoLinkHook(nullptr);
    MainState.mnDispKigyoData = false;
}

// The sample program folder's company files: linked to its list, then one earnings line
// merged into one record and written back.
TEST_F(LinkKigyoFileTest, TheSampleFolderLinksAndTakesAnEarningsLine) {
    TSampleDataInfo info;
    std::string error;
    ASSERT_TRUE(BuildSampleProgramFolder(Dir() / "sample", info, error)) << error;
    Settings.KigyoDataFlag = true;
    ASSERT_EQ(3, Settings.DataKind);
    EXPECT_FALSE(Link(false));
    int32_t toyota = 0;
    ASSERT_TRUE(MeigaraCodeToIndex("7203", toyota));
    EXPECT_EQ(1, +MeigaraInfo->Rec[toyota].KigyoRecNo);
    int32_t sony = 0;
    ASSERT_TRUE(MeigaraCodeToIndex("6758", sony));
    EXPECT_EQ(2, +MeigaraInfo->Rec[sony].KigyoRecNo);

    ASSERT_TRUE(ReadKigyoData(toyota, 1));
    EXPECT_EQ("2503", KigyoRec.Tandoku[4].Kessanki.Str());
    TKessanFields line;
    const char* fields[] = {"7203", "2603", "0", "480000", "50000", "48000", "32000", "320.5", "60", "260512", "1"};
    // Fields counts from 1 while the array counts from 0.
    for (std::size_t n = 0; n < std::size(fields); ++n) line.Fields[n + 1] = fields[n];
    // The record's latest closed year is 2503, so a closed 2603 line rolls the chain by one year
    // and moves 2203 out of slot 1 into the older file.
    MergeKessanLine(toyota, line);
    ASSERT_TRUE(WriteKigyoData(toyota));
    // Clears the buffer so that the figures checked below can come from nowhere but the file.
    std::memset(&KigyoRec, 0, sizeof KigyoRec);
    ASSERT_TRUE(ReadKigyoData(toyota, 1));
    EXPECT_EQ((std::vector<std::string>{"2303", "2403", "2503", "2603", "2703", "2703"}), Periods(KigyoRec.Tandoku));
    EXPECT_EQ(480000, +KigyoRec.Tandoku[4].Uriage);
    EXPECT_DOUBLE_EQ(320.5, KigyoRec.Tandoku[4].Hitokabueki);
    EXPECT_EQ("2203", Kigyo2Rec.Slots[6].Kessanki.Str()) << "the oldest closed year moved into Kigyo2.dat";
}

}  // namespace
