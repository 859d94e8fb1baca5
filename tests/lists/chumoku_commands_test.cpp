// Watch-list membership of the shown issue on the sample program folder: the items, the
// numbered commands that only put in or only take out, the refusals, and the saved list.
#include "lists/chumoku_commands.h"

#include "data/meigara_list.h"
#include "data/meigara_list_files.h"
#include "data/watch_lists.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "lists/list_state_fixture.h"
#include "lists/sample_list_fixture.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

namespace {

class ChumokuCommandsTest : public TListStateTest<RegistryFolderTest> {
protected:
    void SetUp() override {
        TListStateTest::SetUp();
        LoadSampleLists(Program());
        Settings.DispMode = 8;
        for (int32_t i = 1; i <= MeigaraCount; ++i)
            if (MeigaraList->Rec[i].ChumokuFlags == 0 && MeigaraList->Rec[i].Haishi == 0) Shown = i;
        ASSERT_GT(Shown, 0);
        MainState.MeigaraIndex = Shown;
    }
    uint16_t Flags() const { return MeigaraList->Rec[Shown].ChumokuFlags; }

    int32_t Shown = 0;
    TRecordingMainWindowServices Window;
    TScopedMainWindowServices WindowScope{&Window};
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

}  // namespace

TEST_F(ChumokuCommandsTest, ItemsToggleMakeOnlyAndTakeOut) {
    mnChumokuAClick("mnChumokuA");
    EXPECT_EQ(0x001, Flags());
    EXPECT_EQ(1, Window.Count("DrawChartTitle"));
    mnChumokuAClick("pmChumokuA");
    EXPECT_EQ(0x000, Flags());

    SetChumokuFlag(Shown, 1);
    SetChumokuFlag(Shown, 2);
    mnChumokuAClick("pmChumokuCOnly");
    EXPECT_EQ(0x004, Flags());
    mnChumokuAClick("pmChumokuJ");
    mnChumokuAClick("mnChumokuCDel");
    EXPECT_EQ(0x200, Flags());
    mnChumokuAClick("pmChumokuAllDel");
    EXPECT_EQ(0x000, Flags());
}

// The numbered commands put in or take out and never toggle; the toolbar's sender falls
// back to the last command number, the command menus name theirs.
TEST_F(ChumokuCommandsTest, CommandsPutInOrTakeOut) {
    SetChumokuFlag(Shown, 2);
    SetChumokuFlag(Shown, 4);
    MainState.LastCommandNo = 193;
    mnChumokuAClick("ToolButton3");
    EXPECT_TRUE(IsChumokuMeigara(Shown, 2));

    Settings.SelectMeigara = 4;
    MainState.LastCommandNo = 0;
    mnChumokuAClick("cmd205");
    EXPECT_FALSE(IsChumokuMeigara(Shown, 4));
    EXPECT_EQ(0, Settings.SelectMeigara);

    // The change is in the saved list.
    ASSERT_GT(LoadMeigaraList(), 20);
    EXPECT_EQ(0x002, Flags());
    EXPECT_TRUE(MainState.ListsChanged);
}

TEST_F(ChumokuCommandsTest, OnlyTheSingleChartOfStockData) {
    Settings.DataKind = 6;
    mnChumokuAClick("mnChumokuA");
    EXPECT_EQ(1, Messages.BeepCount());
    Settings.DataKind = 3;
    Settings.DispMode = 4;
    mnChumokuAClick("mnChumokuA");
    EXPECT_EQ(0, Flags());
    EXPECT_EQ(1, Messages.BeepCount());
    EXPECT_EQ(0, Window.Count("DrawChartTitle"));
}
