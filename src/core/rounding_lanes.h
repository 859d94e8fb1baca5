#pragma once
// RoundHalfEven(double) of core/rounding.h on two or four double lanes: every lane gives
// what the scalar form gives.
#include <immintrin.h>

// Adding 1.5 x 2^52 to a value below 2^51 in size leaves no fraction bits: the sum is
// rounded to a whole number, ties to even (1.5 x 2^52 is even, so whichever sign the value
// has), and subtracting gives it back exactly; larger values (and NaN) are kept as they are.
inline __m128d RoundHalfEvenPair(__m128d x) {
    const __m128d shift = _mm_set1_pd(6755399441055744.0);
    const __m128d inRange = _mm_and_pd(_mm_cmplt_pd(x, _mm_set1_pd(2251799813685248.0)),
                                       _mm_cmpgt_pd(x, _mm_set1_pd(-2251799813685248.0)));
    const __m128d whole = _mm_sub_pd(_mm_add_pd(x, shift), shift);
    return _mm_or_pd(_mm_and_pd(inRange, whole), _mm_andnot_pd(inRange, x));
}

__attribute__((target("avx2"))) inline __m256d RoundHalfEvenQuad(__m256d x) {
    const __m256d shift = _mm256_set1_pd(6755399441055744.0);
    const __m256d inRange =
        _mm256_and_pd(_mm256_cmp_pd(x, _mm256_set1_pd(2251799813685248.0), _CMP_LT_OS),
                      _mm256_cmp_pd(x, _mm256_set1_pd(-2251799813685248.0), _CMP_GT_OS));
    const __m256d whole = _mm256_sub_pd(_mm256_add_pd(x, shift), shift);
    return _mm256_or_pd(_mm256_and_pd(inRange, whole), _mm256_andnot_pd(inRange, x));
}
