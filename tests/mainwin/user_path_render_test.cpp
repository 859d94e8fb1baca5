// The window driven as a user drives it, on the sample folder: after every command the
// chart on screen shows the issue and the bars it names, without a resize or a repaint
// asked for by the test.
#include "chart/chart_colors.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "data/chart_units.h"
#include "data/meigara_list.h"
#include "mainwin/list_menus.h"
#include "mainwin/main_form.h"
#include "mainwin/sample_window_fixture.h"
#include "platform/text_codec.h"
#include "state/main_state.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

namespace {

using C = TMainControl;

// What the window shows of a control: the window's own pixels on the screen.
QImage Shown(QWidget* w) {
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, QPoint(0, 0));
    return top->screen()->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height()).toImage();
}

int CountColor(const QImage& img, TColor color) {
    const QRgb want = TColorToQRgb(color) & 0xFFFFFFu;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFFu) == want) ++n;
    return n;
}

// Rows that hold anything but the pane's background: an indicator's lines climb and fall
// over many rows, an empty pane has its frame and separators only.
int InkedRows(const QImage& img, TColor background) {
    const QRgb bk = TColorToQRgb(background) & 0xFFFFFFu;
    int rows = 0;
    for (int y = 2; y < img.height() - 2; ++y)
        for (int x = 2; x < img.width() - 2; ++x)
            if ((img.pixel(x, y) & 0xFFFFFFu) != bk) {
                ++rows;
                break;
            }
    return rows;
}

// Rows of the scale strip that hold the last-price box, and the rows of it in which a scale
// label's grey ink shows (a label written over the box). The box's own text is black on its
// colour; the two rows between its two parts may let a label peep through.
struct TBoxCheck {
    int Rows = 0;
    int CrossedRows = 0;
};

TBoxCheck CheckLastPriceBox(const QImage& strip) {
    std::set<QRgb> box;
    for (uint8_t c : {ciAshiUp, ciAshiDn}) box.insert(TColorToQRgb(GetSettingColor(c)) & 0xFFFFFFu);
    for (TColor c : {TColor(clRed), TColor(clGreen)}) box.insert(TColorToQRgb(c) & 0xFFFFFFu);
    auto labelInk = [](QRgb p) {
        const int r = qRed(p), g = qGreen(p), b = qBlue(p);
        return std::max({r, g, b}) > 48 && std::max({r, g, b}) - std::min({r, g, b}) < 16;
    };
    auto inBox = [&](int x, int y) { return box.count(strip.pixel(x, y) & 0xFFFFFFu) > 0; };
    int top = -1, bottom = -1, left = strip.width(), right = -1;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x + 3 < strip.width(); ++x)
            if (inBox(x, y) && inBox(x + 3, y)) {
                if (top < 0) top = y;
                bottom = y;
                left = std::min(left, x);
                right = std::max(right, x + 3);
            }
    TBoxCheck check;
    if (top < 0) return check;
    check.Rows = bottom - top + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (!inBox(x, y) && labelInk(strip.pixel(x, y))) {
                ++check.CrossedRows;
                break;
            }
    return check;
}

class UserPathRender : public SampleWindowTest {
protected:
    static void Mouse(QWidget* w, QEvent::Type type, QPoint at) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    static QAction* Item(TMainForm& form, const char* name) {
        return form.findChild<QAction*>(QString::fromLatin1(name));
    }
};

struct TStep {
    const char* Name;
    std::function<void(TMainForm&)> Act;
    bool Candles;  // the price pane shows candles (in the rise and the fall colour)
};

// Start, "次" twice, "月", "日", a bookmark entry, bar chart and back to candles, a drag
// scroll: each step shows a new picture of the chart with its bars and indicator lines.
TEST_F(UserPathRender, EveryStepShowsTheNewChartOnScreen) {
    TMainForm form;
    // The company results panel of 7203 and user chart A's graph area would cover the left
    // of the indicator panes whose lines this path checks.
    Settings.GraphFlag = false;
    MainState.mnDispKigyoGraph = false;
    form.LoadStartIssue();
    Settings.UserChart1Flag = MainState.mnUserChart[1] = false;
    form.resize(1600, 1000);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(20);
    QWidget* chart = form.Controls[C::ChartBox];
    QWidget* sisu = form.Controls[C::SisuBox];
    QWidget* scale = form.Controls[C::ChartMemoriBox];
    ASSERT_TRUE(chart && sisu && scale);

    auto click = [](C button) {
        return [button](TMainForm& f) { f.Controls.Button(button)->click(); };
    };
    auto trigger = [](const char* name) {
        return [name](TMainForm& f) {
            QAction* a = Item(f, name);
            ASSERT_NE(a, nullptr) << name;
            a->trigger();
        };
    };
    const TStep steps[] = {
        {"start", [](TMainForm&) {}, true},
        {"next", click(C::sbNextBtn), true},
        {"next again", click(C::sbNextBtn), true},
        {"month", click(C::sbMonth), true},
        {"day", click(C::sbDay), true},
        {"bookmark entry",
         [](TMainForm& f) {
             QMenu* book = f.ListMenus->Menu(QStringLiteral("PopupMenuBook1"));
             ASSERT_NE(book, nullptr);
             emit book->aboutToShow();
             ASSERT_FALSE(book->actions().isEmpty());
             book->actions().constFirst()->trigger();
         },
         true},
        {"bar chart", trigger("mnBAR"), false},
        {"candles", trigger("mnRosokuAshi"), true},
        {"drag scroll",
         [](TMainForm& f) {
             QWidget* view = f.Controls[C::ChartBox];
             const QPoint from(view->width() / 2, view->height() / 3);
             const QPoint to = from + QPoint(5 * CandleDotWidth(), 0);
             Mouse(view, QEvent::MouseButtonPress, from);
             Mouse(view, QEvent::MouseMove, to);
             Mouse(view, QEvent::MouseButtonRelease, to);
         },
         true},
    };

    QImage previous;
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Act(form);
        // A loaded machine may take longer than one short wait to show the new picture.
        QTest::qWait(20);
        if (!previous.isNull()) QTest::qWaitFor([&] { return Shown(chart) != previous; }, 3000);
        const QImage shown = Shown(chart);
        ASSERT_FALSE(shown.isNull());
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            form.screen()->grabWindow(form.winId()).save(QString::fromLocal8Bit(dir) + QStringLiteral("/user_path_") +
                                                         QString::number(&step - steps) + QStringLiteral(".png"));
        if (step.Candles) {
            EXPECT_GT(CountColor(shown, GetSettingColor(ciAshiUp)), 20);
            EXPECT_GT(CountColor(shown, GetSettingColor(ciAshiDn)), 20);
        }
        EXPECT_GT(InkedRows(Shown(sisu), GetSettingColor(ciChartBkSisu)), sisu->height() / 4);
        if (!previous.isNull()) {
            EXPECT_NE(previous, shown);
        }
        previous = shown;

        // The scale's labels never cross the last-price box.
        const TBoxCheck box = CheckLastPriceBox(Shown(scale));
        EXPECT_GT(box.Rows, 8);
        EXPECT_LE(box.CrossedRows, 2);
    }
    form.close();
}

}  // namespace
