#pragma once
// What the processor can run beyond the x86-64 baseline, checked once at start. Routines
// built for a wider instruction set pick their form by these; every form gives the same
// results, so only speed depends on the answer.
bool CpuHasAvx();
// Vector operations on four doubles at once.
bool CpuHasAvx2();
// Vector operations on eight doubles at once (the foundation of AVX-512).
bool CpuHasAvx512();
// Fused multiply-add, for routines that check its result against the defined rounding.
bool CpuHasFma();
