// The sector choice, the holdings take-over and the list browser on the sample program
// folder, as a new user first meets them.
#include "data/data_paths.h"
#include "data/price_loader.h"
#include "data/price_model.h"
#include "data/sector_names.h"
#include "fixtures/registry_fixture.h"
#include "lists/cmp_list_files.h"
#include "lists/gyoshu_rate_rank.h"
#include "lists/list_state_fixture.h"
#include "lists/motikabu_entries.h"
#include "lists/sample_list_fixture.h"
#include "pages/before_cmp_file.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "state/line_table.h"

#include <cstring>
#include <filesystem>

namespace {

// Runs the sector choice, the holdings take-over and the list browser against a generated sample
// program folder instead of hand-written files. SetUp allocates the price blocks before the sample
// lists are loaded, then installs the Before.cmp hooks; TearDown undoes this in reverse. The tests
// work through shared global state such as Settings, MeigaraList and LineTable.
class SampleIndexListsTest : public TListStateTest<RegistryFolderTest> {
protected:
    void SetUp() override {
        TListStateTest::SetUp();
        AllocatePriceBlocks();
        LoadSampleLists(Program());
        // A failed ASSERT inside LoadSampleLists leaves just that function, so SetUp has to check
        // for it and stop by itself.
        if (HasFatalFailure()) return;
        InstallBeforeCmpNameHooks();
    }
    void TearDown() override {
        SetBeforeCmpNameHooks({}, {});
        FreePriceBlocks();
        TListStateTest::TearDown();
    }
    TRecordingMessageHandler messages_;
    TScopedMessageHandler scoped_{&messages_};
};

TEST_F(SampleIndexListsTest, SixSectorsAreRankedAndTheBestSixChosen) {
    Settings.MaxOtherDataNum = 200;
    SelectUpRateGyoshu();
    int32_t chosen = 0;
    for (int32_t s = 1; s <= RankedGyoshuCount; ++s) {
        if (!Settings.SelectGyoshuFlags[s]) continue;
        ++chosen;
        const std::string file = JoinPath(Settings.TextDir.View(), GyoshuNames[s].Str() + ".csv");
        // A chosen sector must have its series file in the text folder, as there is nothing to
        // rank without one.
        EXPECT_TRUE(std::filesystem::exists(SysPath(file))) << s;
    }
    EXPECT_EQ(chosen, 6);
    EXPECT_GE(GyoshuRateRank[1].Rate, GyoshuRateRank[6].Rate);
}

TEST_F(SampleIndexListsTest, TheHoldingOfTheShownIssueIsTakenOverAndStored) {
    // Records count from 1, so 0 is free to mean that 7203 was not found.
    int32_t index = 0;
    for (int32_t i = 1; i <= MeigaraCount; ++i)
        if (MeigaraList->Rec[i].Code == 7203) index = i;
    ASSERT_GT(index, 0);
    bool ok = false;
    ASSERT_GT(LoadKabukaData(0, "", index, ok), 0);
    MainState.MeigaraIndex = index;
    // Cleared first, so the single line counted at the end can come from the store alone.
    std::memset(static_cast<void*>(LineTable), 0, sizeof *LineTable);
    TTextGrid grid(MotikabuGridCols, MotikabuGridRows);
    FillMotikabuGrid(grid);
    ImportHyokaHoldings(grid);
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"1銘柄を追加しました。"});
    ASSERT_TRUE(StoreMotikabuGrid(grid, "8"));
    ASSERT_EQ(LineTable->Count, 1);
    EXPECT_EQ(LineTable->Lines[1].Kind, 4);
    EXPECT_EQ(LineTable->Lines[1].Shares, 500);
}

TEST_F(SampleIndexListsTest, TheBrowserShowsTheSampleList) {
    TMinnaGrids grids;
    FillMinnaGrids(grids);
    EXPECT_EQ(grids.Files.At(0, 1), "見本推奨.cmp");
    EXPECT_FALSE(grids.Issues.At(0, 1).empty());
    EXPECT_FALSE(grids.Issues.At(1, 1).empty());
    std::string path;
    LoadBeforeCmpName(path);
    // The remembered path is the data folder joined with the file shown in row 1.
    EXPECT_EQ(path, JoinPath(Settings.DataDir.View(), "見本推奨.cmp"));
}

}  // namespace
