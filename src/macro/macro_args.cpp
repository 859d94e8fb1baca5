#include "macro/macro_args.h"

#include <memory>
#include <vector>

#include "macro/macro_errors.h"

TArgs::TArgs() { MakeArray(false); }

TVariable* TArgs::AddArg(TVariable* variable) {
    MakeArray(false);
    const int32_t before = Elements->Count();
    if (variable) {
        Elements->Append(SharedVariable(variable), true);
        return Elements->Count() > before ? variable : nullptr;
    }
    TVarPtr copy = NewVariable(this);
    TVariable* result = copy.get();
    Elements->Append(std::move(copy), false);
    return Elements->Count() > before ? result : nullptr;
}

bool TArgs::AddScalarArg(const TValue& value) {
    // An undefined value, a long text or an array keeps a variable of its own.
    TElementSlot slot;
    if (value.Kind == vkUndefined || !slot.SetScalar(value)) return false;
    TElementList& list = MakeElementList();
    const int32_t before = list.Count();
    list.PutSlot(before, std::move(slot));
    return list.Count() > before;
}

namespace {
// The in-place slot of an argument of that kind whose value of that kind is valid, or none.
const TElementSlot* InlineSlot(const TElementList* elements, int64_t i, uint8_t kind, uint8_t valid) {
    const TElementSlot* slot = elements ? elements->Slot(i) : nullptr;
    return slot && slot->IsInline() && slot->Kind() == kind && (slot->Valid() & valid) ? slot : nullptr;
}
}  // namespace

bool TArgs::InlineNumber(int64_t i, double& x) const {
    const TElementSlot* slot = InlineSlot(Elements.get(), i, vkNumber, ValidNumber);
    if (slot) x = slot->Number();
    return slot != nullptr;
}

bool TArgs::InlineText(int64_t i, std::string_view& text) const {
    const TElementSlot* slot = InlineSlot(Elements.get(), i, vkText, ValidText);
    if (slot) text = slot->Text();
    return slot != nullptr;
}

bool TArgs::IsReference(int64_t i) const { return Elements && Elements->IsBorrowed(i); }

namespace {
bool IsRequiredLetter(char c) { return c == 'I' || c == 'N' || c == 'S' || c == 'V'; }

std::string WithNumber(const char* before, int64_t n, const char* after) {
    return before + std::to_string(n) + after;
}
}  // namespace

bool TArgs::CheckArgs(std::string_view signature, bool raising, std::string* message) {
    size_t required = 0;
    while (required < signature.size() && IsRequiredLetter(signature[required])) ++required;
    const int64_t given = ArrayCount();
    // Letters that accept any value pass with enough arguments, whatever they are.
    bool anyValues = true;
    // ("*" repeats the letter before it, and stands for S in first place.)
    for (const char c : signature) anyValues = anyValues && (c == 'S' || c == 's' || c == '*');
    if (anyValues && given >= static_cast<int64_t>(required)) {
        if (message) message->clear();
        return true;
    }
    std::string failure;

    if (given < static_cast<int64_t>(required)) {
        failure = required == signature.size()
                      ? WithNumber("引数が ", static_cast<int64_t>(required), " 個必要です")
                      : WithNumber("引数が ", static_cast<int64_t>(required), " 個以上必要です");
    } else {
        char repeat = 0;
        for (int64_t p = 0; p < given && failure.empty(); ++p) {
            char letter = 0;
            if (p < static_cast<int64_t>(signature.size())) {
                const char c = signature[static_cast<size_t>(p)];
                if (c == '*') {
                    letter = p > 0 ? signature[static_cast<size_t>(p - 1)] : 'S';
                    repeat = letter;
                } else {
                    letter = c;
                }
            } else if (repeat) {
                letter = repeat;
            } else {
                break;  // surplus arguments are not checked
            }
            // Any value passes as S, and so does a "*" that repeats a "*".
            if (letter == 'S' || letter == 's' || letter == '*') continue;
            // A number in place passes as a number without being made a variable.
            double number = 0;
            if ((letter == 'N' || letter == 'n') && InlineNumber(p, number)) continue;
            // A hole (an argument array the macro changed) reads as undefined.
            TValue undefined;
            TValue* arg = Elements ? Elements->Get(p) : nullptr;
            if (!arg) arg = &undefined;
            switch (letter) {
                case 'I':
                case 'i':
                    try {
                        arg->AsInteger();
                    } catch (const EExecError&) {
                        failure = WithNumber("第 ", p + 1, " 引数が整数値として評価できません");
                    }
                    break;
                case 'N':
                case 'n':
                    try {
                        arg->AsNumber();
                    } catch (const EExecError&) {
                        failure = WithNumber("第 ", p + 1, " 引数が数値として評価できません");
                    }
                    break;
                case 'V':
                case 'v':
                    if (!IsReference(p))
                        failure = WithNumber("第 ", p + 1, " 引数は変数や配列要素でなければなりません");
                    break;
                default:
                    break;
            }
        }
    }

    if (message) *message = failure;
    if (failure.empty()) return true;
    if (raising) throw EExecError(failure + ": " + FunctionName + "関数");
    return false;
}

namespace {
struct TArgsPool {
    std::vector<std::shared_ptr<TArgs>> Lists;  // one per depth, made on first use
    size_t Depth = 0;
};
thread_local TArgsPool ArgsPool;

// Nothing but the pool holds the list and it is still the empty-keyed, unwatched array
// it was lent as: emptying it leaves it as a new one.
bool CanReuse(const std::shared_ptr<TArgs>& list) {
    return list.use_count() == 1 && list->IsArray() && list->ElementList() && list->KeyCount() == 0 &&
           !list->Watcher && !list->Parent && list->StackPins == 0 && !list->Parked;
}
}  // namespace

TBuiltinArgsLease::TBuiltinArgsLease(const std::string& functionName) : FDepth(ArgsPool.Depth) {
    auto& lists = ArgsPool.Lists;
    if (lists.size() <= FDepth) lists.resize(FDepth + 1);
    auto& list = lists[FDepth];
    if (!list) list = std::make_shared<TArgs>();
    if (list->FunctionName != functionName) list->FunctionName = functionName;  // mostly the same built-in again
    FArgs = list.get();
    ++ArgsPool.Depth;
}

TBuiltinArgsLease::~TBuiltinArgsLease() {
    --ArgsPool.Depth;
    auto& list = ArgsPool.Lists[FDepth];
    // Copies are dropped and borrowed variables let go of, as freeing the list would.
    if (CanReuse(list)) list->ElementList()->SetCount(0);
    else list.reset();
}
