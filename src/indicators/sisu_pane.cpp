/*
 * Runs an indicator calculation on a private copy of the bars and turns its values into lines,
 * marks or test results. RunSisuEntryRaw builds the copy and the context, calls the body and turns
 * a fault into a message. Within a body, the copy can be rescaled for rights-offs, and a TSisuLine
 * takes the values bar by bar, collecting result bits in the context. Scale, shown range and chart
 * direction come from global settings. The x position is a running sum, so bars must be passed in
 * ascending order, with Skip for those without a value.
 */
#include "indicators/sisu_pane.h"

#include "data/chart_globals.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "core/sisu_periods.h"
#include "core/text_parse.h"
#include "data/chart_units.h"
#include "data/sisu_panes.h"
#include "data/kenri_adjust.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <cmath>
#include <cstring>

ShortString<10> SisuLowLevelText{};
ShortString<10> SisuHighLevelText{};

namespace {

constexpr uint8_t ciBkSisu = 3;  // pane background
constexpr uint8_t ciSisuLine1 = 58;  // first of the 18 line colours, three per pane

bool Printing() { return Settings.DispMode == 3; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Working copy

TSisuWorkCopy::TSisuWorkCopy(const TKabukaDataBlock& source)
    : source_(source), copy_(new TKabukaDataBlock) {
    Refresh();
}

// Copies the whole block byte for byte, which undoes earlier rescaling. The source is held by
// reference and must outlive this object.
void TSisuWorkCopy::Refresh() { std::memcpy(copy_.get(), &source_, sizeof(TKabukaDataBlock)); }

bool ApplySisuKenri(int32_t issueIndex, int32_t i, int32_t period, TKabukaDataBlock& work,
                    int32_t startDno) {
    if (i <= 1 || MainState.mnHeikatuKenri) return false;
    // The index check is made on i itself, before 1 is taken off.
    if (work.Rec[CheckedIndex(i, 1, MaxBarCount) - 1].KenriDate.Empty()) return false;
    AdjustKabukaForKenri(issueIndex, i, period, work, startDno, SisuPeriodTable.IdoKind);
    return true;
}

TSisuCalcRange SisuCalcRange(TSisuPaneContext& ctx, bool testedBarComputed) {
    const TSisuPaneArgs& a = ctx.Args;
    int32_t last = a.EndDno;
    if (a.SisuDrawMode == SisuDrawLevelTest && testedBarComputed) {
        // Computed in 64 bits so that an extreme Window cannot overflow. EndDno 200 and Window 5
        // give bar 195, and the calculation stops there. A bar outside StartDno..EndDno leaves the
        // stop at EndDno.
        const int64_t tested = static_cast<int64_t>(a.EndDno) - a.Window;
        if (tested >= a.StartDno && tested <= a.EndDno) last = static_cast<int32_t>(tested);
    }
    return TSisuCalcRange{ctx.Work, a.IssueIndex, a.StartDno, a.EndDno, last};
}

bool SisuTestedBarHasOpen(const TSisuPaneContext& ctx) {
    const int64_t tested = static_cast<int64_t>(ctx.Args.EndDno) - ctx.Args.Window;
    // The range test comes first because it guards the access to Rec.
    return tested >= 1 && tested <= MaxBarCount && ctx.Work.Rec[tested].Open != 0;
}

// ---------------------------------------------------------------------------------------
// Entry skeleton

int32_t RunSisuEntryRaw(const TSisuPaneArgs& args, const TSisuEntryTexts& texts,
                        TSisuBodyFn body, void* closure, TSisuBaseLine baseLine) {
    const bool chart = args.SisuDrawMode == SisuDrawChart;
    int32_t result = 0;
    try {
        // Only three zeros count as no period set; a negative period passes this test.
        if (args.Period1 == 0 && args.Period2 == 0 && args.Period3 == 0) {
            if (chart && texts.PeriodMessage)
                DrawSisuMessage(args.Canvas, args.PaneY, texts.PeriodMessage);
            return 0;
        }
        // The prefix goes in first so that any fault message begins with it.
        std::string message = texts.ErrorPrefix ? texts.ErrorPrefix : "";
        // Set before the shift is worked out, so a fault in that step still has a row for its
        // message.
        int32_t baseY = args.PaneY;
        bool failed = false;
        try {
            // The shift is two steps downwards, or upwards when the chart is reversed. At the
            // oscillator scale two steps are 50 units, so the value 50 falls on PaneY, apart from
            // rounding.
            const int32_t shift = baseLine == TSisuBaseLine::PaneY
                                      ? 0
                                      : SafeRound(2.0f * SisuStepPixels * MainState.ScalePen);
            baseY = Settings.ReverseChartFlag ? CheckedSub(args.PaneY, shift)
                                              : CheckedAdd(args.PaneY, shift);
            if (args.Bars == nullptr) throw ERangeError("no bars");
            TSisuWorkCopy copy(*args.Bars);
            TSisuPaneContext ctx{args, copy.Bars(), baseY, 0, copy};
            try {
                body(closure, ctx);
            } catch (...) {
                // ctx goes out of scope as the fault travels on, so the bits found so far are
                // saved here.
                result = ctx.Result;
                throw;
            }
            result = ctx.Result;
        } catch (...) {
            message += CurrentFaultText();
            failed = true;
        }
        // In the other uses the fault is dropped silently, and the caller sees only the result.
        if (chart && failed) DrawSisuMessage(args.Canvas, baseY, message);
    } catch (...) {
        // Drawing the message itself failed: nothing more to show.
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// Pens, colours, messages

int32_t SisuLineWidth(int32_t pane) {
    if (pane < 1 || pane > 6) return 1;
    // A text of "12" becomes "121111", so pane 2 gets width 2 and pane 5 width 1. The padded text
    // is stored, which changes the shared settings.
    if (Settings.SisuLineWidth.Length() < 6) {
        std::string widths = Settings.SisuLineWidth.Str();
        widths.resize(6, '1');
        Settings.SisuLineWidth = widths;
    }
    return TextToInt(Settings.SisuLineWidth.View().substr(static_cast<size_t>(pane - 1), 1));
}

TColor SisuLineColor(int32_t pane, int32_t line) {
    // Lines other than 1..3 are not asked for; they get the neutral colour too.
    if (pane < 1 || pane > 6 || line < 1 || line > 3) return clSilver;
    return GetSettingColor(static_cast<uint8_t>(ciSisuLine1 + 3 * (pane - 1) + (line - 1)));
}

void DrawSisuMessage(TCanvas* canvas, int32_t y, const std::string& text) {
    if (canvas == nullptr || text.empty()) return;
    canvas->Font.Color = clRed;
    canvas->Brush.Color = GetSettingColor(ciBkSisu);
    canvas->Font.Size = Settings.FontSize;
    canvas->TextOut(3, CheckedAdd(y, 8), text);
}

// ---------------------------------------------------------------------------------------
// Pane geometry

int32_t SisuDotWidth() {
    return SafeRound(static_cast<float>(CandleDotWidth()) * MainState.ScaleX);
}

int32_t SisuFirstX(int32_t dotw) {
    int32_t x = CheckedAdd(MainState.SisuRect.Left, CheckedMul(2, dotw));
    if (MainState.ChildFormCount == 0)
        x = CheckedSub(x, SafeRound(static_cast<float>(SisuBoxShiftX) * MainState.ScaleX));
    return x;
}

int32_t SisuNextX(int32_t x, int32_t i) {
    // Up to and including the first bar of the range x stands still, so earlier bars share the
    // starting position.
    if (i <= Settings.RangeStartDno) return x;
    return SisuStepX(x, i);
}

int32_t SisuStepX(int32_t x, int32_t i) {
    const int64_t step = Settings.AshiDot;
    if (step == 0) return x;
    // With AshiDot -5 x moves only at bars 5, 10, 15 and so on; the bars between share one x. The
    // 64-bit step keeps the negation from overflowing.
    if (step < 0 && i % -step != 0) return x;
    if (AshiDotTable == nullptr) throw ERangeError("no dot table");
    const uint8_t dots = AshiDotTable->Dot[CheckedIndex(i, 0, MaxBarCount)];
    return CheckedAdd(x, SafeRound(static_cast<float>(dots) * MainState.ScaleX));
}

bool SisuSegmentShown(int32_t i, int32_t x, int32_t dotw) {
    return Settings.RangeStartDno < i && i <= Settings.RangeEndDno && x > dotw;
}

// One step covers 25 units at ScalePen 1, so the range 0..100 is four steps high.
float SisuOscillatorUnit() { return MainState.ScalePen * SisuStepPixels / 12.5f / 2.0f; }

int32_t SisuValueToY(int32_t baseY, float v, float pixelsPerUnit) {
    const double d = static_cast<double>(v) * pixelsPerUnit;
    const double y = Settings.ReverseChartFlag ? baseY + d : baseY - d;
    return SafeRound(static_cast<float>(y));
}

bool SisuAddsToSum(int32_t kind, uint8_t use) {
    // Pre-calculation adds regardless of the display setting; other uses need the setting and a
    // pane of this kind.
    return use == SisuDrawPrecalc || (Settings.DispSumSisuFlag && FindSisuPane(kind));
}

void AddSisuSum(int32_t kind, uint8_t use, int32_t i, float centred) {
    // Tested before the table, so a call that takes no part works without one. The value is added
    // to what is there, so a repeated run counts twice.
    if (!SisuAddsToSum(kind, use)) return;
    if (SumSisuSeries == nullptr) throw ERangeError("series table not allocated");
    (*SumSisuSeries)[i] += centred;
}

TSisuLevels ParseSisuLevels(std::string_view low, std::string_view high) {
    TSisuLevels levels;
    // The flags keep a level of 0 apart from an absent one, which also holds 0.
    levels.HasLow = !low.empty();
    levels.HasHigh = !high.empty();
    if (levels.HasLow) levels.Low = TextToFloat(low);
    if (levels.HasHigh) levels.High = TextToFloat(high);
    return levels;
}

int32_t SisuLevelTest(const TSisuPaneArgs& args, float v) {
    const TSisuLevels levels = args.Levels != nullptr
                                   ? *args.Levels
                                   : ParseSisuLevels(SisuLowLevelText.View(), SisuHighLevelText.View());
    // The low level is tested first and wins if both match. With levels 30 and 70, a value of 30
    // gives 1, 70 gives 2 and 50 gives 0.
    if (levels.HasLow && levels.Low >= v) return 1;
    if (levels.HasHigh && levels.High <= v) return 2;
    return 0;
}

int32_t DekidakaAreaToY(float value, int32_t digits, float unitMax) {
    // Written as a negation so that NaN is turned away too.
    if (!(unitMax > 0.0f)) return 0;
    // Intermediate results in double, at least as fine as the 6-byte reals they stand for.
    const double units = static_cast<double>(value) / std::pow(10.0, digits);
    // With digits 3 and unitMax 10, a value of 5000 is 5 units and lies half of VolumePaneHeight
    // above the bottom. Scaling and the chart's top edge are applied afterwards.
    const double row = static_cast<double>(VolumePaneBottom) -
                       units / static_cast<double>(unitMax) * VolumePaneHeight;
    return SafeRound(static_cast<float>(row * MainState.ScaleY + MainState.ChartRect.Top));
}

// ---------------------------------------------------------------------------------------
// One line of a worker

TSisuLine::TSisuLine(TSisuPaneContext& ctx, TColor color, float sellLevel, float buyLevel)
    : ctx_(ctx), color_(color), sellLevel_(sellLevel), buyLevel_(buyLevel),
      penWidth_(ctx.Args.SisuDrawMode == SisuDrawChart ? SisuLineWidth(ctx.Args.PaneNo) : 1),
      dotw_(SisuDotWidth()), x_(SisuFirstX(dotw_)) {}

bool TSisuLine::Plot(int32_t i, float v, int32_t y, const TSisuSeries& s, bool segmentShown) {
    const TSisuPaneArgs& a = ctx_.Args;
    bool goOn = true;
    switch (a.SisuDrawMode) {
    case SisuDrawChart:
        if (a.Canvas == nullptr) break;
        if (hasPrev_ && segmentShown && SisuSegmentShown(i, x_, dotw_)) {
            TCanvas& c = *a.Canvas;
            // The pen is set for each segment because a turn mark drawn in between may have
            // changed it.
            c.Pen.Color = Printing() ? clBlack : color_;
            c.Pen.Width = penWidth_;
            c.Pen.Style = psSolid;
            c.MoveTo(prev_.X, prev_.Y);
            c.LineTo(x_, y);
        }
        if (Settings.SisuTenkanFlag)
            DrawSisuTenkanMarks(a.Canvas, i, y, x_, sellLevel_, buyLevel_, s, direction_);
        break;
    case SisuDrawTurnTest:
        // Bits from several bars are combined, so a peak and a trough within the window give 3.
        if (static_cast<int64_t>(i) >= static_cast<int64_t>(a.EndDno) - a.Window)
            ctx_.Result |= DrawSisuTenkanMarks(a.Canvas, i, y, x_, sellLevel_, buyLevel_, s,
                                               direction_);
        break;
    case SisuDrawLevelTest:
        if (static_cast<int64_t>(i) == static_cast<int64_t>(a.EndDno) - a.Window) {
            ctx_.Result |= SisuLevelTest(a, v);
            goOn = false;
        }
        break;
    default:
        break;
    }
    // The point is stored before x moves on, and even when no segment was drawn, so the first
    // visible segment can start from the bar before it.
    prev_ = TPoint{x_, y};
    hasPrev_ = true;
    x_ = SisuNextX(x_, i);
    return goOn;
}

void TSisuLine::Skip(int32_t i) {
    // Without this the next segment would bridge the gap.
    hasPrev_ = false;
    x_ = SisuNextX(x_, i);
}
