/*
 * Pins down the byte layout of a pack file and checks the two functions that work on whole files,
 * CreatePackFile and ReadQpacHeader. TPackLayout's offsets are first proved against literal
 * numbers, and the later tests then use them to find the bytes they check or patch. The header
 * tests build a file image as a string, set words and bytes in it, write it out and compare what
 * ReadQpacHeader returns. The last test needs no file: it fills one block in memory through the
 * day record codec.
 */
#include "data/pack_format.h"
#include "data/price_model.h"
#include "platform/atomic_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder, named by process id and test name, so tests running in parallel
// processes do not meet.
class PackFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("quelba_pack_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run can leave a folder that a reused process id finds again; FileCount needs it
        // to start empty.
        fs::remove_all(dir);
        fs::create_directories(dir);
        AllocatePriceBlocks();
    }
    void TearDown() override { fs::remove_all(dir); }

    // An empty file name yields the folder itself, which one test uses as an unreadable target.
    std::string Name(const std::string& file) const { return PathText(dir / file); }

    std::string Bytes(const std::string& file) const {
        std::string contents;
        EXPECT_TRUE(ReadWholeFile(dir / file, contents));
        return contents;
    }
    // ASSERT_TRUE leaves only this helper, so after a failed write the test still runs on.
    void Write(const std::string& file, const std::string& contents) const {
        ASSERT_TRUE(WriteFileAtomically(dir / file, contents));
    }
    // Counts folders as well as files, so a temporary file left beside the target shows up as one
    // entry too many.
    std::size_t FileCount() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    fs::path dir;
};

// Words are stored low byte first: E8 03 reads as 1000. The casts to uint8_t matter where char is
// signed, since a byte from 0x80 up would otherwise extend its sign over the high byte.
uint16_t WordAt(const std::string& bytes, int64_t pos) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[pos]) |
                                 static_cast<uint8_t>(bytes[pos + 1]) << 8);
}

void PutWordAt(std::string& bytes, int64_t pos, uint16_t value) {
    bytes[pos] = static_cast<char>(value & 0xFF);
    bytes[pos + 1] = static_cast<char>(value >> 8);
}

// Every byte is zero except the header and the second copy of W.
void ExpectEmptyPack(const std::string& bytes, const TPackLayout& layout) {
    ASSERT_EQ(layout.FileSize(), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(layout.NumP, WordAt(bytes, 0));
    EXPECT_EQ(layout.NumQ, WordAt(bytes, 2));
    EXPECT_EQ(layout.NumW, WordAt(bytes, 4));
    EXPECT_EQ(layout.NumW, WordAt(bytes, layout.FixLengthPos()));
    std::string rest = bytes;
    // The later word is erased first; removing the six header bytes before it would shift
    // FixLengthPos.
    rest.erase(static_cast<std::size_t>(layout.FixLengthPos()), 2).erase(0, 6);
    EXPECT_TRUE(std::all_of(rest.begin(), rest.end(), [](char c) { return c == 0; }));
}

}  // namespace

TEST(PackLayout, OffsetsOfTablesAreasAndBlocks) {
    constexpr TPackLayout layout(4, 10, 26, 14);
    // Date entries take 3 bytes behind the 6-byte header, so entry 10 starts at 6 + 9 * 3 = 33 and
    // the code table at 6 + 30 = 36.
    static_assert(layout.DateEntryPos(1) == 6 && layout.DateEntryPos(10) == 33);
    static_assert(layout.CodeTablePos() == 36 && layout.CodeEntryPos(4) == 45);
    static_assert(layout.FixLengthPos() == 48 && layout.FixAreaPos() == 50);
    // Correction records take 13 bytes: 26 / 13 gives 2, and the second starts at 50 + 13 = 63.
    static_assert(layout.FixRecCount() == 2 && layout.FixRecPos(2) == 63);
    static_assert(layout.BlocksPos() == 76 && layout.BlockSize() == 153);
    static_assert(layout.BlockPos(3) == 76 + 2 * 153);
    static_assert(layout.DayRecOffset(1) == 13 && layout.DayRecPos(2, 3) == 76 + 153 + 13 + 28);
    // The 8 is the 6-byte header plus the second copy of W; the total is 76 + 4 * 153 = 688 bytes.
    static_assert(layout.FileSize() == 8 + 30 + 12 + 26 + 4 * (13 + 14 * 10));
    SUCCEED();
}

TEST_F(PackFile, CreatesAnEmptyFileOfTheKindsSize) {
    struct Case {
        uint8_t Kind;
        uint16_t P, Q, W;
        int64_t R;
    };
    // R is the day record size expected in the file. Kind 6 has 0 here although GetDayRecSize
    // gives 14 for it, so its blocks are only the 13 head bytes and the file has 8 + 6 + 6 + 2 + 2
    // * 13 = 48 bytes.
    const Case cases[] = {{3, 4, 10, 26, 14}, {0, 2, 3, 13, 14}, {1, 1, 2, 1, 14},
                          {5, 3, 7, 39, 9},   {2, 5, 5, 13, 0},  {6, 2, 2, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        ASSERT_TRUE(CreatePackFile(c.Kind, Name("Q01"), c.P, c.Q, c.W));
        ExpectEmptyPack(Bytes("Q01"), TPackLayout(c.P, c.Q, c.W, c.R));
    }
    // All cases share one name, so one entry means each creation replaced the file before it and
    // left nothing else.
    EXPECT_EQ(1u, FileCount());
}

TEST_F(PackFile, CorrectionAreaMayTakeTheWholeWordRange) {
    ASSERT_TRUE(CreatePackFile(5, Name("K01"), 2, 3, 65535));
    const std::string bytes = Bytes("K01");
    // 9 bytes are the three date entries and 6 the two code entries; each of the two blocks has 13
    // + 27 = 40 bytes.
    EXPECT_EQ(8 + 9 + 6 + 65535 + 2 * (13 + 9 * 3), static_cast<int64_t>(bytes.size()));
    ExpectEmptyPack(bytes, TPackLayout(2, 3, 65535, 9));
}

// Only zero is refused: a W of 1, less than one correction record, is accepted in the kinds test
// above.
TEST_F(PackFile, ZeroSizesCreateNothing) {
    EXPECT_FALSE(CreatePackFile(3, Name("Q01"), 0, 10, 13));
    EXPECT_FALSE(CreatePackFile(3, Name("Q01"), 1, 0, 13));
    EXPECT_FALSE(CreatePackFile(3, Name("Q01"), 1, 10, 0));
    EXPECT_EQ(0u, FileCount());
}

TEST_F(PackFile, ReplacesAnOldFileOnlyWhenTheNewOneIsComplete) {
    Write("Q01", "old");
    ASSERT_TRUE(CreatePackFile(3, Name("Q01"), 1, 1, 13));
    EXPECT_EQ(TPackLayout(1, 1, 13, 14).FileSize(), static_cast<int64_t>(Bytes("Q01").size()));

    // A target that cannot be replaced leaves no piece of the new file behind.
    fs::create_directory(dir / "Q02");
    // A folder already holds the target name, so the finished file cannot take its place; in the
    // next call the parent folder does not exist.
    EXPECT_FALSE(CreatePackFile(3, Name("Q02"), 1, 1, 13));
    EXPECT_FALSE(CreatePackFile(3, Name("none/Q03"), 1, 1, 13));
    // The two entries are the file Q01 and the folder Q02.
    EXPECT_EQ(2u, FileCount());
    EXPECT_TRUE(fs::is_directory(dir / "Q02"));
}

TEST_F(PackFile, NamesAreShiftJisTexts) {
    ASSERT_TRUE(CreatePackFile(3, PathText(dir) + "/株価Q01", 1, 1, 13));
    EXPECT_TRUE(fs::exists(dir / fs::u8path(u8"株価Q01")));
    uint16_t p = 0, q = 0, w = 0;
    int32_t last = -1, used = -1;
    EXPECT_TRUE(ReadQpacHeader(PathText(dir) + "/株価Q01", p, q, w, last, used));
    EXPECT_EQ(1, p);
}

TEST_F(PackFile, HeaderReadsTheUsedDaysAndTheHighestIssueSlot) {
    const TPackLayout layout(5, 10, 13, 14);
    ASSERT_TRUE(CreatePackFile(3, Name("Q00"), 5, 10, 13));
    std::string bytes = Bytes("Q00");
    // Dates in slots 1..3 and 5: counting stops at the free slot 4.
    for (int t : {1, 2, 3, 5}) bytes[layout.DateEntryPos(t)] = static_cast<char>(55);
    bytes[layout.DateEntryPos(2)] = 0;
    bytes[layout.DateEntryPos(2) + 2] = 1;  // year 0 but not all zero: still used here
    // Slots 2 and 4 are filled with a gap between them, so the expected 4 is the highest used slot
    // and not the number of issues.
    PutWordAt(bytes, layout.CodeEntryPos(2), 1301);
    PutWordAt(bytes, layout.CodeEntryPos(4), 9984);
    bytes[layout.CodeEntryPos(5) + 2] = 1;  // a market byte alone is no issue
    Write("Q00", bytes);

    // Filled with nonzero values so that the zeros checked at the end must come from
    // ReadQpacHeader, which clears the whole table.
    for (int i = 1; i <= 16000; ++i) WorkIndexTable->Entry[i] = i;
    uint16_t p = 0, q = 0, w = 0;
    int32_t last = -1, used = -1;
    ASSERT_TRUE(ReadQpacHeader(Name("Q00"), p, q, w, last, used));
    EXPECT_EQ(5, p);
    EXPECT_EQ(10, q);
    EXPECT_EQ(13, w);
    EXPECT_EQ(4, last);
    EXPECT_EQ(3, used);
    EXPECT_TRUE(std::all_of(std::begin(WorkIndexTable->Entry), std::end(WorkIndexTable->Entry),
                            [](int32_t v) { return v == 0; }));
}

TEST_F(PackFile, HighestIssueSlotCountsOnlyTheFirst8000) {
    const TPackLayout layout(8001, 1, 0, 0);
    // The image stops where the code table ends, at 6 + 3 + 3 * 8001 = 24012 bytes.
    std::string bytes(static_cast<std::size_t>(layout.FixLengthPos()), '\0');
    PutWordAt(bytes, 0, 8001);
    PutWordAt(bytes, 2, 1);
    PutWordAt(bytes, layout.CodeEntryPos(7), 1001);
    PutWordAt(bytes, layout.CodeEntryPos(8001), 1002);
    Write("Q00", bytes);
    uint16_t p = 0, q = 0, w = 0;
    int32_t last = -1, used = -1;
    ASSERT_TRUE(ReadQpacHeader(Name("Q00"), p, q, w, last, used));
    EXPECT_EQ(7, last);
    EXPECT_EQ(0, used);
}

TEST_F(PackFile, ShortOrOversizedHeadersAreRefused) {
    const TPackLayout layout(3, 4, 13, 14);
    ASSERT_TRUE(CreatePackFile(3, Name("Q00"), 3, 4, 13));
    const std::string whole = Bytes("Q00");

    // 40 bytes hold the real tables, which end at 27, but the claimed counts need 6 + 3 * 12000 +
    // 3 * 8000 = 60006.
    std::string claimsMore = whole.substr(0, 40);
    PutWordAt(claimsMore, 0, 8000);
    PutWordAt(claimsMore, 2, 12000);
    const std::string cases[] = {
        "",
        whole.substr(0, 5),                                          // header cut
        whole.substr(0, static_cast<std::size_t>(layout.FixLengthPos() - 1)),  // code table cut
        claimsMore,
    };
    for (const std::string& contents : cases) {
        SCOPED_TRACE(contents.size());
        Write("Q01", contents);
        // Starting from 7 shows that a refused file sets every output to 0 instead of leaving it
        // alone.
        uint16_t p = 7, q = 7, w = 7;
        int32_t last = 7, used = 7;
        EXPECT_FALSE(ReadQpacHeader(Name("Q01"), p, q, w, last, used));
        EXPECT_EQ(0, p);
        EXPECT_EQ(0, q);
        EXPECT_EQ(0, w);
        EXPECT_EQ(0, last);
        EXPECT_EQ(0, used);
    }

    uint16_t p = 0, q = 0, w = 0;
    int32_t last = -1, used = -1;
    EXPECT_FALSE(ReadQpacHeader(Name("missing"), p, q, w, last, used));
    EXPECT_FALSE(ReadQpacHeader(Name(""), p, q, w, last, used));  // a folder
    // The tables alone are enough: the header reader needs nothing behind them.
    Write("Q02", whole.substr(0, static_cast<std::size_t>(layout.FixLengthPos())));
    EXPECT_TRUE(ReadQpacHeader(Name("Q02"), p, q, w, last, used));
    EXPECT_EQ(3, p);
}

TEST_F(PackFile, FileWithoutIssueSlotsShowsTheMessage) {
    // The six bytes hold no date table although Q says 12 days, so the check for zero issue slots
    // has to come before the check of the tables' size.
    std::string bytes(6, '\0');
    PutWordAt(bytes, 2, 12);
    PutWordAt(bytes, 4, 26);
    Write("Q00", bytes);

    TRecordingMessageHandler recorder;
    TScopedMessageHandler scope(&recorder);
    uint16_t p = 7, q = 0, w = 0;
    int32_t last = 7, used = 7;
    EXPECT_TRUE(ReadQpacHeader(Name("Q00"), p, q, w, last, used));
    EXPECT_EQ(0, p);
    EXPECT_EQ(12, q);
    EXPECT_EQ(26, w);
    // The call returns true but leaves last and used untouched, so a caller must look at p before
    // relying on them.
    EXPECT_EQ(7, last);
    EXPECT_EQ(7, used);
    ASSERT_EQ(1u, recorder.Events.size());
    EXPECT_EQ("銘柄の登録がありません", recorder.Events[0].Request.Text);
    EXPECT_EQ("", recorder.Events[0].Request.Caption);
    EXPECT_EQ(TMsgIcon::Warning, recorder.Events[0].Request.Icon);
}

TEST_F(PackFile, DayRecordsWrittenAtLayoutPositionsReadBack) {
    // One DPAC block built in memory the way the writers do, decoded the way the loader does.
    const TPackLayout layout(1, 30, 13, GetDayRecSize(5));
    // 13 + 30 * 9 = 283 bytes. Codec positions count from 1, hence the 1 + offset: day 30 starts
    // at 275 and ends exactly on the last byte.
    std::vector<uint8_t> block(static_cast<std::size_t>(layout.BlockSize()));
    bool fix = false;
    TPackFixCodes codes{};
    for (int t = 1; t <= 30; ++t)
        EncodeDayRecord(fix, codes, block.data(), block.size(),
                        static_cast<int32_t>(1 + layout.DayRecOffset(t)), 100.0f + t, 120.0f + t,
                        90.0f + t, 110.0f + t, 1000.0f * t, 5);
    float o, h, l, c, v;
    DecodeDayRecord(false, block.data(), block.size(),
                    static_cast<int32_t>(1 + layout.DayRecOffset(30)), o, h, l, c, v, 5);
    // Day 30 is stored as offsets 10, 30 and 20 above the low 120; prices below 1000 pack without
    // rounding, so exact comparison holds.
    EXPECT_EQ(130.0f, o);
    EXPECT_EQ(150.0f, h);
    EXPECT_EQ(120.0f, l);
    EXPECT_EQ(140.0f, c);
    EXPECT_EQ(30000.0f, v);
    EXPECT_TRUE(std::all_of(block.begin(), block.begin() + PackBlockHeadSize,
                            [](uint8_t b) { return b == 0; }));
}
