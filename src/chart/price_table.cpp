#include "chart/price_table.h"

#include "core/sisu_periods.h"
#include "data/price_model.h"

TEnvelopeValues CalcEnvelope(int32_t Bar) {
    TEnvelopeValues e;
    if (SisuPeriodTable.EnvelopePeriod == 0) SisuPeriodTable.EnvelopePeriod = 13;
    const int32_t n = SisuPeriodTable.EnvelopePeriod;
    if (n < 1 || Bar < 1 || Bar > KabukaCount || Bar > MaxBarCount || Bar - n + 1 < 0) return e;
    double sum = 0;
    for (int32_t i = Bar - n + 1; i <= Bar; ++i) sum += KabukaData->Rec[i].Close;
    e.C = sum / n;
    for (int32_t k = 0; k < 3; ++k) {
        const double r = SisuPeriodTable.EnvelopeRates[k];
        e.U[k] = (1 + r / 100) * e.C;
        e.L[k] = (1 - r / 100) * e.C;
    }
    return e;
}
