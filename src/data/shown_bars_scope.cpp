#include "data/shown_bars_scope.h"

#include <algorithm>

TShownBarsScope::TShownBarsScope()
    // The block is trivial: plain new leaves it unzeroed, since it is filled at once.
    : shown_(new TKabukaDataBlock), had_(KabukaData != nullptr), count_(KabukaCount),
      issue_(NowMeigaraNo) {
    if (had_)
        *shown_ = *KabukaData;
    else
        ClearBlock(*shown_);
}

TShownBarsScope::~TShownBarsScope() { Restore(); }

void TShownBarsScope::Restore() {
    if (had_ && KabukaData != nullptr) *KabukaData = *shown_;
    KabukaCount = count_;
    NowMeigaraNo = issue_;
}

int32_t TShownBarsScope::ShownCount() const { return std::clamp(count_, 0, MaxBarCount); }
