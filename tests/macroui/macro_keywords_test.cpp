// The macro keyword table: its entries as the parser splits them, the categories and
// what the completion window lists for each, the look-up by name and the help topics.
#include "macroui/macro_keywords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Returns the first entry with this number in table order, parsing the table afresh on every call.
// Some numbers occur more than once, and later holders cannot be reached this way. A missing
// number fails the test but returns an empty entry, so the checks after it still run.
TKeywordEntry EntryNumbered(int32_t number) {
    for (const char* text : MacroKeywordTable) {
        TKeywordEntry e = ParseKeywordEntry(text);
        if (e.Number == number) return e;
    }
    ADD_FAILURE() << "no entry " << number;
    return TKeywordEntry();
}

// Keeps the order and the repeats, which the listing tests depend on.
std::vector<std::string> Keywords(const std::vector<TCompletionRow>& rows) {
    std::vector<std::string> out;
    for (const TCompletionRow& r : rows) out.push_back(r.Keyword);
    return out;
}

}  // namespace

TEST(MacroKeywordTableTest, ParserSplitsAtTheFirstTwoBackslashes) {
    const TKeywordEntry plot = EntryNumbered(235);
    EXPECT_EQ(plot.Number, 235);
    EXPECT_EQ(plot.Category, 9);
    EXPECT_EQ(plot.Keyword, "Plot3D");
    EXPECT_EQ(plot.Syntax, "Plot3D('exp(-(power(x,2)+power(y,2)))',x=-2  2,y= -2  2 );");
    EXPECT_EQ(plot.Description, "２変数関数の立体図（３次元曲面）を描きます。");

    // The path in GetText's example ends the syntax at its backslash.
    const TKeywordEntry getText = EntryNumbered(141);
    // The text holds three backslashes: the one in the path ends the syntax, the next stands
    // before the description in the usual entry but here stays inside it. Only the first two are
    // separators, so the split falls inside the example.
    EXPECT_EQ(getText.Syntax, "a := GetText(DataDrive+'");
    EXPECT_EQ(getText.Description, "memo.txt'); \\ファイルから文字列を読み込みます。");

    EXPECT_EQ(EntryNumbered(137).Syntax, "function CalcSum(a,b);\r\nbegin\r\n\r\nend;");
    EXPECT_EQ(EntryNumbered(251).Description, "Plot3Dで作図する方程式を登録します。　");
    const TKeywordEntry empty = EntryNumbered(41);
    EXPECT_EQ(empty.Keyword, "BuyAndSell");
    EXPECT_TRUE(empty.Syntax.empty());
    EXPECT_TRUE(empty.Description.empty());

    // Damaged texts never fail: no backslash leaves the left parts empty.
    const TKeywordEntry bare = ParseKeywordEntry("012=07=NoSeparators");
    // With no backslash, everything after the second "=" goes to the description, and the keyword
    // is left empty.
    EXPECT_EQ(bare.Number, 12);
    EXPECT_TRUE(bare.Keyword.empty());
    EXPECT_TRUE(bare.Syntax.empty());
    EXPECT_EQ(bare.Description, "NoSeparators");
    // Text that stops early still gives a number: 0 for an empty string, and 7 for "7" without any
    // "=".
    EXPECT_EQ(ParseKeywordEntry("").Number, 0);
    EXPECT_EQ(ParseKeywordEntry("7").Number, 7);
}

TEST(MacroKeywordTableTest, EveryCategoryHoldsItsEntriesAndListsItsRows) {
    // Entries per category 0..19, and the rows the category lists (adjacent repeats once).
    const int entries[20] = {19, 37, 7, 27, 30, 30, 17, 16, 17, 52, 8, 16, 16, 3, 30, 25, 7, 9, 19, 37};
    // Only category 0 differs from the entry counts: 19 entries give 17 rows, as two adjacent
    // repeats are dropped.
    const int listed[20] = {17, 37, 7, 27, 30, 30, 17, 16, 17, 52, 8, 16, 16, 3, 30, 25, 7, 9, 19, 37};
    int counted[20] = {};
    std::set<int32_t> numbers;
    for (const char* text : MacroKeywordTable) {
        const TKeywordEntry e = ParseKeywordEntry(text);
        // These two checks must stop the test, because the category is used as an index into
        // counted below.
        ASSERT_GE(e.Category, 0) << text;
        ASSERT_LE(e.Category, 19) << text;
        ASSERT_FALSE(e.Keyword.empty()) << text;
        ++counted[e.Category];
        numbers.insert(e.Number);
    }
    for (int c = 0; c < 20; ++c) EXPECT_EQ(counted[c], entries[c]) << "category " << c;
    // List items are one behind the categories: item -1 lists category 0, item 0 lists category 1
    // and item 18 lists category 19.
    EXPECT_EQ(CategoryCompletionRows(-1).size(), 17u);
    for (int item = 0; item < 19; ++item)
        EXPECT_EQ(CategoryCompletionRows(item).size(), static_cast<std::size_t>(listed[item + 1])) << "item " << item;
    // 422 entries over 415 numbers: 382, 396-398 and 408-410 unused.
    EXPECT_EQ(numbers.size(), 415u);
    for (int32_t unused : {382, 396, 397, 398, 408, 409, 410}) EXPECT_EQ(numbers.count(unused), 0u) << unused;
    // The set is sorted, so its ends are the lowest and highest numbers. From 1 to 422 with seven
    // gaps leaves 415, and the 422 entries therefore include seven that reuse a number.
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 422);
    EXPECT_EQ(std::string(KeywordCategoryItems[0]), "予約語・演算子");
    EXPECT_EQ(std::string(KeywordCategoryItems[AllKeywordsItem]), "キーワードの全リスト");
}

TEST(MacroKeywordTableTest, ListingsDropOnlyAdjacentRepeats) {
    // tnUriage appears three times and rnUriage twice because they alternate; a repeat is dropped
    // only when it directly follows its equal.
    EXPECT_EQ(Keywords(CategoryCompletionRows(-1)),
              (std::vector<std::string>{"CheckChumoku", "SetChumoku", "ResetChumoku", "ResetChumokuAll",
                                        "ReadZaimuData", "tnUriage", "rnUriage", "tnUriage", "rnUriage", "tnUriage",
                                        "ReadSinyoData", "snKaizan", "snUrizan", "snTaishakuBairitu", "TradeSign",
                                        "snLastDataNo", "snSinyoData"}));
    const std::vector<std::string> all = Keywords(CategoryCompletionRows(AllKeywordsItem));
    EXPECT_EQ(all.size(), 413u);
    // Look-up finds three entries for Ref, yet one row is left, while MarketPos keeps two. A
    // change that removed every duplicate would break the second count.
    EXPECT_EQ(std::count(all.begin(), all.end(), "Ref"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "MarketPos"), 2);
    EXPECT_EQ(std::count(all.begin(), all.end(), "CalcAV"), 1);
    // A category shows its own entry of a repeated keyword.
    const std::vector<TCompletionRow> indicators = CategoryCompletionRows(16);
    ASSERT_FALSE(indicators.empty());
    EXPECT_EQ(indicators.front().Keyword, "CalcAV");
    // The row carries the syntax of entry 48, although the help topic for CalcAV is 47. The
    // listing must not fetch its texts by name, which would give the first entry.
    EXPECT_EQ(indicators.front().Syntax, EntryNumbered(48).Syntax);
}

TEST(MacroKeywordTableTest, ActivationListsTheEditorKeywordsTheTableKnows) {
    const std::vector<std::string> editor = MacroEditorKeywords();
    ASSERT_EQ(editor.size(), 655u);
    EXPECT_EQ(editor.front(), "{$defend}");
    EXPECT_EQ(editor.back(), "Yobine");
    const std::vector<TCompletionRow> rows = ActivationCompletionRows(false);
    EXPECT_EQ(rows.size(), 370u);
    EXPECT_EQ(rows.front().Keyword, "{$DefEnd}");  // "{$defend}" found as the table writes it
    // With true, the list has a row for each of the 655 editor keywords, 285 more than the plain
    // list; a name without a table entry gets empty texts.
    const std::vector<TCompletionRow> developer = ActivationCompletionRows(true);
    ASSERT_EQ(developer.size(), 655u);
    const auto baibai = std::find_if(developer.begin(), developer.end(),
                                     [](const TCompletionRow& r) { return r.Keyword == "Baibaitani"; });
    ASSERT_NE(baibai, developer.end());
    EXPECT_TRUE(baibai->Syntax.empty());
    EXPECT_TRUE(baibai->Description.empty());
}

TEST(MacroKeywordTableTest, LookUpIgnoresCaseAndKeepsTheNameWhenMissing) {
    TKeywordEntry e;
    ASSERT_TRUE(FindKeywordEntry("plot3d", e));
    EXPECT_EQ(e.Keyword, "Plot3D");
    EXPECT_EQ(e.Number, 235);
    ASSERT_TRUE(FindKeywordEntry("REF", e));
    EXPECT_EQ(e.Number, 248);  // the first of three
    // The same variable still holds the REF entry, so a miss has to overwrite the old fields and
    // not just return false.
    EXPECT_FALSE(FindKeywordEntry("CS_BOLLI", e));
    EXPECT_EQ(e.Keyword, "CS_BOLLI");
    EXPECT_TRUE(e.Syntax.empty());
    EXPECT_TRUE(e.Description.empty());
}

TEST(MacroKeywordTableTest, HelpTopics) {
    // A known name gives its entry number as the topic, in either case of letters. The empty name
    // and the unknown CS_BOLLI both fall back to 910.
    const std::pair<const char*, int32_t> cases[] = {
        {"CalcAV", 47},    {"Debug", 422},    {"debug", 422},      {"", 910},
        {"KabuIdo1", 161}, {"UserSisu1", 353}, {"CrossSisuIn", 84}, {"CS_BOLLI", 910},
    };
    for (const auto& [name, topic] : cases) EXPECT_EQ(KeywordHelpTopic(name), topic) << name;
}

TEST(MacroKeywordTableTest, CompletionStartsAtTheFirstKeywordOfTheLetter) {
    EXPECT_EQ(std::string(MacroEditorKeywordList[CompletionTopRowFor("p")]), "ParabolicIn");
    EXPECT_EQ(std::string(MacroEditorKeywordList[CompletionTopRowFor("C")]), "CalcAV");
    // Row 0 is the answer for "{" and also for empty text or a character that starts no keyword,
    // so a caller cannot tell a miss from a match on the first row.
    EXPECT_EQ(CompletionTopRowFor("{"), 0);
    EXPECT_EQ(CompletionTopRowFor(""), 0);
    EXPECT_EQ(CompletionTopRowFor("#"), 0);
}
