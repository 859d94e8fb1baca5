/*
 * Holds the names and preset values of the colour slots and moves colours between those tables and
 * Settings.ColorSettings. Choosing a scheme copies one column of the preset table into the
 * settings, while single colours are read and stored through ShownSlotColor and StoreSlotColor.
 * Settings is the only state that changes, and nothing here saves it or redraws a window. The
 * cross-cursor slot is kept as an exclusive or with the chart background, so its meaning depends
 * on another slot.
 */
#include "core/color_schemes.h"

#include "state/settings_record.h"

#include <cstdio>

namespace {

// Indexed by slot, so the order must match the rows of kSchemes. A missing name would still
// compile but leave a null pointer at the end, which ColorSlotName would then turn into a string.
// Names are not unique: "Reserve" stands at entries 80 and 85, so a slot cannot be looked up by
// its name.
const char* const kSlotNames[ColorSlotCount] = {
    "Form内の背景色", "DataBox(株)の背景色", "ChartBoxの背景色", "指数Boxの背景色", "CommentBoxの背景色",
    "DataBoxの枠・線", "ChartBoxの枠・線", "指数Boxの枠・線", "Form内の文字(目盛)", "DataBoxの文字列の色",
    "ChartBoxの文字列の色", "指数Boxの文字列の色", "CommentBoxの文字列の色", "上昇時ﾛｰｿｸ足", "下降時ﾛｰｿｸ足", "出来高の色",
    "指数ﾗｲﾝの色１", "指数ﾗｲﾝの色２", "指数ﾗｲﾝの色３", "ﾎﾞﾘﾝｼﾞｬｰの色", "ｴﾝﾍﾞﾛｰﾌﾟﾊﾞﾝﾄﾞの色", "十字ｶｰｿﾙの色",
    "一目均衡転換線", "〃 基準線", "〃 先行Up", "〃 先行Dn", "〃 遅行", "その他ﾁｬｰﾄの色", "注目－Ａ", "注目－Ｂ", "注目－Ｃ",
    "注目－Ｄ", "注目－Ｅ", "累積出来高の色", "ﾊﾟﾗﾎﾞﾘｯｸの色", "ﾕｰｻﾞｰが描くLineの色", "目盛文字の色", "ﾁｬｰﾄ内の目盛ﾗｲﾝ",
    "HLﾊﾞﾝﾄﾞｾﾝﾀｰﾗｲﾝの色", "ZigZagの色", "指数ﾗｲﾝの色４", "指数ﾗｲﾝの色５", "指数ﾗｲﾝの色６", "信用売残ﾃﾞｰﾀ・ﾗｲﾝの色",
    "信用買残ﾃﾞｰﾀ・ﾗｲﾝの色", "騰落ﾚｼｵのﾗｲﾝの色", "裁定残(売,買)のﾗｲﾝの色", "ﾘｽｸﾗｲﾝ(短期)の色", "ﾘｽｸﾗｲﾝ(中期)の色",
    "ﾘｽｸﾗｲﾝ(長期)の色", "ﾘｽｸﾗｲﾝ(基準)の色", "注目－Ｆ", "注目－Ｇ", "注目－Ｈ", "注目－Ｉ", "注目－Ｊ", "サヤ銘柄表示の色",
    "VolaSignの色(予)", "指数1短期のﾃﾞﾌｫﾙﾄ色", "指数1中期のﾃﾞﾌｫﾙﾄ色", "指数1長期のﾃﾞﾌｫﾙﾄ色", "指数2短期のﾃﾞﾌｫﾙﾄ色",
    "指数2中期のﾃﾞﾌｫﾙﾄ色", "指数2長期のﾃﾞﾌｫﾙﾄ色", "指数3短期のﾃﾞﾌｫﾙﾄ色", "指数3中期のﾃﾞﾌｫﾙﾄ色", "指数3長期のﾃﾞﾌｫﾙﾄ色",
    "指数4短期のﾃﾞﾌｫﾙﾄ色", "指数4中期のﾃﾞﾌｫﾙﾄ色", "指数4長期のﾃﾞﾌｫﾙﾄ色", "指数5短期のﾃﾞﾌｫﾙﾄ色", "指数5中期のﾃﾞﾌｫﾙﾄ色",
    "指数5長期のﾃﾞﾌｫﾙﾄ色", "指数6短期のﾃﾞﾌｫﾙﾄ色", "指数6中期のﾃﾞﾌｫﾙﾄ色", "指数6長期のﾃﾞﾌｫﾙﾄ色", "日柄(立会)の色",
    "指数転換点の陽転の色", "指数転換点の陰転の色", "Reserve", "ｽﾋﾟｰﾄﾞﾎﾞﾀﾝの背景色", "ﾂｰﾙﾊﾞｰの背景色",
    "DataBox(決算)の背景色", "DataBox(ﾘｽﾄ)の背景色", "Reserve", "ｽﾋﾟｰﾄﾞﾎﾞﾀﾝの文字列の色", "ﾂｰﾙﾊﾞｰの文字列の色",
    "DataBox(決算)の文字列の色", "DataBox(ﾘｽﾄ)の文字列の色", "目盛の背景色", "ﾀﾌﾞの背景色(ﾃﾞｰﾀ,ﾁｬｰﾄ部)",
    "ｶｰｿﾙ連動株価文字", "ｶｰｿﾙ連動株価背景", "ｶｰｿﾙ連動年月日色", "ｶｰｿﾙ連動年月日背景", "ﾒﾓの文字", "ﾒﾓの背景色",
    "ｶｰｿﾙ連動ﾁｬｰﾄ内株価文字",
};

// Stored in the settings as it is; neither WriteScheme nor ShownSlotColor turns it into a plain
// RGB value.
constexpr TColor M = clMenu;           // the window system's menu colour
// A marker that never reaches the settings: WriteScheme skips it, so no preset can use -1 as a
// real colour. The table below needs one row per slot, since rows left out at the end would be
// zero and would be written as black instead of being skipped.
constexpr TColor K = -1;     // the slot keeps its value

// By entry (slot + 1); columns white, gray, black, light blue, full colour.
const TColor kSchemes[ColorSlotCount][ColorSchemeCount] = {
    {M, M, 0x000000, M, 0x000000},  // 01
    {0xFFFFFF, 0xE8E8E8, 0x000000, 0xFFFFF0, 0x000000},  // 02
    {0xFFFFFF, 0xE8E8E8, 0x000000, 0xFFFFF0, 0x000000},  // 03
    {0xFFFFFF, 0xE8E8E8, 0x000000, 0xFFFFF0, 0x000000},  // 04
    {0xCFE6D3, 0xCFE6D3, 0x000000, 0xFFFFF0, 0x000000},  // 05
    {0x000000, 0x000000, 0x808080, 0x000000, 0x808080},  // 06
    {0x000000, 0x000000, 0x808080, 0x000000, 0x808080},  // 07
    {0x000000, 0x000000, 0x808080, 0x000000, 0x808080},  // 08
    {0x000000, 0x000000, 0xC0C0C0, 0x000000, 0x808080},  // 09
    {0x000000, 0x000000, 0xC0C0C0, 0x000000, 0x808080},  // 10
    {0x000000, 0x000000, 0x808080, 0x000000, 0x808080},  // 11
    {0x000000, 0x000000, 0x808080, 0x000000, 0x808080},  // 12
    {0x000000, 0x000000, 0xFFFFFF, 0x000000, 0xC0C0C0},  // 13
    {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},  // 14
    {0x008000, 0x008000, 0x008000, 0x008000, 0x008000},  // 15
    {0x008000, 0x008000, 0x4C818B, 0x008000, 0x4C818B},  // 16
    {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},  // 17
    {0x000080, 0x000080, 0x000080, 0x000080, 0x000080},  // 18
    {0xFF0000, 0xFF0000, 0xC0C0C0, 0xFF0000, 0x808080},  // 19
    {0xFF0000, 0x000000, 0xC0C0C0, 0x000000, 0x808080},  // 20
    {0xFF0000, 0x000000, 0x0000FF, 0x000000, 0x0000FF},  // 21
    {0x408000, 0x408000, 0x408000, 0x408000, 0x408000},  // 22
    {0x000000, 0xFF00FF, 0xFFFFFF, 0x000000, 0xFFFFFF},  // 23
    {0x000000, 0x000000, 0x000080, 0x000000, 0x000080},  // 24
    {0x008000, 0x008000, 0x0000FF, 0x008000, 0x0000FF},  // 25
    {0x000080, 0x000080, 0x0000FF, 0x000080, 0x0000FF},  // 26
    {0xFF0000, 0xFF0000, 0x808080, 0xFF0000, 0x808080},  // 27
    {0x0000FF, 0x0000FF, 0x808080, 0x0000FF, 0x808080},  // 28
    {0xFF0000, 0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF},  // 29
    {0xFF00FF, 0xFF00FF, 0xC0C0C0, 0xFF00FF, 0x808080},  // 30
    {0x000080, 0x000080, 0xFFFFFF, 0x000080, 0xFFFFFF},  // 31
    {0x800000, 0x800000, 0x000080, 0x800000, 0x000080},  // 32
    {0xFF00FF, 0xFF00FF, 0x800000, 0xFF00FF, 0x800000},  // 33
    {0xFF0000, 0xFF0000, 0x808080, 0xFF0000, 0x808080},  // 34
    {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},  // 35
    {0xFF0000, 0xFF0000, 0xC0C0C0, 0xFF0000, 0x4C818B},  // 36
    {0x000000, 0x000000, 0x808080, 0x000000, 0xFFFFFF},  // 37
    {0x808080, 0x000000, 0x808080, 0x000000, 0x808080},  // 38
    {0x000000, 0xFFFFFF, 0xC0C0C0, 0x0000FF, 0x808080},  // 39
    {0x000000, 0xFFFFFF, 0xC0C0C0, 0x0000FF, 0x808080},  // 40
    {0x800080, 0x00FFFF, 0x00FFFF, 0x00FFFF, 0x00FFFF},  // 41
    {0x000000, 0x000000, 0xFF0000, 0x000000, 0xFF0000},  // 42
    {0x008000, 0x008000, 0x0000FF, 0x008000, 0x0000FF},  // 43
    {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000},  // 44
    {0x000080, 0x000080, 0x000080, 0x000080, 0x000080},  // 45
    {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},  // 46
    {0x000000, 0x008000, 0xC0C0C0, 0xFFFFFF, 0x808080},  // 47
    {0x800080, 0x800080, 0x800080, 0x800080, 0x800080},  // 48
    {0x000000, 0x000000, 0x000000, 0x000000, 0x000000},  // 49
    {0x008000, 0x008000, 0x008000, 0x008000, 0x008000},  // 50
    {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000},  // 51
    {0x000080, 0x000080, 0x000080, 0x000080, 0x000080},  // 52
    {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},  // 53
    {0x000000, 0x000000, 0xC0C0C0, 0x000000, 0x000000},  // 54
    {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},  // 55
    {0x000000, 0x000000, 0x00FFFF, 0x000000, 0x000000},  // 56
    {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},  // 57
    {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},  // 58
    {0x000080, 0x000080, 0x000080, 0x000080, 0x000080},  // 59
    {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000},  // 60
    {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},  // 61
    {0x000080, 0x000080, 0x000080, 0x000080, 0x000080},  // 62
    {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000},  // 63
    {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},  // 64
    {0x000080, 0x000080, 0x000080, 0x000080, 0x000080},  // 65
    {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000},  // 66
    {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},  // 67
    {0x000080, 0x000080, 0x000080, 0x000080, 0x000080},  // 68
    {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000},  // 69
    {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},  // 70
    {0x000080, 0x000080, 0x000080, 0x000080, 0x000080},  // 71
    {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000},  // 72
    {K, K, K, K, K},  // 73 keeps its value
    {K, K, K, K, K},  // 74 keeps its value
    {K, K, K, K, K},  // 75 keeps its value
    {K, K, K, K, K},  // 76 keeps its value
    {0x87A854, 0x87A854, 0x87A854, 0x87A854, 0x87A854},  // 77
    {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},  // 78
    {0x008000, 0x008000, 0x008000, 0x008000, 0x008000},  // 79
    {M, M, 0x000000, M, 0x003366},  // 80
    {0xCCCC99, 0xCCCC99, 0x669900, 0xCCCC99, 0x669900},  // 81
    {0x99CCCC, 0x99CCCC, 0x4C818B, 0x99CCCC, 0x4C818B},  // 82
    {0xFFFFFF, 0xCFE6D3, 0x4C818B, 0xFFFFF0, 0x339999},  // 83
    {0xFFFFFF, 0xCFE6D3, 0x000000, 0xFFFFF0, 0x996600},  // 84
    {0x000000, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF},  // 85
    {0x000000, 0x000000, 0x000000, 0x000000, 0x000000},  // 86
    {0x000000, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF},  // 87
    {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},  // 88
    {0x000000, 0x000000, 0xC0C0C0, 0x000000, 0xFFFFFF},  // 89
    {M, 0xC0C0C0, 0x000000, M, 0x000000},  // 90
    {0xC0C0C0, 0xC0C0C0, 0x808080, M, 0x008080},  // 91
    {0x000000, 0x000000, 0x000000, 0x000000, 0x000000},  // 92
    {0xC0F4F5, 0xC0F4F5, 0xC0F4F5, 0xC0F4F5, 0xC0F4F5},  // 93
    {0x000000, 0x000000, 0x000000, 0x000000, 0x000000},  // 94
    {0xC0F4F5, 0xC0F4F5, 0xC0F4F5, 0xC0F4F5, 0xC0F4F5},  // 95
    {0x000000, 0x000000, 0x000000, 0x000000, 0x000000},  // 96
    {0xFFFFFF, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0},  // 97
    {0x000080, 0x000080, 0x000080, 0x000080, 0x000080},  // 98
};

// Copies one column of the table over the current slots. The column is not checked here, so
// callers must pass 0 to ColorSchemeCount - 1. Values go in raw, which means the cursor entry in
// the table is already in coded form and must not pass through StoreSlotColor.
void WriteScheme(int32_t column) {
    for (int32_t slot = 0; slot < ColorSlotCount; ++slot) {
        const TColor c = kSchemes[slot][column];
        // Skips slots 72 to 75 (entries 73 to 76), so colours the user set there survive a change
        // of scheme.
        if (c != K) Settings.ColorSettings[slot] = c;
    }
}

}  // namespace

// The range check comes before the table access, so a caller may pass any index, such as -1 for no
// selection, and gets an empty string.
std::string ColorSlotName(int32_t slot) {
    return slot >= 0 && slot < ColorSlotCount ? kSlotNames[slot] : std::string();
}

// The number is one higher than the slot, so slot 21 gives "22:" and its name. An index out of
// range still yields a number with nothing after the colon: 98 gives "99:".
std::string ColorSlotEntry(int32_t slot) {
    char number[8];
    // Two digits with a leading zero keep the entries the same width and in order when sorted as
    // text; the highest slot, 97, gives "98".
    std::snprintf(number, sizeof number, "%02d", slot + 1);
    return std::string(number) + ":" + ColorSlotName(slot);
}

// These five change the colours only. Settings.FormColorNo and the price font size stay as they
// were, so a caller that wants the choice remembered uses ChooseColorScheme.
void SetWhiteColorScheme() { WriteScheme(0); }
void SetGrayColorScheme() { WriteScheme(1); }
void SetBlackColorScheme() { WriteScheme(2); }
void SetLightBlueColorScheme() { WriteScheme(3); }
void SetFullColorScheme() { WriteScheme(4); }

void ChooseColorScheme(int32_t item) {
    // An item out of range leaves all settings untouched; it also protects WriteScheme, which
    // would read outside the table.
    if (item < 0 || item >= ColorSchemeCount) return;
    // The stored number counts from 1 while the table column counts from 0: item 2, the black
    // scheme, is stored as 3 and written from column 2.
    Settings.FormColorNo = item + 1;
    Settings.DispPriceJoken[3] = 14;
    WriteScheme(item);
}

// Undoes the coding for display. After the white scheme the cursor slot holds 0x408000 and the
// background 0xFFFFFF, so the colour shown is 0xBF7FFF; after the black scheme the background is 0
// and 0x408000 is shown unchanged. An index out of range gives 0, the same value as black.
TColor ShownSlotColor(int32_t slot) {
    if (slot < 0 || slot >= ColorSlotCount) return 0;
    const TColor v = Settings.ColorSettings[slot];
    // Zero is left out of the coding, otherwise a black cursor would be shown in the background
    // colour.
    if (slot == CursorColorSlot && v != 0) return v ^ Settings.ColorSettings[ChartBackSlot];
    return v;
}

// The inverse of ShownSlotColor, since applying the same exclusive or twice gives the first value
// back: storing 0xBF7FFF on a 0xFFFFFF background puts 0x408000 in the slot. An index out of range
// is ignored.
void StoreSlotColor(int32_t slot, TColor color) {
    if (slot < 0 || slot >= ColorSlotCount) return;
    // Coded against the background stored at this moment. When both colours change, store the
    // background first; changing it later also changes the cursor colour that ShownSlotColor
    // returns.
    if (slot == CursorColorSlot && color != 0) color ^= Settings.ColorSettings[ChartBackSlot];
    Settings.ColorSettings[slot] = color;
}
