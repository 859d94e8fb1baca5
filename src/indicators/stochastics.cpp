#include "indicators/stochastics.h"

#include "core/settings_record.h"
#include "data/sisu_panes.h"
#include "indicators/block_extremes.h"
#include "indicators/sisu_kinds.h"
#include "indicators/sisu_pass.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kStcKind = 8;
constexpr float kNoLow = 2147483648.0f;

// Sliding sum of the last n values of a Single array (positions before 0 count as 0),
// exact in double precision for the values it adds up: differences of prices, and %D
// values of like size.
class TWindowSum {
public:
    explicit TWindowSum(int32_t n) : n_(n) {}
    double At(const float* v, int32_t i) {
        if (i == end_ + 1 && i >= n_) {
            sum_ += static_cast<double>(v[i]) - v[i - n_];
            end_ = i;
            return sum_;
        }
        if (end_ < 0 || i - end_ >= n_) {
            sum_ = 0.0;
            for (int32_t k = std::max(i - n_ + 1, 0); k <= i; ++k) sum_ += v[k];
        } else {
            for (int32_t k = end_ + 1; k <= i; ++k)
                sum_ += static_cast<double>(v[k]) - (k - n_ >= 0 ? v[k - n_] : 0.0f);
        }
        end_ = i;
        return sum_;
    }

    // At(v, j) into out[j] for the bars from..end - 1 with an open (0 for the others), the
    // sum held in a register from bar to bar.
    void Run(const float* v, const TKabukaRec* bars, int32_t from, int32_t end, double* out) {
        for (int32_t j = from; j < end;) {
            if (bars[j].Open == 0) {
                out[j] = 0.0;
                ++j;
            } else if (j != end_ + 1 || j < n_) {
                out[j] = At(v, j);
                ++j;
            } else {
                // One step a bar up to the next bar without an open; no call inside.
                double sum = sum_;
                for (; j < end && bars[j].Open != 0; ++j) {
                    sum += static_cast<double>(v[j]) - v[j - n_];
                    out[j] = sum;
                }
                sum_ = sum;
                end_ = j - 1;
            }
        }
    }

private:
    int32_t n_;
    int32_t end_ = -1;
    double sum_ = 0.0;
};

// The series the marks and the composite follow: slow %D, else %D, else %K.
const TSisuSeries* MarkedSeries(const TSisuPaneArgs& a, const TSisuSeries* s1,
                                const TSisuSeries* s2, const TSisuSeries* s3) {
    if (a.Period2 != 0 && a.Period3 > 0) return s3;
    if (a.Period2 != 0 && a.Period3 == 0) return s2;
    if (a.Period1 > 0) return s1;
    return nullptr;
}

}  // namespace

void CalcSisuSTC(const TSisuCalcRange& r, int32_t a, int32_t b, int32_t c, TSisuSeries& k,
                 TSisuSeries& d, TSisuSeries& slow) {
    k.Clear();
    d.Clear();
    slow.Clear();
    if (a <= 0 || b < 0 || c < 0) return;
    const int32_t last = static_cast<int32_t>(CheckedIndex(r.LastBar, 0, MaxBarCount));
    std::vector<float> num(MaxBarCount + 1, 0.0f), den(MaxBarCount + 1, 0.0f);
    TKabukaRec* const bars = r.Work.Rec;
    const int32_t count = std::max({a, b, c});
    // %K windows end at bars from a + 2 on; they are worked out again from the current bar
    // after a rights-off rescales the bars before it.
    const int32_t first = std::max(r.StartDno, 1);
    const int64_t firstWindow = std::max<int64_t>(first, static_cast<int64_t>(a) + 2);
    static const std::unique_ptr<TBarExtremes> extremes(new TBarExtremes());
    if (firstWindow <= last) extremes->Fill(bars, static_cast<int32_t>(firstWindow), last, a);
    TWindowSum numSum(std::max(b, 1)), denSum(std::max(b, 1)), slowSum(std::max(c, 1));
    // Window sums of a stretch, 0 on its bars without an open.
    static thread_local std::vector<double> sumBuffer;
    if (sumBuffer.size() < 2 * (static_cast<size_t>(last) + 1))
        sumBuffer.resize(2 * (static_cast<size_t>(last) + 1));
    double* const nms = sumBuffer.data();
    double* const dns = sumBuffer.data() + last + 1;
    const int64_t kFrom = static_cast<int64_t>(a) + 2, dFrom = static_cast<int64_t>(b) + 2;
    // The bars between two rights-off steps are worked out pass by pass: the divisions
    // run side by side, and only the window sums are carried from bar to bar.
    for (int32_t i = first; i <= last;) {
        if (bars[i].Open != 0 && SisuKenriMarkBefore(r.Work, i) &&
            ApplySisuKenri(r.IssueIndex, i, count, r.Work, r.StartDno) && firstWindow <= last)
            extremes->Fill(bars, static_cast<int32_t>(std::max<int64_t>(i, firstWindow)), last, a);
        int32_t end = i + 1;
        while (end <= last && !(bars[end].Open != 0 && SisuKenriMarkBefore(r.Work, end))) ++end;
        auto from = [i, end](int64_t periodStart) {
            return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(i, periodStart), end));
        };
        const int32_t kStart = from(kFrom);
        for (int32_t j = kStart; j < end; ++j) {
            const bool open = bars[j].Open != 0;
            const double hh = std::max(0.0f, extremes->Highest.At(j));
            const double ll = std::min(kNoLow, extremes->Lowest.At(j));
            const float nm = open ? static_cast<float>(bars[j].Close - ll) : 0.0f;
            const float dn = open ? static_cast<float>(hh - ll) : 0.0f;
            num[j] = nm;
            den[j] = dn;
            const bool divides = dn != 0;
            const float v =
                static_cast<float>(100.0 * nm / static_cast<double>(divides ? dn : 1.0f));
            k.Value[j] = divides ? v : 0.0f;
        }
        const int32_t dStart = from(dFrom);
        if (b > 0) {
            denSum.Run(den.data(), bars, dStart, end, dns);
            numSum.Run(num.data(), bars, dStart, end, nms);
            for (int32_t j = dStart; j < end; ++j) {
                const double dn = dns[j];
                const bool divides = dn > 0;
                const float v = static_cast<float>(100.0 * nms[j] / (divides ? dn : 1.0));
                d.Value[j] = divides ? v : 0.0f;
            }
        }
        // A slow period reaching back before the first bar averages zeros there too.
        if (c > 0) {
            slowSum.Run(d.Value, bars, dStart, end, nms);
            for (int32_t j = dStart; j < end; ++j)
                slow.Value[j] = static_cast<float>(nms[j] / c);
        }
        i = end;
    }
}

int32_t DispSisuSTC(const TSisuPaneArgs& args) {
    static const TSisuEntryTexts texts = {"STCの表示には最低限、基本の周期が必要です。",
                                          "ＳＴＣの計算エラー："};
    if (args.Period1 == 0) {
        if (args.SisuDrawMode == SisuDrawChart)
            DrawSisuMessage(args.Canvas, args.PaneY, texts.PeriodMessage);
        return 0;
    }
    return RunSisuEntry(args, texts, [&](TSisuPaneContext& ctx) {
        if (!args.Series1 || !args.Series2 || !args.Series3)
            throw EQuelbaFault(TFaultClass::Other, "no result series");
        TSisuSeries& s1 = *args.Series1;
        TSisuSeries& s2 = *args.Series2;
        TSisuSeries& s3 = *args.Series3;
        const int64_t tested = static_cast<int64_t>(args.EndDno) - args.Window;
        const TSisuCalcRange range = SisuCalcRange(ctx, SisuTestedBarHasOpen(ctx));
        auto length = [](int32_t p) {
            return static_cast<int32_t>(std::min<int64_t>(std::llabs(p), INT32_MAX));
        };
        const int32_t a = length(args.Period1), b = length(args.Period2), c = length(args.Period3);
        CalcSisuSTC(range, a, b, c, s1, s2, s3);

        const uint8_t use = args.SisuDrawMode;
        const int32_t level = SisuKindInfo(kStcKind).LevelIndex;
        const float sell = Settings.SisuMarkPara1[level];
        const float buy = Settings.SisuMarkPara2[level];
        const TSisuSeries* const marked = MarkedSeries(args, &s1, &s2, &s3);
        const TSisuSeries* const summed = MarkedSeries(args, StcSeries1, StcSeries2, StcSeries3);
        const bool toSum = summed != nullptr && SisuAddsToSum(kStcKind, use);
        const int32_t d = SisuDotWidth();
        TSisuPass pass(args, SisuPassFirstX(MainState.SisuRect.Left + d));
        const float unit = SisuOscillatorUnit();
        const TSisuSeries* const lines[3] = {&s1, &s2, &s3};
        const int32_t periods[3] = {args.Period1, args.Period2, args.Period3};
        const TColor colors[3] = {SisuLineColor(args.PaneNo, 1), SisuLineColor(args.PaneNo, 2),
                                  SisuLineColor(args.PaneNo, 3)};
        const int32_t penWidth = pass.Drawing() ? SisuLineWidth(args.PaneNo) : 1;
        uint8_t direction = 0;
        int32_t prevX = 0;
        int32_t prevY[3] = {0, 0, 0};
        for (int32_t i = std::max(args.StartDno, 1); i <= range.LastBar; ++i) {
            if (ctx.Work.Rec[i].Open == 0) continue;
            const int32_t x = pass.X();
            int32_t y[3];
            for (int32_t l = 0; l < 3; ++l) y[l] = SisuValueToY(ctx.BaseY, lines[l]->Value[i], unit);
            const int32_t markedRow = marked == &s1 ? y[0] : marked == &s2 ? y[1] : y[2];
            if (use == SisuDrawTurnTest && pass.Tested(i) && b != 0 && marked != nullptr)
                ctx.Result |= DrawSisuTenkanMarks(args.Canvas, i, markedRow, x, sell, buy,
                                                  *marked, direction);
            const bool levelBar = use == SisuDrawLevelTest && i == tested;
            if (levelBar) ctx.Result |= SisuLevelTest(s2.Value[i]);
            if (pass.Drawing() && TSisuPass::Shown(i) && prevX != 0) {
                TCanvas& canvas = *args.Canvas;
                for (int32_t l = 0; l < 3; ++l) {
                    if (periods[l] <= 0) continue;
                    canvas.Pen.Color = colors[l];
                    canvas.Pen.Width = penWidth;
                    canvas.Pen.Style = psSolid;
                    canvas.MoveTo(prevX, prevY[l]);
                    canvas.LineTo(x, y[l]);
                }
                if (Settings.SisuTenkanFlag && marked != nullptr)
                    DrawSisuTenkanMarks(args.Canvas, i, markedRow, x, sell, buy, *marked,
                                        direction);
            }
            if (toSum) (*SumSisuSeries)[i] += 2 * ((*summed)[i] - 50);
            if (levelBar) break;
            prevX = x;
            for (int32_t l = 0; l < 3; ++l) prevY[l] = y[l];
            pass.Advance(i);
        }
    });
}
