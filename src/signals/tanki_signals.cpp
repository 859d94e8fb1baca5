#include "signals/tanki_signals.h"

#include "core/number_format.h"
#include "core/settings_record.h"
#include "data/price_model.h"
#include "platform/faults.h"
#include "state/main_state.h"
#include "state/tanki_sign_work.h"

#include <string>
#include <vector>

namespace {

// Prices are Singles; the rules compare and add them in extended precision.
using LD = long double;

const TKabukaRec& K(int64_t i) { return KabukaData->Rec[CheckedIndex(i, 0, MaxBarCount)]; }
LD O(int64_t i) { return K(i).Open; }
LD H(int64_t i) { return K(i).High; }
LD L(int64_t i) { return K(i).Low; }
LD C(int64_t i) { return K(i).Close; }
LD R(int64_t i) { return H(i) - L(i); }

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

// Within one pass the routines ask for the same windows bar after bar, each one bar further
// on. Each window kept holds a monotonic queue of its candidate bars (values strictly
// better than every later bar's), so a window that slid by one bar costs one push and
// perhaps one pop, also in a trend, where the bar that leaves always held the extreme.
// The values are those of a full scan.
class TWindowQueue {
public:
    int64_t From = -1;
    int64_t To = -2;

    void Build(int kind, int64_t from, int64_t to) {
        const size_t capacity = static_cast<size_t>(to - from + 1);
        if (slots_.size() < capacity) slots_.resize(capacity);
        head_ = count_ = 0;
        kind_ = kind;
        max_ = kind == HighestHighKind || kind == LargestRangeKind;
        start_ = max_ ? 0 : FarLow;
        for (int64_t i = from; i <= to; ++i) Push(i);
        From = from;
        To = to;
    }
    // The window one bar further on.
    void Slide() {
        if (count_ > 0 && slots_[head_].Bar == From) {
            if (++head_ == slots_.size()) head_ = 0;
            --count_;
        }
        ++From;
        ++To;
        Push(To);
    }
    LD Value() const {
        if (count_ == 0) return start_;
        const LD best = slots_[head_].Value;
        return (max_ ? best > start_ : best < start_) ? best : start_;
    }

private:
    struct TSlot {
        int64_t Bar;
        LD Value;
    };
    size_t At(size_t n) const {
        const size_t i = head_ + n;
        return i >= slots_.size() ? i - slots_.size() : i;
    }
    void Push(int64_t bar) {
        const LD v = WindowValue(kind_, bar);
        while (count_ > 0) {
            const LD last = slots_[At(count_ - 1)].Value;
            if (max_ ? last > v : last < v) break;
            --count_;
        }
        slots_[At(count_)] = TSlot{bar, v};
        ++count_;
    }

    std::vector<TSlot> slots_;
    size_t head_ = 0;
    size_t count_ = 0;
    int kind_ = 0;
    bool max_ = true;
    LD start_ = 0;
};

struct TWindowCache {
    static constexpr int Slots = 4;
    TWindowQueue E[4][Slots];
    int Next[4] = {};
};
TWindowCache PassCache;
bool PassCacheOn = false;

LD Window(int kind, int64_t from, int64_t to) {
    if (!PassCacheOn || from > to) return Scan(kind, from, to);
    CheckedIndex(from, 0, MaxBarCount);
    CheckedIndex(to, 0, MaxBarCount);
    TWindowQueue* entries = PassCache.E[kind];
    for (int s = 0; s < TWindowCache::Slots; ++s) {
        TWindowQueue& e = entries[s];
        if (e.From == from && e.To == to) return e.Value();
        if (e.From == from - 1 && e.To == to - 1) {
            e.Slide();
            return e.Value();
        }
    }
    TWindowQueue& e = entries[PassCache.Next[kind]];
    PassCache.Next[kind] = (PassCache.Next[kind] + 1) % TWindowCache::Slots;
    e.Build(kind, from, to);
    return e.Value();
}

float HighestHigh(int64_t from, int64_t to) { return static_cast<float>(Window(HighestHighKind, from, to)); }
float LowestLow(int64_t from, int64_t to) { return static_cast<float>(Window(LowestLowKind, from, to)); }
LD LargestRange(int64_t from, int64_t to) { return Window(LargestRangeKind, from, to); }
LD SmallestRange(int64_t from, int64_t to) { return Window(SmallestRangeKind, from, to); }

bool Inside(int64_t i) { return H(i) <= H(i - 1) && L(i) >= L(i - 1); }
bool Outside(int64_t i) { return H(i) >= H(i - 1) && L(i) <= L(i - 1); }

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

TTankiSignWork& Work() {
    if (TankiSignWork == nullptr) throw EQuelbaFault(TFaultClass::Other, "no sign work area");
    return *TankiSignWork;
}
LD Ma2(int64_t i) { return Work().IdoSeries[1][i]; }
LD Ma4(int64_t i) { return Work().IdoSeries[3][i]; }
LD Adx(int64_t i) { return Work().Adx[i]; }
LD PDi(int64_t i) { return Work().PlusDi[i]; }
LD MDi(int64_t i) { return Work().MinusDi[i]; }
LD Ema(int64_t i) { return Work().Ema[i]; }

struct TArgs {
    TSignEngineContext& Ctx;
    int64_t P1;
    int64_t P2;
    int32_t Bar;
    LD T() const { return GetYobine(Bar); }  // tick of the signal bar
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

const TRule Rules[TankiSignalCount] = {
    // 1 "ﾀｰﾄﾙ・ｽｰﾌﾟ・ﾌﾟﾗｽ・ﾜﾝ"
    {[](TArgs& a, int64_t b) { return NewLowHit(a, b, false); }, NewLowOrder,
     [](TArgs& a, int64_t b) { return NewHighHit(a, b, false); }, NewHighOrder},
    // 2 "拡大ﾌﾞﾚｲｸｱｵｳﾄ"
    {[](TArgs& a, int64_t b) {
         const LD m = HighestHigh(b - a.P1, b - 1), x = LargestRange(b - a.P2, b - 1);
         return m != 0 && H(b) > m && C(b) > O(b) && x != 0 && R(b) >= x;
     },
     AboveHigh2Close10,
     [](TArgs& a, int64_t b) {
         const LD m = LowestLow(b - a.P1, b - 1), x = LargestRange(b - a.P2, b - 1);
         return m != 0 && L(b) < m && C(b) < O(b) && x != 0 && R(b) >= x;
     },
     BelowLow2Close10},
    // 3 "1234's"
    {[](TArgs& a, int64_t b) { return Adx(b) >= a.P2 && PDi(b) > MDi(b) && LowsPattern(b); }, AboveHigh2Low,
     [](TArgs& a, int64_t b) { return Adx(b) <= a.P2 && MDi(b) > PDi(b) && HighsPattern(b); }, BelowLow2High},
    // 4 "拡大ﾋﾟﾎﾞｯﾄ"
    {[](TArgs& a, int64_t b) {
         const LD x = LargestRange(b - a.P2, b - 1);
         return R(b) > x && C(b) <= Ma4(b) && C(b) > O(b);
     },
     AboveHigh2Close10,
     [](TArgs& a, int64_t b) {
         const LD x = LargestRange(b - a.P2, b - 1);
         return R(b) > x && C(b) >= Ma4(b) && O(b) > C(b);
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
         const LD m = HighestHigh(b - a.P1 - 1, b - 2), x = LargestRange(b - a.P2 - 1, b - 2);
         return m != 0 && H(b) > m && C(b) > O(b) && x != 0 && R(b) >= x && Inside(b);
     },
     AboveHigh1,
     [](TArgs& a, int64_t b) {
         const LD m = LowestLow(b - a.P1 - 1, b - 2), n = SmallestRange(b - a.P2 - 1, b - 2);
         return m != 0 && L(b) < m && C(b) < O(b) && n != 0 && R(b) <= n && Inside(b);
     },
     BelowLow1},
    // 8 "ﾌﾞｰﾏｰ"
    {[](TArgs&, int64_t b) { return DmiBuy(30, b); }, Outer2, [](TArgs&, int64_t b) { return DmiSell(30, b); },
     OuterSell2},
    // 9 "ｽﾘﾝｸﾞ･ｼｮｯﾄ"
    {[](TArgs& a, int64_t b) {
         const LD m = HighestHigh(b - a.P1 - 1, b - 2);
         return m != 0 && H(b - 1) > m && L(b) < L(b - 2) - 2 * a.T();
     },
     [](const TArgs& a, int64_t b) { return TOrder{H(b - 2) + 2 * a.T(), H(b - 2) - 10 * a.T()}; },
     [](TArgs& a, int64_t b) {
         const LD m = LowestLow(b - a.P1 - 1, b - 2);
         return m != 0 && L(b) < m && H(b) > H(b - 2) + 2 * a.T();
     },
     [](const TArgs& a, int64_t b) { return TOrder{L(b - 2) - 2 * a.T(), L(b - 2) + 10 * a.T()}; }},
    // 10 "Vｽﾗｽﾄ": window b - P1 - 1 .. b - 7
    {[](TArgs& a, int64_t b) {
         const LD m = HighestHigh(b - a.P1 - 1, b - 7);
         bool above = false, fell = false;
         for (int64_t j = 4; j <= 7 && !above; ++j) above = H(b - j) > m;
         if (!above) return false;
         for (int64_t j = 4; j <= 7 && !fell; ++j) fell = L(b - 1) < 0.85L * H(b - j);
         return fell && H(b) > H(b - 1) && C(b) > O(b);
     },
     AboveHigh1,
     [](TArgs& a, int64_t b) {
         const LD m = LowestLow(b - a.P1 - 1, b - 7);
         bool below = false, rose = false;
         for (int64_t j = 4; j <= 7 && !below; ++j) below = L(b - j) < m;
         if (!below) return false;
         for (int64_t j = 4; j <= 7 && !rose; ++j) rose = H(b - 1) > 1.15L * L(b - j);
         return rose;
     },
     BelowLow1},
    // 11 "ﾘﾊﾞｰｻﾙ･ﾆｭｰ･ﾊｲ･ﾒｻｯﾄﾞ"
    {[](TArgs& a, int64_t b) {
         const LD m = HighestHigh(b - a.P1, b - 1), x = LargestRange(b - 5, b - 1);
         return m != 0 && H(b) > m && C(b) > O(b) && x != 0 && R(b) >= x && Outside(b);
     },
     AboveHigh1,
     [](TArgs& a, int64_t b) {
         const LD m = LowestLow(b - a.P1, b - 1), x = LargestRange(b - 5, b - 1);
         return m != 0 && L(b) < m && C(b) < O(b) && x != 0 && R(b) >= x && Outside(b);
     },
     BelowLow1},
    // 12 "ELB(拡大ﾚﾍﾞﾙ･ﾌﾞｰﾏｰ)": window ends at b - 3
    {[](TArgs& a, int64_t b) {
         const LD m = HighestHigh(b - a.P1 - 2, b - 3);
         return m != 0 && H(b) >= m && Inside(b - 1) && Inside(b);
     },
     AboveHigh1,
     [](TArgs& a, int64_t b) {
         const LD m = LowestLow(b - a.P1 - 2, b - 3);
         return m != 0 && H(b) <= m && Inside(b - 1) && Inside(b);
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
         const LD m = LowestLow(b - a.P1, b - 1), half = L(b) + R(b) / 2;
         return m != 0 && L(b) < m && O(b) < L(b - 1) && C(b) >= half && C(b) >= O(b);
     },
     AboveHigh2Stop9,
     [](TArgs& a, int64_t b) {
         const LD m = HighestHigh(b - a.P1, b - 1), half = L(b) + R(b) / 2;
         return m != 0 && H(b) > m && O(b) > H(b - 1) && C(b) <= half && C(b) <= O(b);
     },
     BelowLow1},
    // 16 "ﾘｻﾞｰｽﾞ"
    {[](TArgs& a, int64_t b) {
         const LD m = LowestLow(b - a.P1, b - 1), q = L(b) + 0.75L * R(b);
         return L(b) < m && O(b) > q && C(b) > q;
     },
     AboveHigh2Stop9,
     [](TArgs& a, int64_t b) {
         const LD m = HighestHigh(b - a.P1, b - 1), q = L(b) + 0.25L * R(b);
         return H(b) > m && O(b) < q && C(b) < q;
     },
     BelowLow1},
    // 17 "ﾌﾞｰﾒﾗﾝ"
    {[](TArgs& a, int64_t b) {
         const LD m = LowestLow(b - a.P1, b - 1);
         return L(b) < Ma4(b) && Adx(b) <= 30 && L(b) < m;
     },
     AboveHigh2Stop9,
     [](TArgs& a, int64_t b) {
         const LD m = HighestHigh(b - a.P1, b - 1);
         return H(b) > Ma4(b) && Adx(b) >= 30 && m > 0 && H(b) > m;
     },
     BelowLow1},
    // 18 "値幅拡大ﾀﾞﾌﾞﾙ･ｽﾃｯｸ": sell only
    {nullptr, nullptr,
     [](TArgs& a, int64_t b) {
         const LD m = HighestHigh(b - a.P1, b - 1);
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
bool Holds(TTest test, TArgs& a, int64_t b) {
    try {
        return test(a, b);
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

}  // namespace

TTankiPassScope::TTankiPassScope() {
    PassCache = TWindowCache{};
    PassCacheOn = true;
}

TTankiPassScope::~TTankiPassScope() { PassCacheOn = false; }

bool HasTankiRule(int32_t signal) {
    return signal >= 1 && signal <= TankiSignalCount &&
           (Rules[signal - 1].Buy != nullptr || Rules[signal - 1].Sell != nullptr);
}

void RunTankiSignal(TSignEngineContext& ctx, int32_t signal, int32_t b, int32_t x) {
    if (!HasTankiRule(signal)) return;
    const TRule& rule = Rules[signal - 1];
    TArgs a{ctx, Settings.SignPara1[3 + signal], Settings.SignPara2[3 + signal], b};
    const int64_t guard = signal == 14 ? a.P2 : a.P1;
    if ((signal == 4 || signal == 5 || signal == 14) && guard > b) return;
    try {
        // Element 1 of a stack of execution bars is the pending order (0 = none).
        if (rule.Buy && BuyStackBar(1) != 0 && BuyStackBar(1) == b) JudgePending(a, signal, b, x, true);
        if (rule.Sell && SellStackBar(1) != 0 && SellStackBar(1) == b) JudgePending(a, signal, b, x, false);
        const bool guarded = guard < static_cast<int64_t>(b) - MainState.CalcStartDno;
        if (!guarded) return;
        const uint8_t kind = static_cast<uint8_t>(signal + TankiSignKindBase);
        if (rule.Buy) {
            if (Holds(rule.Buy, a, b)) {
                if (b <= KabukaCount) {
                    const TOrder o = rule.BuyOrder(a, b);
                    BookBuySign(ctx, ctx.IssueIndex, b, kind, 1, static_cast<float>(o.E), static_cast<float>(o.S));
                    if (DrawsSigns(ctx))
                        DrawSignMark(ctx, b, b - BuyStackBar(2), x, static_cast<float>(o.S), static_cast<float>(o.E),
                                     std::to_string(signal), false, clRed);
                }
                return;
            }
        }
        if (rule.Sell) {
            if (Holds(rule.Sell, a, b) && b <= KabukaCount) {
                const TOrder o = rule.SellOrder(a, b);
                BookSellSign(ctx, ctx.IssueIndex, b, kind, 2, static_cast<float>(o.E), static_cast<float>(o.S));
                if (DrawsSigns(ctx))
                    DrawSignMark(ctx, b, b - SellStackBar(2), x, static_cast<float>(o.S), static_cast<float>(o.E),
                                 std::to_string(signal), false, clGreen);
            }
        }
    } catch (const EQuelbaFault&) {
    }
}
