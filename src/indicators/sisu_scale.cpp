/*
 * Draws the separators, value labels and titles of the stacked indicator panes. DrawSisuPaneScales
 * walks the panes from top to bottom, takes the three levels of a kind from Settings.SisuMem and
 * passes them to DrawSisuScale, which draws lines, then labels, then the title; kinds that scale
 * themselves are passed over. Settings.DispMode chooses canvas, position and colours, and the
 * geometry comes from MainState, so both must be current before a call. Both public functions
 * catch faults around their Steps helper, so what was drawn before a fault stays on the canvas.
 */
#include "indicators/sisu_scale.h"

#include "data/chart_globals.h"
#include "data/state_queries.h"
#include "indicators/sisu_period_text.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "state/settings_record.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr uint8_t ciBkMemori = 0;    // scale strip background
constexpr uint8_t ciPaneLine = 7;    // pane separator and middle lines
constexpr uint8_t ciSisuTitle = 11;  // pane title
constexpr uint8_t ciSisuMemori = 36; // scale labels

bool Printing() { return Settings.DispMode == 3; }

// Whether pane p is one of the panes that count for the composite sign.
bool InCompositePanes(int32_t pane) {
    const int32_t count =
        Settings.AshiKind == 0 ? Settings.SimMaxDispSumSisu : Settings.SimShuashiMaxDispSumSisu;
    // Panes count from 1, so a count of 2 takes in panes 1 and 2 and a count of 0 none.
    return pane <= count;
}

void HLine(TCanvas& c, int32_t x1, int32_t x2, int32_t y) {
    c.MoveTo(x1, y);
    c.LineTo(x2, y);
}

// Right end of the pane lines: the pane image, or the whole window while chart child
// windows hide the real chart.
int32_t LineRight() {
    return MainState.ChildFormCount > 0 ? MainState.ClientWidth : MainState.SisuBox.Width();
}

// The separator above the pane and, for a real kind, its middle and lower lines.
void DrawPaneLines(TCanvas& c, int32_t y, int32_t unit, int32_t kind) {
    const int32_t w = LineRight();
    // The separator starts right of the data area while the middle and lower lines start at the
    // chart's left edge; in the composite display both start just inside SisuRect.
    const int32_t topLeft =
        IsCompositeDisplay() ? MainState.SisuRect.Left + 1 : MainState.DataAreaRect.Right + 1;
    const int32_t left =
        IsCompositeDisplay() ? MainState.SisuRect.Left + 1 : MainState.ChartRect.Left + 1;
    c.Pen.Color = GetSettingColor(ciPaneLine);
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    HLine(c, topLeft, w, CheckedSub(y, unit));
    if (kind == 0) return;
    c.Pen.Width = 2;
    HLine(c, left, CheckedAdd(left, w), y);
    c.Pen.Width = 1;
    HLine(c, left, CheckedAdd(left, w), CheckedAdd(y, unit));
}

void DrawLabels(TCanvas* lineCanvas, TCanvas* textCanvas, int32_t y, int32_t unit,
                int32_t kind, const std::string& topText, const std::string& middleText,
                const std::string& bottomText) {
    TCanvas* target = textCanvas;
    // Here the labels share the canvas with the lines, so a null lineCanvas drops them even when
    // textCanvas is given.
    if (IsCompositeDisplay() || Printing()) target = lineCanvas;
    if (target == nullptr) return;
    TCanvas& c = *target;
    c.Font.Size = Settings.SisuMemoriFontSize;
    // Later tests override earlier ones: printing wins over the composite display, which wins over
    // the setting.
    if (IsCompositeDisplay()) c.Font.Size = MainState.SisuBox.Height() > 199 ? 9 : 8;
    if (Printing()) c.Font.Size = 9;
    c.Font.Color = Printing() ? clBlack : GetSettingColor(ciSisuMemori);
    c.Brush.Color = Printing() ? clWhite : GetSettingColor(ciBkMemori);
    c.Brush.Style = bsClear;
    // Half a text height lifts each label so that its row passes through the middle of the digits;
    // the font size must be set before this measures it.
    const int32_t half = SafeRound(static_cast<float>(c.TextHeight("123")) / 2.0f);
    // The other two labels reuse this x, measured from the top text, so their right ends match
    // only if the three texts are equally wide.
    int32_t x = CheckedSub(CheckedSub(c.Width(), c.TextWidth(topText)), 2);
    if (MainState.mnMemoriRight) x = kind == 22 ? 0 : -5;
    if (IsCompositeDisplay()) x = MainState.SisuRect.Left - c.TextWidth(topText) - 5;
    if (Printing()) x = c.Width() > c.Height() ? 250 : 100;
    c.TextOut(x, CheckedSub(CheckedSub(y, unit), half), topText);
    c.TextOut(x, CheckedSub(y, half), middleText);
    c.TextOut(x, CheckedSub(CheckedAdd(y, unit), half), bottomText);
    c.Brush.Style = bsSolid;
}

void DrawTitle(TCanvas& c, int32_t y, int32_t pane, std::string text) {
    if (text.empty()) text.assign(11, ' ');
    c.Font.Size = Printing() ? 9 : Settings.FontSize;
    c.Font.Style = Settings.FontStyle;
    c.Font.Color = InCompositePanes(pane) ? clGreen : GetSettingColor(ciSisuTitle);
    if (Printing()) c.Font.Color = clBlack;
    c.Brush.Style = bsClear;
    const int32_t x = IsCompositeDisplay() ? MainState.SisuRect.Left + 2 : 2;
    c.TextOut(x, CheckedSub(y, SafeRound(8.0f * MainState.ScalePen)), text + "  ");
    c.Brush.Style = bsSolid;
}

void DrawSisuScaleSteps(bool showScaleTexts, const std::optional<std::string>& title,
                        bool titleOnly, TCanvas* lineCanvas, TCanvas* textCanvas, int32_t y,
                        int32_t pane, int32_t kind, const std::string& topText,
                        const std::string& middleText, const std::string& bottomText) {
    const int32_t unit = SafeRound(SisuStepPixels * MainState.ScalePen);
    // Centre row of the pane in steps: a pane is three steps high and its centre is the second, so
    // pane 1 gives 2 and pane 2 gives 5.
    const int32_t h = 3 * pane - 1;
    const int32_t offset = SafeRound(static_cast<float>(h) * SisuStepPixels * MainState.ScalePen);
    const uint8_t mode = Settings.DispMode;
    // In modes 8 and 3 the caller's y is discarded and worked out from the pane number; other
    // modes use y as given.
    if (mode == 8) y = CheckedAdd(MainState.ChartRect.Top, offset);
    if (Printing()) y = CheckedAdd(MainState.SisuRect.Top, offset);
    if ((mode == 8 || IsCompositeDisplay()) && lineCanvas != nullptr)
        DrawPaneLines(*lineCanvas, y, unit, kind);
    if (kind == 0) return;
    if (showScaleTexts && !titleOnly)
        DrawLabels(lineCanvas, textCanvas, y, unit, kind, topText, middleText, bottomText);
    // The fallback title goes by Settings.SisuKinds[pane], not by the kind argument, so a caller
    // that gives no title must pass matching values.
    const bool titled = mode == 3 || (mode >= 5 && mode <= 8);
    if (titled && lineCanvas != nullptr && !(titleOnly && !title))
        DrawTitle(*lineCanvas, y, pane, title ? *title : SisuPeriodText(Settings.SisuKinds[pane]));
}

// Kinds listed here get neither frame, labels nor title from the pane loop below.
bool OwnScaleKind(int32_t k) {
    for (int32_t own : {2, 6, 11, 12, 20, 23, 24, 25, 26, 27, 29})
        if (k == own) return true;
    return false;
}

int32_t PaneCount() {
    return std::min(Settings.AshiKind == 0 ? Settings.MaxSisu : Settings.ShuashiMaxSisu, 6);
}

void DrawShinoharaScale(TCanvas* lineCanvas, TCanvas* textCanvas, int32_t high, int32_t low) {
    // Ten equal parts give nine inner lines; a box 400 high puts them at 40, 80 and so on to 360.
    const float pitch = static_cast<float>(MainState.SisuBox.Height()) / 10.0f;
    const int32_t left = MainState.DataAreaRect.Right + 1;
    // Nine labels span eight steps of a whole number: high 1000 and low 100 give a step of 112, so
    // the ninth label reads 104.
    const int32_t step = (high - low) / 8;
    int32_t value = high;
    for (int32_t k = 1; k <= 9; ++k) {
        const int32_t y = CheckedMul(k, SafeRound(pitch));
        if (lineCanvas != nullptr) {
            lineCanvas->Pen.Color = GetSettingColor(ciPaneLine);
            lineCanvas->Pen.Width = k == 5 ? 2 : 1;
            HLine(*lineCanvas, left, MainState.SisuBox.Width(), y);
            lineCanvas->Pen.Width = 1;
        }
        if (textCanvas != nullptr) {
            TCanvas& t = *textCanvas;
            t.Font.Size = 9;
            t.Font.Color = GetSettingColor(ciSisuMemori);
            const int32_t half = t.TextHeight("123") / 2;
            t.TextOut(left + SafeRound(12.0f * MainState.ScaleX), y - half,
                      FloatToWidthText(5, static_cast<double>(value)));
        }
        value = CheckedSub(value, step);
    }
}

void DrawSisuPaneScalesSteps(bool showScaleTexts, TCanvas* lineCanvas, TCanvas* textCanvas,
                             int32_t shinoharaHigh, int32_t shinoharaLow, float idoRateRange) {
    if (!(Settings.SisuPaneMode == 1 || Settings.SisuPaneMode == 2)) return;
    const uint8_t mode = Settings.DispMode;
    if (textCanvas != nullptr) {
        const int32_t h = MainState.ClientHeight;
        textCanvas->Font.Size = h > 549 ? 8 : h > 499 ? 7 : h > 399 ? 6 : 5;
        textCanvas->Brush.Color = GetSettingColor(ciBkMemori);
    }
    if (mode >= 5 && mode <= 8 && Settings.SinoharaFlag) {
        DrawShinoharaScale(lineCanvas, textCanvas, shinoharaHigh, shinoharaLow);
        return;
    }
    const float unit = SisuStepPixels * MainState.ScalePen;
    // Centre of pane 1, two steps down; the loop then moves three steps per pane.
    int32_t y = CheckedAdd(MainState.SisuRect.Top, SafeRound(2.0f * unit));
    for (int32_t p = 1; p <= PaneCount(); ++p) {
        const int32_t k = Settings.SisuKinds[p];
        // Only these kinds are looked up in SisuMem; a pane with another value gets no scale but
        // still has its tick and moves y on.
        if (k >= 1 && k <= 31) {
            const TSisuMemLevels& levels = Settings.SisuMem[k];
            float top = levels[1], middle = levels[2], bottom = levels[3];
            // With AshiKind 0 the outer levels of these kinds are halved while the middle stays:
            // 100, 0, -100 becomes 50, 0, -50.
            if (Settings.AshiKind == 0 && (k == 6 || k == 21)) {
                top /= 2.0f;
                bottom /= 2.0f;
            }
            if (k == 22) {
                top = idoRateRange;
                bottom = -idoRateRange;
            }
            const bool drawn = mode == 3 || (mode >= 5 && mode <= 8);
            if (!OwnScaleKind(k) && drawn)
                DrawSisuScale(showScaleTexts, std::nullopt, false, lineCanvas, textCanvas, y, p, k,
                              FloatToWidthText(5, top), FloatToWidthText(5, middle),
                              FloatToWidthText(5, bottom));
        }
        if (mode == 8 && textCanvas != nullptr) {
            const int32_t right = MainState.DataAreaRect.Right + MainState.SisuMemoriBox.Width();
            // Halfway between this pane's lower line, one step down, and the next pane's
            // separator, two steps down.
            const int32_t ty = y + SafeRound(1.5f * unit);
            textCanvas->Pen.Color = GetSettingColor(ciPaneLine);
            textCanvas->Pen.Width = 1;
            HLine(*textCanvas, right - SafeRound(25.0f * MainState.ScaleX), right, ty);
        }
        // Moves on for skipped kinds too, so each later pane keeps its place.
        y = CheckedAdd(y, SafeRound(3.0f * unit));
    }
}

}  // namespace

void DrawSisuScale(bool showScaleTexts, const std::optional<std::string>& title, bool titleOnly,
                   TCanvas* lineCanvas, TCanvas* textCanvas, int32_t y, int32_t pane,
                   int32_t kind, const std::string& topText, const std::string& middleText,
                   const std::string& bottomText) {
    try {
        DrawSisuScaleSteps(showScaleTexts, title, titleOnly, lineCanvas, textCanvas, y, pane,
                           kind, topText, middleText, bottomText);
    } catch (...) {
        // A scale that cannot be drawn is left out; the pane's lines stand.
    }
}

void DrawSisuPaneScales(bool showScaleTexts, TCanvas* lineCanvas, TCanvas* textCanvas,
                        int32_t /*issueIndex*/, int32_t shinoharaHigh, int32_t shinoharaLow,
                        float idoRateRange) {
    // One catch covers the whole loop: a fault outside DrawSisuScale ends the remaining panes,
    // while one inside it costs only that pane.
    try {
        DrawSisuPaneScalesSteps(showScaleTexts, lineCanvas, textCanvas, shinoharaHigh,
                                shinoharaLow, idoRateRange);
    } catch (...) {
    }
}
