/*
 * Turns a run's variables and settings into the texts of the debugger's tree and of the editor's
 * click hint. For the tree, VariableTreeNodes walks the variable table of a paused run, lets
 * VariableNode expand arrays and keyed elements recursively, and appends the lines of
 * ConditionNodeTexts. For the hint, HintWordAt cuts a word out of a row, and EditorHintFor tries
 * it as a number, then as a keyword, then as a global variable. The conditions come from the
 * global MainState and Settings, not from the interpreter.
 */
#include "macroui/macro_debug_views.h"

#include "core/number_format.h"
#include "core/sjis_text.h"
#include "data/price_model.h"
#include "macro/biml.h"
#include "macro/macro_variables.h"
#include "macroui/macro_keywords.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/settings_record.h"

#include <algorithm>

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBrace(char c) { return c == '$' || c == '{' || c == '}'; }
bool IsHintWordChar(char c) { return IsLetter(c) || IsDigit(c) || IsBrace(c); }

std::string OnOff(bool on) { return on ? "ON" : "Off"; }

// Empty without price data or for a bar outside 0..MaxBarCount; the condition line then keeps its
// label and shows no date.
std::string BarDateText(int32_t bar) {
    if (KabukaData == nullptr || bar < 0 || bar > MaxBarCount) return {};
    return std::string(KabukaData->Rec[bar].Date.View());
}

// An element's value in the hint: its text, or its number when the text is empty.
std::string ElementHintValue(TVariable& element) {
    // Blanks alone count as no text, so such an element shows its number. The number passes
    // through float, which leaves about seven significant digits.
    const std::string text(TrimBlanks(element.AsString()));
    return text.empty() ? NumToText(static_cast<float>(element.AsNumber())) : text;
}

std::string ArrayHintText(const std::string& name, TVariable& variable, int32_t arrayNum) {
    const int32_t n = variable.ArrayCount();
    int32_t m = 0;
    // The second element decides the dimension: if element 1 of a 50-element array holds 3
    // elements, the heading reads "50 * 3". An array of one element is headed as one-dimensional
    // whatever it holds.
    if (n >= 2)
        if (TVariable* second = variable.ElementAt(1)) m = second->ArrayCount();
    std::string text = m > 0 ? "2次元配列 : 要素数 = " + std::to_string(n) + " * " + std::to_string(m)
                             : "1次元配列 : 要素数 = " + std::to_string(n);
    // An array longer than arrayNum shows only its last ten elements: n = 50 with arrayNum = 20
    // lists 40 to 49, with arrayNum = 100 all 50. The max keeps the start at 0 when n is below 10.
    const int32_t first = arrayNum >= n ? 0 : std::max(0, n - 10);
    for (int32_t i = first; i < n; ++i) {
        TVariable* element = variable.ElementAt(i);
        if (element == nullptr) break;
        text += "\r\n" + name + "[" + std::to_string(i) + "] = " + ElementHintValue(*element);
    }
    return text;
}

}  // namespace

// The same arrayNum limits each level, and 0 or less lists no children. DisplayText runs before
// the try block: if it throws for a child, the parent's catch ends the parent's listing but keeps
// the children already added; for the top node the exception reaches the caller.
TVarTreeNode VariableNode(const std::string& name, TVariable& variable, int32_t arrayNum) {
    TVarTreeNode node{name + " = " + variable.DisplayText(), {}};
    try {
        const int32_t n = std::min(std::max(0, arrayNum), variable.ArrayCount());
        for (int32_t i = 0; i < n; ++i) {
            TVariable* element = variable.ElementAt(i);
            if (element == nullptr) break;
            node.Children.push_back(VariableNode(name + "[" + std::to_string(i) + "]", *element, arrayNum));
        }
        const int32_t keys = std::min(std::max(0, arrayNum), variable.KeyCount());
        for (int32_t i = 0; i < keys && variable.Keys; ++i) {
            const std::string key = variable.Keys->Strings(i);
            if (TVariable* element = variable.FindKey(key))
                node.Children.push_back(VariableNode(name + "{" + key + "}", *element, arrayNum));
        }
    } catch (...) {
        // What was listed stays.
    }
    return node;
}

std::vector<TVarTreeNode> VariableTreeNodes(const TBaseBiML& interpreter, int32_t arrayNum) {
    std::vector<TVarTreeNode> nodes;
    TVarTable* table = interpreter.VarTable();
    if (interpreter.Status() != TBaseBiML::rsPaused || table == nullptr) return nodes;
    nodes.push_back({"＜変数ﾃﾞｰﾀ＞", {}});
    auto addAll = [&](const TVarStrings& names) {
        for (int32_t i = 0; i < names.Count(); ++i) {
            const std::string name = names.Strings(i);
            if (TVariable* variable = table->FindVar(name)) nodes.push_back(VariableNode(name, *variable, arrayNum));
        }
    };
    addAll(*table);
    // The scope supplies only names; the variables are again fetched with table->FindVar, and a
    // name it returns null for is left out.
    if (const TVarStrings* scope = table->CurrentScope()) addAll(*scope);
    for (std::string& line : ConditionNodeTexts()) nodes.push_back({std::move(line), {}});
    return nodes;
}

std::vector<std::string> ConditionNodeTexts() {
    const TMainState& m = MainState;
    const TMacroRunState& r = m.MacroRunState;
    std::vector<std::string> lines{"＜実行条件＞"};
    // At most one period line appears: a nonzero CalcPriod wins, and the simulation period is
    // shown only for MacroKind 3 while CalcPriod is 0.
    if (r.CalcPriod != 0)
        lines.push_back("SisuPriod= " + std::to_string(r.CalcPriod));
    else if (m.MacroKind == 3 && Settings.SimCalcPriod != 0)
        lines.push_back("SimPriod = " + std::to_string(Settings.SimCalcPriod));
    lines.push_back("StartDno= " + std::to_string(m.DispStartDno));
    lines.push_back(" 〃日付 = " + BarDateText(m.DispStartDno));
    lines.push_back("EndDno  = " + std::to_string(m.DispEndDno));
    lines.push_back(" 〃日付 = " + BarDateText(m.DispEndDno));
    lines.push_back("OrgAllChart = " + OnOff(r.OrgAllChart));
    if (r.OrgAllChart) {
        lines.push_back("OrgChart    = " + OnOff(r.OrgChart));
        lines.push_back("OrgIdoHeikin= " + OnOff(r.OrgIdoHeikin));
    }
    return lines;
}

// In "Ma25 := 1" a caret at column 2 or 3 gives "Ma25". At column 4 the left neighbour is the 5,
// the 2 before it stops the step left, and the word is just "5". Without a word character on its
// left the word starts at the caret and may come out empty.
std::string HintWordAt(const std::string& row, int32_t column) {
    const int32_t length = static_cast<int32_t>(row.size());
    // These bounds also keep at(column - 1) inside the row.
    if (column <= 0 || column >= length - 1) return {};
    auto at = [&](int32_t i) { return row[static_cast<size_t>(i)]; };
    int32_t start = column;
    if (IsHintWordChar(at(column - 1))) {
        // The step left passes letters and the brace characters, never digits.
        start = column - 1;
        while (start > 0 && (IsLetter(at(start - 1)) || IsBrace(at(start - 1)))) --start;
    }
    int32_t end = start;
    while (end < length && IsHintWordChar(at(end))) ++end;
    return row.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

TEditorHint EditorHintFor(const std::string& word, bool dispHint, bool debugValid, TBaseBiML* interpreter,
                          int32_t arrayNum) {
    if (word.empty()) return {};
    try {
        if (std::all_of(word.begin(), word.end(), IsDigit)) return {true, "< " + word + " >"};
        TKeywordEntry entry;
        // A keyword hides a variable of the same name, even when dispHint is off and the hint
        // stays empty.
        if (FindKeywordEntry(word, entry)) {
            if (!dispHint) return {};
            if (entry.Syntax.empty()) return {true, entry.Keyword + " = " + entry.Description};
            return {true, entry.Keyword + " = " + entry.Description + " (ex. " + entry.Syntax + ")"};
        }
        TVarTable* table = interpreter != nullptr ? interpreter->VarTable() : nullptr;
        if (!debugValid || table == nullptr) return {};
        // Both sides are upper-cased, so the case typed in the editor does not matter; the hint
        // shows the name as the table spells it.
        const std::string wanted = Cp932Upper(word);
        for (int32_t i = 0; i < table->Count(); ++i) {
            const std::string name = table->Strings(i);
            if (Cp932Upper(name) != wanted) continue;
            TVariable* variable = table->Variable(i);
            if (variable == nullptr) break;
            if (variable->ArrayCount() > 0) return {true, ArrayHintText(name, *variable, arrayNum)};
            return {true, name + " = " + variable->DisplayText()};
        }
        // Reached when no name in the table matches or the match has no variable. The running
        // function's own scope is not searched here, although the tree lists it.
        return {true, word + " = < Not excution >"};
    } catch (...) {
        return {};
    }
}
