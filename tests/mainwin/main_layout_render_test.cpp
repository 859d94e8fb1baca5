#include "chart/chart_colors.h"
#include "chart/main_layout.h"
#include "chart/redraw_chart.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "mainwin/main_form.h"
#include "mainwin/sample_window_fixture.h"
#include "mainwin/menu_width_captions.h"
#include "state/main_state.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using C = TMainControl;

TColor At(const QImage& img, int x, int y) { return QColorToTColor(img.pixelColor(x, y)); }

// Pixels of area (in the image) that are not colour c.
int CountOther(const QImage& img, const QRect& area, TColor c) {
    int n = 0;
    for (int y = std::max(0, area.top()); y <= std::min(img.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(img.width() - 1, area.right()); ++x)
            if (At(img, x, y) != c) ++n;
    return n;
}

class MainLayoutRender : public SampleWindowTest {};

}  // namespace

TEST(MenuWidthCaptions, ShortenAsTheWindowNarrows) {
    struct Case {
        int32_t Width;
        const char* Utility1;
        const char* Chart;
    };
    const Case cases[] = {{880, "U1", "ﾁｬ1"},
                          {1000, "Ut1", "ﾁｬｰﾄ"},
                          {1001, "Utl1", "ﾁｬｰﾄ"},
                          {1251, "ユーティリ１", "チャート"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.Utility1, MenuCaptionForWidth("mnUtility1", c.Width)) << c.Width;
        EXPECT_EQ(c.Chart, MenuCaptionForWidth("mnChartMenu", c.Width)) << c.Width;
    }
    EXPECT_EQ("ﾁｬｰ1", MenuCaptionForWidth("mnChartMenu", 881));
    EXPECT_EQ("", MenuCaptionForWidth("mnMeigaraMenu", 500));
}

// The window on the sample folder: the bar of speed buttons along the top, the chart
// page with the first issue's chart drawn in its box, the date strip and the indicator
// pane under it. Narrowing the window lays it out again and shortens the menus.
TEST_F(MainLayoutRender, SampleWindowIsLaidOutAndDrawn) {
    {
        TMainForm form;
        form.LoadStartIssue();
        form.resize(1300, 860);
        form.show();
        QApplication::processEvents();
        const QImage shot = form.grab().toImage();
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/main_layout.png"));

        const QPoint client = form.Client->mapTo(&form, QPoint(0, 0));
        const TMainLayout& L = MainLayout;
        // The bar: centred buttons of the full class, the bar's colour between them.
        EXPECT_EQ(TBarClass::Full, L.BarClass);
        const int barY = client.y() + 1;
        EXPECT_EQ(GetSettingColor(80), At(shot, client.x() + 5, barY));
        EXPECT_GT(L[C::sbLeftAllowButton].Left, 10);
        EXPECT_EQ(form.Controls[C::sbLeftAllowButton]->x(), L[C::sbLeftAllowButton].Left);
        EXPECT_EQ(form.Controls[C::DotBtn8]->geometry().right() + 1, L[C::DotBtn8].Right());

        // The chart box in its page, drawn: the chart background with bars on it.
        QWidget* chart = form.Controls[C::ChartBox];
        ASSERT_TRUE(chart->isVisible());
        EXPECT_EQ(chart->size(), QSize(MainState.ChartBox.Width(), MainState.ChartBox.Height()));
        const QPoint c0 = chart->mapTo(&form, QPoint(0, 0));
        EXPECT_GT(c0.y(), barY + 26);
        const TColor bk = GetSettingColor(ciChartBk);
        const QRect inner(c0.x() + 10, c0.y() + chart->height() / 4, chart->width() / 2, chart->height() / 2);
        int background = 0;
        for (int y = inner.top(); y <= inner.bottom(); y += 7)
            for (int x = inner.left(); x <= inner.right(); x += 7)
                if (At(shot, x, y) == bk) ++background;
        EXPECT_GT(background, 50);
        EXPECT_GT(CountOther(shot, inner, bk), 200);  // candles and lines

        // The date strip under the chart and the indicator pane under the strip.
        QWidget* date = form.Controls[C::YYMMDateBox];
        QWidget* sisu = form.Controls[C::SisuBox];
        ASSERT_TRUE(date->isVisible());
        ASSERT_TRUE(sisu->isVisible());
        EXPECT_EQ(chart->geometry().bottom() + 1, date->y());
        EXPECT_EQ(date->geometry().bottom() + 1, sisu->y());
        const QPoint s0 = sisu->mapTo(&form, QPoint(0, 0));
        EXPECT_EQ(GetSettingColor(ciChartSisuWaku), At(shot, s0.x(), s0.y() + sisu->height() / 2));
        EXPECT_GT(CountOther(shot, QRect(s0.x() + 2, s0.y() + 2, sisu->width() - 4, sisu->height() - 4),
                             GetSettingColor(ciChartBkSisu)),
                  100);

        // Narrower: the medium class, shorter menu captions, the chart at the new width.
        form.resize(1000, 700);
        QApplication::processEvents();
        EXPECT_EQ(TBarClass::Medium, MainLayout.BarClass);
        EXPECT_EQ(MainState.ChartBox.Width(), chart->width());
        EXPECT_EQ(form.frameGeometry().width() <= 1000 ? QStringLiteral("Ut1") : QStringLiteral("Utl1"),
                  form.MenuBar.Menu(QStringLiteral("mnUtility1"))->title());
        form.close();
    }
}

// "拡" gives the page to the chart with no indicator pane under it; a second "拡" brings
// the pane back. Drawn through the window's own queued paint.
TEST_F(MainLayoutRender, LargeChartButtonTogglesThePane) {
    {
        TMainForm form;
        form.LoadStartIssue();
        form.resize(1200, 800);
        form.show();
        QApplication::processEvents();
        ASSERT_EQ(2, Settings.SisuPaneMode);
        QWidget* chart = form.Controls[C::ChartBox];
        QWidget* sisu = form.Controls[C::SisuBox];
        const int standardHeight = chart->height();
        ASSERT_TRUE(sisu->isVisible());

        form.Controls.Button(C::sbDispLarg)->click();
        QApplication::processEvents();
        EXPECT_EQ(0, Settings.SisuPaneMode);
        EXPECT_FALSE(sisu->isVisible());
        EXPECT_EQ(MainLayout.PageClientHeight - 30 - 28, chart->height());
        EXPECT_GT(chart->height(), standardHeight);
        EXPECT_EQ(chart->height(), MainState.ChartBox.Height());
        QImage shot = form.grab().toImage();
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/large_chart.png"));
        // Below the date strip only the bare page: nothing drawn there.
        const QPoint below = chart->mapTo(&form, QPoint(0, chart->height() + 30 + 2));
        EXPECT_EQ(0, CountOther(shot, QRect(below.x(), below.y(), chart->width(), 20), GetSettingColor(ciChartBk)));
        // The chart was drawn at its new height: its frame reaches the bottom row.
        const QPoint bottom = chart->mapTo(&form, QPoint(chart->width() / 2, chart->height() - 1));
        EXPECT_EQ(GetSettingColor(ciChartWaku), At(shot, bottom.x(), bottom.y()));

        form.Controls.Button(C::sbDispLarg)->click();
        QApplication::processEvents();
        EXPECT_EQ(2, Settings.SisuPaneMode);
        ASSERT_TRUE(sisu->isVisible());
        EXPECT_EQ(standardHeight, chart->height());
        shot = form.grab().toImage();
        const QPoint s0 = sisu->mapTo(&form, QPoint(0, sisu->height() / 2));
        EXPECT_EQ(GetSettingColor(ciChartSisuWaku), At(shot, s0.x(), s0.y()));

        // "標" from the large chart: its own paint call only consumes the skip, and the
        // paint queued by the layout draws the pane.
        form.Controls.Button(C::sbDispLarg)->click();
        QApplication::processEvents();
        ASSERT_FALSE(sisu->isVisible());
        MainState.SisuBox.Canvas().Brush.Color = 0x123456;
        MainState.SisuBox.Canvas().FillRect(TRect{0, 0, MainState.SisuBox.Width(), MainState.SisuBox.Height()});
        form.Controls.Button(C::sbDispStandard)->click();
        EXPECT_FALSE(MainState.ChildFormsClosing);
        QApplication::processEvents();
        ASSERT_TRUE(sisu->isVisible());
        shot = form.grab().toImage();
        EXPECT_EQ(GetSettingColor(ciChartSisuWaku), At(shot, s0.x(), s0.y()));
        form.close();
    }
}

// The sample's user chart A draws on the graph area: the area stands left of the indicator
// panes, at their height, and shows the macro's grey grid with its dark scale labels.
TEST_F(MainLayoutRender, SampleUserChartDrawsItsAxesInTheGraphArea) {
    {
        TMainForm form;
        form.LoadStartIssue();
        form.resize(1200, 800);
        form.show();
        QApplication::processEvents();
        form.grab();
        ASSERT_TRUE(MainState.UseGraphCanvas);
        QWidget* graph = form.Controls[C::GraphBox];
        QWidget* sisu = form.Controls[C::SisuBox];
        ASSERT_TRUE(graph->isVisible());
        EXPECT_EQ(sisu->y(), graph->y());
        EXPECT_EQ(sisu->height(), graph->height());
        EXPECT_LT(graph->geometry().right(), sisu->x());
        const QImage shot = form.grab().toImage();
        const QPoint g0 = graph->mapTo(&form, QPoint(0, 0));
        const QRect area(g0, graph->size());
        auto count = [&](TColor c) { return area.width() * area.height() - CountOther(shot, area, c); };
        EXPECT_GT(count(0xA0A0A0), 100);  // the dotted grid
        // The labels, smoothed: dark pixels inside the frame.
        const QRect inside = area.adjusted(3, 3, -3, -3);
        int dark = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) dark += qGray(shot.pixel(x, y)) < 0x70;
        EXPECT_GT(dark, 60);
        form.close();
    }
}

// Menu items and speed buttons reach the display commands by their handlers' names, and
// the items and buttons follow the state afterwards.
TEST_F(MainLayoutRender, DisplayItemsRunTheirCommands) {
    {
        TMainForm form;
        ASSERT_TRUE(TMainForm::DisplayHandler("sbARMSClick"));
        EXPECT_FALSE(TMainForm::DisplayHandler("noSuchClick"));
        Settings.ChartKind = 0;
        QAction* arms = form.findChild<QAction*>(QStringLiteral("mnARMS"));
        ASSERT_NE(arms, nullptr);
        arms->trigger();
        EXPECT_EQ(2, Settings.ChartKind);
        EXPECT_TRUE(arms->isChecked());
        EXPECT_FALSE(form.findChild<QAction*>(QStringLiteral("mnKabukaido"))->isChecked());
        arms->trigger();
        EXPECT_EQ(0, Settings.ChartKind);
        EXPECT_FALSE(arms->isChecked());
        EXPECT_FALSE(form.findChild<QAction*>(QStringLiteral("mnPandF"))->isVisible());

        for (int n = 1; n <= 8; ++n) Settings.DotButtons[n] = n;
        form.Controls.Button(C::DotBtn4)->click();
        EXPECT_EQ(4, Settings.AshiDot);
        EXPECT_TRUE(form.Controls.Button(C::DotBtn4)->isChecked());
        EXPECT_EQ(QStringLiteral("DOT数=4"), form.findChild<QAction*>(QStringLiteral("mnDotBtn4"))->text());
        form.Controls.Button(C::DotBtn6)->click();
        EXPECT_FALSE(form.Controls.Button(C::DotBtn4)->isChecked());
        EXPECT_TRUE(form.Controls.Button(C::DotBtn6)->isChecked());
    }
}

// A resize while painting is suppressed on the chart page does nothing; with another page
// shown the window is laid out again but the chart is not drawn.
TEST_F(MainLayoutRender, ResizeFollowsThePageAndTheSuppression) {
    CountRedraws();
    {
        TMainForm form;
        form.LoadStartIssue();
        form.resize(1000, 700);
        form.show();
        QApplication::processEvents();
        ASSERT_EQ(1, Passes);
        const int32_t width = MainLayout.PageClientWidth;
        MainState.SuppressPaint = 1;
        form.resize(1100, 700);
        QApplication::processEvents();
        EXPECT_EQ(width, MainLayout.PageClientWidth);
        EXPECT_EQ(1, Passes);

        MainState.SuppressPaint = 0;
        form.Controls.PageControl1->setCurrentIndex(1);
        EXPECT_FALSE(MainState.ChartPageActive);
        form.resize(1200, 700);
        QApplication::processEvents();
        EXPECT_GT(MainLayout.PageClientWidth, width);
        EXPECT_EQ(1, Passes);
        // Coming back to the chart page draws the chart.
        form.Controls.PageControl1->setCurrentIndex(0);
        EXPECT_TRUE(MainState.ChartPageActive);
        EXPECT_EQ(2, Passes);
        EXPECT_EQ(MainState.ChartBox.Width(), form.Controls[C::ChartBox]->width());
    }
}
