/*
 * Tests the colour table that maps colour indexes to slots in Settings.ColorSettings, fills in
 * defaults, translates palette codes and picks bar colours. Index 91, the user canvas, has no
 * slot: it is read from the main state, and the indexes above it sit one slot lower. Bar colours
 * come from open and close, or from the two series behind ImpulseSeries when the impulse flag is
 * set. Settings, MainState and ImpulseSeries are globals, so the fixture resets them around each
 * test.
 */
#include "core/color_table.h"
#include "core/settings_keys.h"
#include "state/settings_record.h"
#include "state/main_state.h"
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Starts from a zeroed Settings and a fresh main state, and puts the old Settings back.
class ColorTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        *saved_ = Settings;
        std::memset(&Settings, 0, sizeof Settings);
        InitMainState();
    }
    void TearDown() override {
        Settings = *saved_;
        // The impulse test points this at vectors local to its body, which no longer exist here,
        // so the pointers are dropped.
        ImpulseSeries = TImpulseSeries();
        InitMainState();
    }

private:
    std::unique_ptr<TSettingsRec> saved_ = std::make_unique<TSettingsRec>();
};

TEST_F(ColorTableTest, EveryIndexButTheUserCanvasKeepsItsOwnColour) {
    for (int i = 0; i < ColorIndexCount; ++i) {
        // Each index gets a colour of its own, so two indexes sharing a slot would show up as a
        // wrong value in the second loop.
        if (i != UserCanvasColorIndex) SetSettingColor(static_cast<uint8_t>(i), 0x10000 + i);
    }
    for (int i = 0; i < ColorIndexCount; ++i) {
        if (i == UserCanvasColorIndex) continue;
        EXPECT_EQ(GetSettingColor(static_cast<uint8_t>(i)), 0x10000 + i) << "index " << i;
    }
    // Indexes above the user canvas sit one slot lower; the last slot is index 98.
    EXPECT_EQ(Settings.ColorSettings[90], 0x10000 + 90);
    // Index 92 lands in slot 91 and index 98 in slot 97: 99 indexes share 98 slots.
    EXPECT_EQ(Settings.ColorSettings[91], 0x10000 + 92);
    EXPECT_EQ(Settings.ColorSettings[97], 0x10000 + 98);

    // The user canvas index and indexes past the table store nothing anywhere.
    const auto before = Settings.ColorSettings;
    // A known value, so that a write through the user canvas index would be noticed. That index
    // can be read through the table but not set.
    MainState.MacroRunState.UserCanvasBkColor = 0x123456;
    SetSettingColor(UserCanvasColorIndex, 0x654321);
    for (int i = 99; i <= 255; ++i) SetSettingColor(static_cast<uint8_t>(i), 0x777777);
    EXPECT_EQ(std::memcmp(&before, &Settings.ColorSettings, sizeof before), 0);
    EXPECT_EQ(MainState.MacroRunState.UserCanvasBkColor, 0x123456);
}

TEST_F(ColorTableTest, UserCanvasIndexReadsTheMainStateAndIndexesPastTheTableReadBlack) {
    // Filling every slot with a non-black colour proves that the 0 read for indexes 99 and 255
    // does not come from a slot.
    for (TColor& c : Settings.ColorSettings) c = 0xABCDEF;
    MainState.MacroRunState.UserCanvasBkColor = 0x123456;
    EXPECT_EQ(GetSettingColor(91), 0x123456);
    MainState.MacroRunState.UserCanvasBkColor = clTeal;
    EXPECT_EQ(GetSettingColor(91), clTeal);
    EXPECT_EQ(GetSettingColor(99), 0);
    EXPECT_EQ(GetSettingColor(255), 0);
    EXPECT_EQ(GetSettingColor(98), 0xABCDEF);
}

TEST_F(ColorTableTest, DefaultsFillEverySlotFromTheKeyTable) {
    auto s = std::make_unique<TSettingsRec>();
    // A marker that no default uses, so a slot the defaults skip still shows it. Index 79 is
    // expected to.
    for (TColor& c : s->ColorSettings) c = 0x7F7F7F;
    ApplyColorDefaults(*s);

    struct Case {
        int Index;
        TColor Expected;
    };
    const Case cases[] = {
        {0, 0},          {1, 0xE8E8E8}, {4, 0xCFE6D3},  {12, 0xFFFFFF}, {13, 0xFF},
        {14, 0x8000},    {15, 0x4C818B}, {21, 0x408000}, {28, 0xFF},     {32, 0x800000},
        {40, 0xFFFF},    {43, 0xFF0000}, {47, 0x800080}, {51, 0x80},     {55, 0xFFFF},
        {57, 0xFF},      {76, 0xFF},     {80, 0x669900}, {83, 0},        {90, 0x808080},
        {92, 0},         {93, 0xC0F4F5}, {95, 0xC0F4F5}, {97, 0xC0C0C0}, {98, 0x80},
        // The indicator panes follow the short, medium and long averages; the alarms the
        // bar colours; the menu background keeps what the slot held.
        {58, 0xFF},      {59, 0x80},     {60, 0xC0C0C0}, {73, 0xFF},     {75, 0xC0C0C0},
        {77, 0xFF},      {78, 0x8000},   {79, 0x7F7F7F},
    };
    for (const Case& c : cases) {
        // The cases are listed by index, so they have to be converted: index 92 is looked up in
        // slot 91.
        EXPECT_EQ(s->ColorSettings[ColorSlotOfIndex(c.Index)], c.Expected) << "index " << c.Index;
    }
}

TEST_F(ColorTableTest, KeyTableNamesEachSlotOnce) {
    std::set<std::string> keys;
    for (int i = 0; i < ColorIndexCount; ++i) {
        if (i == UserCanvasColorIndex) {
            // The user canvas has no slot, so its entry must carry no key.
            EXPECT_EQ(ColorKeys[i].Key, nullptr);
            continue;
        }
        ASSERT_NE(ColorKeys[i].Key, nullptr) << i;
        // The file's keys match without regard to case.
        std::string lower = ColorKeys[i].Key;
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values other than EOF.
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(keys.insert(lower).second) << ColorKeys[i].Key;
        if (ColorKeys[i].DefaultKind == TColorDefaultKind::FromIndex) {
            // A default borrowed from another index must point to a lower one. An ascending pass
            // then finds its source already filled, and no cycle can form.
            EXPECT_LT(ColorKeys[i].DefaultIndex, i) << ColorKeys[i].Key;
        }
    }
    struct Case {
        int Index;
        const char* Key;
    };
    for (const Case& c : {Case{0, "bkform"}, Case{13, "clashiup"}, Case{58, "clsisu1s"},
                          Case{75, "clsisu6L"}, Case{79, "bkmenu"}, Case{90, "bktab"},
                          Case{92, "clpricefont"}, Case{98, "clpriceinfont"}}) {
        EXPECT_STREQ(ColorKeys[c.Index].Key, c.Key);
    }
}

TEST_F(ColorTableTest, SettingDefaultsIncludeTheColours) {
    auto s = std::make_unique<TSettingsRec>();
    std::memset(s.get(), 0, sizeof *s);
    ApplySettingDefaults(*s);
    EXPECT_EQ(s->ColorSettings[1], 0xE8E8E8);
    EXPECT_EQ(s->ColorSettings[4], 0xCFE6D3);
    EXPECT_EQ(s->ColorSettings[58], 0xFF);
    // This subscript is a slot, not an index: slot 92 belongs to index 93, whose default is
    // 0xC0F4F5.
    EXPECT_EQ(s->ColorSettings[92], 0xC0F4F5);
}

TEST_F(ColorTableTest, PaletteCodesNameTheBasicColoursAndTheBarColours) {
    SetSettingColor(13, 0x010101);
    SetSettingColor(14, 0x020202);
    // The position in the array is the code. Gray appears at 4 and 6, silver at 9 and 15, and
    // black at 0, 2 and 19, so going back from a colour to its code is ambiguous.
    const TColor byCode[] = {clBlack, clAqua,   clBlack,  clBlue,   clGray,  clFuchsia, clGray,
                             clGreen, clLime,   clSilver, clMaroon, clNavy,  clOlive,   clPurple,
                             clRed,   clSilver, clTeal,   clWhite,  clYellow, clBlack};
    for (int code = 0; code <= 19; ++code)
        EXPECT_EQ(ColorCodeToColor(code), byCode[code]) << "code " << code;
    EXPECT_EQ(ColorCodeToColor(25), 0x010101);
    EXPECT_EQ(ColorCodeToColor(26), 0x020202);
    // Codes outside the palette fall back to black instead of failing.
    for (int code : {-1, 24, 27, 1000}) EXPECT_EQ(ColorCodeToColor(code), clBlack) << code;

    // Back from an index's colour: the first code of the colour.
    for (int code = 1; code <= 18; ++code) {
        SetSettingColor(5, ColorCodeToColor(code));
        // The lowest matching code wins, so gray set through 6 comes back as 4 and silver set
        // through 15 as 9.
        const int expected = code == 6 ? 4 : code == 15 ? 9 : code;
        EXPECT_EQ(ColorSettingToCode(5), expected) << "code " << code;
    }
    SetSettingColor(5, 0x123456);
    // A colour outside the palette gives 0, which is why black has to come back as 2.
    EXPECT_EQ(ColorSettingToCode(5), 0);
    // The bar colours keep their own codes whatever colour they have.
    SetSettingColor(13, clRed);
    EXPECT_EQ(ColorSettingToCode(13), 25);
    EXPECT_EQ(ColorSettingToCode(14), 26);
    MainState.MacroRunState.UserCanvasBkColor = clTeal;
    // The code is looked up from the colour in the main state, since index 91 has no slot.
    EXPECT_EQ(ColorSettingToCode(91), 16);
    EXPECT_EQ(ColorSettingToCode(200), 2);  // reads black
}

TEST_F(ColorTableTest, BarColourFollowsOpenAndClose) {
    const TColor up = 0x111111, down = 0x222222;
    SetSettingColor(ciAshiUp, up);
    SetSettingColor(ciAshiDn, down);
    struct Case {
        float Open;
        float Close;
        bool Reverse;
        TColor Expected;
    };
    // An equal open and close counts as down, and reversing does not change that. Otherwise the
    // flag swaps the two: 100 to 90 is down normally and up when reversed.
    const Case cases[] = {
        {100, 110, false, up},  {110, 100, false, down}, {100, 100, false, down},
        {100, 90, true, up},    {90, 100, true, up},     {100, 100, true, down},
    };
    for (const Case& c : cases) {
        Settings.ReverseChartFlag = c.Reverse;
        // High and low do not count.
        EXPECT_EQ(GetBarColor(5, c.Open, 1.0f, 1000.0f, c.Close), c.Expected)
            << c.Open << " " << c.Close << " " << c.Reverse;
    }
}

TEST_F(ColorTableTest, ImpulseSystemColoursByBothSeries) {
    SetSettingColor(ciAshiUp, 0x111111);
    SetSettingColor(ciAshiDn, 0x222222);
    Settings.InpulseSystemFlag = true;
    // 12001 elements make 12000 the last valid bar, which the checks below use as the upper limit.
    std::vector<float> average(12001, 0.0f), hist(12001, 0.0f);
    // The table holds raw pointers into these vectors, so they must not be resized or destroyed
    // while it is in use.
    ImpulseSeries = TImpulseSeries{average.data(), hist.data()};

    struct Case {
        float AvgBefore, Avg, HistBefore, Hist;
        TColor Expected;
    };
    // Green needs both series to rise from the bar before and red needs both to fall; anything
    // else, including an unchanged value, is blue. In the first case 10 to 11 and -1 to 0.5 both
    // rise.
    const Case cases[] = {
        {10, 11, -1, 0.5f, clGreen}, {10, 9, 1, 0.5f, clRed},  {10, 11, 1, 0.5f, clBlue},
        {10, 10, 1, 2, clBlue},      {10, 9, -1, -1, clBlue},
    };
    for (const Case& c : cases) {
        average[7] = c.AvgBefore;
        average[8] = c.Avg;
        hist[7] = c.HistBefore;
        hist[8] = c.Hist;
        // Open 100 and close 90 would give the down colour, so any of these results shows that the
        // series decided.
        EXPECT_EQ(GetBarColor(8, 100, 0, 0, 90), c.Expected);
    }
    // Bar 11999 still holds zeros, so both series rise to 5 and the last bar is green.
    average[12000] = 5;
    hist[12000] = 5;
    EXPECT_EQ(GetBarColor(12000, 100, 0, 0, 90), clGreen);

    // The first bar has no bar before it: the open/close colours serve.
    EXPECT_EQ(GetBarColor(1, 100, 0, 0, 110), 0x111111);
    // Bar 0 is handled like bar 1, so the lookup never reaches for an element before the start.
    EXPECT_EQ(GetBarColor(0, 100, 0, 0, 90), 0x222222);
    // Past the series there is no value to read.
    EXPECT_THROW(GetBarColor(12001, 100, 0, 0, 90), ERangeError);
    // Series not wired to the table read as zeros: neither rises nor falls.
    ImpulseSeries = TImpulseSeries();
    EXPECT_EQ(GetBarColor(8, 100, 0, 0, 90), clBlue);
}

}  // namespace
