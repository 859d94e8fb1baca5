/*
 * Does the picker's colour arithmetic in whole numbers and renders its field and strip images. The
 * selected palette cell holds the current colour, while Red, Green, Blue and Hue, Sat, Bri
 * describe it in two ways. An input method such as PickField or TypeRgb stores the new colour in
 * that cell and then calls RefreshPicker with a code for the source of the change. RefreshPicker
 * reads the cell, derives the components the source did not set and returns which displays need
 * new contents, so the cell must be written first.
 */
#include "controls/color_picker_model.h"

#include <algorithm>
#include <vector>

namespace {

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// Channel x of a pure hue, scaled by saturation and brightness with rounding.
inline int ScaleChannel(int x, int sat, int bri) {
    // 65025 is 255 * 255, and 32640 is about half of it, for rounding. Saturation 0 gives bri
    // itself, saturation 255 gives x * bri / 255. For x 0, sat 128, bri 255 the result is (255 *
    // 32385 + 32640) / 65025 = 127.
    return (bri * (65025 - 255 * sat + x * sat) + 32640) / 65025;
}

// The pure hue h (0..767) from six sectors of 128.
inline void PureHue(int h, int& r, int& g, int& b) {
    // In each sector one channel is 255, one is 0 and the third moves by 2 per step: h 64 gives
    // 255, 128, 0. The formulas hold for h in 0..767 only.
    switch (h / 128) {
        case 0: r = 255; g = 2 * h; b = 0; break;
        case 1: r = 510 - 2 * h; g = 255; b = 0; break;
        case 2: r = 0; g = 255; b = 2 * h - 512; break;
        case 3: r = 0; g = 1022 - 2 * h; b = 255; break;
        case 4: r = 2 * h - 1024; g = 0; b = 255; break;
        default: r = 255; g = 0; b = 1534 - 2 * h; break;
    }
}

// Anything other than red or green counts as blue, so the caller has to rule out the three HSB
// switches first, as StripMarkerRow does.
int SwitchedRgb(const TColorPickerModel& m, TColorSwitch sw) {
    return sw == csRed ? m.Red : sw == csGreen ? m.Green : m.Blue;
}

// The current colour with one channel replaced.
TColor WithChannel(const TColorPickerModel& m, TColorSwitch sw, int v) {
    return RGB(sw == csRed ? v : m.Red, sw == csGreen ? v : m.Green, sw == csBlue ? v : m.Blue);
}

int Brightness3(TColor c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

}  // namespace

TColor HsbToColor(uint32_t hsb) {
    const int s = HsbSat(hsb);
    const int v = HsbBri(hsb);
    int r, g, b;
    // ColorToHsb can work out a hue of 768, one step past the last; the modulo brings it back into
    // the range of PureHue.
    PureHue(HsbHue(hsb) % HueSteps, r, g, b);
    return RGB(ScaleChannel(r, s, v), ScaleChannel(g, s, v), ScaleChannel(b, s, v));
}

uint32_t ColorToHsb(TColor color) {
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    // At least 1, so that the divisions below work for black, which comes out with saturation 255
    // and brightness 1.
    const int v = std::max(std::max(r, g), std::max(b, 1));
    const int s = 255 - std::min(std::min(r, g), b) * 255 / v;
    // Stretches the colour to full brightness, then takes out the grey share u. At least one of
    // dr, dg and db is then 0, so no two of the two-channel tests below can both hold.
    const int rn = r * 255 / v, gn = g * 255 / v, bn = b * 255 / v;
    const int u = std::min(std::min(255, bn), std::min(gn, rn));
    const int dr = rn - u, dg = gn - u, db = bn - u;
    int hue = 0;
    // The ratio of the two remaining channels places the hue: 255, 128, 0 gives 128 * 128 / 255 =
    // 64, from which PureHue makes the same colour. Red with a trace of blue (dr 255, db 1) gives
    // 768 - 0 = 768. A grey leaves all three at 0 and gets hue 0.
    if (dr > 0 && dg > 0)
        hue = dg < dr ? dg * 128 / dr : 256 - dr * 128 / dg;
    else if (dg > 0 && db > 0)
        hue = db < dg ? 256 + db * 128 / dg : 512 - dg * 128 / db;
    else if (db > 0 && dr > 0)
        hue = dr < db ? 512 + dr * 128 / db : 768 - db * 128 / dr;
    else if (dr > 0)
        hue = 0;
    else if (dg > 0)
        hue = 256;
    else if (db > 0)
        hue = 512;
    return PackHsb(hue, s, v);
}

TColorPickerModel::TColorPickerModel() {
    const uint32_t hsb = ColorToHsb(CellColors[0]);
    Hue = HsbHue(hsb);
    Sat = HsbSat(hsb);
    Bri = HsbBri(hsb);
}

// Rows are counted from the bottom, so values grow upward. The RGB switches go on to FieldColorAt,
// whose default comes back here for the HSB switches; a new switch value handled by neither would
// make the two call each other without end.
uint32_t TColorPickerModel::FieldHsbAt(int x, int y) const {
    const int r = FieldHeight - 1 - y;
    const int xs = x * 256 / FieldWidth, rs = r * 256 / FieldHeight;
    const int xh = x * HueSteps / FieldWidth;
    switch (Switch) {
        case csHue: return PackHsb(Hue, xs, rs);
        case csSaturation: return PackHsb(xh, Sat, rs);
        case csBrightness: return PackHsb(xh, rs, Bri);
        default: return ColorToHsb(FieldColorAt(x, y));
    }
}

TColor TColorPickerModel::FieldColorAt(int x, int y) const {
    const int r = FieldHeight - 1 - y;
    const int xs = x * 256 / FieldWidth, rs = r * 256 / FieldHeight;
    // RgbMarkerPos and RenderColorField repeat this choice of axes. They have to change together,
    // or the colour picked would not be the one shown under the pointer.
    switch (Switch) {
        case csBlue: return RGB(rs, xs, Blue);
        case csGreen: return RGB(xs, Green, rs);
        case csRed: return RGB(Red, rs, xs);
        default: return HsbToColor(FieldHsbAt(x, y));
    }
}

// The reverse of FieldHsbAt, from components to a pixel. In a 256 x 256 field under the hue
// switch, Sat 255 and Bri 255 give column 255, row 0.
TPoint TColorPickerModel::HsbMarkerPos() const {
    const int W = FieldWidth, H = FieldHeight;
    switch (Switch) {
        case csSaturation: return {W * Hue / HueSteps, H - 1 - H * Bri / 256};
        case csBrightness: return {W * Hue / HueSteps, H - 1 - H * Sat / 256};
        default: return {W * Sat / 256, H - 1 - H * Bri / 256};
    }
}

TPoint TColorPickerModel::RgbMarkerPos() const {
    const int W = FieldWidth, H = FieldHeight;
    switch (Switch) {
        case csGreen: return {W * Red / 256, H - 1 - H * Blue / 256};
        case csRed: return {W * Blue / 256, H - 1 - H * Green / 256};
        default: return {W * Green / 256, H - 1 - H * Red / 256};
    }
}

int TColorPickerModel::StripValueAt(int row) const {
    const int H = StripHeight;
    // The top row has the highest value and the bottom row 0. With 256 rows the hue switch gives
    // 255 * 767 / 256 = 764 at the top.
    return (H - 1 - row) * (Switch == csHue ? 767 : 255) / H;
}

TColor TColorPickerModel::StripColorAt(int row) const {
    const int v = StripValueAt(row);
    switch (Switch) {
        // The hue strip shows hues at full saturation and brightness whatever the current colour
        // is; the other strips vary one component of that colour and so depend on the other two.
        case csHue: return HsbToColor(PackHsb(v, 255, 255));
        case csSaturation: return HsbToColor(PackHsb(Hue, v, Bri));
        case csBrightness: return HsbToColor(PackHsb(Hue, Sat, v));
        default: return WithChannel(*this, Switch, v);
    }
}

int TColorPickerModel::StripMarkerRow() const {
    const int current = Switch == csHue          ? Hue
                        : Switch == csSaturation ? Sat
                        : Switch == csBrightness ? Bri
                                                 : SwitchedRgb(*this, Switch);
    // Values fall from top to bottom, so the first row not above the current value is the closest
    // from below. The bottom row is 0 and matches any component from 0 up; a result of -1 matches
    // no row in RenderColorStrip.
    for (int row = 0; row < StripHeight; ++row)
        if (StripValueAt(row) <= current) return row;
    return -1;
}

TPickerRefresh TColorPickerModel::OpenPicker() {
    SelectedCell = -1;
    // Searches from the end, so of several equal cells the one with the highest index is selected.
    for (int i = PaletteCellCount - 1; i >= 0 && SelectedCell < 0; --i)
        if (CellColors[i] == CellColors[OpenedCell]) SelectedCell = i;
    if (SelectedCell < 0) {
        // No cell holds the opened colour, so the last palette cell gives up its own for it. After
        // OK, TakeForm carries that into CustomColors too.
        SelectedCell = PaletteCellCount - 1;
        CellColors[SelectedCell] = CellColors[OpenedCell];
    }
    return RefreshPicker(0);
}

// The code tells the source of the change: 3..5 an RGB component, 7..9 an HSB component, 6 and 10
// a pick in the field under an RGB or an HSB switch. 0 and 2 derive everything.
TPickerRefresh TColorPickerModel::RefreshPicker(int code) {
    TPickerRefresh shown;
    const TColor c = SelectedColor();
    if (code != 6) {
        const int values[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
        int* tags[3] = {&Red, &Green, &Blue};
        for (int ch = 0; ch < 3; ++ch) {
            if (code == 3 + ch) continue;  // the edit that caused the change keeps its text
            *tags[ch] = values[ch];
            shown.RgbEdit[ch] = true;
        }
    }
    // After an HSB change the components stay as the caller set them, since the way through RGB
    // loses information: with Sat 0 the cell is grey, and ColorToHsb would put the hue back to 0.
    if (code < 7 || code > 10) {
        const uint32_t hsb = ColorToHsb(c);
        Hue = HsbHue(hsb);
        Sat = HsbSat(hsb);
        Bri = HsbBri(hsb);
        shown.HsbEdits = true;
    }
    // A pick in the field changes the two components on its axes but not the switched one, so the
    // image stays valid and only the marker moves.
    shown.FieldChanged = code != 6 && code != 10;
    return shown;
}

TPickerRefresh TColorPickerModel::PickField(int x, int y) {
    x = Clamp(x, 0, FieldWidth - 1);
    y = Clamp(y, 0, FieldHeight - 1);
    const TColor c = FieldColorAt(x, y);
    CellColors[SelectedCell] = c;
    if (IsHsbSwitch(Switch)) {
        // Taken from the pixel position rather than from the rounded colour, so the marker stays
        // where the user picked.
        const uint32_t hsb = FieldHsbAt(x, y);
        Hue = HsbHue(hsb);
        Sat = HsbSat(hsb);
        Bri = HsbBri(hsb);
        TPickerRefresh shown = RefreshPicker(10);
        // Code 10 leaves this flag off, yet the HSB values are new and have to be shown.
        shown.HsbEdits = true;
        return shown;
    }
    Red = GetRValue(c);
    Green = GetGValue(c);
    Blue = GetBValue(c);
    TPickerRefresh shown = RefreshPicker(6);
    shown.RgbEdit[0] = shown.RgbEdit[1] = shown.RgbEdit[2] = true;
    return shown;
}

TPickerRefresh TColorPickerModel::PickStrip(int y) {
    y = Clamp(y, 0, StripHeight - 1);
    const int H = StripHeight;
    // The row becomes a value counted from the bottom: with 256 rows and an RGB switch, y 55 gives
    // 200 * 256 / 256 = 200.
    const int value = (H - y - 1) * (Switch == csHue ? HueSteps : 256) / H;
    // The switch sets one component, so at most one entry differs below. If none does, the cell is
    // not rewritten, which spares a colour typed as RGB a rounding trip through HSB.
    const int oldHsb[3] = {Hue, Bri, Sat};
    const int oldRgb[3] = {Blue, Green, Red};
    switch (Switch) {
        case csHue: Hue = value; break;
        case csSaturation: Sat = value; break;
        case csBrightness: Bri = value; break;
        case csBlue: Blue = value; break;
        case csGreen: Green = value; break;
        case csRed: Red = value; break;
    }
    const int newHsb[3] = {Hue, Bri, Sat};
    const int newRgb[3] = {Blue, Green, Red};
    // Codes in the order hue, brightness, saturation, blue, green, red.
    static const int codes[6] = {7, 9, 8, 5, 4, 3};
    for (int i = 0; i < 3; ++i) {
        if (newHsb[i] == oldHsb[i]) continue;
        CellColors[SelectedCell] = HsbToColor(PackHsb(Hue, Sat, Bri));
        TPickerRefresh shown = RefreshPicker(codes[i]);
        shown.HsbEdits = true;
        return shown;
    }
    for (int i = 0; i < 3; ++i) {
        if (newRgb[i] == oldRgb[i]) continue;
        CellColors[SelectedCell] = RGB(Red, Green, Blue);
        TPickerRefresh shown = RefreshPicker(codes[3 + i]);
        // The arrays here run blue, green, red but RgbEdit runs red, green, blue, hence 2 - i.
        // RefreshPicker skipped this edit as if it were being typed in, so it is flagged here.
        shown.RgbEdit[2 - i] = true;
        return shown;
    }
    return {};
}

TPickerRefresh TColorPickerModel::ClickCell(int x, int y, TCellButton button) {
    // Tested before the division, which rounds toward zero: a small negative x would otherwise
    // count as column 0.
    if (x < 0 || y < 0) return {};
    const int col = x / PaletteCellStep, row = y / PaletteCellStep;
    if (col >= PaletteColumns || row >= PaletteRows) return {};
    const int cell = row * PaletteColumns + col;
    if (cell == SelectedCell) return {};
    // Left moves the selection; the other button copies the selected colour into the clicked cell
    // and leaves the selection where it is.
    if (button == TCellButton::Left)
        SelectedCell = cell;
    else
        CellColors[cell] = CellColors[SelectedCell];
    return RefreshPicker(0);
}

TPickerRefresh TColorPickerModel::TypeRgb(int channel, int red, int green, int blue) {
    Red = Clamp(red, 0, 255);
    Green = Clamp(green, 0, 255);
    Blue = Clamp(blue, 0, 255);
    CellColors[SelectedCell] = RGB(Red, Green, Blue);
    return RefreshPicker(3 + Clamp(channel, 0, 2));
}

TPickerRefresh TColorPickerModel::TypeHsb(int channel, int value) {
    switch (channel) {
        // Degrees and percents are truncated to model steps: 180 degrees gives 383, 50 percent
        // gives 127. An entry of 360 becomes 767, the last hue, and not 0.
        case 0: Hue = Clamp(value, 0, 360) * 767 / 360; break;
        case 1: Sat = Clamp(value, 0, 100) * 255 / 100; break;
        default: Bri = Clamp(value, 0, 100) * 255 / 100; channel = 2; break;
    }
    CellColors[SelectedCell] = HsbToColor(PackHsb(Hue, Sat, Bri));
    return RefreshPicker(7 + channel);
}

TPickerRefresh TColorPickerModel::SetSwitch(TColorSwitch sw) {
    Switch = sw;
    // Code 2 has no case of its own, so the field is redrawn for its new axes and all components
    // are derived from the cell again; a grey therefore restarts at hue 0.
    return RefreshPicker(2);
}

void RenderColorField(const TColorPickerModel& model, QImage& image) {
    const int W = model.FieldWidth, H = model.FieldHeight;
    // An image not yet created is 0 x 0 and fails this test; later calls draw into the one already
    // there.
    if (image.width() != W || image.height() != H || image.format() != QImage::Format_RGB32)
        image = QImage(W, H, QImage::Format_RGB32);
    // The same values as FieldColorAt, with the per-column parts worked out once.
    std::vector<int> colByte(static_cast<std::size_t>(W)), colHue(static_cast<std::size_t>(W));
    for (int x = 0; x < W; ++x) {
        colByte[x] = x * 256 / W;
        colHue[x] = x * HueSteps / W;
    }
    const TColorSwitch sw = model.Switch;
    for (int y = 0; y < H; ++y) {
        const int rowByte = (H - 1 - y) * 256 / H;
        // Format_RGB32 stores one QRgb per pixel, which makes this cast valid; the test above
        // ensures the format.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        auto put = [line](int x, int r, int g, int b) { line[x] = qRgb(r, g, b); };
        switch (sw) {
            case csHue:
            case csSaturation:
            case csBrightness:
                for (int x = 0; x < W; ++x) {
                    const int hue = sw == csHue ? model.Hue : colHue[x];
                    const int sat = sw == csHue ? colByte[x] : sw == csSaturation ? model.Sat : rowByte;
                    const int bri = sw == csBrightness ? model.Bri : rowByte;
                    int pr, pg, pb;
                    PureHue(hue, pr, pg, pb);
                    put(x, ScaleChannel(pr, sat, bri), ScaleChannel(pg, sat, bri),
                        ScaleChannel(pb, sat, bri));
                }
                break;
            case csBlue:
                for (int x = 0; x < W; ++x) put(x, rowByte, colByte[x], model.Blue);
                break;
            case csGreen:
                for (int x = 0; x < W; ++x) put(x, colByte[x], model.Green, rowByte);
                break;
            case csRed:
                for (int x = 0; x < W; ++x) put(x, model.Red, rowByte, colByte[x]);
                break;
        }
    }
}

void RenderColorStrip(const TColorPickerModel& model, QImage& image) {
    const int W = StripWidth, H = model.StripHeight;
    if (image.width() != W || image.height() != H || image.format() != QImage::Format_RGB32)
        image = QImage(W, H, QImage::Format_RGB32);
    const int markerRow = model.StripMarkerRow();
    for (int row = 0; row < H; ++row) {
        TColor c = model.StripColorAt(row);
        // The marker fills a whole row of the image, black on bright colours and white on dark
        // ones, with the same limit as the field's circle.
        if (row == markerRow) c = Brightness3(c) >= 384 ? clBlack : clWhite;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        std::fill(line, line + W, TColorToQRgb(c));
    }
}
