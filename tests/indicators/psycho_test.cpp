#include "indicators/psycho.h"

#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pane_env.h"

#include <gtest/gtest.h>

namespace {

class Psycho : public SisuPaneEnv {
protected:
    static TSisuPaneArgs PsychoArgs(uint8_t use, int32_t end, int32_t period) {
        TSisuPaneArgs a = SisuKindArgs(5, 1, end, use, &MainState.SisuBox.Canvas(), 100);
        a.Period1 = period;
        return a;
    }
};

TEST_F(Psycho, PercentOfRisingCloses) {
    // Bars 2..13 against the bar before: 9 rises, 2 falls, 1 unchanged.
    SetCloses({100, 101, 102, 103, 102, 103, 104, 104, 105, 104, 105, 106, 107, 108});
    SisuPeriodTable.CycoloPeriod = 12;
    DispSisuPsycho(PsychoArgs(SisuDrawMacroFill, 14, 12));
    EXPECT_EQ(0.0f, (*PsychoSeries)[12]);
    EXPECT_FLOAT_EQ(75.0f, (*PsychoSeries)[13]);
    EXPECT_FLOAT_EQ(75.0f, (*PsychoSeries)[14]);  // bar 2's rise out, bar 14's in
    // A period outside 1..50 counts 12 bars.
    PsychoSeries->Clear();
    DispSisuPsycho(PsychoArgs(SisuDrawMacroFill, 14, 60));
    EXPECT_FLOAT_EQ(75.0f, (*PsychoSeries)[13]);
    EXPECT_EQ(12, PsychoPeriodUsed(-1));
    EXPECT_EQ(50, PsychoPeriodUsed(50));
}

TEST_F(Psycho, WhiteCandleCountAddsToTheComposite) {
    std::vector<float> closes(40, 200.0f);
    SetCloses(closes);
    for (int32_t i = 1; i <= 40; ++i) KabukaData->Rec[i].Open = 190.0f;  // all white
    SisuPeriodTable.CycoloPeriod = 12;
    DispSisuPsycho2(PsychoArgs(SisuDrawPrecalc, 40, 12));
    EXPECT_FLOAT_EQ(12.0f, (*PsychoSeries)[30]);
    EXPECT_NEAR(99.96f, (*SumSisuSeries)[30], 1e-3);
    // Six white of the last twelve add nothing.
    for (int32_t i = 1; i <= 40; i += 2) KabukaData->Rec[i].Open = 210.0f;
    SumSisuSeries->Clear();
    DispSisuPsycho2(PsychoArgs(SisuDrawPrecalc, 40, 12));
    EXPECT_FLOAT_EQ(6.0f, (*PsychoSeries)[30]);
    EXPECT_NEAR(0.0f, (*SumSisuSeries)[30], 1e-4);
}

TEST_F(Psycho, ZeroSettingShowsTheMessageAndLineSitsOnTheScale) {
    SisuPeriodTable.CycoloPeriod = 0;
    EXPECT_EQ(0, DispSisuPsycho(PsychoArgs(SisuDrawChart, 40, 12)));
    bool red = false;
    for (int x = 3; x < 200; ++x)
        for (int y = 108; y < 130; ++y) red = red || (Pixel(x, y) & 0xFF) > 150;
    EXPECT_TRUE(red);

    // Alternating closes: 50 % on every bar, drawn at the base (two units below PaneY).
    MainState.SisuBox.Canvas().FillRect(TRect{0, 0, 400, 400});
    std::vector<float> closes;
    for (int k = 0; k < 100; ++k) closes.push_back(k % 2 ? 110.0f : 100.0f);
    SetCloses(closes);
    SisuPeriodTable.CycoloPeriod = 12;
    SetSettingColor(58, RGB(0, 220, 0));
    DispSisuPsycho(PsychoArgs(SisuDrawChart, 100, 12));
    // base = 100 - 25 + 150 - 25 = 200; 50 % at k = 1 px a unit... 50 x 2 = 100 px above.
    EXPECT_EQ(RGB(0, 220, 0), Pixel(60, 100));
}

}  // namespace
