#pragma once
// Small arithmetic on the system's Single values and integers.
#include <cstdint>

// x to the power n: 1 when n is 0 or 11 and more; repeated multiplication for 1..10 and
// repeated division for negative n. Dividing by a zero x raises EDivByZero.
float PowerSmall(int32_t n, float x);

int32_t MaxInt3(int32_t a, int32_t b, int32_t c);
// t = p1 when p1 >= p2, else p2; then p3 when p3 >= t.
float MaxFloat3(float p1, float p2, float p3);
// t = p1 when 0 < p1 <= p2, else p2; then p3 when t > 0 and t >= p3 (p3 is taken even when
// it is 0 or negative).
float MinPositive3(float p1, float p2, float p3);

void SwapInt(int32_t& a, int32_t& b);
void SwapSingle(float& a, float& b);
