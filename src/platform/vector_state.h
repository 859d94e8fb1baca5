#pragma once
// Some of Qt's raster routines (its AVX2 fills and blends among them) return with the upper
// halves of the vector registers still in use. Until something clears them, every scalar
// floating-point instruction of ours waits on those halves, which makes the number work
// (indicators, signals, macros) four to five times slower. Whatever calls into Qt's
// drawing clears them on its way out.

// Clears the upper halves on processors that have them; does nothing elsewhere.
void ClearUpperVectorState();

// Clears them when the scope that called into Qt's drawing ends.
class TUpperVectorStateFence {
public:
    TUpperVectorStateFence() = default;
    TUpperVectorStateFence(const TUpperVectorStateFence&) = delete;
    TUpperVectorStateFence& operator=(const TUpperVectorStateFence&) = delete;
    ~TUpperVectorStateFence() { ClearUpperVectorState(); }
};
