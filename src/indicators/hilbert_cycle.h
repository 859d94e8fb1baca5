#pragma once
// Cycle measurement with the Hilbert transform (homodyne discriminator), with the sine
// wave, its lead, the instantaneous trend line and the trend/cycle flag. Each caller keeps
// one work block of delay lines, shifts it before every bar and then measures the bar.
#include "data/price_model.h"

#include <cstdint>
#include <type_traits>

constexpr int32_t HilbertRowCount = 23;
constexpr int32_t HilbertDepth = 101;  // entry 0 = newest bar, entry n = n bars back

using THilbertRow = float[HilbertDepth];

// Rows of the work block.
enum THilbertRowIndex : int32_t {
    hrPrice = 0,         // median price (high + low) / 2
    hrSmooth = 1,        // smoothed price
    hrDetrender = 2,
    hrI1 = 3,            // in-phase
    hrQ1 = 4,            // quadrature
    hrJI = 5,
    hrJQ = 6,
    hrI2 = 7,
    hrQ2 = 8,
    hrRe = 10,           // row 9 is not used
    hrIm = 11,
    hrPeriod = 12,
    hrSmoothPeriod = 13,
    hrSmoothPrice = 14,  // smoothed price for the phase
    hrImagPart = 15,     // sum of cosine terms
    hrRealPart = 16,     // sum of sine terms
    hrPhase = 17,        // degrees
    hrSine = 18,
    hrLeadSine = 19,
    hrITrend = 20,       // instantaneous trend
    hrTrendline = 21,
    hrTrend = 22,        // 1.0 trend, 0.0 cycle
};

// The delay lines. Row[r][k] is entry k of row r. Each row is a window into a longer
// buffer, so a shift moves the window's start back by one entry instead of copying the
// rows; only every HilbertSlack shifts are the rows copied to the buffer's far end. All
// zero bytes (memset, value-initialisation) is a valid cleared state.
constexpr int32_t HilbertSlack = 256;

class THilbertRows {
public:
    float* operator[](int32_t row) { return buf_[row] + head_; }
    const float* operator[](int32_t row) const { return buf_[row] + head_; }
    // Every row one bar older; only the first `rows`, where the others have never been
    // written since the block was cleared (shifting them would change nothing).
    void Shift(int32_t rows = HilbertRowCount) {
        if (head_ <= 0) {
            Rebase(rows);
        } else {
            --head_;
        }
        for (int32_t row = 0; row < rows; ++row) buf_[row][head_] = 0.0f;
    }

private:
    // Entries 0..99 of the first `rows` rows to the buffers' far end.
    void Rebase(int32_t rows);

    float buf_[HilbertRowCount][HilbertDepth + HilbertSlack];
    int32_t head_;  // 0..HilbertSlack: buffer index of entry 0
};

struct THilbertWork {
    THilbertRows Row;
    int32_t DCPeriod;
    float DaysInTrend;
};
static_assert(std::is_trivial_v<THilbertWork>);

// Every row one bar older: entries 0..99 move to 1..100 (100 falls out), entry 0 cleared.
// A caller that only measures up to the smoothed period (THilbertUpTo::Period) from a
// cleared block may shift only the rows that measurement writes.
constexpr int32_t HilbertPeriodRows = hrSmoothPrice + 1;
inline void ShiftHilbertHistory(THilbertWork& work, int32_t rows = HilbertRowCount) {
    work.Row.Shift(rows);
}

// a crossed b upwards at the newest bar: a[1] < b[1] and a[0] >= b[0].
bool CrossedAbove(const float* a, const float* b);

// How far a measurement goes: the smoothed period (rows up to hrSmoothPrice) or
// everything. A caller that reads fewer rows asks for less; the rows it reads are the same
// either way.
enum class THilbertUpTo { Period, All };

// Measures bar i into entry 0 of the rows (the caller shifted them first). start is the
// first bar of the run: within 12 bars of it the trend line is the price. The trend flag
// is computed only in trend mode. A fault ends the bar quietly with what was stored, and
// false is returned.
bool CalcHilbertCycle(const TKabukaDataBlock& bars, int32_t i, int32_t start, bool trendMode,
                      THilbertWork& work, THilbertUpTo upTo = THilbertUpTo::All);

// The phase part of the measurement on its own: from the smoothed prices (entry 0 the
// newest, HilbertDepth entries) and the smoothed period, the rounded dominant period and
// the cosine and sine sums, then the phase in degrees, each into its slot as it is worked
// out (phase starts from the value in its slot). A fault is raised, leaving the slots as
// they then stand.
void MeasureHilbertPhase(const float* smoothPrice, float smoothPeriod, int32_t& dcPeriod,
                         float& imagPart, float& realPart, float& phase);

// MeasureHilbertPhase for a few bars at once, where each bar's smoothed period passes
// HilbertPhaseFromTable (no fault can then arise): each bar's slots get what the one-bar
// form gives them, but the bars' sums run side by side.
constexpr int32_t HilbertPhaseLanes = 4;
constexpr int32_t HilbertTablePeriods = 50;  // the rounded periods 1..50
inline bool HilbertPhaseFromTable(float smoothPeriod) {
    // The rounded period is 1..50 exactly there; NaN fails both tests.
    return smoothPeriod >= 0.5f && smoothPeriod < HilbertTablePeriods + 0.5f;
}
void MeasureHilbertPhases(const float* const smoothPrice[HilbertPhaseLanes],
                          const float smoothPeriod[HilbertPhaseLanes],
                          int32_t dcPeriod[HilbertPhaseLanes], float imagPart[HilbertPhaseLanes],
                          float realPart[HilbertPhaseLanes], float phase[HilbertPhaseLanes]);
