/*
 * Turns a plot text into upper-case fields and the KEY=value fields among them into plotter
 * settings. A plot restores the defaults, splits its text and then applies the fields in order, so
 * a later field overwrites an earlier one. The X and Y ranges are not among the restored defaults:
 * without X= or Y= a plot reuses the ranges of the plot before it.
 */
#include "macro/plot3d/plot3d_settings.h"

#include <cmath>

#include "core/field_split.h"
#include "core/text_parse.h"
#include "core/text_shape.h"
#include "macro/plot3d/plot3d_state.h"
#include "platform/text_codec.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Parts of the text split at every single blank (a leading blank gives an empty part).
std::vector<std::string> BlankParts(const std::string& text) {
    // "1 5" gives two parts and an empty text gives one empty part; the callers rely on the exact
    // count.
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t blank = text.find(' ', start);
        parts.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) return parts;
        start = blank + 1;
    }
}

// The text right after key in field, when the field holds the key.
bool ValueAfter(const std::string& field, const char* key, std::string& value) {
    const size_t at = field.find(key);
    if (at == std::string::npos) return false;
    value = field.substr(at + std::char_traits<char>::length(key));
    return true;
}

std::string TrimTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void ReadRange(const std::string& field, const char* key, double& low, double& high) {
    std::string value;
    if (!ValueAfter(field, key, value)) return;
    const std::vector<std::string> parts = BlankParts(value);
    if (parts.size() != 2) return;
    low = TextToInt(parts[0]);
    high = TextToInt(parts[1]);
}

// arctan(numerator / denominator); on a zero denominator its limit, +-pi/2 by the sign of
// the numerator.
double ArcTanOfRatio(double numerator, double denominator) {
    if (denominator == 0) return numerator < 0 ? -Pi / 2 : Pi / 2;
    return std::atan(numerator / denominator);
}

void ReadView(TPlot3DState& state, const std::string& field) {
    std::string value;
    if (!ValueAfter(field, "VIEW=", value)) return;
    const std::vector<std::string> parts = BlankParts(value);
    if (parts.size() != 3) return;
    const double vx = TextToFloat(parts[0]), vy = TextToFloat(parts[1]), vz = TextToFloat(parts[2]);
    // VIEW=3 4 2 gives Phi = arctan(-4.5 / 3.5), about -0.91, Distance = 5 - 1.5 = 3.5, Theta =
    // arctan(-4.5 / 2.5), about -1.06, and Psi = arctan(2.5 / 4), about 0.56. Psi reads the new
    // Distance, so Distance has to be set before it.
    state.Phi = static_cast<float>(ArcTanOfRatio(-vy - 0.5, vx + 0.5));
    state.Distance = static_cast<float>(std::sqrt(vx * vx + vy * vy) - 1.5);
    state.Theta = static_cast<float>(ArcTanOfRatio(-vy - 0.5, vx - 0.5));
    state.Psi = static_cast<float>(ArcTanOfRatio(vz + 0.5, static_cast<double>(state.Distance) + 0.5));
}

void ApplyField(TPlot3DState& state, std::string field) {
    const size_t equals = field.find('=');
    // Only the part up to "=" goes through RemoveSpaces. The blanks in the value have to stay,
    // because ReadRange and ReadView split there.
    if (equals != std::string::npos) field = RemoveSpaces(field.substr(0, equals + 1)) + field.substr(equals + 1);
    ReadRange(field, "X=", state.XMin, state.XMax);
    ReadRange(field, "Y=", state.YMin, state.YMax);
    std::string value;
    // The number reader skips blanks, so GRID= reads its number even after a blank.
    if (ValueAfter(field, "GRID=", value)) state.GridCount = TextToInt(value);
    // A blank right after "=" makes these ineffective; blanks after the value do not.
    if (ValueAfter(field, "BOX=", value) && TrimTrailingBlanks(value) == "FALSE") state.BoxOn = false;
    if (ValueAfter(field, "COLOR=", value) && TrimTrailingBlanks(value) == "FALSE") state.ColorOn = false;
    // AXES=TRUE is accepted and draws nothing.
    ReadView(state, field);
}

}  // namespace

std::string ConvertPowerToCaret(const std::string& text) {
    // The search runs on an upper-cased copy but p is used on text itself, so both must have the
    // same byte positions.
    const size_t p = Cp932Upper(text).find("POWER");
    if (p == std::string::npos) return text;
    const size_t after = p + 5;
    const size_t open = text.find('(', after);
    const size_t comma = text.find(',', after);
    if (open == std::string::npos || comma == std::string::npos) return text;
    // The exponent ends at the first ")" after the comma: "POWER(X,2)+1" becomes " X^2 +1" and
    // "POWER(SIN(X),2)" becomes " SIN(X)^2 ".
    const size_t close = text.find(')', comma + 1);
    if (close == std::string::npos) return text;
    const std::string a = comma > open ? text.substr(open + 1, comma - open - 1) : std::string();
    const std::string b = text.substr(comma + 1, close - comma - 1);
    return text.substr(0, p) + " " + a + "^" + b + " " + text.substr(close + 1);
}

std::vector<std::string> PlotTextFields(const std::string& text, int powerRewrites) {
    std::string s = Cp932Upper(text);
    // The rewriting has to come before the split, because the comma inside a POWER term would
    // otherwise cut the equation in two. A pass rewrites at most one term, so terms beyond the
    // given number of passes stay as they are.
    for (int i = 0; i < powerRewrites; ++i) s = ConvertPowerToCaret(s);
    std::vector<std::string_view> views;
    SplitFieldViews(',', s, views);
    // The views point into s, so the fields are copied before s goes.
    return std::vector<std::string>(views.begin(), views.end());
}

void ResetPlotDefaults(TPlot3DState& state) {
    state.ColorOn = true;
    state.BoxOn = true;
    // 0 stands for a missing GRID=, which ApplyPlotSettings turns into 50.
    state.GridCount = 0;
    state.Phi = static_cast<float>(Pi / 6);
    state.Theta = static_cast<float>(Pi / 24);
    state.Psi = static_cast<float>(Pi / 6);
    state.Distance = 10;
}

void ApplyPlotSettings(TPlot3DState& state, const std::vector<std::string>& fields, size_t first) {
    for (size_t i = first; i < fields.size(); ++i) ApplyField(state, fields[i]);
    int32_t& n = state.GridCount;
    // GRID=3 becomes 5 and GRID=500 becomes 200, the size Heights is dimensioned for. A negative
    // count stays and gives a plot without a surface.
    if (n >= 1 && n <= 4) n = 5;
    if (n > Plot3DMaxGrid) n = Plot3DMaxGrid;
    if (n == 0) n = 50;
    // Both ends 0 count as a range not set yet, so X=0 0 also brings back -3 to 3.
    if (state.XMin == 0 && state.XMax == 0) {
        state.XMin = -3;
        state.XMax = 3;
    }
    if (state.YMin == 0 && state.YMax == 0) {
        state.YMin = -3;
        state.YMax = 3;
    }
}
