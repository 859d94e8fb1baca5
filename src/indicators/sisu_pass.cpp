/*
 * Draws or tests a pane's values while its caller walks the bars. Test and Segment use the current
 * x, so Advance must come after them for the same bar. Segments may wait in a queue that holds one
 * colour at a time; anything else drawn on the canvas must flush it first to keep the drawing
 * order.
 */
#include "indicators/sisu_pass.h"

#include "data/chart_globals.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "state/main_state.h"
#include "platform/faults.h"

int32_t SisuPassFirstX(int32_t left) {
    if (MainState.ChildFormCount != 0) return left;
    return CheckedSub(left, SafeRound(static_cast<float>(SisuBoxShiftX) * MainState.ScaleX));
}

namespace {
bool SegmentBatching = true;
}

void SetSisuSegmentBatching(bool on) { SegmentBatching = on; }

TSisuPass::TSisuPass(const TSisuPaneArgs& args, int32_t firstX)
    : args_(args),
      drawing_(args.SisuDrawMode == SisuDrawChart && args.Canvas != nullptr),
      penWidth_(drawing_ ? SisuLineWidth(args.PaneNo) : 1),
      x_(firstX) {}

TSisuPass::~TSisuPass() {
    // A fault leaving a destructor would end the program. The args object and its canvas must
    // still exist here, since queued segments are drawn now.
    try {
        Flush();
    } catch (...) {
        // A pass that ends on a fault keeps what it drew.
    }
}

void TSisuPass::Advance(int32_t i) {
    if (i >= Settings.RangeStartDno) x_ = SisuStepX(x_, i);
}

// PaneY 300, v 12 and k 2 give row 276, or 324 when reversed.
int32_t TSisuPass::Row(float v, float k) const { return SisuValueToY(args_.PaneY, v, k); }

bool TSisuPass::Shown(int32_t i) {
    // Widened so that the addition cannot overflow. A range of 100..150 shows segments ending at
    // bars 102 to 150.
    return static_cast<int64_t>(Settings.RangeStartDno) + 1 < i && i <= Settings.RangeEndDno;
}

bool TSisuPass::Tested(int32_t i) const {
    return static_cast<int64_t>(args_.EndDno) - args_.Window <= i && i <= args_.EndDno;
}

bool TSisuPass::Test(int32_t i, float v, int32_t y, float sellLevel, float buyLevel,
                     const TSisuSeries& s, uint8_t& direction) {
    if (!Tested(i)) return true;
    if (args_.SisuDrawMode == SisuDrawTurnTest) {
        // The marks go straight to the canvas, so queued segments must be drawn beneath them
        // first.
        Flush();
        Result |= DrawSisuTenkanMarks(args_.Canvas, i, y, x_, sellLevel, buyLevel, s, direction);
    } else if (args_.SisuDrawMode == SisuDrawLevelTest) {
        Result |= SisuLevelTest(args_, v);
        return false;
    }
    return true;
}

void TSisuPass::SetPen(TColor color) {
    // There is no null check here: callers must first make sure that drawing_ is set or the queue
    // is filled.
    TCanvas& c = *args_.Canvas;
    c.Pen.Color = Settings.DispMode == 3 ? clBlack : color;
    c.Pen.Width = penWidth_;
    c.Pen.Style = psSolid;
}

void TSisuPass::Segment(TColor color, TPoint from, TPoint to) {
    if (!drawing_) return;
    if (batching_) {
        const TColor c = Settings.DispMode == 3 ? clBlack : color;
        // Colours are compared after the switch to black, so printing does not split the queue by
        // line colour.
        if (!batch_.empty() && c != batchColor_) Flush();
        batchColor_ = c;
        batch_.emplace_back(from, to);
        return;
    }
    SetPen(color);
    args_.Canvas->MoveTo(from.X, from.Y);
    args_.Canvas->LineTo(to.X, to.Y);
}

void TSisuPass::BatchSegments() { batching_ = drawing_ && SegmentBatching; }

void TSisuPass::Flush() {
    if (batch_.empty()) return;
    SetPen(batchColor_);
    args_.Canvas->Segments(batch_);
    batch_.clear();
}

void TSisuPass::Stick(TColor color, int32_t x, int32_t y) {
    if (!drawing_) return;
    // Otherwise segments queued earlier would be painted over this stick.
    Flush();
    SetPen(color);
    args_.Canvas->MoveTo(x, args_.PaneY);
    args_.Canvas->LineTo(x, y);
}
