/*
 * Checks a list of text lines that doubles as a table of name=value pairs. A line is split at its
 * first "=", names are compared with only ASCII letters folded, and a name or index that is not
 * there gives -1 or empty text. Each test works on its own list, from KenriLines or built in
 * place, so edits in one do not reach another.
 */
#include "state/string_list.h"

#include <gtest/gtest.h>

namespace {
// Tests address these lines by index, so the order counts: "abc" at 1 must stand before "ABC" at
// 3, and new lines belong at the end.
TStringList KenriLines() {
    TStringList list;
    list.Add("7203=20240328:1:200,20190926:1:500");
    list.Add("abc=first");
    list.Add("no separator here");
    list.Add("ABC=second");
    list.Add("URL=http://host/?a=1&b=2");
    list.Add("=empty name");
    list.Add("株価=漢字");
    return list;
}
}  // namespace

TEST(StringListTest, FindsNamesWithoutRegardToCase) {
    TStringList list = KenriLines();
    struct Case {
        const char* name;
        int index;
        const char* value;
    } cases[] = {
        {"7203", 0, "20240328:1:200,20190926:1:500"},
        {"ABC", 1, "first"},  // the first of two equal names wins
        {"aBc", 1, "first"},
        {"url", 4, "http://host/?a=1&b=2"},  // a value keeps every later "="
        {"", 5, "empty name"},
        {"株価", 6, "漢字"},
        {"no separator here", -1, ""},  // a line without "=" has no name
        {"720", -1, ""},
        {"72033", -1, ""},
        {"missing", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.IndexOfName(c.name), c.index);
        EXPECT_EQ(list.Values(c.name), c.value);
    }
    EXPECT_EQ(list.Names(4), "URL");
    EXPECT_EQ(list.ValueFromIndex(4), "http://host/?a=1&b=2");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.Names(99), "");
    EXPECT_EQ(list.Get(-1), "");
}

// Only ASCII letters fold: a trail byte that reads as a letter is compared as it is
// ("ア" is 0x83 0x41; 0x83 0x61 is another character).
TEST(StringListTest, TrailBytesAreNotFolded) {
    const std::string other("\x83\x61", 2);
    // Stops the test at once if the literals are not compiled as CP932 bytes.
    ASSERT_EQ(std::string("ア"), std::string("\x83\x41", 2));
    TStringList list;
    list.Add("ア=katakana");
    EXPECT_EQ(list.Values("ア"), "katakana");
    EXPECT_EQ(list.IndexOfName(other), -1);
    EXPECT_TRUE(SameTextCp932("Ab漢", "aB漢"));
    EXPECT_FALSE(SameTextCp932("ア", other));
    EXPECT_FALSE(SameTextCp932("ab", "abc"));
}

TEST(StringListTest, SettingValuesReplacesAppendsAndRemoves) {
    TStringList list = KenriLines();
    list.SetValues("abc", "x=y");
    EXPECT_EQ(list.Get(1), "abc=x=y");
    EXPECT_EQ(list.Get(3), "ABC=second");

    list.SetValues("9999", "20200101:2:150");
    EXPECT_EQ(list.Get(list.Count() - 1), "9999=20200101:2:150");

    int before = list.Count();
    // An empty value removes the line and does not leave "7203=" behind; for an unknown name it
    // adds nothing.
    list.SetValues("7203", "");
    EXPECT_EQ(list.Count(), before - 1);
    EXPECT_EQ(list.IndexOfName("7203"), -1);
    list.SetValues("nothing", "");
    EXPECT_EQ(list.Count(), before - 1);
}

TEST(StringListTest, LineEditingStaysInRange) {
    TStringList list;
    list.Delete(0);
    // Insert clamps its index: 5 on an empty list appends, and -3 goes to the front.
    list.Insert(5, "b");
    list.Insert(-3, "a");
    list.Insert(1, "mid");
    EXPECT_EQ(list.Lines, (std::vector<std::string>{"a", "mid", "b"}));
    EXPECT_EQ(list.IndexOf("MID"), 1);
    EXPECT_EQ(list.IndexOf("none"), -1);
    // With three lines, 3 is one past the last index, so this call changes nothing.
    list.Delete(3);
    list.Delete(-1);
    list.Delete(1);
    EXPECT_EQ(list.Lines, (std::vector<std::string>{"a", "b"}));
    list.Clear();
    EXPECT_TRUE(list.Empty());
}
