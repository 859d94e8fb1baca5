#include "mainwin/chart_view.h"

#include "chart/redraw_chart.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QPainter>

namespace {

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

void DrawImage(QPainter& p, const TRect& place, const TBitmap& image, bool visible) {
    if (!visible || place.Width() <= 0 || place.Height() <= 0) return;
    p.drawImage(place.Left, place.Top, image.Image());
}

}  // namespace

TChartView::TChartView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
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
