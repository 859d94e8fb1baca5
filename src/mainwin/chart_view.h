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
    // The chart image's box passes its mouse work, in the image's pixels, to the chart's
    // mouse routines and shows the images again after each.
    void TakeChartMouse();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TBitmap& image_;
    bool chartMouse_ = false;
};

class TCommentLine : public QWidget {
    Q_OBJECT

public:
    explicit TCommentLine(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
