/*
 * Turns the price extremes of the shown bars into the globals that place prices vertically.
 * Compute takes or scans the extremes, stores them in DataLow and DataHigh, then rounds them on
 * the logarithmic or the linear path; a logarithmic window that collapses to nothing goes to the
 * linear path too. LinearRules reads DataLow and DataHigh as globals, so they must be stored
 * before it runs. A fixed scale is applied after either path because it overrides both, and
 * ScaleRange and the volume unit follow from the final values.
 */
#include "chart/price_scale.h"

#include "data/chart_geometry.h"
#include "data/chart_globals.h"
#include "chart/chart_messages.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "state/settings_record.h"
#include "core/small_math.h"
#include "data/meigara_list.h"
#include "data/price_model.h"
#include "data/text_series_loader.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Start of the scan for the lowest price: above any price the files can hold.
constexpr float NoLowYet = 640000000.0f;

constexpr uint8_t ciFixedScaleMessage = 10;

// Nearest integer, ties to even; a value beyond the 64-bit range is a range fault.
int64_t RoundChecked(double x) {
    // The comparison is negated so that NaN, which fails every comparison, also faults instead of
    // reaching the integer conversion.
    if (!(std::fabs(x) < 9.2e18)) throw ERangeError("scale value out of range");
    return static_cast<int64_t>(std::nearbyint(x));
}

// (Round(x + a) div n) x n: x moved up by a, then cut down to a multiple of n.
float Grid(double x, double a, int64_t n) {
    // The integer division cuts toward zero, so a negative sum moves up: Grid(-23, 5, 10) goes to
    // -18 and then -10. Grid(640, 25, 10) goes to 665 and then 660.
    return static_cast<float>((RoundChecked(x + a) / n) * n);
}

bool LogRegime() {
    const uint8_t kind = Settings.DataKind;
    return Settings.DispLogChartFlag && Settings.DispMode != 4 &&
           (kind == 0 || kind == 2 || kind == 3 || kind == 7);
}

bool FreeColumnSeries() { return TextSpec.View().find('A') != std::string_view::npos; }

void ScanBars(float& low, float& high) {
    high = 0.0f;
    low = NoLowYet;
    DataMaxVolume = 0.0f;
    const bool freeColumns = FreeColumnSeries();
    const int32_t from = std::max<int32_t>(Settings.RangeStartDno, 1);
    const int32_t to = Settings.RangeEndDno;
    if (from <= to) {
        CheckedIndex(from, 1, MaxBarCount);
        CheckedIndex(to, 1, MaxBarCount);
    }
    const TKabukaRec* bars = KabukaData->Rec;
    for (int32_t i = from; i <= to; ++i) {
        const TKabukaRec& b = bars[i];
        if (b.Low != 0.0f) {
            if (b.High > high) high = b.High;
            if (b.Low < low) low = b.Low;
            if (b.Dekidaka > DataMaxVolume) DataMaxVolume = b.Dekidaka;
        }
        // With an 'A' in the series text the four prices are judged separately, so a bar whose low
        // is zero still counts for the extremes, though not for the largest volume.
        if (freeColumns) {
            const float m = MaxFloat3(b.Open, b.High, MaxFloat3(b.Low, b.Close, 0.0f));
            if (m > high) high = m;
            const float n = MinPositive3(b.Open, b.High, MinPositive3(b.Low, b.Close, NoLowYet));
            if (n < low) low = n;
        }
    }
}

// The first matching line returns, so the bounds must stay in falling order. Above 10000 the grid
// also depends on the span, of which seed is a seventh: 12345 with a low of 12000 has a seed of
// about 49 and becomes 12350.
float LogHigh(float x, float low, float seed) {
    const uint8_t kind = Settings.DataKind;
    if (x > 10000000.0f) return Grid(x, 1000000, 1000000);
    if (x > 1000000.0f) return Grid(x, 100000, 100000);
    if (x > 100000.0f) return Grid(x, 10000, 10000);
    if (x > 10000.0f && x <= 10200.0f) return 10000.0f;
    if (x > 10000.0f && x - low > 600.0f) return Grid(x, 1000, 1000);
    if (x > 10000.0f && seed > 100.0f) return Grid(x, 500, 500);
    if (x > 10000.0f && seed > 50.0f) return Grid(x, 100, 100);
    if (x > 10000.0f) return Grid(x, 50, 50);
    if (x > 1000.0f) return Grid(x, 100, 100);
    if (x > 500.0f) return Grid(x, 25, 10);
    if (x > 200.0f) return Grid(x, 9, 10);
    if (x > 100.0f) return kind == 7 ? Grid(x, 2, 2) : Grid(x, 9, 10);
    if (x > 20.0f) return Grid(x, 5, 5);
    if (x > 10.0f) return Grid(x, 1, 2);
    return x;
}

// The low can be rounded upwards: 1234 becomes 1300, while 1300 stays. Compute moves it back down
// when the window comes out narrow.
float LogLow(float y) {
    const uint8_t kind = Settings.DataKind;
    if (y > 10000000.0f) return Grid(y, 500000, 1000000);
    if (y > 1000000.0f) return Grid(y, 50000, 100000);
    if (y > 100000.0f) return Grid(y, 5000, 10000);
    if (y > 10000.0f) return Grid(y, 500, 1000);
    if (y > 1000.0f) return RoundChecked(y) % 100 == 0 ? y : Grid(y, 100, 100);
    if (y > 500.0f) return Grid(y, 10, 10);
    if (y > 200.0f) return Grid(y, 0, 10);
    if (y > 100.0f) return kind == 7 ? Grid(y, 0, 2) : Grid(y, 0, 5);
    if (y > 20.0f) return Grid(y, 0, 5);
    if (y > 10.0f) return Grid(y, 0, 2);
    return y;
}

// One row of the nice-step table: steps up to `upTo` are put on the grid (a, n) after
// being multiplied by `scale`.
struct TStepRow {
    float upTo;      // inclusive bound (the first three rows are exclusive, see below)
    double scale;
    double a;
    int64_t n;
};

// NiceStep takes the first row whose bound fits, so the bounds must rise. The factor 10 in the
// first row keeps the fraction until the cut: 1.23 becomes 12.3, then 21, 20 and finally 2.
constexpr TStepRow StepRows[] = {
    {2, 10, 9, 10},          {3, 1, 1.5, 3},          {5, 1, 4, 5},
    {15, 1, 4, 5},           {20, 1, 9, 10},          {50, 1, 9, 10},
    {100, 1, 19, 20},        {200, 1, 29, 30},        {300, 1, 49, 50},
    {5000, 1, 99, 100},      {15000, 1, 499, 500},    {20000, 1, 1999, 2000},
    {50000, 1, 9999, 10000}, {300000, 1, 49999, 50000},
};

// Small steps get a finer grid: 0.0042 becomes 0.005 and 0.042 becomes 0.05. From 0.01 to 2 the
// low is put on a grid of its own as well, so the caller must use both changed values.
void NiceStep(float& s, float& low) {
    if (s < 0.01f) {
        // The low stays: the step of 10 and the climbing window below move the window
        // onto the prices.
        s = Grid(s * 100000.0, 99, 100) / 100000.0f;
        return;
    }
    if (s < 0.1f) {
        s = Grid(s * 10000.0, 99, 100) / 10000.0f;
        low = Grid(low * 1000.0, 99, 100) / 1000.0f;
        return;
    }
    if (s < 1.0f) {
        s = Grid(s * 1000.0, 4, 5) / 1000.0f;
        low = Grid(low * 100.0, 4, 5) / 100.0f;
        return;
    }
    if (s <= 2.0f) low = Grid(low * 100.0, 9, 10) / 100.0f;
    for (const TStepRow& r : StepRows) {
        if (s <= r.upTo) {
            s = Grid(s * r.scale, r.a, r.n) / static_cast<float>(r.scale);
            return;
        }
    }
    s = Grid(s, 99999, 100000);
}

// Final grid of the low: first matching row.
void FinalLowGrid(float& low, float s) {
    if (low > 10000.0f && s > 1000.0f) low = Grid(low, 50, 1000);
    else if (low > 1000.0f && s > 100.0f) low = Grid(low, 10, 100);
    else if (low > 500.0f) low = Grid(low, 5, 50);
    else if (low > 300.0f) low = Grid(low, 5, 20);
    else if (low > 200.0f) low = Grid(low, 5, 10);
    else if (low > 100.0f && s > 1.0f) low = Grid(low, 5, 10);
}

void LinearRules(float s, float& low, float& high) {
    NiceStep(s, low);
    // Equal extremes give a step of 0, which the rounding leaves at 0. With no bars at all the
    // window therefore becomes 0 to 70 in steps of 10.
    if (s <= 0.0f) {
        s = 10.0f;
    } else {
        if (low > 1000.0f && s < 10.0f) s = 10.0f;
        // The window starts well below the data and climbs further down.
        if (s > 20.0f) low = (low - s) / 2.0f;
    }
    if (low > 1000.0f) {
        if (s <= 10.0f) s = 10.0f;
        else if (s <= 20.0f) s = 20.0f;
        else if (s <= 30.0f) s = 30.0f;
        else if (s <= 50.0f) s = 50.0f;
    }
    high = low + 7.0f * s;
    if (low > 1000.0f && s > 100.0f) {
        low = Grid(low, 50, 100);
        high = low + 7.0f * s;
    } else if (low > 100.0f && s >= 30.0f) {
        low = Grid(low, 5, 10);
        high = low + 7.0f * s;
    }
    while (s > 30.0f && low + 5.0f * s >= DataHigh) {
        s -= 10.0f;
        high = low + 7.0f * s;
    }
    // Climbs by whole steps until DataHigh is at least one step below the top. Prices from 300 to
    // 580 give a step of 40 and a start of 130 to 410; six climbs lead to 370 to 650.
    if (s > 1.0f) {
        while (high - s < DataHigh) {
            high += s;
            low += s;
        }
    }
    // The grid may move the low (370 becomes 360 at a step of 40), so the high must be derived
    // again. If even two more steps would not reach DataHigh, the window is doubled to fourteen
    // steps.
    FinalLowGrid(low, s);
    high = low + 7.0f * s;
    if (high + 2.0f * s < DataHigh) high = low + 14.0f * s;
    if (DataHigh > high) {
        high += 2.0f * s;
        low += 2.0f * s;
    } else if (high - s / 2.0f < DataHigh) {
        high += s;
        low += s;
    } else if (low - s > DataLow && high - 1.7f * s >= DataHigh) {
        high -= s;
        low -= s;
    }
    ScaleStep = s;
}

// The fixed scale that applies, if any: all issues' text first, then the pair.
void ApplyFixedScale(float& low, float& high) {
    const uint8_t kind = Settings.DataKind;
    if (!(MainState.mnFixMemori || MainState.mnFixMemoriAll)) return;
    if (!(kind == 3 || kind == 5 || kind == 6 || kind == 7) || Settings.DispMode == 4) return;
    // "L" and "H" stand for the scale computed so far.
    ScaleLow = low;
    ScaleHigh = high;
    float lower = 0.0f, upper = 0.0f, step = 0.0f;
    std::string message;
    const std::string all(Settings.FixMemoriAll.View());
    // When this text is switched off, empty or cannot be parsed, the issue's own pair is tried.
    // The early returns below leave the computed scale in force.
    if (Settings.FixMemoriAllFlag && !all.empty() && ParseMemoriText(all, lower, upper, step)) {
        message = "全銘柄目盛固定(" + all + ")";
    } else {
        const int32_t index = MainState.MeigaraIndex;
        if (index < 1 || index > MaxMeigaraCount || MeigaraList == nullptr) return;
        const TMeigaraRec& rec = MeigaraList->Rec[index];
        const std::string fixLow(rec.MemoriLow.View());
        const std::string fixHigh(rec.MemoriHigh.View());
        if (fixLow.empty() || fixHigh.empty()) return;
        if (!ParseMemoriText(fixLow + "," + fixHigh, lower, upper, step)) return;
        message = "銘柄毎目盛固定(" + fixLow + "," + fixHigh + ")";
    }
    low = lower;
    ScaleStep = step;
    // The top follows from the lower end and the step; the parsed upper value is not used
    // directly. DataLow and DataHigh then hold the ends of the fixed scale and no longer the
    // extremes of the bars.
    high = low + 7.0f * step;
    DataLow = low;
    DataHigh = high;
    ShowChartMessage(0, false, GetSettingColor(ciFixedScaleMessage), message);
}

void SetVolumeScale() {
    std::string digits = NumToText(DataMaxVolume);
    if (digits.size() > 12) digits.resize(12);
    // All but three characters of the volume's text count as dropped digits: a text of six
    // characters gives 3, one of three or fewer gives 0.
    VolumeDigits = std::max<int32_t>(static_cast<int32_t>(digits.size()) - 3, 0);
    VolumeScaleMax = DataMaxVolume / PowerSmall(VolumeDigits, 10.0f) + 0.5f;
}

void Compute(bool recompute) {
    float low = ScaleLow;
    float high = ScaleHigh;
    if (recompute) ScanBars(low, high);
    if (low == NoLowYet) low = high = 0.0f;
    DataLow = low;
    DataHigh = high;
    float seed = (high - low) / 7.0f;
    if (seed > 100.0f) seed = static_cast<float>(RoundChecked(seed));
    // On the logarithmic path this seventh of the span remains the step unless a fixed scale
    // replaces it; LinearRules overwrites it.
    ScaleStep = seed;

    bool linear = !LogRegime();
    if (!linear) {
        const float newHigh = LogHigh(high, low, seed);
        const float newLow = LogLow(DataLow);
        // Both ends can round to the same price: 1234 to 1290 gives 1300 twice. The unrounded
        // extremes are restored so that the linear rules start from the data.
        if (newHigh - newLow == 0.0f) {
            high = DataHigh;
            low = DataLow;
            linear = true;
        } else {
            high = newHigh;
            low = newLow;
            // Lowers an end that was rounded above the data in a narrow window: 1234 to 1390
            // rounds to 1300 to 1400, and the second case makes it 1200 to 1400.
            if (low > 10000.0f && high - low < 1500.0f && DataLow < low && low - DataLow > 1000.0f)
                low -= 1000.0f;
            else if (low > 1000.0f && low < 5000.0f && high - low < 150.0f && DataLow < low)
                low -= 100.0f;
        }
    }
    if (linear) LinearRules(seed, low, high);
    ApplyFixedScale(low, high);
    ScaleLow = low;
    ScaleHigh = high;
    ScaleRange = high - low;
    SetVolumeScale();
}

}  // namespace

void CalcPriceScale(bool recompute, int32_t /*issueIndex*/) {
    try {
        Compute(recompute);
    } catch (const EQuelbaFault&) {
        // The scale keeps what was stored so far; no message.
    }
}
