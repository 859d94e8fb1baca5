#include "platform/vector_state.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace {

__attribute__((target("avx"))) void ZeroUpperHalves() { _mm256_zeroupper(); }

// Without AVX the instruction does not exist, and there are no upper halves to clear.
const bool kHasUpperHalves = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();

}  // namespace

void ClearUpperVectorState() {
    if (kHasUpperHalves) ZeroUpperHalves();
}

#else

void ClearUpperVectorState() {}

#endif
