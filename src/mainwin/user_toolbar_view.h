#pragma once
// The 80 buttons of the user toolbar on ToolBar1. They show UserToolButtons, flow left to
// right in rows of the layout's width, and work by drag and drop: a press starts the drag,
// the release over a button drops it there (over the same button it is a click).
#include "platform/canvas_types.h"

#include <QObject>

#include <array>
#include <cstdint>

class QToolButton;
class QWidget;

class TUserToolBarView : public QObject {
public:
    static constexpr int ButtonHeight = 25;

    explicit TUserToolBarView(QWidget* toolBar);

    // Captions, hints, visibility, enabled state and the flat look from the logic's state,
    // then the buttons are placed again.
    void Show();
    // Places the visible buttons in rows across the toolbar's width, buttonWidth each.
    void Arrange(int32_t buttonWidth);
    // Releases buttons 1..count; Mark also presses button n (n > 0).
    void Release(int32_t count);
    void Mark(int32_t n);
    // Button n's rectangle in the coordinates of widget to; empty for no such button.
    TRect Bounds(int32_t n, const QWidget* to) const;
    // The widest caption with the button's margins, 0 without captions.
    int32_t CaptionWidth() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int32_t IndexOf(const QObject* button) const;
    QWidget* bar_;
    std::array<QToolButton*, 81> buttons_{};
    int32_t buttonWidth_ = 30;
};
