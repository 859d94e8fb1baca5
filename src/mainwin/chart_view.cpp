#include "mainwin/chart_view.h"

#include "chart/chart_mouse.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

TChartMouseButton ButtonOf(const QMouseEvent* event) {
    switch (event->button()) {
    case Qt::RightButton: return TChartMouseButton::Right;
    case Qt::MiddleButton: return TChartMouseButton::Middle;
    default: return TChartMouseButton::Left;
    }
}

}  // namespace

TImageBox::TImageBox(TBitmap& image, QWidget* parent) : QWidget(parent), image_(image) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImageBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& img = image_.Image();
    p.drawImage(0, 0, img);
    // A box larger than its image (between a layout and the next redraw) shows the page.
    if (img.width() < width()) p.fillRect(img.width(), 0, width() - img.width(), height(), TColorToQColor(MainState.Controls.PageColor));
    if (img.height() < height()) p.fillRect(0, img.height(), width(), height() - img.height(), TColorToQColor(MainState.Controls.PageColor));
}

void TImageBox::TakeChartMouse() {
    chartMouse_ = true;
    setMouseTracking(true);
}

void TImageBox::mousePressEvent(QMouseEvent* event) {
    if (!chartMouse_) return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    MainState.ChartBoxCaptured = true;
    ChartBoxMouseDown(ButtonOf(event), at.x(), at.y());
    MainWindowServices().UpdateChartImages();
}

void TImageBox::mouseMoveEvent(QMouseEvent* event) {
    if (!chartMouse_) return QWidget::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    ChartBoxMouseMove(at.x(), at.y());
    setCursor(MainState.ChartBoxSizeCursor ? Qt::SizeVerCursor : Qt::ArrowCursor);
    MainWindowServices().UpdateChartImages();
}

void TImageBox::mouseReleaseEvent(QMouseEvent* event) {
    if (!chartMouse_) return QWidget::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    MainState.ChartBoxCaptured = false;
    ChartBoxMouseUp(ButtonOf(event), at.x(), at.y());
    MainWindowServices().UpdateChartImages();
}

TCommentLine::TCommentLine(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TCommentLine::paintEvent(QPaintEvent*) {
    const TCommentPanel& panel = MainState.CommentPanel;
    QPainter p(this);
    p.fillRect(rect(), TColorToQColor(panel.Color));
    p.setPen(TColorToQColor(panel.Font.Color));
    p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, ToQt(panel.Text));
}
