/*
 * Looks for turning points in one series and for crossings of two, and paints a mark where it
 * finds one. Both tests hand the painting to DrawTenkanMark and then let SetDirection update the
 * caller's trend flag. Their return code does not depend on the painting, so a test with a null
 * canvas still reports what it found.
 */
#include "indicators/sisu_marks.h"

#include "core/color_table.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "state/main_state.h"
#include "platform/faults.h"

namespace {

constexpr uint8_t ciBkChart = 2;
constexpr uint8_t ciAlarmUp = 77;
constexpr uint8_t ciAlarmDn = 78;

// Walks back from bar h - 1 over a flat run of equal values; stops at bar 2.
int32_t FlatRunStart(const TSisuSeries& s, int32_t h) {
    int32_t i = h - 1;
    while (i > 2 && s[i - 1] == s[i]) --i;
    return i;
}

void SetDirection(const TSisuSeries& s, int32_t h, uint8_t& direction) {
    // Equal values leave direction as it was, so a flat stretch keeps the trend that led into it.
    if (s[h] < s[h - 1])
        direction = 1;
    else if (s[h] > s[h - 1])
        direction = 0;
}

}  // namespace

void DrawTenkanMark(int32_t kind, TCanvas* canvas, int32_t x, int32_t y, const std::string& text) {
    if (canvas == nullptr || x <= 10) return;
    try {
        TCanvas& c = *canvas;
        // With ScalePen 1 the circle's box runs from xp - 3 to xp + 4, and likewise around y.
        const int32_t b = SafeRound(3.0f * MainState.ScalePen);
        const int32_t d = SafeRound(4.0f * MainState.ScalePen);
        const int32_t xp = x - 1;
        c.Font.Size = 9;
        switch (kind) {
        case 1:
        case 2: {
            const TColor color = GetSettingColor(kind == 1 ? ciAlarmUp : ciAlarmDn);
            c.Brush.Color = color;
            c.Brush.Style = bsSolid;
            c.Pen.Color = color;
            c.Ellipse(CheckedSub(xp, b), CheckedSub(y, b), CheckedAdd(xp, d), CheckedAdd(y, d));
            break;
        }
        case 3:
        case 4:
            c.Font.Color = GetSettingColor(kind == 3 ? ciAshiUp : ciAshiDn);
            c.Brush.Color = GetSettingColor(ciBkChart);
            c.Font.Style = fsBold;
            c.MoveTo(xp, 30);
            c.LineTo(xp, 50);
            c.TextOut(CheckedSub(xp, c.TextWidth(text) / 2), 13, text);
            break;
        default:
            break;
        }
        // The canvas settings are not put back afterwards. In mode 3 the pen stays black and 2
        // wide, so whoever draws a line next must set the pen first.
        if (Settings.DispMode == 3) {
            c.Pen.Width = 2;
            c.Brush.Color = clWhite;
            c.Pen.Color = clBlack;
        }
        c.Brush.Color = GetSettingColor(ciBkChart);
    } catch (...) {
        // A mark that cannot be drawn is left out.
    }
}

int32_t DrawSisuTenkanMarks(TCanvas* canvas, int32_t h, int32_t y, int32_t x, float sellLevel,
                            float buyLevel, const TSisuSeries& s, uint8_t& direction) {
    // Leaving here also keeps direction unchanged.
    if (h < 3 || Settings.AshiDot < 1) return 0;
    int32_t result = 0;
    const float last = s[h];
    const float before = s[h - 1];
    if (before > last) {
        const int32_t i = FlatRunStart(s, h);
        // A flat top counts as one peak. With values 70, 80, 80, 75 at bars 5 to 8 and h = 8, the
        // run starts at bar 6, 70 < 80 holds, and a sellLevel of 75 gives 2. A run reaching back
        // to bar 2 gives no mark.
        if (i >= 3 && s[i - 1] < s[i] && before >= sellLevel) {
            DrawTenkanMark(2, canvas, x, y, std::string());
            result = 2;
        }
    } else if (before < last) {
        const int32_t i = FlatRunStart(s, h);
        if (i >= 3 && s[i - 1] > s[i] && before <= buyLevel) {
            DrawTenkanMark(1, canvas, x, y, std::string());
            result = 1;
        }
    }
    SetDirection(s, h, direction);
    return result;
}

int32_t DrawCrossMarks(TCanvas* canvas, int32_t h, int32_t y, int32_t x, const TSisuSeries& a,
                       const TSisuSeries& b, uint8_t& direction) {
    if (h < 3) return 0;
    int32_t result = 0;
    // Equality on the earlier bar counts as not yet crossed: a going 50, 52 against b going 50, 51
    // gives 2. Equality at bar h gives nothing.
    if (a[h - 1] <= b[h - 1] && a[h] > b[h]) {
        DrawTenkanMark(2, canvas, x, y, std::string());
        result = 2;
    } else if (b[h - 1] <= a[h - 1] && a[h] < b[h]) {
        DrawTenkanMark(1, canvas, x, y, std::string());
        result = 1;
    }
    SetDirection(a, h, direction);
    return result;
}
