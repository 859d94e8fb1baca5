#include "indicators/rci.h"

#include "data/chart_globals.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/kenri_adjust.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pass.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kRciKind = 10;

// 6 / (n (n^2 - 1)) as a Single; n = 1 divides by zero.
float RciFactor(int32_t n) {
    const double divisor = static_cast<double>(n) * (static_cast<double>(n) * n - 1);
    if (divisor == 0) throw EQuelbaFault(TFaultClass::Other, "float division by zero");
    return static_cast<float>(6.0 / divisor);
}

float RciValue(float f, double d) {
    return static_cast<float>(100.0 - static_cast<double>(f) * d * 100.0);
}

// The window's closes in bar order with twice their ranks (1 + 2 x closes below + closes
// equal, itself included: places a..c of equal closes share (a + c) / 2). A step of the
// window takes the oldest close out and the new one in: every other rank moves by whole or
// half steps, found by comparing with the two closes, so one branch-free pass over the n
// places updates the ranks and sums the squared differences. In halves every term is a
// whole number and the sum exact (below 2^32 for n up to RciMaxPeriod).
// Windows holding a close of 0 are ranked afresh: such a close takes the value of the last
// non-zero close before it in the window, which depends on where the window starts.
class TRciWindow {
public:
    explicit TRciWindow(int32_t n)
        : n_(n), values_(static_cast<size_t>(n)), ranks_(static_cast<size_t>(n)) {}

    void Invalidate() { end_ = -1; }

    // sum of (position - rank)^2 over the window i - n + 1..i.
    double SquaredRankDifferences(const TKabukaRec* bars, int32_t i) {
        const float close = bars[i].Close;
        const uint32_t d4 = end_ == i - 1 && zeros_ == 0 && close != 0
                                ? Slide(close)
                                : Rebuild(bars, i - n_ + 1, i);
        end_ = i;
        return static_cast<double>(d4) / 4.0;
    }

private:
    uint32_t Slide(float v) {
        float* const values = values_.data();
        int32_t* const ranks = ranks_.data();
        const float old = values[0];
        const int32_t last = n_ - 1;
        int32_t below = 0, equal = 0;
        uint32_t d4 = 0;
        for (int32_t k = 0; k < last; ++k) {
            const float x = values[k + 1];
            // 2 x (x > c) + (x == c) is 2 - 2 x (x < c) - (x == c).
            const int32_t belowNew = x < v, equalNew = x == v;
            const int32_t r =
                ranks[k + 1] + 2 * (x < old) + (x == old) - 2 * belowNew - equalNew;
            below += belowNew;
            equal += equalNew;
            values[k] = x;
            ranks[k] = r;
            // Squared as a Single: exact below 2^24, and quicker than a 32-bit product
            // in 16-byte vectors.
            const float diff = static_cast<float>(2 * (k + 1) - r);
            d4 += static_cast<uint32_t>(static_cast<int32_t>(diff * diff));
        }
        const int32_t r = 2 + 2 * below + equal;
        values[last] = v;
        ranks[last] = r;
        const int32_t diff = 2 * n_ - r;
        return d4 + static_cast<uint32_t>(diff * diff);
    }
    uint32_t Rebuild(const TKabukaRec* bars, int32_t from, int32_t to) {
        float* const values = values_.data();
        int32_t* const ranks = ranks_.data();
        zeros_ = 0;
        float last = bars[from].Close;
        for (int32_t k = from; k <= to; ++k) {
            float v = bars[k].Close;
            if (v == 0) {
                ++zeros_;
                v = last;
            } else {
                last = v;
            }
            values[k - from] = v;
        }
        uint32_t d4 = 0;
        for (int32_t k = 0; k < n_; ++k) {
            int32_t r = 1;
            for (int32_t j = 0; j < n_; ++j)
                r += 2 * (values[j] < values[k]) + (values[j] == values[k]);
            ranks[k] = r;
            const int32_t diff = 2 * (k + 1) - r;
            d4 += static_cast<uint32_t>(diff * diff);
        }
        return d4;
    }

    int32_t n_;
    std::vector<float> values_;   // the window's closes, oldest first
    std::vector<int32_t> ranks_;  // twice the rank of each
    int32_t end_ = -1;  // last bar of the window held; -1: none
    int32_t zeros_ = 0;
};

// Whether n + 1 bars with a close are found from bar max(startDno - n - 10, 0) + 1 on,
// before bar 12000.
bool EnoughCloses(const TKabukaRec* bars, int32_t startDno, int32_t n) {
    int64_t found = 0;
    for (int64_t j = std::max<int64_t>(static_cast<int64_t>(startDno) - n - 10, 0) + 1;
         j < MaxBarCount; ++j) {
        if (bars[j].Close != 0 && ++found >= static_cast<int64_t>(n) + 1) return true;
    }
    return false;
}

}  // namespace

void CalcRCISeries(TRciRanks& ranks, const TKabukaRec* bars, int32_t n, int32_t fromBar,
                   int32_t toBar) {
    if (n > RciMaxPeriod) throw ERangeError("ranking table");
    if (n < 1) return;
    struct TEntry {
        float Value;
        int32_t Position;
    };
    std::vector<TEntry> e(static_cast<size_t>(n) + 1);
    for (int32_t k = 1; k <= n; ++k) ranks[k] = static_cast<float>(k);
    float last = bars[CheckedIndex(fromBar, 0, MaxBarCount)].Close;
    int32_t j = 0;
    for (int32_t bar = fromBar; bar <= toBar && j < n; ++bar) {
        ++j;
        const float close = bars[CheckedIndex(bar, 0, MaxBarCount)].Close;
        if (close != 0) last = close;
        e[j] = TEntry{close != 0 ? close : last, j};
    }
    // Selection sort: the first smallest of places a..n into place a.
    for (int32_t a = 1; a < j; ++a) {
        int32_t m = a;
        for (int32_t b = a + 1; b <= j; ++b)
            if (e[b].Value < e[m].Value) m = b;
        std::swap(e[a], e[m]);
    }
    for (int32_t a = 1; a <= j;) {
        int32_t b = a;
        while (b + 1 <= j && e[b + 1].Value == e[a].Value) ++b;
        for (int32_t k = a; k <= b; ++k) ranks[e[k].Position] = static_cast<float>((a + b) / 2.0);
        a = b + 1;
    }
}

bool CalcSisuRCI(const TSisuCalcRange& r, int32_t n, TSisuSeries& s) {
    s.Clear();
    if (n <= 0 || r.EndDno <= n) return false;
    TKabukaRec* const bars = r.Work.Rec;
    if (!EnoughCloses(bars, r.StartDno, n)) return false;
    if (n > RciMaxPeriod) throw ERangeError("ranking table");
    const float f = RciFactor(n);
    const int32_t last = static_cast<int32_t>(CheckedIndex(r.LastBar, 0, MaxBarCount));
    TRciWindow window(n);
    for (int32_t i = std::max(r.StartDno, 1); i <= last; ++i) {
        // Bar i is the last bar before a rights-off: the bars up to it move to the new scale
        // now, so that the windows of the bars after it compare like with like.
        if (!bars[i].KenriDate.Empty()) {
            AdjustKabukaForKenri(r.IssueIndex, i + 1, n, r.Work, r.StartDno,
                                 SisuPeriodTable.IdoKind);
            window.Invalidate();
        }
        if (i < static_cast<int64_t>(n) + 2) continue;
        s.Value[i] = RciValue(f, window.SquaredRankDifferences(bars, i));
    }
    return true;
}

int32_t DispSisuRCI(const TSisuPaneArgs& given) {
    static const TSisuEntryTexts texts = {"ＲＣＩの計算に必要な計算周期の設定がありません。",
                                          "ＲＣＩの計算エラー："};
    TSisuPaneArgs args = given;
    args.Period1 = SisuPeriodTable.RciPeriods[0];
    args.Period2 = SisuPeriodTable.RciPeriods[1];
    args.Period3 = SisuPeriodTable.RciPeriods[2];
    return RunSisuEntryPerPeriod(
        args, texts,
        [&](TSisuPaneContext& ctx, int32_t n, int32_t line, TSisuSeries& s) {
            const int64_t tested = static_cast<int64_t>(args.EndDno) - args.Window;
            const TSisuCalcRange range =
                SisuCalcRange(ctx, tested >= static_cast<int64_t>(n) + 2);
            if (!CalcSisuRCI(range, n, s)) return;

            const uint8_t use = args.SisuDrawMode;
            const int32_t level = SisuKindInfo(kRciKind).LevelIndex;
            const float sell = Settings.SisuMarkPara1[level];
            const float buy = Settings.SisuMarkPara2[level];
            const float k = MainState.ScalePen * SisuStepPixels / 25.0f / 2.0f;
            const int32_t d = SisuDotWidth();
            const int32_t left = CheckedSub(
                MainState.SisuRect.Left,
                SafeRound(static_cast<float>(SisuBoxShiftX) * MainState.ScaleX));
            TSisuPass pass(args, CheckedAdd(left, d));
            const TColor color = SisuLineColor(args.PaneNo, line);
            uint8_t direction = 0;
            TPoint prev;  // x 0: none yet
            for (int32_t i = std::max(args.StartDno, 1); i <= range.LastBar; ++i) {
                if (i >= static_cast<int64_t>(n) + 2) {
                    const float v = s.Value[i];
                    const int32_t x = pass.X();
                    const int32_t y = pass.Row(v, k);
                    if (use == SisuDrawTurnTest && pass.Tested(i))
                        ctx.Result |= DrawSisuTenkanMarks(args.Canvas, i, y, x, sell, buy, s,
                                                          direction);
                    const bool levelBar = use == SisuDrawLevelTest && i == tested;
                    if (levelBar) ctx.Result |= SisuLevelTest(args, v);
                    if (pass.Drawing() && TSisuPass::Shown(i) &&
                        std::fabs(static_cast<double>(v) - s.Value[i - 1]) < 200 && x > d &&
                        prev.X != 0) {
                        pass.Segment(color, prev, {x, y});
                        if (Settings.SisuTenkanFlag)
                            DrawSisuTenkanMarks(args.Canvas, i, y, x, sell, buy, s, direction);
                    }
                    AddSisuSum(kRciKind, use, i, v);
                    if (levelBar) break;
                    prev = {x, y};
                }
                pass.Advance(i);
            }
        },
        TSisuBaseLine::PaneY);
}
