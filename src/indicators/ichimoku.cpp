#include "indicators/ichimoku.h"

#include "data/loaded_bar_count.h"
#include "data/chart_geometry.h"
#include "core/color_table.h"
#include "data/comment_panel.h"
#include "core/message_box.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "data/data_paths.h"
#include "data/meigara_list.h"
#include "indicators/indicator_lanes.h"
#include "indicators/narrow_window_extremes.h"
#include "indicators/segment_layers.h"
#include "indicators/sisu_pass.h"
#include "indicators/sisu_pane.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Highest high (High) or lowest low (!High) of the last p bars, kept in a queue of
// candidate bars whose values fall (rise) from the front.
template <bool High>
class TWindowExtreme {
public:
    TWindowExtreme(const float* values, int32_t* queue) : values_(values), queue_(queue) {}
    void Push(int32_t j) {
        const float v = values_[j];
        while (tail_ > head_ && !Better(values_[queue_[tail_ - 1]], v)) --tail_;
        queue_[tail_++] = j;
    }
    // The extreme of bars from..(last pushed).
    float From(int32_t from) {
        while (queue_[head_] < from) ++head_;
        return values_[queue_[head_]];
    }

private:
    static bool Better(float kept, float v) { return High ? kept > v : kept < v; }

    const float* values_;
    int32_t* queue_;  // MaxBarCount + 2 entries: at most one per pushed bar
    int32_t head_ = 0;
    int32_t tail_ = 0;
};

constexpr int32_t kQueueLength = MaxBarCount + 2;

// out[t] = the Single nearest (double(hi[t]) + low(t)) / 2 for t = first..last. In single
// precision where that gives the same Single: the sum of two Singles rounded to a Single
// is the same whether rounded once or through double (double has more than 2 x 24 + 2
// bits), and halving a Single is exact while the half stays in the normal range. A block
// holding a sum that overflowed or lies below that range (or is not a number) is done in
// double.
template <class TLow>
void MidpointsInto(const float* hi, TLow low, int64_t first, int64_t last, float* out) {
    constexpr int64_t kBlock = 256;
    for (int64_t b0 = first; b0 <= last; b0 += kBlock) {
        const int64_t b1 = std::min(last, b0 + kBlock - 1);
        uint32_t single = 1;
        for (int64_t t = b0; t <= b1; ++t) {
            const float sum = hi[t] + low(t);
            const float size = std::fabs(sum);
            single &= static_cast<uint32_t>((sum == 0.0f) |
                                            ((size >= 0x1p-124f) & (size <= FLT_MAX)));
            out[t] = sum * 0.5f;
        }
        if (single == 0)
            for (int64_t t = b0; t <= b1; ++t)
                out[t] = static_cast<float>((double(hi[t]) + low(t)) / 2.0);
    }
}

// The extreme of an older and a newer value as the queue keeps it: the older only when
// strictly better, so that ties give the newer bar.
template <bool High>
inline float Pick(float older, float newer) {
    return (High ? older > newer : older < newer) ? older : newer;
}

// The window extremes of several lengths n[k] at once: out[k][t] = the extreme of
// v[t - n[k] + 1..t] for t in max(from, a[k] + n[k] - 1)..to, reading v[a[k]..to] (the highs
// or the lows side by side). The extremes of windows of 2, 4, 8, ... bars, each picked from
// two of the half length, up to the largest power of two h within a length; then each
// window as the pick of its first h bars and its last h bars. Every pick keeps the older
// value only when strictly better, so any such grouping ends at the newest of the values
// equal to the extreme, as a pass from the window's oldest bar does, and the loops run
// several lanes at a time. A NaN makes the pick order matter, so a length whose range holds
// one goes through the queue instead. With highs given (the low side), out[k][t] receives
// the midpoint of highs[k][t] and the extreme in place of the extreme.
template <bool High>
void SlidingExtremes(const float* v, int32_t from, int32_t to, const int32_t* n, const int32_t* a,
                     int32_t count, int32_t* queue, float* level0, float* level1, float* const* out,
                     const float* const* highs) {
    auto put = [&](int32_t k, int64_t t, float extreme) {
        out[k][t] = highs == nullptr
                        ? extreme
                        : static_cast<float>((double(highs[k][t]) + extreme) / 2.0);
    };
    // The ranges read all lie within lowest read..to: one test for them all, and each
    // length's own only when that range holds a NaN (rare).
    int32_t read = to + 1;
    for (int32_t k = 0; k < count; ++k) read = std::min(read, a[k]);
    const bool anyNan = AnyNaN(v, read, to);
    int32_t order[3];
    int32_t kept = 0;
    int32_t lowest = to + 1;
    for (int32_t k = 0; k < count; ++k) {
        const int64_t first = std::max<int64_t>(from, int64_t(a[k]) + n[k] - 1);
        if (first > to) continue;
        uint32_t nan = 0;
        if (anyNan)
            for (int32_t t = a[k]; t <= to; ++t) nan |= static_cast<uint32_t>(v[t] != v[t]);
        if (nan != 0) {
            TWindowExtreme<High> w(v, queue);
            for (int32_t t = a[k]; t <= to; ++t) {
                w.Push(t);
                if (t >= first) put(k, t, w.From(t - n[k] + 1));
            }
            continue;
        }
        order[kept++] = k;
        lowest = std::min(lowest, a[k]);
    }
    // Shorter lengths first, so that each level is formed once.
    for (int32_t i = 1; i < kept; ++i)
        for (int32_t j = i; j > 0 && n[order[j - 1]] > n[order[j]]; --j)
            std::swap(order[j - 1], order[j]);
    // w[i]: the extreme of the h bars ending at i, for i >= lowest + h - 1.
    const float* w = v;
    int32_t h = 1;
    float* const levels[2] = {level0, level1};
    int32_t l = 0;
    for (int32_t j = 0; j < kept; ++j) {
        const int32_t k = order[j];
        const int32_t p = n[k];
        for (; 2 * int64_t(h) <= p; ++l) {
            float* const next = levels[l % 2];
            for (int32_t i = lowest + 2 * h - 1; i <= to; ++i) next[i] = Pick<High>(w[i - h], w[i]);
            w = next;
            h *= 2;
        }
        const int64_t first = std::max<int64_t>(from, int64_t(a[k]) + p - 1);
        float* const o = out[k];
        if (highs == nullptr) {
            for (int64_t t = first; t <= to; ++t) o[t] = Pick<High>(w[t - p + h], w[t]);
        } else {
            MidpointsInto(
                highs[k], [&](int64_t t) { return Pick<High>(w[t - p + h], w[t]); }, first, to, o);
        }
    }
}

constexpr size_t kScratchLength = MaxBarCount + 1;

// Scratch of a calculation, kept by the thread: a queue, the highs and lows side by side,
// two levels of the windows' extremes, the window highs and the midpoints of the three
// window lengths.
struct TIchimokuScratch {
    std::vector<int32_t> Queue = std::vector<int32_t>(kQueueLength);
    std::vector<float> Floats = std::vector<float>(10 * kScratchLength);
    float* Level0() { return Floats.data(); }
    float* Level1() { return Floats.data() + kScratchLength; }
    float* BarHigh() { return Floats.data() + 2 * kScratchLength; }
    float* BarLow() { return Floats.data() + 3 * kScratchLength; }
    float* Highs(int k) { return Floats.data() + (4 + k) * kScratchLength; }
    float* Mid(int k) { return Floats.data() + (7 + k) * kScratchLength; }
};

TIchimokuScratch& IchimokuScratch() {
    thread_local TIchimokuScratch scratch;
    return scratch;
}

}  // namespace

int32_t IchimokuFirstBar(int32_t start) { return std::max(start - 150, 1); }

namespace {

// Bars from..to of a stretch whose highs and lows lie side by side from max(s, from -
// longest + 1) on: the window extremes and midpoints, then the values.
void WindowsInto(const TIchimokuPeriods& p, int32_t s, int32_t from, int32_t to, const float* high,
               const float* low, int64_t sumLast, double& midSum, TIchimokuScratch& scratch,
               TIchimokuLines& lines, TSisuSeries& spanB, TSisuSeries& spanA) {
    const int32_t periods[3] = {p.P1, p.P2, p.P3};
    TSisuSeries* const values[3] = {&lines.Tenkan, &lines.Kijun, &lines.SpanB};
    // A value needs n < bar - s - 1: its window starts after s.
    int32_t lengths[3], firsts[3];
    float* highs[3];
    float* mids[3];
    int32_t count = 0;
    for (int k = 0; k < 3; ++k) {
        const int32_t n = periods[k];
        if (n <= 0) continue;
        lengths[count] = n;
        firsts[count] = static_cast<int32_t>(std::max<int64_t>(s, int64_t(from) - n + 1));
        highs[count] = scratch.Highs(k);
        mids[count++] = scratch.Mid(k);
    }
    SlidingExtremes<true>(high, from, to, lengths, firsts, count, scratch.Queue.data(),
                          scratch.Level0(), scratch.Level1(), highs, nullptr);
    SlidingExtremes<false>(low, from, to, lengths, firsts, count, scratch.Queue.data(),
                           scratch.Level0(), scratch.Level1(), mids, highs);
    // The bars that read the running sum of the midpoints, one by one.
    const int32_t sumTo = static_cast<int32_t>(std::min<int64_t>(to, sumLast));
    for (int32_t bar = from; bar <= sumTo; ++bar) {
        if (high[bar] == 0.0f || low[bar] == 0.0f) continue;
        midSum += (double(high[bar]) + low[bar]) / 2.0;
        float v[3];
        for (int k = 0; k < 3; ++k) {
            const int32_t n = periods[k];
            if (n > 0 && n < bar - s - 1) {
                v[k] = scratch.Mid(k)[bar];
                values[k]->Value[bar] = v[k];
            } else {
                v[k] = static_cast<float>(midSum);
            }
        }
        spanB.Value[bar] = v[2];
        spanA.Value[bar] = static_cast<float>((double(v[1]) + v[0]) / 2.0);
    }
    // The others: every window complete; bars without a high or a low keep 0.
    const float* const m0 = scratch.Mid(0);
    const float* const m1 = scratch.Mid(1);
    const float* const m2 = scratch.Mid(2);
    for (int32_t bar = std::max(from, sumTo + 1); bar <= to; ++bar) {
        const bool priced = (high[bar] != 0.0f) & (low[bar] != 0.0f);
        values[0]->Value[bar] = ValueOrZero(priced, m0[bar]);
        values[1]->Value[bar] = ValueOrZero(priced, m1[bar]);
        values[2]->Value[bar] = ValueOrZero(priced, m2[bar]);
        spanB.Value[bar] = ValueOrZero(priced, m2[bar]);
        spanA.Value[bar] =
            ValueOrZero(priced, static_cast<float>((double(m1[bar]) + m0[bar]) / 2.0));
    }
}

void IchimokuInto(const TIchimokuPeriods& p, int32_t issueIndex, TKabukaDataBlock& work,
                  int32_t start, int32_t end, TIchimokuLines& lines, TSisuSeries& spanB,
                  TSisuSeries& spanA) {
    const int32_t s = IchimokuFirstBar(start);
    end = static_cast<int32_t>(CheckedIndex(end, 0, MaxBarCount));
    const TKabukaRec* const c = work.Rec;
    const int32_t periods[3] = {p.P1, p.P2, p.P3};
    TIchimokuScratch& scratch = IchimokuScratch();
    float* const high = scratch.BarHigh();
    float* const low = scratch.BarLow();
    int32_t longest = 0;
    for (const int32_t n : periods) longest = std::max(longest, n);
    // Past this bar every window is complete and the running sum of the midpoints is not
    // read; a period of 0 or less reads it at every bar.
    const int64_t sumLast = std::min(p.P1, std::min(p.P2, p.P3)) <= 0
                                ? int64_t(end)
                                : std::min<int64_t>(end, int64_t(s) + longest + 1);
    // Every bar after the running sum's last is written below (0 where it gets nothing);
    // the others read 0 unless a value is written.
    TSisuSeries* const all[5] = {&spanB, &spanA, &lines.Tenkan, &lines.Kijun, &lines.SpanB};
    for (TSisuSeries* series : all) {
        ClearOutside(series->Value, s, end);
        std::fill(series->Value + s, series->Value + std::max<int64_t>(s, sumLast + 1), 0.0f);
    }
    auto rescaleAt = [&](int32_t bar) {
        return bar > 1 && !MainState.mnHeikatuKenri && !c[bar - 1].KenriDate.Empty();
    };
    double midSum = 0.0;
    // Stretches between rights-offs: a rescale at a stretch's first bar changes the bars
    // before it, which its windows then read as rescaled.
    for (int32_t from = s; from <= end;) {
        if (rescaleAt(from)) ApplySisuKenri(issueIndex, from, from - s, work, s);
        // The highs and lows side by side: the stretch and the windows reaching before it.
        const int32_t lo =
            static_cast<int32_t>(std::max<int64_t>(s, int64_t(from) - std::max(longest, 1) + 1));
        for (int32_t j = lo; j <= from; ++j) high[j] = c[j].High, low[j] = c[j].Low;
        int32_t to = from;
        while (to < end && !rescaleAt(to + 1)) {
            ++to;
            high[to] = c[to].High;
            low[to] = c[to].Low;
        }
        WindowsInto(p, s, from, to, high, low, sumLast, midSum, scratch, lines, spanB, spanA);
        from = to + 1;
    }
}

}  // namespace

void CalcIchimoku(const TIchimokuPeriods& p, int32_t issueIndex, TKabukaDataBlock& work,
                  int32_t start, int32_t end, TIchimokuLines& lines, TSisuSeries& spanB,
                  TSisuSeries& spanA) {
    try {
        IchimokuInto(p, issueIndex, work, start, end, lines, spanB, spanA);
    } catch (...) {
        // A fault leaves no values behind.
        for (TSisuSeries* series : {&spanB, &spanA, &lines.Tenkan, &lines.Kijun, &lines.SpanB})
            series->Clear();
        throw;
    }
}

// ---------------------------------------------------------------------------------------
// Drawing over the price pane

namespace {

constexpr uint8_t ciTenkan = 22;
constexpr uint8_t ciKijun = 23;
constexpr uint8_t ciSenkoUp = 24;
constexpr uint8_t ciSenkoDown = 25;
constexpr uint8_t ciChiko = 26;
constexpr uint8_t ciChartText = 10;
constexpr uint8_t ciBkChart = 2;

bool Printing() { return Settings.DispMode == 3; }

void DrawLegend(TCanvas& c, const TIchimokuPeriods& p) {
    const TRect& r = MainState.ChartRect;
    const float sx = MainState.ScaleX;
    const float sy = MainState.ScaleY;
    int32_t x = r.Left + SafeRound(10 * sx);
    const int32_t y0 = r.Top + SafeRound(10 * sy);
    struct {
        uint8_t Colour;
        std::string Text;
        int32_t Step;
    } const entries[5] = {
        {ciTenkan, "=転換(" + NumToText(p.P1) + ")", 90},
        {ciKijun, "=基準(" + NumToText(p.P2) + ")", 90},
        {ciChiko, "=遅行(" + NumToText(p.P4) + ")", 85},
        {ciSenkoUp, "=先行Up", 75},
        {ciSenkoDown, "=先行Dn(" + NumToText(p.P3) + ")", 85},
    };
    c.Font.Size = 8;
    c.Pen.Width = 2;
    c.Pen.Style = psSolid;
    c.Brush.Color = GetSettingColor(ciBkChart);
    for (const auto& e : entries) {
        c.Pen.Color = Printing() ? clBlack : GetSettingColor(e.Colour);
        const int32_t y = y0 + SafeRound(5 * sy);
        c.MoveTo(x, y);
        c.LineTo(x + SafeRound(20 * sx), y);
        c.Font.Color = Printing() ? clBlack : GetSettingColor(ciChartText);
        c.TextOut(x + SafeRound(25 * sx), y0 - 1, e.Text);
        x += SafeRound(e.Step * sx);
    }
    if (MainState.mnDispTatiai && Settings.CalcHigaraDateOfStartEnd)
        c.TextOut(x, y0 - 1, "日柄計算は両端入れ");
}

// The overlay's lines, queued per colour of the table (see segment_layers.h) and drawn as
// the panes draw theirs: one pixel wide, black when printing.
class TIchimokuSegments {
public:
    explicit TIchimokuSegments(TCanvas& c)
        : args_(QueueArgs(c)),
          queues_{{args_, 0}, {args_, 0}, {args_, 0}, {args_, 0}, {args_, 0}},
          layers_(5, 2, [this](int32_t slot) { queues_[slot].Flush(); }) {
        for (TSisuPass& q : queues_) q.BatchSegments();
    }
    // Leaves the pen and its position as the last segment drawn one by one would.
    ~TIchimokuSegments() {
        try {
            DrawAll();
        } catch (...) {
            // A loop that ends on a fault keeps what it drew.
        }
    }
    TIchimokuSegments(const TIchimokuSegments&) = delete;
    TIchimokuSegments& operator=(const TIchimokuSegments&) = delete;

    void Segment(uint8_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        const int32_t slot = colour - ciTenkan;
        layers_.Reserve(slot, {x1, y1}, {x2, y2});
        queues_[slot].Segment(GetSettingColor(colour), {x1, y1}, {x2, y2});
        last_ = {colour, {x2, y2}};
    }
    void DrawAll() {
        layers_.DrawAll();
        if (last_.first == 0) return;
        TCanvas& c = *args_.Canvas;
        c.Pen.Color = Printing() ? clBlack : GetSettingColor(last_.first);
        c.Pen.Width = 1;
        c.Pen.Style = psSolid;
        c.MoveTo(last_.second.X, last_.second.Y);
    }

private:
    static TSisuPaneArgs QueueArgs(TCanvas& c) {
        TSisuPaneArgs a;
        a.Canvas = &c;
        a.SisuDrawMode = SisuDrawChart;
        a.PaneNo = 0;  // one-pixel pen
        return a;
    }

    TSisuPaneArgs args_;
    TSisuPass queues_[5];
    TSegmentLayers layers_;
    std::pair<uint8_t, TPoint> last_{0, {}};
};

void DrawLines(TCanvas& c, const TIchimokuPeriods& p, const TKabukaDataBlock& work,
               const TKabukaDataBlock& bars, int32_t start, int32_t end,
               const TIchimokuLines& lines) {
    const int32_t s = IchimokuFirstBar(start);
    const int32_t dw = SisuDotWidth();
    const int32_t left = MainState.ChartRect.Left;
    const bool developer = IsDeveloperRun();
    const TKabukaRec* const w = work.Rec;
    int32_t x = left;
    int32_t prevConv = 0, prevBase = 0, convY = 0, baseY = 0;
    int32_t prevA = 0, prevB = 0, prevXl = 0, lagY = 0;
    float lastClose = 0.0f;
    TIchimokuSegments overlay(c);
    for (int32_t bar = s; bar <= end; ++bar) {
        if (bar >= Settings.RangeStartDno) x = SisuStepX(x, bar);
        if (w[bar].Close != 0.0f) lastClose = w[bar].Close;
        if (w[bar].High == 0.0f || w[bar].Low == 0.0f) continue;
        // No segment bridges an uncorrected rights-off.
        const bool kenriOk =
            MainState.mnHeikatuKenri || (bar > 1 && bars.Rec[bar - 1].KenriDate.Empty());
        const bool edge = left + 2 * dw < x;
        const bool inRange = bar <= Settings.RangeEndDno;
        const int32_t age = bar - s - 1;
        // Conversion and base lines at their exact values, so that prices below 1 keep
        // their shape.
        if (p.P1 > 0 && p.P1 < age) {
            convY = PriceToY(lines.Tenkan.Value[bar]);
            if (prevConv == 0) prevConv = convY;
            if (kenriOk && inRange && edge) overlay.Segment(ciTenkan, x - dw, prevConv, x, convY);
            prevConv = convY;
        }
        if (p.P2 > 0 && p.P2 < age) {
            baseY = PriceToY(lines.Kijun.Value[bar]);
            if (prevBase == 0) prevBase = baseY;
            if (kenriOk && inRange && edge) overlay.Segment(ciKijun, x - dw, prevBase, x, baseY);
            prevBase = baseY;
        }
        const int32_t xl = x + (p.P5 - 1) * dw;
        const int32_t a = (convY + baseY) / 2;
        if (prevA == 0) prevA = a;
        if (p.P3 > 0 && p.P3 < age) {
            const int32_t b = PriceToY(static_cast<float>(SafeRound(lines.SpanB.Value[bar])));
            if (prevA <= 1) prevA = a;
            if (prevB <= 1) prevB = b;
            if (bar > p.P3) {
                const uint8_t colour = a > b ? ciSenkoDown : ciSenkoUp;
                const bool shown = kenriOk && Settings.RangeStartDno < bar && inRange && edge;
                if (shown && prevA > 0) overlay.Segment(colour, xl - dw, prevA, xl, a);
                if (shown && prevA > 0 && prevB > 0 && b > 0)
                    overlay.Segment(colour, xl - dw, prevB, xl, b);
                if (shown && (developer || bar % 2 == 0) && prevB > 0 && x > dw) {
                    overlay.Segment(colour, prevXl, prevB, xl, a);
                    if (developer && w[bar].Date.View() == "080130") {
                        overlay.DrawAll();
                        c.Pen.Width = 3;
                        const int32_t mx = (prevXl + xl) / 2 + 3;
                        const int32_t my = (prevB + a) / 2;
                        c.Ellipse(mx - 2, my - 2, mx + 2, my + 2);
                        c.Pen.Width = 1;
                    }
                }
            }
            prevXl = xl;
            prevA = a;
            prevB = b;
        }
        if (p.P4 > 0 && bar > p.P4) {
            const int32_t y = lastClose != 0.0f ? PriceToY(lastClose) : lagY;
            const int32_t xg = x - (p.P4 - 1) * dw;
            if (left + 2 * dw < xg && kenriOk && w[bar].Close != 0.0f && inRange && lagY > 0)
                overlay.Segment(ciChiko, xg - dw, lagY, xg, y);
            lagY = y;
        }
    }
}

}  // namespace

TIchimokuArgs IchimokuGlobalArgs(int32_t startDno, int32_t endDno, uint8_t use, TCanvas* canvas) {
    TIchimokuArgs a;
    a.StartDno = startDno;
    a.EndDno = endDno;
    a.Bars = KabukaData;
    a.Canvas = canvas;
    a.PaneState = Settings.SisuPaneMode;
    a.SisuDrawMode = use;
    a.IssueIndex = MainState.MeigaraIndex;
    a.SpanBSeries = IchimokuSpanBSeries;
    a.SpanASeries = IchimokuSpanASeries;
    return a;
}

void DispIchimoku(const TIchimokuArgs& args) {
    try {
        int32_t* const stored = SisuPeriodTable.IchimokuPeriods;
        TIchimokuPeriods p{stored[0], stored[1], stored[2], stored[3], stored[4]};
        const int32_t loaded = LoadedBarCount();
        if (loaded < p.P3 || loaded < p.P4 || loaded < p.P5) return;
        if (p.P1 == 0 || p.P2 == 0 || p.P3 == 0 || loaded <= p.P3) {
            if (Settings.DispMode == 8 && MeigaraList != nullptr) {
                const TMeigaraRec& issue =
                    MeigaraList->Rec[CheckedIndex(args.IssueIndex, 0, MaxMeigaraCount)];
                ShowCommentPanelText(MainState.CommentPanel, 9,
                                     issue.Name.Str() + "(" + std::to_string(issue.Code) + ")",
                                     " 一目の計算周期が設定されていません。");
            }
            return;
        }
        if (args.Bars == nullptr || args.SpanASeries == nullptr || args.SpanBSeries == nullptr)
            throw ERangeError("no bars");
        TSisuWorkCopy copy(*args.Bars);
        const TKabukaRec* const c = copy.Bars().Rec;
        int32_t start = std::max(args.StartDno, 1);
        while (start < MaxBarCount && c[start].High == 0.0f) ++start;
        if (start >= MaxBarCount) return;
        int32_t end = static_cast<int32_t>(std::min<int64_t>(args.EndDno, MaxBarCount));
        while (end >= 1 && c[end].High == 0.0f) --end;
        if (end < 1) return;
        end = std::max(end, start);

        const bool drawing = args.SisuDrawMode == 0 && args.Canvas != nullptr;
        if (drawing && Settings.DispMode != 4 && (args.PaneState == 0 || args.PaneState == 2) &&
            MainState.mnComment)
            DrawLegend(*args.Canvas, p);
        if (p.P5 == 0) {
            p.P5 = 26;
            stored[4] = 26;
        }
        auto lines = std::unique_ptr<TIchimokuLines>(new TIchimokuLines);
        CalcIchimoku(p, args.IssueIndex, copy.Bars(), start, end, *lines, *args.SpanBSeries,
                     *args.SpanASeries);
        if (drawing) DrawLines(*args.Canvas, p, copy.Bars(), *args.Bars, start, end, *lines);
    } catch (...) {
        ShowMsgBox(std::string("一目の計算エラー：") + CurrentFaultText(), "", 3);
    }
}
