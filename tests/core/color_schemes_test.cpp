/*
 * Checks the colour schemes, which overwrite the slots of Settings.ColorSettings, and the
 * functions that name, store and show a single slot. Every test starts with a different marker
 * colour in each slot, so a slot that a scheme leaves alone can be recognised. Settings is shared,
 * so it is copied before the test and put back after it.
 */
#include "core/color_schemes.h"

#include "state/settings_record.h"

#include <gtest/gtest.h>

class ColorSchemesTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Settings;
        for (int slot = 0; slot < ColorSlotCount; ++slot) Settings.ColorSettings[slot] = 0x123456 + slot;
    }
    void TearDown() override { Settings = saved_; }
    TSettingsRec saved_;
};

TEST_F(ColorSchemesTest, SlotEntriesNumberAndNameEachSlot) {
    // Slots count from 0 but their labels from 1, so slot 21 is labelled 22. Slot 98 is past the
    // end and has an empty name.
    EXPECT_EQ("01:Form内の背景色", ColorSlotEntry(0));
    EXPECT_EQ("22:十字ｶｰｿﾙの色", ColorSlotEntry(21));
    EXPECT_EQ("59:指数1短期のﾃﾞﾌｫﾙﾄ色", ColorSlotEntry(58));
    EXPECT_EQ("76:指数6長期のﾃﾞﾌｫﾙﾄ色", ColorSlotEntry(75));
    EXPECT_EQ("91:ﾀﾌﾞの背景色(ﾃﾞｰﾀ,ﾁｬｰﾄ部)", ColorSlotEntry(90));
    EXPECT_EQ("98:ｶｰｿﾙ連動ﾁｬｰﾄ内株価文字", ColorSlotEntry(97));
    EXPECT_EQ("", ColorSlotName(98));
}

TEST_F(ColorSchemesTest, BlackSchemeWritesEverySlotButFour) {
    ChooseColorScheme(2);
    EXPECT_EQ(3, Settings.FormColorNo);
    EXPECT_EQ(14, Settings.DispPriceJoken[3]);
    EXPECT_EQ(0x000000, Settings.ColorSettings[2]);
    EXPECT_EQ(0xC0C0C0, Settings.ColorSettings[35]);
    // Schemes write the cross cursor slot raw, whereas StoreSlotColor codes it against the chart
    // background.
    EXPECT_EQ(0x408000, Settings.ColorSettings[21]) << "written uncoded";
    for (int slot = 72; slot <= 75; ++slot) EXPECT_EQ(0x123456 + slot, Settings.ColorSettings[slot]) << slot;
    for (int slot : {0, 71, 76, 97}) EXPECT_NE(0x123456 + slot, Settings.ColorSettings[slot]) << slot;
}

TEST_F(ColorSchemesTest, SchemesDifferWhereTheTableSays) {
    struct Case {
        void (*Scheme)();
        TColor Form, Chart, Tab, Menu;
    };
    const Case cases[] = {{SetWhiteColorScheme, clMenu, 0xFFFFFF, 0xC0C0C0, clMenu},
                          {SetGrayColorScheme, clMenu, 0xE8E8E8, 0xC0C0C0, clMenu},
                          {SetBlackColorScheme, 0, 0, 0x808080, 0},
                          {SetLightBlueColorScheme, clMenu, 0xFFFFF0, clMenu, clMenu},
                          {SetFullColorScheme, 0, 0, 0x008080, 0x003366}};
    for (const Case& c : cases) {
        c.Scheme();
        EXPECT_EQ(c.Form, Settings.ColorSettings[0]);
        EXPECT_EQ(c.Chart, Settings.ColorSettings[2]);
        EXPECT_EQ(c.Tab, Settings.ColorSettings[90]);
        EXPECT_EQ(c.Menu, Settings.ColorSettings[79]);
        EXPECT_EQ(0x87A854, Settings.ColorSettings[76]) << "the same in every scheme";
    }
}

TEST_F(ColorSchemesTest, CrossCursorSlotIsCodedAgainstTheChartBackground) {
    Settings.ColorSettings[2] = 0xFFFFFF;
    // Black is an exception to the coding: it is stored as 0 and shown as 0.
    StoreSlotColor(21, 0);
    EXPECT_EQ(0, Settings.ColorSettings[21]);
    EXPECT_EQ(0, ShownSlotColor(21));
    StoreSlotColor(21, 0x00FF00);
    // The stored value is the colour XORed with the background: 0x00FF00 ^ 0xFFFFFF = 0xFF00FF.
    // XORing once more gives the shown colour back.
    EXPECT_EQ(0xFF00FF, Settings.ColorSettings[21]);
    EXPECT_EQ(0x00FF00, ShownSlotColor(21));
    StoreSlotColor(5, 0x00FF00);
    EXPECT_EQ(0x00FF00, Settings.ColorSettings[5]) << "other slots are stored as chosen";
}
