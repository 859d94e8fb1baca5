// Kalman smoothing and E-ROC: the filter against the local-level recursions worked by
// hand, the normalisation, and the E-ROC's first bars and value bands.
#include "indicators/eroc.h"
#include "indicators/kalman.h"

#include "sisu_pane_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

class KalmanEroc : public SisuPaneEnv {
protected:
    // Takes a plain function pointer, so the lambdas passed in cannot capture. The four prices of
    // a bar are equal, and records past count keep their old contents; KabukaCount is what ends
    // the data.
    static void Closes(int32_t count, float (*close)(int32_t)) {
        for (int32_t i = 1; i <= count; ++i) {
            TKabukaRec& r = KabukaData->Rec[i];
            r.Date = "050301";
            r.Open = r.High = r.Low = r.Close = close(i);
        }
        KabukaCount = count;
    }
    // googletest builds a new fixture for each test, so this starts out all zero.
    TSisuSeries out{};
};

TEST_F(KalmanEroc, FilterFollowsTheLocalLevelRecursions) {
    // Level x with x(t) = x(t-1) + v, Var v = 0.5; y(t) = x(t) + w, Var w = 1.
    const float ys[5] = {10, 12, 11, 15, 14};
    // Observations are numbered from 1, like the states read back below.
    for (int t = 1; t <= 5; ++t) KalmanObs.Value[t] = ys[t - 1];
    TKalmanModel model;
    const double r = SetKalmanModel(model, 1, 1, 1);
    EXPECT_EQ(1.0, r);
    InitKalmanState(model, 1, 1, 11.0, 1.0);
    const TKalmanFit fit = KalmanFilterPass(model, r, 0.5, 0, 2, 1, 5, 5);
    const TKalmanStates& st = KalmanStates();
    // Step 1: Vp = 1.5, f = 2.5, K = 0.6, e = -1: x = 10.4, V = 0.6.
    EXPECT_FLOAT_EQ(11.0f, st.Xp[1]);
    EXPECT_FLOAT_EQ(1.5f, st.Vp[1]);
    EXPECT_FLOAT_EQ(10.4f, st.Xf[1]);
    EXPECT_FLOAT_EQ(0.6f, st.Vf[1]);
    // Step 2: Vp = 1.1, f = 2.1, K = 11/21, e = 1.6: x = 10.4 + 17.6/21, V = 11/21.
    EXPECT_FLOAT_EQ(static_cast<float>(10.4 + 17.6 / 21), st.Xf[2]);
    EXPECT_FLOAT_EQ(static_cast<float>(11.0 / 21), st.Vf[2]);
    // The rest and the likelihood, by the same recursions.
    double x = 11, v = 1, s2 = 0, sl = 0;
    // The same recursions in double, with x and v carried from step to step. Step 1 has e = -1 and
    // f = 2.5, so it adds 0.4 to s2 and log 2.5 to sl. The stored states are Singles, hence 1e-5
    // for them against 1e-9 or tighter for the fit.
    for (int t = 1; t <= 5; ++t) {
        const double vp = v + 0.5, f = vp + 1, k = vp / f, e = ys[t - 1] - x;
        x += k * e;
        v = vp - k * vp;
        s2 += e * e / f;
        sl += std::log(f);
        EXPECT_NEAR(x, st.Xf[t], 1e-5) << t;
    }
    EXPECT_NEAR(s2 / 5, fit.Sigma2, 1e-12);
    const double pi2 = 2 * 3.14159265358979323846;
    EXPECT_NEAR(-0.5 * (5 * (std::log(pi2 * s2 / 5) + 1) + sl), fit.LogLikelihood, 1e-9);
}

TEST_F(KalmanEroc, SmallMatricesInvertWithPivoting) {
    // A zero first pivot needs a row swap.
    double a[9] = {0, 2, 1, 1, 1, 0, 2, 0, 3};
    // The inversion overwrites its input, so the product needs this copy.
    const double orig[9] = {0, 2, 1, 1, 1, 0, 2, 0, 3};
    ASSERT_TRUE(InvertSmallMatrix(3, a));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double p = 0;
            for (int k = 0; k < 3; ++k) p += orig[i * 3 + k] * a[k * 3 + j];
            EXPECT_NEAR(i == j ? 1.0 : 0.0, p, 1e-12) << i << "," << j;
        }
    // The second row is twice the first: 1 x 4 - 2 x 2 = 0.
    double singular[4] = {1, 2, 2, 4};
    EXPECT_FALSE(InvertSmallMatrix(2, singular));
}

TEST_F(KalmanEroc, KalmanNeedsTwentyBarsAndLeavesThePeriodEmpty) {
    TSisuPaneArgs args = Args(SisuDrawSeriesFill, 1, 19);
    args.Period1 = 13;
    args.Series1 = &out;
    Closes(19, [](int32_t i) { return 100.0f + static_cast<float>(i % 5); });
    // A leftover value shows that the output is cleared even when there are too few bars to
    // calculate.
    out.Value[5] = 9;
    DispSisuKalman(args);
    for (float v : out.Value) ASSERT_EQ(0.0f, v);

    Closes(120, [](int32_t i) { return 100.0f + 10 * std::sin(i / 6.0f); });
    DispSisuKalman(args);
    for (int32_t b = 0; b <= 13; ++b) EXPECT_EQ(0.0f, out.Value[b]) << b;
    // A series of zeros would pass both checks in the loop, so at least one bar must differ from
    // 0.
    bool some = false;
    for (int32_t b = 14; b <= 120; ++b) {
        EXPECT_EQ(std::round(out.Value[b]), out.Value[b]);
        EXPECT_LE(std::fabs(out.Value[b]), 50.0f);
        some = some || out.Value[b] != 0;
    }
    EXPECT_TRUE(some);
}

TEST_F(KalmanEroc, KalmanNormalisesPricesAboveSixtyFiveThousand) {
    // Every price lies above 65,535: the bottom of the range is the issue's own lowest.
    Closes(300, [](int32_t i) { return 70000.0f + 50.0f * static_cast<float>(i); });
    TSisuPaneArgs args = Args(SisuDrawSeriesFill, 1, 300);
    args.Period1 = 5;
    args.Series1 = &out;
    DispSisuKalman(args);
    // The lowest price is 70,050 and the highest 85,000. Had 65,535 been taken as the bottom, the
    // first price would come out at 4,515 / 19,465 x 100 - 50, about -27, and miss the limit of
    // -45. Index 6 is the first bar past the period of 5.
    const float low = *std::min_element(out.Value + 6, out.Value + 301);
    const float high = *std::max_element(out.Value + 6, out.Value + 301);
    EXPECT_LT(low, -45.0f);
    EXPECT_GT(high, 45.0f);
}

TEST_F(KalmanEroc, KalmanPeriodMissing) {
    TSisuPaneArgs args = Args(SisuDrawChart, 1, 50);
    args.Series1 = &out;
    EXPECT_EQ(0, DispSisuKalman(args));
    int red = 0;
    for (int y = 200; y < 230; ++y)
        for (int x = 0; x < 400; ++x) red += (Pixel(x, y) & 0xFF) > 128;
    EXPECT_GT(red, 0);
}

TEST_F(KalmanEroc, ERocFirstBarsAndRatio) {
    Closes(60, [](int32_t i) { return 1000.0f + static_cast<float>((i * 37) % 23); });
    // The calculation gets a copy of its own, so the expected average below can be formed from
    // KabukaData untouched.
    std::unique_ptr<TSisuWorkCopy> copy = std::make_unique<TSisuWorkCopy>(*KabukaData);
    const TSisuCalcRange range{copy->Bars(), kIssue, 15, 60, 60};
    const TERocResult res = CalcSisuEROC(range, 10, 10, out);
    // 15 - 10 - 10 falls below 1, so the start becomes the longer period plus 1.
    EXPECT_EQ(11, res.First);
    // The average: the plain mean of bars 11..20, then alpha = 2 / 11.
    std::vector<long double> e(61, 0);
    long double a = 0;
    for (int32_t i = 11; i <= 20; ++i) a += KabukaData->Rec[i].Close;
    a /= 10;
    // The average is stored as a Single at each bar, while the recursion goes on in extended
    // precision; the expected values must round at the same place.
    e[20] = static_cast<float>(a);
    for (int32_t i = 21; i <= 60; ++i) {
        a += (KabukaData->Rec[i].Close - a) * (2.0L / 11);
        e[i] = static_cast<float>(a);
    }
    // The first average stands at bar 20 and the ratio looks 10 bars back, so bar 30 is the first
    // with a value.
    for (int32_t i = 0; i <= 29; ++i) EXPECT_EQ(0.0f, out.Value[i]) << i;
    for (int32_t i : {30, 41, 60})
        EXPECT_FLOAT_EQ(static_cast<float>(e[i] / e[i - 10] * 100), out.Value[i]) << i;
}

TEST(ERocBandTest, BandFromTheShownValues) {
    const struct {
        float max, min;
        // What counts is the larger distance from 100 on either side: 131 and 69 both lie 31 away
        // and give 60, while 25 away gives 40, 15 gives 20 and 5 gives 10.
        int32_t band;
    } cases[] = {{131, 100, 60}, {125, 95, 40}, {104, 97, 10}, {105, 95, 10},
                 {115, 100, 20}, {100, 69, 60}, {100, 85, 20}};
    for (const auto& c : cases) EXPECT_EQ(c.band, ERocBand(c.max, c.min)) << c.max << " " << c.min;
}

}  // namespace
