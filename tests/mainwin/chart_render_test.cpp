#include "chart/chart_colors.h"
#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "chart/price_pane.h"
#include "data/chart_units.h"
#include "chart/redraw_chart.h"
#include "core/color_table.h"
#include "core/main_ini.h"
#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "fixtures/registry_fixture.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pane.h"
#include "fixtures/sample_data.h"
#include "mainwin/main_form.h"
#include "mainwin/sample_window_fixture.h"
#include "platform/ini_file.h"
#include "state/main_state.h"

#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

#include <cmath>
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

class ChartRender : public SampleWindowTest {};

// The window starts on the sample folder: the first issue's chart images are cleared and
// framed in the colour table's colours and its memo is written into the chart.
TEST_F(ChartRender, FirstSampleIssueShowsClearedFramedImagesAndItsMemo) {
    Settings = TSettingsRec{};
    // The sample's simulation A reads every bar: it stays off here.
    TIniFile(MainIniFileName()).WriteBool("flag", "sgn_u1_flg", false);
    {
        TMainForm form;
        form.LoadStartIssue();
        ASSERT_EQ(1, MainState.MeigaraIndex);
        // A daily start with no user indicator reads only the bars the chart can show.
        EXPECT_TRUE(MainState.mnReadDataWithinChart);
        ASSERT_GT(KabukaCount, 0);
        ASSERT_LT(KabukaCount, Info.TradingDays);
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
        // Above the first pane's separator line (the pane lines cross the image).
        EXPECT_EQ(GetSettingColor(ciChartBkSisu), PixelOf(sisu, sisu.Width() / 2, 3));
        for (const TBitmap* strip : {&MainState.ChartMemoriBox, &MainState.YYMMDateBox, &MainState.SisuMemoriBox})
            EXPECT_EQ(GetSettingColor(ciChartBkMemori), PixelOf(*strip, strip->Width() / 2, strip->Height() / 2));

        // The memo: two lines at 65 % / 15 % of the chart, in its colour (grey when that is
        // the chart background).
        TColor memo = GetSettingColor(ciChartMemoStr);
        if (memo == GetSettingColor(ciChartBk)) memo = 0x808080;
        const int x = chart.Width() * 65 / 100;
        const int y = chart.Height() * 15 / 100;
        EXPECT_GT(MainState.TextBoxWidth, 0);
        EXPECT_GT(MainState.TextBoxHeight, 20);  // two lines, not three
        EXPECT_LT(MainState.TextBoxHeight, 40);
        EXPECT_TRUE(HasColorIn(chart, TRect{x, y, x + MainState.TextBoxWidth, y + MainState.TextBoxHeight}, memo));
        // The history has the issue.
        ASSERT_EQ(1, MainState.PopupMenuRireki.Count());
        EXPECT_EQ("D/見本水産 [6Q1301]", MainState.PopupMenuRireki.Items[0].Caption);
        form.close();
    }
}

// The paint events only show the images: the chart is drawn once after the window is
// first shown, by each call of FormPaint (unless suppressed or skipped once) and by a
// resize, never by a repaint or a grab.
TEST_F(ChartRender, PaintEventsOnlyShowTheImages) {
    Settings = TSettingsRec{};
    CountRedraws();
    {
        TMainForm form;
        Settings.SgnUser1Flag = false;  // the sample simulation's trades lay the page out once more
        form.LoadStartIssue();
        form.resize(800, 600);
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(1, Passes);
        EXPECT_FALSE(MainState.Controls.MenusDisabled);
        EXPECT_TRUE(form.mnSetteiMenu->isEnabled());
        form.grab();
        form.repaint();
        MainWindowServices().UpdateChartImages();
        QApplication::processEvents();
        EXPECT_EQ(1, Passes);
        MainState.SuppressPaint = 1;
        form.FormPaint();
        EXPECT_EQ(1, Passes);
        MainState.SuppressPaint = 0;
        MainState.ChildFormsClosing = true;
        form.FormPaint();
        EXPECT_EQ(1, Passes);
        form.FormPaint();
        EXPECT_EQ(2, Passes);
        // A resize lays the window out again and redraws at the new size.
        const int32_t width = MainState.ChartBox.Width();
        form.resize(1000, 700);
        QApplication::processEvents();
        EXPECT_EQ(3, Passes);
        EXPECT_EQ(width + 200, MainState.ChartBox.Width());
        EXPECT_EQ(MainState.ChartBox.Width(), form.Controls[TMainControl::ChartBox]->width());
    }
}

// The program's own start on the sample folder shows the first issue as candles: rising
// bodies in colour 13 and falling ones in colour 14 between the rows of open and close,
// volume bars in colour 15 under them and price labels in the scale strip.
TEST_F(ChartRender, FirstSampleIssueIsACandlestickChart) {
    {
        TMainForm form;
        Settings.SgnUser1Flag = false;  // no simulation line across the candles
        form.LoadStartIssue();
        Settings.UserChart1Flag = MainState.mnUserChart[1] = false;  // nor the user chart's band
        form.resize(1000, 700);
        form.show();
        QApplication::processEvents();
        form.grab();
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            MainState.ChartBox.Image().save(QString::fromLocal8Bit(dir) + QStringLiteral("/candles.png"));

        const TBitmap& chart = MainState.ChartBox;
        const TColor bk = GetSettingColor(ciChartBk);
        const TColor up = GetSettingColor(13), dn = GetSettingColor(14), deki = GetSettingColor(15);
        ASSERT_NE(bk, up);
        ASSERT_NE(bk, dn);
        ASSERT_NE(bk, deki);
        ASSERT_TRUE(MainState.mnDispDekidaka);
        ASSERT_GT(ScaleRange, 0.0f);

        // Walk the shown bars as the price pane does and check a few well-shaped ones in
        // the left half (the memo sits on the right).
        const int32_t w = CandleDotWidth();
        int32_t hl = 0, hr = 0;
        BarHalfWidths(w, hl, hr);
        int32_t x = MainState.ChartRect.Left;
        const int32_t baseY = VolumePaneBottom + MainState.ChartRect.Top;
        int risingChecked = 0, fallingChecked = 0, volumeChecked = 0;
        for (int32_t i = MainState.DispStartDno; i <= MainState.DispEndDno; ++i) {
            const TKabukaRec& b = KabukaData->Rec[i];
            if (b.Open <= 0.0f) continue;
            if (i >= Settings.RangeStartDno) x += w;
            if (i <= Settings.RangeStartDno || x > chart.Width() / 2) continue;
            const int32_t yO = PriceToY(b.Open), yC = PriceToY(b.Close);
            // Most rows of the body's left edge are in the bar colour (the dotted scale
            // lines, drawn after the bars, cross some of them).
            const int32_t top = std::min(yO, yC), bottom = std::max(yO, yC);
            if (bottom - top >= 6) {
                const TColor want = b.Close > b.Open ? up : dn;
                int inColour = 0;
                for (int32_t r = top + 1; r < bottom - 1; ++r)
                    if (PixelOf(chart, x - hl, r) == want) ++inColour;
                EXPECT_GT(inColour, (bottom - top - 2) / 2) << "bar " << i;
                ++(b.Close > b.Open ? risingChecked : fallingChecked);
            }
            if (DekidakaToY(b.Dekidaka) < baseY - 8) {
                EXPECT_EQ(deki, PixelOf(chart, x, baseY - 5)) << "bar " << i;
                ++volumeChecked;
            }
        }
        EXPECT_GT(risingChecked, 3);
        EXPECT_GT(fallingChecked, 3);
        EXPECT_GT(volumeChecked, 3);

        // Price labels in the strip beside the price pane.
        const TBitmap& strip = MainState.ChartMemoriBox;
        const TColor stripBk = GetSettingColor(ciChartBkMemori);
        int ink = 0;
        for (int y = PricePaneTop; y < PricePaneBottom; ++y)
            for (int sx = 0; sx < strip.Width(); ++sx)
                if (PixelOf(strip, sx, y) != stripBk) ++ink;
        EXPECT_GT(ink, 100);
        form.close();
    }
}

// On weekly bars the MACD ran down into the pane below: whatever a pane's values, its lines
// stay in its own rows.
TEST_F(ChartRender, WeeklyIndicatorLinesStayInTheirOwnPanes) {
    {
        TMainForm form;
        Settings.AshiKind = 1;
        Settings.MaxSisu = Settings.ShuashiMaxSisu = 4;
        const int32_t kinds[] = {11, 29, 12, 7};
        for (int32_t p = 1; p <= 4; ++p) Settings.SisuKinds[p] = kinds[p - 1];
        // Colours found nowhere else, one per pane line (slots 58.., three a pane).
        auto lineColour = [](int32_t p, int32_t l) { return RGB(3 + 40 * p, 7 + 60 * l, 201); };
        for (int32_t p = 1; p <= 4; ++p)
            for (int32_t l = 1; l <= 3; ++l)
                SetSettingColor(static_cast<uint8_t>(58 + 3 * (p - 1) + (l - 1)), lineColour(p, l));
        form.LoadStartIssue();
        form.resize(1600, 1000);
        form.show();
        QApplication::processEvents();
        form.grab();
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            MainState.SisuBox.Image().save(QString::fromLocal8Bit(dir) + QStringLiteral("/weekly_panes.png"));

        const TBitmap& sisu = MainState.SisuBox;
        ASSERT_GT(sisu.Height(), 100);
        for (int32_t p = 1; p <= 4; ++p) {
            const TRect own = SisuPaneRect(p, sisu.Width());
            int inside = 0, outside = 0;
            for (int32_t l = 1; l <= 3; ++l) {
                const QColor want = TColorToQColor(lineColour(p, l));
                for (int y = 0; y < sisu.Height(); ++y)
                    for (int x = 0; x < sisu.Width(); ++x) {
                        if (sisu.Image().pixelColor(x, y) != want) continue;
                        ++(y >= own.Top && y < own.Bottom ? inside : outside);
                    }
            }
            EXPECT_GT(inside, 50) << "pane " << p << " draws its lines";
            EXPECT_EQ(outside, 0) << "pane " << p;
        }
        form.close();
    }
}

// An indicator pane that scales itself to its values covers them: on the weekly and
// monthly bars of the first sample issue at 1600x1000 (where the MACD ran to twice its top
// label), each such kind's entry, drawn again without the panes' clip, keeps its lines
// between the rows of its top and bottom labels (one pane unit above and below the
// reference row), give or take the pen. (Panes on fixed reference levels, such as RSI's
// 75/50/25, draw 0..100 over four units by design.)
TEST_F(ChartRender, SelfScaledPanesCoverTheirValuesOnWeeklyAndMonthlyBars) {
    // Monthly bars: there the MACD stays above 0 over the bars that set its scale, which
    // read 150 / 77 / 4 with 77 on the zero line.
    struct {
        uint8_t Ashi;
        int32_t Kinds[6];
    } const cases[] = {{1, {11, 12, 29, 31, 16, 20}}, {2, {11, 12, 0, 0, 0, 0}}};
    auto lineColour = [](int32_t p, int32_t l) { return RGB(3 + 40 * p, 7 + 60 * l, 201); };
    for (const auto& c : cases) {
        const uint8_t ashi = c.Ashi;
        const int32_t* group = c.Kinds;
        SCOPED_TRACE(ashi == 1 ? "weekly" : "monthly");
        TMainForm form;
        Settings.AshiKind = ashi;
        Settings.MaxSisu = Settings.ShuashiMaxSisu = 6;
        for (int32_t p = 1; p <= 6; ++p) Settings.SisuKinds[p] = group[p - 1];
        for (int32_t p = 1; p <= 6; ++p)
            for (int32_t l = 1; l <= 3; ++l)
                SetSettingColor(static_cast<uint8_t>(58 + 3 * (p - 1) + (l - 1)), lineColour(p, l));
        form.LoadStartIssue();
        // User chart A's graph area would stand left of the panes and hide the first of the
        // few monthly bars, whose lines this checks.
        Settings.UserChart1Flag = MainState.mnUserChart[1] = false;
        form.resize(1600, 1000);
        form.show();
        QApplication::processEvents();
        form.grab();

        TBitmap& sisu = MainState.SisuBox;
        ASSERT_GT(sisu.Height(), 100);
        const double unit = SisuStepPixels * MainState.ScalePen;
        for (int32_t p = 1; p <= 6; ++p) {
            const int32_t kind = group[p - 1];
            if (kind == 0) continue;
            sisu.Canvas().Brush.Color = clWhite;
            sisu.Canvas().FillRect(TRect{0, 0, sisu.Width(), sisu.Height()});
            TSisuPaneArgs args = SisuKindArgs(kind, MainState.DispStartDno, MainState.DispEndDno,
                                              SisuDrawChart, &sisu.Canvas(), SisuPaneTop(p), p);
            args.IssueIndex = MainState.MeigaraIndex;
            CallSisuEntry(kind, args);
            const int32_t y = SisuPaneTop(p);
            const int32_t top = y - static_cast<int32_t>(std::lround(unit)) - 3;
            const int32_t bottom = y + static_cast<int32_t>(std::lround(unit)) + 3;
            int inside = 0, outside = 0, lowest = sisu.Height(), highest = 0;
            for (int32_t l = 1; l <= 3; ++l) {
                const QColor want = TColorToQColor(lineColour(p, l));
                for (int yy = 0; yy < sisu.Height(); ++yy)
                    for (int x = 0; x < sisu.Width(); ++x) {
                        if (sisu.Image().pixelColor(x, yy) != want) continue;
                        lowest = std::min(lowest, yy);
                        highest = std::max(highest, yy);
                        ++(yy >= top && yy <= bottom ? inside : outside);
                    }
            }
            if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
                sisu.Image().save(QString::fromLocal8Bit(dir) +
                                  QStringLiteral("/period%1_kind_%2.png").arg(ashi).arg(kind));
            EXPECT_GT(inside, 50) << "kind " << kind << " draws its lines";
            EXPECT_EQ(outside, 0) << "kind " << kind << " rows " << lowest << ".." << highest
                                  << " scale " << top << ".." << bottom;
        }
        form.close();
    }
}

// The first sample issue's trend line and day-count set appear on its chart, and the line
// goes when the line display is switched off (the set stays with its own display).
TEST_F(ChartRender, FirstSampleIssueShowsItsDrawnLinesWhileTheLineDisplayIsOn) {
    Settings = TSettingsRec{};
    {
        TMainForm form;
        form.LoadStartIssue();
        EXPECT_TRUE(MainState.mnLineDisp);
        EXPECT_TRUE(MainState.mnDispTatiai);
        form.resize(900, 700);
        form.show();
        QApplication::processEvents();
        const TBitmap& chart = MainState.ChartBox;
        const TRect all{0, 0, chart.Width(), chart.Height()};
        if (const char* dir = std::getenv("QUELBA_SHOT_DIR"))
            chart.Image().save(QString::fromLocal8Bit(dir) + QStringLiteral("/chart_lines.png"));
        EXPECT_TRUE(HasColorIn(chart, all, kSampleLineColor));
        EXPECT_TRUE(HasColorIn(chart, all, kSampleHigaraColor));
        EXPECT_EQ(1, MeigaraList->Rec[1].HasLine);

        form.mnLineDispClick();
        EXPECT_FALSE(MainState.mnLineDisp);
        EXPECT_FALSE(Settings.DispLineFlag);
        QApplication::processEvents();
        EXPECT_FALSE(HasColorIn(chart, all, kSampleLineColor));
        EXPECT_TRUE(HasColorIn(chart, all, kSampleHigaraColor));
        form.mnLineDispClick();
        QApplication::processEvents();
        EXPECT_TRUE(HasColorIn(chart, all, kSampleLineColor));
        form.close();
    }
}
