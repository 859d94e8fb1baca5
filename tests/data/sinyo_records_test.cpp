/*
 * Checks how margin records move between the files Sinyo.Dat, Sinyo1.Dat and Sinyo2.Dat and the
 * global buffers SinyoRec, Sinyo1Rec and Sinyo2Rec, and how balances are looked up in those
 * buffers. An issue's SinyoRecNo, counted from 1, gives its record's place in the files.
 * ReadSinyoData fills the buffers and may write a cleaned newest record back, WriteSinyoData
 * stores them, and ReadSinyoRecordInto reads into the caller's record without writing. The first
 * fixture works on real files, the second fills the buffers directly. Both clear the buffers
 * afterwards, because they outlive a test.
 */
#include "data/sinyo_records.h"
#include "fixtures/sinyo_fixture.h"

#include "data/record_files.h"
#include "platform/message_handler.h"
#include "platform/window_services.h"
#include "small_file_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Entry = TSinyoFixtureEntry;

TSinyoRec MakeRec(int16_t code, const std::vector<Entry>& entries) { return MakeSinyoFixtureRec(code, entries); }

std::string Bytes(const TSinyoRec& rec) {
    // This is the raw image of the record, so it can be written as a file or compared with one
    // byte by byte.
    return std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
}

// Record n (from 1) of a margin file's bytes.
TSinyoRec RecAt(const std::string& bytes, std::size_t n) {
    TSinyoRec rec{};
    // A file too short for record n gives an all-zero record, so a check on it fails instead of
    // reading past the end.
    if (bytes.size() >= n * sizeof rec) std::memcpy(&rec, bytes.data() + (n - 1) * sizeof rec, sizeof rec);
    return rec;
}

class SinyoFilesTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        std::filesystem::create_directory(Dir() / "sinyo");
        Settings.SinyoDir = DirText() + "/sinyo";
        savedOpen_ = MainState.SinyoDataOpen;
        savedChanged_ = MainState.ListsChanged;
        savedParams_ = CommandLineParams();
        // WriteSinyoData acts on a command line parameter when Sinyo.Dat is missing, so the tests
        // must not inherit any from the test run.
        SetCommandLineParams({});
        MainState.SinyoDataOpen = true;
        MainState.ListsChanged = false;
        // These codes are what WriteSinyoData puts into a record it stores: issue 2's record gets
        // 7203.
        MeigaraList->Rec[1].Code = 1301;
        MeigaraList->Rec[2].Code = 7203;
        MeigaraInfo->Rec[2].Sijo = 1;
        MeigaraCount = 2;
        ClearSinyoBuffers();
    }
    void TearDown() override {
        ClearSinyoBuffers();
        MeigaraCount = 0;
        SetCommandLineParams(savedParams_);
        MainState.SinyoDataOpen = savedOpen_;
        MainState.ListsChanged = savedChanged_;
        SmallFileTest::TearDown();
    }
    void WriteSinyo(const char* name, const std::string& bytes) {
        Write(std::filesystem::path("sinyo") / name, bytes);
    }
    std::string ReadSinyo(const char* name) const { return Read(std::filesystem::path("sinyo") / name); }
    bool SinyoExists(const char* name) const { return Exists(std::filesystem::path("sinyo") / name); }

private:
    bool savedOpen_ = false;
    bool savedChanged_ = false;
    std::vector<std::string> savedParams_;
};

TEST_F(SinyoFilesTest, RecordLayoutOnDisk) {
    // A record is 6 bytes followed by 100 entries of 15 bytes: a length byte, six date characters
    // and two four-byte balances.
    std::string bytes(1506, '\0');
    // The low byte comes first: 0x15 and 0x05 make 0x0515, which is 1301.
    bytes[0] = '\x15';  // code 1301
    bytes[1] = '\x05';
    // The literal is split because a hex escape takes all hex digits that follow it, and the date
    // would become part of it.
    bytes.replace(6, 7, "\x06" "240105");
    // The length is given because the zero bytes would otherwise end the string early; E8 03 is
    // 0x03E8, or 1000.
    bytes.replace(13, 4, std::string("\xE8\x03\0\0", 4));  // buy 1000
    bytes.replace(17, 4, std::string("\xC8\0\0\0", 4));    // sell 200
    // Entry 100 starts at 6 + 99 * 15 = 1491 and ends with the record at 1506, which checks the
    // last place of the array.
    bytes.replace(6 + 99 * 15, 7, "\x06" "240112");         // entry 100
    WriteSinyo("Sinyo.Dat", bytes);
    MeigaraInfo->Rec[1].SinyoRecNo = 1;

    ASSERT_TRUE(ReadSinyoData(1));
    EXPECT_EQ(1301, +SinyoRec.Code);
    EXPECT_EQ("240105", SinyoRec.Entries[1].Date.View());
    EXPECT_EQ(1000, +SinyoRec.Entries[1].KaiZan);
    EXPECT_EQ(200, +SinyoRec.Entries[1].UriZan);
    EXPECT_EQ("240112", SinyoRec.Entries[100].Date.View());
    EXPECT_EQ(bytes, ReadSinyo("Sinyo.Dat"));  // a sound record is not rewritten
}

TEST_F(SinyoFilesTest, DamagedEntriesAreClearedAndTheOlderRecordsStillRead) {
    TSinyoRec newest = MakeRec(1301, {{"240105", 10, 20},
                                      {"24a105", 1, 1},   // no digit among the first four
                                      {"790105", 1, 1},   // 1979
                                      {"800105", 30, 40},  // 1980
                                      {"500105", 50, 60},  // 2050
                                      {"240112", -1, 1},  // negative balance
                                      {"240119", 1, -1},
                                      {"2401", 1, 1},     // not six characters
                                      {"   ", 5, 5},      // blank: an unused entry, left alone
                                      {"240126", 70, 80}});
    newest.Entries[11].Date = "240202";
    // The date itself is good, so only the length byte can be the cause when this entry is
    // dropped.
    newest.Entries[11].Date.Len = 9;  // a length byte beyond the field
    WriteSinyo("Sinyo.Dat", Bytes(newest));
    const std::string older = Bytes(MakeRec(1301, {{"230106", 7, 8}, {"23x106", 9, 9}}));
    WriteSinyo("Sinyo1.Dat", older);
    MeigaraInfo->Rec[1].SinyoRecNo = 1;

    ASSERT_TRUE(ReadSinyoData(1));
    const std::vector<std::string> kept = {"240105", "", "", "800105", "500105", "", "", "", "   ",
                                           "240126", ""};
    for (int n = 1; n <= static_cast<int>(kept.size()); ++n) {
        // Entries count from 1 and the list of expected dates from 0.
        EXPECT_EQ(kept[n - 1], SinyoRec.Entries[n].Date.View()) << "entry " << n;
        // Dropping an entry clears its balances as well, not just its date.
        if (kept[n - 1].empty()) {
            EXPECT_EQ(0, +SinyoRec.Entries[n].KaiZan) << "entry " << n;
            EXPECT_EQ(0, +SinyoRec.Entries[n].UriZan) << "entry " << n;
        }
    }
    EXPECT_EQ(Bytes(SinyoRec), ReadSinyo("Sinyo.Dat"));  // the cleaned record went back

    // The older record is read (and cleaned in memory only) even though the newest needed
    // cleaning, so writing the buffers back keeps its history.
    EXPECT_EQ("230106", Sinyo1Rec.Entries[1].Date.View());
    EXPECT_EQ("", Sinyo1Rec.Entries[2].Date.View());
    EXPECT_EQ(older, ReadSinyo("Sinyo1.Dat"));
    ASSERT_TRUE(WriteSinyoData(1));
    // The 7 would be lost here if the read had left Sinyo1Rec empty, because the write stores that
    // buffer too.
    EXPECT_EQ(7, +RecAt(ReadSinyo("Sinyo1.Dat"), 1).Entries[1].KaiZan);
}

TEST_F(SinyoFilesTest, AWorkerReadCleansInItsOwnBufferAndWritesNothing) {
    const std::string bytes = Bytes(MakeRec(1301, {{"240105", 10, 20}, {"24a105", 1, 1}}));
    WriteSinyo("Sinyo.Dat", bytes);
    MeigaraInfo->Rec[1].SinyoRecNo = 1;
    // The file holds one record, so number 3 cannot be read.
    MeigaraInfo->Rec[2].SinyoRecNo = 3;  // past the end of the file

    TSinyoRec rec{};
    ASSERT_TRUE(ReadSinyoRecordInto(1, rec));
    EXPECT_EQ(10, +rec.Entries[1].KaiZan);
    EXPECT_EQ("", rec.Entries[2].Date.View());  // damaged entry dropped in memory only
    EXPECT_EQ(bytes, ReadSinyo("Sinyo.Dat"));
    EXPECT_EQ(0, +SinyoRec.Code);  // the chart's buffer is left alone

    // A leftover value shows that a failed read clears the caller's record rather than leaving old
    // balances in it.
    rec.Entries[1].KaiZan = 5;
    EXPECT_FALSE(ReadSinyoRecordInto(2, rec));
    EXPECT_EQ(0, +rec.Entries[1].KaiZan);
    EXPECT_EQ(bytes, ReadSinyo("Sinyo.Dat"));  // no record is added for the issue
}

TEST_F(SinyoFilesTest, ARecordIsCreatedOnlyPastTheEndOfTheFile) {
    const std::string first = Bytes(MakeRec(1301, {{"240105", 10, 20}}));
    WriteSinyo("Sinyo.Dat", first);
    // Record 3 is asked for in a file of one, so the file grows by two zero records, numbers 2 and
    // 3.
    MeigaraInfo->Rec[2].SinyoRecNo = 3;
    ASSERT_TRUE(ReadSinyoData(2));
    EXPECT_EQ(first + std::string(2 * 1506, '\0'), ReadSinyo("Sinyo.Dat"));

    // An unreadable record inside the file is reported and left as it is.
    MeigaraInfo->Rec[1].SinyoRecNo = 1;
    {
        // The fault lasts only for this block, so the record reads after it work again.
        TScopedRecordReadFault fault;
        EXPECT_FALSE(ReadSinyoData(1));
    }
    EXPECT_EQ(first, ReadSinyo("Sinyo.Dat").substr(0, 1506));
    // The failed read neither shortened the file nor took the record for a missing one and
    // appended to it.
    EXPECT_EQ(3u * 1506, ReadSinyo("Sinyo.Dat").size());
    // The buffer is empty although record 1 has a date on disk, so data of an earlier read cannot
    // pass for this issue's.
    EXPECT_TRUE(SinyoRec.Entries[1].Date.Empty());
}

TEST_F(SinyoFilesTest, NothingIsTouchedWithoutTheFlagAnIndexOrARecordNumber) {
    const std::string first = Bytes(MakeRec(1301, {{"240105", 10, 20}}));
    WriteSinyo("Sinyo.Dat", first);
    // The code 9999 marks the buffer, so that a call that returns early can be told from one that
    // clears it.
    SinyoRec = MakeRec(9999, {{"990101", 1, 1}});
    MeigaraInfo->Rec[1].SinyoRecNo = 1;

    MainState.SinyoDataOpen = false;
    EXPECT_FALSE(ReadSinyoData(1));
    EXPECT_FALSE(WriteSinyoData(1));
    EXPECT_EQ(9999, +SinyoRec.Code);
    MainState.SinyoDataOpen = true;
    // These indexes lie just outside the accepted range at both ends, and are refused before any
    // file is touched.
    for (int32_t index : {0, -1, 8001}) {
        EXPECT_FALSE(ReadSinyoData(index)) << index;
        EXPECT_FALSE(WriteSinyoData(index)) << index;
    }
    EXPECT_FALSE(ReadSinyoData(2));  // no record number: buffers cleared, no record made
    EXPECT_TRUE(SinyoRec.Entries[1].Date.Empty());
    EXPECT_EQ(first, ReadSinyo("Sinyo.Dat"));

    // With the file gone, neither reading nor writing creates it; only the confirmed rebuild does
    // that.
    std::filesystem::remove(Dir() / "sinyo/Sinyo.Dat");
    EXPECT_FALSE(ReadSinyoData(1));
    EXPECT_FALSE(WriteSinyoData(1));
    EXPECT_FALSE(SinyoExists("Sinyo.Dat"));
}

TEST_F(SinyoFilesTest, WritingGivesANewIssueTheNextRecordAndItsMarginKind) {
    struct Case {
        int8_t Sijo;
        int16_t KindBefore;
        int16_t KindAfter;
    };
    // With no kind set, Sijo 0 and 6 give kind 2, while 1 and 3 give 4. The last case shows that a
    // kind already set, here 3, is kept.
    for (const Case& c : {Case{0, 0, 2}, Case{6, 0, 2}, Case{1, 0, 4}, Case{3, 0, 4}, Case{0, 3, 3}}) {
        // Each round starts again from files with one record, since the round before appended a
        // second; the next free number is therefore always 2.
        WriteSinyo("Sinyo.Dat", Bytes(MakeRec(1301, {{"240105", 10, 20}})));
        WriteSinyo("Sinyo1.Dat", Bytes(MakeRec(1301, {{"230106", 1, 2}})));
        std::filesystem::remove(Dir() / "sinyo/Sinyo2.Dat");
        MeigaraInfo->Rec[2].SinyoRecNo = 0;
        MeigaraInfo->Rec[2].Sijo = c.Sijo;
        MeigaraInfo->Rec[2].TaishakuKind = c.KindBefore;
        MainState.ListsChanged = false;
        // The code is 0 in the buffer, so the 7203 found after the write was put there by it.
        SinyoRec = MakeRec(0, {{"240112", 300, 400}});
        Sinyo1Rec = MakeRec(0, {{"230113", 5, 6}});

        ASSERT_TRUE(WriteSinyoData(2));
        EXPECT_EQ(2, +MeigaraInfo->Rec[2].SinyoRecNo);
        // The new record number is stored in the issue's list entry, so the lists count as
        // changed.
        EXPECT_TRUE(MainState.ListsChanged);
        EXPECT_EQ(c.KindAfter, +MeigaraInfo->Rec[2].TaishakuKind) << int(c.Sijo);
        EXPECT_EQ(7203, +SinyoRec.Code);
        // The part from byte 1506 on is the second record, so this also shows that nothing follows
        // it.
        EXPECT_EQ(Bytes(SinyoRec), ReadSinyo("Sinyo.Dat").substr(1506));
        EXPECT_EQ(Bytes(Sinyo1Rec), ReadSinyo("Sinyo1.Dat").substr(1506));
        // An older file that does not exist is not started just because an issue gets a new
        // record.
        EXPECT_FALSE(SinyoExists("Sinyo2.Dat"));
    }
}

TEST_F(SinyoFilesTest, DeveloperRebuildCreatesOnlyTheMissingFiles) {
    const std::string older = Bytes(MakeRec(1301, {{"230106", 7, 8}}));
    WriteSinyo("Sinyo1.Dat", older);
    MeigaraInfo->Rec[1].SinyoRecNo = 2;
    MeigaraInfo->Rec[2].SinyoRecNo = 1;
    SinyoRec = MakeRec(0, {{"240112", 300, 400}});
    Sinyo2Rec = MakeRec(0, {{"220107", 1, 2}});
    TRecordingMessageHandler recorder;
    TScopedMessageHandler scope(&recorder);

    // No answer is prepared for this call, as it must fail without showing a message.
    EXPECT_FALSE(WriteSinyoData(1));  // no developer switch: no question
    EXPECT_TRUE(recorder.Texts().empty());

    SetCommandLineParams({"qorvamp"});
    // Cancel ends the write before any file is made.
    recorder.Answers = {TMsgAnswer::Cancel};
    EXPECT_FALSE(WriteSinyoData(1));
    ASSERT_EQ(1u, recorder.Texts().size());
    EXPECT_EQ("信用データがありません。\r\n作り直しますか？", recorder.Texts()[0]);
    EXPECT_FALSE(SinyoExists("Sinyo.Dat"));

    recorder.Answers = {TMsgAnswer::Ok};
    WriteSinyoData(1);
    // The bytes are taken after the call, so they include whatever the write changed in the
    // buffer.
    const std::string newest = Bytes(SinyoRec);
    // The new file holds two records, both with the buffer's contents.
    EXPECT_EQ(newest + newest, ReadSinyo("Sinyo.Dat"));
    EXPECT_EQ(Bytes(Sinyo2Rec) + Bytes(Sinyo2Rec), ReadSinyo("Sinyo2.Dat"));
    EXPECT_EQ(older, ReadSinyo("Sinyo1.Dat"));  // existing history is kept
}

// The three buffers as ReadSinyoData leaves them: Sinyo2Rec the oldest weeks.
class SinyoLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bar lookup depends on this setting and its test changes it, so the old value is put
        // back in TearDown.
        savedKind_ = Settings.AshiKind;
        Sinyo2Rec = MakeRec(1301, {{"220107", 1, 2}, {"220114", 3, 4}});
        Sinyo1Rec = MakeRec(1301, {{"230106", 5, 6}, {"230113", 7, 8}, {"231229", 9, 10}});
        SinyoRec = MakeRec(1301, {{"240105", 100, 200}, {"240112", 300, 400}, {"240119", 500, 600}});
    }
    void TearDown() override {
        ClearSinyoBuffers();
        Settings.AshiKind = savedKind_;
    }

private:
    uint8_t savedKind_ = 0;
};

TEST_F(SinyoLookupTest, BalanceOfADateIsThatOfItsWeekOrTheLatestBefore) {
    struct Case {
        const char* Date;
        int32_t Buy;
        int32_t Sell;
    };
    // A date earlier than all entries of one record falls back to the last entry of the next older
    // one: 240101 comes before 240105 and so gives the 9 and 10 of 231229.
    for (const Case& c : {Case{"240112", 300, 400},    // the entry of that date
                          Case{"240110", 100, 200},    // between two weeks: the earlier one
                          Case{"20240110", 100, 200},  // eight digits
                          Case{"240131", 500, 600},    // after the last entry
                          Case{"230110", 5, 6},        // in the older record
                          Case{"240101", 9, 10},       // before the newest record's first
                          Case{"220107", 1, 2},
                          Case{"220101", 0, 0},        // before every record
                          Case{"991231", 0, 0}}) {     // 1999
        int32_t buy = -1, sell = -1;
        // A well-formed date succeeds even when no entry is early enough; it then gives 0 for both
        // balances, replacing the -1.
        EXPECT_TRUE(FindSinyoZanByDate(c.Date, buy, sell)) << c.Date;
        EXPECT_EQ(c.Buy, buy) << c.Date;
        EXPECT_EQ(c.Sell, sell) << c.Date;
    }
    int32_t buy = -1, sell = -1;
    // Only six or eight characters make a date. With five or seven the call fails and leaves the
    // outputs as they were.
    EXPECT_FALSE(FindSinyoZanByDate("24011", buy, sell));
    EXPECT_FALSE(FindSinyoZanByDate("2024011", buy, sell));
    EXPECT_EQ(-1, buy);
}

TEST_F(SinyoLookupTest, BalanceOfABarMatchesItsDayOrItsWeek) {
    struct Case {
        uint8_t AshiKind;
        const char* Date;
        int32_t PosIn;
        bool Found;
        int32_t PosOut;
        float Buy;
        float Sell;
    };
    // Kind 1 accepts an entry up to two days before or after the bar, kind 0 only the very day. So
    // 240110 reaches 240112, whereas 240109 is three days from it and four from 240105.
    for (const Case& c : {
             Case{1, "240110", 1, true, 2, 300, 400},  // entry two days after the bar
             Case{1, "240103", 1, true, 1, 100, 200},  // the newest record's first entry
             Case{1, "231231", 1, true, 3, 9, 10},     // two days before, older record
             Case{1, "240109", 1, false, 1, 0, 0},     // three days off
             Case{1, "240131", 1, false, 1, 0, 0},     // no entry that month near the day
             Case{0, "240112", 1, true, 2, 300, 400},
             Case{0, "240110", 1, false, 1, 0, 0},
             Case{2, "240112", 1, false, 1, 0, 0},     // monthly bars never match
             Case{1, "240100", 1, false, 1, 0, 0},     // day 0
             // A start position taken from another record hides nothing.
             Case{0, "220107", 3, true, 1, 1, 2},
             Case{0, "240119", 60, true, 3, 500, 600},
         }) {
        Settings.AshiKind = c.AshiKind;
        // The position goes in as a hint and comes back as the place of the entry in the record
        // where it was found. The 60 lies beyond the three filled entries, yet the entry at 3 is
        // found.
        int32_t pos = c.PosIn;
        float buy = -1, sell = -1;
        EXPECT_EQ(c.Found, FindSinyo2ByDate(c.Date, pos, buy, sell)) << c.Date;
        EXPECT_EQ(c.PosOut, pos) << c.Date;
        // On a miss both balances become 0, so the starting -1 must not remain.
        EXPECT_FLOAT_EQ(c.Buy, buy) << c.Date;
        EXPECT_FLOAT_EQ(c.Sell, sell) << c.Date;
    }
}

}  // namespace
