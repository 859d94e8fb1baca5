// The whole result of every short-term signal over 12,000 random bars with holes, ties,
// tick-band crossings and rights-offs: the trade table, the position stacks, the hit table
// and the pass result, each pass against a fingerprint taken from the plain per-bar form of
// the engine. Any change in a booked price, date, count or order shows here.
#include "signals/tanki_signals.h"
#include "sign_fixture.h"

#include <algorithm>
#include <cinttypes>
#include <vector>

namespace {

// A generator with the same output on every platform (no library distributions).
class TBarRandom {
public:
    uint64_t Next() {
        state_ += 0x9E3779B97F4A7C15ull;
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int64_t Below(int64_t n) { return static_cast<int64_t>(Next() % static_cast<uint64_t>(n)); }

private:
    uint64_t state_ = 20240601;
};

// Price levels in whole units that walk through the tick bands; every 1,500 bars or so a
// rights-off halves the level. About 1% of the bars are holes (all zero) and 0.5% have no
// open. The series the signals read are averages of the closes and coarse random DMI values
// (steps of 0.5, so the levels 25 and 30 and ties between +DI and -DI occur). With `odd`, a
// few bars have a low of -0 or a range too wide for a double to hold exactly.
void RandomBars(bool odd) {
    TBarRandom r;
    ClearBlock(*KabukaData);
    TTankiSignWork& w = *TankiSignWork;
    int64_t level = 900;
    const int64_t regimes[] = {900, 2400, 18000, 42000, 95000, 1500};
    float ema = 0, ma2 = 0, ma4 = 0;
    for (int32_t i = 1; i <= MaxBarCount; ++i) {
        if (i % 2000 == 1) level = regimes[i / 2000];
        if (r.Below(1500) == 0) level /= 2;  // rights-off
        const int64_t step = level / 60 + 1;
        level += r.Below(2 * step + 1) - step;
        if (level < 50) level = 50;
        TKabukaRec& bar = KabukaData->Rec[i];
        bar.Date = SignFixture::DateOf(i);
        if (r.Below(100) == 0) continue;  // a hole
        const int64_t spread = level / 40 + 2;
        const int64_t low = level - r.Below(spread), high = level + r.Below(spread);
        bar.Open = static_cast<float>(low + r.Below(high - low + 1));
        bar.Close = static_cast<float>(low + r.Below(high - low + 1));
        bar.High = static_cast<float>(high);
        bar.Low = static_cast<float>(low);
        bar.Dekidaka = 1000;
        if (r.Below(200) == 0) bar.Open = 0;
        if (odd && i % 2500 == 7) bar.Low = -0.0f;
        if (odd && i % 2500 == 1207) {
            bar.High = 1e12f;
            bar.Low = 1e-6f;
        }
        ema = ema == 0 ? bar.Close : ema + (bar.Close - ema) * 0.1f;
        ma2 = ma2 == 0 ? bar.Close : ma2 + (bar.Close - ma2) * 0.2f;
        ma4 = ma4 == 0 ? bar.Close : ma4 + (bar.Close - ma4) * 0.05f;
        w.Ema.Value[i] = i > 30 ? ema : 0;
        w.IdoSeries[1].Value[i] = i > 10 ? ma2 : 0;
        w.IdoSeries[3].Value[i] = i > 50 ? ma4 : 0;
        w.Adx.Value[i] = 0.5f * static_cast<float>(r.Below(121));
        w.PlusDi.Value[i] = 0.5f * static_cast<float>(r.Below(80));
        w.MinusDi.Value[i] = 0.5f * static_cast<float>(r.Below(80));
    }
    KabukaCount = MaxBarCount - 3;  // the last bars are in the range but past the data
    MainState.CalcStartDno = 2;
    MainState.CalcEndDno = MaxBarCount;
    MainState.DispStartDno = 1;
    MainState.DispEndDno = MaxBarCount;
}

// FNV-1a over the bytes of everything a pass writes.
class TFingerprint {
public:
    template <typename T>
    void Add(const T& block) {
        const auto* p = reinterpret_cast<const unsigned char*>(&block);
        for (size_t n = 0; n < sizeof(T); ++n) hash_ = (hash_ ^ p[n]) * 0x100000001B3ull;
    }
    template <typename T, size_t N>
    void AddStack(const TZeroBlock<T, N>& stack) {
        for (size_t i = 0; i < N; ++i) Add(stack.Get(i));
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

struct TPassPrint {
    int32_t Signal;
    int32_t Trades;  // SignTradeNo after the pass
    uint64_t Print;
};

struct TParamSet {
    const char* Name;
    bool OddBars;
    int32_t P1[TankiSignalCount];
    int32_t P2[TankiSignalCount];
    TPassPrint Expected[TankiSignalCount];
};

// The defaults, short windows that reach before the first bars, and the defaults on bars
// with odd lows and ranges.
const TParamSet ParamSets[] = {
    {"defaults", false,
     {20, 40, 14, 50, 50, 50, 50, 14, 40, 40, 40, 40, 20, 50, 40, 10, 50, 40, 28, 20, 40, 14},
     {0, 9, 30, 9, 10, 0, 9, 0, 0, 0, 0, 0, 0, 10, 0, 0, 14, 10, 12, 0, 0, 20},
     {
      {1, 505, 0xc8ed0f9a98e16679ull}, {2, 27, 0xe7c36f01c156a601ull},
      {3, 497, 0x3fdef8bc0bf2ef4ull}, {4, 77, 0xf4d28ed603b8516ull},
      {5, 305, 0x27e927cef1bafc99ull}, {6, 625, 0x5e78513def24ccf2ull},
      {7, 5, 0x7547d8b612d42c82ull}, {8, 34, 0x1f5831eff993ccbcull},
      {9, 119, 0x1b2f60f8df24f391ull}, {10, 93, 0x6eb418f0ee6361cfull},
      {11, 24, 0x88eed2c241d494f3ull}, {12, 5, 0xc2834f3fc1e36785ull},
      {13, 401, 0x992487213c9aced6ull}, {14, 473, 0xa824fec3e7ef7ed5ull},
      {15, 153, 0xb9b45e892cc547d9ull}, {16, 73, 0x93d4afadf9ab3a49ull},
      {17, 262, 0x4d3060ac452d3d53ull}, {18, 61, 0x5b050b514798671eull},
      {19, 46, 0x96e90c5370ded3deull}, {20, 1, 0xc57c4a50ec499994ull},
      {21, 1, 0xc57c4a50ec499994ull}, {22, 238, 0x363f23921d15f617ull},
     }},
    {"short windows", false,
     {2, 1, 3, 1, 2, 3, 1, 2, 1, 3, 1, 1, 2, 2, 1, 1, 2, 1, 2, 0, 0, 3},
     {0, 1, 25, 1, 2, 0, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 2, 3, 2, 0, 0, 4},
     {
      {1, 1000, 0xee70cb0329e00e20ull}, {2, 973, 0xc293b8ed8f2cc36full},
      {3, 511, 0x35fc25967e5d84aull}, {4, 770, 0x4784c6e385888490ull},
      {5, 306, 0x67414f3225b9479ull}, {6, 631, 0x8f7e23545fa81e6dull},
      {7, 198, 0xf5174011a4dd7201ull}, {8, 34, 0x25d3047d2b0a51efull},
      {9, 780, 0xc02e82c71e30ac2aull}, {10, 224, 0x5670218b7ef1d785ull},
      {11, 213, 0x58e6bf705622eb19ull}, {12, 38, 0xbe98e38ca0382b73ull},
      {13, 1000, 0xe9ae0395f1e404a7ull}, {14, 473, 0x55dc188595947298ull},
      {15, 992, 0x1556ebc7a0301521ull}, {16, 302, 0x108cfc6c12463ad2ull},
      {17, 1000, 0x6236be0c88078full}, {18, 952, 0x4d439f26abde5658ull},
      {19, 46, 0x952b2db596216fe8ull}, {20, 1, 0x508c4b02068f66f6ull},
      {21, 1, 0x508c4b02068f66f6ull}, {22, 238, 0xd17097d15d32730cull},
     }},
    {"defaults on odd bars", true,
     {20, 40, 14, 50, 50, 50, 50, 14, 40, 40, 40, 40, 20, 50, 40, 10, 50, 40, 28, 20, 40, 14},
     {0, 9, 30, 9, 10, 0, 9, 0, 0, 0, 0, 0, 0, 10, 0, 0, 14, 10, 12, 0, 0, 20},
     {
      {1, 501, 0x8c2ea87575dce0a6ull}, {2, 27, 0x2ba9ff79bed0d2d7ull},
      {3, 496, 0x82878e84524c279cull}, {4, 78, 0x66954f8489cce214ull},
      {5, 305, 0x103a5682aa6e0df0ull}, {6, 625, 0xdef810c06daa154full},
      {7, 5, 0x9a221f742ab2b5b9ull}, {8, 35, 0xd4f5ef869cbcd249ull},
      {9, 118, 0xac392e3f28b176d2ull}, {10, 106, 0x8708e17d7d2f011eull},
      {11, 22, 0xbe80735602514b6cull}, {12, 5, 0xb35ec64185cfea8bull},
      {13, 401, 0xe41c69badf8b9177ull}, {14, 473, 0xfe2058fcf9fa4f2ull},
      {15, 149, 0x9a0850d7f9ce9a1full}, {16, 75, 0xeb50f7493ffb052full},
      {17, 254, 0x73ebaca4bf55b7d8ull}, {18, 61, 0xbbec413b1c680bb9ull},
      {19, 47, 0x2e9362e456560539ull}, {20, 1, 0x170cf2b22719a6b2ull},
      {21, 1, 0x170cf2b22719a6b2ull}, {22, 238, 0xa627a52f055f1c31ull},
     }},
};

class TankiSignalTableTest : public SignFixture {};

TEST_F(TankiSignalTableTest, EveryPassOverRandomBarsBooksWhatThePlainFormBooked) {
    // Compute only, and drawn on no canvas (the same bookings).
    for (uint8_t mode : {1, 0}) {
        for (const TParamSet& set : ParamSets) {
            SCOPED_TRACE(testing::Message() << set.Name << ", mode " << int(mode));
            RandomBars(set.OddBars);
            ClearSimResults();
            std::memset(MainState.SignHitTable, 0, sizeof MainState.SignHitTable);
            MainState.SignHitCount = 0;
            for (int32_t k = 1; k <= TankiSignalCount; ++k) Signal(k, set.P1[k - 1], set.P2[k - 1]);
            for (int32_t k = 1; k <= TankiSignalCount; ++k) {
                // Each pass on a fresh trade table; the stacks' and hit table's carry-over
                // from the pass before is part of what is compared.
                std::memset(&SignTradeTable, 0, sizeof SignTradeTable);
                SignTradeNo = 1;
                const int32_t result = CalcTankiSigns(static_cast<uint8_t>(k + TankiSignKindBase), mode, nullptr, 1);
                TFingerprint f;
                f.Add(SignTradeTable);
                f.Add(SignTradeNo);
                f.AddStack(MainState.MacroRunState.SimWorkA);
                f.AddStack(MainState.MacroRunState.SimWorkB);
                f.AddStack(MainState.MacroRunState.SimValueA);
                f.AddStack(MainState.MacroRunState.SimValueB);
                f.Add(MainState.SignHitTable);
                f.Add(MainState.SignHitCount);
                f.Add(result);
                const TPassPrint& e = set.Expected[k - 1];
                EXPECT_TRUE(e.Signal == k && e.Trades == SignTradeNo && e.Print == f.Value())
                    << "signal " << k << ": {" << k << ", " << SignTradeNo << ", 0x" << std::hex << f.Value()
                    << "ull},";
            }
        }
    }
}

// Everything a pass leaves behind, byte for byte.
struct TPassState {
    std::vector<unsigned char> Bytes;
    int32_t Result;
    bool operator==(const TPassState& o) const { return Bytes == o.Bytes && Result == o.Result; }
};
template <typename T>
void AppendBytes(std::vector<unsigned char>& to, const T& block) {
    const auto* p = reinterpret_cast<const unsigned char*>(&block);
    to.insert(to.end(), p, p + sizeof(T));
}
TPassState PassState(int32_t result) {
    TPassState s{{}, result};
    AppendBytes(s.Bytes, SignTradeTable);
    AppendBytes(s.Bytes, SignTradeNo);
    AppendBytes(s.Bytes, MainState.MacroRunState.SimWorkA);
    AppendBytes(s.Bytes, MainState.MacroRunState.SimWorkB);
    AppendBytes(s.Bytes, MainState.MacroRunState.SimValueA);
    AppendBytes(s.Bytes, MainState.MacroRunState.SimValueB);
    AppendBytes(s.Bytes, MainState.SignHitTable);
    AppendBytes(s.Bytes, MainState.SignHitCount);
    return s;
}

// A pass splits its bars where the guard bars and the bars that may read before bar 0 end,
// and a range that runs past the array ends with a range fault after its last bar; one bar
// at a time through the plain frame (no window tables, the stacks in place) must leave the
// same tables, stacks and hits, wherever the calculation starts and ends.
TEST_F(TankiSignalTableTest, EveryPassBooksWhatItsSignalBooksBarByBarOverAnyRange) {
    for (const TParamSet& set : ParamSets) {
        RandomBars(set.OddBars);
        KabukaCount = MaxBarCount;  // orders booked up to the last bar of the array
        for (int32_t k = 1; k <= TankiSignalCount; ++k) Signal(k, set.P1[k - 1], set.P2[k - 1]);
        for (int32_t start : {2, 5, 9, 57, 3001, MaxBarCount - 700}) {
            MainState.CalcStartDno = start;
            MainState.CalcEndDno = start + 1500;
            auto fresh = [] {
                ClearSimResults();
                std::memset(MainState.SignHitTable, 0, sizeof MainState.SignHitTable);
                MainState.SignHitCount = 0;
            };
            for (int32_t k = 1; k <= TankiSignalCount; ++k) {
                SCOPED_TRACE(testing::Message() << set.Name << ", start " << start << ", signal " << k);
                const auto kind = static_cast<uint8_t>(k + TankiSignKindBase);
                fresh();
                const TPassState byPass = PassState(CalcTankiSigns(kind, 1, nullptr, 1));
                fresh();
                TSignEngineContext c;
                c.Kind = kind;
                c.Mode = 1;
                c.IssueIndex = 1;
                for (int32_t i = start; i <= std::min(MainState.CalcEndDno, MaxBarCount); ++i)
                    if (KabukaData->Rec[i].Open != 0) RunTankiSignal(c, k, i, 0);
                EXPECT_TRUE(byPass == PassState(c.Result));
            }
        }
    }
}

}  // namespace
