/*
 * Checks two maintenance tools for the company files. Button2Click reads the copies in the temp
 * folder, brings closed and forecast periods back into step and replaces the files in the data
 * folder; ChangeDataBtnClick writes compacted .tmp copies in the order of the issue list. Both ask
 * first and follow the record numbers stored in the list, so the set-up gives the list an order
 * different from that of the files. Figures built from a record tag and a slot number show where
 * each value came from.
 */
#include "company/kigyo_form_tools.h"

#include "company_fixture.h"

namespace {

class KigyoFormToolsTest : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        SetIssue(1, 7203, "見本自工");
        SetIssue(2, 6758, "架空電子");
        SetIssue(3, 7203, "見本自工");
        SetIssue(4, 1301, "見本水産");
        // List order and record order differ on purpose, and issues 1 and 3 share record 2.
        MeigaraInfo->Rec[1].KigyoRecNo = 2;
        MeigaraInfo->Rec[2].KigyoRecNo = 1;
        MeigaraInfo->Rec[3].KigyoRecNo = 2;
        MeigaraInfo->Rec[4].KigyoRecNo = 3;
    }
    static TKigyoRec Chain(int16_t code, std::vector<const char*> periods, int32_t latestSales) {
        TKigyoRec rec = CompanyRecord(code);
        for (int32_t k = 1; k <= 6; ++k) {
            rec.Tandoku[k].Kessanki = periods[static_cast<std::size_t>(k - 1)];
            rec.Tandoku[k].Uriage = 100 * k;
            rec.Renketu[k] = rec.Tandoku[k];
        }
        // Set after the copy to Renketu, so just the parent's latest sales change and the
        // consolidated slot 4 keeps 400.
        rec.Tandoku[4].Uriage = latestSales;
        return rec;
    }
    // A figure names its source: Older(20) puts 26 into slot 6 of the second record.
    static TKigyoSubRec Older(int16_t tag) {
        TKigyoSubRec sub{};
        for (int32_t k = 1; k <= 6; ++k) sub.Slots[k].Uriage = tag + k;
        return sub;
    }
    // Sources in "temp": 6758 with its forecast two years on, 7203 with a latest period
    // " 1" + month and no sales, 1301 in order.
    void WriteSources(int32_t records = 3) {
        std::vector<TKigyoRec> kigyo = {Chain(6758, {"2203", "2303", "2403", "2503", "2703", "2703"}, 9),
                                        Chain(7203, {"2109", "2209", "2309", " 109", "2409", "2509"}, 0),
                                        Chain(1301, {"2203", "2303", "2403", "2503", "2603", "2603"}, 9)};
        // Shortens kigyo.dat alone. With two records, the list's record number 3 points past its
        // end.
        kigyo.resize(static_cast<std::size_t>(records));
        WriteGyoseki("temp/kigyo.dat", Bytes(kigyo));
        WriteGyoseki("temp/kigyo2.dat", Bytes<TKigyoSubRec>({Older(10), Older(20), Older(30)}));
        WriteGyoseki("temp/kigyo3.dat", Bytes<TKigyoSubRec>({Older(40), Older(50), Older(60)}));
        // The targets hold filler bytes instead of records, so an untouched file is easy to tell
        // from a rewritten one.
        WriteGyoseki("kigyo.dat", std::string(823 * 3, 'k'));
        WriteGyoseki("kigyo2.dat", std::string(330 * 3, '2'));
        WriteGyoseki("kigyo3.dat", std::string(330 * 3, '3'));
    }
};

TEST_F(KigyoFormToolsTest, TheRepairMovesForecastsBackInStep) {
    WriteSources();
    recorder.Answers = {TMsgAnswer::Ok};
    std::vector<std::string> memo;
    KigyoFormTools::Button2Click("株探", memo);
    ASSERT_EQ(1u, recorder.Texts().size()) << "only the question";
    EXPECT_EQ(0u, recorder.Texts()[0].find("株探 確定決算期と予想決算期の違いを修正します。\r\n"));
    // 7203 stands twice in the list and is repaired (and logged) for each entry.
    EXPECT_EQ((std::vector<std::string>{"(繰上げ) ->  109   7203 見本自工 2309-2409",
                                        "(本ズレ)2703 -> 6758 架空電子 2503-2603",
                                        "(繰上げ) ->  109   7203 見本自工 2309-2409"}),
              memo);

    const std::string kigyo = ReadGyoseki("kigyo.dat");
    const TKigyoRec sony = RecordAt<TKigyoRec>(kigyo, 1);
    // Slot 6 is emptied, because the corrected forecast year needs just slot 5.
    EXPECT_EQ((std::vector<std::string>{"2203", "2303", "2403", "2503", "2603", ""}), Periods(sony.Tandoku));
    EXPECT_EQ((std::vector<std::string>{"2203", "2303", "2403", "2503", "2603", ""}), Periods(sony.Renketu));
    const TKigyoRec toyota = RecordAt<TKigyoRec>(kigyo, 2);
    // The bad slot 4 is dropped and slots 1 to 3 move up to 2 to 4. Slot 1 is refilled from the
    // older chain, whose slots have sales but no label here. Both entries of 7203 are repaired
    // from the temp copy, so the result has moved by one slot, not two.
    EXPECT_EQ((std::vector<std::string>{"", "2109", "2209", "2309", "2409", ""}), Periods(toyota.Tandoku));
    EXPECT_EQ(0, +toyota.Tandoku[6].Uriage);
    EXPECT_EQ(26, +toyota.Tandoku[1].Uriage) << "T1 came from the older file's slot 6";
    const TKigyoSubRec toyotaOlder = RecordAt<TKigyoSubRec>(ReadGyoseki("kigyo2.dat"), 2);
    // The older chain moves up as well: its former slot 5, with 25, is now in slot 6, and slot 1
    // is left empty.
    EXPECT_EQ(0, +toyotaOlder.Slots[1].Uriage);
    EXPECT_EQ(25, +toyotaOlder.Slots[6].Uriage);
    // 56 is slot 6 of Older(50), so the consolidated chain is refilled from the third file.
    EXPECT_EQ(56, +RecordAt<TKigyoRec>(kigyo, 2).Renketu[1].Uriage);
    EXPECT_EQ("2603", RecordAt<TKigyoRec>(kigyo, 3).Tandoku[5].Kessanki.Str()) << "in step: copied unchanged";
}

TEST_F(KigyoFormToolsTest, ARepairThatFailsLeavesTheCompanyFilesByteForByte) {
    // Issue 4 comes last in the list, so the failure happens after other records were repaired,
    // and still nothing may reach the real files.
    WriteSources(2);  // 1301's record is missing from the sources
    recorder.Answers = {TMsgAnswer::Ok};
    std::vector<std::string> memo;
    KigyoFormTools::Button2Click("株探", memo);
    EXPECT_EQ("1301  見本水産", recorder.Texts().back());
    EXPECT_EQ(std::string(823 * 3, 'k'), ReadGyoseki("kigyo.dat"));
    EXPECT_EQ(std::string(330 * 3, '2'), ReadGyoseki("kigyo2.dat"));
    EXPECT_EQ(std::string(330 * 3, '3'), ReadGyoseki("kigyo3.dat"));
    // The four entries are the three company files and the temp folder.
    EXPECT_EQ(4, std::distance(std::filesystem::directory_iterator(Gyoseki()), {})) << "no work file is left";

    recorder.Clear();
    recorder.Answers = {TMsgAnswer::Cancel};
    // Complete sources again, so that Cancel is the one reason for the files to stay unchanged.
    WriteSources();
    KigyoFormTools::Button2Click("株探", memo);
    EXPECT_EQ(std::string(823 * 3, 'k'), ReadGyoseki("kigyo.dat")) << "Cancel changes nothing";
}

TEST_F(KigyoFormToolsTest, CompactedCopiesFollowTheListOrder) {
    WriteGyoseki("kigyo.dat", Bytes<TKigyoRec>({CompanyRecord(6758), CompanyRecord(7203), CompanyRecord(1301)}));
    WriteGyoseki("kigyo2.dat", Bytes<TKigyoSubRec>({Older(10), Older(20), Older(30)}));
    WriteGyoseki("kigyo3.dat", Bytes<TKigyoSubRec>({Older(40), Older(50), Older(60)}));
    const std::string before = ReadGyoseki("kigyo.dat");
    recorder.Answers = {TMsgAnswer::Ok};
    KigyoFormTools::ChangeDataBtnClick();
    EXPECT_EQ(std::vector<std::string>{"企業決算データを整形します。\r\nいいですか？"}, recorder.Texts());
    const std::string copy = ReadGyoseki("kigyo.tmp");
    // One record is written per list entry, not per code: four issues give four records although
    // the source has three.
    ASSERT_EQ(4 * sizeof(TKigyoRec), copy.size()) << "a shared record is written again";
    EXPECT_EQ(7203, +RecordAt<TKigyoRec>(copy, 1).Code);
    EXPECT_EQ(6758, +RecordAt<TKigyoRec>(copy, 2).Code);
    EXPECT_EQ(7203, +RecordAt<TKigyoRec>(copy, 3).Code);
    EXPECT_EQ(1301, +RecordAt<TKigyoRec>(copy, 4).Code);
    // 21 is slot 1 of Older(20), the second source record, which belongs to issue 1. In the same
    // way 41 comes from the first record of the third file, used by issue 2.
    EXPECT_EQ(21, +RecordAt<TKigyoSubRec>(ReadGyoseki("kigyo2.tmp"), 1).Slots[1].Uriage);
    EXPECT_EQ(41, +RecordAt<TKigyoSubRec>(ReadGyoseki("kigyo3.tmp"), 2).Slots[1].Uriage);
    EXPECT_EQ(before, ReadGyoseki("kigyo.dat"));
    // The copies have a new record order, but the list keeps its numbers because they still refer
    // to the unchanged kigyo.dat.
    EXPECT_EQ(2, +MeigaraInfo->Rec[1].KigyoRecNo);
}

}  // namespace
