#include "chart/line_tool_commands.h"
#include "core/color_table.h"
#include "data/chart_units.h"
#include "data/line_files.h"
#include "mainwin/main_form.h"
#include "mainwin/sample_window_fixture.h"
#include "platform/sys_path.h"
#include "state/line_table.h"
#include "state/main_state.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

class ChartEditRender : public SampleWindowTest {
protected:
    // A press holds the left button for the moves until the release.
    static void Send(QWidget* w, QEvent::Type type, QPoint at) {
        if (type == QEvent::MouseButtonPress) pressed_ = true;
        if (type == QEvent::MouseButtonRelease) pressed_ = false;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = pressed_ ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    static inline bool pressed_ = false;
};

// In line editing a drag on the sample's chart draws a trend line: the band shows in the
// line colour at once, the record goes to the issue's line file, and the redrawn chart
// shows the stored line in the same place.
TEST_F(ChartEditRender, ADragDrawsATrendLine) {
    Settings = TSettingsRec{};
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1200, 800);
    form.show();
    QApplication::processEvents();
    form.grab();
    ASSERT_EQ(Settings.DispMode, 8);
    mnLineEditClick();
    ASSERT_TRUE(MainState.mnLineEdit);
    const int32_t count = LineTable->Count;
    QWidget* view = form.Controls[TMainControl::ChartBox];
    const int pitch = CandleDotWidth();
    const QPoint from(view->width() / 4 / pitch * pitch, 40);
    const QPoint to = from + QPoint(20 * pitch, 60);
    const QImage before = MainState.ChartBox.Image().copy();
    Send(view, QEvent::MouseButtonPress, from);
    Send(view, QEvent::MouseMove, from + QPoint(10 * pitch, 30));
    Send(view, QEvent::MouseMove, to);
    Send(view, QEvent::MouseButtonRelease, to);
    ASSERT_EQ(LineTable->Count, count + 1);
    const TLineRec& r = LineTable->Lines[LineTable->Count];
    EXPECT_EQ(r.Kind, 1);
    EXPECT_EQ(r.Color, static_cast<int32_t>(GetSettingColor(35)));
    EXPECT_TRUE(std::filesystem::exists(SysPath(LineFileName(MainState.MeigaraIndex))));

    // The band joins the two snapped points: pixels change along it and nowhere far off.
    const QImage& now = MainState.ChartBox.Image();
    const int x1 = r.Point1.X, y1 = r.Point1.Y, x2 = r.Point2.X, y2 = r.Point2.Y;
    int along = 0, far = 0;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x) {
            if (now.pixel(x, y) == before.pixel(x, y)) continue;
            const bool near = x >= std::min(x1, x2) - 3 && x <= std::max(x1, x2) + 3 &&
                              std::abs((y - y1) * (x2 - x1) - (x - x1) * (y2 - y1)) <= 3 * std::abs(x2 - x1);
            ++(near ? along : far);
        }
    EXPECT_GT(along, std::abs(x2 - x1) / 2);
    EXPECT_EQ(far, 0);
    const QColor line = TColorToQColor(GetSettingColor(35));
    const int mx = (x1 + x2) / 2;
    const int my = y1 + (y2 - y1) * (mx - x1) / (x2 - x1);
    EXPECT_EQ(QColor(now.pixel(mx, my)), line);

    form.ShowMeigaraChart();
    QApplication::processEvents();
    EXPECT_EQ(QColor(MainState.ChartBox.Image().pixel(mx, my)), line);
    form.close();
}

// With the cross cursor on, a move over the chart draws the cross and fills the date label
// under the chart and the price label beside the scale.
TEST_F(ChartEditRender, TheCrossCursorFollowsTheMouseWithItsLabels) {
    Settings = TSettingsRec{};
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1200, 800);
    form.show();
    QApplication::processEvents();
    form.grab();
    MainState.mnPlusCursor = true;
    MainState.MacroRunState.OrgAllChart = true;
    QWidget* view = form.Controls[TMainControl::ChartBox];
    const int pitch = CandleDotWidth();
    const QPoint at(view->width() / 2 / pitch * pitch, view->height() / 4);
    const QImage before = MainState.ChartBox.Image().copy();
    Send(view, QEvent::MouseMove, at);
    ASSERT_NE(MainState.ChartMouseX, 0);
    const QImage& now = MainState.ChartBox.Image();
    EXPECT_NE(now.pixel(MainState.ChartMouseX, 3), before.pixel(MainState.ChartMouseX, 3));
    EXPECT_NE(now.pixel(5, at.y()), before.pixel(5, at.y()));
    QLabel* date = form.Controls.LabelX;
    QLabel* price = form.Controls.LabelY;
    ASSERT_NE(date, nullptr);
    EXPECT_TRUE(date->isVisible());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d$")).match(date->text()).hasMatch())
        << date->text().toStdString();
    EXPECT_GT(date->y(), view->geometry().bottom());
    EXPECT_TRUE(price->isVisible());
    EXPECT_FALSE(price->text().trimmed().isEmpty());
    // Beside the chart, over the price scale on whichever side it stands.
    const QRect scale = form.Controls[TMainControl::ChartMemoriBox]->geometry();
    EXPECT_TRUE(price->x() < scale.right() && price->geometry().right() > scale.x());
    EXPECT_FALSE(price->geometry().intersects(view->geometry().adjusted(8, 0, -8, 0)));
    form.close();
}

}  // namespace
