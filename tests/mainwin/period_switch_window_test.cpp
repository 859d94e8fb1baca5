#include "data/chart_globals.h"
#include "data/price_model.h"
#include "mainwin/main_form.h"
#include "mainwin/sample_window_fixture.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class PeriodSwitchWindow : public SampleWindowTest {};

using C = TMainControl;

// With the virtual-trade item ticked (no trade picked yet), 週 then 日: the first 日 shows
// the daily bars again and the price averages stay as they were.
TEST_F(PeriodSwitchWindow, DayAfterWeekWithVirtualTradeTickedShowsDailyBars) {
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1600, 1000);
    form.show();
    QApplication::processEvents();
    ASSERT_EQ(0, Settings.AshiKind);
    const bool averages = Settings.KabukaIdoFlag;
    const int32_t dailyBars = KabukaCount;

    QAction* kaso = form.findChild<QAction*>(QStringLiteral("mnKasoTrade"));
    ASSERT_NE(kaso, nullptr);
    kaso->trigger();
    QApplication::processEvents();

    form.Controls.Button(C::sbWeek)->click();
    QApplication::processEvents();
    ASSERT_EQ(1, Settings.AshiKind);
    const int32_t weeklyBars = KabukaCount;
    EXPECT_LT(weeklyBars, dailyBars);

    form.Controls.Button(C::sbDay)->click();
    QApplication::processEvents();
    EXPECT_EQ(0, Settings.AshiKind);
    EXPECT_GT(KabukaCount, weeklyBars);
    EXPECT_EQ(averages, Settings.KabukaIdoFlag);
    EXPECT_EQ(averages, MainState.mnKabukaido);
    form.close();
}

}  // namespace

namespace {

// 指 (indicators over the whole screen) from the newest page keeps showing the newest bars:
// the panes span the width the chart had, ending at the last bar.
TEST_F(PeriodSwitchWindow, IndicatorScreenShowsTheNewestBars) {
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1600, 1000);
    form.show();
    QApplication::processEvents();
    const int32_t shownBars = MainState.DispEndDno - MainState.DispStartDno;
    ASSERT_GT(shownBars, 50);
    ASSERT_EQ(KabukaCount, MainState.DispEndDno);

    form.Controls.Button(C::sbDispSisu)->click();
    QApplication::processEvents();
    form.grab();
    ASSERT_EQ(1, Settings.SisuPaneMode);
    EXPECT_EQ(KabukaCount, MainState.DispEndDno);
    EXPECT_GT(MainState.DispStartDno, 1);
    EXPECT_NEAR(shownBars, MainState.DispEndDno - MainState.DispStartDno, shownBars / 5);

    form.Controls.Button(C::sbDispSisu)->click();  // and back to the standard division
    QApplication::processEvents();
    EXPECT_EQ(2, Settings.SisuPaneMode);
    EXPECT_EQ(KabukaCount, MainState.DispEndDno);
    form.close();
}

}  // namespace
