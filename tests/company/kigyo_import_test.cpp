/*
 * Checks the reading of company and earnings text files and their import into the three company
 * record files. The first tests take the helpers alone: the format list that maps a code to a
 * column, the splitting of a line and the cutting of a name. The fixture then sets up a small list
 * with record files, and its tests fill an import page, run AddKigyoData and compare messages,
 * file bytes and the list in memory. The import works on copies, so a run that stops halfway must
 * leave the originals and the list unchanged.
 */
#include "company/kigyo_import.h"

#include "company_fixture.h"
#include "data/data_paths.h"
#include "data/meigara_list_files.h"
#include "data/system_queries.h"
#include "data/text_lines.h"
#include "platform/program_folder.h"

namespace {

TEST(FieldFormatTest, PositionsOfCodes) {
    // The list is read as position to code and searched the other way round: entry 2 of 3,1,2
    // holds code 1, so code 1 is found in field 2. Positions count from 1.
    const TFieldFormat format = ParseFieldFormat("3,1,2");
    EXPECT_EQ(2, FindFormatField(format, 1));
    EXPECT_EQ(3, FindFormatField(format, 2));
    EXPECT_EQ(1, FindFormatField(format, 3));
    EXPECT_EQ(50, FindFormatField(format, 4)) << "a code not listed reads field 50";

    // Entries outside the range are stored as 99, so searching for the raw 0 or 120 does not lead
    // to field 1. Code 1 is not listed here and falls back to field 50.
    const TFieldFormat outOfRange = ParseFieldFormat("0,120,");
    EXPECT_EQ(99, outOfRange[1]);
    EXPECT_EQ(99, outOfRange[2]);
    for (int32_t code : {0, 1, 120}) EXPECT_NE(1, FindFormatField(outOfRange, code));
    EXPECT_EQ(50, FindFormatField(outOfRange, 1));
}

TEST(SplitKigyoLineTest, FieldsAndSkippedLines) {
    TKigyoLineFields f;
    // The line is trimmed at both ends, but blanks inside it stay, as in field 3, and so do the
    // quotes of field 2. The return value is the code, the same text as field 1.
    EXPECT_EQ("7203", SplitKigyoLine("  7203,\"ABC\", 100 ,,x  ", f));
    EXPECT_EQ("7203", f[1]);
    EXPECT_EQ("\"ABC\"", f[2]);
    EXPECT_EQ(" 100 ", f[3]);
    EXPECT_EQ("", f[4]);
    EXPECT_EQ("x", f[5]);
    EXPECT_EQ("", f[6]);

    EXPECT_EQ("", SplitKigyoLine("0011,\"決算期\"", f)) << "a header line";
    EXPECT_EQ("", SplitKigyoLine("   ", f));
    EXPECT_EQ("", SplitKigyoLine("A123,1", f));

    // The 20 characters over the limit are dropped and do not spill over, so y still lands in
    // field 3.
    EXPECT_EQ("7203", SplitKigyoLine("7203," + std::string(100, 'x') + ",y", f));
    EXPECT_EQ(80u, f[2].size()) << "a field before a comma holds at most 80 characters";
    EXPECT_EQ("y", f[3]);
}

TEST(KigyoNameTest, TheTextInsideTheQuotesCutToTenBytes) {
    EXPECT_EQ("ABCDEFGHIJ", KigyoNameOfField("\"ABCDEFGHIJKLMN\""));
    EXPECT_EQ("ABC", KigyoNameOfField("\"ABC\"  "));
    // Nine single bytes and a double-byte character: the character is not split.
    EXPECT_EQ("ABCDEFGHI", KigyoNameOfField("\"ABCDEFGHIト\""));
    // Five double-byte characters fill the ten bytes exactly, so the sixth is dropped whole.
    EXPECT_EQ("トヨタ自動", KigyoNameOfField("\"トヨタ自動車\""));
}

// Starts from three listed issues of which just 7203 has a company record, so one import can both
// update a record and append one. SetUp saves the list and keeps its bytes for the comparison
// after a failed run.
class AddKigyoDataTest : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        SetIssue(1, 7203, "TOYOTA");
        SetIssue(2, 6758, "SONY");
        SetIssue(3, 9984, "SBG");
        // Issues 2 and 3 keep record number 0, which means no record yet; a company line for one
        // of them has to append.
        MeigaraInfo->Rec[1].KigyoRecNo = 1;
        WriteGyoseki("Kigyo.Dat", Bytes<TKigyoRec>({CompanyRecord(7203)}));
        WriteGyoseki("Kigyo2.Dat", Bytes<TKigyoSubRec>({TKigyoSubRec{}}));
        WriteGyoseki("Kigyo3.Dat", Bytes<TKigyoSubRec>({TKigyoSubRec{}}));
        Settings.KigyoFormat = "1,2,3,4,5,6,7,8,9,10,11,12,13,14";
        Settings.KessanFormat = "1,2,3,4,5,6,7,8,9,10,11";
        ASSERT_TRUE(SaveMeigaraList(true));
        ASSERT_TRUE(ReadWholeFile(ListPath(), oldList_));
        ASSERT_TRUE(ReadWholeFile(UserListPath(), oldUserList_));
    }
    std::filesystem::path ListPath() const { return SysPath(JoinPath(ProgramFolder(), "Kabu.lst")); }
    std::filesystem::path UserListPath() const { return SysPath(JoinPath(ProgramFolder(), "UserKabu.ini")); }
    TKigyoImportPage Page(const std::string& company, const std::string& kessan1 = "") const {
        TKigyoImportPage page;
        page.KDateF = company.empty() ? company : GyosekiText() + "/" + company;
        page.GDateF[0] = kessan1.empty() ? kessan1 : GyosekiText() + "/" + kessan1;
        page.kessanTextForm = Settings.KessanFormat.Str();
        page.KigyoTextForm = Settings.KigyoFormat.Str();
        return page;
    }
    // Hands back the keepOpen flag, which starts false, so a true result was set by the import.
    // The tests expect true after a refused file or a fault, and false after success or when the
    // company files are missing.
    bool Run(const TKigyoImportPage& page) {
        bool keepOpen = false;
        AddKigyoData(page, keepOpen);
        return keepOpen;
    }
    std::string oldList_;
    std::string oldUserList_;
};

constexpr char CompanyHeader[] = "0000,\"名称\",\"資本金\",\"株数\"\r\n";

TEST_F(AddKigyoDataTest, ChecksOfTheGivenFiles) {
    const struct {
        TKigyoImportPage Page;
        std::string Message;
    } cases[] = {
        {[this] {
             // With the company name and the first earnings slot empty, a file named in the second
             // slot alone still counts as no file given.
             TKigyoImportPage p = Page("");
             p.GDateF[1] = GyosekiText() + "/KT2511.dat";
             return p;
         }(),
         "ファイルの指定がありません。"},
        {Page("J251115.DAT"), "企業ﾌｧｲﾙに資本金などの項目がありません。\r\nﾌｧｲﾙ名の誤り? 確認願います。"},
        {Page("", "KT2511.dat"), "指定のﾌｧｲﾙに決算期などの項目がありません。\r\nﾌｧｲﾙ名の誤り? 確認して下さい。"},
        {Page("", "missing.dat"), "指定の決算ﾌｧｲﾙをｵ-ﾌﾟﾝ出来ません。\r\n(" + GyosekiText() + "/missing.dat)"},
    };
    WriteGyoseki("J251115.DAT", "0000,\"名称\",\"株数\"\r\n7203,\"X\",1\r\n");
    WriteGyoseki("KT2511.dat", "0011,\"売上高\"\r\n7203,2503,0,1\r\n");
    const std::string before = ReadGyoseki("Kigyo.Dat");
    for (const auto& c : cases) {
        recorder.Events.clear();
        EXPECT_TRUE(Run(c.Page));
        EXPECT_EQ(std::vector<std::string>{c.Message}, recorder.Texts());
    }
    EXPECT_EQ(before, ReadGyoseki("Kigyo.Dat"));
}

TEST_F(AddKigyoDataTest, MissingCompanyFilesStopAtOnce) {
    std::filesystem::remove(Gyoseki() / "Kigyo.Dat");
    // J251115.DAT was not written in this test. The single message is about the company files, so
    // they are checked before the input is opened.
    EXPECT_FALSE(Run(Page("J251115.DAT")));
    EXPECT_EQ(std::vector<std::string>{"企業、業績ﾌｧｲﾙがありません。\r\nﾒｲﾝﾒﾆｭｰの2-9で作成して下さい。"}, recorder.Texts());
}

TEST_F(AddKigyoDataTest, CompanyLinesUpdateAndAppendRecordsAndTheListIsSavedAfterwards) {
    // The three lines take three paths: 7203 updates record 1 in place, 6758 is listed without a
    // record and gets record 2, and 1111 is not in the list and is left out.
    WriteGyoseki("J251115.DAT",
                 std::string(CompanyHeader) +
                     "7203,\"ABCDEFGHIJKLMN\",100,200,300,400,5.5,100,1.5,30.5,2,1,3,2511019,1000,2000,40.5,8000,"
                     "特色A、特色B\r\n"
                     "6758,\"SONY\",10\r\n"
                     "1111,\"NOT LISTED\",10\r\n");
    EXPECT_FALSE(Run(Page("J251115.DAT")));
    EXPECT_TRUE(recorder.Texts().empty());

    const std::string kigyo = ReadGyoseki("Kigyo.Dat");
    ASSERT_EQ(2 * sizeof(TKigyoRec), kigyo.size()) << "one record appended, none for an unlisted code";
    EXPECT_EQ(2 * sizeof(TKigyoSubRec), ReadGyoseki("Kigyo2.Dat").size());
    EXPECT_EQ(2 * sizeof(TKigyoSubRec), ReadGyoseki("Kigyo3.Dat").size());
    const TKigyoRec toyota = RecordAt<TKigyoRec>(kigyo, 1);
    EXPECT_EQ("ABCDEFGHIJ", toyota.Name.Str());
    EXPECT_EQ(100, +toyota.Sihon);
    EXPECT_EQ(400, +toyota.KabunusiSihon);
    EXPECT_DOUBLE_EQ(5.5, +toyota.Hitokabusisan);
    EXPECT_EQ(100, +toyota.TorihikiTani);
    EXPECT_EQ(2, +toyota.SinyoKind);
    EXPECT_EQ(3, +toyota.KubunCode);
    // The source field is 2511019, seven digits; the record keeps the first six.
    EXPECT_EQ("251101", toyota.KigyoDate.Str());
    EXPECT_EQ(2000, +toyota.Rjugyoin);
    EXPECT_EQ(8000, +toyota.Shunyu);
    EXPECT_EQ("特色A、特色B", toyota.Tokushoku.Str());
    EXPECT_EQ(2, +MeigaraInfo->Rec[1].TaishakuKind);
    EXPECT_EQ("SONY", RecordAt<TKigyoRec>(kigyo, 2).Name.Str());
    EXPECT_EQ(6758, +RecordAt<TKigyoRec>(kigyo, 2).Code);

    // The saved list holds the new record number.
    ASSERT_GT(LoadKabuList(ProgramFolder()), 0);
    // The list was just read back from disk, so this checks the saved file and not what the import
    // left in memory. The issue is looked up by code, and 0 means not found.
    int32_t sony = 0;
    for (int32_t i = 1; i <= MeigaraCount; ++i)
        if (MeigaraList->Rec[i].Code == 6758) sony = i;
    ASSERT_GT(sony, 0);
    EXPECT_EQ(2, +MeigaraInfo->Rec[sony].KigyoRecNo);
    EXPECT_EQ(GetFileDateText(GyosekiText() + "/Kigyo.Dat"), Settings.DateOfKigyoFile.Str());
    for (const auto& entry : std::filesystem::directory_iterator(Gyoseki()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".import")) << "no work copy is left";
}

TEST_F(AddKigyoDataTest, AFailureLeavesTheFilesAndTheListAsTheyWere) {
    // The new record of the second line is made in the copies; the third line's trading
    // unit is out of 16-bit range and stops the run.
    WriteGyoseki("J251115.DAT", std::string(CompanyHeader) +
                                    "7203,\"NEW NAME\",999\r\n"
                                    "6758,\"SONY\",10\r\n"
                                    "9984,\"SBG\",1,2,3,4,5,99999\r\n");
    // Whole files are compared: a record left over for 6758 would change the length, and the new
    // name of 7203 the bytes.
    const std::string kigyo = ReadGyoseki("Kigyo.Dat");
    const std::string kigyo2 = ReadGyoseki("Kigyo2.Dat");
    const std::string kigyo3 = ReadGyoseki("Kigyo3.Dat");
    EXPECT_TRUE(Run(Page("J251115.DAT")));
    EXPECT_EQ(std::vector<std::string>{FaultText(TFaultClass::Range)}, recorder.Texts());
    EXPECT_EQ(kigyo, ReadGyoseki("Kigyo.Dat"));
    EXPECT_EQ(kigyo2, ReadGyoseki("Kigyo2.Dat"));
    EXPECT_EQ(kigyo3, ReadGyoseki("Kigyo3.Dat"));
    std::string list;
    ASSERT_TRUE(ReadWholeFile(ListPath(), list));
    EXPECT_EQ(oldList_, list);
    ASSERT_TRUE(ReadWholeFile(UserListPath(), list));
    EXPECT_EQ(oldUserList_, list);
    EXPECT_EQ(0, +MeigaraInfo->Rec[2].KigyoRecNo) << "the list in memory is put back too";
    EXPECT_EQ(0, +MeigaraInfo->Rec[3].KigyoRecNo);
    // Four entries are the three company files and the input J251115.DAT.
    EXPECT_EQ(4, std::distance(std::filesystem::directory_iterator(Gyoseki()), {})) << "no work copy is left";
    EXPECT_TRUE(MainState.KigyoDataOpen) << "the originals are open again";
}

TEST_F(AddKigyoDataTest, EarningsLinesMergeIntoRecordsThatExist) {
    // 6758 is a listed issue without a record. A company line would append one for it, but an
    // earnings line is passed over.
    WriteGyoseki("KT2511.dat", "0011,\"決算期\",\"決算種別\"\r\n"
                               "7203,2503,0,45000,5000,5500,4000,300.5,90,250510,1\r\n"
                               "6758,2503,0,9000,900,950,700,100,50,250510,1\r\n");
    EXPECT_FALSE(Run(Page("", "KT2511.dat")));
    EXPECT_TRUE(recorder.Texts().empty());
    const std::string kigyo = ReadGyoseki("Kigyo.Dat");
    ASSERT_EQ(sizeof(TKigyoRec), kigyo.size()) << "an earnings line appends no record";
    const TKigyoRec toyota = RecordAt<TKigyoRec>(kigyo, 1);
    bool found = false;
    // The test does not assume which slot takes the period, so it searches the six for 2503. The
    // sales come from field 4 of the line and the date from field 10.
    for (int32_t k = 1; k <= 6; ++k)
        if (toyota.Tandoku[k].Kessanki.Str() == "2503") {
            EXPECT_EQ(45000, +toyota.Tandoku[k].Uriage);
            EXPECT_EQ("250510", toyota.Tandoku[k].HakkoDate.Str());
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST_F(AddKigyoDataTest, AnExportedEarningsListIsConvertedInTheTempFolderAndImported) {
    const std::string input = GyosekiText() + "/業績2503.CSV";
    // This list is laid out differently from the import file: the period is written 25/03 and the
    // figure 90記 carries a mark. The conversion has to bring them to 2503 and 90 before the merge.
    WriteNamed("業績2503.CSV", "コード,名称,区分,修正,決算期\r\n"
                                 "7203,TOYOTA,単本,,25/03,45000,5000,5500,4000,300.5,90記,,,,25/05/10\r\n");
    TKigyoImportPage page = Page("");
    page.GDateF[0] = input;
    EXPECT_FALSE(Run(page));
    EXPECT_TRUE(recorder.Texts().empty());
    EXPECT_FALSE(std::filesystem::exists(SysPath(GyosekiText() + "/業績2503.DAT"))) << "nothing beside the input";
    EXPECT_FALSE(std::filesystem::exists(SysPath(JoinPath(ProgramFolder(), "temp/業績2503.DAT"))))
        << "the converted file is gone after the import";
    const TKigyoRec toyota = RecordAt<TKigyoRec>(ReadGyoseki("Kigyo.Dat"), 1);
    bool found = false;
    for (int32_t k = 1; k <= 6; ++k) found = found || (toyota.Tandoku[k].Kessanki.Str() == "2503" && toyota.Tandoku[k].Haito == 90);
    EXPECT_TRUE(found);
}

}  // namespace
