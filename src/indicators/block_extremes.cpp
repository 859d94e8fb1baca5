#include "indicators/block_extremes.h"

void TBlockExtremes::Build(const float* values, int32_t from, int32_t to, int32_t n, bool highest) {
    base_ = from - n + 1;
    n_ = n;
    highest_ = highest;
    const size_t count = to >= base_ ? static_cast<size_t>(to - base_ + 1) : 0;
    prefix_.resize(count);
    suffix_.resize(count);
    auto pick = [highest](float a, float b) { return highest ? (a < b ? b : a) : (b < a ? b : a); };
    for (size_t k = 0; k < count; ++k) {
        const float v = values[base_ + static_cast<int32_t>(k)];
        prefix_[k] = k % static_cast<size_t>(n) == 0 ? v : pick(prefix_[k - 1], v);
    }
    for (size_t k = count; k-- > 0;) {
        const float v = values[base_ + static_cast<int32_t>(k)];
        const bool blockEnd = (k + 1) % static_cast<size_t>(n) == 0 || k + 1 == count;
        suffix_[k] = blockEnd ? v : pick(suffix_[k + 1], v);
    }
}
