#include "indicators/sisu_scale_labels.h"

#include "core/number_format.h"
#include "core/text_parse.h"

#include <algorithm>
#include <cmath>

namespace {

using Real = long double;

// Nearest whole number, halves to even.
Real R(Real x) { return std::nearbyint(x); }

// The whole-number text of x as NumToText rounds it, read back as a number.
Real WholeText(Real x) { return TextToInt(NumToText(static_cast<float>(x))); }

// Whole-number division of a whole number by n.
Real Div(Real whole, Real n) { return std::trunc(whole / n); }

Real RoundMaxUp(Real max) {
    if (max > 100000) return R((max + 5000) / 10000) * 10000;
    if (max > 10000) return R((max + 500) / 1000) * 1000;
    if (max > 1000) return R((max + 200) / 200) * 200;
    if (max > 300) return R((max + 50) / 50) * 50;
    if (max > 100) return R((max + 10) / 10) * 10;
    if (max > 10) return Div(WholeText(max + 5), 10) * 10;
    if (max > 1) return R((max + 2) / 2) * 2;
    return max;
}

Real RoundMin(Real min) {
    const Real a = std::fabs(min);
    if (min > 1000) return R((min + 200) / 200) * 200;
    if (min > 300) return R((min + 50) / 50) * 50;
    if (min > 100) return R((min + 10) / 10) * 10;
    if (min > 10) return R((min - 5) / 10) * 10;
    if (min > 1) return R(min - 1);
    if (min >= 0) return 0;
    if (min >= -1) return min;
    if (min >= -10) return -R(a + 1);
    if (min >= -100) return -(Div(WholeText(a + 1), 10) * 10);
    if (min >= -300) return -(Div(WholeText(a + 10), 10) * 10);
    if (min >= -1000) return -R((a + 30) / 50) * 50;
    if (min >= -10000) return -R((a + 300) / 500) * 500;
    if (min >= -100000) return -R((a + 500) / 1000) * 1000;
    return -R((a + 5000) / 10000) * 10000;
}

// A step that keeps a lowered bottom round: the band step of its size.
Real BottomStep(Real v) {
    const Real a = std::fabs(v);
    if (a > 1000) return 200;
    if (a > 300) return 50;
    if (a > 10) return 10;
    if (a > 1) return 1;
    return 0.1L;
}

// The shrinking above (1.2, the symmetric steps, the halving) can leave the values the
// scale is for outside it, and the pane then draws past its labels: a symmetric scale
// doubles until it holds both ends, a one-sided one moves its top or bottom out to the
// band step beyond the value.
void Cover(float wantMax, float wantMin, float& max, float& min, float& middle) {
    if (!std::isfinite(wantMax) || !std::isfinite(wantMin) || wantMax < wantMin) return;
    if (middle == 0 && max > 0 && min == -max) {
        const float need = std::max(wantMax, -wantMin);
        while (max < need && std::isfinite(max)) max *= 2;
        min = -max;
        return;
    }
    bool moved = false;
    if (max < wantMax) {
        max = static_cast<float>(RoundMaxUp(wantMax));
        if (max < wantMax) max = wantMax;
        moved = true;
    }
    if (min > wantMin) {
        const Real step = BottomStep(wantMin);
        min = static_cast<float>(std::floor(static_cast<Real>(wantMin) / step) * step);
        moved = true;
    }
    if (moved && middle != 0) middle = static_cast<float>(min + Div(R(static_cast<Real>(max) - min), 2));
}

std::string Label(float value, bool thousands) {
    if (thousands) return FloatToWidthText(5, static_cast<float>(value / 1000.0L)) + "K";
    return FloatToWidthText(5, value);
}

}  // namespace

void MakeScaleLabels(uint8_t mode, float& max, float& min, float zoom, float& middle,
                     std::string& topText, std::string& bottomText, std::string& middleText,
                     float& span) {
    topText.clear();
    bottomText.clear();
    middleText.clear();
    constexpr float limit = 2147483647.0f;
    if (!(std::fabs(max) <= limit && std::fabs(min) <= limit)) return;

    const float givenMax = max;
    const float givenMin = min;
    if (mode == 0 && max > 500) {
        max = static_cast<float>(max / 1.2L);
        min = static_cast<float>(min / 1.2L);
    }
    max = static_cast<float>(static_cast<Real>(max) * zoom);
    min = static_cast<float>(static_cast<Real>(min) * zoom);
    if (!std::isfinite(max) || !std::isfinite(min)) {  // a zoom beyond any scale
        max = givenMax;
        min = givenMin;
        return;
    }
    max = static_cast<float>(RoundMaxUp(max));
    min = static_cast<float>(RoundMin(min));

    if (max > 0 && min < 0) {
        middle = 0;
        const float am = std::fabs(max);
        const float an = std::fabs(min);
        if (3 * an < am && am < 5 * an) {
            max = 2 * an;
            min = -max;
        } else if (2 * an < am && am < 5 * an) {
            max = an;
            min = -max;
        } else if (am > an) {
            min = -am;
        } else if (an > max) {
            max = an;
        } else {
            min = -max;
        }
    } else {
        middle = static_cast<float>(min + Div(R(static_cast<Real>(max) - min), 2));
    }
    if (middle == 0) {
        max = max / 2;
        min = min / 2;
    }
    Cover(static_cast<float>(static_cast<Real>(givenMax) * zoom),
          static_cast<float>(static_cast<Real>(givenMin) * zoom), max, min, middle);

    const bool thousands = max > 100000 || min < -100000;
    topText = Label(max, thousands);
    bottomText = Label(min, thousands);
    middleText = Label(middle, thousands);
    span = (max > 0 && min < 0) ? max * 2 : max - min;
}
