// An issue of the sample program folder, stepped by one bar with RSI and MACD panes shown:
// each pane's new segment lies between X - DotW and X in the pane's own rows. The image is
// saved beside the test program to be looked at.
#include "data/chart_globals.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/price_model.h"
#include "indicators/sample_issue_render.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_step.h"
#include "state/kaso_trade.h"
#include "state/main_state.h"

#include <QCoreApplication>

#include <cstdlib>
#include <memory>

namespace {

class SisuStepRender : public SampleIssueRender {
protected:
    void SetUp() override {
        SampleIssueRender::SetUp();
        savedKaso_ = std::make_unique<TKasoTradeState>(KasoTradeState);
    }
    void TearDown() override {
        KasoTradeState = *savedKaso_;
        SampleIssueRender::TearDown();
        InitMainState();
    }
    static bool ColourInBox(TColor c, int x0, int x1, int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (MainState.SisuBox.Canvas().Pixels(x, y) == c) return true;
        return false;
    }

    std::unique_ptr<TKasoTradeState> savedKaso_;
};

TEST_F(SisuStepRender, RsiAndMacdPanesGainTheirNewSegment) {
    const int32_t bars = LoadSampleIssue(false);
    ASSERT_GT(bars, 120);

    // Two panes, RSI over MACD, on a 600 x 420 image.
    Settings.MaxSisu = 2;
    Settings.SisuPaneMode = 2;
    Settings.SisuKinds[1] = 7;
    Settings.SisuKinds[2] = 11;
    constexpr TColor kRsi = RGB(255, 0, 0);
    constexpr TColor kMacd = RGB(0, 255, 0);
    SetSettingColor(58, kRsi);
    SetSettingColor(61, kMacd);
    constexpr int kHeight = 420;
    MainState.SisuBox = TBitmap(600, kHeight);
    MainState.SisuMemoriBox = TBitmap(60, kHeight);
    MainState.SisuBox.Canvas().Brush.Color = clBlack;
    MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 600, kHeight});
    MainState.SisuRect = TRect{0, 0, 600, kHeight};
    MainState.ScaleX = MainState.ScaleY = MainState.ScalePen = 1.0f;
    SisuStepPixels = kHeight / 7.0f - 0.1f;

    // The virtual trade shows the last 100 bars; the series are filled up to the new bar.
    KasoTradeState.NowDno = 1;
    KasoTradeState.Trades[1].StartDno = bars - 100;
    Settings.RangeStartDno = bars - 100;
    Settings.RangeEndDno = bars;
    for (int32_t kind : {7, 11}) {
        const TSisuPaneArgs args = SisuKindArgs(kind, 1, bars, 7, nullptr);
        ASSERT_GT(args.Period1, 0) << kind;
        CallSisuEntry(kind, args);
        ASSERT_NE((*args.Series1)[bars], 0.0f) << kind;
    }

    constexpr int32_t kDotW = 6;
    constexpr int32_t kX = 500;
    StepKasoSisuPanes(bars, kDotW, kX);
    const QString shot = QCoreApplication::applicationDirPath() + QStringLiteral("/sisu_step.png");
    MainState.SisuBox.Image().save(shot);

    const int unit = static_cast<int>(SisuStepPixels);
    EXPECT_TRUE(ColourInBox(kRsi, kX - kDotW, kX, 0, 3 * unit));
    EXPECT_TRUE(ColourInBox(kMacd, kX - kDotW, kX, 3 * unit, kHeight - 1));
    // Nothing else of the panes was drawn.
    EXPECT_FALSE(ColourInBox(kRsi, 0, kX - kDotW - 1, 0, kHeight - 1));
    EXPECT_FALSE(ColourInBox(kMacd, kX + 1, 599, 0, kHeight - 1));
}

}  // namespace
