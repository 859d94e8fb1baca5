/*
 * Draws the toolbar state held in UserToolButtons as a fixed set of tool buttons and turns
 * left-button mouse events on them into drag-and-drop calls. The constructor creates the buttons
 * hidden; Show copies the state into them and ends in Arrange, which places the visible ones.
 * Buttons are numbered from 1, so slot 0 of the array stays null and IndexOf can return 0 for "not
 * a button". The event filter consumes left presses and releases, so the checked look comes from
 * Mark and Release, not from a click.
 */
#include "mainwin/user_toolbar_view.h"

#include "commands/user_toolbar.h"
#include "state/settings_record.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace {

// A caption shows "&" as it is: a single "&" would mark a mnemonic.
QString ButtonText(const std::string& caption) {
    return ToQt(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Hints from the settings file are plain text, whatever they hold.
QString PlainToolTip(const std::string& hint) {
    if (hint.empty()) return QString();
    return QStringLiteral("<qt>") + ToQt(hint).toHtmlEscaped() + QStringLiteral("</qt>");
}

// Pixels added once to the whole caption width, not per side: a widest caption of 52 gives 60.
constexpr int kCaptionMargin = 8;

}  // namespace

TUserToolBarView::TUserToolBarView(QWidget* toolBar) : QObject(toolBar), bar_(toolBar) {
    QFont font = bar_->font();
    font.setFamilies({QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                      QStringLiteral("Noto Sans CJK JP")});
    // A pixel size, not a point size, keeps the captions in step with the fixed button height
    // whatever the screen's DPI.
    font.setPixelSize(17);
    bar_->setFont(font);
    for (int32_t k = 1; k <= UserToolButtonCount; ++k) {
        auto* b = new QToolButton(bar_);
        b->setObjectName(QStringLiteral("ToolButton%1").arg(k));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        b->hide();
        b->installEventFilter(this);
        buttons_[k] = b;
    }
}

void TUserToolBarView::Show() {
    for (int32_t k = 1; k <= UserToolButtonCount; ++k) {
        const TToolButtonState& state = UserToolButtons[k];
        QToolButton* b = buttons_[k];
        b->setText(ButtonText(state.Caption));
        b->setToolTip(PlainToolTip(state.Hint));
        b->setEnabled(state.Enabled);
        b->setAutoRaise(Settings.ToolBarFlatFlag);
    }
    // Visibility may have changed, so the buttons are placed again with the width last used.
    Arrange(buttonWidth_);
}

void TUserToolBarView::Arrange(int32_t buttonWidth) {
    // The lower limit of 1 here and for perRow keeps the divisions below from dividing by zero.
    buttonWidth_ = std::max(1, buttonWidth);
    const int32_t perRow = std::max(1, bar_->width() / buttonWidth_);
    int32_t i = 0;
    for (int32_t k = 1; k <= UserToolButtonCount; ++k) {
        QToolButton* b = buttons_[k];
        if (!UserToolButtons[k].Visible) {
            b->hide();
            continue;
        }
        // i counts visible buttons only, so hidden ones leave no gap. With a bar 100 wide and
        // buttons of 30, perRow is 3 and the fifth visible button (i = 4) goes to x = 30, y = 25.
        b->setGeometry((i % perRow) * buttonWidth_, (i / perRow) * ButtonHeight, buttonWidth_,
                       ButtonHeight);
        b->show();
        ++i;
    }
}

void TUserToolBarView::Release(int32_t count) {
    for (int32_t k = 1; k <= std::min<int32_t>(count, UserToolButtonCount); ++k)
        buttons_[k]->setChecked(false);
}

void TUserToolBarView::Mark(int32_t n) {
    MainState.SuppressPaint = 0;
    Release(std::clamp<int32_t>(Settings.MaxToolButtonNum, 0, UserToolButtonCount));
    // With n = 0 or out of range the call only releases.
    if (n >= 1 && n <= UserToolButtonCount) buttons_[n]->setChecked(true);
    bar_->update();
}

TRect TUserToolBarView::Bounds(int32_t n, const QWidget* to) const {
    if (n < 1 || n > UserToolButtonCount) return TRect();
    const QWidget* b = buttons_[n];
    const QPoint topLeft = b->mapTo(to, QPoint(0, 0));  // to is an ancestor of the toolbar
    return TRect{topLeft.x(), topLeft.y(), topLeft.x() + b->width(), topLeft.y() + b->height()};
}

int32_t TUserToolBarView::CaptionWidth() const {
    const QFontMetrics metrics(bar_->font());
    int32_t widest = 0;
    for (int32_t k = 1; k <= UserToolButtonCount; ++k)
        if (UserToolButtons[k].Visible)
            widest = std::max<int32_t>(
                widest, metrics.horizontalAdvance(ToQt(UserToolButtons[k].Caption)));
    return widest > 0 ? widest + kCaptionMargin : 0;
}

int32_t TUserToolBarView::IndexOf(const QObject* button) const {
    for (int32_t k = 1; k <= UserToolButtonCount; ++k)
        if (buttons_[k] == button) return k;
    return 0;
}

bool TUserToolBarView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Qt reports the second press of a quick pair as a double click, so it has to start a drag
    // like a plain press.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    const int32_t k = IndexOf(watched);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (k == 0 || mouse->button() != Qt::LeftButton) return false;
    if (type == QEvent::MouseButtonRelease) {
        // Qt sends the release to the button that took the press, so the drop target must be
        // looked up from the global pointer position. Off the buttons IndexOf gives 0.
        buttons_[k]->setDown(false);
        // The button under the pointer takes the drop; elsewhere the drag ends unnoticed.
        QWidget* under = bar_->childAt(bar_->mapFromGlobal(mouse->globalPosition().toPoint()));
        if (const int32_t target = IndexOf(under); target != 0) ToolButtonDragDrop(target);
        return true;
    }
    ToolButtonStartDrag(k);
    // The press is consumed and does not reach the button, so its sunken look is set by hand here
    // and taken back on release.
    buttons_[k]->setDown(true);
    return true;
}
