#pragma once
// Moving averages of the price: one average line computed over a run of bars, by kind.
// The line worker (kabuka_ido_draw.h) hands it the bars between two rights-offs at a time.
//
// Values are Singles (0 = no value at the bar); sums are taken in double precision.
#include "data/price_model.h"
#include "state/sisu_series.h"

#include <cstdint>

// Moving-average kinds (the IdoKind setting). 1..4 are offered by the indicator settings;
// 5..7 come only from a stored value; 8 and 9 are test kinds.
constexpr int32_t KabukaIdoSimple = 1;       // mean of the closes
constexpr int32_t KabukaIdoRecent = 2;       // the latest close counts twice
constexpr int32_t KabukaIdoWeighted = 3;     // weights n (latest) down to 1 (oldest)
constexpr int32_t KabukaIdoExponential = 4;  // alpha = 2 / (n + 1)
constexpr int32_t KabukaIdoField = 5;        // mean of one price field: the close
constexpr int32_t KabukaIdoTypical = 6;      // mean of (high + low + close) / 3
constexpr int32_t KabukaIdoTrueRange = 7;    // mean true range
constexpr int32_t KabukaIdoDouble = 8;       // 2E - E2 over the exponential stages
constexpr int32_t KabukaIdoTriple = 9;       // 3E - 3E2 + E3

// Whether a kind carries its state from bar to bar (4, 8, 9).
constexpr bool IsExponentialIdoKind(int32_t kind) {
    return kind == KabukaIdoExponential || kind == KabukaIdoDouble || kind == KabukaIdoTriple;
}

// The value of a window kind (1, 2, 3, 5, 6, 7) at `bar` over the n bars bar - n + 1..bar:
// kinds 1 to 5 from the closes of `work`, 6 and 7 from `bars` (the caller's block, which
// the rights-off rescaling never touches). 0 for any other kind. Needs 1 <= n < bar <= 12000.
float WindowIdoValue(int32_t kind, const TKabukaRec* work, const TKabukaRec* bars, int32_t bar,
                     int32_t n);

// Whether bar b comes right after a rights-off mark: the bars before it are to be rescaled
// before it is computed. Bars with no open are never computed, so they never count.
inline bool FollowsKenriMark(const TKabukaRec* work, int32_t b) {
    return b > 1 && work[b].Open != 0.0f && !work[b - 1].KenriDate.Empty();
}

// Exponential stages of a line; e == 0 means "not seeded yet".
struct TExpIdoState {
    double E = 0.0;
    double E2 = 0.0;
    double E3 = 0.0;
    bool StagesSeeded = false;
};

// One average line of one pass over the bars. Bars whose open is 0 are passed over; the
// first value is at bar period + 2. An exponential line seeds itself from the n closes
// before its first computed bar, so its values depend on where the pass starts.
//
// The plain window kinds (1, 2, 3, 5) slide their window sums from bar to bar instead of
// adding the n closes again: closes are Singles, so their sums and weighted sums are exact
// in double precision and sliding gives the same values. The exponential stages are kept
// in double precision between bars as well; the series get Singles.
class TKabukaIdoCalc {
public:
    // period > 0; startDno: the first bar of the pass.
    TKabukaIdoCalc(int32_t kind, int32_t period, int32_t startDno);

    // Computes bars from..to into series (1 <= from, to <= 12000) and returns to + 1; with
    // stopAtKenri, stops before the first bar after `from` that follows a rights-off mark
    // and returns it instead. rescaled: the bars before `from` have just been rescaled for
    // a rights-off, so the sums start afresh and an exponential line starts again from the
    // simple mean of the n closes from max(1, startDno - n), rewriting its values from
    // there up to `from`.
    int32_t Run(const TKabukaRec* work, const TKabukaRec* bars, int32_t from, int32_t to,
                bool rescaled, bool stopAtKenri, TSisuSeries& series);

private:
    int32_t RunExponential(const TKabukaRec* work, int32_t from, int32_t to, bool rescaled,
                           bool stopAtKenri, TSisuSeries& series);
    int32_t RunSliding(const TKabukaRec* work, int32_t from, int32_t to, bool rescaled,
                       bool stopAtKenri, TSisuSeries& series);
    int32_t RunWindow(const TKabukaRec* work, const TKabukaRec* bars, int32_t from, int32_t to,
                      bool stopAtKenri, TSisuSeries& series);
    double MeanClose(const TKabukaRec* work, int32_t first) const;

    int32_t kind_;
    int32_t n_;
    int32_t startDno_;
    int32_t firstValueBar_;
    double alpha_;    // 2 / (n + 1), taken as a Single
    double keep_;     // 1 - alpha_
    double weights_;  // n (n + 1) / 2
    // Window sums of the bars sumEnd_ - n + 1..sumEnd_; sumEnd_ < 0 while there are none.
    int32_t sumEnd_ = -1;
    double sum_ = 0.0;
    double weighted_ = 0.0;
    TExpIdoState exp_;
};
