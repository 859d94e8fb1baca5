#include "indicators/sisu_scale.h"

#include "data/chart_globals.h"
#include "core/color_table.h"
#include "core/sisu_periods.h"
#include "state/settings_record.h"
#include "state/main_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr TColor kLabel = RGB(0, 0, 200);
constexpr TColor kTitle = RGB(200, 0, 0);
constexpr TColor kLine = RGB(0, 200, 200);
constexpr int32_t kY = 100;  // the pane's middle row

class SisuScale : public ::testing::Test {
protected:
    void SetUp() override {
        savedSettings = std::make_unique<TSettingsRec>(Settings);
        savedUnit = SisuStepPixels;
        savedPeriods = SisuPeriodTable;
        savedScalePen = MainState.ScalePen;
        InitMainState();
        MainState.SisuBox.SetSize(300, 200);
        SisuStepPixels = 30.4f;  // one unit rounds to 30
        MainState.ScalePen = 1.0f;
        Settings.AshiKind = 0;
        Settings.SimMaxDispSumSisu = 0;
        Settings.SimShuashiMaxDispSumSisu = 0;
        Settings.SisuMemoriFontSize = 8;
        Settings.FontSize = 9;
        Settings.FontStyle = 0;
        SetSettingColor(36, kLabel);
        SetSettingColor(11, kTitle);
        SetSettingColor(7, kLine);
        // Normal display: pane 1's middle row is 61 rows below the chart top.
        Settings.DispMode = 8;
        MainState.ChartRect = TRect{0, kY - 61, 300, 200};
        MainState.DataAreaRect = TRect{0, 0, 0, 0};
    }
    void TearDown() override {
        Settings = *savedSettings;
        SisuStepPixels = savedUnit;
        SisuPeriodTable = savedPeriods;
        FreeMainState();
        MainState.ScalePen = savedScalePen;
    }

    // The rows (first, last) and columns (first, last) of the pixels tinted with a colour's
    // strongest channel (text is smoothed, so glyphs rarely hit the colour exactly), or -1s.
    struct TInk {
        int top = -1, bottom = -1, left = -1, right = -1;
    };
    static int Channel(QRgb p, int k) { return k == 0 ? qRed(p) : k == 1 ? qGreen(p) : qBlue(p); }
    static TInk InkOf(const TBitmap& b, TColor colour, int fromY, int toY) {
        const QRgb want = TColorToQRgb(colour);
        int strong = 0;
        for (int k = 1; k < 3; ++k)
            if (Channel(want, k) > Channel(want, strong)) strong = k;
        TInk ink;
        const QImage& img = b.Image();
        for (int y = std::max(0, fromY); y < std::min(img.height(), toY); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                bool tinted = true;
                for (int k = 0; k < 3; ++k)
                    if (k != strong && Channel(p, strong) < Channel(p, k) + 60) tinted = false;
                if (!tinted) continue;
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
                if (ink.left < 0 || x < ink.left) ink.left = x;
                ink.right = std::max(ink.right, x);
            }
        }
        return ink;
    }

    // First and last rows holding the exact colour (lines are drawn without smoothing).
    static TInk RowsOf(const TBitmap& b, TColor colour, int fromY, int toY) {
        const QRgb want = TColorToQRgb(colour) & 0xFFFFFF;
        TInk ink;
        const QImage& img = b.Image();
        for (int y = std::max(0, fromY); y < std::min(img.height(), toY); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == want) {
                    if (ink.top < 0) ink.top = y;
                    ink.bottom = y;
                }
        return ink;
    }

    TBitmap pane{300, 200};
    TBitmap strip{60, 200};
    std::unique_ptr<TSettingsRec> savedSettings;
    float savedUnit = 0;
    TSisuPeriodTable savedPeriods{};
    float savedScalePen = 1;
};

TEST_F(SisuScale, LabelsStandRightAlignedOnTheThreeRowsAndTheTitleAbove) {
    DrawSisuScale(true, std::string("RSI(9/14/0)"), false, &pane.Canvas(), &strip.Canvas(), kY, 1,
                  7, "  100", "   50", "    0");
    // Each label is centred on its row: y - 30, y and y + 30.
    for (int row : {kY - 30, kY, kY + 30}) {
        SCOPED_TRACE(row);
        const TInk ink = InkOf(strip, kLabel, row - 15, row + 15);
        ASSERT_GE(ink.top, 0);
        EXPECT_LE(std::abs((ink.top + ink.bottom) / 2 - row), 3);
        EXPECT_GE(ink.right, 60 - 2 - 8);  // ends near the strip's right edge
        EXPECT_LT(ink.right, 60 - 2);
    }
    // The title is on the pane, its top at y - 8, from x = 2.
    const TInk title = InkOf(pane, kTitle, 0, 200);
    ASSERT_GE(title.top, 0);
    EXPECT_GE(title.top, kY - 8);
    EXPECT_LT(title.bottom, kY + 10);
    EXPECT_GE(title.left, 2);
    EXPECT_LT(title.left, 6);
    EXPECT_EQ(-1, InkOf(pane, kLabel, 0, 200).top);
}

TEST_F(SisuScale, CompositePanesHaveAGreenTitle) {
    Settings.SimMaxDispSumSisu = 2;
    DrawSisuScale(true, std::string("A"), false, &pane.Canvas(), &strip.Canvas(), kY, 2, 7, "", "", "");
    EXPECT_GE(InkOf(pane, clGreen, 0, 200).top, 0);
    pane = TBitmap(300, 200);
    Settings.AshiKind = 1;  // weekly bars count by their own number
    DrawSisuScale(true, std::string("A"), false, &pane.Canvas(), &strip.Canvas(), kY, 2, 7, "", "", "");
    EXPECT_EQ(-1, InkOf(pane, clGreen, 0, 200).top);
    EXPECT_GE(InkOf(pane, kTitle, 0, 200).top, 0);
}

TEST_F(SisuScale, WhatIsLeftOut) {
    const QImage blankStrip = strip.Image();
    // Kind 0 draws only the separator, one unit above the pane's middle row.
    DrawSisuScale(true, std::string("T"), false, &pane.Canvas(), &strip.Canvas(), kY, 1, 0, "1", "2", "3");
    const TInk line = RowsOf(pane, kLine, 0, 200);
    EXPECT_EQ(line.top, kY - 30);
    EXPECT_EQ(line.bottom, kY - 30);
    EXPECT_EQ(-1, InkOf(pane, kTitle, 0, 200).top);
    EXPECT_EQ(blankStrip, strip.Image());
    // Title only with no title; no canvases.
    DrawSisuScale(true, std::nullopt, true, &pane.Canvas(), &strip.Canvas(), kY, 1, 7, "1", "2", "3");
    DrawSisuScale(true, std::string("T"), false, nullptr, nullptr, kY, 1, 7, "1", "2", "3");
    EXPECT_EQ(-1, InkOf(pane, kTitle, 0, 200).top);
    EXPECT_EQ(blankStrip, strip.Image());

    // Hidden texts still leave the title; an empty title is blanks only.
    pane = TBitmap(300, 200);
    DrawSisuScale(false, std::string(""), false, &pane.Canvas(), &strip.Canvas(), kY, 1, 7, "1", "2", "3");
    EXPECT_EQ(blankStrip, strip.Image());
    EXPECT_EQ(-1, InkOf(pane, kTitle, 0, 200).top);
    DrawSisuScale(false, std::string("T"), true, &pane.Canvas(), &strip.Canvas(), kY, 1, 7, "1", "2", "3");
    EXPECT_GE(InkOf(pane, kTitle, 0, 200).top, 0);
    EXPECT_EQ(blankStrip, strip.Image());
}

TEST_F(SisuScale, PaneLinesAndTheRowTakenFromThePaneNumber) {
    // Pane 2 in the normal display: middle row 39 + round(5 x 30.4) = 191, whatever y says.
    DrawSisuScale(false, std::string("T"), false, &pane.Canvas(), &strip.Canvas(), 5, 2, 7, "", "", "");
    const TInk lines = RowsOf(pane, kLine, 0, 200);
    EXPECT_EQ(lines.top, 191 - 30);
    EXPECT_EQ(lines.bottom, 191);  // the 2-pixel middle line; the lower one is off the image
    EXPECT_EQ(RowsOf(pane, kLine, 190, 192).top, 190);
    // Outside the drawing modes: labels at the caller's row, no lines and no title.
    pane = TBitmap(300, 200);
    Settings.DispMode = 4;
    DrawSisuScale(true, std::string("T"), false, &pane.Canvas(), &strip.Canvas(), kY, 2, 7, "1", "2", "3");
    EXPECT_EQ(-1, RowsOf(pane, kLine, 0, 200).top);
    EXPECT_EQ(-1, InkOf(pane, kTitle, 0, 200).top);
    EXPECT_GE(InkOf(strip, kLabel, kY - 8, kY + 8).top, 0);
}

TEST_F(SisuScale, TitleFromThePeriodsWhenNoneIsGiven) {
    Settings.SisuKinds[1] = 7;
    SisuPeriodTable.RsiPeriods[0] = 9;
    TBitmap given(300, 200);
    DrawSisuScale(false, std::string("RSI(9/0/0)"), false, &given.Canvas(), nullptr, kY, 1, 7, "", "", "");
    DrawSisuScale(false, std::nullopt, false, &pane.Canvas(), nullptr, kY, 1, 7, "", "", "");
    EXPECT_EQ(given.Image(), pane.Image());
}

TEST_F(SisuScale, PaneScalesHalveMomentumOnDailyBarsAndSkipOwnScales) {
    Settings.SisuPaneMode = 2;
    Settings.MaxSisu = 2;
    Settings.SisuKinds[1] = 6;   // momentum: its own scale
    Settings.SisuKinds[2] = 21;  // moving-average momentum: halved
    Settings.SisuMem[21][1] = 100;
    Settings.SisuMem[21][2] = 0;
    Settings.SisuMem[21][3] = -100;
    DrawSisuPaneScales(true, &pane.Canvas(), &strip.Canvas(), 1, 0, 0, 0);
    TBitmap wantPane(300, 200), wantStrip(60, 200);
    DrawSisuScale(true, std::nullopt, false, &wantPane.Canvas(), &wantStrip.Canvas(), 0, 2, 21,
                  "   50", "    0", "  -50");
    EXPECT_EQ(wantStrip.Image(), strip.Image());
    EXPECT_EQ(wantPane.Image(), pane.Image());
    // Pane mode 0 draws nothing.
    Settings.SisuPaneMode = 0;
    TBitmap again(300, 200);
    DrawSisuPaneScales(true, &again.Canvas(), nullptr, 1, 0, 0, 0);
    EXPECT_EQ(-1, RowsOf(again, kLine, 0, 200).top);
}

}  // namespace
