/*
 * Checks that the command tables agree with each other: the catalogue entry, its category and
 * captions, the dispatch row and the menu item name are all looked up by the same command number.
 * An entry is text made of a two-digit category, a three-digit number and a caption, parted by
 * colons, and the helpers cut their results out of it.
 */
#include "commands/command_catalog.h"
#include "commands/command_routes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

TEST(CommandCatalogTest, EveryEntryCarriesItsNumberAndACategory) {
    for (int32_t n = 1; n <= CommandCount; ++n) {
        const std::string entry = CommandCatalog[n];
        SCOPED_TRACE(n);
        // The prefix, such as "03:002:", takes seven characters; the assertion stops the test
        // before substr could throw on a shorter entry.
        ASSERT_GE(entry.size(), 7u);
        EXPECT_LE(entry.size(), 40u);  // short strings of capacity 40
        char number[8];
        std::snprintf(number, sizeof number, ":%03d:", static_cast<int>(n));
        EXPECT_EQ(number, entry.substr(2, 5));
        const int32_t category = CommandCategory(n);
        // These two numbers are empty places: the entry is the bare prefix with category 00, and
        // the route has no action.
        if (n == 34 || n == 58) {
            EXPECT_EQ(0, category);
            EXPECT_EQ(7u, entry.size());
            EXPECT_EQ(TCommandAction::None, CommandRoute(n).Action);
        } else {
            EXPECT_GE(category, 1);
            // Category 17 is the heading for the list of all items, so no command may carry it.
            EXPECT_LE(category, 16);
            EXPECT_FALSE(CommandCaption(entry).empty());
        }
        EXPECT_LE(std::strlen(CommandButtonCaptions[n]), 40u);
        // The dispatch table's row n is command n.
        EXPECT_EQ(n, CommandRoute(n).Number);
    }
    EXPECT_EQ(0, CommandCategory(0));
    EXPECT_EQ(0, CommandCategory(280));
}

TEST(CommandCatalogTest, CategoriesCaptionsAndButtonCaptions) {
    for (int32_t c = 1; c <= CommandCategoryCount; ++c) {
        char prefix[4];
        std::snprintf(prefix, sizeof prefix, "%02d:", static_cast<int>(c));
        EXPECT_EQ(prefix, std::string(CommandCategories[c]).substr(0, 3));
    }
    EXPECT_STREQ("17:全項目の一覧", CommandCategories[17]);
    EXPECT_EQ("チャート", CommandCategoryName(3));
    EXPECT_EQ("ローソク足", CommandCaption("03:002:ローソク足"));
    EXPECT_EQ("現表示銘柄の登録", CommandCaption(CommandCatalog[1]));
    EXPECT_EQ("", CommandCaption("00:034:"));
    // An empty button caption does not mean an empty command: command 1 has a catalogue caption.
    EXPECT_STREQ("", CommandButtonCaptions[1]);
    EXPECT_STREQ("", CommandButtonCaptions[34]);
    EXPECT_STREQ("", CommandButtonCaptions[58]);
    EXPECT_STREQ("株移&A", CommandButtonCaptions[10]);
    EXPECT_STREQ("BK3解", CommandButtonCaptions[279]);
    EXPECT_STREQ("08:279:ブックマーク３の解除", CommandCatalog[279]);
}

TEST(CommandCatalogTest, MenuItemNamesFollowTheTable) {
    const struct {
        int32_t number;
        const char* name;
    } cases[] = {
        {2, "mnRosokuAshi"},     {45, "mnDotBtn2"},   {64, "mnWideChumokuA"},
        {192, "mnChumokuA"},     {36, "cmd036"},      {60, "cmd060"},
        {249, "cmd249"},         {120, "cmd120"},     {183, "cmd183"},
        {217, "mnTomeikaOfForm"}, {99, "cmd099"},     {62, "mnDispKigyoGraph"},
    };
    // Names such as cmd036 are built from the number, padded to three digits; the others are names
    // of their own.
    for (const auto& c : cases) EXPECT_EQ(c.name, CommandMenuItemName(c.number)) << c.number;
}
