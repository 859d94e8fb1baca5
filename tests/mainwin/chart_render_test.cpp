#include "chart/chart_colors.h"
#include "chart/redraw_chart.h"
#include "core/color_table.h"
#include "core/settings_record.h"
#include "data/price_model.h"
#include "fixtures/registry_fixture.h"
#include "fixtures/sample_data.h"
#include "mainwin/main_form.h"
#include "state/main_state.h"

#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool HasColorIn(const TBitmap& image, const TRect& area, TColor color) {
    const QImage& img = image.Image();
    const QColor want = TColorToQColor(color);
    for (int y = std::max(0, area.Top); y < std::min(img.height(), area.Bottom); ++y)
        for (int x = std::max(0, area.Left); x < std::min(img.width(), area.Right); ++x)
            if (img.pixelColor(x, y) == want) return true;
    return false;
}

TColor PixelOf(const TBitmap& image, int x, int y) { return QColorToTColor(image.Image().pixelColor(x, y)); }

}  // namespace

class ChartRender : public RegistryFolderTest {};

// The window starts on the sample folder: the first issue's chart images are cleared and
// framed in the colour table's colours and its memo is written into the chart.
TEST_F(ChartRender, FirstSampleIssueShowsClearedFramedImagesAndItsMemo) {
    const TSettingsRec saved = Settings;
    TSampleDataInfo info;
    std::string error;
    InitMainState();
    ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
    Settings = TSettingsRec{};
    {
        TMainForm form;
        form.LoadStartIssue();
        ASSERT_EQ(1, MainState.MeigaraIndex);
        // A daily start with no user indicator reads only the bars the chart can show.
        EXPECT_TRUE(MainState.mnReadDataWithinChart);
        ASSERT_GT(KabukaCount, 0);
        ASSERT_LT(KabukaCount, info.TradingDays);
        form.resize(900, 700);
        form.show();
        QApplication::processEvents();
        const QPixmap shot = form.grab();
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/chart_render.png"));

        const TBitmap& chart = MainState.ChartBox;
        ASSERT_GT(chart.Width(), 100);
        ASSERT_GT(chart.Height(), 100);
        EXPECT_EQ(GetSettingColor(ciChartWaku), PixelOf(chart, 0, 0));
        EXPECT_EQ(GetSettingColor(ciChartWaku), PixelOf(chart, chart.Width() - 1, chart.Height() / 2));
        EXPECT_EQ(GetSettingColor(ciChartBk), PixelOf(chart, chart.Width() / 4, chart.Height() * 3 / 4));
        const TBitmap& sisu = MainState.SisuBox;
        ASSERT_GT(sisu.Height(), 10);
        EXPECT_EQ(GetSettingColor(ciChartSisuWaku), PixelOf(sisu, 0, sisu.Height() - 1));
        EXPECT_EQ(GetSettingColor(ciChartBkSisu), PixelOf(sisu, sisu.Width() / 2, sisu.Height() / 2));
        for (const TBitmap* strip : {&MainState.ChartMemoriBox, &MainState.YYMMDateBox, &MainState.SisuMemoriBox})
            EXPECT_EQ(GetSettingColor(ciChartBkMemori), PixelOf(*strip, strip->Width() / 2, strip->Height() / 2));

        // The memo: two lines at 65 % / 15 % of the chart, in its colour (grey when that is
        // the chart background).
        TColor memo = GetSettingColor(ciChartMemoStr);
        if (memo == GetSettingColor(ciChartBk)) memo = 0x808080;
        const int x = chart.Width() * 65 / 100;
        const int y = chart.Height() * 15 / 100;
        EXPECT_GT(MainState.TextBoxWidth, 0);
        EXPECT_GT(MainState.TextBoxHeight, 20);  // two lines
        EXPECT_TRUE(HasColorIn(chart, TRect{x, y, x + MainState.TextBoxWidth, y + MainState.TextBoxHeight}, memo));
        EXPECT_FALSE(HasColorIn(chart, TRect{x, y + MainState.TextBoxHeight + 2, x + MainState.TextBoxWidth,
                                             y + MainState.TextBoxHeight + 40},
                                memo));
        // The history has the issue.
        ASSERT_EQ(1u, MainState.RirekiPopupItems.size());
        EXPECT_EQ("D/極洋 [6Q1301]", MainState.RirekiPopupItems[0]);
        form.close();
    }
    Settings = saved;
}

// Each paint redraws the chart once: the immediate updates the redraw asks for show the
// images without painting again, and a set SuppressPaint keeps the redraw out.
TEST_F(ChartRender, PaintRedrawsOnceUnlessSuppressed) {
    const TSettingsRec saved = Settings;
    TSampleDataInfo info;
    std::string error;
    InitMainState();
    ASSERT_TRUE(BuildSampleProgramFolder(Program(), info, error)) << error;
    Settings = TSettingsRec{};
    int passes = 0;
    SetRedrawStageHook([&](TRedrawStage s) {
        if (s == TRedrawStage::Controls) ++passes;
    });
    {
        TMainForm form;
        form.LoadStartIssue();
        form.resize(800, 600);
        form.grab();
        EXPECT_EQ(1, passes);
        EXPECT_FALSE(MainState.Controls.MenusDisabled);
        EXPECT_TRUE(form.mnSetteiMenu->isEnabled());
        MainState.SuppressPaint = 1;
        form.grab();
        EXPECT_EQ(1, passes);
        MainState.SuppressPaint = 0;
        MainWindowServices().UpdateChartImages();  // outside a paint: shown, not redrawn
        EXPECT_EQ(1, passes);
        form.grab();
        EXPECT_EQ(2, passes);
    }
    SetRedrawStageHook(nullptr);
    Settings = saved;
}
