#include "core/main_ini.h"
#include "state/settings_record.h"
#include "data/data_paths.h"
#include "data/kenri_file.h"
#include "data/market_stats.h"
#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/pack_series.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/sinyo_records.h"
#include "data/text_lines.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

// The sample folder must be something the program can really open: its settings, lists
// and price files load through the program's own readers.
class SampleData : public RegistryFolderTest {};

TEST_F(SampleData, LoadsThroughTheProgramsOwnReaders) {
    const TSettingsRec saved = Settings;
    TSampleDataInfo info;
    std::string error;
    InitMainState();
    ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;

    Settings = TSettingsRec{};
    ReadMainIni("");
    EXPECT_EQ(3, Settings.DataKind);
    EXPECT_EQ(info.IssueCount, LoadMeigaraList());
    ASSERT_TRUE(LoadKenriIni());
    EXPECT_EQ(1, MainState.KenriList.Count());
    LoadPackList();

    bool ok = false;
    const int32_t bars = LoadKabukaData(0, "", 1, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.TradingDays, bars);
    for (int32_t i = 2; i <= bars; ++i)
        ASSERT_LT(KabukaData->Rec[i - 1].Date.View(), KabukaData->Rec[i].Date.View()) << i;

    // The issue with the rights-off record carries its mark on the last bar with rights.
    int32_t kenriIssue = 0;
    for (int32_t i = 1; i <= info.IssueCount; ++i)
        if (MeigaraList->Rec[i].Code == info.KenriCode) kenriIssue = i;
    ASSERT_GT(kenriIssue, 0);
    LoadKabukaData(0, "", kenriIssue, ok);
    EXPECT_TRUE(ok);
    int32_t marked = 0;
    for (int32_t i = 1; i <= KabukaCount; ++i)
        if (!KabukaData->Rec[i].KenriDate.View().empty()) ++marked;
    EXPECT_EQ(1, marked);

    // The same issue has twenty weekly margin entries, the newest on the last Friday.
    MainState.SinyoDataOpen = true;
    ASSERT_TRUE(ReadSinyoData(kenriIssue));
    int32_t entries = 0;
    for (const TSinyoEntry& e : SinyoRec.Entries) entries += e.Date.Empty() ? 0 : 1;
    EXPECT_EQ(20, entries);
    int32_t buy = 0, sell = 0;
    bool found = false;
    EXPECT_TRUE(FindSinyoZanByDate(KabukaData->Rec[KabukaCount].Date.View(), buy, sell, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(1200000 + 15000 * 19, buy);
    MainState.SinyoDataOpen = false;

    // The text series take their newest day through the row writer, and the advance/decline
    // series has rows up to the last trading day.
    EXPECT_FALSE(std::filesystem::exists(Program() / "TextData" / "NIKKEI"));
    std::vector<std::string> nikkei;
    ASSERT_TRUE(ReadTextLines(JoinPath(Settings.TextDir.View(), "NIKKEI.csv"), nikkei));
    EXPECT_EQ(static_cast<size_t>(info.TradingDays) + 2, nikkei.size());
    ASSERT_TRUE(LoadTorakuRatioCsv());
    const std::string lastDate = KabukaData->Rec[KabukaCount].Date.Str();
    int32_t row = 1, up = 0;
    ASSERT_TRUE(FindStatValueByDate(lastDate, row, up));
    EXPECT_EQ(62, row);  // the name line, the column line and 60 days
    EXPECT_GT(up, 0);
    FreeMainState();
    Settings = saved;
}
