#pragma once
// The chart page of the main window: lays the chart images out in its area, has the chart
// redrawn on every paint (unless MainState.SuppressPaint is set) and shows the images and
// the comment panel.
#include "mainwin/chart_layout.h"

#include <QWidget>

#include <functional>

class TChartView : public QWidget {
    Q_OBJECT

public:
    explicit TChartView(QWidget* parent = nullptr);

    // Shows the page and images as they are now, without a redraw. Does nothing while a
    // paint of this view runs (that paint shows them when the redraw is done).
    void ShowNow();
    // Sizes the images for the view's area now.
    void Relayout();
    // Where the images lie in the view.
    const TChartPlaces& Places() const { return places_; }
    // Run after each redraw of a paint (the window rebuilds its history menus).
    std::function<void()> AfterRedraw;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The chart image's mouse work, in the image's pixels; the image is shown again after.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool painting_ = false;
    bool showOnly_ = false;
    bool OnChartBox(const QPoint& at) const;
    QPoint ChartBoxPoint(const QPoint& at) const;
    TChartPlaces places_;
};
