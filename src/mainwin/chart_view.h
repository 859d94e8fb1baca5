#pragma once
// The widgets of the chart page and the comment line. Each only shows what the state
// holds: an image box paints its bitmap of MainState, the comment line MainState's panel.
// Painting them never redraws the chart (the window's paint entry does that).
#include "platform/canvas.h"

#include <QWidget>

class TImageBox : public QWidget {
    Q_OBJECT

public:
    TImageBox(TBitmap& image, QWidget* parent);
    TBitmap& Image() { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBitmap& image_;
};

class TCommentLine : public QWidget {
    Q_OBJECT

public:
    explicit TCommentLine(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
