/*
 * Works out the labels of the price and volume scales and draws them, with dotted lines across the
 * chart where the settings ask for them. DrawPriceScale is the entry: it settles which scale and
 * which log flag hold, prepares the fonts, then draws the linear or logarithmic price labels and
 * after them the volume labels. The label lists are computed apart from the drawing, out of the
 * shared scale and pane globals, which must be set before the call. Positions are in unscaled pane
 * units and become canvas rows only when drawn.
 */
#include "chart/price_axis.h"

#include "data/chart_globals.h"
#include "core/color_table.h"
#include "core/number_format.h"
#include "data/state_queries.h"
#include "state/settings_record.h"
#include "platform/faults.h"
#include "state/main_state.h"

#include <algorithm>
#include <cmath>

namespace {

// Colour numbers handed to GetSettingColor.
constexpr uint8_t ciBkChart = 2;
constexpr uint8_t ciChartWaku = 6;
constexpr uint8_t ciMemoriStr = 36;
constexpr uint8_t ciYokoLine = 37;
constexpr uint8_t ciBkMemori = 89;

const char* const LabelFont = "ＭＳ ゴシック";

bool Printing() { return Settings.DispMode == 3; }
int64_t RoundChecked(double x) {
    // The negated comparison catches NaN as well as large values. The bound lies just below the
    // int64_t limit of about 9.22e18, so the cast that follows is always defined.
    if (!(std::fabs(x) < 9.2e18)) throw ERangeError("scale label out of range");
    return static_cast<int64_t>(std::nearbyint(x));
}

// Rounds a positive x to the nearest multiple of n, where a is half of n: Grid(1234, 50, 100)
// makes 1284, the whole-number division gives 12, and the result is 1200.
float Grid(double x, double a, int64_t n) {
    return static_cast<float>((RoundChecked(x + a) / n) * n);
}

// A round value between two labels of the logarithmic walk.
float RoundIntermediate(float t) {
    // The comparisons run from the largest down and are strict, so exactly 1000 still falls on the
    // grid of 10 while 1234 falls on that of 100 and becomes 1200. Values up to 100 pass
    // unchanged.
    if (t > 10000000.0f) return Grid(t, 500000, 1000000);
    if (t > 1000000.0f) return Grid(t, 50000, 100000);
    if (t > 100000.0f) return Grid(t, 5000, 10000);
    if (t > 10000.0f) return Grid(t, 500, 1000);
    if (t > 1000.0f) return Grid(t, 50, 100);
    if (t > 100.0f) return Grid(t, 5, 10);
    return t;
}

bool HasFraction(float v) { return v != std::trunc(v); }

// Mode 8 with ChartMemori at 0 and at least one user chart or user signal switched on.
// DrawPriceScale then replaces the scale globals by the macro's own low and step.
bool UserChartScale() {
    const TSettingsRec& s = Settings;
    const bool any = s.UserChart1Flag || s.UserChart2Flag || s.UserChart3Flag ||
                     s.UserChart4Flag || s.UserChart5Flag || s.SgnUser1Flag || s.SgnUser2Flag ||
                     s.SgnUser3Flag || s.SgnUser4Flag || s.SgnUser5Flag;
    return s.DispMode == 8 && MainState.MacroRunState.ChartMemori == 0 && any;
}

// Both ends must be above zero because their logarithms are taken. DispLogChartFlag is rewritten
// by DrawPriceScale, so this may be asked only after that step.
bool LogAxis() {
    const uint8_t kind = Settings.DataKind;
    return Settings.DispLogChartFlag && Settings.DispMode != 4 &&
           (kind == 0 || kind == 2 || kind == 3 || kind == 7) && !Settings.ReverseChartFlag &&
           ScaleHigh > 0.0f && ScaleLow > 0.0f;
}

// Where the labels go and how they look in this display mode.
struct TAxisStyle {
    TCanvas* Text;
    // Takes the dotted price lines, and in the composite modes the price labels too.
    TCanvas* Line;
    // The length of the dotted lines from the chart's left edge, not the thickness of the pen.
    int32_t LineWidth;
    int32_t FontSize;
    float YRaise;   // modes 4 to 7 lift the labels
    // Increased by 15 and multiplied by ScaleX, this is the distance of the risk names from the
    // right edge of the data area.
    int32_t RiskOffset;
    // Half the height of a label, taken off its y so that the text is centred on its value.
    float HalfText = 0.0f;
};

void SetLabelFont(TCanvas& c, int32_t size) {
    c.Font.Name = LabelFont;
    c.Font.Size = size;
    c.Font.Color = Printing() ? clBlack : GetSettingColor(ciMemoriStr);
    c.Brush.Style = bsClear;
}

TAxisStyle AxisStyle(TCanvas* text, TCanvas* line, int32_t lineWidth) {
    TAxisStyle st{text, line, lineWidth, Settings.ChartMemoriFontSize, 0.0f, 2};
    if (Settings.DispMode == 4) {
        const int32_t cols = Settings.WideMeigaraX;
        // More columns leave less room for each issue, so the font shrinks: 9 up to three columns,
        // 8 for four, 7 for five, then 6.
        st.FontSize = cols <= 2 ? 9 : cols == 3 ? 9 : cols == 4 ? 8 : cols == 5 ? 7 : 6;
        st.RiskOffset = cols <= 2 ? 30 : cols == 3 ? 20 : cols == 4 ? 15 : cols == 5 ? 50 : 30;
        st.YRaise = 10.0f;
    } else if (IsCompositeDisplay()) {
        st.FontSize = Settings.ChartMemoriFontSize - 1;
        st.RiskOffset = 5;
        st.YRaise = 10.0f;
    }
    if (Printing()) st.FontSize = 10;
    SetLabelFont(*text, st.FontSize);
    if (IsCompositeDisplay()) SetLabelFont(*line, st.FontSize);
    // Measured after SetLabelFont, since the height depends on the font. It keeps this value even
    // where DrawVolumeLabels picks another size.
    st.HalfText = static_cast<float>(text->TextHeight("1")) / 2.0f;
    return st;
}

int32_t Row(float y) {
    // The scaled y is rounded first and the top edge added unscaled: y 100 with ScaleY 1.5 and a
    // top of 20 gives row 170.
    return static_cast<int32_t>(RoundChecked(y * MainState.ScaleY)) + MainState.DataAreaRect.Top;
}

void DottedLine(TCanvas& c, TColor colour, int32_t x1, int32_t x2, int32_t y) {
    c.Pen.Color = colour;
    c.Pen.Style = psDot;
    c.Pen.Width = 1;
    c.MoveTo(x1, y);
    c.LineTo(x2, y);
    // The style goes back to solid for later drawing; colour and width stay as set here.
    c.Pen.Style = psSolid;
}

// Writes a label right-aligned in the strip (or against the chart's left edge in the
// multi-period modes), or at x = 5 as a whole number with the scale on the right.
void WriteLabel(const TAxisStyle& st, float y, const std::string& text,
                const std::string& rightText) {
    const int32_t row = Row(y - st.HalfText);
    // The order of the cases matters: the multi-issue and composite modes are tested before
    // mnMemoriRight, so the switch for the right-hand scale does not move their labels.
    if (Settings.DispMode == 4) {
        st.Text->Brush.Color = GetSettingColor(ciBkChart);
        st.Text->TextOut(MainState.DataAreaRect.Right + 12, row, text);
    } else if (IsCompositeDisplay()) {
        st.Line->TextOut(MainState.ChartRect.Left - st.Line->TextWidth(text) - 2, row, text);
    } else if (MainState.mnMemoriRight) {
        st.Text->TextOut(Printing() ? MainState.ChartMemoriBox.Width() + 200 : 5, row, rightText);
    } else if (Printing()) {
        st.Text->TextOut(250, row, text);
    } else {
        st.Text->Brush.Color = GetSettingColor(ciBkMemori);
        st.Text->TextOut(st.Text->Width() - st.Text->TextWidth(text) - 2, row, text);
    }
}

void DrawLinear(const TAxisStyle& st) {
    for (const TScaleLabel& label : LinearScaleLabels()) {
        // Only the text is raised by YRaise; the dotted line below uses the label's true y.
        WriteLabel(st, label.Y - st.YRaise, label.Text, NumToText(label.Value));
        if (Settings.ChartYokoLineFlag && MainState.MacroRunState.OrgAllChart && !MainState.MacroRunState.UseUserCanvas) {
            const int32_t left = MainState.ChartRect.Left;
            const int32_t right = Printing() ? MainState.ChartRect.Right : left + st.LineWidth;
            DottedLine(*st.Line, Printing() ? clBlack : GetSettingColor(ciYokoLine), left, right,
                       Row(label.Y));
        }
    }
    // Chart kind 13 gets one more line at the eighth step, just below the seven that
    // LinearScaleLabels supplies.
    if (Settings.ChartKind == 13 && Settings.ChartYokoLineFlag && MainState.MacroRunState.OrgAllChart) {
        const int32_t left = MainState.ChartRect.Left;
        DottedLine(*st.Line, GetSettingColor(ciYokoLine), left, left + st.LineWidth,
                   Row(static_cast<float>(PricePaneTop) + 8.0f * ScaleStepPixels));
    }
}

void DrawLogLabels(const TAxisStyle& st) {
    for (const TScaleLabel& label : LogScaleLabels()) {
        // Labels less than one step below the chart's top edge are left out.
        if (label.Y < MainState.ChartRect.Top + ScaleStepPixels) continue;
        // Row is not used here: positions from LogPriceToY already contain DataAreaRect.Top, which
        // Row would add a second time.
        const int32_t row = static_cast<int32_t>(RoundChecked((label.Y - st.HalfText) *
                                                              MainState.ScaleY));
        if (IsCompositeDisplay()) {
            st.Line->Font.Size = Settings.FontSize - 1;
            st.Line->TextOut(MainState.ChartRect.Left - st.Line->TextWidth(label.Text) - 2, row,
                             label.Text);
        } else if (MainState.mnMemoriRight) {
            st.Text->TextOut(5, row, NumToText(label.Value));
        } else if (Printing()) {
            st.Text->TextOut(10, row, label.Text);
        } else {
            st.Text->TextOut(st.Text->Width() - st.Text->TextWidth(label.Text) - 2, row,
                             label.Text);
        }
        if (Settings.ChartYokoLineFlag && MainState.MacroRunState.OrgAllChart) {
            const int32_t left = MainState.ChartRect.Left;
            DottedLine(*st.Line, Printing() ? clBlack : GetSettingColor(ciChartWaku), left + 2,
                       left + st.LineWidth - 1, static_cast<int32_t>(std::lround(label.Y)));
        }
    }
}

// When this holds, names stand in place of the volume figures. Chart kind 2 and modes 4 to 7 keep
// the figures.
bool RiskNames() {
    return Settings.RiskSisuFlag && Settings.ChartKind != 2 && !(Settings.DispMode >= 4 &&
                                                                 Settings.DispMode <= 7);
}

void DrawVolumeLabels(const TAxisStyle& st, bool withVolume) {
    const TMainState& m = MainState;
    float y = static_cast<float>(VolumePaneTop) + VolumeStepPixels;
    const bool show = m.mnDispDekidaka && m.MacroRunState.DispDekidaka && Settings.ChartKind != 10 && withVolume;
    if (show) {
        int32_t size = Settings.ChartMemoriFontSize;
        if ((Settings.DispMode == 4 || IsCompositeDisplay()) && Settings.WideMeigaraX >= 4) size = 8;
        if (Printing()) size = 10;
        SetLabelFont(*st.Text, size);
        const int32_t riskX =
            m.DataAreaRect.Right +
            static_cast<int32_t>(RoundChecked((st.RiskOffset + 15) * static_cast<double>(m.ScaleX)));
        const char* const names[2] = {"長期", "中期"};
        // Counts along with VolumeScaleLabels, whose two labels match the two names; a third label
        // there would read past the end of the array.
        int k = 0;
        for (const TScaleLabel& label : VolumeScaleLabels()) {
            if (RiskNames()) {
                st.Text->TextOut(riskX, Row(label.Y - 2.5f * st.HalfText), names[k]);
            } else {
                // With the scale on the right: a whole number and the text's "K"s.
                const std::size_t ks = std::count(label.Text.begin(), label.Text.end(), 'K');
                // The padding blanks are dropped and the K's put back behind the digits, so "
                // 12KK" becomes "12KK".
                std::string digits;
                for (char ch : label.Text)
                    if (ch != ' ' && ch != 'K') digits += ch;
                WriteLabel(st, label.Y, label.Text, digits + std::string(ks, 'K'));
            }
            // These lines go to the chart box's own canvas rather than to the line canvas passed
            // in.
            if (Settings.DekidakaLineFlag && !m.mnSinyoZan)
                DottedLine(MainState.ChartBox.Canvas(), GetSettingColor(ciYokoLine), 2, 2000,
                           Row(label.Y));
            ++k;
        }
    }
    // From the first step to the third, where the last risk name belongs. It is written even when
    // the two labels above it were not shown.
    y += 2.0f * VolumeStepPixels;
    if (RiskNames() && Settings.DispMode != 4) {
        const int32_t riskX =
            m.DataAreaRect.Right +
            static_cast<int32_t>(RoundChecked((st.RiskOffset + 15) * static_cast<double>(m.ScaleX)));
        st.Text->TextOut(riskX, Row(y - 2.5f * st.HalfText), "短期");
    } else if (Settings.ChartKind != 10 && Settings.DispMode == 8 && !m.mnDispDekidaka &&
               !m.MacroRunState.DispDekidaka) {
        // With both volume switches off, mode 8 still gets a single zero at the first volume step.
        const float y0 = static_cast<float>(VolumePaneTop) + VolumeStepPixels;
        WriteLabel(st, y0, "     0", "0");
    }
}

}  // namespace

float LogPriceToY(float pixelsPerDecade, float price) {
    // Zero has no logarithm and is answered with 0. Otherwise ScaleLow lands on the pane's bottom
    // edge, and a price ten times as high lies pixelsPerDecade above it.
    if (price == 0.0f) return 0.0f;
    return static_cast<float>(MainState.DataAreaRect.Top + PricePaneBottom -
                              (std::log10(static_cast<double>(price)) -
                               std::log10(static_cast<double>(ScaleLow))) *
                                  pixelsPerDecade);
}

// Leads the walk through 1, 2, 3, 5 and 10, so 100 is followed by 200, 300, 500 and 1000. A 4
// occurs only when the scale starts there, and it joins the row at 5.
int32_t NextLogMantissa(int32_t m) {
    switch (m) {
    case 1: return 2;
    case 2: return 3;
    case 3:
    case 4: return 5;
    default: return 10;
    }
}

int32_t PriceLabelDecimals(float firstValue) {
    const uint8_t kind = Settings.DataKind;
    if (kind == 3 || kind == 4 || kind == 5) return 0;
    // Two decimals need a low below 1000 and a fraction in the first value or the step: low 100
    // with step 12.5 has them, low 2000 with the same step does not.
    return ScaleLow < 1000.0f && (HasFraction(firstValue) || HasFraction(ScaleStep)) ? 2 : 0;
}

std::vector<TScaleLabel> LinearScaleLabels() {
    std::vector<TScaleLabel> labels;
    const bool pf = Settings.ChartKind == 10;
    const float step = pf ? static_cast<float>(RoundChecked(ScaleStep)) : ScaleStep;
    const bool reverse = Settings.ReverseChartFlag;
    // With a high of 1700 and a step of 100 the seven labels run from 1600 down to 1000. A
    // reversed chart begins at ScaleLow - step and counts upwards. Chart kind 10 has nine labels
    // and a step rounded to a whole number.
    float value = reverse ? ScaleLow - step : ScaleHigh - step;
    float y = static_cast<float>(PricePaneTop) + ScaleStepPixels;
    // Decided once from the first value, so that all labels have the same number of decimals.
    const int32_t decimals = PriceLabelDecimals(value);
    const int count = pf ? 9 : 7;
    labels.reserve(count);
    for (int k = 0; k < count; ++k) {
        labels.push_back(TScaleLabel{y, value, FloatToFixedText(6, decimals, value)});
        value = reverse ? value + step : value - step;
        y += ScaleStepPixels;
    }
    return labels;
}

std::vector<TScaleLabel> LogScaleLabels() {
    std::vector<TScaleLabel> labels;
    const double decades = std::log10(static_cast<double>(ScaleHigh)) -
                           std::log10(static_cast<double>(ScaleLow));
    // Written as a negation so that NaN also ends here, before the division by decades.
    if (!(decades > 0.0)) return labels;
    // One step is kept free at the top. With a pane from 20 to 420, a step of 40 and one decade,
    // 360 pixels make a decade, and with the data area's top at 0 ScaleHigh lands on 60, one step
    // below the pane's top.
    const float ppd = static_cast<float>(
        (static_cast<double>(PricePaneBottom) - PricePaneTop - ScaleStepPixels) / decades);
    const float step = ScaleStepPixels;
    const int32_t decimals = PriceLabelDecimals(ScaleLow);
    auto add = [&](float y, float v) {
        labels.push_back(TScaleLabel{y, v, FloatToFixedText(7, decimals, v)});
    };
    const float yTop = LogPriceToY(ppd, ScaleHigh);
    // The two ends are added first and the values between them afterwards, so the list is not in
    // order of y.
    add(static_cast<float>(PricePaneTop) + step, ScaleHigh);
    add(LogPriceToY(ppd, ScaleLow), ScaleLow);
    float bottom = static_cast<float>(PricePaneBottom);
    float previous = ScaleLow;
    float v = ScaleLow;
    // Each round moves v to the next round value, capped at ScaleHigh, which ends the walk; ten
    // rounds are the limit in any case.
    for (int round = 0; round < 10 && v < ScaleHigh; ++round) {
        double g = 1.0;
        if (v >= 1.0f && v < 1e10f)
            while (g * 10.0 <= v) g *= 10.0;
        // The leading digit: 340 has g 100, the whole-number division gives 3, and the next value
        // is 500.
        const int64_t m = RoundChecked(v) / static_cast<int64_t>(g);
        v = std::min(static_cast<float>(g * NextLogMantissa(static_cast<int32_t>(m))), ScaleHigh);
        const float y = LogPriceToY(ppd, v);
        // A label needs more than one step of distance both to the value before it and to the top
        // label, or the texts would crowd.
        if (bottom - y > step && y - yTop > step) add(y, v);
        if (bottom - y > 1.5f * step) {
            const int64_t stepRows = RoundChecked(step);
            const int64_t n = stepRows > 0 ? RoundChecked(bottom - y) / stepRows : 0;
            if (n >= 1) {
                // Fills a wide gap with n even parts. From 1000 to 2000 over 130 pixels with a
                // step of 40, n is 3 and d is 333: t becomes 1300, then 1600, then 1900. The last
                // lies only about 10 pixels below 2000, under the 0.8 step demanded, and is
                // dropped.
                const int64_t d = RoundChecked(static_cast<double>(v) - previous) / n;
                double t = previous + static_cast<double>(d);
                for (int64_t k = 0; k < n; ++k) {
                    // The rounded value is also the start for the next addition, so the rounding
                    // carries over from one label to the next.
                    t = RoundIntermediate(static_cast<float>(t));
                    if (LogPriceToY(ppd, static_cast<float>(t)) - y > 0.8f * step)
                        add(LogPriceToY(ppd, static_cast<float>(t)), static_cast<float>(t));
                    t += static_cast<double>(d);
                }
            }
        }
        // Both move on even if v got no label, so the next gap is measured from this value.
        bottom = static_cast<float>(RoundChecked(y));
        previous = v;
    }
    return labels;
}

std::vector<TScaleLabel> VolumeScaleLabels() {
    std::vector<TScaleLabel> labels;
    // A third of the scale's maximum: 3 digits and a maximum of 6 give 2000, so the labels are
    // 4000 and 2000.
    const double unit = std::pow(10.0, VolumeDigits) * VolumeScaleMax / 3.0;
    double value = 2.0 * unit;
    float y = static_cast<float>(VolumePaneTop) + VolumeStepPixels;
    for (int k = 0; k < 2; ++k) {
        std::string text;
        // The unit follows the largest volume of the data, not the label's own value, so both
        // labels carry the same suffix.
        if (DataMaxVolume > 1000.0f) {
            text = DataMaxVolume >= 1000000.0f ? FloatToFixedText(4, 0, value / 1000000.0) + "KK"
                                               : FloatToFixedText(5, 0, value / 1000.0) + "K";
        } else {
            text = value < 0.0 ? "     0" : FloatToFixedText(6, 0, value);
        }
        labels.push_back(TScaleLabel{y, static_cast<float>(value), text});
        value -= unit;
        y += VolumeStepPixels;
    }
    return labels;
}

void DrawPriceScale(TCanvas* textCanvas, TCanvas* lineCanvas, bool withVolume,
                    int32_t lineWidth, int32_t /*issueIndex*/) {
    if (textCanvas == nullptr || lineCanvas == nullptr) return;
    TAxisStyle st{};
    try {
        const uint8_t mode = Settings.DispMode;
        if (!(mode == 3 || (mode >= 4 && mode <= 8)) || Settings.SisuPaneMode == 1 ||
            ScaleLow + ScaleRange == 0.0f)
            return;
        if (UserChartScale()) {
            MainState.mnDispLogChart = false;
            Settings.DispLogChartFlag = false;
            ScaleLow = MainState.ChartMemoriLow;
            ScaleStep = MainState.ChartMemoriStep;
            // Seven steps above the low, so that the last of the seven linear labels falls exactly
            // on ScaleLow. The scale globals keep these values after the call.
            ScaleHigh = ScaleLow + 7.0f * ScaleStep;
        } else {
            // Brings back the saved log setting, which the branch above may have switched off in
            // an earlier call.
            MainState.mnDispLogChart = Settings.SavedLogChartFlag;
            Settings.DispLogChartFlag = Settings.SavedLogChartFlag;
        }
        if (mode == 4 && Settings.MemoriRightFlag) MainState.mnMemoriRight = false;
        // Tested after the user scale is in place, because a step of 0 there makes both ends
        // equal.
        if (ScaleHigh == ScaleLow) return;
        st = AxisStyle(textCanvas, lineCanvas, lineWidth);
    } catch (const EQuelbaFault&) {
        return;
    }
    try {
        if (LogAxis()) DrawLogLabels(st);
        else DrawLinear(st);
    } catch (const EQuelbaFault&) {
    }
    // A separate try, so that a fault among the price labels does not cost the volume labels.
    try {
        DrawVolumeLabels(st, withVolume);
    } catch (const EQuelbaFault&) {
    }
    // Undoes the clear brush that SetLabelFont set for writing the labels.
    textCanvas->Brush.Style = bsSolid;
    lineCanvas->Brush.Style = bsSolid;
}
