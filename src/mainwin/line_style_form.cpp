/*
 * Shows three style names with sample lines and ends the dialog once one is picked. The labels are
 * child widgets watched by an event filter, while the samples are painted on the dialog itself and
 * hit-tested by position. Both ways end in Choose, which stores the style for the caller to read
 * after the modal run.
 */
#include "mainwin/line_style_form.h"

#include "platform/text_codec.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>

#include <cstdlib>
#include <string>

namespace {

struct TStyleRow {
    const char* Name;
    const char* Caption;
    int32_t Style;
    Qt::PenStyle Pen;
};
// The order must match the label arrays in the methods below, which share the index i. The index
// is not the style number: row 0 is style 3.
const TStyleRow kRows[] = {
    {"SolidLabel", "実線", 3, Qt::SolidLine},
    {"DashLabel", "破線", 1, Qt::DashLine},
    {"DotLabel", "点線", 2, Qt::DotLine},
};

}  // namespace

TLineStyleForm::TLineStyleForm(QWidget* toolWindow) : QDialog(toolWindow) {
    setObjectName(QStringLiteral("LineStyleForm"));
    setWindowTitle(ToQt(std::string("線種の指定")));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    // The wide right margin holds the samples, which end 100 pixels beyond the labels.
    column->setContentsMargins(12, 10, 130, 10);
    QLabel** labels[] = {&SolidLabel, &DashLabel, &DotLabel};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(ToQt(std::string(kRows[i].Caption)), this);
        label->setObjectName(QString::fromLatin1(kRows[i].Name));
        label->installEventFilter(this);
        column->addWidget(label);
        *labels[i] = label;
    }
    adjustSize();
    setFixedSize(size());
}

void TLineStyleForm::showEvent(QShowEvent* event) {
    if (const QWidget* tool = parentWidget()) {
        // A tool window at left 100 and 200 wide, with a picker 180 wide, puts the picker's left
        // edge at 110.
        const QRect t = tool->frameGeometry();
        move(t.left() + (t.width() - frameGeometry().width()) / 2, t.top() + t.height() + 30);
    }
    // Clears an earlier choice, so closing the picker without a click reads as 0.
    selected_ = 0;
    QDialog::showEvent(event);
}

void TLineStyleForm::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter p(this);
    const QLabel* labels[] = {SolidLabel, DashLabel, DotLabel};
    for (int i = 0; i < 3; ++i) {
        const QRect r = labels[i]->geometry();
        const int y = r.top() + r.height() / 2;
        p.setPen(QPen(Qt::white, 1, kRows[i].Pen));
        // QRect::right() is the last pixel inside, so the + 1 gives the true edge; the sample runs
        // from 20 to 100 pixels past it.
        p.drawLine(r.right() + 1 + 20, y, r.right() + 1 + 100, y);
    }
}

// A press beside a label, over its sample line, chooses that label's style.
void TLineStyleForm::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QLabel* labels[] = {SolidLabel, DashLabel, DotLabel};
    // One label's edge serves all rows because the column layout gives the labels the same width.
    const int right = SolidLabel->geometry().right() + 1;
    if (at.x() > right + 20 && at.x() < right + 100) {
        for (int i = 0; i < 3; ++i) {
            const QRect r = labels[i]->geometry();
            // Accepts up to four pixels above or below the sample line.
            if (std::abs(at.y() - (r.top() + r.height() / 2)) < 5) {
                Choose(kRows[i].Style);
                return;
            }
        }
    }
    QDialog::mousePressEvent(event);
}

bool TLineStyleForm::eventFilter(QObject* watched, QEvent* event) {
    // Labels act on release, whereas samples act on press.
    if (event->type() == QEvent::MouseButtonRelease) {
        const QLabel* labels[] = {SolidLabel, DashLabel, DotLabel};
        for (int i = 0; i < 3; ++i) {
            if (watched == labels[i]) {
                Choose(kRows[i].Style);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TLineStyleForm::Choose(int32_t style) {
    selected_ = style;
    accept();
}
