#include "indicators/sotai_ido.h"

#include "indicators/kabuka_ido.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pane_env.h"
#include "indicators/sisu_work_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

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

// The simple and latest-twice averages slide their window sum from bar to bar; the plain
// form sums each window afresh. Over a long random series with holes, ties, rescaled
// fractional closes after a rights-off and a period well past the bench's 6, the Singles
// must be the same.
TEST_F(SotaiIdo, SlidingAveragesMatchWindowsSummedAfresh) {
    constexpr int32_t kBars = 12000;
    std::mt19937 random(20241216);
    std::uniform_int_distribution<int> step(-12, 12);
    float close = 1000.0f;
    for (int32_t i = 1; i <= kBars; ++i) {
        TKabukaRec& b = KabukaData->Rec[i];
        close = std::max(50.0f, close + step(random));
        b.Date = "150301";
        b.Open = b.High = b.Low = close;
        b.Close = i % 89 == 0 ? 0.0f : close;  // some holes
    }
    KabukaData->Rec[6000].KenriDate = "150301";
    MainState.KenriList.Add("1301=20150301:1:30");  // closes before it become fractions
    KabukaCount = kBars;
    auto actual = std::make_unique<TSisuSeries>();
    auto work = std::make_unique<TSisuWorkCopy>(*KabukaData);
    for (const int32_t kind : {KabukaIdoSimple, KabukaIdoRecent}) {
        for (const int32_t p : {1, 6, 75}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", period " << p);
            TSisuPaneArgs a = SotaiArgs(SisuDrawMacroFill, kBars);
            a.IssueIndex = kIssue;
            work->Refresh();
            CalcSotaiIdoAverage(a, work->Bars(), p, kind, *actual);
            // The rescaled copy, as the calculation saw it.
            work->Refresh();
            ApplySisuKenriCloses(a.IssueIndex, p + 1, kBars, work->Bars(), p, p + 1);
            const TKabukaRec* c = work->Bars().Rec;
            ASSERT_NE(KabukaData->Rec[100].Close, c[100].Close);
            int32_t mismatches = 0;
            for (int32_t b = 0; b <= kBars; ++b) {
                const float expected = b > p ? WindowIdoValue(kind, c, c, b, p) : 0.0f;
                mismatches += expected != (*actual)[b];
            }
            EXPECT_EQ(0, mismatches);
        }
    }
}

}  // namespace
