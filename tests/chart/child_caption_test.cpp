/*
 * Checks the caption built from the current issue's name, its code and the bar period, which the
 * function writes into the string it is given.
 */
#include "chart/child_caption.h"
#include "chart_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ChildCaptionTest : public ChartFixture {};

TEST_F(ChildCaptionTest, NameCodeAndPeriod) {
    struct Case {
        uint8_t AshiKind;
        const char* Caption;
    };
    const Case cases[] = {
        {0, "極洋(1301) 日足"},   {1, "極洋(1301) 週足"},    {2, "極洋(1301) 月足"},
        {5, "極洋(1301) 1分足"},  {6, "極洋(1301) 1０分足"}, {7, "極洋(1301) 1時間足"},
        {3, "unchanged"},  // no caption for this bar period
    };
    for (const Case& c : cases) {
        Settings.AshiKind = c.AshiKind;
        // The marker text tells a string left alone, as for period 3, from one that was emptied.
        std::string text = "unchanged";
        SetChildFormCaption(text);
        EXPECT_EQ(c.Caption, text) << int(c.AshiKind);
    }
    // The longest name (twelve bytes) and a four-digit code fit in the 39 bytes.
    MeigaraList->Rec[1].Name = "ABCDEFGHIJKL";
    MeigaraList->Rec[1].Code = 9999;
    Settings.AshiKind = 0;
    std::string text;
    SetChildFormCaption(text);
    EXPECT_EQ("ABCDEFGHIJKL(9999) 日足", text);

    // Index 0 means no issue. The string still holds the last caption, which must be replaced.
    MainState.MeigaraIndex = 0;
    SetChildFormCaption(text);
    EXPECT_EQ("銘柄なし", text);
}

}  // namespace
