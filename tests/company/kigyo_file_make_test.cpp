/*
 * Checks how MakeKigyoFiles creates the three company files from the issue list and a reference
 * file of settlement months. It gives each different code one record, labels the periods around
 * today's date and stores the record numbers in the list. If an old file exists the user is asked
 * first, and the old files must survive both a refusal and a failed write. Make runs the call and
 * returns keepOpen, which is false after success and true when the files were not made.
 */
#include "company/kigyo_file_make.h"

#include "company_fixture.h"
#include "fixtures/file_size_limit.h"

namespace {

constexpr char CreatedText[] = "企業決算ﾌｧｲﾙを作成しました。\r\n企業・決算ﾃﾞｰﾀを読み込むことが出来ます。";
constexpr char ReplaceQuestion[] = "すでに企業・決算ﾌｧｲﾙがあります\r\n削除してもいいですか？";

class MakeKigyoFilesTest : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        SetIssue(1, 7203);
        SetIssue(2, 6758);
        SetIssue(3, 7203);  // the same issue on a second market
        SetIssue(4, 1301);  // not in the reference file
        // Three cases for the month: 7203 has 09, 6758 has a comma in column 6 once its leading
        // blanks are dropped, and 9999 is not in the issue list and gets no record.
        WriteGyoseki("G9503.DAT", "7203,A,09\r\n  6758,,5\r\n9999,,1\r\n");
    }
    bool Make() {
        bool keepOpen = false;
        // The reference file is named without its extension here; the call finds G9503.DAT by
        // itself.
        MakeKigyoFiles(GyosekiText(), GyosekiText() + "/G9503", keepOpen);
        return keepOpen;
    }
    // The files as they were before a run that must not change them.
    void WriteOldFiles() {
        // One old record per file, 823 and 330 bytes, filled with a different letter so that a
        // swapped or rewritten file is noticed.
        WriteGyoseki("Kigyo.dat", std::string(823, 'k'));
        WriteGyoseki("Kigyo2.dat", std::string(330, '2'));
        WriteGyoseki("Kigyo3.dat", std::string(330, '3'));
    }
    void ExpectOldFiles() const {
        EXPECT_EQ(std::string(823, 'k'), ReadGyoseki("Kigyo.dat"));
        EXPECT_EQ(std::string(330, '2'), ReadGyoseki("Kigyo2.dat"));
        EXPECT_EQ(std::string(330, '3'), ReadGyoseki("Kigyo3.dat"));
        // The four entries are the three company files and the reference file.
        EXPECT_EQ(4, std::distance(std::filesystem::directory_iterator(Gyoseki()), {})) << "no work file is left";
    }
};

TEST_F(MakeKigyoFilesTest, OneRecordPerCodeLabelledFromItsSettlementMonth) {
    EXPECT_FALSE(Make());
    EXPECT_EQ(CreatedText, recorder.Texts().back());
    const std::string kigyo = ReadGyoseki("kigyo.DAT");
    const std::string kigyo2 = ReadGyoseki("kigyo2.DAT");
    ASSERT_EQ(3 * sizeof(TKigyoRec), kigyo.size());
    ASSERT_EQ(3 * sizeof(TKigyoSubRec), kigyo2.size());
    // Both older files start with the same labels and no figures, so they are equal byte for byte.
    EXPECT_EQ(kigyo2, ReadGyoseki("kigyo3.DAT"));
    EXPECT_EQ(1, +MeigaraInfo->Rec[1].KigyoRecNo);
    EXPECT_EQ(2, +MeigaraInfo->Rec[2].KigyoRecNo);
    EXPECT_EQ(1, +MeigaraInfo->Rec[3].KigyoRecNo) << "a second entry of a code shares its record";
    EXPECT_EQ(3, +MeigaraInfo->Rec[4].KigyoRecNo);

    const TKigyoRec toyota = RecordAt<TKigyoRec>(kigyo, 1);
    EXPECT_EQ(7203, +toyota.Code);
    // The latest closed September is 2509, which goes into slot 4, with 2609 in both forecast
    // slots. For a March company the forecast is 2603.
    EXPECT_EQ((std::vector<std::string>{"2209", "2309", "2409", "2509", "2609", "2609"}), Periods(toyota.Tandoku));
    EXPECT_EQ(Periods(toyota.Tandoku), Periods(toyota.Renketu));
    EXPECT_EQ((std::vector<std::string>{"1609", "1709", "1809", "1909", "2009", "2109"}),
              Periods(RecordAt<TKigyoSubRec>(kigyo2, 1).Slots));
    EXPECT_EQ("2603", RecordAt<TKigyoRec>(kigyo, 2).Tandoku[5].Kessanki.Str()) << "a comma in column 6 is March";
    EXPECT_EQ("2603", RecordAt<TKigyoRec>(kigyo, 3).Tandoku[6].Kessanki.Str()) << "no month: March";
    EXPECT_TRUE(MainState.KigyoDataOpen) << "the new files are open";
}

TEST_F(MakeKigyoFilesTest, CancelOnTheQuestionLeavesTheOldFiles) {
    WriteOldFiles();
    recorder.Answers = {TMsgAnswer::Cancel};
    EXPECT_TRUE(Make());
    EXPECT_EQ(std::vector<std::string>{ReplaceQuestion}, recorder.Texts());
    ExpectOldFiles();
    EXPECT_EQ(0, +MeigaraInfo->Rec[1].KigyoRecNo);
}

// One existing file out of the three is enough to ask, since a new set replaces them together.
TEST_F(MakeKigyoFilesTest, AnyOneExistingFileIsAskedFor) {
    WriteGyoseki("Kigyo.dat", "old");
    recorder.Answers = {TMsgAnswer::Cancel};
    EXPECT_TRUE(Make());
    EXPECT_EQ(std::vector<std::string>{ReplaceQuestion}, recorder.Texts());
    EXPECT_EQ("old", ReadGyoseki("Kigyo.dat"));
}

TEST_F(MakeKigyoFilesTest, AWriteFailureLeavesTheOldFilesByteForByte) {
    WriteOldFiles();
    // The user agrees to the deletion, yet the old files must stay until the new ones are
    // completely written.
    recorder.Answers = {TMsgAnswer::Ok};
    {
        // 1000 bytes leave room for one record of 823 but not for three, so the write breaks off
        // partway. The limit ends with the block, before the files are compared.
        TFileSizeLimit limit(1000);  // the new kigyo.DAT needs 2,469 bytes
        EXPECT_TRUE(Make());
    }
    EXPECT_EQ((std::vector<std::string>{ReplaceQuestion, "企業・決算ﾌｧｲﾙへ書き込み出来ません"}), recorder.Texts());
    ExpectOldFiles();
    EXPECT_EQ(0, +MeigaraInfo->Rec[1].KigyoRecNo) << "the list keeps its record numbers";
}

// The three calls fail at successive steps: no folder given, a reference file that cannot be
// opened, and a folder in which the company files cannot be created. Each has its own message, and
// the order of the texts follows the calls.
TEST_F(MakeKigyoFilesTest, MissingInputsAreReported) {
    bool keepOpen = false;
    MakeKigyoFiles("", "G9503", keepOpen);
    EXPECT_TRUE(keepOpen);
    MakeKigyoFiles(GyosekiText(), GyosekiText() + "/none", keepOpen);
    EXPECT_TRUE(keepOpen);
    MakeKigyoFiles(GyosekiText() + "/none", GyosekiText() + "/G9503.dat", keepOpen);
    EXPECT_TRUE(keepOpen);
    EXPECT_EQ((std::vector<std::string>{"ﾄﾞﾗｲﾌﾞ指定 or 決算月参照ﾌｧｲﾙがありません。",
                                        "決算期参照ﾌｧｲﾙをｵｰﾌﾟﾝ出来ません。\r\nDIRの指定はしましたか？",
                                        "KIGYO.DATﾌｧｲﾙが作成出来ません。"}),
              recorder.Texts());
}

}  // namespace
