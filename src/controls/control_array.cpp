/*
 * Holds a list of widgets and funnels their clicks, mouse and drop events into one set of
 * handlers, which get the sender and its current index. SetNumOfArry creates or frees widgets,
 * while AddElement takes existing ones; both go through SetEvents, which wires the event filter,
 * the button group and the destroyed signal. ClearEvents undoes that wiring when an element is
 * deleted from the list or the array ends. Indexes are positions in items_, looked up at each
 * event, so removing an element shifts those after it.
 */
#include "controls/control_array.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

TArCntrl::TArCntrl(QObject* owner) : TArCntrl(owner, &QWidget::staticMetaObject) {}

TArCntrl::TArCntrl(QObject* owner, const QMetaObject* elementClass)
    : QObject(owner), elementClass_(elementClass), buttons_(new QButtonGroup(this)) {
    // Non-exclusive, so checking one checkable button does not uncheck the others.
    buttons_->setExclusive(false);
    connect(buttons_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* button) {
        if (OnClick) OnClick(button, IndexOf(button));
    });
}

TArCntrl::~TArCntrl() {
    // The members belong to their parent and live on; only the wiring goes.
    for (QWidget* control : items_) ClearEvents(control);
    items_.clear();
}

QWidget* TArCntrl::ArryParent() const {
    return parent_ ? parent_ : qobject_cast<QWidget*>(parent());
}

// Compares the effective parents before and after, so naming the owner explicitly when it was
// already the fallback moves nothing. With no effective parent the elements stay where they are.
void TArCntrl::SetArryParent(QWidget* parent) {
    QWidget* old = ArryParent();
    parent_ = parent;
    QWidget* now = ArryParent();
    if (!now || now == old) return;
    for (QWidget* control : items_) {
        // setParent hides a widget and moves it to (0, 0), so the position is saved first and the
        // widget shown again.
        const QPoint pos = control->pos();
        control->setParent(now);
        control->move(pos);
        control->show();
    }
    if (old) old->update();
    now->update();
}

QWidget* TArCntrl::Element(int32_t index) const {
    return index >= 0 && index < NumOfArry() ? items_[static_cast<size_t>(index)] : nullptr;
}

int32_t TArCntrl::IndexOf(const QObject* control) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (static_cast<const QObject*>(items_[i]) == control) return static_cast<int32_t>(i);
    }
    return -1;
}

// Works in both directions: an array of QToolButton takes its subclasses and also a plain QWidget,
// but refuses a QPushButton, as neither of the two descends from the other.
bool TArCntrl::AcceptsClass(const QObject* object) const {
    if (!object) return false;
    return object->metaObject()->inherits(elementClass_) ||
           elementClass_->inherits(object->metaObject());
}

int32_t TArCntrl::AddElement(QWidget* control) {
    if (!control) return -1;
    if (!AcceptsClass(control)) {
        throw EInvalidOperation(std::string(control->metaObject()->className()) +
                                " オブジェクトは受け入れられません");
    }
    SetEvents(control);
    items_.push_back(control);
    return NumOfArry() - 1;
}

void TArCntrl::DeleteElement(int32_t index) {
    QWidget* control = Element(index);
    if (!control) return;
    ClearEvents(control);
    items_.erase(items_.begin() + index);
}

void TArCntrl::SetEvents(QWidget* control) {
    control->installEventFilter(this);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) buttons_->addButton(button);
    // A member freed elsewhere leaves the array.
    connect(control, &QObject::destroyed, this, &TArCntrl::Forget);
}

void TArCntrl::ClearEvents(QWidget* control) {
    control->removeEventFilter(this);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) buttons_->removeButton(button);
    disconnect(control, &QObject::destroyed, this, &TArCntrl::Forget);
}

void TArCntrl::Forget(QObject* control) {
    // The control is half destroyed: compare its address only.
    const auto it = std::find_if(items_.begin(), items_.end(), [control](QWidget* item) {
        return static_cast<QObject*>(item) == control;
    });
    if (it != items_.end()) items_.erase(it);
}

QWidget* TArCntrl::CreateElement(QWidget* parent) { return new QWidget(parent); }

// Searches the whole window, not just parent, and checks the window's own name too. With
// objectName "Ar" and both Ar_3 and Ar_4 taken, number 3 yields Ar_5.
QString TArCntrl::FreeName(QWidget* parent, int32_t number) const {
    const QWidget* scope = parent->window();
    for (;; ++number) {
        const QString name = objectName() + QStringLiteral("_") + QString::number(number);
        if (scope->objectName() != name && !scope->findChild<QObject*>(name)) return name;
    }
}

void TArCntrl::SetNumOfArry(int32_t n) {
    n = std::max(n, 0);
    if (n == NumOfArry()) return;
    QWidget* parent = ArryParent();

    while (NumOfArry() > n) {
        QWidget* control = items_.back();
        // Taken off the list first, so the destroyed signal raised by the delete no longer reaches
        // Forget.
        DeleteElement(NumOfArry() - 1);
        delete control;
    }
    if (!parent) return;

    int x = DesignPos.x() + 15;
    int y = DesignPos.y() - 30;
    if (!items_.empty()) {
        x = items_.back()->x();
        y = items_.back()->y();
    }
    for (int32_t number = NumOfArry() + 1; NumOfArry() < n; ++number) {
        QWidget* control = CreateElement(parent);
        control->setObjectName(FreeName(parent, number));
        // The tests run before the step is added, so a wrap lands at x = 15 or y = 30, not 0. In a
        // parent 200 wide, a control 23 wide after x = 170 needs 208, so x goes back to 0 and then
        // to 15. Each axis wraps on its own.
        if (parent->height() < y + control->height() + 30) y = 0;
        if (parent->width() < x + control->width() + 15) x = 0;
        x += 15;
        y += 30;
        control->move(x, y);
        control->show();
        AddElement(control);
    }
}

// Returns true only for drag and drop events that a handler took; mouse events run the handler and
// then still reach the control.
bool TArCntrl::eventFilter(QObject* watched, QEvent* event) {
    const int32_t index = IndexOf(watched);
    if (index < 0) return QObject::eventFilter(watched, event);
    QWidget* sender = items_[static_cast<size_t>(index)];
    const bool isButton = qobject_cast<QAbstractButton*>(sender) != nullptr;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        const bool down = event->type() == QEvent::MouseButtonPress;
        const TAryMouseEvent& handler = down ? OnMouseDown : OnMouseUp;
        if (handler) handler(sender, index, mouse->button(), mouse->modifiers(), pos);
        // Buttons report their clicks through the group; other controls click on release.
        if (!down && !isButton && mouse->button() == Qt::LeftButton &&
            sender->rect().contains(pos) && OnClick)
            OnClick(sender, index);
        break;
    }
    // Qt sends this in place of the second press, so OnMouseDown is not called for it, yet the
    // left release that follows still counts as a click on a non-button.
    case QEvent::MouseButtonDblClick:
        if (OnDblClick) OnDblClick(sender, index);
        break;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (OnMouseMove) OnMouseMove(sender, index, mouse->modifiers(), mouse->position().toPoint());
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (OnDragOver) {
            // A handler that leaves accept alone refuses the drop.
            bool accept = false;
            OnDragOver(sender, index, drag->source(), drag->position().toPoint(), accept);
            if (accept) drag->acceptProposedAction();
            else drag->ignore();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (OnDragDrop) {
            OnDragDrop(sender, index, drop->source(), drop->position().toPoint());
            drop->acceptProposedAction();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

TArSpeedButton::TArSpeedButton(QObject* owner) : TArCntrl(owner, &QToolButton::staticMetaObject) {}

// Also nullptr for a member that is no QToolButton, since AcceptsClass lets in objects of its base
// classes.
QToolButton* TArSpeedButton::GetButton(int32_t index) const {
    return qobject_cast<QToolButton*>(Element(index));
}

QWidget* TArSpeedButton::CreateElement(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // SetNumOfArry reads this size for its wrap test before it places the button.
    button->resize(23, 22);
    return button;
}
