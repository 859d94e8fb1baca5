/*
 * Keeps the screen colours in Settings and works out which colour to draw with. Table rows give a
 * key and a default by colour index, and one index-to-slot mapping steers reads, writes and
 * defaults around index 91, which lives in MainState. Palette codes translate to and from these
 * settings, with two codes standing for the current bar colours. A bar is coloured either from the
 * shared ImpulseSeries pointers or from its open and close.
 */
#include "core/color_table.h"

#include "state/main_state.h"
#include "state/sisu_series.h"
#include "platform/faults.h"

#include <iterator>

namespace {

using DK = TColorDefaultKind;

constexpr TColorKey V(const char* key, TColor color) { return {key, DK::Value, color, 0}; }
// Default stays 0 because ApplyColorDefaults ignores it for this kind and copies the slot of
// index, which has to be lower than the row's own index.
constexpr TColorKey Like(const char* key, uint8_t index) {
    return {key, DK::FromIndex, 0, index};
}

// The indicator panes' line colours follow the short, medium and long average colours.
constexpr uint8_t ciSisuTanki = 16;
constexpr uint8_t ciSisuChuki = 17;
constexpr uint8_t ciSisuChoki1 = 18;

}  // namespace

// A row's position is its colour index, so inserting, removing or moving one shifts the colours
// after it to other slots. The row at 91 has a null key and only holds the place.
const TColorKey ColorKeys[ColorIndexCount] = {
    V("bkform", 0),
    V("bkdata", 0xE8E8E8),
    V("bkchart", 0xE8E8E8),
    V("bksisu", 0xE8E8E8),
    V("bkcomment", 0xCFE6D3),
    V("cldatawaku", 0x808080),
    V("clchartwaku", 0x808080),
    V("clsisuwaku", 0x808080),
    V("clformstr", 0xC0C0C0),
    V("cldatastr", 0xC0C0C0),
    V("clchartstr", 0),  // 10
    V("clsisustr", 0x808080),
    V("clcommentstr", 0xFFFFFF),
    V("clashiup", 0xFF),
    V("clashidn", 0x8000),
    V("cldeki", 0x4C818B),
    V("clsisutanki", 0xFF),
    V("clsisuchuki", 0x80),
    V("clsisuchoki1", 0xC0C0C0),
    V("clbollinger", 0xC0C0C0),
    V("clenvelope", 0xFF),  // 20
    V("cllinecursor", 0x408000),
    V("clititenkan", 0xFFFFFF),
    V("clitikijun", 0x80),
    V("clitisenkoup", 0xFF),
    V("clitisenkodn", 0xFF),
    V("clititiko", 0x808080),
    V("clother", 0x808080),
    V("clchumoku_a", 0xFF),
    V("clchumoku_b", 0xC0C0C0),
    V("clchumoku_c", 0xFFFFFF),  // 30
    V("clchumoku_d", 0x80),
    V("clchumoku_e", 0x800000),
    V("clruisekidekidaka", 0x808080),
    V("clparabolic", 0xFF),
    V("clline", 0xC0C0C0),
    V("clmemoristr", 0x808080),
    V("clchartmemoriline", 0x808080),
    V("clhlband", 0xC0C0C0),
    V("clzigzag", 0xC0C0C0),
    V("clsisuchoki2", 0xFFFF),  // 40
    V("clsisuchoki3", 0xC0C0C0),
    V("clsisuchoki4", 0xFF),
    V("clsinyouri", 0xFF0000),
    V("clsinyokai", 0x80),
    V("cltorakuratio", 0xFF),
    V("clsaiteizan", 0xC0C0C0),
    V("clrisktanki", 0x800080),
    V("clriskchuki", 0),
    V("clriskchoki", 0x8000),
    V("clriskline", 0xFF0000),  // 50
    V("clchumoku_f", 0x80),
    V("clchumoku_g", 0xFF),
    V("clchumoku_h", 0xC0C0C0),
    V("clchumoku_i", 0xFF),
    V("clchumoku_j", 0xFFFF),
    V("clothere", 0xFF),
    V("clvolasign", 0xFF),
    Like("clsisu1s", ciSisuTanki),
    Like("clsisu1m", ciSisuChuki),
    Like("clsisu1L", ciSisuChoki1),  // 60
    Like("clsisu2s", ciSisuTanki),
    Like("clsisu2m", ciSisuChuki),
    Like("clsisu2L", ciSisuChoki1),
    Like("clsisu3s", ciSisuTanki),
    Like("clsisu3m", ciSisuChuki),
    Like("clsisu3L", ciSisuChoki1),
    Like("clsisu4s", ciSisuTanki),
    Like("clsisu4m", ciSisuChuki),
    Like("clsisu4L", ciSisuChoki1),
    Like("clsisu5s", ciSisuTanki),  // 70
    Like("clsisu5m", ciSisuChuki),
    Like("clsisu5L", ciSisuChoki1),
    Like("clsisu6s", ciSisuTanki),
    Like("clsisu6m", ciSisuChuki),
    Like("clsisu6L", ciSisuChoki1),
    V("clhigara", 0xFF),
    Like("clalarmup", ciAshiUp),
    Like("clalarmdn", ciAshiDn),
    {"bkmenu", DK::Unchanged, 0, 0},
    V("bkspeedbtn", 0x669900),  // 80
    V("bktoolbar", 0x4C818B),
    V("bkdatabox2", 0x4C818B),
    V("bktreeview", 0),
    V("clmenustr", 0xFFFFFF),
    V("clspeedbtnstr", 0),
    V("cltoolbarstr", 0x808080),
    V("cldatabox2str", 0xFFFFFF),
    V("cltreeviewstr", 0xC0C0C0),
    V("bkmemori", 0),
    V("bktab", 0x808080),  // 90
    {nullptr, DK::Unchanged, 0, 0},
    V("clpricefont", 0),
    V("bkprice", 0xC0F4F5),
    V("cldatefont", 0),
    V("bkdate", 0xC0F4F5),
    V("clmemostr", 0),
    V("bkmemo", 0xC0C0C0),
    V("clpriceinfont", 0x80),
};

int ColorSlotOfIndex(int index) {
    if (index < 0 || index >= ColorIndexCount || index == UserCanvasColorIndex) return -1;
    // Closes the gap left by 91: index 90 stays at slot 90, 92 goes to 91 and 98 to 97.
    return index < UserCanvasColorIndex ? index : index - 1;
}

TColor GetSettingColor(uint8_t index) {
    // Must come before the slot lookup, which gives -1 for this index and would turn the canvas
    // background into 0.
    if (index == UserCanvasColorIndex) return MainState.MacroRunState.UserCanvasBkColor;
    const int slot = ColorSlotOfIndex(index);
    return slot < 0 ? 0 : Settings.ColorSettings[slot];
}

// Has no route to the canvas background: after a call with 91, GetSettingColor(91) still returns
// the old MainState value.
void SetSettingColor(uint8_t index, TColor color) {
    const int slot = ColorSlotOfIndex(index);
    if (slot >= 0) Settings.ColorSettings[slot] = color;
}

void ApplyColorDefaults(TSettingsRec& s) {
    for (int index = 0; index < ColorIndexCount; ++index) {
        const int slot = ColorSlotOfIndex(index);
        // Index 91 is the one skipped; without this its slot of -1 would be used as an array
        // index.
        if (slot < 0) continue;
        const TColorKey& key = ColorKeys[index];
        switch (key.DefaultKind) {
        case DK::Value:
            s.ColorSettings[slot] = key.Default;
            break;
        case DK::FromIndex:
            // For clsisu2m at index 62 the source is slot 17, set to 0x80 earlier in this same
            // pass.
            s.ColorSettings[slot] = s.ColorSettings[ColorSlotOfIndex(key.DefaultIndex)];
            break;
        case DK::Unchanged:
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Palette codes

namespace {

// Codes 1..18 in order; codes that repeat a colour (6 gray, 15 silver) come after the
// code that names it first, so a search by colour finds the first.
constexpr TColor PaletteColors[] = {
    clAqua,    clBlack, clBlue,  clGray,   clFuchsia, clGray,
    clGreen,   clLime,  clSilver, clMaroon, clNavy,   clOlive,
    clPurple,  clRed,   clSilver, clTeal,   clWhite,  clYellow,
};
constexpr int PaletteCodeCount = static_cast<int>(std::size(PaletteColors));

constexpr int32_t CodeAshiUp = 25;
constexpr int32_t CodeAshiDn = 26;

}  // namespace

TColor ColorCodeToColor(int32_t code) {
    if (code >= 1 && code <= PaletteCodeCount) return PaletteColors[code - 1];
    if (code == CodeAshiUp) return GetSettingColor(ciAshiUp);
    if (code == CodeAshiDn) return GetSettingColor(ciAshiDn);
    return clBlack;
}

int32_t ColorSettingToCode(uint8_t index) {
    // Tested before the palette so that the code follows the setting: a rising-bar colour of clRed
    // still gives 25, not 14.
    if (index == ciAshiUp) return CodeAshiUp;
    if (index == ciAshiDn) return CodeAshiDn;
    const TColor color = GetSettingColor(index);
    for (int code = 1; code <= PaletteCodeCount; ++code) {
        if (PaletteColors[code - 1] == color) return code;
    }
    // Fed back to ColorCodeToColor, 0 gives black, so a colour outside the palette does not
    // survive the round trip.
    return 0;
}

// ---------------------------------------------------------------------------------------
// Bar colour

TImpulseSeries ImpulseSeries;

namespace {

float SeriesValue(const float* series, int32_t n) {
    // The range check runs only when the series is set; with a null pointer an out-of-range n
    // yields 0 without an error.
    return series ? series[CheckedIndex(n, 0, SisuSeriesLast)] : 0.0f;
}

TColor ImpulseBarColor(int32_t n) {
    const float avg = SeriesValue(ImpulseSeries.Average, n);
    const float avgBefore = SeriesValue(ImpulseSeries.Average, n - 1);
    const float hist = SeriesValue(ImpulseSeries.MacdHist, n);
    const float histBefore = SeriesValue(ImpulseSeries.MacdHist, n - 1);
    // Both comparisons are strict, so one flat or null series is enough for blue. An average going
    // from 100 to 101 with a histogram going from -0.8 to -0.5 gives green, since direction counts
    // and not sign.
    if (avg > avgBefore && hist > histBefore) return clGreen;
    if (avg < avgBefore && hist < histBefore) return clRed;
    return clBlue;
}

}  // namespace

TColor GetBarColor(int32_t n, float open, float /*high*/, float /*low*/, float close) {
    if (Settings.InpulseSystemFlag && n > 1) return ImpulseBarColor(n);
    // A bar that opens at 105 and closes at 100 takes the rising colour only with
    // ReverseChartFlag; one with open equal to close takes the falling colour either way.
    if (open < close || (open > close && Settings.ReverseChartFlag))
        return GetSettingColor(ciAshiUp);
    return GetSettingColor(ciAshiDn);
}
