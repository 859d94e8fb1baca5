/*
 * Turns Qt's page, focus, wheel and mouse events into calls to the page and chart handlers. One
 * object parented to the form holds the state: the index of the page last shown, a quiet flag that
 * mutes page and focus handling, and the wheel travel not yet used. A page switch reaches
 * PageChanged, which takes the page left from the stored index, since Qt reports only the new one.
 * Wheel events are caught at the native window and the other mouse events at the two panes, and
 * the filter lets every one of them go on to its target.
 */
#include "mainwin/main_form_pages.h"

#include "chart/page_handlers.h"
#include "mainwin/main_controls.h"
#include "state/main_window_services.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabWidget>
#include <QWheelEvent>
#include <QWindow>

#include <cstdlib>

namespace {

constexpr int kNotch = 120;

// A page is known by its object name, not by its tab position; null or an unlisted name counts as
// the chart page.
TMainPage PageOf(const QWidget* page) {
    for (int32_t i = 0; i < MainPageCount; ++i)
        if (page != nullptr && page->objectName() == QString::fromLatin1(MainPageName(static_cast<TMainPage>(i))))
            return static_cast<TMainPage>(i);
    return TMainPage::Chart;
}

}  // namespace

TMainPageWiring::TMainPageWiring(QWidget* form, TMainControls& controls)
    : QObject(form), form_(form), controls_(controls) {
    connect(controls_.PageControl1, &QTabWidget::currentChanged, this, &TMainPageWiring::PageChanged);
    shownIndex_ = controls_.PageControl1->currentIndex();
    form_->installEventFilter(this);
    if (QWidget* sisu = controls_[TMainControl::SisuBox]) {
        sisu->setMouseTracking(true);
        sisu->installEventFilter(this);
    }
    if (QWidget* chart = controls_[TMainControl::ChartBox]) chart->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &TMainPageWiring::FocusChanged);
}

void TMainPageWiring::FocusChanged(QWidget* old, QWidget* now) {
    QTabWidget* pages = controls_.PageControl1;
    const auto inside = [pages](const QWidget* w) { return w != nullptr && (w == pages || pages->isAncestorOf(w)); };
    // Only a move to another control of this window counts: leaving the window keeps
    // the focus where it was.
    if (quiet_ || !inside(old) || now == nullptr || inside(now) || now->window() != pages->window()) return;
    PageControl1Exit(PageOf(pages->currentWidget()));
}

void TMainPageWiring::ShowChartPageQuietly() {
    quiet_ = true;
    controls_.PageControl1->setCurrentWidget(controls_.ChartPage);
    quiet_ = false;
    shownIndex_ = controls_.PageControl1->currentIndex();
}

void TMainPageWiring::PageChanged(int index) {
    QTabWidget* pages = controls_.PageControl1;
    const int left = shownIndex_;
    // Stored even for a quiet switch, so that the next page change names the right page as left.
    shownIndex_ = index;
    if (quiet_) return;
    quiet_ = true;  // a refusal shows the chart page from inside the handler
    PageControl1Changing(PageOf(pages->widget(left)));
    PageControl1Change(PageOf(pages->widget(index)));
    quiet_ = false;
    // Read again because a handler may have switched pages: if a move from 0 to 2 is turned back
    // to 0, the stored index must be 0, not 2.
    shownIndex_ = pages->currentIndex();
}

void TMainPageWiring::Wheel(QEvent* event) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    QWidget* chart = controls_[TMainControl::ChartBox];
    // An event caught at the window has its position relative to the window, so the test goes
    // through screen coordinates.
    const QPoint at = wheel->globalPosition().toPoint();
    const bool overChart = chart != nullptr && chart->isVisible() && chart->rect().contains(chart->mapFromGlobal(at));
    // Fine-grained wheels send parts of a notch: -50 and then -80 make -130, which runs one
    // downward step and keeps -10 for the next event.
    wheelDelta_ += wheel->angleDelta().y();
    while (std::abs(wheelDelta_) >= kNotch) {
        const bool down = wheelDelta_ < 0;
        wheelDelta_ += down ? kNotch : -kNotch;
        FormMouseWheel(overChart);
        if (down)
            FormMouseWheelDown();
        else
            FormMouseWheelUp();
    }
}

bool TMainPageWiring::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_) {
        // The window's surface exists from its first show on; every wheel event passes it.
        if (!windowHooked_ && event->type() == QEvent::Show && form_->windowHandle() != nullptr) {
            form_->windowHandle()->installEventFilter(this);
            windowHooked_ = true;
        }
        return false;
    }
    if (event->type() == QEvent::Wheel && qobject_cast<QWindow*>(watched) != nullptr) {
        Wheel(event);
        return false;
    }
    if (watched == controls_[TMainControl::SisuBox] && event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        SisuBoxMouseMove(at.x(), at.y());
        MainWindowServices().UpdateChartImages();
        return false;
    }
    if (watched == controls_[TMainControl::ChartBox] && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        ChartBoxClick();
    return false;
}
