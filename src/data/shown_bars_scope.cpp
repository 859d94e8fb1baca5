/*
 * The constructor copies the global series aside and Restore, which the destructor also runs,
 * copies it back, so code in between may load over KabukaData.
 */
#include "data/shown_bars_scope.h"

#include <algorithm>

TShownBarsScope::TShownBarsScope() : TShownBarsScope(nullptr) {}

TShownBarsScope::TShownBarsScope(TKabukaDataBlock* keep)
    : had_(KabukaData != nullptr), count_(KabukaCount), issue_(NowMeigaraNo) {
    // The block is trivial: plain new leaves it unzeroed, since it is filled at once.
    if (keep == nullptr || keep == KabukaData) {
        // The live block cannot serve as its own backup: the next load would overwrite it.
        owned_.reset(new TKabukaDataBlock);
        keep = owned_.get();
    }
    shown_ = keep;
    if (had_)
        *shown_ = *KabukaData;
    else
        ClearBlock(*shown_);
}

TShownBarsScope::~TShownBarsScope() { Restore(); }

void TShownBarsScope::Restore() {
    // Without bars at the start, or with KabukaData gone by now, only count and issue return.
    if (had_ && KabukaData != nullptr) *KabukaData = *shown_;
    KabukaCount = count_;
    NowMeigaraNo = issue_;
}

int32_t TShownBarsScope::ShownCount() const { return std::clamp(count_, 0, MaxBarCount); }
