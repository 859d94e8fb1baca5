/*
 * Reads the keyword table and answers the editor's questions about it: completion rows, help
 * topics and the word at the caret. ParseKeywordEntry splits one table line, and the searches call
 * it afresh for entry after entry, so no parsed result is kept. EditorHelpTopic takes a word
 * through FindKeywordEntry, the financial prefixes and KeywordHelpTopic, in that order. Searches
 * by name ignore case.
 */
#include "macroui/macro_keywords.h"

#include "core/text_parse.h"
#include "macro/extlib/margin_finance_builtins.h"
#include "platform/text_codec.h"

// The order is tied to the table: CategoryCompletionRows reads item 0 as category 1, item 1 as
// category 2 and so on, so moving a caption changes the keywords listed under it.
const char* const KeywordCategoryItems[KeywordCategoryItemCount] = {
    "予約語・演算子", "グローバル変数",   "実行条件",         "色定数",
    "数値関数",       "文字列関数",       "配列・行列操作関数", "統計関数",
    "描画(音)関数",   "出力関数・デバッグ", "日付時刻関数",     "ファイル操作関数",
    "ダイアログ関数", "株価・指数定数",   "株価関数",         "株価転換関数",
    "指数関数",       "取引関数",         "株価・指数の参照関数", "キーワードの全リスト",
};

std::vector<std::string> MacroEditorKeywords() {
    return std::vector<std::string>(MacroEditorKeywordList, MacroEditorKeywordList + MacroEditorKeywordCount);
}

namespace {

// The text before the first backslash and the text after it; without one, an empty left
// part and the whole text.
void SplitAtBackslash(std::string_view text, std::string& left, std::string_view& right) {
    // text is a copy of the view, so a caller may pass the same variable as text and right, as
    // ParseKeywordEntry does.
    const std::size_t cut = text.find('\\');
    if (cut == std::string_view::npos) {
        left.clear();
        right = text;
        return;
    }
    left.assign(text.substr(0, cut));
    right = text.substr(cut + 1);
}

// string_view::substr throws when from lies beyond the end; a text that is too short gives an
// empty view here instead.
std::string_view Chars(std::string_view text, std::size_t from, std::size_t count) {
    return from < text.size() ? text.substr(from, count) : std::string_view();
}

TCompletionRow RowOf(const TKeywordEntry& e) { return {e.Keyword, e.Syntax, e.Description}; }

}  // namespace

// "123 05 Abc\Abc(x)\Text" gives Number 123, Category 5, Keyword "Abc", Syntax "Abc(x)" and
// Description "Text"; the characters at 3 and 6 are skipped. With a single backslash, as in
// "Abc\Text", Syntax stays empty and "Text" is the description.
TKeywordEntry ParseKeywordEntry(std::string_view text) {
    TKeywordEntry e;
    if (text.empty()) return e;
    e.Number = TextToInt(Chars(text, 0, 3));
    e.Category = TextToInt(Chars(text, 4, 2));
    std::string_view rest = Chars(text, 7, std::string_view::npos);
    SplitAtBackslash(rest, e.Keyword, rest);
    SplitAtBackslash(rest, e.Syntax, rest);
    e.Description.assign(rest);
    return e;
}

bool FindKeywordEntry(std::string_view name, TKeywordEntry& found) {
    const std::string upper = Cp932Upper(name);
    for (const char* text : MacroKeywordTable) {
        TKeywordEntry e = ParseKeywordEntry(text);
        if (Cp932Upper(e.Keyword) == upper) {
            found = std::move(e);
            return true;
        }
    }
    // On a miss, found still carries the requested name, so EditorHelpTopic can use entry.Keyword
    // either way.
    found = TKeywordEntry();
    found.Keyword.assign(name);
    return false;
}

std::vector<TCompletionRow> ActivationCompletionRows(bool developer) {
    std::vector<TCompletionRow> rows;
    for (const char* name : MacroEditorKeywordList) {
        if (*name == '\0') continue;
        TKeywordEntry e;
        // A listed name without a table entry is shown only to a developer, with empty syntax and
        // description.
        if (FindKeywordEntry(name, e)) rows.push_back(RowOf(e));
        else if (developer) rows.push_back({name, std::string(), std::string()});
    }
    return rows;
}

std::vector<TCompletionRow> CategoryCompletionRows(int item) {
    const int32_t category = item < 0 ? 0 : item + 1;
    std::vector<TCompletionRow> rows;
    std::string previous;
    for (const char* text : MacroKeywordTable) {
        TKeywordEntry e = ParseKeywordEntry(text);
        // Compares with the last row listed, so same-named entries in succession give one row,
        // even with entries of other categories between them.
        if (e.Keyword == previous) continue;
        if (item != AllKeywordsItem && e.Category != category) continue;
        previous = e.Keyword;
        rows.push_back(RowOf(e));
    }
    return rows;
}

int32_t KeywordHelpTopic(std::string_view name) {
    const std::string upper = Cp932Upper(name);
    for (const char* text : MacroKeywordTable) {
        const TKeywordEntry e = ParseKeywordEntry(text);
        if (Cp932Upper(e.Keyword) == upper) return e.Number;
    }
    for (int i = 0; i + 1 < MacroKeywordCount; ++i) {
        const TKeywordEntry e = ParseKeywordEntry(MacroKeywordTable[i]);
        // An empty string is found in any text, so it must not take part in the containment test.
        if (e.Keyword.empty() || upper.empty()) continue;
        const std::string key = Cp932Upper(e.Keyword);
        // One name must contain the other and both must start alike: "PLOTX" fits a keyword PLOT,
        // "LOT" does not. The first fit in table order wins.
        const bool related = upper.find(key) != std::string::npos || key.find(upper) != std::string::npos;
        if (related && upper[0] == key[0]) return e.Number;
    }
    return KeywordListTopic;
}

namespace {

bool IsHelpWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '$' || c == '{' ||
           c == '}';
}

// The topic a financial prefix gives, 0 for none.
int32_t FinancialPrefixTopic(const std::string& upper) {
    const std::string prefix = upper.substr(0, 2);
    const bool yoso = upper.find("YOSO") != std::string::npos;
    if (prefix == "TN") return yoso ? 402 : 400;
    if (prefix == "RN") return yoso ? 403 : 401;
    // With YOSO in the name, PL, BS and CF give no topic, and EditorHelpTopic goes on to the
    // general search.
    if (yoso) return 0;
    if (prefix == "PL") return 404;
    if (prefix == "BS") return 405;
    if (prefix == "CF") return 406;
    return 0;
}

}  // namespace

int32_t EditorHelpTopic(std::string_view word) {
    const std::string upper = Cp932Upper(word);
    TKeywordEntry entry;
    const bool exact = FindKeywordEntry(word, entry);
    // A keyword of its own that is no financial built-in (Plot3D) keeps its entry.
    const bool financial = FindMarginFinanceBuiltin(entry.Keyword) != nullptr ||
                           FindMarginFinanceBuiltin(std::string(word)) != nullptr;
    if (exact && !financial) return entry.Number;
    // Financial built-ins and words without an exact entry get here, so an unknown word starting
    // with PL and lacking YOSO gives 404. A result of 0 falls through.
    if (const int32_t topic = FinancialPrefixTopic(upper)) return topic;
    return KeywordHelpTopic(word);
}

// Unlike in HintWordAt, the step left passes digits and the caret may stand at the very end:
// "Ma25" with column 4 gives "Ma25".
std::string HelpWordAt(std::string_view row, int32_t column) {
    const int32_t length = static_cast<int32_t>(row.size());
    if (column < 0 || column > length) return {};
    int32_t start = column;
    if (column > 0 && IsHelpWordChar(row[static_cast<size_t>(column - 1)])) {
        start = column - 1;
        while (start > 0 && IsHelpWordChar(row[static_cast<size_t>(start - 1)])) --start;
    }
    int32_t end = start;
    while (end < length && IsHelpWordChar(row[static_cast<size_t>(end)])) ++end;
    return std::string(row.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

int32_t CompletionTopRowFor(std::string_view prefix) {
    if (prefix.empty()) return 0;
    const char first = Cp932Upper(prefix.substr(0, 1))[0];
    for (int i = 0; i < MacroEditorKeywordCount; ++i) {
        // The one-byte view also works for an empty name, where it covers the terminating zero.
        // The result is a position in MacroEditorKeywordList.
        if (Cp932Upper(std::string_view(MacroEditorKeywordList[i], 1))[0] == first) return i;
    }
    return 0;
}
