#pragma once
// Arrays of controls of one class with one handler per event for all of them: the handler
// gets the control that fired and its index in the array (from 0). Setting the number of
// elements creates, names and places the controls; members are wired through Qt's own
// connections (a button group for the clicks of buttons, an event filter for the mouse
// and drop events), so no lookup of handlers by name and no wiring thread is needed.
#include "platform/faults.h"

#include <QObject>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QToolButton;
class QWidget;

// Raised when a control the array does not take is added to it.
class EInvalidOperation : public EQuelbaFault {
public:
    explicit EInvalidOperation(const std::string& what) : EQuelbaFault(TFaultClass::Other, what) {}
};

class TArCntrl : public QObject {
    Q_OBJECT

public:
    using TAryNotifyEvent = std::function<void(QWidget* sender, int32_t index)>;
    using TAryMouseEvent = std::function<void(QWidget* sender, int32_t index, Qt::MouseButton button,
                                              Qt::KeyboardModifiers shift, QPoint pos)>;
    using TAryMouseMoveEvent =
        std::function<void(QWidget* sender, int32_t index, Qt::KeyboardModifiers shift, QPoint pos)>;
    using TAryDragOverEvent = std::function<void(QWidget* sender, int32_t index, QObject* source,
                                                 QPoint pos, bool& accept)>;
    using TAryDragDropEvent =
        std::function<void(QWidget* sender, int32_t index, QObject* source, QPoint pos)>;

    // An array of any widgets; owner (a widget) parents the elements while ArryParent is unset.
    explicit TArCntrl(QObject* owner = nullptr);
    ~TArCntrl() override;

    // Where the array stands on its form: the first element created goes 30 pixels right
    // of it, level with it.
    QPoint DesignPos;

    TAryNotifyEvent OnClick;
    TAryNotifyEvent OnDblClick;
    TAryMouseEvent OnMouseDown;
    TAryMouseMoveEvent OnMouseMove;
    TAryMouseEvent OnMouseUp;
    TAryDragOverEvent OnDragOver;
    TAryDragDropEvent OnDragDrop;

    int32_t NumOfArry() const { return static_cast<int32_t>(items_.size()); }
    // Grows the array with new controls named objectName() + "_" + number (the next free
    // number on a clash), each 15 pixels right of and 30 below the previous one, wrapping
    // to the top left at the parent's edges; shrinking frees the last controls.
    void SetNumOfArry(int32_t n);

    QWidget* ArryParent() const;
    // nullptr means the owner. Elements are moved onto the new parent.
    void SetArryParent(QWidget* parent);

    // The element at index, nullptr outside 0..NumOfArry() - 1.
    QWidget* Element(int32_t index) const;
    // Index of a member, -1 for any other object.
    int32_t IndexOf(const QObject* control) const;
    // Adds a control and wires it; raises EInvalidOperation ("<class> オブジェクトは受け入れ
    // られません") for a control of a class the array does not take. Returns its index.
    int32_t AddElement(QWidget* control);
    // Unwires element index and drops it from the array (the control itself stays).
    void DeleteElement(int32_t index);
    // True when the object is of the element class, or the element class descends from
    // the object's class.
    bool AcceptsClass(const QObject* object) const;

protected:
    TArCntrl(QObject* owner, const QMetaObject* elementClass);
    virtual QWidget* CreateElement(QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetEvents(QWidget* control);
    void ClearEvents(QWidget* control);
    void Forget(QObject* control);
    QString FreeName(QWidget* parent, int32_t number) const;

    const QMetaObject* elementClass_;
    QWidget* parent_ = nullptr;
    QButtonGroup* buttons_ = nullptr;
    std::vector<QWidget*> items_;
};

// The array fixed to speed buttons (flat tool buttons).
class TArSpeedButton : public TArCntrl {
    Q_OBJECT

public:
    explicit TArSpeedButton(QObject* owner = nullptr);
    // Element index as a button; nullptr outside the array.
    QToolButton* GetButton(int32_t index) const;

protected:
    QWidget* CreateElement(QWidget* parent) override;
};
