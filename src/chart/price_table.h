#pragma once
// The price table beside the chart: the values of the bar under the cursor.

#include <cstdint>

// The envelope lines at one bar: the mean C of the base period's closes and the lines the
// three rates (percent) above and below it. All 0 when the window reaches below bar 0 or the
// bar lies past the loaded ones.
struct TEnvelopeValues {
    double C = 0;
    double U[3] = {};
    double L[3] = {};
};
TEnvelopeValues CalcEnvelope(int32_t Bar);
