#include "indicators/shinohara.h"

#include "core/color_table.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "indicators/kenri_mark_scan.h"
#include "indicators/sisu_pass.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <emmintrin.h>
#include <memory>
#include <string>

namespace {

// The four per-bar terms: high - open, open - low, high - previous close,
// previous close - low.
struct TShinoharaTerms {
    float T[4][MaxBarCount + 1];
};

// The terms of bars from..to; returns the largest size among them (a term that is not a
// number never counts). Each bar's open, high, low and close are read at once and its four
// terms taken side by side.
float Terms(const TKabukaRec* r, int32_t from, int32_t to, TShinoharaTerms& t) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    __m128 top = _mm_setzero_ps();
    for (int32_t k = std::max(from, 2); k <= to; ++k) {
        static_assert(offsetof(TKabukaRec, Close) == offsetof(TKabukaRec, Open) + 12);
        __m128 ohlc;
        std::memcpy(&ohlc, &r[k].Open, sizeof ohlc);
        const __m128 prev = _mm_set1_ps(r[k - 1].Close);
        const __m128 mixed = _mm_shuffle_ps(ohlc, prev, _MM_SHUFFLE(0, 0, 2, 1));  // H L p p
        const __m128 a = _mm_shuffle_ps(ohlc, mixed, _MM_SHUFFLE(2, 0, 0, 1));     // H O H p
        const __m128 b = _mm_shuffle_ps(ohlc, mixed, _MM_SHUFFLE(1, 2, 2, 0));     // O L p L
        const __m128 terms = _mm_sub_ps(a, b);
        t.T[0][k] = _mm_cvtss_f32(terms);
        t.T[1][k] = _mm_cvtss_f32(_mm_shuffle_ps(terms, terms, 1));
        t.T[2][k] = _mm_cvtss_f32(_mm_shuffle_ps(terms, terms, 2));
        t.T[3][k] = _mm_cvtss_f32(_mm_shuffle_ps(terms, terms, 3));
        top = _mm_max_ps(_mm_and_ps(terms, magnitude), top);  // x > top ? x : top
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, top);
    float m = 0.0f;
    for (float v : lanes) m = v > m ? v : m;
    return m;
}

float Ratio(float a, float b) {
    return b != 0.0f ? std::fabs(a / b) * 100.0f : 0.0f;
}

typedef float TLanes __attribute__((vector_size(16)));
constexpr int32_t Lanes = 4;

// Ratio of each lane.
inline __m128 RatioLanes(__m128 a, __m128 b) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 q = _mm_mul_ps(_mm_and_ps(_mm_div_ps(a, b), magnitude), _mm_set1_ps(100.0f));
    return _mm_and_ps(_mm_cmpneq_ps(b, _mm_setzero_ps()), q);
}

// The window sums ending at bars j..j + 3 of one term array, from the sum ending at j - 1
// in every lane of `carry`: the steps' running totals within the four bars added to it.
// Where the window sums are exact and n >= 4, so is every partial total (at most eight
// terms, each below 2^21 q), and the sums are those formed afresh.
inline __m128 FourSums(const float* t, int32_t j, int32_t n, __m128 carry) {
    __m128 d = _mm_sub_ps(_mm_loadu_ps(t + j), _mm_loadu_ps(t + j - n));
    d = _mm_add_ps(d, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(d), 4)));
    d = _mm_add_ps(d, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(d), 8)));
    return _mm_add_ps(carry, d);
}

inline __m128 LastLane(__m128 v) { return _mm_shuffle_ps(v, v, 0xFF); }

// The largest of a's lanes and best (a ratio that is not a number never counts).
inline float Largest(__m128 a, float best) {
    alignas(16) float lanes[Lanes];
    _mm_store_ps(lanes, a);
    for (float v : lanes) best = best < v ? v : best;
    return best;
}

// Window sums of the bars i..i + 7 at once, each lane adding its own window oldest first,
// so that every lane gives the Single sums of the one-bar loop; the eight accumulators are
// independent, so the additions overlap.
constexpr int32_t Block = 2 * Lanes;
void EightBars(const TShinoharaTerms& t, int32_t i, int32_t n, float sums[4][Block]) {
    TLanes acc[4][2] = {};
    const int32_t from = i - n + 1;
    for (int32_t k = 0; k < n; ++k)
        for (int32_t q = 0; q < 4; ++q)
            for (int32_t h = 0; h < 2; ++h) {
                TLanes v;
                std::memcpy(&v, &t.T[q][from + k + h * Lanes], sizeof v);
                acc[q][h] += v;
            }
    for (int32_t q = 0; q < 4; ++q) std::memcpy(sums[q], acc[q], sizeof acc[q]);
}

typedef int32_t TLaneMask __attribute__((vector_size(16)));

inline TLanes LoadLanes(const float* p) {
    TLanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Whether the Single sums of the terms of bars from..to over windows of n bars are exact,
// given m at least the largest size among them (the larger m, the stricter the test),
// so that sums slid along the bars give the Singles of sums formed afresh: every term is
// a whole multiple of one power of two q and below 2^B q, where n + 1 terms of that size
// stay below 2^24 q. Prices in whole yen (or halves, tenths near them) pass; terms with
// full mantissas, as after some rights-off steps, do not.
bool WindowSumsExact(const TShinoharaTerms& t, int32_t from, int32_t to, int32_t n, float m) {
    if (from > to) return true;
    if (m == 0.0f) return true;
    if (!(m < 1.0e30f)) return false;
    int e = 0;
    std::frexp(m, &e);  // m < 2^e
    int bits = 24;      // B = 24 - ceil(log2(n + 1))
    for (int64_t w = 1; w < static_cast<int64_t>(n) + 1; w *= 2) --bits;
    if (bits < 1 || e < -100) return false;
    const float scale = std::ldexp(1.0f, bits - e);
    // A scaled value below 2^22 is whole when rounding it to a whole number keeps it
    // (NaN never does): 1.5 x 2^23 added leaves no fraction bits.
    constexpr float Shift = 12582912.0f;
    const TLanes scale4 = {scale, scale, scale, scale};
    const TLanes shift4 = {Shift, Shift, Shift, Shift};
    TLaneMask kept = {-1, -1, -1, -1};
    bool whole = true;
    for (int32_t q = 0; q < 4; ++q) {
        const float* x = t.T[q];
        int32_t k = from;
        for (; k + Lanes - 1 <= to; k += Lanes) {
            const TLanes v = LoadLanes(x + k) * scale4;
            kept &= (v + shift4) - shift4 == v;
        }
        for (; k <= to; ++k) {
            const float v = x[k] * scale;
            whole &= (v + Shift) - Shift == v;
        }
    }
    for (int32_t l = 0; l < Lanes; ++l) whole &= kept[l] != 0;
    return whole;
}

}  // namespace

int32_t CalcSisuShinohara(const TSisuCalcRange& range, int32_t n, TSisuSeries& ar,
                          TSisuSeries& br) {
    if (n <= 0 || range.EndDno <= n) return 0;
    ar.Clear();
    br.Clear();
    const int32_t last = std::min(range.LastBar, MaxBarCount);
    const int32_t first =
        static_cast<int32_t>(std::max<int64_t>(range.StartDno, static_cast<int64_t>(n) + 2));
    if (first > last) return 0;
    static const std::unique_ptr<TShinoharaTerms> terms(new TShinoharaTerms());
    TShinoharaTerms& t = *terms;
    const TKabukaRec* r = range.Work.Rec;
    float largest = Terms(r, first - n + 1, last, t);
    // Rounding keeps the order, so the largest rounded ratio is the largest ratio rounded.
    // Each series keeps its own largest (the two chains overlap); a ratio that is not a
    // number never counts.
    float bestA = 0.0f;
    float bestB = 0.0f;
    auto store = [&](int32_t i, float a1, float a2, float b1, float b2) {
        const float a = Ratio(a1, a2);
        const float b = Ratio(b1, b2);
        ar.Value[i] = a;
        br.Value[i] = b;
        bestA = bestA < a ? a : bestA;
        bestB = bestB < b ? b : bestB;
    };
    for (int32_t i = first; i <= last;) {
        if (i > 1 && !range.Work.Rec[i - 1].KenriDate.Empty()) {
            ApplySisuKenri(range.IssueIndex, i, n, range.Work, range.StartDno);
            largest = Terms(r, first - n + 1, last, t);
        }
        // The bars up to the next rights-off share the terms as they stand.
        const int32_t end = NextSisuKenriMark(range.Work, i + 1, last);
        int32_t j = i;
        if (end - i > 2 * n && WindowSumsExact(t, i - n + 1, end - 1, n, largest)) {
            // Exact sums: slid along the bars, they are the sums formed afresh.
            float s[4] = {0, 0, 0, 0};
            for (int32_t q = 0; q < 4; ++q)
                for (int32_t k = j - n + 1; k <= j; ++k) s[q] += t.T[q][k];
            store(j, s[0], s[1], s[2], s[3]);
            float s0 = s[0], s1 = s[1], s2 = s[2], s3 = s[3];
            const float* const t0 = t.T[0];
            const float* const t1 = t.T[1];
            const float* const t2 = t.T[2];
            const float* const t3 = t.T[3];
            ++j;
            if (n >= 4) {
                // Four bars at a time: the sums and their ratios in lanes, and each series'
                // largest by lanes, joined at the end (the largest of the same ratios).
                __m128 c0 = _mm_set1_ps(s0), c1 = _mm_set1_ps(s1);
                __m128 c2 = _mm_set1_ps(s2), c3 = _mm_set1_ps(s3);
                __m128 topA = _mm_set1_ps(bestA), topB = _mm_set1_ps(bestB);
                for (; j + Lanes <= end; j += Lanes) {
                    const __m128 a1 = FourSums(t0, j, n, c0), a2 = FourSums(t1, j, n, c1);
                    const __m128 b1 = FourSums(t2, j, n, c2), b2 = FourSums(t3, j, n, c3);
                    c0 = LastLane(a1);
                    c1 = LastLane(a2);
                    c2 = LastLane(b1);
                    c3 = LastLane(b2);
                    const __m128 a = RatioLanes(a1, a2);
                    const __m128 b = RatioLanes(b1, b2);
                    _mm_storeu_ps(ar.Value + j, a);
                    _mm_storeu_ps(br.Value + j, b);
                    topA = _mm_max_ps(a, topA);  // a > top ? a : top
                    topB = _mm_max_ps(b, topB);
                }
                bestA = Largest(topA, bestA);
                bestB = Largest(topB, bestB);
                s0 = _mm_cvtss_f32(c0);
                s1 = _mm_cvtss_f32(c1);
                s2 = _mm_cvtss_f32(c2);
                s3 = _mm_cvtss_f32(c3);
            }
            // Being exact, the step may be added as one difference: one addition per bar
            // on each sum's chain.
            for (; j < end; ++j) {
                s0 += t0[j] - t0[j - n];
                s1 += t1[j] - t1[j - n];
                s2 += t2[j] - t2[j - n];
                s3 += t3[j] - t3[j - n];
                store(j, s0, s1, s2, s3);
            }
        }
        for (; j + Block <= end; j += Block) {
            float sums[4][Block];
            EightBars(t, j, n, sums);
            for (int32_t l = 0; l < Block; ++l)
                store(j + l, sums[0][l], sums[1][l], sums[2][l], sums[3][l]);
        }
        for (; j < end; ++j) {
            float s[4] = {0, 0, 0, 0};
            for (int32_t q = 0; q < 4; ++q)
                for (int32_t k = j - n + 1; k <= j; ++k) s[q] += t.T[q][k];
            store(j, s[0], s[1], s[2], s[3]);
        }
        i = end;
    }
    return SafeRound(std::max(bestA, bestB));
}

int32_t ShinoharaToY(float value, int32_t height) {
    const int32_t middle = SafeRound(static_cast<float>(height) / 20.0f) * 10;
    const int32_t step = (ShinoharaScaleMax - ShinoharaScaleMin) / 8;
    const float centre = static_cast<float>(ShinoharaScaleMin + step * 4);
    const float f = static_cast<float>(height) / static_cast<float>(step * 10);
    const float d = (value - centre) * f;
    return SafeRound(Settings.ReverseChartFlag ? middle + d : middle - d);
}

namespace {

constexpr uint8_t ciChartText = 10;
constexpr uint8_t ciShort = 16;
constexpr uint8_t ciMedium = 17;

void DrawLegend(TCanvas& c, int32_t x0, int32_t height) {
    c.Font.Size = 8;
    c.Font.Color = GetSettingColor(ciChartText);
    c.TextOut(x0 + 5, SafeRound(static_cast<float>(x0) / 2.0f) + 2, "篠原レシオ");
    const float h = static_cast<float>(height) / 10.0f;
    const int32_t y = SafeRound(1.5f * h);
    const struct {
        const char* Text;
        uint8_t Color;
        int32_t TextX, LineX;
    } items[] = {{"AR", ciShort, 5, 25}, {"BR", ciMedium, 50, 75}};
    for (const auto& item : items) {
        c.Font.Color = GetSettingColor(item.Color);
        c.TextOut(x0 + item.TextX, y - 7, item.Text);
        c.Pen.Color = GetSettingColor(item.Color);
        c.MoveTo(x0 + item.LineX, y);
        c.LineTo(x0 + item.LineX + 10, y);
    }
}

}  // namespace

int32_t DispSisuShinohara(int32_t startDno, int32_t endDno, int32_t, const TKabukaDataBlock* bars,
                          TCanvas* canvas, int32_t, uint8_t use, int32_t issueIndex,
                          TSisuSeries& seriesAR, TSisuSeries& seriesBR, int32_t& shinoharaMax,
                          int32_t& shinoharaMin) {
    if (Settings.RangeEndDno == 0) return 0;
    const bool chart = use == SisuDrawChart;
    const int32_t height = MainState.SisuBox.Height();
    const int32_t middle = SafeRound(static_cast<float>(height) / 20.0f) * 10;
    const int32_t n = Settings.ChartSinohara;
    if (n == 0) {
        if (chart)
            DrawSisuMessage(canvas, middle, "篠原レシオの計算に必要な計算周期の指定がありません。");
        return 0;
    }
    try {
        try {
            if (bars == nullptr) throw ERangeError("no bars");
            if (n < 0 || endDno <= n) return 0;
            TSisuWorkCopy copy(*bars);
            const int32_t d = SisuDotWidth();
            shinoharaMax = 0;
            const int32_t x0 = SisuPassFirstX(CheckedAdd(MainState.SisuRect.Left, d));
            TCanvas* const c = chart ? canvas : nullptr;
            if (c != nullptr) {
                c->Pen.Width = 1;
                c->Pen.Style = psSolid;
                DrawLegend(*c, x0, height);
            }
            const TSisuCalcRange range{copy.Bars(), issueIndex, startDno, endDno,
                                       std::min(endDno, MaxBarCount)};
            shinoharaMax = std::max(shinoharaMax, CalcSisuShinohara(range, n, seriesAR, seriesBR));
            shinoharaMax = ShinoharaScaleMax;
            shinoharaMin = ShinoharaScaleMin;
            if (c == nullptr) return 0;

            const bool printing = Settings.DispMode == 3;
            const TColor colorAR = printing ? clBlack : GetSettingColor(ciShort);
            const TColor colorBR = printing ? clBlack : GetSettingColor(ciMedium);
            int32_t x = x0;
            int32_t prevAR = 0;
            int32_t prevBR = 0;
            for (int32_t i = std::max(startDno, 1); i <= range.LastBar; ++i) {
                const int32_t yAR = ShinoharaToY(seriesAR.Value[i], height);
                const int32_t yBR = ShinoharaToY(seriesBR.Value[i], height);
                if (static_cast<int64_t>(Settings.RangeStartDno) + 1 < i &&
                    i <= Settings.RangeEndDno && x > d) {
                    c->Pen.Color = colorAR;
                    c->MoveTo(x - d, prevAR);
                    c->LineTo(x, yAR);
                    c->Pen.Color = colorBR;
                    c->MoveTo(x - d, prevBR);
                    c->LineTo(x, yBR);
                }
                prevAR = yAR;
                prevBR = yBR;
                if (i >= Settings.RangeStartDno) x = SisuStepX(x, i);
            }
        } catch (...) {
            if (chart)
                DrawSisuMessage(canvas, middle,
                                std::string("篠原レシオの計算エラー：") + CurrentFaultText());
        }
    } catch (...) {
        // Writing the message failed as well.
    }
    return 0;
}
