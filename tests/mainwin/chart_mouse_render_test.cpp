#include "chart/redraw_chart.h"
#include "state/settings_record.h"
#include "data/chart_units.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "mainwin/chart_view.h"
#include "mainwin/main_form.h"
#include "mainwin/sample_window_fixture.h"
#include "state/main_state.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

class ChartMouseRender : public SampleWindowTest {
protected:
    static void Send(QWidget* w, QEvent::Type type, QPoint at) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
};

// A plain drag on the chart of the sample folder scrolls it: the picture follows the mouse
// at once and the release shows the range three bars earlier, redrawn.
TEST_F(ChartMouseRender, PlainDragOnTheChartScrollsIt) {
    Settings = TSettingsRec{};
    CountRedraws();
    {
        TMainForm form;
        form.LoadStartIssue();
        form.resize(900, 700);
        form.show();
        QApplication::processEvents();
        form.grab();
        ASSERT_EQ(Settings.DispMode, 8);
        const int32_t start = Settings.RangeStartDno;
        const int32_t end = Settings.RangeEndDno;
        const int32_t pitch = CandleDotWidth();
        QWidget* view = form.Controls[TMainControl::ChartBox];
        ASSERT_NE(nullptr, view);
        const QPoint from(view->width() / 2, view->height() / 3);
        const QPoint to = from + QPoint(3 * pitch, 0);
        const int before = Passes;
        Send(view, QEvent::MouseButtonPress, from);
        Send(view, QEvent::MouseMove, to);
        EXPECT_TRUE(MainState.ScrollDragMoved);
        EXPECT_EQ(Passes, before);  // no redraw while dragging
        Send(view, QEvent::MouseButtonRelease, to);
        EXPECT_EQ(Settings.RangeStartDno, start - 3);
        EXPECT_EQ(Settings.RangeEndDno, end - 3);
        EXPECT_EQ(MainState.DispStartDno, start - 3);
        EXPECT_FALSE(MainState.ShowLatest);
        QApplication::processEvents();  // the queued redraw
        EXPECT_GT(Passes, before);

        // A click without a move leaves the range alone.
        Send(view, QEvent::MouseButtonPress, from);
        Send(view, QEvent::MouseButtonRelease, from);
        EXPECT_EQ(Settings.RangeStartDno, start - 3);
        form.close();
    }
}

}  // namespace
