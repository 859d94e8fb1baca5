#pragma once
// Keeps the shown issue's bars while another series is loaded into KabukaData (composite
// display, comparison series, contract months, spreads) and puts them back on every way out.
#include "data/price_model.h"

#include <cstdint>
#include <memory>

class TShownBarsScope {
public:
    // Copies KabukaData (when allocated), KabukaCount and NowMeigaraNo.
    TShownBarsScope();
    // The same into a work block the caller keeps allocated (a fresh block when null).
    explicit TShownBarsScope(TKabukaDataBlock* keep);
    // Restore().
    ~TShownBarsScope();
    TShownBarsScope(const TShownBarsScope&) = delete;
    TShownBarsScope& operator=(const TShownBarsScope&) = delete;

    // Puts the kept bars, count and loaded issue back (may run more than once).
    void Restore();
    // The kept bars (an empty block while KabukaData was not allocated) and their count,
    // clamped to 0..MaxBarCount.
    const TKabukaDataBlock& Shown() const { return *shown_; }
    int32_t ShownCount() const;

private:
    std::unique_ptr<TKabukaDataBlock> owned_;
    TKabukaDataBlock* shown_ = nullptr;
    bool had_ = false;
    int32_t count_ = 0;
    int32_t issue_ = 0;
};
