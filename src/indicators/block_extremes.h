#pragma once
// Highest or lowest of the last n values of a Single array for a run of window ends, in
// constant time per window: within blocks of n values the running extremes are taken
// from the block's start (prefix) and from its end (suffix), and any window of n values
// is the suffix of one block joined to the prefix of the next. The result is the same
// value a scan of the n values finds.
#include "data/price_model.h"

#include <cstdint>
#include <vector>

class TBlockExtremes {
public:
    // Prepares the windows ending at from..to over values[from - n + 1..to] (n >= 1);
    // highest when `highest`, else lowest.
    void Build(const float* values, int32_t from, int32_t to, int32_t n, bool highest);
    // Extreme of values[i - n + 1..i], from <= i <= to.
    float At(int32_t i) const {
        const float a = suffix_[static_cast<size_t>(i - n_ + 1 - base_)];
        const float b = prefix_[static_cast<size_t>(i - base_)];
        return highest_ ? (a < b ? b : a) : (b < a ? b : a);
    }
    // At(i) for i = from..to into out[i], from <= to within the prepared windows; one tight
    // loop for bar loops that run over a stretch.
    void Take(int32_t from, int32_t to, float* out) const;

private:
    std::vector<float> prefix_;
    std::vector<float> suffix_;
    int32_t base_ = 0;
    int32_t n_ = 1;
    bool highest_ = true;
};

// Highest high and lowest non-zero low of windows of bars. The highs and lows are copied
// into arrays of their own, a low of 0 as +infinity so that it never counts: a window
// without a low gives +infinity.
struct TBarExtremes {
    float High[MaxBarCount + 1];
    float Low[MaxBarCount + 1];
    TBlockExtremes Highest;
    TBlockExtremes Lowest;
    // Prepares the windows of `width` bars ending at from..to (from - width + 1 >= 0).
    void Fill(const TKabukaRec* r, int32_t from, int32_t to, int32_t width);
};
