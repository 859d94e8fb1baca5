#include "signals/tanki_signals.h"

#include "core/number_format.h"
#include "state/settings_record.h"
#include "data/price_model.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/tanki_sign_work.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Prices are Singles; the rules add and compare them in extended precision.
using LD = long double;

// The range fault of a bar outside the array, kept out of the rules' inlined code.
[[noreturn, gnu::noinline, gnu::cold]] void BarRangeFault() { throw ERangeError(); }
inline void CheckBar(int64_t i) {
    if (i < 0 || i > MaxBarCount) BarRangeFault();
}

inline const TKabukaRec& K(int64_t i) {
    CheckBar(i);
    return KabukaData->Rec[i];
}
// The prices come as Singles: comparing two of them is exact in single precision, and any
// sum or product with another value promotes them, so the rules' arithmetic stays extended.
inline float O(int64_t i) { return K(i).Open; }
inline float H(int64_t i) { return K(i).High; }
inline float L(int64_t i) { return K(i).Low; }
inline float C(int64_t i) { return K(i).Close; }
inline LD R(int64_t i) { return static_cast<LD>(H(i)) - L(i); }

constexpr float FarLow = 2147483648.0f;  // start of the lowest-low and smallest-range searches

// The four window searches. Each gives the extreme of its values over bars from..to, or its
// start value (0 or FarLow) for an empty window; a bar outside the array is a range fault.
enum TWindowKind { HighestHighKind, LowestLowKind, LargestRangeKind, SmallestRangeKind };

LD WindowValue(int kind, int64_t i) {
    const TKabukaRec& r = K(i);
    switch (kind) {
        case HighestHighKind: return r.High;
        case LowestLowKind: return r.Low;
        default: return static_cast<LD>(r.High) - static_cast<LD>(r.Low);
    }
}
bool Better(int kind, LD a, LD b) { return kind == HighestHighKind || kind == LargestRangeKind ? a > b : a < b; }

LD Scan(int kind, int64_t from, int64_t to) {
    LD m = kind == HighestHighKind || kind == LargestRangeKind ? 0 : FarLow;
    if (from > to) return m;
    CheckedIndex(from, 0, MaxBarCount);
    CheckedIndex(to, 0, MaxBarCount);
    for (int64_t i = from; i <= to; ++i) {
        const LD v = WindowValue(kind, i);
        if (Better(kind, v, m)) m = v;
    }
    return m;
}

// Within one pass the rules ask, bar after bar, for the extremes of windows of a few fixed
// widths. The first request of a width fills a table with that width's extreme for every
// last bar the pass can ask for, by the block method of van Herk and Gil-Werman (one stride
// forwards and one backwards through blocks of the width, then one pick per window). The
// values are those of a full scan: the start value stays unless a value is strictly better,
// so NaN is never taken, and equal values are the same bits. Where that could fail - a low
// or range of -0 (the scan keeps whichever zero comes first) or a range that a double does
// not hold exactly (the scan compares extended ranges) - the table is not used.
struct TWindowTable {
    int Kind = -1;
    int64_t Width = 0;
    int64_t Lo = 0;  // last bars held: Lo..Hi
    int64_t Hi = -1;
    bool Usable = false;
    std::vector<double> Value;  // by last bar - Lo
};

struct TWindowWork {
    std::vector<double> Values, Forward, Backward;
};

template <bool Max>
double Pick(double held, double v) {
    return (Max ? v > held : v < held) ? v : held;
}

template <bool Max>
void SlideExtreme(const double* v, int64_t n, int64_t w, double start, double* forward, double* backward,
                  double* out) {
    for (int64_t b0 = 0; b0 < n; b0 += w) {
        const int64_t end = std::min(b0 + w, n);
        // Both strides in one loop: two independent chains of picks.
        double f = start, g = start;
        for (int64_t j = b0, k = end - 1; j < end; ++j, --k) {
            forward[j] = f = Pick<Max>(f, v[j]);
            backward[k] = g = Pick<Max>(g, v[k]);
        }
    }
    for (int64_t t = w - 1; t < n; ++t) out[t - (w - 1)] = Pick<Max>(backward[t - w + 1], forward[t]);
}

// Fills t for windows of `width` ending at lo..hi (all starting at bar 0 or later).
void BuildWindowTable(TWindowTable& t, TWindowWork& work, int kind, int64_t width, int64_t lo, int64_t hi) {
    t.Kind = kind;
    t.Width = width;
    t.Lo = lo;
    t.Hi = hi;
    t.Usable = false;
    if (lo > hi) return;
    const int64_t first = lo - width + 1, n = hi - first + 1;
    work.Values.resize(static_cast<size_t>(n));
    work.Forward.resize(static_cast<size_t>(n));
    work.Backward.resize(static_cast<size_t>(n));
    t.Value.resize(static_cast<size_t>(hi - lo + 1));
    const TKabukaRec* bars = &KabukaData->Rec[first];
    double* v = work.Values.data();
    bool exact = true;
    for (int64_t j = 0; j < n; ++j) {
        const double h = bars[j].High, l = bars[j].Low;
        double x;
        if (kind == HighestHighKind) {
            x = h;
        } else if (kind == LowestLowKind) {
            x = l;
            exact &= !(x == 0 && std::signbit(x));
        } else {
            // h - l is exact when its two-sum error is 0.
            x = h - l;
            const double back = x - h;
            const double error = (h - (x - back)) + (-l - back);
            exact &= error == 0 && !(x == 0 && std::signbit(x));
        }
        v[j] = x;
    }
    if (!exact) return;
    const bool max = kind == HighestHighKind || kind == LargestRangeKind;
    const double start = max ? 0.0 : static_cast<double>(FarLow);
    if (max)
        SlideExtreme<true>(v, n, width, start, work.Forward.data(), work.Backward.data(), t.Value.data());
    else
        SlideExtreme<false>(v, n, width, start, work.Forward.data(), work.Backward.data(), t.Value.data());
    t.Usable = true;
}

// The tables depend only on the highs and lows of bars 0..Hi and on Lo and Hi, so they are
// kept from pass to pass (the signals of one redraw share many widths) while a copy of those
// highs and lows shows that the bars have not changed.
struct TWindowCache {
    static constexpr int Slots = 24;
    TWindowTable Tables[Slots];
    TWindowTable* Last[4] = {};  // by kind: the table last asked for
    int Count = 0;
    int64_t Lo = 0;  // last bars the tables hold
    int64_t Hi = -1;
    int64_t PassLo = 0;  // last bars this pass asks for
    int64_t PassHi = -1;
    std::vector<uint64_t> HighLows;  // bits of the high and low (side by side) of bars 0..Hi
    TWindowWork Work;

    bool Checked = false;  // whether this pass compared the bars with the copy

    void StartPass(int64_t lo, int64_t hi) {
        for (TWindowTable*& t : Last) t = nullptr;
        Checked = false;
        PassLo = lo;
        PassHi = hi;
    }
    // Before the first table of a pass: keeps the tables when the bars and the range are
    // those they were made from (a pass that asks for no window compares nothing).
    void CheckBars() {
        Checked = true;
        const size_t n = PassHi >= 0 && KabukaData != nullptr ? static_cast<size_t>(PassHi + 1) : 0;
        const TKabukaRec* bars = n > 0 ? KabukaData->Rec : nullptr;
        bool same = PassLo == Lo && PassHi == Hi && HighLows.size() == n;
        // Every pass makes this check: one load per bar, and one branch per block of bars.
        constexpr size_t Block = 256;
        for (size_t i0 = 0; same && i0 < n; i0 += Block) {
            const size_t end = std::min(i0 + Block, n);
            uint64_t diff = 0;
            for (size_t i = i0; i < end; ++i) diff |= HighLows[i] ^ Bits(bars[i]);
            same = diff == 0;
        }
        if (same) return;
        Count = 0;
        Lo = PassLo;
        Hi = PassHi;
        HighLows.resize(n);
        for (size_t i = 0; i < n; ++i) HighLows[i] = Bits(bars[i]);
    }
    static uint64_t Bits(const TKabukaRec& r) {
        static_assert(offsetof(TKabukaRec, Low) == offsetof(TKabukaRec, High) + sizeof(float));
        uint64_t b;
        std::memcpy(&b, reinterpret_cast<const char*>(&r) + offsetof(TKabukaRec, High), sizeof b);
        return b;
    }
};
TWindowCache PassCache;
bool PassCacheOn = false;

TWindowTable* FindWindowTable(int kind, int64_t width) {
    TWindowCache& c = PassCache;
    if (!c.Checked) c.CheckBars();
    for (int s = 0; s < c.Count; ++s)
        if (c.Tables[s].Kind == kind && c.Tables[s].Width == width) return &c.Tables[s];
    if (c.Count == TWindowCache::Slots) return nullptr;
    TWindowTable* t = &c.Tables[c.Count++];
    BuildWindowTable(*t, c.Work, kind, width, std::max(c.Lo, width - 1), c.Hi);
    return t;
}

// Everything but a table of the pass that holds the window.
[[gnu::noinline]] LD WindowSlow(int kind, int64_t from, int64_t to) {
    if (!PassCacheOn || from > to) return Scan(kind, from, to);
    CheckBar(from);
    CheckBar(to);
    TWindowTable* t = FindWindowTable(kind, to - from + 1);
    if (t == nullptr || !t->Usable) return Scan(kind, from, to);
    PassCache.Last[kind] = t;
    if (to < t->Lo || to > t->Hi) return Scan(kind, from, to);
    return t->Value[static_cast<size_t>(to - t->Lo)];
}

// A usable table of the width holds the window when it holds its last bar (its first bar
// is then 0 or later).
[[gnu::always_inline]] inline LD Window(int kind, int64_t from, int64_t to) {
    const TWindowTable* t = PassCache.Last[kind];
    if (t != nullptr && t->Width == to - from + 1 && to >= t->Lo && to <= t->Hi)
        return t->Value[static_cast<size_t>(to - t->Lo)];
    return WindowSlow(kind, from, to);
}

[[gnu::always_inline]] inline float HighestHigh(int64_t from, int64_t to) {
    return static_cast<float>(Window(HighestHighKind, from, to));
}
[[gnu::always_inline]] inline float LowestLow(int64_t from, int64_t to) {
    return static_cast<float>(Window(LowestLowKind, from, to));
}
[[gnu::always_inline]] inline LD LargestRange(int64_t from, int64_t to) { return Window(LargestRangeKind, from, to); }
[[gnu::always_inline]] inline LD SmallestRange(int64_t from, int64_t to) { return Window(SmallestRangeKind, from, to); }

// Inlined into the rules: a call each would cost more than the four compares.
[[gnu::always_inline]] inline bool Inside(int64_t i) { return H(i) <= H(i - 1) && L(i) >= L(i - 1); }
[[gnu::always_inline]] inline bool Outside(int64_t i) { return H(i) >= H(i - 1) && L(i) <= L(i - 1); }

bool LowsPattern(int64_t b) {
    return (L(b - 3) > L(b - 2) && L(b - 2) > L(b - 1) && L(b - 1) > L(b)) ||
           (Inside(b - 2) && L(b - 2) > L(b - 1) && L(b - 1) > L(b)) ||
           (L(b - 3) > L(b - 2) && Inside(b - 1) && L(b - 1) > L(b)) ||
           (L(b - 3) > L(b - 2) && L(b - 2) > L(b - 1) && Inside(b));
}

bool HighsPattern(int64_t b) {
    return (H(b - 3) < H(b - 2) && H(b - 2) < H(b - 1) && H(b - 1) < H(b)) ||
           (Inside(b - 2) && H(b - 2) < H(b - 1) && H(b - 1) < H(b)) ||
           (H(b - 3) < H(b - 2) && Inside(b - 1) && H(b - 1) < H(b)) ||
           (H(b - 3) < H(b - 2) && H(b - 2) < H(b - 1) && Inside(b));
}

[[noreturn, gnu::noinline, gnu::cold]] void NoWorkFault() {
    throw EQuelbaFault(TFaultClass::Other, "no sign work area");
}
inline TTankiSignWork& Work() {
    if (TankiSignWork == nullptr) NoWorkFault();
    return *TankiSignWork;
}
// Series values indexed like the bars (the same range fault).
inline LD At(const TSisuSeries& series, int64_t i) {
    if (i < 0 || i > SisuSeriesLast) BarRangeFault();
    return series.Value[i];
}
inline LD Ma2(int64_t i) { return At(Work().IdoSeries[1], i); }
inline LD Ma4(int64_t i) { return At(Work().IdoSeries[3], i); }
inline LD Adx(int64_t i) { return At(Work().Adx, i); }
inline LD PDi(int64_t i) { return At(Work().PlusDi, i); }
inline LD MDi(int64_t i) { return At(Work().MinusDi, i); }
inline LD Ema(int64_t i) { return At(Work().Ema, i); }

struct TArgs {
    TSignEngineContext& Ctx;
    int64_t P1;
    int64_t P2;
    int32_t Bar;
    LD T() const { return YobineOfClose(C(Bar)); }  // tick of the signal bar
};
struct TOrder {
    LD E;
    LD S;
};

using TTest = bool (*)(TArgs& a, int64_t b);
using TPrice = TOrder (*)(const TArgs& a, int64_t b);

struct TRule {
    TTest Buy;
    TPrice BuyOrder;
    TTest Sell;
    TPrice SellOrder;
};

// Order prices shared by several signals.
TOrder AboveHigh2Close10(const TArgs& a, int64_t b) { return {H(b) + 2 * a.T(), C(b) - 10 * a.T()}; }
TOrder BelowLow2Close10(const TArgs& a, int64_t b) { return {L(b) - 2 * a.T(), C(b) + 10 * a.T()}; }
TOrder AboveHigh2Low(const TArgs& a, int64_t b) { return {H(b) + 2 * a.T(), L(b)}; }
TOrder BelowLow2High(const TArgs& a, int64_t b) { return {L(b) - 2 * a.T(), H(b)}; }
TOrder AboveHigh1(const TArgs& a, int64_t b) { return {H(b) + a.T(), H(b) - 9 * a.T()}; }
TOrder BelowLow1(const TArgs& a, int64_t b) { return {L(b) - a.T(), L(b) + 9 * a.T()}; }
TOrder AboveHigh2Stop9(const TArgs& a, int64_t b) { return {H(b) + 2 * a.T(), H(b) - 9 * a.T()}; }
TOrder Outer2(const TArgs& a, int64_t b) { return {H(b) + 2 * a.T(), L(b) - 2 * a.T()}; }
TOrder OuterSell2(const TArgs& a, int64_t b) { return {L(b) - 2 * a.T(), H(b) + 2 * a.T()}; }

// Signals 1 and 13: a new low (high) that comes at least three bars after the previous one.
bool NewLowHit(TArgs& a, int64_t b, bool wideBar) {
    const float m = LowestLow(b - a.P1, b - 1);
    if (L(b) > m) return false;
    const bool holds = (!wideBar || R(b) >= LargestRange(b - 4, b - 1)) && a.Ctx.LastNewLowBar > 0 &&
                       b >= static_cast<int64_t>(a.Ctx.LastNewLowBar) + 3;
    a.Ctx.LastNewLowBar = static_cast<int32_t>(b);
    return holds;
}
bool NewHighHit(TArgs& a, int64_t b, bool wideBar) {
    const float m = HighestHigh(b - a.P1, b - 1);
    if (m == 0 || H(b) < m) return false;
    const bool holds = (!wideBar || R(b) >= LargestRange(b - 4, b - 1)) && a.Ctx.LastNewHighBar > 0 &&
                       b >= static_cast<int64_t>(a.Ctx.LastNewHighBar) + 3;
    a.Ctx.LastNewHighBar = static_cast<int32_t>(b);
    return holds;
}
TOrder NewLowOrder(const TArgs& a, int64_t b) {
    const LD low = L(b);
    return {LowestLow(b - a.P1, b - 1), (low > 0 && low <= L(b - 1)) ? low : L(b - 1)};
}
TOrder NewHighOrder(const TArgs& a, int64_t b) {
    const LD high = H(b) > H(b - 1) ? H(b) : H(b - 1);
    return {HighestHigh(b - a.P1, b - 1), high};
}

bool DmiBuy(LD level, int64_t b) { return Adx(b) > level && PDi(b) > MDi(b) && Inside(b - 1) && Inside(b); }
bool DmiSell(LD level, int64_t b) { return Adx(b) < level && MDi(b) > PDi(b) && Inside(b - 1) && Inside(b); }

// The tests look at the signal bar's own conditions before its windows: no test but those of
// signals 1 and 13 has a side effect, and a condition that faults fails its test in any
// order, so the order changes no result.
constexpr TRule Rules[TankiSignalCount] = {
    // 1 "ﾀｰﾄﾙ・ｽｰﾌﾟ・ﾌﾟﾗｽ・ﾜﾝ"
    {[](TArgs& a, int64_t b) { return NewLowHit(a, b, false); }, NewLowOrder,
     [](TArgs& a, int64_t b) { return NewHighHit(a, b, false); }, NewHighOrder},
    // 2 "拡大ﾌﾞﾚｲｸｱｵｳﾄ"
    {[](TArgs& a, int64_t b) {
         if (!(C(b) > O(b))) return false;
         const float m = HighestHigh(b - a.P1, b - 1);
         if (!(m != 0 && H(b) > m)) return false;
         const LD x = LargestRange(b - a.P2, b - 1);
         return x != 0 && R(b) >= x;
     },
     AboveHigh2Close10,
     [](TArgs& a, int64_t b) {
         if (!(C(b) < O(b))) return false;
         const float m = LowestLow(b - a.P1, b - 1);
         if (!(m != 0 && L(b) < m)) return false;
         const LD x = LargestRange(b - a.P2, b - 1);
         return x != 0 && R(b) >= x;
     },
     BelowLow2Close10},
    // 3 "1234's"
    {[](TArgs& a, int64_t b) { return Adx(b) >= a.P2 && PDi(b) > MDi(b) && LowsPattern(b); }, AboveHigh2Low,
     [](TArgs& a, int64_t b) { return Adx(b) <= a.P2 && MDi(b) > PDi(b) && HighsPattern(b); }, BelowLow2High},
    // 4 "拡大ﾋﾟﾎﾞｯﾄ"
    {[](TArgs& a, int64_t b) {
         return C(b) <= Ma4(b) && C(b) > O(b) && R(b) > LargestRange(b - a.P2, b - 1);
     },
     AboveHigh2Close10,
     [](TArgs& a, int64_t b) {
         return C(b) >= Ma4(b) && O(b) > C(b) && R(b) > LargestRange(b - a.P2, b - 1);
     },
     BelowLow2Close10},
    // 5 "180"
    {[](TArgs&, int64_t b) {
         return C(b - 1) <= L(b - 1) + 0.25L * R(b - 1) && C(b) >= L(b) + 0.75L * R(b) && C(b) > Ma2(b) &&
                C(b) > Ma4(b);
     },
     [](const TArgs& a, int64_t b) {
         const LD e = H(b) + 2 * a.T();
         return TOrder{e, e - 10 * a.T()};
     },
     [](TArgs&, int64_t b) {
         return C(b - 1) >= L(b - 1) + 0.75L * R(b - 1) && C(b) <= L(b) + 0.25L * R(b) && C(b) < Ma2(b) &&
                C(b) < Ma4(b);
     },
     [](const TArgs& a, int64_t b) {
         const LD e = L(b) - 2 * a.T();
         return TOrder{e, e + 10 * a.T()};
     }},
    // 6 "ﾉﾝADX1234's"
    {[](TArgs&, int64_t b) { return C(b) > Ma4(b) && LowsPattern(b); }, AboveHigh2Low,
     [](TArgs&, int64_t b) { return C(b) < Ma4(b) && HighsPattern(b); }, BelowLow2High},
    // 7 "ｼﾞｬｯｸ･ｲﾝ・ｻﾞ・ﾎﾞｯｸｽ": windows end at b - 2
    {[](TArgs& a, int64_t b) {
         if (!(C(b) > O(b) && Inside(b))) return false;
         const float m = HighestHigh(b - a.P1 - 1, b - 2);
         if (!(m != 0 && H(b) > m)) return false;
         const LD x = LargestRange(b - a.P2 - 1, b - 2);
         return x != 0 && R(b) >= x;
     },
     AboveHigh1,
     [](TArgs& a, int64_t b) {
         if (!(C(b) < O(b) && Inside(b))) return false;
         const float m = LowestLow(b - a.P1 - 1, b - 2);
         if (!(m != 0 && L(b) < m)) return false;
         const LD n = SmallestRange(b - a.P2 - 1, b - 2);
         return n != 0 && R(b) <= n;
     },
     BelowLow1},
    // 8 "ﾌﾞｰﾏｰ"
    {[](TArgs&, int64_t b) { return DmiBuy(30, b); }, Outer2, [](TArgs&, int64_t b) { return DmiSell(30, b); },
     OuterSell2},
    // 9 "ｽﾘﾝｸﾞ･ｼｮｯﾄ"
    {[](TArgs& a, int64_t b) {
         if (!(L(b) < L(b - 2) - 2 * a.T())) return false;
         const float m = HighestHigh(b - a.P1 - 1, b - 2);
         return m != 0 && H(b - 1) > m;
     },
     [](const TArgs& a, int64_t b) { return TOrder{H(b - 2) + 2 * a.T(), H(b - 2) - 10 * a.T()}; },
     [](TArgs& a, int64_t b) {
         if (!(H(b) > H(b - 2) + 2 * a.T())) return false;
         const float m = LowestLow(b - a.P1 - 1, b - 2);
         return m != 0 && L(b) < m;
     },
     [](const TArgs& a, int64_t b) { return TOrder{L(b - 2) - 2 * a.T(), L(b - 2) + 10 * a.T()}; }},
    // 10 "Vｽﾗｽﾄ": window b - P1 - 1 .. b - 7
    {[](TArgs& a, int64_t b) {
         if (!(H(b) > H(b - 1) && C(b) > O(b))) return false;
         const float m = HighestHigh(b - a.P1 - 1, b - 7);
         bool above = false, fell = false;
         for (int64_t j = 4; j <= 7 && !above; ++j) above = H(b - j) > m;
         if (!above) return false;
         for (int64_t j = 4; j <= 7 && !fell; ++j) fell = L(b - 1) < 0.85L * H(b - j);
         return fell;
     },
     AboveHigh1,
     [](TArgs& a, int64_t b) {
         const float m = LowestLow(b - a.P1 - 1, b - 7);
         bool below = false, rose = false;
         for (int64_t j = 4; j <= 7 && !below; ++j) below = L(b - j) < m;
         if (!below) return false;
         for (int64_t j = 4; j <= 7 && !rose; ++j) rose = H(b - 1) > 1.15L * L(b - j);
         return rose;
     },
     BelowLow1},
    // 11 "ﾘﾊﾞｰｻﾙ･ﾆｭｰ･ﾊｲ･ﾒｻｯﾄﾞ"
    {[](TArgs& a, int64_t b) {
         if (!(C(b) > O(b) && Outside(b))) return false;
         const float m = HighestHigh(b - a.P1, b - 1);
         if (!(m != 0 && H(b) > m)) return false;
         const LD x = LargestRange(b - 5, b - 1);
         return x != 0 && R(b) >= x;
     },
     AboveHigh1,
     [](TArgs& a, int64_t b) {
         if (!(C(b) < O(b) && Outside(b))) return false;
         const float m = LowestLow(b - a.P1, b - 1);
         if (!(m != 0 && L(b) < m)) return false;
         const LD x = LargestRange(b - 5, b - 1);
         return x != 0 && R(b) >= x;
     },
     BelowLow1},
    // 12 "ELB(拡大ﾚﾍﾞﾙ･ﾌﾞｰﾏｰ)": window ends at b - 3
    {[](TArgs& a, int64_t b) {
         if (!(Inside(b - 1) && Inside(b))) return false;
         const float m = HighestHigh(b - a.P1 - 2, b - 3);
         return m != 0 && H(b) >= m;
     },
     AboveHigh1,
     [](TArgs& a, int64_t b) {
         if (!(Inside(b - 1) && Inside(b))) return false;
         const float m = LowestLow(b - a.P1 - 2, b - 3);
         return m != 0 && H(b) <= m;
     },
     BelowLow1},
    // 13 "拡大ﾀｰﾄﾙ･ｽｰﾌﾟ"
    {[](TArgs& a, int64_t b) { return NewLowHit(a, b, true); }, NewLowOrder,
     [](TArgs& a, int64_t b) { return NewHighHit(a, b, true); }, NewHighOrder},
    // 14 "ﾌｯﾌﾟｽ": sell only
    {nullptr, nullptr,
     [](TArgs& a, int64_t b) { return C(b) < Ma2(b) && C(b) < Ma4(b) && O(b) > C(b - 1) + 4 * a.T(); },
     [](const TArgs& a, int64_t b) {
         const LD e = C(b - 1) - 2 * a.T();
         return TOrder{e, e + a.T()};
     }},
    // 15 "ｷﾞﾘｶﾞﾝ･ｱｲﾗﾝﾄﾞ"
    {[](TArgs& a, int64_t b) {
         const LD half = L(b) + R(b) / 2;
         if (!(O(b) < L(b - 1) && C(b) >= half && C(b) >= O(b))) return false;
         const float m = LowestLow(b - a.P1, b - 1);
         return m != 0 && L(b) < m;
     },
     AboveHigh2Stop9,
     [](TArgs& a, int64_t b) {
         const LD half = L(b) + R(b) / 2;
         if (!(O(b) > H(b - 1) && C(b) <= half && C(b) <= O(b))) return false;
         const float m = HighestHigh(b - a.P1, b - 1);
         return m != 0 && H(b) > m;
     },
     BelowLow1},
    // 16 "ﾘｻﾞｰｽﾞ"
    {[](TArgs& a, int64_t b) {
         const LD q = L(b) + 0.75L * R(b);
         return O(b) > q && C(b) > q && L(b) < LowestLow(b - a.P1, b - 1);
     },
     AboveHigh2Stop9,
     [](TArgs& a, int64_t b) {
         const LD q = L(b) + 0.25L * R(b);
         return O(b) < q && C(b) < q && H(b) > HighestHigh(b - a.P1, b - 1);
     },
     BelowLow1},
    // 17 "ﾌﾞｰﾒﾗﾝ"
    {[](TArgs& a, int64_t b) {
         return L(b) < Ma4(b) && Adx(b) <= 30 && L(b) < LowestLow(b - a.P1, b - 1);
     },
     AboveHigh2Stop9,
     [](TArgs& a, int64_t b) {
         if (!(H(b) > Ma4(b) && Adx(b) >= 30)) return false;
         const float m = HighestHigh(b - a.P1, b - 1);
         return m > 0 && H(b) > m;
     },
     BelowLow1},
    // 18 "値幅拡大ﾀﾞﾌﾞﾙ･ｽﾃｯｸ": sell only
    {nullptr, nullptr,
     [](TArgs& a, int64_t b) {
         const float m = HighestHigh(b - a.P1, b - 1);
         if (m == 0 || !(H(b) > m)) return false;
         // Counted past the breakout only: a count that faults fails the test either way.
         const LD r = R(b);
         int64_t wider = 0;
         for (int64_t i = b - a.P2; i <= b - 1; ++i)
             if (R(i) > r) ++wider;
         return wider <= 2 && O(b) > C(b);
     },
     BelowLow1},
    // 19 "ADXｷﾞｬｯﾊﾟｰ": buys at the signal bar's low
    {[](TArgs&, int64_t b) { return DmiBuy(30, b); },
     [](const TArgs& a, int64_t b) { return TOrder{L(b), L(b) - a.T()}; },
     [](TArgs&, int64_t b) { return DmiSell(30, b); }, OuterSell2},
    // 20 "ｽﾏｯｼｭ・ﾃﾞｲ", 21 "ﾎｯﾄIPOﾌﾟﾙﾊﾞｯｸ": no rule
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    // 22 "聖杯"
    {[](TArgs&, int64_t b) {
         return Adx(b) >= 30 && Ema(b) > Ema(b - 1) && C(b - 6) > Ema(b - 6) && C(b - 1) < Ema(b - 1) &&
                C(b) > Ema(b);
     },
     [](const TArgs&, int64_t b) { return TOrder{H(b), L(b)}; },
     [](TArgs&, int64_t b) {
         return Adx(b) <= 25 && Ema(b) < Ema(b - 1) && C(b - 6) < Ema(b - 6) && C(b - 1) > Ema(b - 1) &&
                C(b) < Ema(b);
     },
     [](const TArgs&, int64_t b) { return TOrder{L(b), H(b)}; }},
};

// A test that faults does not hold.
template <TTest Test>
bool Holds(TArgs& a, int64_t b) {
    try {
        return Test(a, b);
    } catch (const EQuelbaFault&) {
        return false;
    }
}

// Judges the order booked on bar b - 1 that executes on bar b.
void JudgePending(TArgs& a, int32_t signal, int32_t b, int32_t x, bool buy) {
    TSignEngineContext& ctx = a.Ctx;
    const LD e = ctx.EntryPrice, s = ctx.StopPrice;
    const bool turtle = signal == 1;
    const bool filled = buy ? (turtle ? L(b) < e && H(b) > e : H(b) > e)
                            : (turtle ? H(b) > e && L(b) < e : L(b) < e);
    // The result text is built only for a pass that draws.
    const bool draws = DrawsSigns(ctx);
    std::string text = "×";
    if (filled) {
        if (draws) {
            const LD gain = buy ? C(b) - e : e - C(b);
            const LD stopGain = buy ? s - e : e - s;
            const bool useClose = turtle ? (buy ? e >= s : !(e > s)) : gain > 0;
            text = NumToText(static_cast<float>(useClose ? gain : stopGain));
        }
        if (buy)
            SettleBuy(ctx, b);
        else
            SettleSell(ctx, b);
    }
    if (draws) DrawSignResultText(ctx, b, x, text);
}

// The execution bars of the pending buy and sell orders (element 1 of their stacks), read
// again after each judging and booking, the only steps that change them.
struct TPending {
    int32_t Buy = 0;
    int32_t Sell = 0;
    void Read() {
        Buy = BuyStackBar(1);
        Sell = SellStackBar(1);
    }
};

// What a pass reads once: the signal's two parameters, the first bar of the calculation and
// the last bar with prices (nothing in a pass changes them), and the x of the bars (only the
// marks read it, so it is looked up only for them).
struct TPassFrame {
    int64_t P1;
    int64_t P2;
    int64_t Start;
    int32_t LastBar;
    int32_t X;
    const int32_t* BarX;  // x by bar, or null for X at every bar
    int32_t XOf(int32_t b) const { return BarX != nullptr ? BarX[b] : X; }
    template <int Index>
    static TPassFrame Of(int32_t x, const int32_t* barX) {
        constexpr int32_t signal = Index + 1;
        return {Settings.SignPara1[3 + signal], Settings.SignPara2[3 + signal], MainState.CalcStartDno, KabukaCount, x,
                barX};
    }
};

// The entry mark of a drawn pass, kept out of the bar loop.
[[gnu::noinline, gnu::cold]] void DrawEntryMark(TSignEngineContext& ctx, int32_t signal, int32_t b, int32_t x,
                                                const TOrder& o, bool buy) {
    if (!DrawsSigns(ctx)) return;
    const int32_t previous = buy ? BuyStackBar(2) : SellStackBar(2);
    DrawSignMark(ctx, b, b - previous, x, static_cast<float>(o.S), static_cast<float>(o.E), std::to_string(signal),
                 false, buy ? clRed : clGreen);
}

// Bars up to the guard look for no setup (signals 4, 5 and 14 skip the bars below it).
template <int Index>
constexpr int64_t GuardOf(const TPassFrame& frame) {
    return Index + 1 == 14 ? frame.P2 : frame.P1;
}
template <int Index>
constexpr bool SkipsGuardBars() {
    return Index + 1 == 4 || Index + 1 == 5 || Index + 1 == 14;
}
// The frame of signal Index + 1 for bar b: judge the pending orders of the previous bar,
// then look for a new buy setup, else a new sell setup. One instance per signal, inlined
// into its pass loop so that its tests are compiled into it. With Ready the caller knows
// that b is past the guard bars.
template <int Index, bool Ready = false>
[[gnu::always_inline]] inline void Step(TSignEngineContext& ctx, int32_t b, TPending& pending,
                                        const TPassFrame& frame) {
    constexpr int32_t signal = Index + 1;
    constexpr TRule rule = Rules[Index];
    TArgs a{ctx, frame.P1, frame.P2, b};
    const int64_t guard = GuardOf<Index>(frame);
    if (!Ready && SkipsGuardBars<Index>() && guard > b) return;
    try {
        // Element 1 of a stack of execution bars is the pending order (0 = none); past the
        // guard b is not 0, and the test for no order drops out.
        if (rule.Buy && pending.Buy == b && b != 0) {
            JudgePending(a, signal, b, frame.XOf(b), true);
            pending.Read();
        }
        if (rule.Sell && pending.Sell == b && b != 0) {
            JudgePending(a, signal, b, frame.XOf(b), false);
            pending.Read();
        }
        const bool guarded = Ready || guard < static_cast<int64_t>(b) - frame.Start;
        if (!guarded) return;
        const uint8_t kind = static_cast<uint8_t>(signal + TankiSignKindBase);
        if constexpr (rule.Buy != nullptr) {
            if (Holds<rule.Buy>(a, b)) {
                if (b <= frame.LastBar) {
                    const TOrder o = rule.BuyOrder(a, b);
                    BookBuySign(ctx, ctx.IssueIndex, b, kind, 1, static_cast<float>(o.E), static_cast<float>(o.S));
                    pending.Read();
                    if (ctx.Mode == 0) DrawEntryMark(ctx, signal, b, frame.XOf(b), o, true);
                }
                return;
            }
        }
        if constexpr (rule.Sell != nullptr) {
            if (Holds<rule.Sell>(a, b) && b <= frame.LastBar) {
                const TOrder o = rule.SellOrder(a, b);
                BookSellSign(ctx, ctx.IssueIndex, b, kind, 2, static_cast<float>(o.E), static_cast<float>(o.S));
                pending.Read();
                if (ctx.Mode == 0) DrawEntryMark(ctx, signal, b, frame.XOf(b), o, false);
            }
        }
    } catch (const EQuelbaFault&) {
        pending.Read();
    }
}

// Bars below this may read before bar 0 (the rules read up to seven bars back).
constexpr int32_t NearBarsEnd = 8;

// All bars first..last with an open; a bar beyond the array is a range fault.
template <int Index>
[[gnu::flatten]] void Pass(TSignEngineContext& ctx, int32_t first, int32_t last, int32_t x, const int32_t* barX) {
    TPending pending;
    pending.Read();
    const TPassFrame frame = TPassFrame::Of<Index>(x, barX);
    // The first bar past the guard bars (every bar from here on is looked at for a setup)
    // and past the bars that may read before bar 0 (the rules read up to seven bars back).
    const int64_t guard = GuardOf<Index>(frame);
    int64_t ready = std::max<int64_t>(guard + frame.Start + 1, NearBarsEnd);
    if (SkipsGuardBars<Index>()) ready = std::max(ready, guard);
    int32_t b = first;
    for (; b <= last && b < ready; ++b)
        if (K(b).Open != 0) Step<Index>(ctx, b, pending, frame);
    // With b known to be in range and past the guard, the compiler drops the range checks of
    // the bars read a fixed distance back and the guard tests.
    const int32_t inArray = std::min(last, MaxBarCount);
    for (; b <= inArray; ++b) {
        if (b < NearBarsEnd) __builtin_unreachable();  // ready is at least NearBarsEnd
        if (KabukaData->Rec[b].Open != 0) Step<Index, true>(ctx, b, pending, frame);
    }
    if (b <= last) CheckBar(b);  // the range fault of the first bar beyond the array ends the pass
}

// One bar on its own.
template <int Index>
void StepAlone(TSignEngineContext& ctx, int32_t b, int32_t x) {
    TPending pending;
    pending.Read();
    Step<Index>(ctx, b, pending, TPassFrame::Of<Index>(x, nullptr));
}

using TStep = void (*)(TSignEngineContext&, int32_t, int32_t);
using TPass = void (*)(TSignEngineContext&, int32_t, int32_t, int32_t, const int32_t*);
template <size_t... I>
constexpr std::array<TStep, sizeof...(I)> MakeSteps(std::index_sequence<I...>) {
    return {&StepAlone<I>...};
}
template <size_t... I>
constexpr std::array<TPass, sizeof...(I)> MakePasses(std::index_sequence<I...>) {
    return {&Pass<I>...};
}
constexpr auto Steps = MakeSteps(std::make_index_sequence<TankiSignalCount>{});
constexpr auto Passes = MakePasses(std::make_index_sequence<TankiSignalCount>{});

}  // namespace

TTankiPassScope::TTankiPassScope() {
    // The windows end at most seven bars before the first bar of the range.
    PassCache.StartPass(std::max<int64_t>(0, static_cast<int64_t>(MainState.CalcStartDno) - 7),
                        std::min<int64_t>(MainState.CalcEndDno, MaxBarCount));
    PassCacheOn = true;
}

TTankiPassScope::~TTankiPassScope() {
    PassCacheOn = false;
    for (TWindowTable*& t : PassCache.Last) t = nullptr;
}

bool HasTankiRule(int32_t signal) {
    return signal >= 1 && signal <= TankiSignalCount &&
           (Rules[signal - 1].Buy != nullptr || Rules[signal - 1].Sell != nullptr);
}

void RunTankiSignal(TSignEngineContext& ctx, int32_t signal, int32_t b, int32_t x) {
    if (HasTankiRule(signal)) Steps[static_cast<size_t>(signal - 1)](ctx, b, x);
}

void RunTankiSignalPass(TSignEngineContext& ctx, int32_t signal, int32_t first, int32_t last, int32_t x,
                        const int32_t* barX) {
    if (HasTankiRule(signal)) Passes[static_cast<size_t>(signal - 1)](ctx, first, last, x, barX);
}
