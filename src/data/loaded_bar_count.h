#pragma once
// The number of loaded bars that the indicator calculations read: KabukaCount, except on
// a screening worker, which computes on its own copy of an issue's bars while the window
// thread loads the next issue, and sets the count of its copy for one decision.
#include "data/price_model.h"

#include <cstdint>

namespace loaded_bar_count_detail {
inline thread_local int32_t WorkerCount = -1;  // below 0: none set on this thread
}

inline int32_t LoadedBarCount() {
    const int32_t own = loaded_bar_count_detail::WorkerCount;
    return own >= 0 ? own : KabukaCount;
}

// Sets this thread's count for its lifetime.
class TLoadedBarCountScope {
public:
    explicit TLoadedBarCountScope(int32_t count) : saved_(loaded_bar_count_detail::WorkerCount) {
        loaded_bar_count_detail::WorkerCount = count;
    }
    ~TLoadedBarCountScope() { loaded_bar_count_detail::WorkerCount = saved_; }
    TLoadedBarCountScope(const TLoadedBarCountScope&) = delete;
    TLoadedBarCountScope& operator=(const TLoadedBarCountScope&) = delete;

private:
    int32_t saved_;
};
