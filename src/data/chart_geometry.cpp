/*
 * Converts between chart data and pixels: prices and volumes to rows, rows to prices, columns to
 * bar numbers. It also works out angles, shares of the chart box and the typed scale text. Scale,
 * pane sizes and display mode come from shared globals, which must already describe the chart in
 * question. PriceToY chooses between a logarithmic and a linear formula, and LinearRowPrice
 * inverts the linear one only. A bar lookup in a composite display also changes the visible range
 * and the bar count.
 */
#include "data/chart_geometry.h"

#include "data/chart_globals.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sjis_text.h"
#include "core/text_parse.h"
#include "data/chart_units.h"
#include "data/price_model.h"
#include "state/main_state.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The value of pi the chart's angles have always used; drawn lines and saved angles
// depend on it, so it is not replaced by the exact value.
constexpr double ChartPi = 3.141592;

// Nearest integer (ties to even) of a value worked out in double precision; 0 when it is
// not finite or lies outside the 32-bit range, as SafeRound answers.
int32_t RoundOrZero(double v) {
    if (!std::isfinite(v)) return 0;
    // The clamp keeps a value such as 1e300 within what a float can hold. Its bounds lie outside
    // the 32-bit range, so such a value still gives 0.
    return SafeRound(static_cast<float>(std::clamp(v, -3e9, 3e9)));
}

// The test of ScaleLow keeps its logarithm finite; a scale starting at 0 or below is drawn
// linearly.
bool UsesLogScale() {
    const uint8_t kind = Settings.DataKind;
    return !Settings.ReverseChartFlag && (kind == 0 || kind == 3 || kind == 7) &&
           Settings.DispMode != 4 && Settings.DispLogChartFlag && ScaleLow > 0.0f;
}

int32_t LogScalePriceToY(float price) {
    const double logLow = std::log10(static_cast<double>(ScaleLow));
    const double logHigh = std::log10(static_cast<double>(ScaleHigh));
    // Rows for each factor of ten: with 300 rows to fill and a scale from 100 to 1000, k is 300.
    const double k = (static_cast<double>(PricePaneBottom) - PricePaneTop - PriceAreaMargin) /
                     (logHigh - logLow);
    // Equal scale ends divide by zero and swapped ends give a negative k; both answer row 0.
    if (!std::isfinite(k) || k < 0.0) return 0;
    // A price of 0 or less has no logarithm and is placed where price 1 would be.
    const double logPrice = price > 0.0f ? std::log10(static_cast<double>(price)) : 0.0;
    return RoundOrZero(static_cast<double>(MainState.LogChartBaseY) + PricePaneBottom -
                       k * (logPrice - logLow));
}

int32_t LinearPriceToY(float price) {
    const double scaled = LinearPriceRow(price);
    if (!std::isfinite(scaled)) return 0;
    int32_t y = RoundOrZero(scaled);
    if (y < 0) y = 0;
    // The normal display lets lines run up past the top; the other displays keep them in.
    if (y < MainState.ChartTopY && Settings.DispMode != 8) y = MainState.ChartTopY;
    return y;
}

// The bar under x in one chart of the composite displays, or 0 when the mode has no
// chart there.
int32_t ThreeChartBarIndex(int32_t x, double w) {
    const int32_t no = MainState.ThreeChartMouseNo;
    const uint8_t mode = Settings.DispMode;
    const bool onChart = (mode == 5 && (no == 2 || no == 3)) ||
                         (mode == 6 && no >= 1 && no <= 3) ||
                         (mode == 7 && (no == 1 || no == 3));
    if (!onChart) return 0;
    const TThreeChartSlot& slot = MainState.ThreeChartGeom[no];
    // With SlotLeft 100, SlotStartDno 21 and w 5, x 105 gives 1 + 21 - 1 = bar 21, and x 110 gives
    // bar 22.
    const double index =
        std::nearbyint((static_cast<double>(x) - slot.SlotLeft) / w) + slot.SlotStartDno - 1.0;
    const double end = static_cast<double>(slot.SlotStartDno) + slot.SlotDnoSpan;
    // Written as negated comparisons so that NaN is refused too. It must come before the casts and
    // before the globals below are changed.
    if (!(std::fabs(index) <= 2147483647.0) || !(std::fabs(end) <= 2147483647.0)) return 0;
    // The slot's range becomes the current one, so later readers of these globals work on the
    // chart under the mouse.
    Settings.RangeStartDno = slot.SlotStartDno;
    Settings.RangeEndDno = static_cast<int32_t>(end);
    KabukaCount = static_cast<int32_t>(end);
    return static_cast<int32_t>(index);
}

}  // namespace

double SinDeg(double degrees) {
    const double r = std::sin(degrees * ChartPi / 180.0);
    return std::isfinite(r) ? r : 0.0;
}

double CosDeg(double degrees) {
    const double r = std::cos(degrees * ChartPi / 180.0);
    return std::isfinite(r) ? r : 0.0;
}

// Uses the same pi as SinDeg and CosDeg, so the error cancels when the angle is passed back to
// them. Slope 1 gives slightly more than 45.
double SlopeToAngle(double slope) { return std::atan(slope) * 180.0 / ChartPi; }

double LinearPriceRow(float price) {
    // ScaleRange must not be 0, which PriceToY checks before it comes here. With low 100, range 50
    // and height 200, price 125 gives a span of 100, half the pane.
    const double span = (static_cast<double>(price) - ScaleLow) * PricePaneHeight / ScaleRange;
    const double v = Settings.ReverseChartFlag ? span + 1.0 + 2.0 * PriceAreaMargin
                                               : PricePaneBottom - span;
    return MainState.ChartTopY + v * MainState.ScaleY;
}

double LinearRowPrice(double y) {
    if (ScaleRange == 0.0f || PricePaneHeight == 0.0f || MainState.ScaleY == 0.0f) return 0.0;
    // Undoes LinearPriceRow from the outside in: first the chart top and ScaleY, then the
    // direction, then the price span.
    const double v = (y - MainState.ChartTopY) / MainState.ScaleY;
    const double span = Settings.ReverseChartFlag ? v - 1.0 - 2.0 * PriceAreaMargin
                                                  : PricePaneBottom - v;
    return ScaleLow + span * ScaleRange / PricePaneHeight;
}

int32_t PriceToY(float price) {
    if (ScaleRange == 0.0f) return 0;
    return UsesLogScale() ? LogScalePriceToY(price) : LinearPriceToY(price);
}

double DekidakaUnitVolume() { return std::pow(10.0, VolumeDigits); }

int32_t DekidakaToY(float volume) {
    if (!(VolumeScaleMax > 0.0f)) return 0;
    // The volume as a share of the scale's maximum: 50,000 with VolumeDigits 3 and a maximum of
    // 100 gives 0.5, half the pane height.
    const double units = volume / DekidakaUnitVolume() / VolumeScaleMax;
    return RoundOrZero((VolumePaneBottom - units * VolumePaneHeight) * MainState.ScaleY +
                       MainState.ChartTopY);
}

int32_t XToBarIndex(int32_t x) {
    const double w = CandleDotWidth();
    if (w == 0.0) return 0;
    const uint8_t mode = Settings.DispMode;
    if (mode == 5 || mode == 6 || mode == 7) return ThreeChartBarIndex(x, w);
    // With w 5 and RangeStartDno 21, x 3 gives 0.9, rounded to 1, so bar 21; x 8 gives bar 22. The
    // result is not limited to existing bars, so callers must check it before using it as an
    // index.
    const double index =
        std::nearbyint((x + w / 2.0 - 1.0) / w) + Settings.RangeStartDno - 1.0;
    if (!(std::fabs(index) <= 2147483647.0)) return 0;
    return static_cast<int32_t>(index);
}

int32_t ChartWidthPercent(float percent) {
    return RoundOrZero(static_cast<double>(MainState.ChartBox.Width()) * percent / 100.0);
}

int32_t ChartHeightPercent(float percent) {
    return RoundOrZero(static_cast<double>(MainState.ChartBox.Height()) * percent / 100.0);
}

bool ParseMemoriText(std::string_view text, float& low, float& high, float& step) {
    // Upper-casing lets "l,h" work like "L,H", which also stands in for an empty text.
    const std::string upper = Cp932Upper(text.empty() ? std::string_view("L,H") : text);
    const std::size_t comma = FindSjisChar(upper, ',');
    if (comma == std::string::npos) return false;
    const std::string_view all(upper);
    const std::string_view lowField = TrimBlanks(all.substr(0, comma));
    const std::string_view highField = TrimBlanks(all.substr(comma + 1));
    if (lowField.empty() || highField.empty() || FindSjisChar(highField, ',') != std::string::npos)
        return false;

    // From here on the outputs are overwritten even if the final test fails, so they count only
    // when true is returned.
    low = lowField == "L" ? ScaleLow : TextToFloat(lowField);
    if (highField == "H" || highField.back() != '%') {
        high = highField == "H" ? ScaleHigh : TextToFloat(highField);
        step = static_cast<float>(RoundOrZero((static_cast<double>(high) - low) / 6.0));
    } else {
        // The percentage is the step as a part of low, and the scale spans seven steps: "1000,5%"
        // gives step 50 and high 1350. The "%" itself ends the number TextToFloat reads.
        step = static_cast<float>(TextToFloat(highField) / 100.0 * low);
        high = static_cast<float>(static_cast<double>(low) + 7.0 * step);
    }
    return high > 0.0f && low > 0.0f && high > low;
}
