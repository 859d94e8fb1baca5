#include "indicators/sotai_ido.h"

#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pane_env.h"

#include <gtest/gtest.h>

namespace {

class SotaiIdo : public SisuPaneEnv {
protected:
    void SetUp() override {
        SisuPaneEnv::SetUp();
        MainState.mnKabukaido = true;
        Settings.ChartKind = 0;
        SisuPeriodTable.KabukaIdoPeriod1 = 25;
    }
    static TSisuPaneArgs SotaiArgs(uint8_t use, int32_t end) {
        return SisuKindArgs(14, 1, end, use, &MainState.SisuBox.Canvas(), 200);
    }
};

TEST_F(SotaiIdo, AverageKinds) {
    SetCloses({5, 10, 20, 30});
    TSisuPaneArgs a = SotaiArgs(SisuDrawMacroFill, 4);
    TSisuSeries average;
    TSisuWorkCopy copy(*KabukaData);
    CalcSotaiIdoAverage(a, copy.Bars(), 2, 2, average);  // the latest close twice
    EXPECT_NEAR(50.0f / 3, average[3], 1e-4);            // closes 10, 20
    CalcSotaiIdoAverage(a, copy.Bars(), 2, 3, average);  // weights 2 and 1
    EXPECT_NEAR((2 * 30.0f + 20.0f) / 3, average[4], 1e-4);
    CalcSotaiIdoAverage(a, copy.Bars(), 2, 4, average);  // the first bar only seeds
    EXPECT_EQ(0.0f, average[3]);
    EXPECT_NEAR(2.0f / 3 * 30 + 1.0f / 3 * 15, average[4], 1e-4);
}

TEST_F(SotaiIdo, IndexSpansTheAverageRangeAndFlatClosesDrawNothing) {
    std::vector<float> closes;
    for (int k = 1; k <= 60; ++k) closes.push_back(100.0f + k);
    SetCloses(closes);
    SisuPeriodTable.SotaiIdoPeriod = 6;
    SisuPeriodTable.IdoKind = 1;
    DispSisuKabuSotaiIdo(SotaiArgs(SisuDrawMacroFill, 60));
    EXPECT_FLOAT_EQ(50.0f, (*KabuSotaiIdoSeries)[60]);
    // The lowest positive average after bar L = 7 is that of bar 8.
    EXPECT_FLOAT_EQ(-50.0f, (*KabuSotaiIdoSeries)[8]);
    EXPECT_NEAR(-50.0f + 100.0f * 10 / 52, (*KabuSotaiIdoSeries)[18], 1e-4);
    EXPECT_LT((*KabuSotaiIdoSeries)[3], -50.0f);  // no average yet

    // Use 3: only the high level set, at 40; the value at EndDno is 50.
    SisuHighLevelText = "40";
    EXPECT_EQ(2, DispSisuKabuSotaiIdo(SotaiArgs(SisuDrawLevelTest, 60)));

    SetCloses(std::vector<float>(60, 100.0f));
    SisuHighLevelText = "";
    DispSisuKabuSotaiIdo(SotaiArgs(SisuDrawChart, 60));
    for (int32_t i = 1; i <= 60; ++i) EXPECT_EQ(0.0f, (*KabuSotaiIdoSeries)[i]);
    for (int x = 0; x < 400; x += 7)
        for (int y = 0; y < 400; y += 3) ASSERT_EQ(kPaneBack, Pixel(x, y)) << x << "," << y;
}

TEST_F(SotaiIdo, OverlayAndFirstAverageAreNeeded) {
    SetCloses(std::vector<float>(60, 100.0f));
    SisuPeriodTable.SotaiIdoPeriod = 6;
    Settings.ChartKind = 8;
    EXPECT_EQ(0, DispSisuKabuSotaiIdo(SotaiArgs(SisuDrawChart, 60)));
    bool red = false;
    for (int x = 3; x < 200; ++x)
        for (int y = 208; y < 230; ++y) red = red || (Pixel(x, y) & 0xFF) > 150;
    EXPECT_TRUE(red);
}

}  // namespace
