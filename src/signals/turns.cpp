#include "signals/turns.h"

namespace {

// First bar of the run of values equal to s[i-1], going back from i-1; 0 when the run
// reaches bar 2 or the index is outside the series.
int32_t RunStart(int32_t i, const TSisuSeries& s) {
    if (i < 3 || i > SisuSeriesLast) return 0;
    int32_t k = i - 1;
    while (k > 2 && s.Value[k - 1] == s.Value[k]) --k;
    return k > 2 ? k : 0;
}

}  // namespace

bool IsTurnUp(int32_t i, const TSisuSeries& s) {
    if (i < 3 || i > SisuSeriesLast) return false;
    if (!(s.Value[i] > s.Value[i - 1] && s.Value[i - 2] >= s.Value[i - 1])) return false;
    const int32_t k = RunStart(i, s);
    return k > 0 && s.Value[k - 1] > s.Value[k];
}

bool IsTurnDown(int32_t i, const TSisuSeries& s) {
    if (i < 3 || i > SisuSeriesLast) return false;
    if (!(s.Value[i] < s.Value[i - 1] && s.Value[i - 2] <= s.Value[i - 1])) return false;
    const int32_t k = RunStart(i, s);
    return k > 0 && s.Value[k - 1] < s.Value[k];
}
