#pragma once
// The easy screening window's conditions kept in Settings (and so in Quelba2.ini) and in
// its condition files (*.SRH): one table maps each stored control to its key, and three
// routines move the conditions between the window's values and the record. The window
// copies its widgets to and from TKensaku2Conditions; nothing here touches a widget.
#include "screening/kensaku2_conditions.h"
#include "state/settings_record.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

// The items of the market box (index 0..23).
constexpr int32_t EasySearchMarketCount = 24;
extern const TRangeArray<const char*, 0, EasySearchMarketCount - 1> EasySearchMarketNames;
// What the market box shows with nothing chosen.
extern const char* const EasySearchAllMarkets;

// The window's texts that are not conditions: the bar period, the average periods and the
// two output paths of the result pages.
struct TEasySearchFormTexts {
    std::string Ashi;
    std::string KabuIdo;
    std::string DekidakaIdo;
    std::string TextOut1;
    std::string Textout2;
};

// A stop request to the running scan ("中止", "終り"); cleared when a run starts and when
// the conditions are reset or loaded.
extern std::atomic<bool> EasySearchAbortFlag;

// How a stored control's value becomes its field and back.
enum class TEasySearchConv : uint8_t {
    Check,       // bool
    IndexPlus1,  // item index + 1 (0 = nothing chosen)
    Index,       // the item index itself
    IntText,     // edit text <-> Integer (TextToInt / NumToText)
    FloatText,   // edit text <-> float (TextToFloat / FloatToText1)
    Text,        // edit text <-> short text, cut to the field's capacity
};

using TEasySearchValueRef = std::variant<bool*, int32_t*, std::string*>;

// One stored control: the key of the second settings file that holds it (the key's row
// gives the field of Settings and the default), the conversion and the control's value.
struct TEasySearchControl {
    const char* Section;
    const char* Key;
    TEasySearchConv Conv;
    std::function<TEasySearchValueRef(TKensaku2Conditions&, TEasySearchFormTexts&)> Value;
    int32_t Items = 0;   // choices of a combo box or radio group (index conversions)
    bool Shown = true;   // false: stored only; the window's activation shows it
};

const std::vector<TEasySearchControl>& EasySearchControls();

// The window's values into the record; writes no file.
void StoreEasySearchForm(const TKensaku2Conditions& c, const TEasySearchFormTexts& t, TSettingsRec& s);
// The record into the window's values, correcting out-of-range stored values in the record;
// the indicator lines' texts follow c.BuySell. The window then applies the buy/sell captions.
void LoadEasySearchForm(TKensaku2Conditions& c, TEasySearchFormTexts& t, TSettingsRec& s);
// Empties the window's values (the search flag, the market value text, the ratio-cator's
// direction and the instant-profit boxes stay), with no direction chosen.
void ClearEasySearchForm(TKensaku2Conditions& c, TEasySearchFormTexts& t, TSettingsRec& s);

// The captions of line k's 98 indicator conditions for a direction; null for no direction.
const TRangeArray<const char*, 1, 98>* EasySearchSisuNames(int32_t buySell);
// SisuBoxText of the five lines from their choices and the direction.
void FillSisuBoxTexts(TKensaku2Conditions& c);

// The captions that change with the direction, by the control's name.
struct TBuySellCaption {
    const char* Control;
    const char* Buy;
    const char* Sell;
};
extern const TBuySellCaption BuySellCaptions[];
extern const int32_t BuySellCaptionCount;

// Average box k's exclusive partner (turn up / turn down, rising / falling), or 0.
int32_t KabuIdoExclusivePartner(int32_t box);

// Condition files: the chosen name with its first ".SRH" (any case) taken out and ".srh"
// added ("plan.Srh" and "plan" give "plan.srh").
std::string ConditionFileName(const std::string& chosen);
// Reads only the keys of the stored controls from a condition file into s (texts cut to
// their capacities without splitting a character); every other setting stays.
void ReadConditionFile(const std::string& path, TSettingsRec& s);
