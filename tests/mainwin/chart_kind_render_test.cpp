#include "chart/chart_colors.h"
#include "core/color_table.h"
#include "data/chart_globals.h"
#include "data/price_model.h"
#include "mainwin/main_controls.h"
#include "mainwin/main_form.h"
#include "mainwin/sample_window_fixture.h"
#include "state/main_state.h"
#include "state/sisu_series.h"

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Share of the indicator image's pixels in the pane background colour.
double SisuBackgroundShare(const QImage& image) {
    const QColor want = TColorToQColor(GetSettingColor(ciChartBkSisu));
    int in = 0, all = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3, ++all) in += image.pixelColor(x, y) == want;
    return all == 0 ? 0.0 : static_cast<double>(in) / all;
}

// Pixels of colour c in the rows top..bottom of the image.
int CountColour(const QImage& image, TColor c, int top, int bottom) {
    const QColor want = TColorToQColor(c);
    int n = 0;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == want;
    return n;
}

int CountSeries(int32_t slot, float value) {
    int n = 0;
    for (int32_t i = 1; i <= KabukaCount; ++i) n += SisuSeriesSlot(slot)[i] == value;
    return n;
}

}  // namespace

class ChartKindReturn : public SampleWindowTest {};

// Each price-movement chart from the chart menu: its own boxes in the rise and fall colours,
// volume lines only where the kind draws them, and its direction series filled.
TEST_F(ChartKindReturn, PriceMovementChartsFromTheChartMenu) {
    Settings = TSettingsRec{};
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1000, 760);
    form.show();
    QApplication::processEvents();
    struct Case {
        const char* item;
        uint8_t kind;
        int32_t slot;
        bool volume;
    } const cases[] = {{"mnKagiAshi", 8, KagiAshiSeriesSlot, false},
                       {"mnNeriAshi", 9, NeriAshiSeriesSlot, false},
                       {"mnSinneAshi", 6, SinneAshiSeriesSlot, true},
                       {"mnSinneAshiRosoku", 7, SinneAshiSeriesSlot, true}};
    const TColor up = GetSettingColor(13), dn = GetSettingColor(14), deki = GetSettingColor(15);
    for (const Case& c : cases) {
        form.findChild<QAction*>(QString::fromLatin1(c.item))->trigger();
        QApplication::processEvents();
        ASSERT_EQ(c.kind, Settings.ChartKind) << c.item;
        const QImage chart = MainState.ChartBox.Image();
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            chart.save(QString::fromLocal8Bit(dir) + QStringLiteral("/kind_") + QString::number(c.kind) +
                       QStringLiteral(".png"));
        EXPECT_GT(CountColour(chart, up, PricePaneTop, PricePaneBottom), 200) << c.item;
        if (c.kind != 8) EXPECT_GT(CountColour(chart, dn, PricePaneTop, PricePaneBottom), 200) << c.item;
        const int volume = CountColour(chart, deki, VolumePaneTop, VolumePaneBottom);
        if (c.volume)
            EXPECT_GT(volume, 100) << c.item;
        else
            EXPECT_EQ(0, volume) << c.item;
        EXPECT_GT(CountSeries(c.slot, 1.0f), 5) << c.item;
        if (c.kind == 8) {  // the step header written at (10, 10)
            const QImage header = chart.copy(5, 5, 200, 20);
            EXPECT_LT(CountColour(header, GetSettingColor(ciChartBk), 0, 20), header.width() * header.height() - 50);
        }
        // Chosen again, the neri-ashi and N-bar charts return to candles; the kagi chart
        // stays (candles are chosen from their own item).
        form.findChild<QAction*>(QString::fromLatin1(c.kind == 8 ? "mnRosokuAshi" : c.item))->trigger();
        QApplication::processEvents();
        EXPECT_EQ(0, Settings.ChartKind) << c.item;
    }
    form.close();
}

// After an alternative chart kind and back to candles from the chart menu, the indicator
// panes are drawn again at once: the pane widget shows the pane image in its background
// colour, as it did before the detour.
TEST_F(ChartKindReturn, IndicatorPanesAreDrawnAgainAfterReturningToCandles) {
    Settings = TSettingsRec{};
    TMainForm form;
    form.LoadStartIssue();
    form.resize(1000, 760);
    form.show();
    QApplication::processEvents();
    QWidget* panes = form.Controls[TMainControl::SisuBox];
    ASSERT_NE(nullptr, panes);
    const int height = panes->height();
    ASSERT_GT(height, 50);
    ASSERT_GT(SisuBackgroundShare(panes->grab().toImage()), 0.5);
    for (const char* kind : {"mnKamakubiAshi", "mnARMS", "mnSinneAshi", "mnKagiAshi", "mnNeriAshi"}) {
        QAction* alternative = form.findChild<QAction*>(QString::fromLatin1(kind));
        QAction* candles = form.findChild<QAction*>(QStringLiteral("mnRosokuAshi"));
        ASSERT_NE(nullptr, alternative) << kind;
        ASSERT_NE(nullptr, candles);
        alternative->trigger();
        QApplication::processEvents();
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/form_in_") + QString::fromLatin1(kind) +
                             QStringLiteral(".png"));
        candles->trigger();
        QApplication::processEvents();
        EXPECT_EQ(0, Settings.ChartKind) << kind;
        EXPECT_TRUE(panes->isVisible()) << kind;
        EXPECT_EQ(height, panes->height()) << kind;
        const QImage shown = panes->grab().toImage();
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/form_after_") + QString::fromLatin1(kind) +
                       QStringLiteral(".png"));
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            shown.save(QString::fromLocal8Bit(dir) + QStringLiteral("/panes_after_") + QString::fromLatin1(kind) +
                       QStringLiteral(".png"));
        EXPECT_GT(SisuBackgroundShare(shown), 0.5) << kind;
    }
    form.close();
}
