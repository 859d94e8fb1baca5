// Evaluation of the postfix tokens of expression, declaration and parameter nodes: one
// token per step on the value stack.
#include <algorithm>
#include <optional>

#include "state/string_list.h"
#include "macro/macro_args.h"
#include "macro/macro_errors.h"
#include "macro/macro_eval.h"
#include "macro/macro_exec.h"
#include "macro/macro_func_table.h"
#include "macro/macro_lexer.h"

namespace {

// The token's text goes in front of this one, so the message reads as the name followed by the
// complaint; the two texts below stand alone.
const char* const NotDefinedText = "が定義されていません";
const char* const NotAVariableText = "変数や配列要素以外に代入しようとしています";
const char* const NotANumberText = "数値型に変換できません";

// The index of the token that closes the construct opened before from (nested openers
// counted), or the token count when there is none.
int32_t FindClosing(const TNode* node, int32_t from, char opener, char closer) {
    int32_t depth = 0;
    for (int32_t i = from; i < node->Count(); ++i) {
        const TToken* token = node->Token(i);
        // Codes are compared for operator tokens alone: a token of another kind may carry the same
        // letter as its code and must not change the depth.
        if (token->Kind != 'O') continue;
        if (token->Code == opener) {
            ++depth;
        } else if (token->Code == closer) {
            // For "? x ? y ; z : w ;" searched from just after the first "?", the inner "?" raises
            // depth to 1, its ";" lowers it to 0, and the second ";" is the one returned.
            if (depth == 0) return i;
            --depth;
        }
    }
    // Callers that step past the closing token add 1 to this and so clamp the sum back to the
    // token count.
    return node->Count();
}

// Null stands for no argument list, an index out of range or a hole. An argument stored in place
// is given a variable by Get, and the list goes on owning what is returned.
TValue* ArgumentAt(TVariable* arguments, int64_t i) {
    TElementList* list = arguments ? arguments->ElementList() : nullptr;
    return list ? list->Get(i) : nullptr;
}

}  // namespace

// Variables, elements and literals advance State here, after they have been evaluated. Calls and
// operators set State themselves, because a macro call moves on to another node and a conditional
// may jump.
void TExec::EvalToken(TToken* token) {
    switch (token->Kind) {
        case 'V':
            Values.PushNamed(LookupVariable(token));
            ++State;
            break;
        case 'A':
            EvalElement(token, LookupVariable(token));
            ++State;
            break;
        case 'N':
        case 'S':
            EvalLiteral(token);
            ++State;
            break;
        case 'F':
            EvalCall(token, Node->TokenState(State));
            break;
        case 'O':
        case 'D':
            EvalOperator(token);
            break;
        default:
            RaiseAt(token->Text + NotDefinedText, token);
    }
}

// ---------------------------------------------------------------------------------------
// Variables and elements

TVariable* TExec::FindVariable(TToken* token) {
    const bool declaring = Node->NodeType == TNode::ntVar || Node->NodeType == TNode::ntParam;
    if (token->Code == 'l') {
        TVarStrings* scope = Vars->CurrentScope();
        // The use of scope right after this relies on RaiseAt not returning.
        if (!scope) RaiseAt("メインルーチンで局所変数を使用しています", token);
        TVariable* variable = scope->LookupHinted(token->Text, declaring, Node->TokenState(State).NameHint);
        if (!variable) RaiseAt(token->Text + NotDefinedText, token);
        return variable;
    }
    TTokenState& state = Node->TokenState(State);
    bool ref = false;
    TVariable* variable = Vars->Lookup(token->Text, &ref, false, declaring);
    if (!variable) {
        // The cached pointer is dropped before raising, so a failed lookup leaves no old variable
        // behind on the token.
        token->CacheVariable = nullptr;
        RaiseAt(token->Text + NotDefinedText, token);
    }
    // A variable reached through a reference is not cached. For the others the list's change count
    // is stored along with the pointer, which ties the cached variable to the list as it was at
    // this lookup.
    token->CacheVariable = ref ? nullptr : variable;
    state.VarChangeCount = Vars->ChangeCount();
    return variable;
}

// Walks from the variable inwards, taking one subscript a round, first written first. A negative
// link means more subscripts of the same element follow; zero or a positive link ends the walk.
// With a positive link only the top entry is taken, since the entries joined to it belong to
// something else.
void TExec::EvalElement(TToken* token, TVariable* variable) {
    if (Values.Empty()) RaiseAt("配列の添字が無いようです", token);
    // The variable is held while subscripts are released, whatever they were. Releasing
    // a key frees nothing else, so a key taken without releasing others needs no hold.
    TVarPtr hold;
    if (!Values.TopIsKey() || Values.TopLink() > 0) hold = variable->weak_from_this().lock();
    TVariable* element = variable;
    int32_t link = 0;
    do {
        link = Values.TopLink();
        TVItem subscript = link < 1 ? Values.PopFirst() : Values.Pop();
        if (subscript.IsKey()) {
            // TextRef may answer with a reference into store, so store has to live as long as key
            // is in use.
            std::string store;
            const std::string& key = subscript.Value()->TextRef(store);
            bool created = false;
            const TVarPtr& keyed = element->KeyElementAccess(key, created);
            element = keyed.get();
            // Only a key that this very access added is recorded, with its variable and its name;
            // a key that was there before is not.
            if (created) TempKeys.push_back(TTempKey{keyed, key});
            if (link >= 0) {
                // The last subscript: only the key goes now, and the list stays as it is.
                Values.PushVariable(keyed);
                return;
            }
        } else {
            int64_t index = 0;
            try {
                // AsInteger rounds halves to the even neighbour, so a subscript of 2.5 reads
                // element 2 and 3.5 reads element 4. The range check comes after rounding: -0.5
                // becomes 0 and passes, while -0.6 becomes -1 and is refused.
                index = subscript.Value()->AsInteger();
            } catch (const EExecError&) {
                RaiseAt("整数に変換できません:配列の添字", token);
            }
            if (index < 0 || index > MaxElementIndex) RaiseAt("負の数、または大きすぎる数です:配列の添字", token);
            element = element->ElementAt(index);
        }
        // The hold moves one level in before the next subscript is released. The new handle is
        // taken before the assignment lets go of the old one, so the element cannot vanish between
        // the two.
        hold = element->weak_from_this().lock();
    } while (link < 0);
    Values.PushVariable(element);
}

// The cast rests on the stack's tag: an entry marked as a variable holds a TVariable.
TVariable* TExec::TopVariable(TToken* token) {
    if (!Values.TopIsVariable()) RaiseAt(NotAVariableText, token);
    return static_cast<TVariable*>(Values.Top());
}

// ---------------------------------------------------------------------------------------
// Literals, constants and calls

void TExec::EvalLiteral(TToken* token) {
    // A literal is parsed on its first evaluation and its constant is kept on the token. If
    // parsing fails nothing is cached, so the same error comes up again at the next evaluation.
    if (!token->CacheConstant) {
        auto constant = std::make_unique<TConstant>();
        try {
            const TBaseParse& parser = Owner->ExecParser();
            if (token->Kind == 'N') {
                constant->SetNumber(parser.StrToNumber(token->Text));
            } else {
                std::string text;
                parser.UnquoteString(token->Text, text);
                constant->SetString(text);
            }
        } catch (const EExecError& error) {
            RaiseAt(error.what(), token);
        }
        token->CacheConstant = std::move(constant);
    }
    // The stack gets a plain pointer; the token goes on owning the constant and must outlive the
    // entry.
    Values.PushConstant(token->CacheConstant.get());
}

void TExec::ResolveFunction(TToken* token, TTokenState& state) {
    // 'S' has to count as a call with arguments too: a macro call whose function tree has gone
    // comes back here with its code already rewritten from '1' to 'S'.
    const bool withArgs = token->Code == '1' || token->Code == 'B' || token->Code == 'S';
    TFuncTable& table = Owner->ExecFuncTable();
    const int32_t index = table.IndexOf(token->Text);
    if (index < 0) RaiseAt(token->Text + NotDefinedText, token);
    switch (table.KindOf(index)) {
        case TFuncTable::fkConstant: {
            if (withArgs) RaiseAt("定数に引数は指定できません", token);
            // The token gets a copy of its own, empty when the table has no constant to give. With
            // the code 'c' EvalCall no longer asks the table, so a later change of the table's
            // constant does not reach this token.
            auto copy = std::make_unique<TConstant>();
            if (const TConstant* constant = table.Constant(index)) copy->Assign(*constant);
            token->CacheConstant = std::move(copy);
            token->Code = 'c';
            break;
        }
        case TFuncTable::fkMacroFunction:
            state.Function = table.Objects(index).Node;
            token->CacheNode = table.Node(index);
            token->Code = withArgs ? 'S' : 's';
            break;
        default:
            token->CacheHandler = table.Handler(index);
            token->Code = withArgs ? 'B' : 'b';
            break;
    }
}

// A constant is pushed and a built-in is run to its end within this one step. A macro function is
// merely entered: its scope and arguments are set up, the return position is saved, and Node and
// State are pointed at its first token for the steps that follow.
void TExec::EvalCall(TToken* token, TTokenState& state) {
    std::shared_ptr<TNode> function;
    const char first = token->Code;
    if (first == 's' || first == 'S') function = state.Function.lock();
    // First use, or a macro function whose old tree is gone: look the name up.
    if (first == '0' || first == '1' || ((first == 's' || first == 'S') && !function)) {
        ResolveFunction(token, state);
        function = state.Function.lock();
    }
    const char code = token->Code;
    if (code == 'c') {
        Values.PushConstant(token->CacheConstant.get());
        ++State;
        return;
    }
    const bool isMacro = code == 's' || code == 'S';
    // The lease is declared out here because a built-in's argument list must last until its
    // handler has returned. A macro function's list belongs to the scope pushed for it instead.
    std::optional<TBuiltinArgsLease> builtinArgs;
    TArgs* args = nullptr;
    if (isMacro) {
        if (!function) RaiseAt(token->Text + NotDefinedText, token);
        // A null scope means that the nesting limit is reached. This is found out before any
        // argument leaves the stack.
        args = Vars->PushScope();
        if (!args) RaiseAt("マクロ関数の呼び出し深さが制限を越えました", token);
    } else {
        builtinArgs.emplace(token->Text);
        args = builtinArgs->Args();
    }
    if ((code == 'B' || code == 'S') && !Values.Empty()) {
        // The group's first member comes off first: arguments arrive in source order.
        int32_t link = 0;
        do {
            // The link is read before the pop, which removes the entry it describes. For f(1,2,3)
            // the rounds take 1, 2 and 3, and the zero link seen at 3 ends the loop.
            link = Values.TopLink();
            TVItem argument = Values.PopFirst();
            // A variable is passed as itself, not as a copy; that is what lets a reference
            // parameter find the caller's variable in EvalDeclaration.
            if (TVariable* variable = argument.Variable()) {
                args->AddArg(variable);
            } else if (!isMacro && args->AddScalarArg(*argument.Value())) {
                // A built-in's number or short text argument: kept in place, no variable made.
            } else if (TVariable* copy = args->AddArg()) {
                copy->Assign(*argument.Value());
            }
        } while (link != 0);
    }
    if (token->Trace) TraceCall(token, *args);

    if (!isMacro) {
        TVEntry entry;
        // The item owns the result while the handler runs, so a handler that raises does not leave
        // it without an owner. It reaches the stack through Take, once the handler has succeeded.
        entry.Value = Values.NewValue();
        TVItem result(&Values, std::move(entry));
        if (TBuiltinHandler handler = token->CacheHandler) {
            try {
                handler(Owner->ExecComponent(), args, result.Value());
            } catch (const EExecError& error) {
                RaiseAt(error.what(), token);
            }
        }
        if (token->Trace) token->Trace->Add("-- " + token->Text + ":" + result.Value()->DisplayText());
        Values.PushEntry(result.Take(), 0);
        ++State;
        return;
    }
    // State + 1 makes the caller resume behind the call token. ParamIndex and DeclBase go into the
    // call record because the parameter nodes of the called function use the same two fields.
    Frames.Push(TExecFrame{Node, State + 1});
    FCalls.push_back(TCallRecord{function, ParamIndex, DeclBase});
    Node = function.get();
    State = 0;
    TCallRecord& call = FCalls.back();
    call.Args = args;
    if (Node->Extra == 1) {
        const std::string& name = Owner->ExecParser().OptionText(2);
        if (!name.empty()) call.Result = Vars->GetVar(name);
    }
    // Read last, so that whatever GetVar did to the new scope is already contained in the count.
    call.ScopeChange = Vars->CurrentScope()->ChangeCount();
}

void TExec::TraceCall(TToken* token, TVariable& args) const {
    std::string line = "++ " + token->Text;
    const int32_t count = args.ArrayCount();
    if (count > 0) {
        line += '(';
        for (int32_t i = 0; i < count; ++i) {
            if (i > 0) line += ',';
            // A hole in the argument list prints as an undefined value, which keeps the later
            // arguments at their places in the traced text.
            TValue undefined;
            TValue* argument = ArgumentAt(&args, i);
            line += (argument ? argument : &undefined)->DisplayText();
        }
        line += ')';
    }
    token->Trace->Add(line);
}

// ---------------------------------------------------------------------------------------
// Operators and markers

void TExec::EvalOperator(TToken* token) {
    // Cases that leave the switch by break advance one token at the end. Those that jump set State
    // themselves and return.
    const char code = token->Code;
    switch (code) {
        // The comma and subscript markers compute nothing: the top value is popped and pushed
        // again in the matching form, and EvalCall and EvalElement later follow the links this
        // makes.
        case ',': {
            TVItem value = Values.Pop();
            Values.PushComma(std::move(value));
            break;
        }
        case '[': {
            TVItem value = Values.Pop();
            Values.PushSubscript(std::move(value));
            break;
        }
        case '{': {
            TVItem value = Values.Pop();
            TValue* text = value.Value();
            if (value.IsTemp() && text->Kind == TValue::vkText && !text->Elements && !text->Keys) {
                // A temporary text is the key as it stands: it is marked a key, not copied.
                text->Number = 0;
                text->Valid = TValue::ValidText;
                TVEntry entry = value.Take();
                entry.Tag = TVEntry::Key;
                Values.PushEntry(std::move(entry), 0);
            } else {
                // The popped value is still owned by the item, so its text can be read after the
                // key has been pushed.
                TValue* key = Values.NewValue();
                Values.PushKey(key);  // on the stack first, so that a failing text frees it
                std::string store;
                key->SetString(text->TextRef(store));
            }
            break;
        }
        case 'a':
        case 'o': {
            const bool truth = Values.Empty() ? false : Values.Top()->AsBoolean();
            if (truth == (code == 'o')) {
                // The left operand decides: the operator is applied to it and a stand-in
                // of the same truth, skipping the right operand.
                TValue* standIn = Values.NewValue();
                standIn->SetNumber(truth ? 1 : 0);
                Values.PushTemp(standIn);
                State = FindClosing(Node, State + 1, code, code == 'a' ? 'A' : 'O');
                return;
            }
            break;
        }
        // For the tokens c ? x ; y : numbered 0 to 5, a false c finds ";" at 3 and goes on at 4
        // with y. A true c goes on at 2 with x, and the ";" at 3 then finds ":" at 5 and continues
        // at 6.
        case '?': {
            bool truth = false;
            {
                TVItem condition = Values.Pop();
                truth = condition.Value()->AsBoolean();
            }
            if (!truth) {
                State = std::min(FindClosing(Node, State + 1, '?', ';') + 1, Node->Count());
                return;
            }
            break;
        }
        case ';':
            // Past the ":" of this conditional; conditionals nested in the else value
            // have their own.
            State = std::min(FindClosing(Node, State + 1, '?', ':') + 1, Node->Count());
            return;
        case ':':
            break;
        case '=':
            EvalAssignment(token, 0);
            break;
        case 'I':
        case 'D':
        case 'i':
        case 'd':
            EvalStep(token, code);
            break;
        case 'v':
        case 'r':
        case 'c':
            EvalDeclaration(token);
            break;
        default:
            if (IsUnaryOperator(code)) {
                if (Values.Empty()) Values.PushTemp(Values.NewValue());
                TValue* operand = Values.Top();
                // A temporary operand is overwritten with the result. A variable or constant must
                // keep its value, so there the result gets a new one.
                TValue* result = Values.TopIsTemp() ? operand : Values.NewValue();
                const TOperatorFault fault = ApplyUnaryOperator(code, *operand, *result);
                // The stack is put in order before a fault is raised, so that a newly made result
                // already has an owner.
                if (result != operand) Values.ReplaceTop(result);
                if (fault != TOperatorFault::None) RaiseAt(OperatorFaultText(fault), token);
            } else if (IsBinaryOperator(code)) {
                TValue* right = Values.TopOperand();
                if (code == '+' && LeftIsText() && AppendInPlace(*right)) return;
                const TVEntry& leftEntry = Values.LeftOperand();
                TValue* left = leftEntry.Value;
                // With a temporary on the left the result is written over the left operand, so
                // ApplyBinaryOperator has to cope with both being the same object. The right
                // operand is dropped only after it has been read.
                TValue* result = leftEntry.Tag == TVEntry::Temp ? left : Values.NewValue();
                const TOperatorFault fault = ApplyBinaryOperator(code, *left, *right, *result);
                Values.DropTop();
                if (result != left) Values.ReplaceTop(result);
                if (fault != TOperatorFault::None) RaiseAt(OperatorFaultText(fault), token);
            } else if (const char combine = CompoundOperator(code)) {
                // combine is the plain operator inside the compound one. A code that fits none of
                // these tests leaves the stack alone and is stepped over.
                EvalAssignment(token, combine);
            }
            break;
    }
    ++State;
}

// On false the stack and State are untouched and the caller carries on with an ordinary "+". On
// true State is already behind the "=", so the caller must not advance it again.
bool TExec::AppendInPlace(TValue& right) {
    // "v := v + x" with v a text: x goes onto the end of v's own text rather than into a
    // copy that then replaces it. Both tokens are done here.
    const int32_t count = Values.Count();
    // The three entries are, from below, the assignment's target, the left operand and the text to
    // add. For s := s + "c" with s holding "ab" they are s, s and "c", and s ends as "abc" without
    // being copied.
    if (count < 3) return false;
    const TVEntry& left = Values.Item(count - 2);
    const TVEntry& target = Values.Item(count - 3);
    if (left.Tag != TVEntry::Variable || target.Tag != TVEntry::Variable || left.Value != target.Value ||
        left.Link != 0 || left.Value->Kind != TValue::vkText)
        return false;
    const TToken* next = Node->Token(State + 1);
    if (!next || next->Kind != 'O' || next->Code != '=') return false;
    auto* variable = static_cast<TVariable*>(target.Value);
    // Appended before right leaves the stack, which may free it; right may be the
    // variable itself.
    std::string store;
    variable->AppendText(right.TextRef(store));
    Values.DropTop();
    Values.DropTop();
    State += 2;
    return true;
}

void TExec::EvalAssignment(TToken* token, char combine) {
    // The target stays on the stack as the value of the assignment.
    TValue* value = Values.TopOperand();
    const TVEntry* below = Values.Count() >= 2 ? &Values.Item(Values.Count() - 2) : nullptr;
    if (!below || below->Tag != TVEntry::Variable) {
        // The right-hand value leaves the stack before the error is raised.
        Values.DropTop();
        RaiseAt(NotAVariableText, token);
    }
    auto* target = static_cast<TVariable*>(below->Value);
    TOperatorFault fault = TOperatorFault::None;
    if (!combine) {
        target->Assign(*value);
    } else if (combine == '+' && target->Kind == TValue::vkText) {
        std::string store;
        target->AppendText(value->TextRef(store));
    } else {
        // Computed into the scratch value and not into the target, so that the target keeps its
        // old value when the operator faults. Clearing the scratch value afterwards lets go of its
        // content.
        fault = ApplyBinaryOperator(combine, *target, *value, FScratch);
        if (fault == TOperatorFault::None) target->Assign(FScratch);
        FScratch.Clear();
    }
    Values.DropTop();
    if (fault != TOperatorFault::None) RaiseAt(OperatorFaultText(fault), token);
}

void TExec::EvalStep(TToken* token, char code) {
    TVariable* variable = TopVariable(token);
    // ReplaceTop takes the variable off the stack in the postfix forms, yet it is still written to
    // at the end; the hold keeps it alive until then.
    TVarPtr hold = variable->weak_from_this().lock();
    double number = 0;
    try {
        number = variable->AsNumber();
    } catch (const EExecError&) {
        RaiseAt(NotANumberText, token);
    }
    if (code == 'i' || code == 'd') {
        // The postfix forms yield a copy of the old value in its old kind: a variable with the
        // text "5" gives the text "5" and becomes the number 6. The prefix forms leave the
        // variable itself on the stack.
        TValue* old = Values.NewValue();
        old->Assign(*variable);
        Values.ReplaceTop(old);
    }
    variable->SetNumber(code == 'I' || code == 'i' ? number + 1 : number - 1);
}

// ---------------------------------------------------------------------------------------
// Declarations and parameters

void TExec::EvalDeclaration(TToken* token) {
    const char code = token->Code;
    const bool isParam = Node->NodeType == TNode::ntParam;
    // The initial value lies above the names and so comes off first. The item keeps it alive for
    // the whole loop, since one value serves all the names of the declaration.
    TVItem initial;
    const bool hasInitial = code == 'c';
    if (hasInitial) initial = Values.Pop();
    // The names are whatever lies on the stack above DeclBase.
    const int32_t names = std::max(Values.Count() - DeclBase, 0);

    TVariable* arguments = nullptr;
    int32_t passed = 0;
    if (isParam) {
        arguments = CallArguments();
        passed = arguments ? arguments->ArrayCount() : 0;
        // With ParamIndex 1 and two names the call must have passed at least 3 arguments, unless
        // the declaration has a default. The error is raised at the caller, who left them out.
        if (passed < ParamIndex + names && !hasInitial) RaiseAtCaller("マクロ関数呼び出しの引数が足りません");
    }
    TValue undefined;
    // Names come off last first, so below is a name's place in the source order and ParamIndex +
    // below its place among the arguments.
    for (int32_t below = names - 1; below >= 0; --below) {
        TVItem name = Values.PopRaw();
        TVariable* variable = name.Variable();
        if (!variable) continue;
        // Declarations assign outside any expression: a last value left in the variable
        // (or in the array it is an element of) is taken first.
        if (FLastVariable)
            for (TVariable* v = variable; v; v = v->Parent)
                if (v == FLastVariable.get()) SettleLastValue();
        const int64_t i = static_cast<int64_t>(ParamIndex) + below;
        if (!isParam) {
            // A name written with sizes arrives as its innermost element: the sizes are the
            // element's indexes from the outermost level in.
            std::vector<int64_t> sizes;
            // For a[2][3] the climb from the innermost element collects 3 and then 2; reversed,
            // the sizes are 2 and 3. The climb stops at a parent that does not hold its child by
            // index.
            TVariable* root = variable;
            while (root->Parent && root->IndexInParent() >= 0) {
                sizes.push_back(root->IndexInParent());
                root = root->Parent;
            }
            // A root that still has a parent is an element under a key. No dimensions are made for
            // it, and the variable just takes the initial value, if there is one.
            if (!sizes.empty() && !root->Parent) {
                std::reverse(sizes.begin(), sizes.end());
                try {
                    root->MakeDims(sizes, 0, hasInitial ? initial.Value() : nullptr);
                } catch (const EExecError& error) {
                    RaiseAt(error.what(), token);
                }
            } else if (hasInitial) {
                variable->Assign(*initial.Value());
            }
        } else if (code == 'r') {
            TArgs* args = dynamic_cast<TArgs*>(arguments);
            // A caller's variable exists only where the argument was passed as a variable. A
            // number, text or missing argument gives null here and is refused.
            TVariable* callers = args && args->IsReference(i) ? static_cast<TVariable*>(ArgumentAt(args, i)) : nullptr;
            if (!callers) RaiseAtCaller("参照渡し引数に変数、配列要素以外は指定できません");
            // The scope's name now refers to the caller's variable; the local goes.
            if (TVarStrings* scope = Vars->CurrentScope())
                for (int32_t k = 0; k < scope->Count(); ++k)
                    if (scope->Variable(k) == variable) {
                        scope->PutRef(scope->Strings(k), callers);
                        break;
                    }
        } else {
            TValue* argument = i < passed ? ArgumentAt(arguments, i) : nullptr;
            // The default applies by position, not by content: for parameters a and b = 5 a call
            // with one argument gives b the 5, while a second argument that is undefined stays
            // undefined.
            if (code == 'c' && i >= passed) argument = initial.Value();
            variable->Assign(argument ? *argument : undefined);
        }
    }
    // The next parameter node goes on counting where this one stopped.
    ParamIndex += names;
}
