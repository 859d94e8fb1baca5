/*
 * Lays out a row of command buttons in a frameless window and carries its position to and from a
 * settings section. A click runs the button's plain function and then lets the main form show the
 * new state. The place is read on showing and activation and written on hiding and deactivation;
 * faults in doing so are dropped, because these calls come from Qt event handlers.
 */
#include "mainwin/floating_tool_form.h"

#include "chart/line_tool_commands.h"
#include "controls/form_placement.h"
#include "mainwin/main_form.h"
#include "platform/text_codec.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

TFloatingToolForm::TFloatingToolForm(QWidget* mainWindow, const std::string& section)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint), section_(section) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(2);
    setAutoFillBackground(true);
}

void TFloatingToolForm::AddButton(const TToolButtonRow& row) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(row.Name));
    button->setText(ToQt(std::string(row.Caption)));
    if (row.Hint != nullptr) button->setToolTip(ToQt(std::string(row.Hint)));
    button->setMinimumSize(28, 25);
    layout()->addWidget(button);
    // The pointer is copied out, so a later click does not depend on the row still existing.
    void (*command)() = row.Command;
    connect(button, &QToolButton::clicked, this, [command] {
        // An exception must not pass through Qt's event loop. The refresh below runs even after a
        // fault, since the command may have changed part of the state by then.
        try {
            command();
        } catch (...) {
        }
        if (MainForm != nullptr) {
            MainForm->ShowDisplayState();
        }
    });
}

QToolButton* TFloatingToolForm::Button(const char* name) const {
    return findChild<QToolButton*>(QString::fromLatin1(name));
}

// Applies the saved place first, then lets ToolWindowPlace judge it against the main window and
// the screen width; the window moves again only if the answer differs.
void TFloatingToolForm::RestorePlace() {
    try {
        RestoreWindowPlacement(this, section_, true);
        const QWidget* main = parentWidget();
        const QScreen* screen = this->screen();
        const int screenWidth = screen ? screen->geometry().width() : 1024;
        const QRect m = main ? main->frameGeometry() : QRect();
        // The right and bottom edges are computed by hand because QRect::right() is one less: left
        // 100 and width 800 give 900 here, not 899.
        const TPoint place = ToolWindowPlace({x(), y()}, {width(), height()},
                                             {m.left(), m.top(), m.left() + m.width(), m.top() + m.height()},
                                             screenWidth);
        if (place.X != x() || place.Y != y()) move(place.X, place.Y);
    } catch (...) {
    }
}

void TFloatingToolForm::SavePlace() const {
    try {
        SaveWindowPlacement(this, section_);
    } catch (...) {
    }
}

void TFloatingToolForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            RestorePlace();
            Activated();
        } else if (isVisible()) {
            // A window that loses activation because it was hidden is left to hideEvent, which
            // saves the place itself.
            SavePlace();
        }
    }
    QWidget::changeEvent(event);
}

void TFloatingToolForm::showEvent(QShowEvent* event) {
    RestorePlace();
    QWidget::showEvent(event);
}

void TFloatingToolForm::hideEvent(QHideEvent* event) {
    SavePlace();
    QWidget::hideEvent(event);
}

// The whole window is its caption: a press drags it.
void TFloatingToolForm::mousePressEvent(QMouseEvent* event) {
    // The windowing system takes over the drag, which needs a native window; windowHandle() is
    // null until there is one.
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
