#include "data/sinyo_kept_read.h"
#include "fixtures/sinyo_fixture.h"

#include "data/record_files.h"
#include "small_file_fixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Bytes(const TSinyoRec& rec) { return std::string(reinterpret_cast<const char*>(&rec), sizeof rec); }

// Issues 1 and 2 with margin records 1 and 2 of a margin folder whose files and folder
// were last written a day ago, so that reads of them may be kept.
class SinyoKeptReadTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        fs::create_directory(Folder());
        Settings.SinyoDir = DirText() + "/sinyo";
        savedOpen_ = MainState.SinyoDataOpen;
        MainState.SinyoDataOpen = true;
        MeigaraList->Rec[1].Code = 1301;
        MeigaraList->Rec[2].Code = 7203;
        MeigaraInfo->Rec[1].SinyoRecNo = 1;
        MeigaraInfo->Rec[2].SinyoRecNo = 2;
        MeigaraCount = 2;
        WriteNewest(1000, 2000);
        Settle();
        ClearSinyoBuffers();
    }
    void TearDown() override {
        ClearSinyoBuffers();
        MainState.SinyoDataOpen = savedOpen_;
        SmallFileTest::TearDown();
    }
    fs::path Folder() const { return Dir() / "sinyo"; }
    // Sinyo.Dat: issue 1's record with the buy balance buy, issue 2's with buy2.
    void WriteNewest(int32_t buy, int32_t buy2) {
        Write("sinyo/Sinyo.Dat", Bytes(MakeSinyoFixtureRec(1301, {{"240105", buy, 300}})) +
                                     Bytes(MakeSinyoFixtureRec(7203, {{"240105", buy2, 400}})));
    }
    // Every file of the folder and the folder itself as written a day ago.
    void Settle() {
        const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(24);
        for (const fs::directory_entry& e : fs::directory_iterator(Folder())) fs::last_write_time(e.path(), earlier);
        fs::last_write_time(Folder(), earlier);
    }
    // Reads issue index the kept way and compares all it leaves with a plain read.
    void ExpectSameAsPlainRead(int32_t index) {
        TSinyoOlderFiles keptOlder, plainOlder;
        const bool kept = ReadSinyoDataKept(index, &keptOlder);
        const std::string keptBytes = Bytes(SinyoRec) + Bytes(Sinyo1Rec) + Bytes(Sinyo2Rec);
        ClearSinyoBuffers();
        EXPECT_EQ(ReadSinyoData(index, &plainOlder), kept);
        EXPECT_EQ(Bytes(SinyoRec) + Bytes(Sinyo1Rec) + Bytes(Sinyo2Rec), keptBytes);
        EXPECT_EQ(plainOlder.Sinyo1, keptOlder.Sinyo1);
        EXPECT_EQ(plainOlder.Sinyo2, keptOlder.Sinyo2);
    }

private:
    bool savedOpen_ = false;
};

}  // namespace

TEST_F(SinyoKeptReadTest, ARepeatedReadGivesWhatAPlainReadGives) {
    for (int round = 0; round < 3; ++round) {
        ExpectSameAsPlainRead(1);
        ExpectSameAsPlainRead(2);
    }
    ASSERT_TRUE(ReadSinyoDataKept(1));
    EXPECT_EQ(1000, +SinyoRec.Entries[1].KaiZan);
    ASSERT_TRUE(ReadSinyoDataKept(2));
    EXPECT_EQ(2000, +SinyoRec.Entries[1].KaiZan);
    {
        // Kept: no file is read (a read now would fail).
        const TScopedRecordReadFault fault;
        ASSERT_TRUE(ReadSinyoDataKept(1));
        EXPECT_EQ(1000, +SinyoRec.Entries[1].KaiZan);
        EXPECT_FALSE(ReadSinyoData(1));
    }
    // The buffers are filled again even when someone changed them in between.
    SinyoRec.Entries[1].KaiZan = 5;
    Sinyo1Rec.Entries[1].KaiZan = 5;
    ASSERT_TRUE(ReadSinyoDataKept(2));
    EXPECT_EQ(2000, +SinyoRec.Entries[1].KaiZan);
    EXPECT_EQ(0, +Sinyo1Rec.Entries[1].KaiZan);
    // No record, or the margin files closed: as a plain read.
    MeigaraInfo->Rec[2].SinyoRecNo = 0;
    EXPECT_FALSE(ReadSinyoDataKept(2));
    EXPECT_EQ(0, +SinyoRec.Entries[1].KaiZan);
    MainState.SinyoDataOpen = false;
    EXPECT_FALSE(ReadSinyoDataKept(1));
}

TEST_F(SinyoKeptReadTest, AChangedFileIsReadAgainEvenWithItsSizeAndTimeKept) {
    ASSERT_TRUE(ReadSinyoDataKept(1));
    ASSERT_TRUE(ReadSinyoDataKept(1));
    EXPECT_EQ(1000, +SinyoRec.Entries[1].KaiZan);

    // Written over in place, same size, and its time set back to what it was.
    const fs::path file = Folder() / "Sinyo.Dat";
    const fs::file_time_type time = fs::last_write_time(file);
    {
        TSinyoRec changed = MakeSinyoFixtureRec(1301, {{"240105", 1111, 300}});
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.write(reinterpret_cast<const char*>(&changed), sizeof changed);
    }
    fs::last_write_time(file, time);
    ASSERT_TRUE(ReadSinyoDataKept(1));
    EXPECT_EQ(1111, +SinyoRec.Entries[1].KaiZan);

    // Replaced by a new file, just now: read again, and not kept.
    WriteNewest(2222, 2000);
    {
        const TScopedRecordReadFault fault;
        EXPECT_FALSE(ReadSinyoDataKept(1));
    }
    ASSERT_TRUE(ReadSinyoDataKept(1));
    EXPECT_EQ(2222, +SinyoRec.Entries[1].KaiZan);
    WriteNewest(3333, 2000);  // within the same second: a fresh file is never kept
    ASSERT_TRUE(ReadSinyoDataKept(1));
    EXPECT_EQ(3333, +SinyoRec.Entries[1].KaiZan);
    ExpectSameAsPlainRead(1);
}

TEST_F(SinyoKeptReadTest, AnOlderFileThatAppearsInAnyLetterCaseIsRead) {
    ASSERT_TRUE(ReadSinyoDataKept(1));
    TSinyoOlderFiles older;
    ASSERT_TRUE(ReadSinyoDataKept(1, &older));
    EXPECT_FALSE(older.Sinyo1);
    EXPECT_FALSE(older.Sinyo2);

    Write("sinyo/sinyo1.dat", Bytes(MakeSinyoFixtureRec(1301, {{"230106", 77, 88}})));
    Settle();
    ASSERT_TRUE(ReadSinyoDataKept(1, &older));
    EXPECT_TRUE(older.Sinyo1);
    EXPECT_EQ(77, +Sinyo1Rec.Entries[1].KaiZan);
    ExpectSameAsPlainRead(1);

    // An older file that goes away is no longer read.
    fs::remove(Folder() / "sinyo1.dat");
    Settle();
    ASSERT_TRUE(ReadSinyoDataKept(1, &older));
    EXPECT_FALSE(older.Sinyo1);
    EXPECT_EQ(0, +Sinyo1Rec.Entries[1].KaiZan);
    ExpectSameAsPlainRead(1);
}
