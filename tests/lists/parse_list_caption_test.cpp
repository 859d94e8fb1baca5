/*
 * Checks how the caption of a list entry is turned into the number of an issue in the loaded list.
 * A caption such as "D/name [5Q7203]" holds a period letter, a name and, in brackets, a width, a
 * kind letter and a code. A caption with no complete bracket pair gives 0. One that has brackets
 * but cannot be used, or whose issue is missing, gives the issue last shown for that kind; the US
 * list gives entry 1 when no name matches. Stocks and commodities are matched by code, US issues
 * and text series by name.
 */
#include "lists/parse_list_caption.h"

#include "state/settings_record.h"
#include "data/meigara_list.h"
#include "data/small_file_fixture.h"
#include "platform/message_handler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ParseListCaptionTest : public SmallFileTest {
protected:
    // The four values differ and lie beyond the short lists used here, so a result of 13 or 16 can
    // only be the fallback of that kind.
    void SetUp() override {
        SmallFileTest::SetUp();
        Settings.UNoBefore = 11;
        Settings.QNoBefore = 13;
        Settings.CNoBefore = 16;
        Settings.TNoBefore = 17;
    }
    // Sets the current kind and period, then a list of (code, name) entries.
    static void UseList(uint8_t kind, std::initializer_list<std::pair<int16_t, const char*>> list) {
        Settings.DataKind = kind;
        Settings.AshiKind = 0;
        // The tables are cleared first, so no entry of an earlier list stays behind the new ones.
        ClearMeigaraTables();
        int32_t i = 0;
        for (const auto& [code, name] : list) {
            ++i;
            MeigaraList->Rec[i].Code = code;
            MeigaraList->Rec[i].Name = name;
        }
        MeigaraCount = i;
    }

    TRecordingMessageHandler messages_;
    TScopedMessageHandler scoped_{&messages_};
};

}  // namespace

TEST_F(ParseListCaptionTest, StockEntriesFindTheirIssueByCode) {
    // "ソニー" ends in "ー", whose second byte is "[": the bracket is found as a character.
    UseList(3, {{6758, "ソニー"}, {7203, "ﾄﾖﾀ"}});
    const struct {
        const char* entry;
        int32_t result;
    } cases[] = {
        {"D/ﾄﾖﾀ [5Q7203]", 2},        {"D/ソニー [5Q6758]", 1},   {"D/ﾄﾖﾀ [12D7203]", 2},
        {"", 0},                      {"   ", 0},                  {"D/ﾄﾖﾀ 5Q7203", 0},
        {"D/ﾄﾖﾀ [5Q7203", 0},         {"D/ﾄﾖﾀ [", 0},              {"Y/ﾄﾖﾀ [5Q7203]", 13},
        {"D-ﾄﾖﾀ [5Q7203]", 13},       {"D/ﾄﾖﾀ [557203]", 13},      {"----------", 0},
        {"[/5Q7203]", 2},             {"D/[5Q7203]", 2},
    };
    for (const auto& c : cases) {
        // Kind and period are set again for each caption, so no case depends on what the one
        // before left.
        Settings.DataKind = 3;
        Settings.AshiKind = 0;
        EXPECT_EQ(c.result, ParseListCaption(c.entry)) << c.entry;
    }
    EXPECT_TRUE(messages_.Texts().empty());
    EXPECT_EQ(13, ParseListCaption("D/ﾄﾖﾀ [5Q1234]"));
    // An entry without a code finds no empty slot of the list.
    EXPECT_EQ(13, ParseListCaption("D/ﾄﾖﾀ [5Q]"));
    // The message quotes what follows the kind letter; without a code that is the closing bracket.
    EXPECT_EQ((std::vector<std::string>{"1234指定の銘柄がありません。", "]指定の銘柄がありません。"}),
              messages_.Texts());
}

TEST_F(ParseListCaptionTest, UsEntriesMatchNamesWithoutCase) {
    UseList(0, {{0, "AAPL"}, {0, "msft"}, {0, ""}, {0, "IBM"}});
    // Blanks around the name are dropped before comparing.
    EXPECT_EQ(2, ParseListCaption("D/ MSFT  [5U]"));
    EXPECT_EQ(1, ParseListCaption("D/aapl [5U]"));
    // The scan ends at the first empty name; no match gives entry 1.
    EXPECT_EQ(1, ParseListCaption("D/IBM [5U]"));
}

TEST_F(ParseListCaptionTest, CommodityEntriesFindCodeAndContractMonth) {
    // The digits are a three-digit code and a four-digit contract month: 1012502 is code 101,
    // month 2502, entry 3. Month 0000 stands for the entry with the commodity's name.
    UseList(6, {{101, "金"}, {101, "2412"}, {101, "2502"}, {102, "銀"}});
    EXPECT_EQ(1, ParseListCaption("D/金 [5C1010000]"));
    EXPECT_EQ(3, ParseListCaption("D/2502 [5C1012502]"));
    EXPECT_EQ(16, ParseListCaption("D/2507 [5C1012507]"));
    EXPECT_EQ(16, ParseListCaption("D/白金 [5C1030000]"));
    EXPECT_EQ(4, ParseListCaption("D/銀 [12C1020000]"));
}

TEST_F(ParseListCaptionTest, TextSeriesEntriesNeedTheExactName) {
    UseList(7, {{0, "GDP"}, {0, "CPI "}, {0, "金利"}});
    EXPECT_EQ(1, ParseListCaption("D/GDP [5T]"));
    EXPECT_EQ(3, ParseListCaption("D/金利 [5T]"));
    // Found by the trimmed name, but the stored name has a trailing blank.
    EXPECT_EQ(17, ParseListCaption("D/CPI [5T]"));
    EXPECT_EQ(17, ParseListCaption("D/PPI [5T]"));
}

TEST(LastShownIssueOfKindTest, EachKindHasItsOwnPosition) {
    // This test has no fixture, so it saves and restores the settings itself. The checks in
    // between do not abort, so the restore is reached even when one fails.
    TSettingsRec saved = Settings;
    Settings.UNoBefore = 1;
    Settings.QNoBefore = 3;
    Settings.ANoBefore = 4;
    Settings.DNoBefore = 5;
    Settings.CNoBefore = 6;
    Settings.TNoBefore = 7;
    // Indexed by kind; 1, 2 and 8 have no position of their own and give 0.
    const int32_t expected[] = {1, 0, 0, 3, 4, 5, 6, 7, 0};
    for (int32_t kind = 0; kind <= 8; ++kind) EXPECT_EQ(expected[kind], LastShownIssueOfKind(kind));
    Settings = saved;
}
