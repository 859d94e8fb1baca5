#pragma once
// What the macro editor's debugger shows, as texts: the nodes of the variable tree (a
// variable, its listed elements, the execution conditions of the run) and the hint the
// editor shows for the word under a click (a keyword's help, or a variable's value while
// a run is paused).
#include <cstdint>
#include <string>
#include <vector>

class TBaseBiML;
class TVariable;

// One node of the variable tree with its children.
struct TVarTreeNode {
    std::string Text;
    std::vector<TVarTreeNode> Children;
};

// name + " = " + the value as the debugger shows it, with the first arrayNum indexed and
// the first arrayNum keyed elements as children (recursively, named name[i] and name{key}).
TVarTreeNode VariableNode(const std::string& name, TVariable& variable, int32_t arrayNum);
// The top level of the tree of a paused run: "＜変数ﾃﾞｰﾀ＞", the global variables in the
// table's order, those of the running macro function, then the condition lines. Empty
// when the interpreter is not paused.
std::vector<TVarTreeNode> VariableTreeNodes(const TBaseBiML& interpreter, int32_t arrayNum);
// "＜実行条件＞" and the run's execution conditions, one line each.
std::vector<std::string> ConditionNodeTexts();

// The word the editor hint looks at: row is the caret row with its line break, column the
// caret's byte column. Empty when there is none.
std::string HintWordAt(const std::string& row, int32_t column);

struct TEditorHint {
    bool On = false;
    std::string Text;  // lines separated by "\r\n"
};
// The hint for a word: digits as "< 12 >", a keyword's help when dispHint, else (with a
// valid debug result and a paused run's variables) the global variable's value.
TEditorHint EditorHintFor(const std::string& word, bool dispHint, bool debugValid, TBaseBiML* interpreter,
                          int32_t arrayNum);
