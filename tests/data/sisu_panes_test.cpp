/*
 * Checks how many indicator panes a bar period has and where an indicator kind sits among the
 * composite panes. The fixture puts one kind in each of six panes and sets separate limits for
 * AshiKind 0 and for the other periods. Each test then changes a limit, the period or a pane's
 * kind in the global Settings and asks again, and the fixture puts the previous Settings back.
 */
#include "data/sisu_panes.h"

#include "state/settings_record.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SisuPanes : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = std::make_unique<TSettingsRec>(Settings);
        Settings = TSettingsRec{};
        const int kinds[] = {7, 14, 23, 5, 9, 24};
        // Panes are numbered from 1 and the array from 0, so pane 3 gets kinds[2], which is 23.
        for (int pane = 1; pane <= 6; ++pane) Settings.SisuKinds[pane] = kinds[pane - 1];
        Settings.MaxSisu = 4;
        Settings.ShuashiMaxSisu = 2;
        Settings.SimMaxDispSumSisu = 4;
        Settings.SimShuashiMaxDispSumSisu = 6;
    }
    void TearDown() override { Settings = *saved_; }

    std::unique_ptr<TSettingsRec> saved_;
};

TEST_F(SisuPanes, PaneCountFollowsTheBarPeriod) {
    EXPECT_EQ(4, GetSisuPaneCount());
    Settings.AshiKind = 1;
    EXPECT_EQ(2, GetSisuPaneCount());
    Settings.AshiKind = 3;
    EXPECT_EQ(2, GetSisuPaneCount());
}

TEST_F(SisuPanes, FindCountsPositionsFromTheLastCompositePane) {
    const struct {
        int ashi;
        int kind;
        bool found;
        int position;
    } cases[] = {
        {0, 7, true, 4},   // pane 1 of 4
        {0, 5, true, 1},   // pane 4 of 4
        {0, 9, false, 0},  // pane 5 lies beyond the daily composite count
        {0, 99, false, 0},
        {1, 9, true, 2},   // weekly: six panes take part
        {1, 24, true, 1},
        {1, 7, true, 6},
    };
    for (const auto& c : cases) {
        Settings.AshiKind = static_cast<uint8_t>(c.ashi);
        // Starts at -1 so that the 0 expected for a miss shows that the call wrote it.
        int32_t position = -1;
        // A hit's position is the composite count minus the pane plus 1: weekly kind 9 in pane 5
        // of six gives 6 - 5 + 1 = 2.
        EXPECT_EQ(c.found, FindSisuPane(c.kind, position)) << c.ashi << "/" << c.kind;
        EXPECT_EQ(c.position, position) << c.ashi << "/" << c.kind;
        EXPECT_EQ(c.found, FindSisuPane(c.kind));
    }
}

TEST_F(SisuPanes, UserIndicatorPanesOneToThreeCountWithinTheCompositePanes) {
    Settings.SimMaxDispSumSisu = 2;
    EXPECT_FALSE(HasUserSisuPane());  // kind 23 sits in pane 3
    Settings.SimMaxDispSumSisu = 3;
    EXPECT_TRUE(HasUserSisuPane());
    Settings.SisuKinds[3] = 26;  // user indicator 4 does not count
    // Five panes still leave kind 24 in pane 6 outside, so the answer depends on kind 26 alone.
    Settings.SimMaxDispSumSisu = 5;
    EXPECT_FALSE(HasUserSisuPane());
    Settings.AshiKind = 2;  // six panes: kind 24 in pane 6
    EXPECT_TRUE(HasUserSisuPane());
}

TEST_F(SisuPanes, CompositeCountsOutsideTheSixPanesAreBounded) {
    // The count is cut to six, so pane 6 gives position 1; an uncut 40 would give 40 - 6 + 1 = 35.
    // A negative count leaves no pane at all.
    Settings.SimMaxDispSumSisu = 40;
    int32_t position = 0;
    EXPECT_TRUE(FindSisuPane(24, position));
    EXPECT_EQ(1, position);
    EXPECT_TRUE(HasUserSisuPane());
    Settings.SimMaxDispSumSisu = -3;
    EXPECT_FALSE(FindSisuPane(7, position));
    EXPECT_EQ(0, position);
    EXPECT_FALSE(HasUserSisuPane());
}

}  // namespace
