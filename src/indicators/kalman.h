#pragma once
// Kalman smoothing (pane kind 13): the level of the close estimated with a first-order
// trend model (a random-walk level observed with noise), normalised to -50..+50 over the
// price range of the computed bars, then averaged over the Kalman period.
//
// Only the first-order model with one state is built: the model routines take the order
// and dimensions the callers pass but refuse any other model.
#include "data/price_model.h"
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"

#include <cstdint>

constexpr double KalmanSystemNoise = 0.5;  // tau^2 of the first-order model

// Observations indexed from 1; after a run the same array holds the normalised levels by
// bar number. One per thread: a scan's workers compute side by side.
extern thread_local TSisuSeries KalmanObs;

// The model of one run: initial state and covariance, transition, noise input and
// observation (one state).
struct TKalmanModel {
    double X0 = 0.0;
    double V0 = 0.0;
    double F = 0.0;
    double G = 0.0;
    double H = 0.0;
};

// Per-step states of the filter and the smoother, by step 1..12000: predicted, filtered
// and smoothed level and their variances. Allocated once, reused by every run.
struct TKalmanStates {
    float Xp[MaxBarCount + 1];
    float Vp[MaxBarCount + 1];
    float Xf[MaxBarCount + 1];
    float Vf[MaxBarCount + 1];
    float Xs[MaxBarCount + 1];
    float Vs[MaxBarCount + 1];
};
TKalmanStates& KalmanStates();

// Fills F, G and H of the trend model and returns the observation noise variance r = 1.0.
// Only order 1 with one state and one noise input is built; anything else raises the
// other fault.
double SetKalmanModel(TKalmanModel& model, int32_t order, int32_t stateDim, int32_t noiseDim);
// x0 = mean, V0 = variance.
void InitKalmanState(TKalmanModel& model, int32_t order, int32_t stateDim, double mean,
                     double variance);
// Mean and population variance of KalmanObs[1..count] (count >= 1).
void KalmanObsMeanVar(int32_t count, double& mean, double& variance);

struct TKalmanFit {
    double LogLikelihood = 0.0;
    double Sigma2 = 0.0;  // mean of e^2 / f over the observed steps
};
// Filters KalmanObs[first..last]; steps beyond lastObserved count as missing. With
// keepStates above 1 the predicted and filtered states of every step are kept.
TKalmanFit KalmanFilterPass(const TKalmanModel& model, double r, double tau2,
                            int32_t likelihoodKind, int32_t keepStates, int32_t first, int32_t last,
                            int32_t lastObserved);
// Fixed-interval smoother over the kept states, backwards from last - 1 to first.
void KalmanSmoothPass(const TKalmanModel& model, int32_t first, int32_t last);
// In-place inverse of the order x order matrix (row-major, order <= 3) by Gauss-Jordan
// elimination with partial pivoting; false (matrix left undefined) when a pivot's size is
// below 1e-10.
bool InvertSmallMatrix(int32_t order, double* matrix);

// The worker's calculation: fills out (cleared first) over max(StartDno, 1)..LastBar of
// the range (the chart passes its shown range, every other use all loaded bars) with the
// rights-off pass at its start. Returns the number of processed bars n (no values when n < 20 or
// the price range is 0) and the range's first bar in `first`.
int32_t CalcSisuKalman(const TSisuCalcRange& range, int32_t period, TSisuSeries& out,
                       int32_t& first);

// The entry of kind 13 (Period1 = the Kalman period, Series1 = KalmanSeries).
int32_t DispSisuKalman(const TSisuPaneArgs& args);
