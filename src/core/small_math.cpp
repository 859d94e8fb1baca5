#include "core/small_math.h"

#include "platform/faults.h"

#include <cmath>
#include <utility>

float PowerSmall(int32_t n, float x) {
    if (n == 0 || n >= 11) return 1.0f;
    float r = 1.0f;
    if (n > 0) {
        for (int32_t i = 0; i < n; ++i) r *= x;
        return r;
    }
    if (x == 0.0f) throw EDivByZero();
    // There is no lower bound on n. Once a division leaves the value as it was, or only
    // flips its sign, the remaining steps are known without doing them.
    const int64_t steps = -static_cast<int64_t>(n);
    for (int64_t k = 0; k < steps; ++k) {
        float next = r / x;
        if (std::isnan(next)) return next;
        bool sameSign = std::signbit(next) == std::signbit(r);
        if (next == r && sameSign) return next;
        if (next == -r && !sameSign) return (steps - k - 1) % 2 == 0 ? next : r;
        r = next;
    }
    return r;
}

int32_t MaxInt3(int32_t a, int32_t b, int32_t c) {
    int32_t t = a >= b ? a : b;
    return c >= t ? c : t;
}

float MaxFloat3(float p1, float p2, float p3) {
    float t = p1 >= p2 ? p1 : p2;
    return p3 >= t ? p3 : t;
}

float MinPositive3(float p1, float p2, float p3) {
    float t = (p1 > 0 && p1 <= p2) ? p1 : p2;
    return (t > 0 && t >= p3) ? p3 : t;
}

void SwapInt(int32_t& a, int32_t& b) { std::swap(a, b); }

void SwapSingle(float& a, float& b) { std::swap(a, b); }
