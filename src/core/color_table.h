#pragma once
// The colour table of the screen parts, the palette codes with which menus and macros
// name colours, and the colour of one price bar.
//
// Colour indexes 0..98 name the screen parts. Indexes 0..90 live in slots 0..90 of
// Settings.ColorSettings and 92..98 in slots 91..97; index 91 is the user canvas
// background (MainState.MacroRunState.UserCanvasBkColor), which is not kept in the table.
#include "state/settings_record.h"
#include "platform/canvas_types.h"

#include <cstdint>

constexpr int ColorIndexCount = 99;          // indexes 0..98
constexpr uint8_t UserCanvasColorIndex = 91;  // not in the table

// Indexes that code reads by meaning.
constexpr uint8_t ciBkComment = 4;  // comment panel background
constexpr uint8_t ciAshiUp = 13;    // rising bar
constexpr uint8_t ciAshiDn = 14;    // falling bar

// The slot of Settings.ColorSettings that holds a colour index, or -1 (index 91 and
// indexes above 98).
int ColorSlotOfIndex(int index);

// The colour of an index; index 91 gives MainState.MacroRunState.UserCanvasBkColor, any index above 98
// gives 0.
TColor GetSettingColor(uint8_t index);
// Stores the colour at an index in memory; index 91 and indexes above 98 store nothing.
void SetSettingColor(uint8_t index, TColor color);

// ---------------------------------------------------------------------------------------
// Keys and defaults of section "色指定" of the main settings file

// How a colour key's default is found.
enum class TColorDefaultKind : uint8_t {
    Value,      // Default itself
    FromIndex,  // the colour of index DefaultIndex as it stands (an earlier index)
    Unchanged,  // the slot keeps its value
};

struct TColorKey {
    const char* Key;  // nullptr for index 91, which has no key
    TColorDefaultKind DefaultKind;
    TColor Default;           // Value only
    uint8_t DefaultIndex;     // FromIndex only
};

// By colour index 0..98, which is also the order of the keys in the file.
extern const TColorKey ColorKeys[ColorIndexCount];

// Gives every colour slot of s its default, in index order, so that a default taken from
// another index sees that index's default.
void ApplyColorDefaults(TSettingsRec& s);

// ---------------------------------------------------------------------------------------
// Palette codes

// The colour of a palette code: 1..18 the sixteen basic colours (4 and 6 gray, 9 and 15
// silver), 25 the rising-bar and 26 the falling-bar colour; any other code black.
TColor ColorCodeToColor(int32_t code);
// 25 for index 13, 26 for index 14; otherwise the lowest palette code of the index's
// colour, 0 when no code has that colour.
int32_t ColorSettingToCode(uint8_t index);

// ---------------------------------------------------------------------------------------
// Bar colour

// The two series the impulse colouring compares, 12,001 values indexed by bar: the
// impulse average (the first price moving-average series while the impulse system is on)
// and the MACD histogram. The indicator series table points them at its slots; a null
// pointer reads as a series of zeros.
struct TImpulseSeries {
    const float* Average = nullptr;
    const float* MacdHist = nullptr;
};
extern TImpulseSeries ImpulseSeries;

// The colour in which the chart draws bar n. With the impulse system on and n > 1: green
// when both series rise into bar n, red when both fall, blue otherwise (n above the bar
// capacity raises ERangeError). Else the rising-bar colour when open < close, or when
// open > close on an upside-down chart, and the falling-bar colour in every other case.
TColor GetBarColor(int32_t n, float open, float high, float low, float close);
