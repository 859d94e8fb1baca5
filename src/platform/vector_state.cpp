#include "platform/vector_state.h"

#include "platform/cpu_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace {

__attribute__((target("avx"))) void ZeroUpperHalves() { _mm256_zeroupper(); }

// Without AVX the instruction does not exist, and there are no upper halves to clear.
const bool kHasUpperHalves = CpuHasAvx();

}  // namespace

void ClearUpperVectorState() {
    if (kHasUpperHalves) ZeroUpperHalves();
}

#else

void ClearUpperVectorState() {}

#endif
