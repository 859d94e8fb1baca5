#include "data/pack_reader.h"

#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/pack_file_update.h"
#include "data/pack_format.h"
#include "data/pack_table.h"
#include "data/price_model.h"
#include "fixtures/pack_fixture.h"
#include "platform/atomic_file.h"
#include "platform/faults.h"
#include "platform/folder_names.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kCode = 1301;

TPackFixtureDay Day(float open, float high, float low, float close, float volume) {
    return {open, high, low, close, volume};
}

const TPackFixtureDay kQuiet{};

struct TBarWant {
    const char* Date;
    float Open, High, Low, Close, Volume;
};

class PackReader : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("quelba_packread_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        AllocatePriceBlocks();
        AllocateListBlocks();
        ClearBlock(*KabukaData);
        ClearBlock(*DateYear);
        ClearBlock(*DateMonth);
        ClearBlock(*DateDay);
        ClearMeigaraTables();
        *PackTable = TPackTable{};
        savedKind = Settings.DataKind;
        Settings.DataKind = 3;
        MeigaraList->Rec[1].Code = kCode;
        MeigaraList->Rec[2].Code = 9984;
    }
    void TearDown() override {
        Settings.DataKind = savedKind;
        ClearMeigaraTables();
        fs::remove_all(dir);
    }

    std::string Write(const std::string& file, const TPackFixture& fixture) const {
        EXPECT_TRUE(WritePackFixture(dir / file, fixture));
        return PathText(dir / file);
    }

    // Reads issue n from the file as one load position, keeping the running offset.
    int32_t Read(int32_t mode, const std::string& path, int32_t n = 1, int32_t j = 1) {
        ok = true;
        return ReadPackFile(mode, j, n, path, offset, market, ok);
    }

    static void ExpectBars(const std::vector<TBarWant>& bars, int32_t first = 1) {
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const TKabukaRec& bar = KabukaData->Rec[first + static_cast<int32_t>(i)];
            SCOPED_TRACE("bar " + std::to_string(first + static_cast<int32_t>(i)));
            EXPECT_EQ(bars[i].Date, bar.Date.Str());
            EXPECT_EQ(bars[i].Open, bar.Open);
            EXPECT_EQ(bars[i].High, bar.High);
            EXPECT_EQ(bars[i].Low, bar.Low);
            EXPECT_EQ(bars[i].Close, bar.Close);
            EXPECT_EQ(bars[i].Volume, bar.Dekidaka);
        }
    }

    fs::path dir;
    uint8_t savedKind = 0;
    int32_t offset = 0;
    int32_t market = -1;
    bool ok = true;
};

// Five trading dates of which the issue trades on three; a second issue in front.
TPackFixture QuietDaysPack() {
    TPackFixture f;
    f.Kind = 3;
    f.Dates = {{2005, 3, 1}, {2005, 3, 2}, {2005, 3, 3}, {2005, 3, 4}, {2005, 3, 7}};
    TPackFixtureIssue other{9984, 1, "ｿﾌﾄﾊﾞﾝｸ", {}};
    for (int t = 0; t < 5; ++t) other.Days.push_back(Day(5000, 5100, 4900, 5050, 100000));
    TPackFixtureIssue issue{kCode, 2, "ﾏﾙﾊﾆﾁﾛ", {}};
    issue.Days = {Day(300, 310, 295, 305, 1000), kQuiet, Day(306, 320, 300, 318, 2500),
                  kQuiet, Day(12345, 12400, 12000, 12100, 7)};
    f.Issues = {other, issue};
    return f;
}

}  // namespace

TEST_F(PackReader, ModeOneLeavesQuietDaysOutModeZeroKeepsThemDated) {
    const std::string path = Write("Q01", QuietDaysPack());
    // The 4-digit packing keeps 12,345 - 12,000 exactly.
    const TBarWant first{"050301", 300, 310, 295, 305, 1000};
    const TBarWant third{"050303", 306, 320, 300, 318, 2500};
    const TBarWant fifth{"050307", 12345, 12400, 12000, 12100, 7};
    struct {
        int32_t mode;
        std::vector<TBarWant> bars;
    } const cases[] = {
        {1, {first, third, fifth}},
        {0, {first, {"050302", 0, 0, 0, 0, 0}, third, {"050304", 0, 0, 0, 0, 0}, fifth}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        ClearBlock(*KabukaData);
        offset = 0;
        EXPECT_EQ(static_cast<int32_t>(c.bars.size()), Read(c.mode, path));
        EXPECT_EQ(static_cast<int32_t>(c.bars.size()), offset);
        EXPECT_TRUE(ok);
        EXPECT_EQ(2, market);
        ExpectBars(c.bars);
        EXPECT_TRUE(KabukaData->Rec[c.bars.size() + 1].Date.Empty());

        // The date table fills the slots, whatever the mode.
        EXPECT_EQ(5.0f, DateYear->Slot[5]);
        EXPECT_EQ(3.0f, DateMonth->Slot[5]);
        EXPECT_EQ(7.0f, DateDay->Slot[5]);
        EXPECT_EQ(0.0f, DateMonth->Slot[6]);
        EXPECT_EQ("050301", PackTable->FirstDate[1].Str());
        EXPECT_EQ("050307", PackTable->LastDate[1].Str());
        const TPackLayout layout(2, 5, PackFixRecSize, 14);
        EXPECT_EQ(layout.BlockPos(2), PackTable->BlockPos[1]);
    }
}

TEST_F(PackReader, FreeSlotsAtTheEndOfTheDateTableEndTheFileInBothModes) {
    TPackFixture f;
    f.NumQ = 6;
    f.Dates = {{1999, 12, 29}, {1999, 12, 30}, {2000, 1, 4}, {2000, 1, 5}};
    f.Issues = {{kCode, 1, "A", {Day(100, 110, 90, 105, 10), Day(105, 106, 101, 102, 20),
                                 Day(102, 120, 100, 119, 30), Day(119, 119, 110, 111, 40)}}};
    const std::string path = Write("Q01", f);
    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        ClearBlock(*KabukaData);
        offset = 0;
        // The last traded day before the free slots stays.
        EXPECT_EQ(4, Read(mode, path));
        EXPECT_EQ(4, offset);
        ExpectBars({{"991229", 100, 110, 90, 105, 10}}, 1);
        ExpectBars({{"000104", 102, 120, 100, 119, 30}, {"000105", 119, 119, 110, 111, 40}}, 3);
        EXPECT_TRUE(KabukaData->Rec[5].Date.Empty());
        EXPECT_EQ("000105", PackTable->LastDate[1].Str());
    }
}

TEST_F(PackReader, FilesOfOneLoadJoinBehindEachOther) {
    TPackFixture first;
    first.NumQ = 4;
    first.Dates = {{2005, 3, 1}, {2005, 3, 2}, {2005, 3, 3}};
    first.Issues = {{kCode, 1, "A", {Day(10, 12, 9, 11, 1), kQuiet, Day(11, 13, 10, 12, 3)}}};
    TPackFixture second;
    second.Dates = {{2005, 3, 4}, {2005, 3, 7}};
    second.Issues = {{kCode, 5, "A", {Day(12, 14, 11, 13, 4), Day(13, 15, 12, 14, 5)}}};
    const std::string a = Write("Q01", first);
    const std::string b = Write("Q02", second);

    EXPECT_EQ(2, Read(1, a, 1, 1));
    EXPECT_EQ(2, Read(1, b, 1, 2));
    EXPECT_EQ(4, offset);
    EXPECT_EQ(5, market);
    ExpectBars({{"050301", 10, 12, 9, 11, 1},
                {"050303", 11, 13, 10, 12, 3},
                {"050304", 12, 14, 11, 13, 4},
                {"050307", 13, 15, 12, 14, 5}});
    // Day slots run on from the bars already loaded.
    EXPECT_EQ(4.0f, DateDay->Slot[3]);
    EXPECT_EQ(7.0f, DateDay->Slot[4]);
    EXPECT_EQ(0.0f, DateDay->Slot[5]);
    EXPECT_EQ("050304", PackTable->FirstDate[2].Str());
    EXPECT_EQ("050303", PackTable->LastDate[1].Str());
}

// A DPAC day whose spread the 9-byte record cannot hold gets a correction record. With a
// quiet day in front, the bar of the corrected day is no longer its day slot; the area
// also holds more day slots than records, and prices above 65,535.
TEST_F(PackReader, CorrectionsLandOnTheBarOfTheirDateInBothModes) {
    Settings.DataKind = 5;
    TPackFixture f;
    f.Kind = 5;
    f.Dates = {{2010, 6, 1}, {2010, 6, 2}, {2010, 6, 3}, {2010, 6, 4}};
    TPackFixtureIssue issue{kCode, 1, "A", {}};
    issue.Days = {Day(70000, 71000, 70000, 71000, 500), kQuiet, Day(1000, 1020, 1000, 1010, 600),
                  Day(70000, 300000, 70000, 250000, 700)};
    TPackFixtureIssue other{9984, 1, "B", {}};
    other.Days = {Day(100, 100, 100, 100, 1), Day(100, 100, 100, 100, 1),
                  Day(100, 100, 100, 100, 1), Day(100, 100, 100, 100, 1)};
    other.FixFlag = true;
    f.Issues = {other, issue};
    // A record of another issue on the same date is not applied.
    f.Fixes = {{9984, {2010, 6, 4}, 200, 900, 300}};
    const std::string path = Write("K01", f);

    const TBarWant corrected{"100604", 70000, 300000, 70000, 250000, 700};
    struct {
        int32_t mode;
        int32_t count;
        int32_t bar;
    } const cases[] = {{1, 3, 3}, {0, 4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        ClearBlock(*KabukaData);
        offset = 0;
        EXPECT_EQ(c.count, Read(c.mode, path));
        ExpectBars({{"100601", 70000, 71000, 70000, 71000, 500}}, 1);
        ExpectBars({corrected}, c.bar);
        ExpectBars({{"100603", 1000, 1020, 1000, 1010, 600}}, c.bar - 1);
    }

    // The other issue's record does land on its own bar.
    ClearBlock(*KabukaData);
    offset = 0;
    EXPECT_EQ(4, Read(1, path, 2));
    ExpectBars({{"100604", 200, 900, 100, 300, 1}}, 4);
}

TEST_F(PackReader, CorrectionKeepsLowAndVolumeAndIgnoresUnpricedRecords) {
    Settings.DataKind = 5;
    TPackFixture f;
    f.Kind = 5;
    f.Dates = {{2010, 6, 1}, {2010, 6, 2}};
    TPackFixtureIssue issue{kCode, 1, "A", {Day(500, 520, 480, 510, 10), Day(500, 520, 480, 510, 20)}};
    issue.FixFlag = true;
    f.Issues = {issue};
    f.Fixes = {{kCode, {2010, 6, 1}, 490, 530, 495},
               {kCode, {2010, 6, 2}, 0, 530, 495},    // an open of 0: not applied
               {kCode, {2010, 6, 9}, 490, 530, 495}};  // no bar of that date
    const std::string path = Write("K01", f);
    EXPECT_EQ(2, Read(1, path));
    ExpectBars({{"100601", 490, 530, 480, 495, 10}, {"100602", 500, 520, 480, 510, 20}});

    // Without the block's flag the area is not read.
    TPackFixture unflagged = f;
    unflagged.Issues[0].FixFlag = false;
    const std::string plain = Write("K02", unflagged);
    ClearBlock(*KabukaData);
    offset = 0;
    EXPECT_EQ(2, Read(1, plain));
    ExpectBars({{"100601", 500, 520, 480, 510, 10}});
}

TEST_F(PackReader, CodeLookupTakesTheFirstEntryAndIgnoresFreeOnes) {
    TPackFixture f;
    f.NumP = 4;
    f.Dates = {{2005, 3, 1}};
    f.Issues = {{kCode, 7, "A", {Day(10, 10, 10, 10, 1)}}, {kCode, 8, "A", {Day(20, 20, 20, 20, 2)}}};
    const std::string path = Write("Q01", f);
    EXPECT_EQ(1, Read(1, path));
    EXPECT_EQ(7, market);
    EXPECT_EQ(10.0f, KabukaData->Rec[1].Close);

    // Issue 2 is not in the file; an issue with code 0 does not match the free entries.
    market = -1;
    for (int32_t n : {2, 3}) {
        PackTable->BlockPos[1] = 0;
        EXPECT_EQ(0, Read(1, path, n));
        EXPECT_EQ(-1, market);
        EXPECT_EQ(0, PackTable->BlockPos[1]);
    }
    EXPECT_EQ(1, offset);
    // The file's dates are copied before the issue is looked up.
    EXPECT_EQ("050301", PackTable->FirstDate[1].Str());
}

// The code's two bytes across the border of two entries (a code's high byte, then the
// market byte) are no match.
TEST_F(PackReader, CodeLookupMatchesWholeEntriesOnly) {
    static_assert(kCode == 0x0515);
    TPackFixture f;
    f.Dates = {{2005, 3, 1}};
    f.Issues = {{0x1505, 0x05, "A", {Day(10, 10, 10, 10, 1)}},
                {0x0600, 0x15, "B", {Day(15, 15, 15, 15, 1)}},
                {kCode, 8, "C", {Day(20, 20, 20, 20, 2)}}};
    const std::string path = Write("Q01", f);
    EXPECT_EQ(1, Read(1, path));
    EXPECT_EQ(8, market);
    EXPECT_EQ(20.0f, KabukaData->Rec[1].Close);
}

TEST_F(PackReader, MissingEmptyAndOversizedFiles) {
    TRecordingMessageHandler messages;
    TScopedMessageHandler scope(&messages);

    EXPECT_EQ(0, Read(1, PathText(dir / "Q99")));
    EXPECT_FALSE(ok);

    // Headers written by hand: P, Q, W.
    struct {
        const char* name;
        uint16_t p, q;
        bool message;
    } const cases[] = {{"P0", 0, 10, false}, {"Q0", 10, 0, false},
                       {"P8001", 8001, 10, true}, {"Q12001", 10, 12001, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        const std::string header{static_cast<char>(c.p & 0xFF), static_cast<char>(c.p >> 8),
                                 static_cast<char>(c.q & 0xFF), static_cast<char>(c.q >> 8), 13, 0};
        ASSERT_TRUE(WriteFileAtomically(dir / c.name, header));
        const std::string path = PathText(dir / c.name);
        EXPECT_EQ(0, Read(1, path));
        EXPECT_TRUE(ok);
        EXPECT_EQ(0, offset);
        const std::vector<std::string> want =
            c.message ? std::vector<std::string>{path + "ﾌｧｲﾙのﾃﾞｰﾀ数・銘柄数が大きすぎます。"}
                      : std::vector<std::string>{};
        EXPECT_EQ(want, messages.Texts());
    }
}

// Every count comes from the file: a file cut anywhere gives no bars and no read beyond
// its end.
TEST_F(PackReader, TruncatedFilesAddNoBars) {
    TPackFixture f = QuietDaysPack();
    f.Issues[1].FixFlag = true;
    std::string whole;
    const std::string path = Write("Q01", f);
    ASSERT_TRUE(ReadWholeFile(dir / "Q01", whole));
    const TPackLayout layout(2, 5, PackFixRecSize, 14);
    for (int64_t size : {int64_t{3}, layout.CodeTablePos() + 2, layout.FixAreaPos() + 5,
                         layout.BlockPos(2) + 20, layout.FileSize() - 1}) {
        SCOPED_TRACE("size " + std::to_string(size));
        ASSERT_TRUE(WriteFileAtomically(dir / "Q01", whole.substr(0, static_cast<std::size_t>(size))));
        offset = 0;
        EXPECT_EQ(0, Read(1, path));
        EXPECT_EQ(0, offset);
    }
}

// A block of 13 + 14 x 5000 bytes does not fit the writers' 64,010-byte buffer; it is read
// whole.
TEST_F(PackReader, BlockLargerThanTheWriteBufferIsReadWhole) {
    TPackFixture f;
    f.NumQ = 5000;
    for (int t = 0; t < 5000; ++t) f.Dates.push_back({1990 + t / 300, 1 + t / 25 % 12, 1 + t % 25});
    TPackFixtureIssue issue{kCode, 1, "A", {}};
    for (int t = 0; t < 5000; ++t) issue.Days.push_back(Day(100, 200, 50, 150, static_cast<float>(t + 1)));
    f.Issues = {issue};
    const std::string path = Write("Q01", f);
    EXPECT_EQ(5000, Read(1, path));
    EXPECT_EQ(5000.0f, KabukaData->Rec[5000].Dekidaka);
    EXPECT_EQ(150.0f, KabukaData->Rec[5000].Close);
}

TEST_F(PackReader, ReadingStopsAtTheLastDaySlot) {
    TPackFixture f;
    f.Dates = {{2005, 3, 1}, {2005, 3, 2}, {2005, 3, 3}};
    f.Issues = {{kCode, 1, "A", {Day(1, 1, 1, 1, 1), Day(2, 2, 2, 2, 2), Day(3, 3, 3, 3, 3)}}};
    const std::string path = Write("Q01", f);
    offset = MaxDaySlotCount - 2;
    EXPECT_EQ(2, Read(0, path));
    EXPECT_EQ(MaxDaySlotCount, offset);
    EXPECT_EQ(2.0f, KabukaData->Rec[MaxDaySlotCount].Close);
    EXPECT_EQ(2.0f, DateDay->Slot[MaxDaySlotCount]);
    EXPECT_EQ(0, Read(0, path));
}

TEST(PackFindBarByDate, MatchesTwoDigitYearsAndStopsAtTheFirstFreeSlot) {
    AllocatePriceBlocks();
    ClearBlock(*DateYear);
    ClearBlock(*DateMonth);
    ClearBlock(*DateDay);
    const float dates[][3] = {{99, 12, 30}, {0, 1, 4}, {5, 3, 1}, {0, 0, 0}, {6, 1, 4}};
    for (int i = 0; i < 5; ++i) {
        DateYear->Slot[i + 1] = dates[i][0];
        DateMonth->Slot[i + 1] = dates[i][1];
        DateDay->Slot[i + 1] = dates[i][2];
    }
    struct {
        int32_t y, m, d, want;
    } const cases[] = {{35, 3, 1, 3}, {29, 12, 30, 1}, {30, 1, 4, 2}, {130, 1, 4, 2},
                       {36, 1, 4, 0}, {35, 3, 2, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.want, FindBarByDate(c.y, c.m, c.d)) << c.y << "-" << c.m << "-" << c.d;
    }
}

// The file a load holds open: found in another letter case, never a folder, and no read
// past its end.
TEST_F(PackReader, OpenPackFileFindsOtherCaseAndReadsOnlyInsideTheFile) {
    Write("q01", QuietDaysPack());
    TPackFile file(PathText(dir / "Q01"));
    ASSERT_TRUE(file.IsOpen());
    ASSERT_NE(nullptr, file.Header());
    EXPECT_EQ(2, file.Header()[0]);
    EXPECT_EQ(3, ReadPackFile(1, 1, 1, file, offset, market, ok));
    EXPECT_TRUE(ok);

    const int64_t size = static_cast<int64_t>(file.Size());
    uint8_t byte = 0;
    EXPECT_NO_THROW(file.Read(size - 1, 1, &byte));
    for (auto [pos, count] : {std::pair<int64_t, int64_t>{size, 1}, {size - 1, 2}, {-1, 1}, {0, -1}})
        EXPECT_THROW(file.Read(pos, count, &byte), EInOutError) << pos << " " << count;

    fs::create_directories(dir / "Q02");
    for (const char* name : {"Q02", "Q03"}) {
        TPackFile other(PathText(dir / name));
        EXPECT_FALSE(other.IsOpen()) << name;
        EXPECT_EQ(nullptr, other.Header());
        ok = true;
        EXPECT_EQ(0, ReadPackFile(1, 1, 1, other, offset, market, ok));
        EXPECT_FALSE(ok) << name;
    }
}

// Files stay open between loads with the tables read through them; a file replaced on
// disk or changed in place through the updater is read afresh by the next load.
TEST_F(PackReader, SharedFilesAreKeptOnlyWhileTheFileOnDiskIsUnchanged) {
    TPackFixture f;
    f.Dates = {{2005, 3, 1}, {2005, 3, 2}};
    f.Issues = {{kCode, 1, "A", {Day(10, 12, 9, 11, 1), Day(11, 13, 10, 12, 3)}}};
    const std::string path = Write("Q01", f);
    auto load = [&](const std::string& want) -> std::shared_ptr<TPackFile> {
        SCOPED_TRACE(want);
        ClearBlock(*KabukaData);
        offset = 0;
        std::shared_ptr<TPackFile> file = OpenSharedPackFile(path);
        EXPECT_TRUE(file->IsOpen());
        EXPECT_EQ(2, ReadPackFile(1, 1, 1, *file, offset, market, ok));
        EXPECT_EQ(want, KabukaData->Rec[2].Date.Str());
        return file;
    };
    const std::shared_ptr<TPackFile> first = load("050302");
    EXPECT_EQ(first, load("050302"));

    // Replaced whole (a new file under the name), with another second date.
    f.Dates[1] = {2005, 3, 3};
    Write("Q01", f);
    const std::shared_ptr<TPackFile> replaced = load("050303");
    EXPECT_NE(first, replaced);

    // Changed in place: the second date-table entry.
    {
        TPackFileUpdater updater(path);
        const TPackLayout layout(1, 2, PackFixRecSize, 14);
        const uint8_t entry[3] = {2005 - 1970, 3, 4};
        ASSERT_TRUE(updater.Write(layout.DateTablePos() + PackDateEntrySize, entry, 3));
        ASSERT_TRUE(updater.Close());
    }
    EXPECT_NE(replaced, load("050304"));

    // A file gone from the folder is not handed out again.
    fs::remove(dir / "Q01");
    EXPECT_FALSE(OpenSharedPackFile(path)->IsOpen());
}

// A pass of loads inside a folder look scope looks at each file once: a file replaced
// behind the pass's back is read as the pass found it until the pass ends, while the
// program's own in-place changes, which drop the kept files, are read at once.
TEST_F(PackReader, AScopeChecksEachSharedFileOnceButTheProgramsOwnChangesAreReadAtOnce) {
    TPackFixture f;
    f.Dates = {{2005, 3, 1}, {2005, 3, 2}};
    f.Issues = {{kCode, 1, "A", {Day(10, 12, 9, 11, 1), Day(11, 13, 10, 12, 3)}}};
    const std::string path = Write("Q01", f);
    auto secondDate = [&] {
        ClearBlock(*KabukaData);
        offset = 0;
        std::shared_ptr<TPackFile> file = OpenSharedPackFile(path);
        EXPECT_EQ(2, ReadPackFile(1, 1, 1, *file, offset, market, ok));
        return KabukaData->Rec[2].Date.Str();
    };
    {
        const TFolderLookScope pass;
        EXPECT_EQ("050302", secondDate());
        f.Dates[1] = {2005, 3, 3};
        Write("Q01", f);
        EXPECT_EQ("050302", secondDate());

        TPackFileUpdater updater(path);
        const TPackLayout layout(1, 2, PackFixRecSize, 14);
        const uint8_t entry[3] = {2005 - 1970, 3, 4};
        ASSERT_TRUE(updater.Write(layout.DateTablePos() + PackDateEntrySize, entry, 3));
        ASSERT_TRUE(updater.Close());
        EXPECT_EQ("050304", secondDate());
        f.Dates[1] = {2005, 3, 5};
        Write("Q01", f);
    }
    EXPECT_EQ("050305", secondDate());
}

TEST_F(PackReader, KeptDatesFollowTheKeptRangeAndLeaveDamagedEntriesToTheLoad) {
    TPackFixture f;
    // The second entry's month needs three digits.
    f.Dates = {{2005, 3, 1}, {2005, 123, 2}, {2005, 3, 4}};
    f.Issues = {{kCode, 1, "A", {Day(10, 12, 9, 11, 1), Day(11, 13, 10, 12, 3), Day(12, 14, 11, 13, 5)}}};
    const std::string path = Write("Q01", f);
    EXPECT_EQ(3, Read(1, path));
    EXPECT_EQ("050301", KabukaData->Rec[1].Date.Str());
    EXPECT_EQ("0512302", KabukaData->Rec[2].Date.Str());
    EXPECT_EQ("050304", KabukaData->Rec[3].Date.Str());
    EXPECT_EQ(123.0f, DateMonth->Slot[2]);

    TPackFile file(path);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(nullptr, file.KeptDates(1));  // no range kept yet
    const TPackLayout layout(1, 3, PackFixRecSize, 14);
    file.KeptRange(layout.DateTablePos(), 3 * PackDateEntrySize);
    EXPECT_EQ(nullptr, file.KeptDates(4));  // more entries than the range holds
    auto wordText = [](uint64_t word) {
        ShortString<13> date;
        std::memcpy(&date, &word, 8);
        return date.Str();
    };
    const TPackFile::TKeptDates* dates = file.KeptDates(3);
    ASSERT_NE(nullptr, dates);
    EXPECT_EQ("050301", wordText(dates->Words[0]));
    EXPECT_EQ(0u, dates->Words[1]);
    EXPECT_EQ(4.0f, dates->Day[2]);
    EXPECT_EQ(4, dates->FirstIncomplete);
    EXPECT_EQ(1, dates->FirstDated);

    // Another range drops the dates taken from the first.
    file.KeptRange(layout.DateTablePos() + PackDateEntrySize, 2 * PackDateEntrySize);
    dates = file.KeptDates(2);
    ASSERT_NE(nullptr, dates);
    EXPECT_EQ(0u, dates->Words[0]);
    EXPECT_EQ("050304", wordText(dates->Words[1]));
    EXPECT_EQ(123.0f, dates->Month[0]);
}

TEST_F(PackReader, SlotDatesTakeEveryByteOfTheDateTable) {
    // Month and day bytes through all values, a free entry now and then, at offsets that
    // do and do not fall on whole groups of slots.
    TPackFixture f;
    for (int32_t t = 0; t < 300; ++t)
        f.Dates.push_back({t % 37 == 5 ? 0 : 1971 + t % 150, 1 + t % 255, 255 - t % 250});
    f.Issues = {{kCode, 1, "A", {}}};
    const std::string path = Write("Q01", f);
    for (int32_t start : {0, 7, 16}) {
        offset = start;
        Read(0, path);
        for (int32_t t = 0; t < 300; ++t) {
            const TPackFixtureDate& d = f.Dates[static_cast<std::size_t>(t)];
            const int32_t s = start + t + 1;
            const bool dated = d.Year != 0;
            ASSERT_EQ(DateYear->Slot[s], dated ? static_cast<float>(d.Year % 100) : 0.0f) << s;
            ASSERT_EQ(DateMonth->Slot[s], dated ? static_cast<float>(d.Month) : 0.0f) << s;
            ASSERT_EQ(DateDay->Slot[s], dated ? static_cast<float>(d.Day) : 0.0f) << s;
        }
    }
}

// Free and half-filled date-table entries: the kept dates give the slots, the record count
// and the file's first and last date that the entries give.
TEST_F(PackReader, SlotDatesAndRecordCountFromFreeAndHalfFilledEntries) {
    struct TCase {
        const char* Name;
        std::vector<TPackFixtureDate> Dates;
        int32_t Bars;  // mode 0: a bar per record read, less a last one without month and day
        const char* First;
        const char* Last;
    };
    const TCase cases[] = {
        {"all dated", {{2005, 3, 1}, {2005, 3, 2}, {2005, 3, 3}}, 3, "050301", "050303"},
        {"free tail", {{2005, 3, 1}, {2005, 3, 2}, {0, 0, 0}, {0, 0, 0}}, 2, "050301", "050302"},
        {"free head", {{0, 0, 0}, {2005, 3, 2}, {2005, 3, 3}}, 0, "050302", "050303"},
        {"no day", {{2005, 3, 1}, {2005, 3, 0}, {2005, 3, 3}}, 1, "050301", "050303"},
        {"all free", {{0, 0, 0}, {0, 0, 0}}, 0, "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPackFixture f;
        f.Dates = c.Dates;
        std::vector<TPackFixtureDay> days(c.Dates.size(), Day(10, 12, 9, 11, 1));
        f.Issues = {{kCode, 1, "A", days}};
        const std::string path = Write("Q01", f);
        ClearBlock(*DateYear);
        ClearBlock(*DateMonth);
        ClearBlock(*DateDay);
        DateDay->Slot[c.Dates.size() + 3] = 9;
        ClearBlock(*KabukaData);
        offset = 2;
        EXPECT_EQ(c.Bars, Read(0, path));
        for (std::size_t t = 1; t <= c.Dates.size(); ++t) {
            const TPackFixtureDate& date = c.Dates[t - 1];
            const bool dated = date.Year != 0;
            EXPECT_EQ(dated ? static_cast<float>(date.Year % 100) : 0.0f, DateYear->Slot[2 + t]);
            EXPECT_EQ(dated ? static_cast<float>(date.Month) : 0.0f, DateMonth->Slot[2 + t]);
            EXPECT_EQ(dated ? static_cast<float>(date.Day) : 0.0f, DateDay->Slot[2 + t]);
        }
        EXPECT_EQ(0.0f, DateDay->Slot[c.Dates.size() + 3]);  // the slot behind the file's is cleared
        EXPECT_EQ(c.First, PackTable->FirstDate[1].Str());
        EXPECT_EQ(c.Last, PackTable->LastDate[1].Str());
    }
}
