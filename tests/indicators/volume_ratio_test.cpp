#include "indicators/volume_ratio.h"

#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pane_env.h"
#include "indicators/sisu_work_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

class VolumeRatio : public SisuPaneEnv {
protected:
    static void SetBars(const std::vector<float>& closes, const std::vector<float>& volumes) {
        SetCloses(closes);
        for (size_t k = 0; k < volumes.size(); ++k) KabukaData->Rec[k + 1].Dekidaka = volumes[k];
    }
    static void Run(int32_t n, int32_t end) {
        TSisuPaneArgs vr = SisuKindArgs(3, 1, end, SisuDrawMacroFill, nullptr);
        vr.Period1 = n;
        vr.Period2 = vr.Period3 = 0;
        DispSisuVR(vr);
        TSisuPaneArgs wvr = SisuKindArgs(4, 1, end, SisuDrawMacroFill, nullptr);
        wvr.Period1 = n;
        wvr.Period2 = wvr.Period3 = 0;
        DispSisuWVR(wvr);
    }
};

TEST_F(VolumeRatio, RisingFallingAndUnchangedCloses) {
    struct {
        const char* name;
        float step;  // close change per bar
        float vr;
        float wvr;
    } const cases[] = {
        {"rising", 1.0f, 100.0f, 100.0f},
        {"falling", -1.0f, 0.0f, -100.0f},
        {"unchanged", 0.0f, 50.0f, -100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> closes;
        for (int k = 0; k < 40; ++k) closes.push_back(500.0f + c.step * k);
        SetBars(closes, std::vector<float>(40, 1000.0f));
        Run(5, 40);
        EXPECT_FLOAT_EQ(c.vr, (*VrSeries1)[30]);
        EXPECT_FLOAT_EQ(c.wvr, (*WvrSeries1)[30]);
    }
}

TEST_F(VolumeRatio, MixedWindowByHand) {
    // Bars 7..10 against the bar before: up 100, unchanged 200, down 300, up 400.
    SetBars({10, 10, 10, 10, 10, 10, 11, 11, 10, 12}, {50, 50, 50, 50, 50, 50, 100, 200, 300, 400});
    Run(4, 10);
    EXPECT_FLOAT_EQ(100.0f * (100 + 100 + 400) / 1000, (*VrSeries1)[10]);
    EXPECT_FLOAT_EQ(0.0f, (*WvrSeries1)[10]);  // (100 - 200 - 300 + 400) / 1000
    // Bars 6..9: 0 (unchanged, 50), +100, =200, -300 of 650: (100 - 50 - 200 - 300) / 650.
    EXPECT_FLOAT_EQ(-69.0f, (*WvrSeries1)[9]);  // -69.23 as a whole number
}

TEST_F(VolumeRatio, LevelTestStopsTheLineAtItsBar) {
    std::vector<float> closes;
    for (int k = 0; k < 40; ++k) closes.push_back(500.0f + k);
    SetBars(closes, std::vector<float>(40, 1000.0f));
    TSisuPaneArgs a = SisuKindArgs(3, 1, 40, SisuDrawLevelTest, nullptr);
    a.Period1 = 5;
    a.Period2 = 9;
    a.Period3 = 0;
    a.Window = 10;
    SisuHighLevelText = "90";
    EXPECT_EQ(2, DispSisuVR(a));  // 100 at bar 30
    // Each line stops after bar 30, as a calculation that tests as it goes would.
    EXPECT_FLOAT_EQ(100.0f, (*VrSeries1)[30]);
    EXPECT_EQ(0.0f, (*VrSeries1)[31]);
    EXPECT_FLOAT_EQ(100.0f, (*VrSeries2)[30]);
    EXPECT_EQ(0.0f, (*VrSeries2)[40]);
}

TEST_F(VolumeRatio, ZeroVolumeGetsNoValueAndPeriodMessage) {
    std::vector<float> closes;
    for (int k = 0; k < 40; ++k) closes.push_back(500.0f + (k % 3));
    std::vector<float> volumes(40, 1000.0f);
    volumes[29] = 0;  // bar 30
    SetBars(closes, volumes);
    Run(5, 40);
    EXPECT_EQ(0.0f, (*VrSeries1)[30]);
    EXPECT_EQ(0.0f, (*WvrSeries1)[30]);
    EXPECT_NE(0.0f, (*VrSeries1)[31]);

    TSisuPaneArgs a = SisuKindArgs(3, 1, 40, SisuDrawChart, &MainState.SisuBox.Canvas(), 100);
    a.Period1 = a.Period2 = a.Period3 = 0;
    EXPECT_EQ(0, DispSisuVR(a));
    bool red = false;
    for (int x = 3; x < 200; ++x)
        for (int y = 108; y < 130; ++y) red = red || (Pixel(x, y) & 0xFF) > 150;
    EXPECT_TRUE(red);
}


// A Wako window whose volumes add up to nothing at a bar with volume (negative volumes in
// a damaged file) ends the calculation there: the bars before keep their values, the bar
// and those after it stay clear. The bar falls on each place of the four-bar steps, in
// both forms.
TEST_F(VolumeRatio, WakoWindowWithoutTotalEndsTheCalculationAtItsBar) {
    for (const int32_t bad : {29, 30, 31, 32}) {
        for (const TVrForm form : {TVrForm::Widest, TVrForm::TwoLane}) {
            SCOPED_TRACE(testing::Message() << bad << (form == TVrForm::Widest ? " widest" : ""));
            std::vector<float> closes, volumes(40, 1000.0f);
            for (int k = 0; k < 40; ++k) closes.push_back(500.0f + (k % 3));
            volumes[bad - 3] = 3000.0f;   // bar bad - 1: 3000 - 1000
            volumes[bad - 2] = -1000.0f;  // bar bad: -1000 + 1000
            SetBars(closes, volumes);
            TSisuPaneArgs a = SisuKindArgs(4, 1, 40, SisuDrawMacroFill, nullptr);
            TSisuWorkCopy copy(*KabukaData);
            TSisuSeries out;
            std::fill(out.Value, out.Value + SisuSeriesLast + 1, 7.0f);  // left over
            EXPECT_THROW(CalcSisuWVR(a, copy.Bars(), 2, out, nullptr, form), EDivByZero);
            EXPECT_NE(0.0f, out.Value[bad - 1]);
            for (int32_t i = bad; i <= SisuSeriesLast; ++i) ASSERT_EQ(0.0f, out.Value[i]) << i;
            for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(0.0f, out.Value[i]) << i;
        }
    }
}



// The pane computes its lines one after the other on one working copy, refreshed after a
// line only when that line rescaled it: each line must come out as from the caller's bars.
TEST_F(VolumeRatio, EachLineOfThePaneComputesFromTheCallersBars) {
    auto expected = std::make_unique<TSisuSeries>();
    for (const bool mark : {true, false}) {
        SCOPED_TRACE(mark ? "rights-off" : "none");
        RandomPaneBars(mark ? std::initializer_list<int32_t>{149, 150} : std::initializer_list<int32_t>{}, false);
        for (const int32_t kind : {3, 4}) {
            TSisuPaneArgs a = SisuKindArgs(kind, 1, 300, SisuDrawMacroFill, nullptr);
            a.IssueIndex = kIssue;
            a.Period1 = 9;
            a.Period2 = 26;
            a.Period3 = 5;
            CallSisuEntry(kind, a);
            const int32_t periods[3] = {9, 26, 5};
            TSisuSeries* const series[3] = {a.Series1, a.Series2, a.Series3};
            for (int32_t k = 0; k < 3; ++k) {
                TSisuWorkCopy copy(*KabukaData);
                bool rescaled = false;
                if (kind == 3)
                    CalcSisuVR(a, copy.Bars(), periods[k], *expected, &rescaled);
                else
                    CalcSisuWVR(a, copy.Bars(), periods[k], *expected, &rescaled);
                EXPECT_EQ(mark, rescaled);
                int32_t differ = 0;
                for (int32_t i = 0; i <= 300; ++i)
                    differ += expected->Value[i] != series[k]->Value[i];
                EXPECT_EQ(0, differ) << "kind " << kind << ", line " << k + 1;
            }
        }
    }
}

}  // namespace
