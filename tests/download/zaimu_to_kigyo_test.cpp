/*
 * Checks the copy of financial records (Zaimu.Dat) into the company files Kigyo.Dat, Kigyo2.Dat
 * and Kigyo3.Dat. A test fills the vectors kigyo_, older_ and zaimu_, calls WriteAndOpen to dump
 * them to disk and open them, runs CopyZaimuToKigyo or the button handler, and then reads the
 * files again through Record. Changes to the vectors after WriteAndOpen have no effect. The code
 * under test works through global buffers, open flags, settings and a hook, which the fixture sets
 * up and puts back. The cases cover a first fill, a refresh, a shift by one year and runs that
 * stop early.
 */
#include "download/zaimu_to_kigyo.h"

#include "company/kessan_periods.h"
#include "data/kigyo_records.h"
#include "data/small_file_fixture.h"
#include "data/zaimu_fields.h"
#include "download/kabuka_data_state.h"
#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Issues 1301 (record 1) and 1332 (record 2) at list entries 1 and 2, the reference issue
// 6701 at entry 301 unless a test removes it; the four company files in "gyoseki".
class ZaimuToKigyoTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        std::filesystem::create_directory(Dir() / "gyoseki");
        Settings.GyosekiDir = DirText() + "/gyoseki";
        Settings.DataKind = 3;
        // The open flags are process-wide, so their former values are kept for TearDown, which
        // runs even when a test fails halfway.
        saved_ = {MainState.KigyoDataOpen, MainState.Kigyo2DataOpen, MainState.Kigyo3DataOpen,
                  MainState.ZaimuDataOpen};
        AddIssue(1, 1301, 1);
        AddIssue(2, 1332, 2);
        // Entry 301 has record number 0, so it has no data in the files; the copy merely requires
        // that the issue is listed.
        AddIssue(301, 6701, 0);
        // Two blank records each, matching record numbers 1 and 2 given to the issues above. Tests
        // overwrite those they need and leave the others empty.
        kigyo_.resize(2);
        zaimu_.resize(2);
        older_.resize(2);
        SetKessanShiftHook(ShiftKessanPeriods);
        KabukaDataView = TKabukaDataView{};
    }
    // Closes the files before the base fixture takes its turn, then restores the flags, since
    // closing and reopening in a test may have changed them. The record buffers are zeroed so that
    // the next test cannot read figures left by this one.
    void TearDown() override {
        SetKessanShiftHook(nullptr);
        CloseKigyoFiles();
        CloseZaimuFile();
        MainState.KigyoDataOpen = saved_[0];
        MainState.Kigyo2DataOpen = saved_[1];
        MainState.Kigyo3DataOpen = saved_[2];
        MainState.ZaimuDataOpen = saved_[3];
        std::memset(&KigyoRec, 0, sizeof KigyoRec);
        std::memset(&Kigyo2Rec, 0, sizeof Kigyo2Rec);
        std::memset(&Kigyo3Rec, 0, sizeof Kigyo3Rec);
        std::memset(&ZaimuRec, 0, sizeof ZaimuRec);
        SmallFileTest::TearDown();
    }

    void AddIssue(int32_t index, int16_t code, int32_t recNo) {
        MeigaraList->Rec[index].Code = code;
        MeigaraList->Rec[index].Name = "見本";
        MeigaraInfo->Rec[index].KigyoRecNo = recNo;
    }

    // The files are plain runs of records in their memory layout, with no header, so record n
    // begins at sizeof(T) * (n - 1). This holds only while the record types can be copied byte by
    // byte.
    template <typename T>
    static std::string Bytes(const std::vector<T>& records) {
        std::string bytes;
        for (const T& r : records) bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
        return bytes;
    }
    // Writes the records kept in the test and opens the files as the data-kind switch does.
    void WriteAndOpen() {
        Write("gyoseki/Kigyo.Dat", Bytes(kigyo_));
        // Both older files start from the same vector; a test that expects them to differ
        // afterwards is seeing the work of the copy.
        Write("gyoseki/Kigyo2.Dat", Bytes(older_));
        Write("gyoseki/Kigyo3.Dat", Bytes(older_));
        Write("gyoseki/Zaimu.Dat", Bytes(zaimu_));
        bool kigyo2 = false, kigyo3 = false;
        MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
        MainState.Kigyo2DataOpen = kigyo2;
        MainState.Kigyo3DataOpen = kigyo3;
        MainState.ZaimuDataOpen = OpenZaimuFile();
        ASSERT_TRUE(MainState.KigyoDataOpen && MainState.ZaimuDataOpen);
    }
    // Record n of a company file as it now stands.
    template <typename T>
    T Record(const char* file, int32_t n) {
        // Stays zeroed if the file is too short: the expectation then fails, and the size check
        // below keeps memcpy from reading past the end. n counts from 1.
        T rec{};
        const std::string bytes = Read(std::filesystem::path("gyoseki") / file);
        EXPECT_GE(bytes.size(), sizeof rec * static_cast<size_t>(n));
        if (bytes.size() >= sizeof rec * static_cast<size_t>(n)) std::memcpy(&rec, bytes.data() + sizeof rec * (n - 1), sizeof rec);
        return rec;
    }
    // One string of all four files, so a single comparison shows whether any byte of any of them
    // changed.
    std::string AllFiles() {
        std::string all;
        for (const char* f : {"Kigyo.Dat", "Kigyo2.Dat", "Kigyo3.Dat", "Zaimu.Dat"})
            all += Read(std::filesystem::path("gyoseki") / f);
        return all;
    }

    // A financial record of the year "2023年9月" with parent and consolidated figures.
    static TZaimuRec FinancialRecord() {
        TZaimuRec z{};
        SetZaimuPeriodLabel(z, 1, "2023年9月");
        SetZaimuPeriodLabel(z, 2, "中間");
        // Five columns for each item: 1 is the newest year, 2 the interim period left at 0, and 3
        // to 5 the years before. In a company record for 2309 column 1 goes to slot 4, column 3 to
        // slot 3 and column 4 to slot 2, so 9876.4, 8500 and 8000 land in 2309, 2209 and 2109.
        SetZaimuItemValues(z, ZaimuItem::TandokuUriage, {9876.4, 0, 8500, 8000, 7000});
        SetZaimuItemValues(z, ZaimuItem::TandokuEigyo, {1234.6, 0, 1100, 1000, 900});
        SetZaimuItemValues(z, ZaimuItem::TandokuKeijo, {1300, 0, 1200, 1100, 0});
        SetZaimuItemValues(z, ZaimuItem::TandokuRieki, {-50, 0, 600, 500, 0});
        SetZaimuItemValues(z, ZaimuItem::TandokuEps, {12.5, 0, 10.25, 9, 0});
        SetZaimuItemValues(z, ZaimuItem::TandokuHaito, {30, 0, 25, 20, 0});
        SetZaimuItemValues(z, ZaimuItem::RenketuUriage, {20000, 0, 18000, 16000, 0});
        SetZaimuItemValues(z, ZaimuItem::RenketuKeijo, {2000, 0, 1800, 1600, 0});
        // Forecasts fill element 1 only and belong to the year after the label, slot 5. The
        // fraction .7 tells the two ways of conversion apart: 10501 when rounded, 10500 when cut.
        SetZaimuElement(z, ZaimuItem::TandokuYosoUriage, 1, 10500.7);
        SetZaimuElement(z, ZaimuItem::TandokuYosoKeijo, 1, 1400);
        SetZaimuElement(z, ZaimuItem::RenketuYosoUriage, 1, 21000.7);
        SetZaimuElement(z, ZaimuItem::RenketuYosoKeijo, 1, 2100);
        // Two spellings of the same day; both must come out as 231110.
        SetZaimuText(z, ZaimuField::TandokuYosoDate, 20, "2023年11月10日");
        SetZaimuText(z, ZaimuField::RenketuYosoDate, 20, "2023/11/10");
        SetZaimuText(z, ZaimuField::Tokushoku, 120, "見本の特色");
        SetZaimuInt32(z, ZaimuField::TaniKabusu, 100);
        return z;
    }

    std::vector<TKigyoRec> kigyo_;
    std::vector<TKigyoSubRec> older_;
    std::vector<TZaimuRec> zaimu_;
    TRecordingMessageHandler messages_;
    TScopedMessageHandler messagesScope_{&messages_};

private:
    std::array<bool, 4> saved_{};
};

// Slots count from 1 to 6, while the returned vector counts from 0.
std::vector<std::string> Periods(const TKessanSlots& chain) {
    std::vector<std::string> p;
    for (int32_t k = 1; k <= 6; ++k) p.push_back(chain[k].Kessanki.Str());
    return p;
}

TEST_F(ZaimuToKigyoTest, ACompanyRecordWithoutPeriodsIsRolledToTheFinancialYear) {
    zaimu_[0] = FinancialRecord();
    WriteAndOpen();
    // Starts non-empty, so the check for "" proves that a successful run clears the message.
    std::string error = "stale";
    CopyZaimuToKigyo(1, 1, error, false);
    EXPECT_EQ("", error);

    // The financial buffer is relabelled; label 2 keeps its text.
    EXPECT_EQ("2023年09月", ZaimuPeriodLabel(ZaimuRec, 1));
    EXPECT_EQ("中間", ZaimuPeriodLabel(ZaimuRec, 2));
    // Labels 3 to 5 were blank in the input. They are derived from label 1 by going back one year
    // each, and the month gains its leading zero.
    EXPECT_EQ("2022年09月", ZaimuPeriodLabel(ZaimuRec, 3));
    EXPECT_EQ("2021年09月", ZaimuPeriodLabel(ZaimuRec, 4));
    EXPECT_EQ("2020年09月", ZaimuPeriodLabel(ZaimuRec, 5));

    const auto rec = Record<TKigyoRec>("Kigyo.Dat", 1);
    EXPECT_EQ(1301, int32_t(rec.Code));
    EXPECT_EQ((std::vector<std::string>{"2009", "2109", "2209", "2309", "2409", ""}), Periods(rec.Tandoku));
    EXPECT_EQ((std::vector<std::string>{"2009", "2109", "2209", "2309", "2409", ""}), Periods(rec.Renketu));
    // The older files continue the chain backwards without a gap: their slot 6 is 1909, the year
    // before slot 1 of the main record, 2009.
    EXPECT_EQ((std::vector<std::string>{"1409", "1509", "1609", "1709", "1809", "1909"}),
              Periods(Record<TKigyoSubRec>("Kigyo2.Dat", 1).Slots));
    EXPECT_EQ((std::vector<std::string>{"1409", "1509", "1609", "1709", "1809", "1909"}),
              Periods(Record<TKigyoSubRec>("Kigyo3.Dat", 1).Slots));
    // Filled anew: figures rounded to the nearest.
    EXPECT_EQ(9876, int32_t(rec.Tandoku[4].Uriage));
    EXPECT_EQ(1235, int32_t(rec.Tandoku[4].Eigyo));
    EXPECT_EQ(-50, int32_t(rec.Tandoku[4].Rieki));
    EXPECT_EQ(8500, int32_t(rec.Tandoku[3].Uriage));
    EXPECT_EQ(8000, int32_t(rec.Tandoku[2].Uriage));
    EXPECT_DOUBLE_EQ(12.5, rec.Tandoku[4].Hitokabueki);
    EXPECT_DOUBLE_EQ(10.25, rec.Tandoku[3].Hitokabueki);
    EXPECT_DOUBLE_EQ(25, rec.Tandoku[3].Haito);
    // Slot 5 is the forecast year 2409. This first fill rounds, so 10500.7 becomes 10501; the
    // refresh test below gets 10500 from the same input.
    EXPECT_EQ(10501, int32_t(rec.Tandoku[5].Uriage));
    EXPECT_EQ("231110", rec.Tandoku[5].HakkoDate.Str());
    EXPECT_EQ(20000, int32_t(rec.Renketu[4].Uriage));
    EXPECT_EQ(21001, int32_t(rec.Renketu[5].Uriage));
    EXPECT_EQ("231110", rec.Renketu[5].HakkoDate.Str());
    EXPECT_EQ("見本の特色", rec.Tokushoku.Str());
    EXPECT_EQ(100, int32_t(rec.TorihikiTani));
    EXPECT_TRUE(MainState.KigyoDataOpen && MainState.Kigyo2DataOpen && MainState.ZaimuDataOpen);
}

TEST_F(ZaimuToKigyoTest, WithoutTheReferenceIssueNothingIsWritten) {
    MeigaraList->Rec[301].Code = 0;
    // The code is present in the list but too far back to be found, so this also checks the upper
    // bound of the search.
    MeigaraList->Rec[4001].Code = 6701;  // beyond the entries searched
    zaimu_[0] = FinancialRecord();
    WriteAndOpen();
    const std::string before = AllFiles();
    std::string error;
    CopyZaimuToKigyo(1, 2, error, false);
    EXPECT_EQ("日本電気の決算データがありません。", error);
    // Entries 1 and 2 are otherwise ready to copy, so equal bytes show that the reference issue is
    // checked before the first write.
    EXPECT_EQ(before, AllFiles());
}

// A record one year behind the financial one, as the roll of 2022 left it.
TKigyoRec RecordOf2022() {
    // Slot 4 is the settled year 2209 and slot 5 the forecast 2309. The three figures are distinct
    // markers, so a test can tell where each slot went.
    TKigyoRec k{};
    const char* periods[6] = {"1909", "2009", "2109", "2209", "2309", ""};
    for (int32_t s = 1; s <= 6; ++s) {
        k.Tandoku[s].Kessanki = periods[s - 1];
        k.Renketu[s].Kessanki = periods[s - 1];
    }
    k.Tandoku[4].Uriage = 7777;
    k.Renketu[4].Uriage = 15000;
    k.Renketu[1].Uriage = 11111;
    return k;
}

TEST_F(ZaimuToKigyoTest, TheRefreshPathTruncatesAndKeepsSharesInThousands) {
    TZaimuRec z = FinancialRecord();
    SetZaimuElement(z, ZaimuItem::TandokuKabusu, 1, 2500000);
    SetZaimuElement(z, ZaimuItem::TandokuSihonkin, 1, 12345.5);
    zaimu_[0] = z;
    // Already on the year 2309: the refresh path.
    TKigyoRec k{};
    const char* periods[6] = {"2009", "2109", "2209", "2309", "2409", ""};
    // The periods already match the financial label, so nothing has to be rolled and only the
    // figures are brought up to date.
    for (int32_t s = 1; s <= 6; ++s) k.Tandoku[s].Kessanki = k.Renketu[s].Kessanki = periods[s - 1];
    k.Tandoku[3].Uriage = 4242;  // a settled year already filled is kept
    kigyo_[0] = k;
    WriteAndOpen();
    std::string error;
    CopyZaimuToKigyo(1, 1, error, false);
    EXPECT_EQ("", error);
    const auto rec = Record<TKigyoRec>("Kigyo.Dat", 1);
    // The share count goes through unchanged and the capital of 12345.5 rounds up to 12346, while
    // the yearly figures of the same run are cut: 1234.6 gives 1234 and 10500.7 gives 10500.
    EXPECT_EQ(2500000, int32_t(rec.Kabu));
    EXPECT_EQ(12346, int32_t(rec.Sihon));
    EXPECT_EQ(10500, int32_t(rec.Tandoku[5].Uriage));  // refreshed: truncated
    EXPECT_EQ(21000, int32_t(rec.Renketu[5].Uriage));
    EXPECT_EQ(9876, int32_t(rec.Tandoku[4].Uriage));
    EXPECT_EQ(1234, int32_t(rec.Tandoku[4].Eigyo));
    // Slot 3 held 4242 and is not replaced by the 8500 of the financial record; slot 2 was 0 and
    // therefore receives its 8000.
    EXPECT_EQ(4242, int32_t(rec.Tandoku[3].Uriage));
    EXPECT_EQ(8000, int32_t(rec.Tandoku[2].Uriage));
    EXPECT_EQ("", rec.Tandoku[4].HakkoDate.Str());
    EXPECT_EQ((std::vector<std::string>{"2009", "2109", "2209", "2309", "2409", ""}), Periods(rec.Tandoku));
}

TEST_F(ZaimuToKigyoTest, ARecordOneYearBehindMovesOnThroughThePeriodShift) {
    zaimu_[0] = FinancialRecord();
    kigyo_[0] = RecordOf2022();
    WriteAndOpen();
    std::string error;
    CopyZaimuToKigyo(1, 1, error, false);
    EXPECT_EQ("", error);
    const auto rec = Record<TKigyoRec>("Kigyo.Dat", 1);
    EXPECT_EQ("2309", rec.Renketu[4].Kessanki.Str());
    EXPECT_EQ("2409", rec.Renketu[5].Kessanki.Str());
    EXPECT_EQ("2209", rec.Tandoku[3].Kessanki.Str());
    // After the shift, 2209 sits in slot 3 with its 7777, not the 8500 that the financial record
    // has for that year.
    EXPECT_EQ(7777, int32_t(rec.Tandoku[3].Uriage));  // the former settled year moved back, kept
    // 21000.7 comes out as 21000, so a shifted record is filled by the truncating refresh, not by
    // the rounding first fill.
    EXPECT_EQ(21000, int32_t(rec.Renketu[5].Uriage));
    // The oldest consolidated year went on into the older file.
    const auto older = Record<TKigyoSubRec>("Kigyo3.Dat", 1);
    EXPECT_EQ("1909", older.Slots[6].Kessanki.Str());
    // The shift frees slot 1 of the main record, and its year 1909 with 11111 moves to slot 6 of
    // Kigyo3.Dat, the newest place there.
    EXPECT_EQ(11111, int32_t(older.Slots[6].Uriage));
}

TEST_F(ZaimuToKigyoTest, AFigureOutOfRangeEndsTheRunKeepingWhatWasWritten) {
    zaimu_[0] = FinancialRecord();
    TZaimuRec bad = FinancialRecord();
    // 3e9 lies above 2147483647, the largest int32_t, so the second record cannot be converted.
    // The first one is sound and is copied before the run gets that far.
    SetZaimuElement(bad, ZaimuItem::TandokuUriage, 1, 3e9);
    zaimu_[1] = bad;
    WriteAndOpen();
    std::string error;
    CopyZaimuToKigyo(1, 2, error, false);
    EXPECT_EQ("Zaimu.DatからKigyo.datへデータをコピー出来ません。", error);
    EXPECT_EQ("2309", Record<TKigyoRec>("Kigyo.Dat", 1).Tandoku[4].Kessanki.Str());
    // The failing record is left as it was, without even its periods, so no half-filled record
    // reaches the file.
    EXPECT_EQ("", Record<TKigyoRec>("Kigyo.Dat", 2).Tandoku[4].Kessanki.Str());
    EXPECT_TRUE(MainState.KigyoDataOpen);
}

TEST_F(ZaimuToKigyoTest, WithoutALabelOnlyTheFeatureTextAndTheOlderSlotsChange) {
    TZaimuRec z{};
    SetZaimuText(z, ZaimuField::Tokushoku, 120, "新しい特色");
    zaimu_[0] = z;
    TZaimuRec dash{};
    // A lone "-" counts as no text: record 2 keeps the feature text it had.
    SetZaimuText(dash, ZaimuField::Tokushoku, 120, "-");
    zaimu_[1] = dash;
    kigyo_[0] = RecordOf2022();
    kigyo_[1] = RecordOf2022();
    kigyo_[1].Tokushoku = "元の特色";
    older_[0].Slots[1].Kessanki = "1309";
    WriteAndOpen();
    std::string error;
    CopyZaimuToKigyo(1, 2, error, false);
    EXPECT_EQ("", error);
    const auto first = Record<TKigyoRec>("Kigyo.Dat", 1);
    EXPECT_EQ("新しい特色", first.Tokushoku.Str());
    EXPECT_EQ(Periods(RecordOf2022().Tandoku), Periods(first.Tandoku));
    EXPECT_EQ(7777, int32_t(first.Tandoku[4].Uriage));
    // The 1309 put into slot 1 is gone: without a period label the older slots are emptied, while
    // the periods and figures of the main record stay.
    EXPECT_EQ(std::vector<std::string>(6), Periods(Record<TKigyoSubRec>("Kigyo2.Dat", 1).Slots));
    EXPECT_EQ("元の特色", Record<TKigyoRec>("Kigyo.Dat", 2).Tokushoku.Str());
}

TEST_F(ZaimuToKigyoTest, TheButtonChecksTheCodesBeforeCopying) {
    zaimu_[0] = FinancialRecord();
    WriteAndOpen();
    struct TCase {
        const char* Start;
        const char* End;
        const char* Message;  // the last message box
        bool Asked;           // whether the range was confirmed first
    };
    // A range of two different codes is confirmed before the end code is looked up, so 9998 first
    // asks and then reports the missing issue. An end below the start is refused without a
    // question, and a single code or an empty start goes straight to the copy.
    const TCase cases[] = {
        {"1301", "1301", "Zaimu.DatからKigyo.datへデータをコピーしました。", false},
        {"1301", "9998", "指定の銘柄がありません。", true},
        {"1301", "1200", "指定銘柄コードが不正です。", false},
        {"", "1301", "Zaimu.DatからKigyo.datへデータをコピーしました。", false},
    };
    for (const TCase& c : cases) {
        // The checks use the first and last event, so events of the previous case have to be
        // removed. The first one reveals by its OkCancel buttons whether a confirmation was asked.
        messages_.Events.clear();
        KabukaDataView.TeiseiCode1 = c.Start;
        KabukaDataView.TeiseiCode2 = c.End;
        AddFromZaimuToKigyoDataClick("AddFromZaimuToKigyoData");
        ASSERT_FALSE(messages_.Events.empty()) << c.Start << "-" << c.End;
        EXPECT_EQ(c.Message, messages_.Events.back().Request.Text) << c.Start << "-" << c.End;
        const bool asked = messages_.Events.front().Request.Buttons == TMsgButtons::OkCancel;
        EXPECT_EQ(c.Asked, asked) << c.Start << "-" << c.End;
    }
    EXPECT_EQ("2309", Record<TKigyoRec>("Kigyo.Dat", 1).Tandoku[4].Kessanki.Str());

    messages_.Events.clear();
    Settings.DataKind = 7;
    AddFromZaimuToKigyoDataClick("AddFromZaimuToKigyoData");
    ASSERT_FALSE(messages_.Events.empty());
    EXPECT_EQ("株価モードで実行してください。", messages_.Events.back().Request.Text);

    messages_.Events.clear();
    AddFromKigyoToZaimuDataClick();
    // The opposite direction shows one message and nothing more, whatever the data kind set above.
    ASSERT_EQ(1u, messages_.Events.size());
    EXPECT_EQ("Kigyo.DatからZaimu.datへはコピーできません。", messages_.Events.back().Request.Text);
}

}  // namespace
