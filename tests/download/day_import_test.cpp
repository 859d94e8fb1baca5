#include "download/day_import.h"

#include "state/settings_record.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "data/pack_format.h"
#include "data/rankings.h"
#include "data/sihyo_table.h"
#include "data/small_file_fixture.h"
#include "data/text_lines.h"
#include "download/kabuka_data_state.h"
#include "fixtures/pack_fixture.h"
#include "platform/message_handler.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<std::string> SplitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

class DayImportTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        Settings.DataKind = 3;
        Settings.QpacDir = DirText() + "/qpac";
        Settings.DpacDir = DirText() + "/dpac";
        Settings.TextDir = DirText() + "/text";
        for (const char* d : {"qpac", "dpac", "text", "day"})
            std::filesystem::create_directories(Dir() / d);
        std::memset(SihyoTable, 0, sizeof SihyoTable);
        KabukaDataState = TKabukaDataState{};
        KabukaDataState.SourceNo = 1;
        KabukaDataState.DayFolder = DirText() + "/day";
        KabukaDataState.PackFileName = "Q01";
        MainState.AutoDataGetMode = 0;
        AddIssue(1, 6758, 0);
        AddIssue(2, 1010, 5);
        AddIssue(3, 7203, 3);  // listed, but without a slot in the pack
    }
    void TearDown() override {
        if (KabukaDataState.ErrListFile) std::fclose(KabukaDataState.ErrListFile);
        KabukaDataState = TKabukaDataState{};
        SetPackInstaller(nullptr);
        std::memset(SihyoTable, 0, sizeof SihyoTable);
        SmallFileTest::TearDown();
    }
    static void AddIssue(int32_t i, int16_t code, int8_t sijo) {
        MeigaraList->Rec[i].Code = code;
        MeigaraInfo->Rec[i].Sijo = sijo;
        MeigaraCount = std::max(MeigaraCount, i);
    }
    // P = 2, Q = numQ, W = 13: 6758 (market 0) and 1010 (market 5), the dates given.
    void WritePack(uint16_t numQ, std::vector<TPackFixtureDate> dates, uint8_t kind = 3,
                   const char* folder = "qpac/Q01") {
        TPackFixture f;
        f.Kind = kind;
        f.NumP = 2;
        f.NumQ = numQ;
        f.NumW = 13;
        f.Dates = std::move(dates);
        f.Issues = {{6758, 0, "", {}}, {1010, 5, "", {}}};
        ASSERT_TRUE(WritePackFixture(Dir() / folder, f));
    }
    void WriteDay(const std::string& name, const std::vector<std::string>& lines) {
        Write(std::filesystem::path("day") / name, JoinTextLines(lines));
    }
    Bytes Pack(const char* file = "qpac/Q01") const {
        const std::string s = Read(file);
        return Bytes(s.begin(), s.end());
    }
    void OpenErrList() {
        KabukaDataState.ErrListFile = std::fopen((Dir() / "QPACERR.LST").c_str(), "wb");
        ASSERT_NE(KabukaDataState.ErrListFile, nullptr);
    }
    std::vector<std::string> ErrLines() {
        std::fflush(KabukaDataState.ErrListFile);
        return SplitTextLines(Read("QPACERR.LST"));
    }
};

const std::string kDay = "20240611,6758,t1,1000,1100,990,1050,50000";

TEST_F(DayImportTest, WritesTheDateAndTheDayRecord) {
    WritePack(4, {{2024, 6, 10}});
    WriteDay("20240611.txt", {kDay});
    std::string error;
    ASSERT_TRUE(ImportDayFile("20240611.txt", error, true)) << KabukaDataState.RunMessage;
    const Bytes pack = Pack();
    EXPECT_EQ(Bytes(pack.begin() + 9, pack.begin() + 12), (Bytes{0x36, 0x06, 0x0B}));
    EXPECT_EQ(Bytes(pack.begin() + 66, pack.begin() + 80),
              (Bytes{0x0A, 0x00, 0x6E, 0x00, 0x3C, 0x00, 0xDE, 0x03, 0x00, 0x00, 0x50, 0xC3,
                     0x00, 0x00}));
    EXPECT_EQ(Settings.RankingDate.Str(), "240611");
    EXPECT_EQ(MainState.mnRankingCaption, "今日の株価ランキング(240611)");
    EXPECT_TRUE(MainState.mnRankingEnabled);
    EXPECT_FALSE(KabukaDataState.PackFullFlag);
    EXPECT_EQ(KabukaDataState.PackNumQ, 4);
    // The advance/decline series begins with its own two header lines.
    std::string seriesText;
    ASSERT_TRUE(ReadWholeFile(SysPath(DirText() + "/text/値上下.csv"), seriesText));
    const auto series = SplitTextLines(seriesText);
    ASSERT_GE(series.size(), 3u);
    EXPECT_EQ(series[0], "値上下(値上り、値下り銘柄の出来高累計、出来高＊(株価/1000円)で計算)");
    EXPECT_EQ(series[1], "F:D12");
    EXPECT_EQ(series.back().substr(0, 7), "240611,");

    // The same day again gives the same file.
    ASSERT_TRUE(ImportDayFile("20240611.txt", error, true));
    EXPECT_EQ(Pack(), pack);
}

TEST_F(DayImportTest, ErrorListNamesNewAndSlotlessIssues) {
    WritePack(4, {{2024, 6, 10}});
    WriteDay("20240611.txt",
             {kDay, "20240611,9999,m,500,510,490,505,1000", "20240611,7203,t1,0,0,0,2000,10"});
    OpenErrList();
    std::string error;
    ASSERT_TRUE(ImportDayFile("20240611.txt", error, true)) << KabukaDataState.RunMessage;
    const auto lines = ErrLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "9999新規上場    4  20240611.txt NAS･ﾏ がありません。 ");
    EXPECT_EQ(lines[1], "7203" + std::string(10, ' ') + "  3  20240611.txt JAQ がありません。 ");
    EXPECT_EQ(KabukaDataState.NewIssueCount, 2);
}

TEST_F(DayImportTest, DateSlotRules) {
    std::string error;
    // The last free slot is taken and fills the pack.
    WritePack(3, {{2024, 6, 7}, {2024, 6, 10}});
    WriteDay("20240611.txt", {kDay});
    TRecordingMessageHandler messages;
    TScopedMessageHandler scopedMessages(&messages);
    ASSERT_TRUE(ImportDayFile("20240611.txt", error, true));
    EXPECT_TRUE(KabukaDataState.PackFullFlag);
    ASSERT_EQ(messages.Texts().size(), 1u);  // an interactive run is told
    EXPECT_EQ(messages.Texts()[0].rfind("今日でデータ枠が一杯になりました。", 0), 0u);
    MainState.AutoDataGetMode = 1;
    ASSERT_TRUE(ImportDayFile("20240611.txt", error, true));
    EXPECT_TRUE(KabukaDataState.PackFullFlag);
    EXPECT_EQ(messages.Texts().size(), 1u);

    // Older than the newest date and not in the table.
    WritePack(4, {{2024, 6, 7}, {2024, 6, 10}});
    const Bytes before = Pack();
    WriteDay("20240609.txt", {kDay});
    EXPECT_FALSE(ImportDayFile("20240609.txt", error, false));
    EXPECT_EQ(KabukaDataState.RunMessage,
              "最終日付より古く、且つ該当日付データがありません。\r\n日付=24/6/9");
    EXPECT_EQ(Pack(), before);

    // A stored date is imported again into its own slot.
    WriteDay("20240607.txt", {kDay});
    ASSERT_TRUE(ImportDayFile("20240607.txt", error, false));
    const Bytes after = Pack();
    EXPECT_EQ(Bytes(after.begin() + 6, after.begin() + 18), Bytes(before.begin() + 6, before.begin() + 18));
    EXPECT_NE(after, before);  // slot 1's record was written

    // A full table without the date.
    WritePack(2, {{2024, 6, 7}, {2024, 6, 10}});
    EXPECT_FALSE(ImportDayFile("20240611.txt", error, false));
    EXPECT_EQ(KabukaDataState.RunMessage, "該当日付データ又は空きがありません。\r\n日付=24/6/11");
}

TEST_F(DayImportTest, FailuresLeaveThePackAsItWas) {
    WritePack(4, {{2024, 6, 10}});
    const Bytes before = Pack();
    std::string error;
    // No day file: no empty trading day is added.
    EXPECT_FALSE(ImportDayFile("20240612.txt", error, false));
    EXPECT_EQ(KabukaDataState.RunMessage, "指定のファイルをオープン出来ません。\r\n20240612.txt");
    EXPECT_EQ(Pack(), before);

    // The install fails: nothing of the day stays, not even a market change (6758 moves to
    // market 4) or the index row of 1010.
    WriteDay("20240611.txt", {"20240611,6758,m,1000,1100,990,1050,50000",
                              "20240611,1010,t1,3000,3100,2990,3050,0",
                              "20240611,7203,t1,0,0,0,2000,10"});
    SetPackInstaller([](const std::string&, std::string_view) { return false; });
    OpenErrList();
    EXPECT_FALSE(ImportDayFile("20240611.txt", error, false));
    EXPECT_EQ(KabukaDataState.NewIssueCount, 0);  // 7203 has no slot, yet nothing is listed
    EXPECT_EQ(error, "QPAC4本値の書き込みが出来ません。");
    EXPECT_EQ(KabukaDataState.RunMessage, error);
    EXPECT_EQ(Pack(), before);
    EXPECT_EQ(MeigaraInfo->Rec[1].Sijo, 0);
    EXPECT_EQ(SihyoTable[0].Date.Str(), "");
    EXPECT_EQ(Settings.RankingDate.Str(), "");
    // The same day installed.
    SetPackInstaller(nullptr);
    ASSERT_TRUE(ImportDayFile("20240611.txt", error, false));
    EXPECT_EQ(MeigaraInfo->Rec[1].Sijo, 4);
    EXPECT_EQ(SihyoTable[0].Date.Str(), "240611");
    const Bytes installed = Pack();

    // A source without a day-file layout has no date.
    KabukaDataState.SourceNo = 7;
    EXPECT_FALSE(ImportDayFile("20240611.txt", error, false));
    EXPECT_EQ(KabukaDataState.RunMessage, "日付に誤りがあります。(20) ?");
    KabukaDataState.SourceNo = 1;

    // A pack file that is not there.
    KabukaDataState.PackFileName = "Q02";
    error.clear();
    EXPECT_FALSE(ImportDayFile("20240611.txt", error, false));
    EXPECT_EQ(error, "QPACファイルに異常があります。");
    KabukaDataState.PackFileName = "Q01";

    // A damaged pack file: shorter than its header says.
    EXPECT_NE(installed, before);
    Write("qpac/Q01", Read("qpac/Q01").substr(0, 60));
    EXPECT_FALSE(ImportDayFile("20240611.txt", error, false));
    EXPECT_EQ(Read("qpac/Q01").size(), 60u);
}

// Imports from two threads are serialised: neither install overwrites the other's day.
TEST_F(DayImportTest, ConcurrentImportsKeepBothDays) {
    WritePack(4, {{2024, 6, 10}});
    WriteDay("20240611.txt", {kDay});
    WriteDay("20240612.txt", {"20240612,6758,t1,1050,1060,1000,1010,40000"});
    bool ok1 = false, ok2 = false;
    std::thread first([&] {
        std::string error;
        ok1 = ImportDayFile("20240611.txt", error, false);
    });
    std::thread second([&] {
        std::string error;
        ok2 = ImportDayFile("20240612.txt", error, false);
    });
    first.join();
    second.join();
    const Bytes pack = Pack();
    // Whichever ran first took slot 2; the later date follows it, an earlier one is refused.
    const Bytes slot2(pack.begin() + 9, pack.begin() + 12);
    const Bytes slot3(pack.begin() + 12, pack.begin() + 15);
    if (ok1 && ok2) {
        EXPECT_EQ(slot2, (Bytes{0x36, 0x06, 0x0B}));
        EXPECT_EQ(slot3, (Bytes{0x36, 0x06, 0x0C}));
    } else {
        EXPECT_TRUE(ok2);  // 12 June first: 11 June is then older than the newest day
        EXPECT_EQ(slot2, (Bytes{0x36, 0x06, 0x0C}));
        EXPECT_EQ(slot3, (Bytes{0, 0, 0}));
    }
}

TEST_F(DayImportTest, DpacDayWithAWideSpreadGetsACorrectionRecord) {
    Settings.DataKind = 5;
    Settings.DpacDayFile = "K01";
    KabukaDataState.PackFileName = "";  // the DPAC list names the file
    WritePack(4, {{2024, 6, 10}}, 5, "dpac/K01");
    // Low 100, high 500: 400 code steps above the low.
    WriteDay("20240611.txt", {"20240611,6758,t1,120,500,100,450,7000"});
    std::string error;
    ASSERT_TRUE(ImportDayFile("20240611.txt", error, false)) << KabukaDataState.RunMessage;
    EXPECT_EQ(KabukaDataState.PackFileName, "K01");
    const Bytes pack = Pack("dpac/K01");
    const TPackLayout layout(2, 4, 13, 9);
    EXPECT_EQ(pack[layout.BlockPos(1) + PackFixFlagIndex], 1);
    const uint8_t* fix = pack.data() + layout.FixRecPos(1);
    EXPECT_EQ(fix[1] | (fix[2] << 8), 6758);
    EXPECT_EQ(Bytes(fix + 4, fix + 7), (Bytes{0x36, 0x06, 0x0B}));
    // The full codes of open, high and close.
    EXPECT_EQ(fix[7] | (fix[8] << 8), EncodePackedPrice(120));
    EXPECT_EQ(fix[9] | (fix[10] << 8), EncodePackedPrice(500));
    EXPECT_EQ(fix[11] | (fix[12] << 8), EncodePackedPrice(450));

    // A second such issue finds no free record: its day is stored as zeros and named.
    KabukaDataState.RunMessage.clear();
    WriteDay("20240611.txt", {"20240611,6758,t1,120,500,100,450,7000",
                              "20240611,1010,t1,120,500,100,450,7000"});
    ASSERT_TRUE(ImportDayFile("20240611.txt", error, false));
    const Bytes again = Pack("dpac/K01");
    const auto rec = again.begin() + layout.DayRecPos(2, 2);
    EXPECT_EQ(Bytes(rec, rec + 9), Bytes(9, 0));
    EXPECT_NE(KabukaDataState.RunMessage.find("1010"), std::string::npos);
}

// Vendor files name their day with six digits; the advance/decline series still
// gets the day's row.
TEST_F(DayImportTest, ShortNamedDayFilesUpdateTheAdvanceDeclineSeries) {
    Settings.UseTorakuRatioFlag = true;
    KabukaDataState.SourceNo = 2;
    WritePack(4, {{2024, 6, 10}});
    WriteDay("T240610.csv", {"240610,6758,11,6758 name,1000,1000,1000,1000,100"});
    WriteDay("T240611.csv", {"240611,6758,11,6758 name,1000,1100,990,1050,100"});
    std::string error;
    ASSERT_TRUE(ImportDayFile("T240611.csv", error, false)) << KabukaDataState.RunMessage;
    std::vector<std::string> lines;
    ReadTextLines(JoinPath(Settings.TextDir.View(), "騰落ﾚｼｵ.csv"), lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "240611,1,0");
}

}  // namespace
