#pragma once
// Whether the processor runs vector operations on four doubles at once (AVX2). The bar
// calculations that run several bars side by side are built both four and two lanes wide,
// with the same operations in every lane, and pick one by this.
bool WideVectors();
