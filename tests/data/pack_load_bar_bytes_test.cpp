// A pack load does not clear the bar array before it reads: it writes every byte of the
// bars its files give and clears the rest up to where the array's zero mark says it is
// zero already. Whatever the array held before (garbage without a mark, or the bars of a
// longer issue with the mark its load left), the load must leave the same bytes in the
// whole array, the day-slot dates and the pack table as a load into a cleared array,
// through both forms of the record decoder.
#include "data/data_paths.h"
#include "data/pack_block_records.h"
#include "data/pack_reader.h"
#include "data/pack_series.h"

#include "pack_series_fixture.h"
#include "platform/cpu_features.h"
#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class PackLoadBarBytes : public PackSeriesTest {
protected:
    void TearDown() override {
        UsePlainBlockRecords(false);
        PackSeriesTest::TearDown();
    }

    // What a load leaves behind, and what it starts from besides the bars.
    struct TState {
        std::unique_ptr<TKabukaDataBlock> Bars = std::make_unique<TKabukaDataBlock>();
        std::unique_ptr<TDateSlotTable> Year = std::make_unique<TDateSlotTable>();
        std::unique_ptr<TDateSlotTable> Month = std::make_unique<TDateSlotTable>();
        std::unique_ptr<TDateSlotTable> Day = std::make_unique<TDateSlotTable>();
        std::unique_ptr<TPackTable> Table = std::make_unique<TPackTable>();
        int32_t PackNo = 0;
        int32_t Count = 0;

        void Take() {
            std::memcpy(Bars.get(), KabukaData, sizeof *Bars);
            std::memcpy(Year.get(), DateYear, sizeof *Year);
            std::memcpy(Month.get(), DateMonth, sizeof *Month);
            std::memcpy(Day.get(), DateDay, sizeof *Day);
            std::memcpy(Table.get(), PackTable, sizeof *Table);
            PackNo = Settings.PackNo;
            Count = KabukaCount;
        }
        // Everything but the bars back as taken.
        void PutBackAllButBars() const {
            std::memcpy(DateYear, Year.get(), sizeof *Year);
            std::memcpy(DateMonth, Month.get(), sizeof *Month);
            std::memcpy(DateDay, Day.get(), sizeof *Day);
            std::memcpy(PackTable, Table.get(), sizeof *Table);
            Settings.PackNo = PackNo;
            KabukaCount = Count;
        }
    };

    static void FillWithGarbage(uint32_t seed) {
        std::mt19937 rng(seed);
        auto* bytes = reinterpret_cast<uint8_t*>(KabukaData);
        for (std::size_t i = 0; i < sizeof *KabukaData; ++i) bytes[i] = static_cast<uint8_t>(rng());
        SetBarsZeroFrom(*KabukaData, 0);  // garbage knows of no zero bars
    }

    // Loads from the bars as they are, then again from the same tables into a cleared bar
    // array, and holds the two to every byte.
    void ExpectSameAsLoadIntoClearedBars(int32_t mode, const std::string& name = "",
                                         int32_t issue = kIssue) {
        TState before;
        before.Take();
        bool ok = false;
        const int32_t got = ReadPackKabuka(mode, name, issue, ok);
        TState loaded;
        loaded.Take();

        before.PutBackAllButBars();
        ClearBlock(*KabukaData);
        bool okAfterClear = false;
        const int32_t want = ReadPackKabuka(mode, name, issue, okAfterClear);
        EXPECT_EQ(got, want);
        EXPECT_EQ(ok, okAfterClear);
        EXPECT_EQ(loaded.Count, KabukaCount);
        EXPECT_EQ(loaded.PackNo, Settings.PackNo);
        for (int32_t i = 0; i <= MaxBarCount; ++i) {
            if (std::memcmp(&loaded.Bars->Rec[i], &KabukaData->Rec[i], sizeof(TKabukaRec)) != 0) {
                ADD_FAILURE() << "bar " << i << " differs (" << want << " bars loaded)";
                break;
            }
        }
        EXPECT_EQ(0, std::memcmp(loaded.Bars.get(), KabukaData, offsetof(TKabukaDataBlock, Rec)));
        EXPECT_EQ(0, std::memcmp(loaded.Year.get(), DateYear, sizeof *DateYear));
        EXPECT_EQ(0, std::memcmp(loaded.Month.get(), DateMonth, sizeof *DateMonth));
        EXPECT_EQ(0, std::memcmp(loaded.Day.get(), DateDay, sizeof *DateDay));
        EXPECT_EQ(0, std::memcmp(loaded.Table.get(), PackTable, sizeof *PackTable));
    }

    // Q01-Q05: quiet days alone and in runs, at a file's start and end; an undated slot
    // that ends a file's records; dates of three digits; free slots at a file's end; a file
    // without the issue; and, behind them, a file cut inside the issue's block.
    void WriteMixedSeries() {
        TFixtureDay day{1999, 11, 20};
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> pick(0, 99);
        auto someQuiet = [&](std::size_t n) {
            std::vector<bool> trades(n);
            for (std::size_t t = 0; t < n; ++t) trades[t] = pick(rng) >= 12;
            return trades;
        };

        auto d1 = NextDates(day, 301);
        std::vector<bool> t1 = someQuiet(d1.size());
        for (std::size_t t : {0, 1, 2, 297, 298, 299, 300}) t1[t] = false;
        WriteSeriesFile(1, d1, t1, 0);

        auto d2 = NextDates(day, 260);
        d2[150].Year = 0;  // the records end at this slot, its bar undated and not counted
        WriteSeriesFile(2, d2, someQuiet(d2.size()), 400);

        auto d3 = NextDates(day, 211);
        for (std::size_t t : {5, 17, 18, 100, 209}) d3[t].Month = 100 + static_cast<int32_t>(t % 150);
        WriteSeriesFile(3, d3, someQuiet(d3.size()), 700, 230);

        WriteSeriesFile(4, NextDates(day, 50), {}, 1000, 0, false);

        WriteSeriesFile(5, NextDates(day, 120), {}, 1100);
        const fs::path cut = Dir() / PackName(5);
        fs::resize_file(cut, fs::file_size(cut) - 200);
    }

    // Every way of filling the bars before the load: garbage, or a longer issue's bars
    // with garbage behind them; each through the plain and, where there is one, the wide
    // decoder.
    void ForEachStartAndForm(const std::function<void()>& load) {
        for (bool plain : {true, false}) {
            if (!plain && !CpuHasAvx2()) continue;
            UsePlainBlockRecords(plain);
            for (uint32_t seed : {1u, 2u}) {
                SCOPED_TRACE(testing::Message() << (plain ? "plain" : "wide") << " form, start " << seed);
                FillWithGarbage(seed);
                if (seed == 2) {
                    // The other issue trades every day: more bars than the issue in mode 1.
                    bool ok = false;
                    ReadPackKabuka(0, "", 2, ok);
                }
                load();
            }
        }
    }
};

TEST_F(PackLoadBarBytes, FileReadWritesItsBarsWholeAndNothingBehindTheLastButZeros) {
    // What the load's clearing rests on: every byte of the bars up to the last one the
    // records went to comes from the file, and behind it a read into cleared bars leaves
    // nothing but zeros, while a read into garbage leaves each bar as it was or all zero.
    WriteMixedSeries();
    auto garbage = std::make_unique<TKabukaDataBlock>();
    auto cleared = std::make_unique<TKabukaDataBlock>();
    const TKabukaRec empty{};
    for (int32_t number = 1; number <= 5; ++number)
        for (int32_t mode : {0, 1})
            for (int32_t d : {0, 37})
                for (bool plain : {true, false}) {
                    if (!plain && !CpuHasAvx2()) continue;
                    SCOPED_TRACE(testing::Message() << PackName(number) << ", mode " << mode << ", from bar "
                                                    << d + 1 << (plain ? ", plain" : ", wide"));
                    UsePlainBlockRecords(plain);
                    auto read = [&](TKabukaDataBlock& into) {
                        int32_t offset = d, market = 0, last = -1;
                        bool ok = true;
                        ReadPackFile(mode, 1, kIssue, JoinPath(DirText(), PackName(number)), offset,
                                     market, ok, &last);
                        std::memcpy(&into, KabukaData, sizeof into);
                        return last;
                    };
                    FillWithGarbage(static_cast<uint32_t>(number * 10 + mode));
                    auto start = std::make_unique<TKabukaDataBlock>();
                    std::memcpy(start.get(), KabukaData, sizeof *start);
                    const int32_t last = read(*garbage);
                    ClearBlock(*KabukaData);
                    ASSERT_EQ(last, read(*cleared));
                    for (int32_t i = 0; i <= MaxBarCount; ++i) {
                        const void* g = &garbage->Rec[i];
                        const void* c = &cleared->Rec[i];
                        const bool ahead = i > d && i <= last;
                        const bool asBefore = std::memcmp(g, &start->Rec[i], sizeof empty) == 0;
                        const bool zero = std::memcmp(g, &empty, sizeof empty) == 0;
                        if (ahead ? std::memcmp(g, c, sizeof empty) != 0
                                  : !(asBefore || zero) || std::memcmp(c, &empty, sizeof empty) != 0) {
                            ADD_FAILURE() << "bar " << i << ", last written " << last;
                            break;
                        }
                    }
                }
}

TEST_F(PackLoadBarBytes, SeriesOfEveryKindOfDayLoadsAsIntoClearedBars) {
    WriteMixedSeries();
    for (const char* list : {"Q01-Q05", "Q01-Q03", "Q02", "Q03-Q04"}) {
        Settings.QpacDayFile = list;
        for (int32_t mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << list << ", mode " << mode);
            ForEachStartAndForm([&] { ExpectSameAsLoadIntoClearedBars(mode); });
        }
    }
}

TEST_F(PackLoadBarBytes, ShorterLoadAfterALongerOneLoadsAsIntoClearedBars) {
    WriteMixedSeries();
    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        ForEachStartAndForm([&] {
            Settings.QpacDayFile = "Q01-Q03";
            bool ok = false;
            ASSERT_GT(ReadPackKabuka(mode, "", 2, ok), 600);
            Settings.QpacDayFile = "Q03";
            ExpectSameAsLoadIntoClearedBars(mode);
        });
    }
}

TEST_F(PackLoadBarBytes, NamedFileWeeklyBarsAndRightsOffMarksLoadAsIntoClearedBars) {
    WriteMixedSeries();
    Settings.QpacDayFile = "Q01-Q03";
    MainState.KenriList.Add("1301=19991224:1:100,20000103:1:100");
    ForEachStartAndForm([&] {
        Settings.AshiKind = 0;
        ASSERT_FALSE(LoadPackList().empty());
        ExpectSameAsLoadIntoClearedBars(1, JoinPath(DirText(), PackName(2)));
        MainState.mnHeikatuKenri = true;
        ExpectSameAsLoadIntoClearedBars(1);
        MainState.mnHeikatuKenri = false;
        Settings.AshiKind = 1;
        ExpectSameAsLoadIntoClearedBars(0);
    });
}

TEST_F(PackLoadBarBytes, MultiIssueRestartAndFaultsLoadAsIntoClearedBars) {
    TRecordingMessageHandler recorder;
    TScopedMessageHandler scope(&recorder);
    // The multi-issue view reads one file earlier while the bars are too few.
    WriteMultiIssueRestartSeries();
    ForEachStartAndForm([&] { ExpectSameAsLoadIntoClearedBars(0); });

    // A range of 109 files faults after the files of the range have been read.
    Settings.WideMeigaraFlag = false;
    MainState.mnKasoTrade = false;
    Settings.QpacDayFile = "Q-9-Q99";
    ForEachStartAndForm([&] { ExpectSameAsLoadIntoClearedBars(1); });
    EXPECT_FALSE(recorder.Texts().empty());
}

}  // namespace
