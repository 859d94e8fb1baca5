/*
 * Tests files of fixed-size records, first through TRecordFile alone and then through the company
 * and financial files built on them. Record n lies at byte (n - 1) * size. An issue's KigyoRecNo
 * is one number shared by Kigyo.Dat, Kigyo2.Dat, Kigyo3.Dat and Zaimu.Dat, so the files must grow
 * together. Data passes through the global buffers KigyoRec, Kigyo2Rec, Kigyo3Rec and ZaimuRec: an
 * edit reads into them, changes fields and writes them back. OpenAll has to run before that, since
 * it opens the files and sets the flags in MainState.
 */
#include "data/record_files.h"

#include "data/kigyo_records.h"
#include "platform/faults.h"
#include "platform/message_handler.h"
#include "small_file_fixture.h"

#include <array>
#include <cstring>
#include <string>

namespace {

// Four-byte records make the positions easy to read in the file's bytes.
class RecordFileTest : public SmallFileTest {
protected:
    std::string PathOf(const char* name) const { return DirText() + "/" + name; }
};

TEST_F(RecordFileTest, RecordsLieAtTheirNumberAndReadBackWhole) {
    TRecordFile file(4);
    bool created = false;
    ASSERT_TRUE(file.OpenOrCreate(PathOf("r.dat"), &created));
    EXPECT_TRUE(created);
    EXPECT_EQ(0, file.RecordCount());

    int64_t n = 0;
    EXPECT_TRUE(file.WriteRecord(1, "AAAA"));
    EXPECT_TRUE(file.AppendRecord("BBBB", &n));
    EXPECT_EQ(2, n);
    EXPECT_TRUE(file.WriteRecord(1, "CCCC"));  // in place
    // The file is read here while still open, so a write must have reached it by the time
    // WriteRecord returns.
    EXPECT_EQ("CCCCBBBB", Read("r.dat"));

    // A number past the end extends the file; the records skipped read as zeros.
    EXPECT_TRUE(file.WriteRecord(4, "DDDD"));
    // Record 4 starts at byte 12, and the file ended at byte 8, so the gap is exactly record 3. It
    // counts as a record although nobody wrote it.
    EXPECT_EQ(4, file.RecordCount());
    // Filled with x so that the zeros compared below can only come from the file.
    char buf[5] = "xxxx";
    ASSERT_EQ(TRecordReadResult::Ok, file.ReadRecord(3, buf));
    EXPECT_EQ(0, std::memcmp(buf, "\0\0\0\0", 4));
    ASSERT_EQ(TRecordReadResult::Ok, file.ReadRecord(4, buf));
    EXPECT_EQ("DDDD", std::string(buf, 4));

    // The two failures differ: a number beyond the last record is PastEnd, while a number below 1
    // is invalid and gives Failed.
    EXPECT_EQ(TRecordReadResult::PastEnd, file.ReadRecord(5, buf));
    EXPECT_EQ(TRecordReadResult::Failed, file.ReadRecord(0, buf));
    EXPECT_FALSE(file.WriteRecord(0, "EEEE"));
    EXPECT_FALSE(file.WriteRecord(-1, "EEEE"));
    file.Close();

    TRecordFile again(4);
    ASSERT_TRUE(again.OpenOrCreate(PathOf("r.dat"), &created));
    EXPECT_FALSE(created);
    EXPECT_EQ(4, again.RecordCount());
}

TEST_F(RecordFileTest, ATornTailIsNoRecord) {
    Write("t.dat", "AAAABB");
    TRecordFile file(4);
    ASSERT_TRUE(file.Open(PathOf("t.dat"), true));
    // Six bytes hold one whole record of four; the two left over are not counted.
    EXPECT_EQ(1, file.RecordCount());
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(TRecordReadResult::PastEnd, file.ReadRecord(2, buf));
    // Two bytes of record 2 do exist, but a partial record must not reach the caller's buffer.
    EXPECT_EQ('x', buf[0]);
    // The next append takes the torn record's place.
    int64_t n = 0;
    // The place follows from the count of whole records: 1 + 1 = 2, at byte 4, over the torn
    // bytes. Writing at byte 6, the end of the file, would put this record and later ones off
    // their numbers.
    EXPECT_TRUE(file.AppendRecord("CCCC", &n));
    EXPECT_EQ(2, n);
    EXPECT_EQ("AAAACCCC", Read("t.dat"));
}

TEST_F(RecordFileTest, AFailedReadLeavesTheBufferAsItWas) {
    Write("f.dat", "AAAA");
    TRecordFile file(4);
    ASSERT_TRUE(file.Open(PathOf("f.dat"), false));
    char buf[4] = {'x', 'x', 'x', 'x'};
    {
        // The fault lasts until the end of this block, so the same read succeeds right after it.
        TScopedRecordReadFault fault;
        EXPECT_EQ(TRecordReadResult::Failed, file.ReadRecord(1, buf));
    }
    EXPECT_EQ('x', buf[0]);
    EXPECT_EQ(TRecordReadResult::Ok, file.ReadRecord(1, buf));
    EXPECT_EQ('A', buf[0]);
}

TEST_F(RecordFileTest, OpeningNeedsAnExistingFileAndTheRightMode) {
    TRecordFile file(4);
    EXPECT_FALSE(file.Open(PathOf("missing.dat"), false));
    EXPECT_FALSE(Exists("missing.dat"));
    std::filesystem::create_directory(Dir() / "folder");
    EXPECT_FALSE(file.Open(PathOf("folder"), false));
    EXPECT_FALSE(file.OpenOrCreate(PathOf("folder")));
    EXPECT_FALSE(file.IsOpen());
    // -1 means that no file is open, as distinct from 0 for an open file without records.
    EXPECT_EQ(-1, file.RecordCount());

    Write("ro.dat", "AAAA");
    // The second argument of Open asks for write access; without it the file can be read, but
    // WriteRecord fails.
    ASSERT_TRUE(file.Open(PathOf("ro.dat"), false));
    EXPECT_FALSE(file.WriteRecord(1, "BBBB"));
    EXPECT_EQ("AAAA", Read("ro.dat"));
}

TEST_F(RecordFileTest, ZeroRecordFilesAreCreatedButNeverReplaced) {
    EXPECT_TRUE(CreateZeroRecordFile(PathOf("z.dat"), 3, 4));
    EXPECT_EQ(std::string(12, '\0'), Read("z.dat"));
    // A product of 0 still creates the file, with no bytes in it, and counts as success.
    EXPECT_TRUE(CreateZeroRecordFile(PathOf("empty.dat"), 3, 0));
    EXPECT_EQ("", Read("empty.dat"));

    Write("keep.dat", "data");
    EXPECT_FALSE(CreateZeroRecordFile(PathOf("keep.dat"), 3, 4));
    EXPECT_EQ("data", Read("keep.dat"));
}

// The company and financial files, in a company-data folder beside the program folder.
class KigyoFilesTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        std::filesystem::create_directory(Dir() / "gyoseki");
        Settings.GyosekiDir = DirText() + "/gyoseki";
        Settings.KigyoDataFlag = true;
        // TearDown restores these five flags by index, so the order here and there must be changed
        // together.
        saved_ = {MainState.KigyoDataOpen, MainState.Kigyo2DataOpen, MainState.Kigyo3DataOpen,
                  MainState.ZaimuDataOpen, MainState.sbDispData};
        MeigaraList->Rec[1].Code = 1301;
        MeigaraList->Rec[2].Code = 7203;
        ClearBuffers();
    }
    void TearDown() override {
        // The files are closed first, so that none in the test's folder is still open when the
        // base class tears down.
        CloseKigyoFiles();
        CloseZaimuFile();
        ClearBuffers();
        KigyoIndex = 0;
        MainState.KigyoDataOpen = saved_[0];
        MainState.Kigyo2DataOpen = saved_[1];
        MainState.Kigyo3DataOpen = saved_[2];
        MainState.ZaimuDataOpen = saved_[3];
        MainState.sbDispData = saved_[4];
        SmallFileTest::TearDown();
    }
    static void ClearBuffers() {
        std::memset(&KigyoRec, 0, sizeof KigyoRec);
        std::memset(&Kigyo2Rec, 0, sizeof Kigyo2Rec);
        std::memset(&Kigyo3Rec, 0, sizeof Kigyo3Rec);
        std::memset(&ZaimuRec, 0, sizeof ZaimuRec);
    }
    // Records of the given size, each filled with its fill byte.
    void WriteRecords(const char* name, std::size_t size, const std::string& fills) {
        // The fills \"ab\" give two records, so one byte of a buffer tells which record number was
        // read.
        std::string bytes;
        for (char c : fills) bytes += std::string(size, c);
        Write(std::filesystem::path("gyoseki") / name, bytes);
    }
    std::string ReadData(const char* name) const { return Read(std::filesystem::path("gyoseki") / name); }
    // Opens the files as the data-kind switch does and keeps the results in MainState.
    void OpenAll() {
        bool kigyo2 = false, kigyo3 = false;
        // The return value speaks for Kigyo.Dat alone; the results for the two sub-files come back
        // through the references.
        MainState.KigyoDataOpen = OpenKigyoFiles(kigyo2, kigyo3);
        MainState.Kigyo2DataOpen = kigyo2;
        MainState.Kigyo3DataOpen = kigyo3;
        MainState.ZaimuDataOpen = OpenZaimuFile();
    }

private:
    std::array<bool, 5> saved_{};
};

TEST_F(KigyoFilesTest, OpeningCreatesTheMissingSubFiles) {
    // Both flags start as true to show that a failed open clears them.
    bool kigyo2 = true, kigyo3 = true;
    EXPECT_FALSE(OpenKigyoFiles(kigyo2, kigyo3));  // no Kigyo.Dat
    EXPECT_FALSE(kigyo2);
    EXPECT_FALSE(Exists("gyoseki/Kigyo2.Dat"));

    // Kigyo3.Dat is made as long as Kigyo2.Dat, so the shared numbering reaches it.
    WriteRecords("Kigyo.Dat", sizeof(TKigyoRec), "abc");
    WriteRecords("Kigyo2.Dat", sizeof(TKigyoSubRec), "abc");
    ASSERT_TRUE(OpenKigyoFiles(kigyo2, kigyo3));
    EXPECT_TRUE(kigyo2);
    EXPECT_TRUE(kigyo3);
    // Three records in Kigyo2.Dat give three zero records here. If the file were created empty,
    // records 1 to 3 would be past its end.
    EXPECT_EQ(std::string(3 * sizeof(TKigyoSubRec), '\0'), ReadData("Kigyo3.Dat"));

    std::filesystem::remove(Dir() / "gyoseki/Kigyo2.Dat");
    std::filesystem::remove(Dir() / "gyoseki/Kigyo3.Dat");
    ASSERT_TRUE(OpenKigyoFiles(kigyo2, kigyo3));
    EXPECT_TRUE(kigyo2);
    EXPECT_TRUE(kigyo3);
    // A missing Kigyo2.Dat starts empty even though Kigyo.Dat has three records, and Kigyo3.Dat
    // then takes its length, 0.
    EXPECT_EQ("", ReadData("Kigyo2.Dat"));
    EXPECT_EQ("", ReadData("Kigyo3.Dat"));
}

TEST_F(KigyoFilesTest, ReadingNeedsAShownPanelAndClearsTheFlagOfAFailedSubFile) {
    WriteRecords("Kigyo.Dat", sizeof(TKigyoRec), "ab");
    WriteRecords("Kigyo2.Dat", sizeof(TKigyoSubRec), "ab");
    WriteRecords("Kigyo3.Dat", sizeof(TKigyoSubRec), "a");  // no record 2
    WriteRecords("Zaimu.Dat", sizeof(TZaimuRec), "ab");
    OpenAll();
    MeigaraInfo->Rec[1].KigyoRecNo = 2;

    Settings.KigyoDataFlag = false;
    EXPECT_FALSE(ReadKigyoData(1, 1));
    // This switch alone is enough: KigyoDataFlag stays off, and the read of issue 1 below
    // succeeds.
    MainState.sbDispData = true;
    EXPECT_FALSE(ReadKigyoData(0, 1));
    EXPECT_FALSE(ReadKigyoData(2, 1));  // no record number

    ASSERT_TRUE(ReadKigyoData(1, 1));
    EXPECT_EQ('b', reinterpret_cast<const char*>(&KigyoRec)[0]);
    // Byte 329 is the last of the sixth 55-byte slot (6 * 55 - 1), so the read reached well beyond
    // the start of the record.
    EXPECT_EQ('b', reinterpret_cast<const char*>(&Kigyo2Rec)[329]);
    EXPECT_EQ(1, KigyoIndex);
    EXPECT_TRUE(MainState.Kigyo2DataOpen);
    // Kigyo3.Dat has no record 2. That costs only its own flag; the read as a whole still
    // succeeds.
    EXPECT_FALSE(MainState.Kigyo3DataOpen);

    // Financial record: cleared, then read; nothing past the end of the file.
    ASSERT_TRUE(ReadZaimuData(1));
    EXPECT_EQ('b', ZaimuRec.Bytes[4888]);
    MeigaraInfo->Rec[1].KigyoRecNo = 3;
    EXPECT_FALSE(ReadZaimuData(1));
    // The buffer is cleared before the read is tried, so a failure leaves zeros and not the
    // figures of the issue read before.
    EXPECT_EQ(0, ZaimuRec.Bytes[4888]);
}

TEST_F(KigyoFilesTest, AWorkerReadsTheRecordWhateverTheDisplaySwitches) {
    WriteRecords("Kigyo.Dat", sizeof(TKigyoRec), "ab");
    OpenAll();
    Settings.KigyoDataFlag = false;
    MainState.sbDispData = false;
    MeigaraInfo->Rec[1].KigyoRecNo = 2;
    MeigaraInfo->Rec[2].KigyoRecNo = 3;  // past the end of the file

    TKigyoRec rec{};
    ASSERT_TRUE(ReadKigyoRecordInto(1, rec));
    EXPECT_EQ('b', reinterpret_cast<const char*>(&rec)[822]);
    // The record goes to the caller's own variable, and neither the shared buffer nor KigyoIndex
    // is touched.
    EXPECT_EQ(0, reinterpret_cast<const char*>(&KigyoRec)[0]);  // the panel's buffer stays
    EXPECT_EQ(0, KigyoIndex);
    EXPECT_FALSE(ReadKigyoRecordInto(2, rec));
    EXPECT_FALSE(ReadKigyoRecordInto(0, rec));
    CloseKigyoFiles();
    EXPECT_FALSE(ReadKigyoRecordInto(1, rec));
}

TEST_F(KigyoFilesTest, WritingAnIssueWithoutRecordAsksAndAppendsToAllFour) {
    WriteRecords("Kigyo.Dat", sizeof(TKigyoRec), "ab");
    WriteRecords("Kigyo2.Dat", sizeof(TKigyoSubRec), "ab");
    WriteRecords("Kigyo3.Dat", sizeof(TKigyoSubRec), "ab");
    WriteRecords("Zaimu.Dat", sizeof(TZaimuRec), "ab");
    OpenAll();
    // A different fill for each buffer shows below which one a file's new record came from.
    std::memset(&KigyoRec, 'k', sizeof KigyoRec);
    std::memset(&Kigyo2Rec, '2', sizeof Kigyo2Rec);
    std::memset(&Kigyo3Rec, '3', sizeof Kigyo3Rec);
    std::memset(&ZaimuRec, 'z', sizeof ZaimuRec);

    TRecordingMessageHandler recorder;
    TScopedMessageHandler scope(&recorder);
    recorder.Answers = {TMsgAnswer::Cancel};
    EXPECT_FALSE(WriteKigyoData(1));
    // Cancel must leave the issue without a number and the files at their old length. The unary
    // plus passes a plain value to the macro instead of the field itself.
    EXPECT_EQ(0, +MeigaraInfo->Rec[1].KigyoRecNo);
    EXPECT_EQ(2 * sizeof(TKigyoRec), ReadData("Kigyo.Dat").size());

    recorder.Answers = {TMsgAnswer::Ok};
    ASSERT_TRUE(WriteKigyoData(1));
    // The recorder still holds the question that was cancelled, so the second text is the new one.
    ASSERT_EQ(2u, recorder.Texts().size());
    EXPECT_EQ("この銘柄の企業データが指定がありません。\r\n新規に作成・追加しますか？", recorder.Texts()[1]);
    EXPECT_EQ(TMsgButtons::OkCancel, recorder.Events[1].Request.Buttons);
    // The files held two records, so the new one is number 3 in all four.
    EXPECT_EQ(3, +MeigaraInfo->Rec[1].KigyoRecNo);

    const std::string kigyo = ReadData("Kigyo.Dat");
    ASSERT_EQ(3 * sizeof(TKigyoRec), kigyo.size());
    // 1301 is 0x0515, stored low byte first. The code comes from the issue list and replaces the
    // first two 'k' bytes of the buffer.
    EXPECT_EQ('\x15', kigyo[2 * sizeof(TKigyoRec)]);  // the code 1301 leads the record
    EXPECT_EQ('\x05', kigyo[2 * sizeof(TKigyoRec) + 1]);
    EXPECT_EQ('k', kigyo.back());
    EXPECT_EQ(std::string(sizeof(TKigyoSubRec), '2'), ReadData("Kigyo2.Dat").substr(2 * sizeof(TKigyoSubRec)));
    EXPECT_EQ(std::string(sizeof(TKigyoSubRec), '3'), ReadData("Kigyo3.Dat").substr(2 * sizeof(TKigyoSubRec)));
    // The financial record is added as zeros although ZaimuRec is full of 'z'; it only keeps the
    // numbering in step until WriteZaimuData fills it.
    EXPECT_EQ(std::string(sizeof(TZaimuRec), '\0'), ReadData("Zaimu.Dat").substr(2 * sizeof(TZaimuRec)));

    // The next write goes to the same records without asking; the financial record is
    // written by its own routine.
    recorder.Clear();
    ASSERT_TRUE(WriteKigyoData(1));
    ASSERT_TRUE(WriteZaimuData(1));
    EXPECT_TRUE(recorder.Texts().empty());
    EXPECT_EQ(3 * sizeof(TKigyoRec), ReadData("Kigyo.Dat").size());
    EXPECT_EQ(std::string(sizeof(TZaimuRec), 'z'), ReadData("Zaimu.Dat").substr(2 * sizeof(TZaimuRec)));
}

TEST_F(KigyoFilesTest, AnAddedRecordCarriesNothingOfThePreviousIssue) {
    WriteRecords("Kigyo.Dat", sizeof(TKigyoRec), "a");
    WriteRecords("Kigyo2.Dat", sizeof(TKigyoSubRec), "a");
    WriteRecords("Kigyo3.Dat", sizeof(TKigyoSubRec), "a");
    OpenAll();
    MeigaraInfo->Rec[1].KigyoRecNo = 1;
    MainState.sbDispData = true;
    // This read leaves the first issue's data in the shared buffers, which is what must not leak
    // into the record added next.
    ASSERT_TRUE(ReadKigyoData(1, 1));
    EXPECT_EQ('a', reinterpret_cast<const char*>(&Kigyo3Rec)[0]);

    ASSERT_TRUE(AddKigyoRecord(2));
    EXPECT_EQ(2, +MeigaraInfo->Rec[2].KigyoRecNo);
    // Even the code is zero here: AddKigyoRecord does not enter 7203, whereas WriteKigyoData puts
    // the list's code in when it writes.
    EXPECT_EQ(std::string(sizeof(TKigyoRec), '\0'), ReadData("Kigyo.Dat").substr(sizeof(TKigyoRec)));
    EXPECT_EQ(std::string(sizeof(TKigyoSubRec), '\0'), ReadData("Kigyo2.Dat").substr(sizeof(TKigyoSubRec)));
    EXPECT_EQ(std::string(sizeof(TKigyoSubRec), '\0'), ReadData("Kigyo3.Dat").substr(sizeof(TKigyoSubRec)));
}

TEST_F(KigyoFilesTest, ClosedFilesAreNeitherReadNorWritten) {
    WriteRecords("Kigyo.Dat", sizeof(TKigyoRec), "a");
    MeigaraInfo->Rec[1].KigyoRecNo = 1;
    MainState.sbDispData = true;
    MainState.KigyoDataOpen = true;  // a flag without an open file
    // The record number and the display switch are in order, so the refusal can only come from the
    // file not being open.
    EXPECT_FALSE(ReadKigyoData(1, 0));
    EXPECT_FALSE(WriteKigyoData(1));
    EXPECT_FALSE(AddKigyoRecord(1));
    EXPECT_FALSE(WriteZaimuData(1));
    EXPECT_EQ(std::string(sizeof(TKigyoRec), 'a'), ReadData("Kigyo.Dat"));
}

TEST(KigyoRecFields, CodeAndTradingUnit) {
    TKigyoRec rec{};
    auto* bytes = reinterpret_cast<uint8_t*>(&rec);
    // As a 16-bit number -2 is 0xFFFE, stored as FE FF; reading it back must keep the sign.
    SetKigyoRecCode(rec, -2);
    bytes[37] = 0xE8;  // 1000, little-endian
    bytes[38] = 0x03;
    EXPECT_EQ(0xFE, bytes[0]);
    EXPECT_EQ(0xFF, bytes[1]);
    EXPECT_EQ(-2, KigyoRecCode(rec));
    EXPECT_EQ(1000, KigyoRecTradingUnit(rec));
}

// Fields read the bytes at their offsets: periods of 55 bytes from 112 (parent) and 442
// (consolidated), six-byte reals converted on access.
TEST(KigyoRecFields, PeriodFieldsAtTheirOffsets) {
    TKigyoRec rec{};
    auto* bytes = reinterpret_cast<uint8_t*>(&rec);
    // Periods count from 1, so the fourth starts three lengths after the first, at 277, and the
    // sixth consolidated one at 717. Six periods fill 112 to 441 and six more 442 to 771, which is
    // why the next field starts at 772.
    const std::size_t parent4 = 112 + 3 * 55;
    const std::size_t renketu6 = 442 + 5 * 55;
    const uint8_t sales[] = {0x40, 0xE2, 0x01, 0x00};  // 123456
    std::memcpy(bytes + parent4 + 8, sales, 4);
    // The first byte is the exponent plus 129 and the top bit of the last byte is the sign. 0x86
    // gives 2^5 = 32 and 0x4A gives 1 + 74/128, so the value is 32 * 1.578125 = 50.5.
    const uint8_t eps[] = {0x86, 0, 0, 0, 0, 0x4A};   // 50.5
    std::memcpy(bytes + parent4 + 24, eps, 6);
    // Text fields start with a length byte, here 4, and the characters follow it.
    bytes[parent4] = 4;
    std::memcpy(bytes + parent4 + 1, "2503", 4);
    bytes[renketu6 + 53] = 1;
    bytes[772] = 2;
    std::memcpy(bytes + 773, "\x93\xc1", 2);  // "特" in CP932
    EXPECT_EQ(123456, +rec.Tandoku[4].Uriage);
    EXPECT_DOUBLE_EQ(50.5, rec.Tandoku[4].Hitokabueki);
    EXPECT_EQ("2503", rec.Tandoku[4].Kessanki.Str());
    EXPECT_EQ(1, +rec.Renketu[6].Shusei);
    // Str returns the stored CP932 bytes as they are, without converting them.
    EXPECT_EQ("\x93\xc1", rec.Tokushoku.Str());

    rec.Renketu[6].Haito = -100.0;
    // 0x87 gives 2^6 = 64. 0xC8 is the sign bit plus 0x48, so 1 + 72/128 = 1.5625, and the value
    // is -100.
    const uint8_t haito[] = {0x87, 0, 0, 0, 0, 0xC8};
    EXPECT_EQ(0, std::memcmp(bytes + renketu6 + 30, haito, 6));
    // Zero has no leading 1 to imply, so it is stored as six zero bytes.
    rec.Renketu[6].Haito = 0.0;
    EXPECT_EQ(0, std::memcmp(bytes + renketu6 + 30, "\0\0\0\0\0\0", 6));
    // There are six periods, and an index beyond them throws instead of reading into the next
    // field.
    EXPECT_THROW(static_cast<void>(rec.Tandoku[7]), ERangeError);
}

// A record read, changed in a few fields and written back keeps every other byte, the
// reserved ones among them.
TEST_F(KigyoFilesTest, WritingBackKeepsTheReservedBytes) {
    std::string record(sizeof(TKigyoRec), '\0');
    // Neighbouring bytes differ in this pattern, so a byte that was cleared or moved on the way
    // shows up in the comparison.
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(i * 7 + 3);
    std::string older(sizeof(TKigyoSubRec), '\0');
    for (std::size_t i = 0; i < older.size(); ++i) older[i] = static_cast<char>(i * 5 + 1);
    Write("gyoseki/Kigyo.Dat", record);
    Write("gyoseki/Kigyo2.Dat", older);
    Write("gyoseki/Kigyo3.Dat", older);
    OpenAll();
    MeigaraInfo->Rec[1].KigyoRecNo = 1;
    MainState.sbDispData = true;
    ASSERT_TRUE(ReadKigyoData(1, 1));

    KigyoRec.Tandoku[4].Uriage = 480000;
    KigyoRec.Renketu[5].Hitokabueki = 320.5;
    Kigyo2Rec.Slots[6].Keijo = -5;
    ASSERT_TRUE(WriteKigyoData(1));

    std::string expected = record;
    // WriteKigyoData replaces the leading code, bytes 0x03 and 0x0A in the pattern, so these two
    // differ although the test never changed them.
    expected[0] = '\x15';  // the list's code 1301
    expected[1] = '\x05';
    const std::size_t sales = 112 + 3 * 55 + 8;
    const int32_t newSales = 480000;
    std::memcpy(&expected[sales], &newSales, 4);
    const std::size_t eps = 442 + 4 * 55 + 24;
    // The bytes are taken from the field itself, so this checks where they land, at 442 + 220 + 24
    // = 686, and not how the number is converted.
    std::memcpy(&expected[eps], KigyoRec.Renketu[5].Hitokabueki.Bytes, 6);
    EXPECT_EQ(expected, ReadData("Kigyo.Dat"));
    std::string expectedOlder = older;
    const int32_t newKeijo = -5;
    // Slot 6 starts at 5 * 55 = 275 and Keijo lies 16 bytes into it, at 291.
    std::memcpy(&expectedOlder[5 * 55 + 16], &newKeijo, 4);
    EXPECT_EQ(expectedOlder, ReadData("Kigyo2.Dat"));
    EXPECT_EQ(older, ReadData("Kigyo3.Dat"));
}

}  // namespace
