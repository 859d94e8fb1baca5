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
#include <QImage>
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

    // Pixels of now that differ from then moved dx to the right, over the columns both hold.
    static int Mismatches(const QImage& now, const QImage& then, int dx) {
        int n = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = std::max(2, 2 + dx); x < now.width() - 1 && x - dx < then.width() - 1; ++x)
                if (now.pixel(x, y) != then.pixel(x - dx, y)) ++n;
        return n;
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

// While a drag scrolls the chart, the price pane, the indicator panes and the date strip
// move together by the mouse's step, and the strip the step uncovers shows no bar again,
// even for a step of many bars. The release redraws the panes for the new range.
TEST_F(ChartMouseRender, DragPreviewMovesEveryPaneAlike) {
    Settings = TSettingsRec{};
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1600, 1000);
    form.show();
    QApplication::processEvents();
    form.grab();
    TMainState& m = MainState;
    ASSERT_GT(m.SisuBox.Width(), 100);
    ASSERT_GT(m.YYMMDateBox.Width(), 100);
    const QImage chart0 = m.ChartBox.Image().copy();
    const QImage panes0 = m.SisuBox.Image().copy();
    const QImage dates0 = m.YYMMDateBox.Image().copy();
    const int pitch = CandleDotWidth();
    const int step = 10 * pitch;
    QWidget* view = form.Controls[TMainControl::ChartBox];
    const QPoint from(view->width() / 2, view->height() / 3);
    Send(view, QEvent::MouseButtonPress, from);
    Send(view, QEvent::MouseMove, from + QPoint(step, 0));

    const QImage& chart = m.ChartBox.Image();
    const QRgb background = chart.pixel(chart.width() / 2, 1);
    int stale = 0;
    for (int y = 1; y < chart.height() - 3; ++y)
        for (int x = 2; x < 2 + step; ++x)
            if (chart.pixel(x, y) != background) ++stale;
    EXPECT_EQ(stale, 0) << "the uncovered strip still shows the old bars";
    for (const auto& [now, then, name] :
         {std::tuple{&m.SisuBox.Image(), &panes0, "panes"}, std::tuple{&m.YYMMDateBox.Image(), &dates0, "dates"},
          std::tuple{&chart, &chart0, "chart"}}) {
        const int moved = Mismatches(*now, *then, step);
        EXPECT_LT(moved, now->width() * now->height() / 50) << name;
        EXPECT_LT(moved * 4, Mismatches(*now, *then, 0)) << name;
    }

    Send(view, QEvent::MouseButtonRelease, from + QPoint(step, 0));
    QApplication::processEvents();
    EXPECT_GT(Mismatches(m.SisuBox.Image(), panes0, step), m.SisuBox.Width());
    EXPECT_GT(Mismatches(m.SisuBox.Image(), panes0, 0), m.SisuBox.Width());
    form.close();
}

}  // namespace
