#pragma once
// The drawing pass of the panes that scale their values into the pane themselves: MACD,
// MACD signal and histogram, and the momentum, P/V, Kalman, Hilbert and E-ROC panes.
//
// It differs from TSisuLine (sisu_pane.h) in four points:
//   - value rows are measured from PaneY itself (the base line is not moved by 2 units);
//   - x advances after every bar i >= RangeStartDno (TSisuLine: only i > RangeStartDno);
//   - the first x is the caller's: SisuPassFirstX(left edge) takes off the graph-area
//     offset while no chart child window is open;
//   - which bars are skipped, and when a segment or stick is drawn, is the caller's too.
//
// A pane's loop reads
//
//     TSisuPass pass(args, SisuPassFirstX(MainState.SisuRect.Left + SisuDotWidth()));
//     TPoint prev;                                  // row 0: no previous point
//     for (int32_t i = first; i <= args.EndDno; ++i) {
//         if (bars[i].Close == 0) continue;         // skipped bars do not move x
//         const float v = s[i];
//         if (v != 0) {
//             const int32_t y = pass.Row(v, k);
//             if (!pass.Test(i, v, y, sell, buy, s, direction)) break;  // uses 2 and 3
//             if (pass.Drawing() && prev.Y != 0 && pass.Shown(i))
//                 pass.Segment(color, prev, {pass.X(), y});
//             prev = {pass.X(), y};
//         }
//         pass.Advance(i);
//     }
//     return pass.Result;
//
// A pane that calls BatchSegments() has its segments queued and drawn together, one batch
// per run of segments in one colour (TCanvas::Segments: one pen set-up for the batch; the
// canvas draws thin lines on an image itself). The pixels are the same as drawn one by
// one, as long as the pane draws nothing else on the canvas between two segments without
// calling Flush() first. Sticks, the turn test and the end of the pass flush.
#include "indicators/sisu_pane.h"
#include "state/sisu_series.h"
#include "platform/canvas.h"

#include <cstdint>
#include <utility>
#include <vector>

// left less round(SisuBoxShiftX x ScaleX) while the main window has no chart child window.
int32_t SisuPassFirstX(int32_t left);

// Whether BatchSegments() takes effect (on unless a test compares against the segments
// drawn one by one).
void SetSisuSegmentBatching(bool on);

class TSisuPass {
public:
    TSisuPass(const TSisuPaneArgs& args, int32_t firstX);
    // Draws the segments still queued.
    ~TSisuPass();
    TSisuPass(const TSisuPass&) = delete;
    TSisuPass& operator=(const TSisuPass&) = delete;

    int32_t X() const { return x_; }
    // After bar i: x steps on by the bar-width rule when i >= RangeStartDno.
    void Advance(int32_t i);
    // Row of value v at k pixels per unit: PaneY - v x k (+ when the chart is upside down).
    int32_t Row(float v, float k) const;
    // Use 0 with a canvas.
    bool Drawing() const { return drawing_; }
    // Bar i is inside the shown range for drawing: RangeStartDno + 1 < i <= RangeEndDno.
    static bool Shown(int32_t i);
    // Bar i is one that uses 2 and 3 examine: EndDno - Window <= i <= EndDno.
    bool Tested(int32_t i) const;

    // Uses 2 and 3 on a line's value v at bar i (row y, series s): use 2 ORs the turn marks
    // into Result, use 3 the level test. Returns false when the entry is to end: use 3
    // after its first tested bar. Any other use does nothing and returns true.
    bool Test(int32_t i, float v, int32_t y, float sellLevel, float buyLevel,
              const TSisuSeries& s, uint8_t& direction);

    // A solid segment in the line colour (black when printing) of the pane's width.
    void Segment(TColor color, TPoint from, TPoint to);
    // A stick from the zero row (PaneY) to (x, y).
    void Stick(TColor color, int32_t x, int32_t y);
    // Queue the segments from here on (see above).
    void BatchSegments();
    // Draws the queued segments.
    void Flush();

    int32_t Result = 0;  // uses 2 and 3: bits found so far

private:
    void SetPen(TColor color);

    const TSisuPaneArgs& args_;
    bool drawing_;
    int32_t penWidth_;
    int32_t x_;
    bool batching_ = false;
    TColor batchColor_ = 0;
    std::vector<std::pair<TPoint, TPoint>> batch_;
};
