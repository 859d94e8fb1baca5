/*
 * Writes an indicator pane's texts on two canvases: the scale labels on one, the title on the
 * other. DrawSisuScale turns the step into pixels for the current pen scale, decides which of the
 * two parts applies and hands each to its helper. Both helpers set their own font size, text
 * colour and clear brush, and put the brush back to solid when done.
 */
#include "chart/sisu_scale.h"

#include "chart/chart_globals.h"
#include "core/color_table.h"
#include "core/rounding.h"
#include "core/settings_record.h"
#include "state/main_state.h"
#include "platform/faults.h"

namespace {

constexpr uint8_t ciBkMemori = 0;    // scale strip background
constexpr uint8_t ciSisuTitle = 11;  // pane title
constexpr uint8_t ciSisuMemori = 36; // scale labels

// Whether pane p is one of the panes that count for the composite sign.
bool InCompositePanes(int32_t pane) {
    // AshiKind 0 has its own limit, other kinds share the second one. The limit is inclusive: with
    // 3, pane 3 still gets the green title and pane 4 does not.
    const int32_t count =
        Settings.AshiKind == 0 ? Settings.SimMaxDispSumSisu : Settings.SimShuashiMaxDispSumSisu;
    return pane <= count;
}

void DrawLabels(TCanvas& c, int32_t y, int32_t unit, const std::string& topText,
                const std::string& middleText, const std::string& bottomText) {
    c.Font.Size = Settings.SisuMemoriFontSize;
    c.Font.Color = GetSettingColor(ciSisuMemori);
    c.Brush.Color = GetSettingColor(ciBkMemori);
    c.Brush.Style = bsClear;
    // Half the text height lifts each label so that its middle, not its top, lies on its row: with
    // y 100, unit 20 and height 12 the tops are 74, 94 and 114. The font size must be set before
    // this measuring.
    const int32_t half = SafeRound(static_cast<float>(c.TextHeight("123")) / 2.0f);
    const int32_t x = CheckedSub(CheckedSub(c.Width(), c.TextWidth(topText)), 2);
    c.TextOut(x, CheckedSub(CheckedSub(y, unit), half), topText);
    c.TextOut(x, CheckedSub(y, half), middleText);
    c.TextOut(x, CheckedSub(CheckedAdd(y, unit), half), bottomText);
    c.Brush.Style = bsSolid;
}

void DrawTitle(TCanvas& c, int32_t y, int32_t pane, std::string text) {
    if (text.empty()) text.assign(11, ' ');
    c.Font.Size = Settings.FontSize;
    c.Font.Style = Settings.FontStyle;
    c.Font.Color = InCompositePanes(pane) ? clGreen : GetSettingColor(ciSisuTitle);
    c.Brush.Style = bsClear;
    c.TextOut(2, CheckedSub(y, SafeRound(8.0f * MainState.ScalePen)), text + "  ");
    c.Brush.Style = bsSolid;
}

}  // namespace

void DrawSisuScale(bool showScaleTexts, const std::optional<std::string>& title, bool titleOnly,
                   TCanvas* lineCanvas, TCanvas* textCanvas, int32_t y, int32_t pane,
                   int32_t kind, const std::string& topText, const std::string& middleText,
                   const std::string& bottomText) {
    if (kind == 0) return;
    try {
        const int32_t unit = SafeRound(SisuStepPixels * MainState.ScalePen);
        if (showScaleTexts && !titleOnly && textCanvas != nullptr)
            DrawLabels(*textCanvas, y, unit, topText, middleText, bottomText);
        // Absent and empty titles differ when titleOnly is set: the absent one skips the drawing,
        // the empty one still goes to DrawTitle.
        if (lineCanvas != nullptr && !(titleOnly && !title))
            DrawTitle(*lineCanvas, y, pane, title.value_or(std::string()));
    } catch (...) {
        // A scale that cannot be drawn is left out; the pane's lines stand.
    }
}
