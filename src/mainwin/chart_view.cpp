/*
 * Shows ready-made bitmaps and the comment text of MainState in two widgets. Both tell Qt that
 * they paint opaquely, so Qt does not clear the background and each paintEvent has to cover its
 * whole area itself.
 */
#include "mainwin/chart_view.h"

#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QPainter>

TImageBox::TImageBox(TBitmap& image, QWidget* parent) : QWidget(parent), image_(image) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImageBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& img = image_.Image();
    // Drawn unscaled from the top left corner. An image 600 wide in a box 640 wide leaves columns
    // 600 to 639 for the fill below.
    p.drawImage(0, 0, img);
    // A box larger than its image (between a layout and the next redraw) shows the page.
    if (img.width() < width()) p.fillRect(img.width(), 0, width() - img.width(), height(), TColorToQColor(MainState.Controls.PageColor));
    if (img.height() < height()) p.fillRect(0, img.height(), width(), height() - img.height(), TColorToQColor(MainState.Controls.PageColor));
}

TCommentLine::TCommentLine(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TCommentLine::paintEvent(QPaintEvent*) {
    const TCommentPanel& panel = MainState.CommentPanel;
    QPainter p(this);
    p.fillRect(rect(), TColorToQColor(panel.Color));
    p.setPen(TColorToQColor(panel.Font.Color));
    p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, ToQt(panel.Text));
}
