/*
 * Edits loaded bars, writes them back into pack files and checks, byte by byte and by loading
 * again, that only the issue's own data changes. Tests build fixture files, load one issue into
 * the shared KabukaData and KabukaCount, change bars there, call WritePackKabuka and compare the
 * files with copies read before. The load has to come first, because the writer takes its bars
 * from that shared block and refuses them when they no longer match the day slots one to one.
 * Refused and failed writes must leave the files as they were. Date packing and a round trip over
 * a sample folder have tests of their own.
 */
#include "data/pack_writer.h"

#include "core/main_ini.h"
#include "data/kenri_file.h"
#include "data/meigara_list_files.h"
#include "data/price_loader.h"
#include "fixtures/file_size_limit.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "data/pack_format.h"
#include "data/pack_series.h"
#include "pack_series_fixture.h"
#include "platform/message_handler.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The issue under test sits behind another one in the fixture files, so a write at a wrong offset
// shows up in the bytes outside its block.
class PackWriter : public PackSeriesTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the next line already writes into MeigaraInfo.
        PackSeriesTest::SetUp();
        MeigaraInfo->Rec[kIssue].Sijo = 7;  // as the fixture's code tables hold it
    }

    // Mode 0 also gives a bar to a day slot without prices, which keeps bars and slots in step for
    // the writer. The ok flag is dropped because callers check the returned count.
    int32_t Load(int32_t mode = 0) {
        bool ok = false;
        return ReadPackKabuka(mode, "", kIssue, ok);
    }
    // Bars count from 1, so element i of the copy is bar i + 1. The copy stays as it is when a
    // later load refills KabukaData.
    std::vector<TKabukaRec> Bars() const {
        return std::vector<TKabukaRec>(&KabukaData->Rec[1], &KabukaData->Rec[KabukaCount + 1]);
    }
    // Prices are compared without tolerance: what went through the file has to come back as the
    // same float.
    static void ExpectSameBars(const std::vector<TKabukaRec>& a, const std::vector<TKabukaRec>& b) {
        // A size mismatch ends only this helper, not the calling test, and keeps the loop from
        // indexing past the shorter vector.
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].Date.View(), b[i].Date.View()) << i;
            EXPECT_EQ(float{a[i].Open}, float{b[i].Open}) << i;
            EXPECT_EQ(float{a[i].High}, float{b[i].High}) << i;
            EXPECT_EQ(float{a[i].Low}, float{b[i].Low}) << i;
            EXPECT_EQ(float{a[i].Close}, float{b[i].Close}) << i;
            EXPECT_EQ(float{a[i].Dekidaka}, float{b[i].Dekidaka}) << i;
        }
    }
    // Position and size of the issue's block (second slot of the fixture files).
    static std::pair<std::size_t, std::size_t> IssueBlock(const std::string& file, uint8_t kind) {
        // The header is copied out because the string's bytes promise no alignment for a
        // TPackHeader.
        TPackHeader h{};
        std::memcpy(&h, file.data(), sizeof h);
        const TPackLayout layout(h, GetDayRecSize(kind));
        return {static_cast<std::size_t>(layout.BlockPos(2)),
                static_cast<std::size_t>(layout.BlockSize())};
    }
    // Joins what lies before and after the block. Two results are equal only if nothing outside
    // the block changed or grew.
    static std::string OutsideBlock(const std::string& file, uint8_t kind) {
        const auto [pos, size] = IssueBlock(file, kind);
        return file.substr(0, pos) + file.substr(pos + size);
    }

    TRecordingMessageHandler messages_;
    // Declared after messages_, so it is destroyed first and never outlives the recorder it points
    // to.
    TScopedMessageHandler scoped_{&messages_};
};

constexpr const char* kWriteFailed = "株価ﾃﾞｰﾀの書き込みが出来ません。";

TEST_F(PackWriter, WriteBackWithoutChangesKeepsEveryFileAndAnEditChangesOnlyItsBlock) {
    // NextDates moves this day on, so the second file's dates follow the first file's.
    TFixtureDay day{2001, 1, 4};
    // Slots 2 and 5 have no prices but still count as bars: 12 slots here and 9 in the second file
    // give the 21 bars expected below.
    WriteSeriesFile(1, NextDates(day, 12), {true, false, true, true, false, true, true, true,
                                            true, true, true, true});
    WriteSeriesFile(2, NextDates(day, 9), {}, 12);
    Settings.QpacDayFile = "Q01-Q02";
    const std::string q1 = Read("Q01"), q2 = Read("Q02");
    ASSERT_EQ(Load(), 21);
    const std::vector<TKabukaRec> before = Bars();

    ASSERT_TRUE(WritePackKabuka(kIssue, 7));
    EXPECT_EQ(Read("Q01"), q1);
    EXPECT_EQ(Read("Q02"), q2);
    EXPECT_TRUE(messages_.Events.empty());

    // Bar 15 lies in the second file, slot 3.
    KabukaData->Rec[15].Close = 777;
    KabukaData->Rec[15].High = 800;
    ASSERT_TRUE(WritePackKabuka(kIssue, 7));
    EXPECT_EQ(Read("Q01"), q1);
    EXPECT_EQ(OutsideBlock(Read("Q02"), 3), OutsideBlock(q2, 3));
    std::vector<TKabukaRec> want = before;
    // The vector counts from 0, so bar 15 is element 14.
    want[14].Close = 777;
    want[14].High = 800;
    ASSERT_EQ(Load(), 21);
    ExpectSameBars(want, Bars());
}

// Bars can go back only if each stands for one day slot. Loading in mode 1 over the empty slot 2,
// or with AshiKind 1, breaks that match, and the writer has to refuse instead of putting prices on
// wrong days.
TEST_F(PackWriter, RefusesAfterALoadThatDidNotKeepOneDailyBarPerSlot) {
    TFixtureDay day{2001, 1, 4};
    WriteSeriesFile(1, NextDates(day, 10), {true, false, true, true, true, true, true, true,
                                            true, true});
    Settings.QpacDayFile = "Q01";
    const std::string q1 = Read("Q01");
    struct Case {
        int32_t mode;
        uint8_t ashi;
    } cases[] = {{1, 0}, {0, 1}};
    for (const Case& c : cases) {
        Settings.AshiKind = c.ashi;
        Load(c.mode);
        // With bars present, the refusal below cannot come from an empty load.
        ASSERT_GT(KabukaCount, 0);
        // Messages pile up over the cases, and the check below expects exactly one.
        messages_.Clear();
        EXPECT_FALSE(WritePackKabuka(kIssue, 7)) << c.mode;
        EXPECT_EQ(messages_.Texts(), std::vector<std::string>{kWriteFailed});
        EXPECT_EQ(Read("Q01"), q1);
    }
    // Other kinds and an empty selection have nothing to write.
    Settings.DataKind = 7;
    // AshiKind is still 1 from the last case, which was refused for kind 3. Kind 7 returns true
    // all the same, so the data kind decides first.
    EXPECT_TRUE(WritePackKabuka(kIssue, 7));
}

// The file is replaced whole: a write that fails on the way leaves it byte for byte, with
// no work file beside it, and says so.
TEST_F(PackWriter, AFailedWriteKeepsTheOldFileWhole) {
    TFixtureDay day{2001, 1, 4};
    WriteSeriesFile(1, NextDates(day, 5));
    Settings.QpacDayFile = "Q01";
    const std::string q1 = Read("Q01");
    ASSERT_EQ(Load(), 5);
    // The edit makes the new bytes differ from the old ones, without which the final comparison
    // would prove nothing. Close moves together with High and stays within the day's range.
    KabukaData->Rec[3].High = KabukaData->Rec[3].High + 10;
    KabukaData->Rec[3].Close = KabukaData->Rec[3].High;
    {
        // The limit is one byte short of the file's size, so a full replacement cannot be
        // completed. It ends with this scope, which gives the later write its room back.
        TFileSizeLimit full(q1.size() - 1);
        EXPECT_FALSE(WritePackKabuka(kIssue, 7));
    }
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{kWriteFailed});
    EXPECT_EQ(Read("Q01"), q1);
    // Looks for names with "Q01." in them, as a work file named after the target would have. The
    // pack file itself has no dot and does not match.
    for (const auto& entry : std::filesystem::directory_iterator(Dir()))
        EXPECT_EQ(entry.path().filename().string().find("Q01."), std::string::npos) << entry.path();
    // With room the same write goes through.
    EXPECT_TRUE(WritePackKabuka(kIssue, 7));
    EXPECT_NE(Read("Q01"), q1);
}

TEST_F(PackWriter, MarketByteChangesOnlyWhenItDiffersAndAMissingCodeFails) {
    TFixtureDay day{2001, 1, 4};
    WriteSeriesFile(1, NextDates(day, 5));
    Settings.QpacDayFile = "Q01";
    const std::string q1 = Read("Q01");
    ASSERT_EQ(Load(), 5);
    ASSERT_TRUE(WritePackKabuka(kIssue, 9));
    const std::string after = Read("Q01");
    // The layout stands for 2 issues, 5 day slots, 13 bytes at the head of a block and 14 bytes a
    // day. The market is the byte at offset 2 of the issue's code entry, outside its block.
    const std::size_t market = static_cast<std::size_t>(TPackLayout(2, 5, 13, 14).CodeEntryPos(2) + 2);
    EXPECT_EQ(static_cast<uint8_t>(after[market]), 9);
    std::string expected = q1;
    expected[market] = 9;
    EXPECT_EQ(after, expected);

    // The issue's code is gone from the table: nothing more to find, no message.
    MeigaraList->Rec[kIssue].Code = 4444;
    // Unlike a refused or failed write, a code that is not found returns false silently.
    EXPECT_FALSE(WritePackKabuka(kIssue, 3));
    EXPECT_TRUE(messages_.Events.empty());
}

// A DPAC day whose prices lie more than 255 code steps apart needs its correction record.
TEST_F(PackWriter, DpacDaysBeyondTheOffsetRangeGetCorrectionRecordsOrAreRefused) {
    Settings.DataKind = 5;
    Settings.DpacDir = DirText();
    Settings.DpacDayFile = "K01";
    // FileKind is separate from Settings.DataKind, and both have to say 5 for DPAC data.
    FileKind = 5;
    TFixtureDay day{2001, 1, 4};
    TPackFixture f;
    f.Kind = 5;
    f.NumW = 13;  // room for one record
    f.Dates = NextDates(day, 4);
    f.Issues = {{9984, 1, "OTHER", {FixtureBar(1), FixtureBar(2), FixtureBar(3), FixtureBar(4)}},
                {kCode, 7, "ISSUE", {FixtureBar(1), FixtureBar(2), FixtureBar(3), FixtureBar(4)}}};
    ASSERT_TRUE(WritePackFixture(Dir() / "K01", f));
    ASSERT_EQ(Load(), 4);

    // A spread of 600 is beyond the 255 steps an offset can hold, so this day takes the only
    // correction record.
    KabukaData->Rec[2].High = KabukaData->Rec[2].Low + 600;  // codes below 1,000 are prices
    // Taken from memory before the write, so the comparison after the next load shows what the
    // file really held.
    std::vector<TKabukaRec> want = Bars();
    ASSERT_TRUE(WritePackKabuka(kIssue, 7));
    ASSERT_EQ(Load(), 4);
    ExpectSameBars(want, Bars());

    // Back in range: the record is freed and the day still reads right.
    KabukaData->Rec[2].High = KabukaData->Rec[2].Low + 50;
    want = Bars();
    ASSERT_TRUE(WritePackKabuka(kIssue, 7));
    ASSERT_EQ(Load(), 4);
    ExpectSameBars(want, Bars());

    // Two such days with room for one: refused, the file as it was.
    const std::string k1 = Read("K01");
    // Spreads of 400 and 300 both exceed 255, so two records are needed where one fits.
    KabukaData->Rec[1].Close = KabukaData->Rec[1].High = KabukaData->Rec[1].Low + 400;
    KabukaData->Rec[3].Open = KabukaData->Rec[3].High = KabukaData->Rec[3].Low + 300;
    EXPECT_FALSE(WritePackKabuka(kIssue, 7));
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{kWriteFailed});
    EXPECT_EQ(Read("K01"), k1);
}

TEST_F(PackWriter, IndexIssueOfDailyDpacDataAlsoWritesItsCompanionFile) {
    Settings.DataKind = 5;
    Settings.DpacDir = DirText();
    Settings.DpacDayFile = "K01";
    MeigaraInfo->Rec[kIssue].Sijo = 5;
    FileKind = 5;
    TFixtureDay day{2001, 1, 4};
    const auto dates = NextDates(day, 3);
    WriteSeriesFile(1, dates);
    TPackFixture s;
    s.Kind = 1;
    s.Dates = dates;
    // The companion file starts without bars for the issue, so prices found in it later can only
    // come from the write. The settings name K01 alone; the writer has to find S01 by itself.
    s.Issues = {{kCode, 5, "ISSUE", {}}};
    ASSERT_TRUE(WritePackFixture(Dir() / "S01", s));
    ASSERT_EQ(Load(), 3);

    KabukaData->Rec[3].Close = 888;
    KabukaData->Rec[3].High = 900;
    ASSERT_TRUE(WritePackKabuka(kIssue, 7));
    const std::string file = Read("S01");
    // S01 holds a single issue with 3 days, so the edited bar 3 is day 3 of block 1, whereas in
    // K01 the issue has the second block.
    const TPackLayout layout(1, 3, 13, 14);
    float o, h, l, c, v;
    DecodeDayRecord(false, reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                    static_cast<int32_t>(1 + layout.DayRecPos(1, 3)), o, h, l, c, v, 1);
    EXPECT_EQ(c, 888.0f);
    EXPECT_EQ(h, 900.0f);
    EXPECT_EQ(l, float{KabukaData->Rec[3].Low});
}

// 5,000 day slots make a block of 70,013 bytes, larger than the loader's block buffer.
TEST_F(PackWriter, BlocksLargerThanTheLoadBufferAreWrittenWhole) {
    TFixtureDay day{1990, 1, 4};
    WriteSeriesFile(1, NextDates(day, 5000));
    Settings.QpacDayFile = "Q01";
    ASSERT_EQ(Load(), 5000);
    // The last bar lies at the very end of the block, 13 + 5,000 * 14 bytes long, so a write cut
    // off at the buffer's size would lose this edit.
    KabukaData->Rec[5000].Close = 999;
    KabukaData->Rec[5000].High = 999;
    const std::vector<TKabukaRec> want = Bars();
    ASSERT_TRUE(WritePackKabuka(kIssue, 7));
    ASSERT_EQ(Load(), 5000);
    ExpectSameBars(want, Bars());
}

// The year byte counts from 1970: "40" is 2040 and gives 70, "99" is 1999 and gives 29. Years 51
// and 70, the ends of the gap between both centuries, are refused, as are short, empty and
// non-digit dates.
TEST(PackDateOfBar, TwoDigitYearsUpToFiftyAreThisCentury) {
    struct Case {
        const char* date;
        bool ok;
        int year, month, day;
    } cases[] = {{"400105", true, 70, 1, 5},  {"411231", true, 71, 12, 31},
                 {"500101", true, 80, 1, 1},  {"510101", false, 0, 0, 0},
                 {"700101", false, 0, 0, 0},  {"710102", true, 1, 1, 2},
                 {"991231", true, 29, 12, 31}, {"0001", false, 0, 0, 0},
                 {"24x105", false, 0, 0, 0},  {"", false, 0, 0, 0}};
    for (const Case& c : cases) {
        uint8_t entry[3] = {};
        ASSERT_EQ(PackDateOfBar(c.date, entry), c.ok) << c.date;
        // After a refusal the entry's contents are not looked at.
        if (!c.ok) continue;
        EXPECT_EQ(entry[0], c.year) << c.date;
        EXPECT_EQ(entry[1], c.month) << c.date;
        EXPECT_EQ(entry[2], c.day) << c.date;
    }
}

}  // namespace


namespace {

// The sample program folder, loaded and written back unchanged through its own readers.
class PackWriterSample : public RegistryFolderTest {};

TEST_F(PackWriterSample, UnchangedWriteBackKeepsBarsAndEverythingOutsideTheIssuesBlocks) {
    const TSettingsRec saved = Settings;
    TSampleDataInfo info;
    std::string error;
    InitMainState();
    ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
    // Settings start blank, so what the lists below are loaded with comes from the folder's ini
    // file.
    Settings = TSettingsRec{};
    ReadMainIni("");
    ASSERT_EQ(info.IssueCount, LoadMeigaraList());
    ASSERT_TRUE(LoadKenriIni());
    LoadPackList();

    for (int32_t n : {1, 2}) {
        bool ok = false;
        const int32_t bars = LoadKabukaData(0, "", n, ok);
        ASSERT_GT(bars, 0);
        std::vector<TKabukaRec> before(&KabukaData->Rec[1], &KabukaData->Rec[bars + 1]);
        std::vector<std::pair<std::string, std::string>> files;  // name, bytes outside the block
        for (int32_t j = 1; j <= MaxPackFileCount; ++j) {
            // PackTable describes the issue loaded last, so this has to follow the load. A block
            // cannot start at 0, where the file header lies; 0 means there is no block to cut out.
            if (PackTable->FileNames[j].Empty() || PackTable->BlockPos[j] == 0) continue;
            std::string bytes;
            ASSERT_TRUE(ReadWholeFile(SysPath(PackTable->FileNames[j].Str()), bytes));
            TPackHeader h{};
            std::memcpy(&h, bytes.data(), sizeof h);
            const auto pos = static_cast<std::size_t>(PackTable->BlockPos[j]);
            const auto size = static_cast<std::size_t>(TPackLayout(h, 14).BlockSize());
            files.push_back({PackTable->FileNames[j].Str(), bytes.substr(0, pos) + bytes.substr(pos + size)});
        }
        ASSERT_FALSE(files.empty());

        // Passing the issue's own market keeps the market byte, which lies outside the block, from
        // changing.
        ASSERT_TRUE(WritePackKabuka(n, MeigaraInfo->Rec[n].Sijo)) << n;
        for (const auto& [name, outside] : files) {
            std::string bytes;
            ASSERT_TRUE(ReadWholeFile(SysPath(name), bytes));
            // The block's size follows from the difference in length, so the table needs to supply
            // only its position.
            const std::size_t blockSize = bytes.size() - outside.size();
            int32_t j = 1;
            while (PackTable->FileNames[j].Str() != name) ++j;
            const auto pos = static_cast<std::size_t>(PackTable->BlockPos[j]);
            EXPECT_EQ(bytes.substr(0, pos) + bytes.substr(pos + blockSize), outside) << name;
        }
        ASSERT_EQ(LoadKabukaData(0, "", n, ok), bars);
        for (int32_t i = 1; i <= bars; ++i) {
            const TKabukaRec& a = before[static_cast<std::size_t>(i - 1)];
            const TKabukaRec& b = KabukaData->Rec[i];
            ASSERT_EQ(a.Date.View(), b.Date.View()) << i;
            ASSERT_EQ(float{a.Open}, float{b.Open}) << i;
            ASSERT_EQ(float{a.High}, float{b.High}) << i;
            ASSERT_EQ(float{a.Low}, float{b.Low}) << i;
            ASSERT_EQ(float{a.Close}, float{b.Close}) << i;
            ASSERT_EQ(float{a.Dekidaka}, float{b.Dekidaka}) << i;
        }
    }
    FreeMainState();
    Settings = saved;
}

}  // namespace
