/*
 * Draws figures over the chart image with the pen mode the caller asks for: segments, frames, a
 * round mark and text made of strokes. For text, a table parsed once from short strings supplies
 * the strokes, PlaceStroke scales and range-checks them, and the canvas receives them in a single
 * Segments call. Pen settings stay on the canvas after a call, except that DrawChartSegment
 * returns the mode to pmCopy. To erase a figure drawn in an xor mode, a caller has to repeat the
 * call with the same arguments while the settings it reads are unchanged.
 */
#include "chart/xor_drawing.h"

#include "chart/chart_colors.h"
#include "core/color_table.h"
#include "state/settings_record.h"
#include "state/main_state.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr uint8_t ciHigara = 76;  // clhigara: day-count sets and rubber-band frames

struct TStroke {
    TPoint From;
    TPoint To;
};

// Glyph cells are 12 units high with (0, 0) at the top left; strokes "x,y-x,y" apart by ";".
struct TGlyphText {
    char Ch;
    const char* Strokes;
};
// The strokes stay within x 2..9 and y 2..11 of the cell. DrawStrokeText moves on by 8 units per
// character, so a wider glyph would run into its neighbour.
constexpr TGlyphText GlyphTexts[] = {
    {'(', "7,2-6,2;6,2-4,4;4,4-4,8;4,8-6,10;6,10-7,10"},
    {')', "6,2-7,2;7,2-9,4;9,4-9,8;9,8-7,10;7,10-6,10"},
    {'-', "3,5-9,5"},
    {'/', "2,10-8,2"},
    {'0', "3,3-4,2;4,2-7,2;7,2-8,3;8,3-8,9;8,9-7,10;7,10-4,10;4,10-3,9;3,9-3,3"},
    {'1', "3,3-6,2;6,2-6,10;3,10-8,10"},
    {'2', "3,3-4,2;4,2-7,2;7,2-8,3;8,3-8,4;8,4-3,9;3,9-3,10;3,10-9,10"},
    {'3', "3,3-4,2;4,2-7,2;7,2-8,3;8,3-8,5;8,5-7,6;7,6-3,6;7,6-8,7;8,7-8,9;8,9-7,10;"
          "7,10-4,10;4,10-3,9"},
    {'4', "3,2-3,8;3,8-9,8;7,2-7,11"},
    {'5', "8,2-3,2;3,2-3,6;3,6-4,5;4,5-7,5;7,5-8,6;8,6-8,9;8,9-7,10;7,10-4,10;4,10-3,9"},
    {'6', "8,3-7,2;7,2-4,2;4,2-3,3;3,3-3,9;3,9-4,10;4,10-7,10;7,10-8,9;8,9-8,7;8,7-7,6;"
          "7,6-4,6;4,6-3,7"},
    {'7', "3,2-8,2;8,2-8,3;8,3-4,11"},
    {'8', "3,3-4,2;4,2-7,2;7,2-8,3;8,3-8,5;8,5-7,6;7,6-4,6;4,6-3,5;3,5-3,3;7,6-8,7;8,7-8,9;"
          "8,9-7,10;7,10-4,10;4,10-3,9;3,9-3,7;3,7-4,6"},
    {'9', "8,5-7,6;7,6-4,6;4,6-3,5;3,5-3,3;3,3-4,2;4,2-7,2;7,2-8,3;8,3-8,9;8,9-7,10;"
          "7,10-4,10;4,10-3,9"},
};

// Reads four numbers per stroke: "2,10-8,2" becomes a line from (2, 10) to (8, 2). The "-" is
// skipped as a separator before the next number is read, so it is not taken for a minus sign.
std::vector<TStroke> ParseStrokes(const char* text) {
    std::vector<TStroke> strokes;
    const char* p = text;
    while (*p) {
        int v[4] = {};
        for (int k = 0; k < 4; ++k) {
            char* end = nullptr;
            v[k] = static_cast<int>(std::strtol(p, &end, 10));
            // At the end of the text p stays on the terminating zero, which ends the outer loop
            // instead of running past the string.
            p = *end ? end + 1 : end;  // past ",", "-" or ";"
        }
        strokes.push_back({{v[0], v[1]}, {v[2], v[3]}});
    }
    return strokes;
}

// Strokes of each byte value; empty for characters without a glyph.
const std::vector<TStroke>& Glyph(unsigned char ch) {
    // Built on the first call and then shared. It has 256 entries, so any unsigned char is a valid
    // index; a plain char may be negative and has to be cast first.
    static const std::vector<std::vector<TStroke>> table = [] {
        std::vector<std::vector<TStroke>> t(256);
        for (const TGlyphText& g : GlyphTexts)
            t[static_cast<unsigned char>(g.Ch)] = ParseStrokes(g.Strokes);
        return t;
    }();
    return table[ch];
}

TPenStyle PenStyleOf(int style) {
    return style == 1 ? psDash : style == 2 ? psDot : psSolid;
}

// (0, 0) serves as the mark for a point that is not set, so a figure cannot have an end or corner
// exactly there.
bool IsOrigin(TPoint p) { return p.X == 0 && p.Y == 0; }

bool Fits(int64_t v) { return v >= INT_MIN && v <= INT_MAX; }

}  // namespace

void DrawChartSegment(TPenMode mode, TPoint from, TPoint to, TColor color, int style, int width) {
    if (IsOrigin(from) || IsOrigin(to)) return;
    TCanvas& c = MainState.ChartBox.Canvas();
    c.Pen.Style = PenStyleOf(style);
    c.Pen.Color = color;
    c.Pen.Width = width;
    c.Pen.Mode = mode;
    c.MoveTo(from.X, from.Y);
    c.LineTo(to.X, to.Y);
    // Without this, later drawing on the shared chart canvas would go on in the xor mode.
    c.Pen.Mode = pmCopy;
}

void DrawXorFrame(TPenMode mode, TCanvas& canvas, TPoint corner1, TPoint corner2) {
    if (IsOrigin(corner1) || IsOrigin(corner2)) return;
    // The correction is written to the settings themselves, so other users of this width see it
    // too.
    if (Settings.PlusCursorPenWidth != 1 && Settings.PlusCursorPenWidth != 2)
        Settings.PlusCursorPenWidth = 1;
    canvas.Pen.Width = Settings.PlusCursorPenWidth;
    canvas.Pen.Color = GetSettingColor(ciHigara);
    canvas.Pen.Mode = mode;
    // Each edge is drawn once in a closed round trip. Under xor a second pass over an edge would
    // erase it again.
    canvas.MoveTo(corner1.X, corner1.Y);
    canvas.LineTo(corner2.X, corner1.Y);
    canvas.LineTo(corner2.X, corner2.Y);
    canvas.LineTo(corner1.X, corner2.Y);
    canvas.LineTo(corner1.X, corner1.Y);
}

void DrawEditMark(int width, TPenMode mode, TColor /*color*/, TPoint point) {
    if (point.X == 0 || point.Y == 0) return;
    TCanvas& c = MainState.ChartBox.Canvas();
    // Xor with the background cancels the background out: on white, FFFFFF, the mark colour is
    // FFFF00, and drawing it with pmXor leaves 0000FF, which is red in TColor order.
    const TColor mark = GetSettingColor(ciChartBk) ^ static_cast<TColor>(0x0000FF);
    c.Brush.Color = mark;
    c.Brush.Style = bsSolid;
    c.Pen.Color = mark;
    c.Pen.Width = width;
    c.Pen.Mode = mode;
    c.Pen.Style = psSolid;
    c.Ellipse(point.X - 5, point.Y - 5, point.X + 5, point.Y + 5);
}

namespace {

// A stroke placed and scaled; false when a coordinate leaves the 32-bit range.
bool PlaceStroke(int x, int y, TPoint from, TPoint to, double scale,
                 std::pair<TPoint, TPoint>& placed) {
    // The sums are made in 64 bits so that an offset near the int limit is detected and does not
    // overflow. Halves round away from zero: unit 11 at scale 1.5 is 16.5 and adds 17.
    const int64_t x1 = x + std::llround(from.X * scale);
    const int64_t y1 = y + std::llround(from.Y * scale);
    const int64_t x2 = x + std::llround(to.X * scale);
    const int64_t y2 = y + std::llround(to.Y * scale);
    // A stroke with any coordinate out of range is dropped whole, not clipped, and placed is left
    // untouched.
    if (!Fits(x1) || !Fits(y1) || !Fits(x2) || !Fits(y2)) return false;
    placed = {{static_cast<int>(x1), static_cast<int>(y1)}, {static_cast<int>(x2), static_cast<int>(y2)}};
    return true;
}

}  // namespace

// Sets no pen property, so the caller chooses mode, width and colour beforehand.
void DrawStrokeSegment(int x, int y, TPoint from, TPoint to, double scale, TCanvas& canvas) {
    std::pair<TPoint, TPoint> s;
    if (!PlaceStroke(x, y, from, to, scale, s)) return;
    canvas.MoveTo(s.first.X, s.first.Y);
    canvas.LineTo(s.second.X, s.second.Y);
}

void DrawStrokeText(TPenMode mode, TCanvas& canvas, int x, const std::string& text,
                    double scale, int y) {
    // An infinite or NaN scale has no meaningful rounded value, so it is refused before any
    // llround.
    if (text.empty() || !std::isfinite(scale)) return;
    canvas.Pen.Width = 1;
    canvas.Pen.Mode = mode;
    // Rounded once, so the spacing is even: scale 1.5 gives 12, and three characters from x 100
    // start at 100, 112 and 124.
    const int64_t advance = std::llround(scale * 8);
    int64_t at = x;
    // The strokes go to the canvas together (one pass in copy mode, one by one otherwise).
    std::vector<std::pair<TPoint, TPoint>> strokes;
    for (const char ch : text) {
        // Once the start of a character leaves the int range, the rest of the text is dropped;
        // strokes already collected are still drawn.
        if (!Fits(at)) break;
        for (const TStroke& s : Glyph(static_cast<unsigned char>(ch))) {
            std::pair<TPoint, TPoint> placed;
            if (PlaceStroke(static_cast<int>(at), y, s.From, s.To, scale, placed))
                strokes.push_back(placed);
        }
        at += advance;
    }
    canvas.Segments(strokes);
}
