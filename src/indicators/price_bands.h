#pragma once
// The overlays of the price pane that surround one average line: Bollinger bands (and the
// thermostat band), the envelope, the impulse-system channel, and the parabolic
// stop-and-reverse line. The line worker of kabuka_ido_draw.cpp runs them bar by bar
// over the same working copy as the line.
#include "data/price_model.h"
#include "platform/canvas.h"
#include "state/sisu_series.h"

#include <cstdint>

// Bollinger statistics at `bar` over the closes of bars bar - n + 1..bar: the simple mean
// and the sample deviation (n - 1 in the denominator); both 0 while bar <= n + 1. A
// period of 1 divides 0 by 0 and raises.
struct TBollingerStat {
    double Mean = 0.0;
    double Sigma = 0.0;
};
TBollingerStat BollingerStats(const TKabukaRec* work, int32_t bar, int32_t n);

// BollingerStats of the bars first..last in turn from running sums of the closes and their
// squares. The sums slide only where every sum they pass through is exact in double (the
// closes of the range are short enough binary fractions, as whole yen are), so
// they are the very sums each window would take; otherwise each bar sums its window again.
// Sliding statistics are worked out a block of bars ahead, so that the divisions and
// square roots of neighbouring bars run side by side.
class TBollingerWindow {
public:
    TBollingerWindow() = default;
    TBollingerWindow(const TKabukaRec* work, int32_t first, int32_t last, int32_t n);
    TBollingerStat At(int32_t bar) {
        if (bar < blockFirst_ || bar >= blockEnd_) return AtOutsideBlock(bar);
        TBollingerStat stat;
        stat.Mean = mean_[bar - blockFirst_];
        stat.Sigma = sigma_[bar - blockFirst_];
        return stat;
    }
    bool Slides() const { return slides_; }

private:
    static constexpr int32_t kBlock = 256;
    TBollingerStat AtOutsideBlock(int32_t bar);
    void FillBlock(int32_t bar);

    const TKabukaRec* work_ = nullptr;
    int32_t n_ = 0;
    int32_t first_ = 0;
    int32_t last_ = -1;
    bool slides_ = false;
    int32_t bar_ = -1;  // the bar whose window s1_ and s2_ hold
    double s1_ = 0.0;
    double s2_ = 0.0;
    int32_t blockFirst_ = 0;  // the statistics of bars blockFirst_..blockEnd_ - 1
    int32_t blockEnd_ = 0;
    double mean_[kBlock];
    double sigma_[kBlock];
};

// Wilder's parabolic stop-and-reverse, with the extreme point kept at a reversal.
struct TParabolicFactors {
    float Start = 0.02f;
    float Step = 0.02f;
    float Max = 0.2f;
};
class TParabolic {
public:
    // The first direction: long unless close[n] <= close[1].
    TParabolic(const TParabolicFactors& factors, bool startLong)
        : f_(factors), af_(factors.Start), long_(startLong) {}
    // The stop of the next processed bar. The first bar only sets the position: a long
    // one stops at its low with its high as extreme point, a short one the other way.
    float Step(float high, float low) {
        if (!started_) {
            started_ = true;
            sar_ = long_ ? low : high;
            ep_ = long_ ? high : low;
            return sar_;
        }
        // The turn and the new extreme come at random: selections, not branches. A turn
        // restarts the factor and stops at the old extreme; a new extreme accelerates.
        const float s = sar_ + af_ * (ep_ - sar_);
        const bool turn = long_ ? low < s : high > s;
        const float extreme = long_ ? high : low;
        const bool further = !turn && (long_ ? high > ep_ : low < ep_);
        const float faster = af_ + f_.Step;
        const float accelerated = faster >= f_.Max ? f_.Max : faster;
        af_ = turn ? f_.Start : (further ? accelerated : af_);
        sar_ = turn ? ep_ : s;
        ep_ = further ? extreme : ep_;
        long_ = long_ != turn;
        return sar_;
    }
    bool Long() const { return long_; }
    float Af() const { return af_; }
    float Ep() const { return ep_; }

private:
    void Accelerate();

    TParabolicFactors f_;
    float af_;
    bool long_;
    bool started_ = false;
    float sar_ = 0.0f;
    float ep_ = 0.0f;
};

struct TKabukaIdoArgs;

// The overlays of one line call: fed the processed bars in order with the line's values.
class TPriceOverlay {
public:
    // parabolic: the call runs in parabolic mode. draw: use 0 with a canvas. lineColor:
    // the call's line colour (the impulse channel draws its line itself). adjusts: the
    // rights-off rule applies (corrected display off).
    TPriceOverlay(const TKabukaIdoArgs& args, int32_t period, bool parabolic, bool draw,
                  TColor lineColor, bool adjusts);
    // Whether this call has anything to do.
    bool Active() const { return active_; }
    // Bars first..last of `work`, the line's values in series.
    void Bars(const TKabukaRec* work, int32_t first, int32_t last, const TSisuSeries& series);

private:
    enum class TBand { None, Inpulse, Bollinger, Envelope };
    void Points(int32_t bar, float average);
    void DrawBands(int32_t bar, bool kenriOk);
    void ParabolicBar(const TKabukaRec* work, int32_t bar, bool kenriOk);
    void ParabolicPositions(const TKabukaRec* work, int32_t first, int32_t last);
    void Segment(int32_t prevY, int32_t y);
    int32_t NextX(int32_t bar) const;

    const TKabukaIdoArgs& args_;
    int32_t n_;
    bool parabolic_;
    bool draw_;
    TColor lineColor_;
    bool adjusts_;
    bool active_ = false;
    TBand band_ = TBand::None;
    float rates_[3] = {};  // band widths: multipliers or percentages, 0 = pair off
    TParabolic sar_;
    bool sarStarted_ = false;
    bool prevLong_ = false;
    int32_t x_ = 0;
    int32_t prevX_ = 0;
    int32_t lineY_ = 0;
    int32_t prevLineY_ = 0;
    int32_t upper_[3] = {};
    int32_t lower_[3] = {};
    int32_t prevUpper_[3] = {};
    int32_t prevLower_[3] = {};
    int32_t sarY_ = 0;
    TBollingerWindow bollinger_;
};
