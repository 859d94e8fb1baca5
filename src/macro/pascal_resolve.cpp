// Identifier resolution of the Pascal-style analyser: after the whole text is read, every
// plain name becomes a local variable, a global variable or a function.
#include <string>

#include "macro/macro_func_table.h"
#include "macro/macro_lexer.h"
#include "macro/macro_sorted_strings.h"
#include "macro/macro_variables.h"
#include "macro/pascal_parser.h"

namespace {

class TNameList : public TSortedStrings<uint8_t> {
public:
    using TSortedStrings<uint8_t>::TSortedStrings;
    void Add(const std::string& name) { AddEntry(name, 0); }
    bool Has(const std::string& name) const { return IndexOf(name) >= 0; }
    // The spelling the name was first added with, or none.
    const std::string* Spelling(const std::string& name) const {
        const int32_t at = IndexOf(name);
        return at >= 0 ? &Strings(at) : nullptr;
    }
};

void AddNames(TNameList& list, const TVarStrings* names) {
    if (!names) return;
    for (int32_t i = 0; i < names->Count(); ++i) list.Add(names->Strings(i));
}

struct TResolver {
    TNameList& Globals;
    TNameList* Locals;  // none in the main program
    const TFuncTable& Functions;

    void Token(TToken& token) const {
        if ((token.Kind == 'V' || token.Kind == 'A') && token.Code == 'g') {
            Globals.Add(token.Text);
            return;
        }
        if ((token.Kind == 'V' || token.Kind == 'A') && token.Code == 'l') {
            if (Locals) Locals->Add(token.Text);
            return;
        }
        if (token.Kind != 'I' && !(token.Kind == 'A' && token.Code == 0)) return;
        if (const std::string* spelling = Locals ? Locals->Spelling(token.Text) : nullptr) {
            if (token.Kind == 'I') token.Kind = 'V';
            token.Code = 'l';
            // Written as the call's scope will hold it (result as Result): its look-up
            // then matches byte for byte.
            token.Text = *spelling;
        } else if (Globals.Has(token.Text)) {
            if (token.Kind == 'I') token.Kind = 'V';
            token.Code = 'g';
        } else if (Functions.IndexOf(token.Text) >= 0) {
            token.Kind = 'F';
            token.Code = '0';
        } else {
            // Looked up when run: an undeclared name fails then.
            if (token.Kind == 'I') token.Kind = 'V';
            token.Code = 'g';
        }
    }

    // In order: statement children recursively, the tokens of expressions, declarations
    // and parameter lists. Trees are as deep as the statements the analyser accepted.
    void Walk(TNode* node) const {
        if (!node) return;
        if (node->HoldsTokens()) {
            for (auto& token : node->Tokens) Token(*token);
            return;
        }
        for (auto& child : node->Children) Walk(child.get());
    }
};

}  // namespace

void TSyntaxP::Resolve(TNode* root, TVarTable* vars) {
    const bool caseSensitive = FLexer.Option(0) != 0;
    TNameList globals(caseSensitive);
    globals.Add(FLexer.OptionText(0));
    if (vars) {
        AddNames(globals, vars);
        AddNames(globals, vars->CurrentScope());
    }
    TResolver main{globals, nullptr, *FuncTable};
    main.Walk(root);
    for (int32_t i = 0; i < FuncTable->Count(); ++i) {
        TNode* function = FuncTable->Node(i);
        if (!function) continue;
        TNameList locals(caseSensitive);
        locals.Add(FLexer.OptionText(1));
        if (!FLexer.OptionText(2).empty()) locals.Add(FLexer.OptionText(2));
        TResolver inner{globals, &locals, *FuncTable};
        inner.Walk(function);
    }
}
