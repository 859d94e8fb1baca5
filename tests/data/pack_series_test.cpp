/*
 * Checks how the price series of one issue is put together from a range of numbered pack files.
 * The list text in Settings is parsed into PackTable, a first file is chosen to suit the view and
 * moved forward if the series would not fit in 12,000 bars, and the files are read in order into
 * KabukaData. Rights-off marks, price adjustment and merging into longer periods work on those
 * bars. The tests write packs into a temporary folder or fill PackTable directly. All of this
 * state is global, so each fixture test starts from the plain daily chart set by the fixture and
 * changes what it needs.
 */
#include "data/pack_series.h"

#include "data/data_paths.h"
#include "data/date_text.h"
#include "pack_series_fixture.h"
#include "platform/folder_names.h"
#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// N picks one name out of the expanded list, counted from 1, and 0 picks the last. An N outside
// the list gives an empty name but leaves the count and the list as they are.
TEST(ExpandPackList, RangesBecomeOneNamePerFile) {
    struct Case {
        const char* Text;
        int32_t N;
        int32_t Count;
        const char* Name;
    };
    // A range that runs backwards yields no names, empty entries are skipped, and a name is cut at
    // ten characters. In the two long ranges the first gives 99 names, so Q01 of the second is the
    // hundredth and last.
    const Case cases[] = {
        {"Q12-Q14,Q30", 0, 4, "Q30"},
        {"Q12-Q14,Q30", 2, 4, "Q13"},
        {"Q12-Q14,Q30", 4, 4, "Q30"},
        {"Q12-Q14,Q30", 5, 4, ""},
        {"Q12-Q14,Q30", 101, 4, ""},
        {"Q12-Q14,Q30", -1, 4, ""},
        {"Q01,,Q02", 0, 2, "Q02"},
        {" Q01 , Q02 ", 1, 2, "Q01"},
        {"K08-K11", 0, 4, "K11"},
        {"Q14-Q12", 0, 0, ""},
        {"Q01-Q99,Q01-Q99", 0, 100, "Q01"},  // at most 100 names
        {"ABCDEFGHIJKL", 1, 1, "ABCDEFGHIJ"},
        {"", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " n=" + std::to_string(c.N));
        // Start values that no case expects, so an output left unwritten, for example on an empty
        // text, would show.
        int32_t count = -1;
        std::string name = "stale";
        const std::vector<std::string> names = ExpandPackList(c.Text, c.N, count, name);
        EXPECT_EQ(count, c.Count);
        EXPECT_EQ(static_cast<int32_t>(names.size()), c.Count);
        EXPECT_EQ(name, c.Name);
    }
    int32_t count = 0;
    std::string name;
    EXPECT_EQ(ExpandPackList("Q12-Q14,Q30", 0, count, name),
              (std::vector<std::string>{"Q12", "Q13", "Q14", "Q30"}));
}

class PackSeries : public PackSeriesTest {};

TEST_F(PackSeries, FileNamesAndListTextFollowTheDataKind) {
    struct Case {
        uint8_t Kind;
        int32_t N;
        const char* Want;
    };
    // Numbers 0 to 100 give a name padded to two digits, with the letter chosen by the data kind.
    // Anything outside that range, or another kind, gives an empty name.
    const Case cases[] = {{3, 5, "Q05"}, {3, 0, "Q00"},  {3, 12, "Q12"}, {3, 100, "Q100"},
                          {5, 5, "K05"}, {3, 101, ""},   {3, -1, ""},    {0, 5, ""}};
    for (const Case& c : cases) {
        Settings.DataKind = c.Kind;
        EXPECT_EQ(GetPackFileName(c.N), c.Want) << int(c.Kind) << " " << c.N;
    }

    Settings.QpacDayFile = " Q01,,Q02,,Q03 ";
    Settings.DpacDayFile = "K01-K04";
    Settings.DataKind = 3;
    // The outer blanks go and the first double comma becomes a single one, while the second stays.
    // ExpandPackList skips empty entries, so the list still names the same files.
    EXPECT_EQ(GetPackListText(), "Q01,Q02,,Q03");
    Settings.DataKind = 5;
    EXPECT_EQ(GetPackListText(), "K01-K04");
    Settings.DataKind = 7;
    EXPECT_EQ(GetPackListText(), "");
}

TEST_F(PackSeries, LoadPackListParsesEntriesAndReadsTheDaySlotsOfEveryListedFile) {
    TFixtureDay day{2001, 1, 4};
    WriteSeriesFile(1, NextDates(day, 10));
    WriteSeriesFile(2, NextDates(day, 20));
    WriteSeriesFile(5, NextDates(day, 5));
    // Two entries covering four file numbers: PackNames and FilesPerRange are indexed by entry,
    // DaySlots by file number.
    Settings.QpacDayFile = "Q01-Q03, Q05";
    PackTable->DaySlots[50] = 77;  // left from another data kind

    EXPECT_EQ(LoadPackList(), "Q05");  // PackNo 0 selects the last entry
    const TPackTable& t = *PackTable;
    EXPECT_EQ(Settings.PackNo, 2);
    EXPECT_EQ(t.Count, 2);
    EXPECT_EQ(t.PackNames[1].Str(), "Q01");
    EXPECT_EQ(t.FilesPerRange[1], 3);
    EXPECT_EQ(t.ListEntries[1].Str(), "Q01-Q03");
    EXPECT_EQ(t.PackNames[2].Str(), "Q05");
    EXPECT_EQ(t.FilesPerRange[2], 1);
    // No "Q00" and a gap at Q03: the files behind them are read all the same.
    const int32_t want[] = {0, 10, 20, 0, 0, 5, 0};
    // Q03 does not exist, Q04 is not listed and Q06 lies beyond the list, so their slots are 0,
    // while Q05 is found at index 5 and not at 4.
    for (int32_t k = 0; k <= 6; ++k) EXPECT_EQ(t.DaySlots[k], want[k]) << k;
    EXPECT_EQ(t.DaySlots[50], 0);

    // A PackNo within the list is kept, and it still holds for the one-entry list that follows.
    Settings.PackNo = 1;
    EXPECT_EQ(LoadPackList(), "Q01");
    Settings.QpacDayFile = "Q07";
    EXPECT_EQ(LoadPackList(), "Q07");
    EXPECT_EQ(t.Count, 1);
    EXPECT_TRUE(t.PackNames[2].Empty());  // entries beyond the list are emptied

    Settings.QpacDayFile = "";
    EXPECT_EQ(LoadPackList(), "");
    EXPECT_EQ(t.Count, 1);  // an empty list changes nothing
}

TEST_F(PackSeries, ThreeFilesLoadIntoOneAscendingSeries) {
    TFixtureDay day{2023, 12, 27};
    const auto d1 = NextDates(day, 5), d2 = NextDates(day, 5), d3 = NextDates(day, 4);
    WriteSeriesFile(1, d1, {}, 0);
    // The second day of this file is day 6 of the whole run, 240102. It has a date but no prices,
    // so 14 dates give 13 bars.
    WriteSeriesFile(2, d2, {true, false, true, true, true}, 5);  // one day without trading
    WriteSeriesFile(3, d3, {}, 10);
    Settings.QpacDayFile = "Q01-Q03";

    bool ok = false;
    ASSERT_EQ(ReadPackKabuka(1, "", kIssue, ok), 13);
    EXPECT_TRUE(ok);
    EXPECT_EQ(KabukaCount, 13);

    TFixtureDay want{2023, 12, 27};
    int32_t bar = 0;
    // t counts calendar days and bar counts loaded bars. The skipped day still advances the date,
    // since continue runs the loop's increment, so after it bar 7 is compared with day 7 and no
    // longer with day 6.
    for (int32_t t = 0; t < 14; ++t, want.Next()) {
        if (t == 6) continue;
        const TKabukaRec& r = KabukaData->Rec[++bar];
        const TPackFixtureDay p = FixtureBar(t);
        SCOPED_TRACE(want.Text());
        EXPECT_EQ(r.Date.Str(), want.Text());
        EXPECT_EQ(r.Open, p.Open);
        EXPECT_EQ(r.High, p.High);
        EXPECT_EQ(r.Low, p.Low);
        EXPECT_EQ(r.Close, p.Close);
        EXPECT_EQ(r.Dekidaka, p.Volume);
        if (bar > 1) {
            EXPECT_EQ(CompareDateStr(KabukaData->Rec[bar - 1].Date.View(), r.Date.View()), -1);
        }
    }
    EXPECT_TRUE(KabukaData->Rec[14].Date.Empty());

    const TPackTable& t = *PackTable;
    const int32_t bars[] = {0, 5, 4, 4};
    for (int32_t j = 1; j <= 3; ++j) {
        // The tables are indexed by position in the range, from 1; index 0 belongs to the
        // long-history file Q00, which is absent here.
        EXPECT_EQ(t.BarsOfFile[j], bars[j]);
        EXPECT_EQ(t.FileNames[j].Str(), JoinPath(DirText(), PackName(j)));
        // The fixture gives this issue market 7 and its neighbour 1, so reading the wrong entry
        // would show.
        EXPECT_EQ(t.MarketBytes[j], 7);
        EXPECT_NE(t.BlockPos[j], 0);
    }
    EXPECT_EQ(t.FirstDate[2].Str(), "240101");
    EXPECT_EQ(t.LastDate[2].Str(), "240105");
    EXPECT_TRUE(t.FileNames[0].Empty());
    // The argument is a bar number in the joined series. With 5, 4 and 4 bars, 1 to 5 lie in the
    // first file, 6 to 9 in the second and 10 to 13 in the third; a number past the end gives 0.
    EXPECT_EQ(FindPackNoByDate(1), 1);
    EXPECT_EQ(FindPackNoByDate(6), 2);  // 240101, the first day of the second file
    EXPECT_EQ(FindPackNoByDate(13), 3);
    EXPECT_EQ(FindPackNoByDate(14), 0);
}

TEST_F(PackSeries, MissingFilesAddNothingAndPositionsOfEarlierLoadsAreEmptied) {
    TFixtureDay day{2024, 1, 1};
    WriteSeriesFile(2, NextDates(day, 3));
    Settings.QpacDayFile = "Q01-Q03";
    // Leftovers of an earlier, longer load: one for a file that is missing now, one in the place
    // of Q00.
    PackTable->BarsOfFile[3] = 99;
    PackTable->FileNames[0] = "old";
    bool ok = false;
    EXPECT_EQ(ReadPackKabuka(1, "", kIssue, ok), 3);
    EXPECT_EQ(PackTable->BarsOfFile[1], 0);
    EXPECT_EQ(PackTable->BarsOfFile[2], 3);
    EXPECT_EQ(PackTable->BarsOfFile[3], 0);
    EXPECT_TRUE(PackTable->FileNames[0].Empty());

    fs::remove(Dir() / "Q02");
    EXPECT_EQ(ReadPackKabuka(1, "", kIssue, ok), 0);
    EXPECT_EQ(KabukaCount, 0);
}

TEST_F(PackSeries, SeriesLongerThanTheBarArrayKeepsItsNewestFiles) {
    // No "Q00": the day slots of every listed file still count for the room.
    TFixtureDay day{1980, 1, 1};
    const auto d1 = NextDates(day, 5000), d2 = NextDates(day, 5000), d3 = NextDates(day, 5000);
    WriteSeriesFile(1, d1, {}, 0);
    WriteSeriesFile(2, d2, {}, 5000);
    WriteSeriesFile(3, d3, {}, 10000);
    Settings.QpacDayFile = "Q01-Q03";

    bool ok = false;
    // 15,000 day slots exceed the 12,000 bars, so the oldest file is dropped whole and 10,000
    // remain. No file is read in part.
    ASSERT_EQ(ReadPackKabuka(1, "", kIssue, ok), 10000);
    EXPECT_EQ(PackTable->BarsOfFile[1], 0);
    EXPECT_TRUE(PackTable->FileNames[1].Empty());
    EXPECT_EQ(KabukaData->Rec[1].Date.Str(), PackTableDate(d2.front()));
    EXPECT_EQ(KabukaData->Rec[10000].Date.Str(), PackTableDate(d3.back()));
    // The last bar is day 14,999 of the run: 14,999 % 700 is 299, which gives a low of 399 and a
    // close of 429.
    EXPECT_EQ(KabukaData->Rec[10000].Close, FixtureBar(14999).Close);
}

// FitPackRoom moves the start forward, one file at a time, until the day slots from there to the
// end of the range come to 12,000 or less. For 8,000, 3,000 and 2,000 the sum is 13,000; without
// the first file it is 5,000, so the start becomes 2.
TEST_F(PackSeries, RoomDropsFrontFilesByTheirOwnDaySlots) {
    struct Case {
        std::vector<int32_t> Slots;  // of files first, first + 1, ...
        int32_t First;
        int32_t Start;
        int32_t Want;
    };
    const Case cases[] = {
        {{5000, 5000, 5000}, 1, 1, 2},
        {{4000, 4000, 4000}, 1, 1, 1},   // exactly 12,000 fits
        {{8000, 3000, 2000}, 1, 1, 2},   // 5,000 left
        {{5000, 5000, 5000}, 5, 1, 2},   // a range that begins at Q05
        {{100, 100, 13000}, 1, 1, 3},    // the newest file stays even when it alone is too long
        {{5000, 5000, 5000}, 1, 2, 2},
    };
    for (const Case& c : cases) {
        *PackTable = TPackTable{};
        // DaySlots is indexed by file number, while start and result are positions in the range.
        // For a range from Q05, result 2 therefore means Q06.
        for (std::size_t k = 0; k < c.Slots.size(); ++k)
            PackTable->DaySlots[c.First + static_cast<int32_t>(k)] = c.Slots[k];
        EXPECT_EQ(FitPackRoom(c.Start, static_cast<int32_t>(c.Slots.size()), c.First), c.Want)
            << c.Slots[0] << " from Q" << c.First;
    }
}

TEST_F(PackSeries, FirstFileFollowsTheView) {
    struct Case {
        const char* What;
        int32_t Files;
        // A plain function pointer is enough, since the lambdas capture nothing and only change
        // globals.
        void (*Set)();
        int32_t Want;
    };
    // Where a case gives a number of slots, the files are counted back from the newest at 100
    // slots each: 250 slots need files 10, 9 and 8, so the start is 8. Reading within the chart
    // wants 1000 / 5 = 200 bars for the width, MaxSisuPeriod and 200 more; 500 slots need five
    // files, and a MaxSisuPeriod of 300 makes that seven.
    const Case cases[] = {
        {"normal chart", 10, [] {}, 1},
        {"multi-issue daily, 2 dots", 10, [] { Settings.DispMode = 4; Settings.AshiDot = 2; Settings.WideMeigaraX = 1; }, 4},
        {"multi-issue daily, 3 dots", 10, [] { Settings.DispMode = 4; Settings.AshiDot = 3; Settings.WideMeigaraX = 1; }, 5},
        {"multi-issue daily, 4 dots", 10, [] { Settings.DispMode = 4; Settings.AshiDot = 2; Settings.WideMeigaraX = 2; }, 7},
        {"multi-issue weekly, narrow dots", 20, [] { Settings.DispMode = 4; Settings.AshiKind = 1; Settings.AshiDot = 3; Settings.WideMeigaraX = 1; }, 1},
        {"multi-issue weekly, small window", 20, [] { Settings.DispMode = 4; Settings.AshiKind = 1; Settings.AshiDot = 4; Settings.WideMeigaraX = 1; MainState.ClientWidth = 1200; }, 10},
        {"multi-issue weekly, wide window", 20, [] { Settings.DispMode = 4; Settings.AshiKind = 1; Settings.AshiDot = 4; Settings.WideMeigaraX = 1; MainState.ClientWidth = 1201; }, 6},
        {"multi-issue weekly, too few files", 8, [] { Settings.DispMode = 4; Settings.AshiKind = 1; Settings.AshiDot = 4; Settings.WideMeigaraX = 1; MainState.ClientWidth = 1000; }, 1},
        {"multi-issue monthly", 10, [] { Settings.DispMode = 4; Settings.AshiKind = 2; Settings.AshiDot = 2; Settings.WideMeigaraX = 1; }, 1},
        {"point and figure", 10, [] { Settings.ChartKind = 10; Settings.DispMode = 4; Settings.AshiDot = 2; Settings.WideMeigaraX = 1; }, 1},
        {"comparison issue", 10, [] { Settings.DispCompMeigaraChartFlag = true; Settings.CompMeigaraNo = 1301; Settings.DispMode = 4; Settings.AshiDot = 2; Settings.WideMeigaraX = 1; }, 1},
        {"another issue compared", 10, [] { Settings.DispCompMeigaraChartFlag = true; Settings.CompMeigaraNo = 9984; Settings.DispMode = 4; Settings.AshiDot = 2; Settings.WideMeigaraX = 1; }, 4},
        {"simulation", 10, [] { Settings.DispMode = 0; Settings.SimCalcPriod = 5; }, 8},          // 250 slots
        {"back-test", 10, [] { Settings.DispMode = 1; Settings.SimBackTestCalcPriod = 1; }, 7},   // 350 slots
        {"back-test, all files", 10, [] { Settings.DispMode = 1; Settings.SimBackTestCalcPriod = 40; }, 1},
        {"read within chart", 10, [] { MainState.mnReadDataWithinChart = true; MainState.ChartBox.SetSize(1000, 10); }, 6},  // 200 + 100 + 200
        {"read within chart, long periods", 10, [] { MainState.mnReadDataWithinChart = true; MainState.ChartBox.SetSize(1000, 10); MaxSisuPeriod = 300; }, 4},
        {"read within chart, weekly", 10, [] { MainState.mnReadDataWithinChart = true; Settings.AshiKind = 1; MainState.ChartBox.SetSize(1000, 10); }, 1},
        {"building a new pack", 10, [] { SetCommandLineParams({"makenewqpac"}); Settings.DispMode = 4; Settings.AshiDot = 2; Settings.WideMeigaraX = 1; }, 1},
        {"virtual trading", 20, [] { MainState.mnKasoTrade = true; }, 13},
        {"virtual trading, short series", 10, [] { MainState.mnKasoTrade = true; }, 10},
        {"virtual trading, weekly", 20, [] { MainState.mnKasoTrade = true; Settings.AshiKind = 1; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Everything a case may change is set back before its Set runs, so no case depends on the
        // one before it.
        Settings.DispMode = 8;
        Settings.AshiKind = 0;
        Settings.AshiDot = 5;
        Settings.ChartKind = 0;
        Settings.WideMeigaraX = 0;
        Settings.DispCompMeigaraChartFlag = false;
        Settings.CompMeigaraNo = 0;
        SetCommandLineParams({});
        MaxSisuPeriod = 100;
        ResetMainState();
        *PackTable = TPackTable{};
        for (int32_t k = 1; k <= c.Files; ++k) PackTable->DaySlots[k] = 100;
        c.Set();
        // A comparison issue cancels the later start only if its code is that of the issue being
        // loaded: 1301 is the code of kIssue, so that case starts at 1, while 9984 leaves the
        // start at 4.
        EXPECT_EQ(ChooseFirstPackPosition(kIssue, c.Files, 1), c.Want);
    }
}

TEST_F(PackSeries, LongHistoryFileIsChosenOnlyAtItsKnownLengths) {
    for (int32_t k = 1; k <= 10; ++k) PackTable->DaySlots[k] = 100;
    Settings.AshiKind = 2;
    EXPECT_EQ(ChooseFirstPackPosition(kIssue, 10, 1), 1);  // no "Q00"

    // Sparse files of the exact lengths cost no disk space.
    std::ofstream(Dir() / "Q00").close();
    for (int64_t blocks : LongHistoryFileBlocks) {
        // The length is compared in whole blocks of 128 bytes. 127 bytes more do not complete
        // another block, so the file is still recognised.
        fs::resize_file(Dir() / "Q00", static_cast<uintmax_t>(blocks) * 128 + 127);
        // Choosing Q00, position 0, clears both arrow flags, so they are set again for every
        // length.
        MainState.LeftArrowPressed = MainState.RightArrowPressed = true;
        EXPECT_EQ(ChooseFirstPackPosition(kIssue, 10, 1), 0) << blocks;
        EXPECT_FALSE(MainState.LeftArrowPressed);
        EXPECT_FALSE(MainState.RightArrowPressed);
    }
    // Ten blocks is none of the known lengths, so the file is passed over although it exists.
    fs::resize_file(Dir() / "Q00", 1280);
    EXPECT_EQ(ChooseFirstPackPosition(kIssue, 10, 1), 1);

    fs::resize_file(Dir() / "Q00", static_cast<uintmax_t>(LongHistoryFileBlocks[0]) * 128);
    Settings.AshiKind = 0;
    EXPECT_EQ(ChooseFirstPackPosition(kIssue, 10, 1), 1);  // daily bars: only with the left arrow
    MainState.LeftArrowPressed = true;
    EXPECT_EQ(ChooseFirstPackPosition(kIssue, 10, 1), 0);
    Settings.DispMode = 0;
    // Pressed again because the choice of Q00 just before used up the flag. Here Q00 is not
    // chosen, and the flag stays set.
    MainState.LeftArrowPressed = true;
    EXPECT_EQ(ChooseFirstPackPosition(kIssue, 10, 1), 10);  // not on the normal chart
    EXPECT_TRUE(MainState.LeftArrowPressed);
}

TEST_F(PackSeries, LongHistoryFileLeadsLongerPeriodsButNeverDailyBars) {
    // A pack file grown to a long-history length stays readable: its tables lie in front.
    TFixtureDay day{1986, 12, 29};
    WriteSeriesFile(0, NextDates(day, 3));
    // Must follow the writing of the pack, which sets the file's own length.
    fs::resize_file(Dir() / "Q00", static_cast<uintmax_t>(LongHistoryFileBlocks[1]) * 128);
    WriteSeriesFile(1, NextDates(day, 4), {}, 3);
    Settings.QpacDayFile = "Q01";
    bool ok = false;

    // The left arrow alone does not bring Q00 into a series of daily bars: the four bars are those
    // of Q01, beginning with day 3 of the run.
    MainState.LeftArrowPressed = true;
    EXPECT_EQ(ReadPackKabuka(1, "", kIssue, ok), 4);
    EXPECT_EQ(KabukaData->Rec[1].Close, FixtureBar(3).Close);
    EXPECT_TRUE(PackTable->FileNames[0].Empty());

    Settings.AshiKind = 3;
    ASSERT_EQ(ReadPackKabuka(1, "", kIssue, ok), 2);
    // BarsOfFile counts daily bars, taken before they are merged. The seven days become two bars
    // split at the turn of the year, each dated by its last day, with the open of day 0 and the
    // close of day 6 at the ends.
    EXPECT_EQ(PackTable->BarsOfFile[0], 3);
    EXPECT_EQ(KabukaData->Rec[1].Date.Str(), "861231");
    EXPECT_EQ(KabukaData->Rec[1].Open, FixtureBar(0).Open);
    EXPECT_EQ(KabukaData->Rec[2].Date.Str(), "870104");
    EXPECT_EQ(KabukaData->Rec[2].Close, FixtureBar(6).Close);
}

TEST_F(PackSeries, MultiIssueRestartsEndWhenTheRoomPushesTheStartBack) {
    // Three files of 6,000 day slots with five trading days each: too few bars for the
    // view, and the room takes at most two files.
    TFixtureDay day{1975, 1, 1};
    for (int32_t number = 1; number <= 3; ++number) {
        std::vector<bool> trades(6000, false);
        // Only the last five of the 6,000 days trade. The room is reckoned by day slots and the
        // view by bars, so a file can fill half the room and still add only five bars.
        for (int32_t t = 5995; t < 6000; ++t) trades[t] = true;
        WriteSeriesFile(number, NextDates(day, 6000), trades, 100 * number);
    }
    Settings.QpacDayFile = "Q01-Q03";
    Settings.WideMeigaraFlag = true;
    Settings.WideMeigaraX = 1;
    MainState.ChartBox.SetSize(1000, 10);  // 1000 / 5 - 3 = 197 bars wanted

    bool ok = false;
    // Two files give 10 of the 197 bars wanted, which calls for an earlier start, but 18,000 slots
    // do not fit and the start is pushed back to the second file. The load has to accept that, or
    // it would restart without end.
    EXPECT_EQ(ReadPackKabuka(1, "", kIssue, ok), 10);
    EXPECT_EQ(PackTable->BarsOfFile[1], 0);
    EXPECT_EQ(PackTable->BarsOfFile[2], 5);
    EXPECT_EQ(PackTable->BarsOfFile[3], 5);
    // The first bar numbers differ by 100 from file to file, so the close tells that this bar came
    // from Q02.
    EXPECT_EQ(KabukaData->Rec[1].Close, FixtureBar(200 + 5995).Close);
}

TEST_F(PackSeries, MultiIssueViewStartsEarlierUntilItsFirstFileHoldsEnoughBars) {
    WriteMultiIssueRestartSeries();

    bool ok = false;
    // Q04 alone has 60 bars. Q03 and Q04 together have 120, more than the 117 wanted, yet the load
    // goes on to Q02: what counts is the first file's own bars, and 130 is enough. The total is
    // 130 + 60 + 60.
    EXPECT_EQ(ReadPackKabuka(1, "", kIssue, ok), 250);
    EXPECT_EQ(PackTable->BarsOfFile[1], 0);
    EXPECT_EQ(PackTable->BarsOfFile[2], 130);
    EXPECT_EQ(KabukaData->Rec[1].Close, FixtureBar(60).Close);
}

TEST_F(PackSeries, NamedFileDescribesAOneFileSeries) {
    TFixtureDay day{2024, 3, 1};
    WriteSeriesFile(1, NextDates(day, 3));
    WriteSeriesFile(9, NextDates(day, 10), {}, 3);
    Settings.QpacDayFile = "Q01-Q02,Q03";
    Settings.AshiKind = 2;  // a named file is never aggregated
    bool ok = true;
    // The fixture has emptied PackTable, and a named file is refused until a list has been parsed.
    EXPECT_EQ(ReadPackKabuka(1, JoinPath(DirText(), "Q09"), kIssue, ok), 0);
    EXPECT_FALSE(ok);  // no list parsed yet

    ASSERT_FALSE(LoadPackList().empty());
    EXPECT_EQ(ReadPackKabuka(1, JoinPath(DirText(), "Q09"), kIssue, ok), 10);
    EXPECT_TRUE(ok);
    // The named file takes over the table as a single entry of one file, so PackNo moves from 2,
    // the last entry of the list, to 1 and the second range is emptied.
    EXPECT_EQ(Settings.PackNo, 1);
    EXPECT_EQ(PackTable->FilesPerRange[1], 1);
    EXPECT_EQ(PackTable->FilesPerRange[2], 0);
    EXPECT_EQ(PackTable->BarsOfFile[1], 10);
    EXPECT_EQ(PackTable->MarketBytes[1], 7);
    EXPECT_EQ(PackTable->FileNames[1].Str(), JoinPath(DirText(), "Q09"));
    EXPECT_EQ(KabukaData->Rec[10].Close, FixtureBar(12).Close);

    // The next load without a name parses the list again.
    Settings.AshiKind = 0;
    // PackNo is still 1, so the range Q01-Q02 is loaded, of which only Q01 exists.
    EXPECT_EQ(ReadPackKabuka(1, "", kIssue, ok), 3);
    EXPECT_EQ(PackTable->FilesPerRange[1], 2);
}

TEST_F(PackSeries, RightsOffMarksAndAdjustment) {
    TFixtureDay day{2024, 3, 4};  // Monday to Saturday, no trading on Thursday
    WriteSeriesFile(1, NextDates(day, 6), {true, true, true, false, true, true});
    Settings.QpacDayFile = "Q01";
    MainState.KenriList.Add("1301=20240306:1:100,20240307:1:100");  // splits 1:2; 0307 has no bar
    bool ok = false;
    ASSERT_EQ(ReadPackKabuka(1, "", kIssue, ok), 5);
    // Bar 3 is Wednesday, the last day before the gap. Marks alone leave the prices as they were.
    EXPECT_EQ(KabukaData->Rec[3].KenriDate.Str(), "240306");
    for (int32_t i : {1, 2, 4, 5}) EXPECT_TRUE(KabukaData->Rec[i].KenriDate.Empty()) << i;
    EXPECT_EQ(KabukaData->Rec[1].Close, FixtureBar(0).Close);

    MainState.mnHeikatuKenri = true;
    ASSERT_EQ(ReadPackKabuka(1, "", kIssue, ok), 5);
    // A 1:2 split halves the prices up to and including the marked bar: 130 becomes 65, while the
    // bar after it keeps its 134. The split of 0307 has no daily bar and is not applied; otherwise
    // the first close would be 32.5.
    EXPECT_EQ(KabukaData->Rec[1].Close, FixtureBar(0).Close / 2);
    EXPECT_EQ(KabukaData->Rec[3].Close, FixtureBar(2).Close / 2);
    EXPECT_EQ(KabukaData->Rec[4].Close, FixtureBar(4).Close);

    // The week's bar replaces the marked daily bars and carries no mark.
    MainState.mnHeikatuKenri = false;
    Settings.AshiKind = 1;
    ASSERT_EQ(ReadPackKabuka(1, "", kIssue, ok), 1);
    EXPECT_TRUE(KabukaData->Rec[1].KenriDate.Empty());
    // The week's bar carries the date of its last trading day, the Saturday.
    EXPECT_EQ(KabukaData->Rec[1].Date.Str(), "240309");
}

TEST_F(PackSeries, RightsOffDateWithoutABarMarksTheNextBarOnlyForLongerPeriods) {
    // 240306 is left out on purpose, between bars 3 and 4.
    const char* dates[] = {"240301", "240304", "240305", "240307", "240308", "240311"};
    for (int32_t i = 1; i <= 6; ++i) {
        KabukaData->Rec[i].Date = dates[i - 1];
        KabukaData->Rec[i].Close = 100;
    }
    KabukaCount = 6;
    Settings.AshiKind = 0;
    MarkKenriBar(kIssue, "20240306");
    for (int32_t i = 1; i <= 6; ++i) EXPECT_TRUE(KabukaData->Rec[i].KenriDate.Empty()) << i;
    Settings.AshiKind = 1;
    MarkKenriBar(kIssue, "20240306");
    // Bar 4 is dated 240307 but carries the rights-off date itself, not its own.
    EXPECT_EQ(KabukaData->Rec[4].KenriDate.Str(), "240306");
    MarkKenriBar(kIssue, "20240308");
    EXPECT_EQ(KabukaData->Rec[5].KenriDate.Str(), "240308");
    MarkKenriBar(kIssue, "20240401");  // after the last bar
    MarkKenriBar(kIssue, "bad");
    int32_t marked = 0;
    for (int32_t i = 1; i <= 6; ++i) marked += KabukaData->Rec[i].KenriDate.Empty() ? 0 : 1;
    // The date past the last bar and the unreadable one marked nothing, so only bars 4 and 5
    // count.
    EXPECT_EQ(marked, 2);
}

TEST_F(PackSeries, FaultsWhileReadingAreShownAndGiveNoBars) {
    TRecordingMessageHandler recorder;
    TScopedMessageHandler scope(&recorder);
    TFixtureDay day{2024, 3, 1};
    WriteSeriesFile(1, NextDates(day, 3));
    Settings.QpacDayFile = "Q-9-Q99";  // a range of 109 files
    bool ok = false;
    // Both ends count, so -9 to 99 makes 109 files. The fault ends in a message and an empty
    // series, and no exception reaches the caller.
    EXPECT_EQ(ReadPackKabuka(1, "", kIssue, ok), 0);
    EXPECT_EQ(KabukaCount, 0);
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"株価ファイルの範囲エラーがありました。"});
}

TEST_F(PackSeries, DeveloperRunWarnsWhenTheBarArrayIsNearlyFull) {
    TRecordingMessageHandler recorder;
    TScopedMessageHandler scope(&recorder);
    TFixtureDay day{1980, 1, 1};
    WriteSeriesFile(1, NextDates(day, 11850));
    Settings.QpacDayFile = "Q01";
    SetCommandLineParams({"qorvamp"});
    bool ok = false;
    // The warning does not shorten the series; it reports the room left, 12,000 - 11,850 = 150
    // bars.
    EXPECT_EQ(ReadPackKabuka(1, "", kIssue, ok), 11850);
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"データ数が12000まで後空きが150個までになりました。"});
}

TEST_F(PackSeries, OtherDataKindsReadNothing) {
    Settings.DataKind = 7;
    bool ok = false;
    // A count left from an earlier load has to be cleared even though nothing is read, and ok
    // stays true because this is no error.
    KabukaCount = 5;
    EXPECT_EQ(ReadPackKabuka(1, "", kIssue, ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(KabukaCount, 0);
}

}  // namespace

namespace {

std::string FileBytes(const fs::path& path) {
    // Binary mode keeps the pack's bytes as they are; text mode could change line-end bytes on
    // Windows.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Loads find their files through a listing of the folder kept between loads: a file
// created, renamed (to another letter case) or removed between two loads is seen by the
// second, and so is a file rewritten in place, which leaves the folder's times alone. The
// folder's modification time is set back an hour before each load so that the kept
// listing is used; its settling time is set aside, since the test cannot age the
// status-change time.
TEST_F(PackSeries, FilesCreatedRenamedRewrittenOrRemovedBetweenLoadsAreSeen) {
    // Minus one hour in nanoseconds. The setting outlives the test, so the old value is put back
    // at the end; the test body uses EXPECT and not ASSERT, so a failed check does not skip that.
    const int64_t savedSettling = SetFolderSettlingTime(-3'600'000'000'000);
    // Has to run after the last change to the folder, since creating, renaming or removing a file
    // sets its time to now again.
    auto age = [this] {
        fs::last_write_time(Dir(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    auto load = [](const char* step) {
        SCOPED_TRACE(step);
        bool ok = false;
        return ReadPackKabuka(1, "", kIssue, ok);
    };
    TFixtureDay before{2023, 12, 29};
    const std::vector<TPackFixtureDate> longerFirst = NextDates(before, 3);
    TFixtureDay day{2024, 1, 1};
    const std::vector<TPackFixtureDate> first = NextDates(day, 3);
    const std::vector<TPackFixtureDate> second = NextDates(day, 3);
    WriteSeriesFile(1, first);
    WriteSeriesFile(3, NextDates(day, 3));
    Settings.QpacDayFile = "Q01-Q03";
    age();
    EXPECT_EQ(6, load("two files"));
    EXPECT_EQ(6, load("unchanged"));

    WriteSeriesFile(2, second);
    // Without age() in between, the new file has given the folder a fresh time. Q02 fills the gap
    // between Q01 and Q03, so 6 bars become 9.
    EXPECT_EQ(9, load("created"));
    age();
    fs::rename(Dir() / "Q03", Dir() / "q03");
    EXPECT_EQ(9, load("renamed"));
    // Bar 6 is the last of Q02, so the three files are still joined in the right order after the
    // renaming.
    EXPECT_EQ(PackTableDate(second.back()), KabukaData->Rec[6].Date.Str());

    // Q01 rewritten in place with three more days in front.
    std::vector<TPackFixtureDate> wider = longerFirst;
    wider.insert(wider.end(), first.begin(), first.end());
    // Built under another name, so that Q01 can be overwritten in place without the folder's
    // entries changing.
    WriteSeriesFile(9, wider);
    const std::string widerBytes = FileBytes(Dir() / "Q09");
    fs::remove(Dir() / "Q09");
    age();
    EXPECT_EQ(9, load("before the rewrite"));
    // The stream is a temporary and is closed at the end of this statement, so the next load sees
    // the whole file. Six days in place of three raise the total from 9 to 12.
    std::ofstream(Dir() / "Q01", std::ios::binary | std::ios::trunc) << widerBytes;
    EXPECT_EQ(12, load("rewritten in place"));
    EXPECT_EQ(PackTableDate(longerFirst.front()), KabukaData->Rec[1].Date.Str());

    age();
    fs::remove(Dir() / "Q02");
    // Q01 now has six bars and q03 three.
    EXPECT_EQ(9, load("removed"));
    SetFolderSettlingTime(savedSettling);
}
