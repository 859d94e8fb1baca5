#pragma once
// The words of the macro language as the editor helps with them: the keyword table (each
// keyword with a usage line, a one-line description, a category and its help topic
// number), the names the editor colours as keywords, and the listings of the completion
// window built from both.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int MacroKeywordCount = 422;
constexpr int MacroEditorKeywordCount = 655;
extern const char* const MacroKeywordTable[MacroKeywordCount];
// Sorted without regard to case, as the editor control keeps it.
extern const char* const MacroEditorKeywordList[MacroEditorKeywordCount];
// The editor control's Keywords.
std::vector<std::string> MacroEditorKeywords();

// The completion window's category items: item k lists category k + 1, the last one
// ("キーワードの全リスト") every entry.
constexpr int KeywordCategoryItemCount = 20;
constexpr int AllKeywordsItem = KeywordCategoryItemCount - 1;
extern const char* const KeywordCategoryItems[KeywordCategoryItemCount];
// The help topic of the keyword list.
constexpr int32_t KeywordListTopic = 910;

struct TKeywordEntry {
    int32_t Number = 0;
    int32_t Category = 0;
    std::string Keyword;
    std::string Syntax;
    std::string Description;
};

// Splits an entry: number (characters 1-3), category (5-6), then keyword, syntax and
// description at the first two backslashes after character 7. A backslash inside an
// example ends the syntax there; a missing one leaves the left part empty.
TKeywordEntry ParseKeywordEntry(std::string_view text);
// The first entry whose keyword equals name without regard to (ASCII) case. Not found:
// false, Keyword the name, Syntax and Description empty.
bool FindKeywordEntry(std::string_view name, TKeywordEntry& found);

struct TCompletionRow {
    std::string Keyword;
    std::string Syntax;
    std::string Description;
};
// The listing on activation: the editor keywords that the table knows, in the editor's
// order; a developer run lists the unknown ones too, with empty texts.
std::vector<TCompletionRow> ActivationCompletionRows(bool developer);
// The listing of a category item (item < 0: typed text, category 0). An entry is left out
// when its keyword repeats that of the row listed just before it.
std::vector<TCompletionRow> CategoryCompletionRows(int item);

// The help topic of a name (F2 in the completion window): the first entry with that
// keyword; else the first but the last entry whose keyword and the name contain one
// another and start alike; else the keyword list.
int32_t KeywordHelpTopic(std::string_view name);

// The help topic of F1 and F2 in the editor: a keyword's own entry, except that the
// financial built-ins and words without an entry follow their prefix (TN 400, RN 401, TN
// with YOSO 402, RN with YOSO 403, PL 404, BS 405, CF 406); then KeywordHelpTopic.
int32_t EditorHelpTopic(std::string_view word);
// The word F1 looks up at a byte column of a row: letters, digits, "$", "{" and "}",
// reaching left from the character before the column when that is one of them.
std::string HelpWordAt(std::string_view row, int32_t column);

// The row the completion window scrolls to first: the index of the first editor keyword
// that begins with the first character of prefix (case ignored); 0 without.
int32_t CompletionTopRowFor(std::string_view prefix);
