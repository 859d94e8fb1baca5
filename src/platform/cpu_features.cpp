/*
 * Asks the processor about its instruction set extensions on the first query and answers every
 * later one from that same constant record, so callers need no set-up step.
 */
#include "platform/cpu_features.h"

namespace {

struct TCpuFeatures {
    bool Avx = false;
    bool Avx2 = false;
    bool Avx512 = false;
    bool Fma = false;
};

const TCpuFeatures& Features() {
    static const TCpuFeatures features = [] {
        // The flags stay false where the built-in check is not compiled in.
        TCpuFeatures f;
#if defined(__x86_64__) && defined(__GNUC__)
        __builtin_cpu_init();
        f.Avx = __builtin_cpu_supports("avx") != 0;
        f.Avx2 = __builtin_cpu_supports("avx2") != 0;
        f.Avx512 = __builtin_cpu_supports("avx512f") != 0;
        f.Fma = __builtin_cpu_supports("fma") != 0;
#endif
        return f;
    }();
    return features;
}

}  // namespace

bool CpuHasAvx() { return Features().Avx; }
bool CpuHasAvx2() { return Features().Avx2; }
bool CpuHasAvx512() { return Features().Avx512; }
bool CpuHasFma() { return Features().Fma; }
