#include "data/chart_globals.h"
#include "data/price_model.h"
#include "mainwin/main_form.h"
#include "mainwin/sample_window_fixture.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class SpeedButtonWindow : public SampleWindowTest {};

using C = TMainControl;

// With the virtual-trade item ticked (no trade picked yet), 週 then 日: the first 日 shows
// the daily bars again and the price averages stay as they were.
TEST_F(SpeedButtonWindow, DayAfterWeekWithVirtualTradeTickedShowsDailyBars) {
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
TEST_F(SpeedButtonWindow, IndicatorScreenShowsTheNewestBars) {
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

namespace {

// A button's hint opens over its lower middle, 50 pixels above its bottom edge; with the
// window at the top of the screen that would be off the screen, and it opens below instead.
TEST_F(SpeedButtonWindow, HintsOfButtonsAtTheTopOfTheScreenOpenBelowThem) {
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1200, 800);
    form.move(0, 0);
    form.show();
    QApplication::processEvents();
    QWidget* day = form.Controls.Button(C::sbDay);
    ASSERT_NE(day, nullptr);
    const int screenTop = day->screen()->availableGeometry().top();
    const QPoint above = day->mapToGlobal(QPoint(day->width() / 2, day->height() - 50));
    ASSERT_LT(above.y(), screenTop);
    const QPoint at = TMainForm::PositionButtonHint(day);
    EXPECT_GE(at.y(), day->mapToGlobal(QPoint(0, day->height())).y());
    EXPECT_EQ(above.x(), at.x());

    form.move(0, 300);
    QApplication::processEvents();
    const QPoint lower = day->mapToGlobal(QPoint(day->width() / 2, day->height() - 50));
    if (lower.y() >= screenTop) {
        EXPECT_EQ(lower, TMainForm::PositionButtonHint(day));
    }
    form.close();
}

}  // namespace
