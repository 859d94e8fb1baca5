#pragma once
// The colour picker's model: HSB and RGB conversions, the colour field and the gradient
// strip as functions of the picker's state, the palette of 28 cells and the change rules
// of mouse, typing and switch. The picker window only shows this state and forwards
// events to it.
#include "platform/canvas_types.h"

#include <QImage>

#include <cstdint>

// The component that the gradient strip varies and the field holds fixed.
enum TColorSwitch : uint8_t { csHue, csSaturation, csBrightness, csBlue, csGreen, csRed };

// Packed HSB: hue 0..767 in bits 16..25, saturation 0..255 in bits 8..15, brightness
// 0..255 in bits 0..7.
constexpr uint32_t PackHsb(int hue, int sat, int bri) {
    return (static_cast<uint32_t>(hue) & 0x3FF) << 16 | (static_cast<uint32_t>(sat) & 0xFF) << 8 |
           (static_cast<uint32_t>(bri) & 0xFF);
}
constexpr int HsbHue(uint32_t hsb) { return static_cast<int>((hsb >> 16) & 0x3FF); }
constexpr int HsbSat(uint32_t hsb) { return static_cast<int>((hsb >> 8) & 0xFF); }
constexpr int HsbBri(uint32_t hsb) { return static_cast<int>(hsb & 0xFF); }

constexpr int HueSteps = 768;  // hues 0..767: six sectors of 128

// The colour of a packed HSB (hue taken modulo 768).
TColor HsbToColor(uint32_t hsb);
// The packed HSB of a colour (its plain RGB bytes); black gives brightness 1.
uint32_t ColorToHsb(TColor color);

constexpr int PaletteCellCount = 28;    // 4 rows of 7
constexpr int OpenedCell = 28;          // CellColors[28]: the colour opened with / chosen
constexpr int PaletteColumns = 7;
constexpr int PaletteRows = 4;
constexpr int PaletteCellStep = 16;     // cells 17 x 17, 16 pixels apart
constexpr int FieldSize = 256;          // the colour field is 256 x 256
constexpr int StripWidth = 23;          // the strip is 23 x 256

// What a RefreshPicker call changed, for the window to show.
struct TPickerRefresh {
    bool RgbEdit[3] = {};     // red, green, blue edits to rewrite from the tags
    bool HsbEdits = false;    // the hue, saturation and brightness edits
    bool FieldChanged = false;  // the field's picture changed (else only the marker moves)
};

// Where a palette click lands.
enum class TCellButton { Left, Right };

struct TColorPickerModel {
    TColor CellColors[29] = {};
    int SelectedCell = 0;
    TColorSwitch Switch = csHue;
    int Hue = 0, Sat = 0, Bri = 0;        // tags of the HSB edits
    int Red = 0, Green = 0, Blue = 0;     // tags of the RGB edits
    int FieldWidth = FieldSize, FieldHeight = FieldSize;
    int StripHeight = FieldSize;

    TColorPickerModel();

    TColor SelectedColor() const { return CellColors[SelectedCell]; }
    static bool IsHsbSwitch(TColorSwitch sw) { return sw <= csBrightness; }

    // The field's colour and packed HSB at (x, y), x to the right, y downwards.
    TColor FieldColorAt(int x, int y) const;
    uint32_t FieldHsbAt(int x, int y) const;
    // Marker positions of the current colour under an HSB or an RGB switch.
    TPoint HsbMarkerPos() const;
    TPoint RgbMarkerPos() const;
    TPoint MarkerPos() const { return IsHsbSwitch(Switch) ? HsbMarkerPos() : RgbMarkerPos(); }

    // Strip row i from the top: its value and its colour; the row drawn as the marker.
    int StripValueAt(int row) const;
    TColor StripColorAt(int row) const;
    int StripMarkerRow() const;

    // Selects the last cell holding the opened colour, or puts it into cell 27, then
    // RefreshPicker(0).
    TPickerRefresh OpenPicker();
    // Takes the selected cell's colour into the tags as the change code says (0 cell
    // chosen or opened, 2 switch changed, 3/4/5 red/green/blue set, 6 field pick under an
    // RGB switch, 7/8/9 hue/saturation/brightness set, 10 field pick under an HSB switch).
    TPickerRefresh RefreshPicker(int code);

    // Mouse and typing; each returns what to show (nothing when nothing changed).
    TPickerRefresh PickField(int x, int y);
    TPickerRefresh PickStrip(int y);
    TPickerRefresh ClickCell(int x, int y, TCellButton button);
    // channel 0 red, 1 green, 2 blue; values bounded to 0..255.
    TPickerRefresh TypeRgb(int channel, int red, int green, int blue);
    // channel 0 hue in degrees (0..360), 1 saturation, 2 brightness in per cent (0..100).
    TPickerRefresh TypeHsb(int channel, int value);
    TPickerRefresh SetSwitch(TColorSwitch sw);

    // Texts of the HSB edits: degrees and per cent.
    int HueDegrees() const { return Hue * 360 / 767; }
    int SatPercent() const { return Sat * 100 / 255; }
    int BriPercent() const { return Bri * 100 / 255; }
};

// Renders the field and the strip of a state into RGB32 images of the state's sizes.
void RenderColorField(const TColorPickerModel& model, QImage& image);
void RenderColorStrip(const TColorPickerModel& model, QImage& image);
