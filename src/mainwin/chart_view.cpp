#include "mainwin/chart_view.h"

#include "chart/chart_mouse.h"
#include "chart/redraw_chart.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

TChartMouseButton ButtonOf(const QMouseEvent* event) {
    switch (event->button()) {
    case Qt::RightButton: return TChartMouseButton::Right;
    case Qt::MiddleButton: return TChartMouseButton::Middle;
    default: return TChartMouseButton::Left;
    }
}

void DrawImage(QPainter& p, const TRect& place, const TBitmap& image, bool visible) {
    if (!visible || place.Width() <= 0 || place.Height() <= 0) return;
    p.drawImage(place.Left, place.Top, image.Image());
}

}  // namespace

TChartView::TChartView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    setMouseTracking(true);
}

void TChartView::ShowNow() {
    if (painting_) return;
    showOnly_ = true;
    repaint();
    showOnly_ = false;
}

void TChartView::Relayout() { places_ = LayoutChartImages(width(), height()); }

void TChartView::paintEvent(QPaintEvent*) {
    if (MainState.SuppressPaint) return;
    painting_ = true;
    if (!showOnly_) {
        Relayout();
        RedrawChart(true, MainState.MeigaraIndex);
        if (AfterRedraw) AfterRedraw();
    }
    const TMainState& m = MainState;
    const TChartControls& ctl = m.Controls;
    QPainter p(this);
    p.fillRect(rect(), TColorToQColor(ctl.PageColor));
    const QRect comment = ToQRect(places_.CommentPanel);
    p.fillRect(comment, TColorToQColor(m.CommentPanel.Color));
    p.setPen(TColorToQColor(m.CommentPanel.Font.Color));
    p.drawText(comment.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, ToQt(m.CommentPanel.Text));
    DrawImage(p, places_.ChartMemoriBox, m.ChartMemoriBox, ctl.ChartMemoriBoxVisible);
    DrawImage(p, places_.ChartBox, m.ChartBox, true);
    DrawImage(p, places_.YYMMDateBox, m.YYMMDateBox, ctl.YYMMDateBoxVisible);
    DrawImage(p, places_.SisuMemoriBox, m.SisuMemoriBox, ctl.SisuMemoriBoxVisible);
    DrawImage(p, places_.SisuBox, m.SisuBox, ctl.SisuBoxVisible);
    painting_ = false;
}

bool TChartView::OnChartBox(const QPoint& at) const {
    return ToQRect(places_.ChartBox).contains(at);
}

QPoint TChartView::ChartBoxPoint(const QPoint& at) const {
    return at - QPoint(places_.ChartBox.Left, places_.ChartBox.Top);
}

void TChartView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!OnChartBox(at)) return QWidget::mousePressEvent(event);
    const QPoint p = ChartBoxPoint(at);
    MainState.ChartBoxCaptured = true;
    ChartBoxMouseDown(ButtonOf(event), p.x(), p.y());
    ShowNow();
}

void TChartView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!OnChartBox(at) && !MainState.ChartBoxCaptured) return QWidget::mouseMoveEvent(event);
    const QPoint p = ChartBoxPoint(at);
    ChartBoxMouseMove(p.x(), p.y());
    setCursor(MainState.ChartBoxSizeCursor ? Qt::SizeVerCursor : Qt::ArrowCursor);
    ShowNow();
}

void TChartView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const bool held = MainState.ChartBoxCaptured;
    MainState.ChartBoxCaptured = false;
    if (!OnChartBox(at) && !held) return QWidget::mouseReleaseEvent(event);
    const QPoint p = ChartBoxPoint(at);
    ChartBoxMouseUp(ButtonOf(event), p.x(), p.y());
    ShowNow();
}
