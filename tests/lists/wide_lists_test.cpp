// The 複数 menu on the sample program folder: where the page of each list starts, the
// refusals that leave everything as it was, and the start item.
#include "lists/wide_lists.h"

#include "data/meigara_list.h"
#include "data/rankings.h"
#include "data/watch_lists.h"
#include "fixtures/recording_main_window_services.h"
#include "fixtures/registry_fixture.h"
#include "lists/list_state_fixture.h"
#include "lists/sample_list_fixture.h"
#include "platform/message_handler.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class WideListsTest : public TListStateTest<RegistryFolderTest> {
protected:
    void SetUp() override {
        TListStateTest::SetUp();
        LoadSampleLists(Program());
        Settings.DispMode = 8;
        Settings.WideStartFromOneFlag = false;
        Settings.SelectMeigara = 0;
    }
    static int32_t FirstMember(int32_t list) {
        for (int32_t i = 1; i <= MeigaraCount; ++i)
            if (IsChumokuMeigara(i, list)) return i;
        return 0;
    }
    static int32_t InNoList() {
        for (int32_t i = 1; i <= MeigaraCount; ++i)
            if (MeigaraList->Rec[i].ChumokuFlags == 0) return i;
        return 0;
    }
    // What a refused click must leave as it was.
    struct TSnapshot {
        int32_t Kind, Index, ListIndex, DispMode;
        bool operator==(const TSnapshot& o) const {
            return Kind == o.Kind && Index == o.Index && ListIndex == o.ListIndex && DispMode == o.DispMode;
        }
    };
    static TSnapshot Snap() {
        return {Settings.SelectMeigara, MainState.MeigaraIndex, MainState.ListMeigaraIndex, Settings.DispMode};
    }

    TRecordingMainWindowServices Window;
    TScopedMainWindowServices WindowScope{&Window};
    TRecordingMessageHandler Messages;
    TScopedMessageHandler MessagesScope{&Messages};
};

}  // namespace

// Watch list C while the shown issue is in no list: the page starts at C's first member.
// The menu item places the walk after it, the button at the list's top.
TEST_F(WideListsTest, WatchListPageStartsAtTheFirstMember) {
    const int32_t first = FirstMember(3);
    const int32_t outside = InNoList();
    ASSERT_GT(first, 0);
    ASSERT_GT(outside, 0);
    for (const char* sender : {"mnWideChumokuC", "sbWideC"}) {
        MainState.MeigaraIndex = outside;
        MainState.ChumokuPos = 5;
        pmWideChumokuAClick(sender);
        EXPECT_EQ(3, Settings.SelectMeigara) << sender;
        EXPECT_EQ(4, Settings.DispMode);
        EXPECT_EQ(first - 1, MainState.ListMeigaraIndex);
        EXPECT_EQ(first - 1, MainState.MeigaraIndex);
        EXPECT_EQ(std::string(sender) == "sbWideC" ? 0 : 1, MainState.ChumokuPos) << sender;
        EXPECT_TRUE(MainState.sbWideDown);
    }
    // The first click switches the display on, the second paints the page at once.
    EXPECT_EQ(1, Window.Count("RepaintMainWindow"));
    EXPECT_EQ(1, Window.Count("FormPaint"));
}

// Refusals change nothing: a watch list without members, ETF without any issue of sector
// 38, an empty ranking (with its message and a repaint) and a sender of no item.
TEST_F(WideListsTest, RefusedListsLeaveTheDisplay) {
    ASSERT_EQ(0, MainState.ChumokuCount[2]);
    for (int32_t i = 1; i <= MaxMeigaraCount; ++i) MeigaraList->Rec[i].GyoshuCode = 0;
    ClearDayRankings();
    ASSERT_TRUE(SaveRankIni("20240105"));
    MainState.MeigaraIndex = 4;
    MainState.ListMeigaraIndex = 2;
    const TSnapshot before = Snap();
    for (const char* sender : {"mnWideChumokuB", "mnWideETF", "pmWideRankAllU", "mnWideNothing"}) {
        pmWideChumokuAClick(sender);
        EXPECT_TRUE(Snap() == before) << sender;
    }
    EXPECT_EQ(std::vector<std::string>{"ランキングデータに全銘柄がありません。"}, Messages.Texts());
    EXPECT_EQ(1, Window.Count("FormPaint"));
    EXPECT_EQ(1, Messages.BeepCount());

    // With an ETF the list starts before it.
    MeigaraList->Rec[7].GyoshuCode = 38;
    pmWideChumokuAClick("mnWideETF");
    EXPECT_EQ(36, Settings.SelectMeigara);
    EXPECT_EQ(6, MainState.ListMeigaraIndex);
    EXPECT_EQ(4, Settings.DispMode);
}

TEST_F(WideListsTest, StartItemTogglesTheFlagAndStaysChecked) {
    const bool first = Settings.WideStartFromOneFlag;
    const char* const captions[] = {"下記複数銘柄リストの常に最初から表示", "複数銘柄リストを現表示銘柄から表示"};
    for (int click = 1; click <= 2; ++click) {
        mnWideStartFlagClick("mnWideStartFlag");
        const bool now = Settings.WideStartFromOneFlag;
        EXPECT_EQ(click == 1 ? !first : first, now);
        EXPECT_TRUE(MainState.mnWideStartFlag);
        EXPECT_EQ(captions[now ? 0 : 1], MainState.MenuItemStates.CaptionOf("mnWideStartFlag"));
    }
}

TEST_F(WideListsTest, FirstMemberOrTheGivenIndex) {
    EXPECT_EQ(FirstMember(3), FindFirstChumokuMember(9, 3));
    EXPECT_EQ(9, FindFirstChumokuMember(9, 2));
}
