#include "indicators/indicator_lanes.h"

#include "state/sisu_series.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int32_t kLanes = 8;

// One chain: the sum slid bar by bar from `sum`, the window ending at bar from - 1.
template <class T>
void SlideFrom(const T* x, int32_t lo, int32_t from, int32_t to, int32_t m, double sum,
               double* out) {
    for (int32_t i = from; i <= to; ++i) {
        sum += x[i];
        if (int64_t(i) - m >= lo) sum -= x[i - m];
        out[i] = sum;
    }
}

// The sum of x[max(lo, b - m)..b - 1]: the window before bar b.
template <class T>
double WindowBefore(const T* x, int32_t lo, int32_t b, int32_t m) {
    double s = 0.0;
    for (int32_t j = static_cast<int32_t>(std::max<int64_t>(lo, int64_t(b) - m)); j < b; ++j)
        s += x[j];
    return s;
}

}  // namespace

template <class T>
void SplitWindowSums(const T* x, int32_t lo, int32_t from, int32_t hi, int32_t m, double* out) {
    from = std::max(from, lo);
    if (hi < from || m < 1) return;
    const int64_t length = int64_t(hi) - from + 1;
    const int64_t stretch = length / kLanes;
    // Short series, or windows as long as a stretch: one chain.
    if (stretch < std::max<int64_t>(m, 64)) {
        SlideFrom(x, lo, from, hi, m, WindowBefore(x, lo, from, m), out);
        return;
    }
    const int32_t len = static_cast<int32_t>(stretch);
    // The first m bars of each stretch one by one (the first stretch's windows reach back
    // to lo there), then the rest of the stretches side by side.
    double sum[kLanes];
    for (int32_t k = 0; k < kLanes; ++k) {
        const int32_t b = from + k * len;
        SlideFrom(x, lo, b, b + m - 1, m, WindowBefore(x, lo, b, m), out);
        sum[k] = out[b + m - 1];
    }
    const T* in[kLanes];
    double* o[kLanes];
    for (int32_t k = 0; k < kLanes; ++k) {
        const int32_t b = from + k * len;
        in[k] = x + b;
        o[k] = out + b;
    }
    for (int32_t t = m; t < len; ++t) {
        for (int32_t k = 0; k < kLanes; ++k) {
            sum[k] += in[k][t];
            sum[k] -= in[k][t - m];
            o[k][t] = sum[k];
        }
    }
    // What the last stretch leaves over.
    const int32_t rest = from + kLanes * len;
    SlideFrom(x, lo, rest, hi, m, sum[kLanes - 1], out);
}

template void SplitWindowSums(const float*, int32_t, int32_t, int32_t, int32_t, double*);
template void SplitWindowSums(const double*, int32_t, int32_t, int32_t, int32_t, double*);

float LargestMagnitude(const float* x, int32_t lo, int32_t hi, float start) {
    // |x| is never -0 and NaNs are passed over in every lane, so the lanes' order does not
    // matter. Lanes of four, compared as `kept < v ? v : kept` like std::max.
    typedef float TFour __attribute__((vector_size(16)));
    typedef int32_t TFourMask __attribute__((vector_size(16)));
    const TFourMask noSign = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    TFour lane[2] = {{start, start, start, start}, {start, start, start, start}};
    int32_t i = lo;
    for (; int64_t(i) + 7 <= hi; i += 8) {
        for (int32_t k = 0; k < 2; ++k) {
            TFour v;
            std::memcpy(&v, x + i + 4 * k, sizeof v);
            v = reinterpret_cast<TFour>(reinterpret_cast<TFourMask>(v) & noSign);
            lane[k] = lane[k] < v ? v : lane[k];
        }
    }
    float largest = start;
    for (; i <= hi; ++i) largest = std::max(largest, std::fabs(x[i]));
    for (const TFour& l : lane)
        for (int32_t k = 0; k < 4; ++k) largest = std::max(largest, l[k]);
    return largest;
}

void MeansOfSums(const double* sums, int32_t count, int32_t from, int32_t to, float* out) {
    const double divisor = count;
    int32_t j = from;
#if defined(__SSE2__)
    if (count <= (1 << 24)) {  // the count is a Single too
        const __m128 singleDivisor = _mm_set1_ps(static_cast<float>(count));
        for (; int64_t(j) + 3 <= to; j += 4) {
            const __m128d low = _mm_loadu_pd(sums + j), high = _mm_loadu_pd(sums + j + 2);
            const __m128 singles = _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
            const __m128d upper = _mm_cvtps_pd(_mm_movehl_ps(singles, singles));
            const __m128d same = _mm_and_pd(_mm_cmpeq_pd(_mm_cvtps_pd(singles), low),
                                            _mm_cmpeq_pd(upper, high));
            if (_mm_movemask_pd(same) == 3) {
                _mm_storeu_ps(out + j, _mm_div_ps(singles, singleDivisor));
            } else {
                for (int32_t k = j; k < j + 4; ++k) out[k] = static_cast<float>(sums[k] / divisor);
            }
        }
    }
#endif
    for (; j <= to; ++j) out[j] = static_cast<float>(sums[j] / divisor);
}

bool AnyKenriMark(const TKabukaRec* bars, int32_t from, int32_t to) {
    from = std::max(from, 0);
    to = std::min(to, MaxBarCount);
    for (int32_t i = from; i <= to; ++i)
        if (bars[i].KenriDate.Len != 0) return true;
    return false;
}

void ClearOutside(float* series, int64_t first, int64_t last) {
    last = std::min<int64_t>(last, SisuSeriesLast);
    first = std::max<int64_t>(first, 0);
    if (first > last) {
        std::fill(series, series + SisuSeriesLast + 1, 0.0f);
        return;
    }
    std::fill(series, series + first, 0.0f);
    std::fill(series + last + 1, series + SisuSeriesLast + 1, 0.0f);
}
