#include "macro/macro_value.h"

#include <cmath>
#include <limits>

#include "macro/macro_errors.h"
#include "macro/macro_text.h"
#include "macro/macro_variables.h"
#include "platform/text_codec.h"

namespace {

class TPascalValueRules : public TValueRules {
public:
    double StrToNumber(const std::string& text) const override { return MacroTextToNumber(text); }
    std::string QuoteString(const std::string& text) const override { return QuoteTextPascal(text); }
};
const TPascalValueRules PascalRules;
const TValueRules* CurrentRules = &PascalRules;

// Below this many entries a list stays dense whatever its holes; above it a list whose
// present entries are fewer than a quarter of its count goes sparse, and a sparse list
// whose present entries reach half its count goes dense again.
constexpr int64_t DenseMinimum = 4096;

const char* const ConvertErrorText = "Convert Error";

// An entry leaves the list that owns it: the element no longer has that parent.
void Detach(TVariable* var, bool borrowed) {
    if (var && !borrowed) var->Parent = nullptr;
}

}  // namespace

void SetCurrentValueRules(const TValueRules* rules) { CurrentRules = rules ? rules : &PascalRules; }
const TValueRules* CurrentValueRules() { return CurrentRules; }

// ---------------------------------------------------------------------------------------
// TElementList

TElementList::TElementList() = default;

TElementList::~TElementList() {
    for (auto& entry : TakeAll()) Detach(entry.first.get(), entry.second);
}

int32_t TElementList::PresentCount() const { return FPresent; }

const TElementList::TSlot* TElementList::Slot(int64_t index) const {
    if (index < 0 || index >= FCount) return nullptr;
    if (!FSparse) return &FDense[static_cast<size_t>(index)];
    auto it = FSparseSlots.find(static_cast<int32_t>(index));
    return it == FSparseSlots.end() ? nullptr : &it->second;
}

TVariable* TElementList::Get(int64_t index) const {
    const TSlot* slot = Slot(index);
    return slot ? slot->Var.get() : nullptr;
}

TVarPtr TElementList::GetShared(int64_t index) const {
    const TSlot* slot = Slot(index);
    return slot ? slot->Var : nullptr;
}

bool TElementList::IsBorrowed(int64_t index) const {
    const TSlot* slot = Slot(index);
    return slot && slot->Var && slot->Borrowed;
}

int32_t TElementList::NextPresent(int64_t from) const {
    if (from < 0) from = 0;
    if (from >= FCount) return -1;
    if (FSparse) {
        auto it = FSparseSlots.lower_bound(static_cast<int32_t>(from));
        return it == FSparseSlots.end() ? -1 : it->first;
    }
    for (int64_t i = from; i < FCount; ++i)
        if (FDense[static_cast<size_t>(i)].Var) return static_cast<int32_t>(i);
    return -1;
}

int32_t TElementList::IndexOf(const TVariable* variable) const {
    if (!variable) return -1;
    if (FSparse) {
        for (const auto& entry : FSparseSlots)
            if (entry.second.Var.get() == variable) return entry.first;
        return -1;
    }
    for (size_t i = 0; i < FDense.size(); ++i)
        if (FDense[i].Var.get() == variable) return static_cast<int32_t>(i);
    return -1;
}

void TElementList::MakeSparse() {
    for (size_t i = 0; i < FDense.size(); ++i)
        if (FDense[i].Var) FSparseSlots.emplace(static_cast<int32_t>(i), std::move(FDense[i]));
    std::vector<TSlot>().swap(FDense);
    FSparse = true;
}

void TElementList::MakeDense() {
    FDense.resize(static_cast<size_t>(FCount));
    for (auto& entry : FSparseSlots) FDense[static_cast<size_t>(entry.first)] = std::move(entry.second);
    FSparseSlots.clear();
    FSparse = false;
}

void TElementList::GrowTo(int64_t count) {
    if (count <= FCount) return;
    if (!FSparse && count > DenseMinimum && count > 4 * (static_cast<int64_t>(FPresent) + 1))
        MakeSparse();
    if (!FSparse) FDense.resize(static_cast<size_t>(count));
    FCount = static_cast<int32_t>(count);
}

bool TElementList::Put(int64_t index, TVarPtr var, bool borrowed) {
    if (index < 0 || index > MaxElementIndex) return false;
    GrowTo(index + 1);
    TSlot fresh{std::move(var), borrowed};
    const bool adds = static_cast<bool>(fresh.Var);
    if (FSparse) {
        auto it = FSparseSlots.find(static_cast<int32_t>(index));
        if (it != FSparseSlots.end()) {
            Detach(it->second.Var.get(), it->second.Borrowed);
            --FPresent;
            if (adds)
                it->second = std::move(fresh);
            else
                FSparseSlots.erase(it);
        } else if (adds) {
            FSparseSlots.emplace(static_cast<int32_t>(index), std::move(fresh));
        }
    } else {
        TSlot& slot = FDense[static_cast<size_t>(index)];
        if (slot.Var) {
            Detach(slot.Var.get(), slot.Borrowed);
            --FPresent;
        }
        slot = std::move(fresh);
    }
    if (adds) ++FPresent;
    if (FSparse && static_cast<int64_t>(FPresent) * 2 >= FCount) MakeDense();
    return true;
}

void TElementList::SetCount(int32_t count) {
    if (count < 0) count = 0;
    if (count >= FCount) {
        GrowTo(count);
        return;
    }
    if (FSparse) {
        auto it = FSparseSlots.lower_bound(count);
        while (it != FSparseSlots.end()) {
            Detach(it->second.Var.get(), it->second.Borrowed);
            --FPresent;
            it = FSparseSlots.erase(it);
        }
    } else {
        for (size_t i = static_cast<size_t>(count); i < FDense.size(); ++i) {
            if (!FDense[i].Var) continue;
            Detach(FDense[i].Var.get(), FDense[i].Borrowed);
            --FPresent;
        }
        FDense.resize(static_cast<size_t>(count));
    }
    FCount = count;
}

void TElementList::Insert(int64_t index, TVarPtr var, bool borrowed) {
    if (FCount == std::numeric_limits<int32_t>::max()) return;
    if (index < 0) index = 0;
    if (index > FCount) index = FCount;
    const bool adds = static_cast<bool>(var);
    if (FSparse) {
        // Shift the entries at and above index up by one, highest first.
        std::vector<decltype(FSparseSlots)::node_type> moved;
        for (auto it = FSparseSlots.lower_bound(static_cast<int32_t>(index)); it != FSparseSlots.end();)
            moved.push_back(FSparseSlots.extract(it++));
        for (auto& node : moved) {
            ++node.key();
            FSparseSlots.insert(FSparseSlots.end(), std::move(node));
        }
        if (adds) FSparseSlots.emplace(static_cast<int32_t>(index), TSlot{std::move(var), borrowed});
    } else {
        FDense.insert(FDense.begin() + index, TSlot{std::move(var), borrowed});
    }
    ++FCount;
    if (adds) ++FPresent;
    if (FSparse && static_cast<int64_t>(FPresent) * 2 >= FCount) MakeDense();
}

void TElementList::Delete(int64_t index) {
    if (index < 0 || index >= FCount) return;
    if (FSparse) {
        auto it = FSparseSlots.find(static_cast<int32_t>(index));
        if (it != FSparseSlots.end()) {
            Detach(it->second.Var.get(), it->second.Borrowed);
            --FPresent;
            FSparseSlots.erase(it);
        }
        std::vector<decltype(FSparseSlots)::node_type> moved;
        for (auto it2 = FSparseSlots.upper_bound(static_cast<int32_t>(index)); it2 != FSparseSlots.end();)
            moved.push_back(FSparseSlots.extract(it2++));
        for (auto& node : moved) {
            --node.key();
            FSparseSlots.insert(FSparseSlots.end(), std::move(node));
        }
    } else {
        TSlot& slot = FDense[static_cast<size_t>(index)];
        if (slot.Var) {
            Detach(slot.Var.get(), slot.Borrowed);
            --FPresent;
        }
        FDense.erase(FDense.begin() + index);
    }
    --FCount;
}

std::vector<std::pair<TVarPtr, bool>> TElementList::TakeAll() {
    std::vector<std::pair<TVarPtr, bool>> taken;
    taken.reserve(static_cast<size_t>(FPresent));
    if (FSparse) {
        for (auto& entry : FSparseSlots) taken.emplace_back(std::move(entry.second.Var), entry.second.Borrowed);
    } else {
        for (auto& slot : FDense)
            if (slot.Var) taken.emplace_back(std::move(slot.Var), slot.Borrowed);
    }
    FSparseSlots.clear();
    std::vector<TSlot>().swap(FDense);
    FSparse = false;
    FCount = 0;
    FPresent = 0;
    return taken;
}

// ---------------------------------------------------------------------------------------
// TKeyList

int32_t TKeyList::IndexOfElement(const TVariable* variable) const {
    const auto& entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Item.get() == variable) return static_cast<int32_t>(i);
    return -1;
}

std::vector<TVarPtr> TKeyList::TakeAll() {
    std::vector<TVarPtr> taken;
    auto entries = TakeEntries();
    taken.reserve(entries.size());
    for (auto& entry : entries) taken.push_back(std::move(entry.Item));
    return taken;
}

// ---------------------------------------------------------------------------------------
// TValue

TValue::TValue() = default;

TValue::~TValue() { FreeElements(); }

void TValue::Release() { delete this; }

void TValue::FreeLists() {
    // Nested arrays are taken apart level by level here rather than by their destructors
    // recursing, so that any depth of nesting frees within a fixed stack.
    std::vector<std::pair<TVarPtr, bool>> pending;
    auto takeFrom = [&pending](TValue& v) {
        if (v.Elements) {
            for (auto& entry : v.Elements->TakeAll()) {
                Detach(entry.first.get(), entry.second);
                // A plain element frees with its pointer; only nested lists wait their turn.
                const TVariable* var = entry.first.get();
                if (var && !var->Elements && !var->Keys) continue;
                pending.push_back(std::move(entry));
            }
            v.Elements.reset();
        }
        if (v.Keys) {
            for (auto& var : v.Keys->TakeAll()) {
                Detach(var.get(), false);
                pending.emplace_back(std::move(var), false);
            }
            v.Keys.reset();
        }
    };
    takeFrom(*this);
    while (!pending.empty()) {
        TVarPtr var = std::move(pending.back().first);
        pending.pop_back();
        if (var && var.use_count() == 1) takeFrom(*var);
    }
}

void TValue::MakeArray(bool withKeys) {
    if (Kind != vkArray) {
        FreeElements();
        Kind = vkArray;
        Text.clear();
        Number = 0;
    }
    Valid = 0;
    if (!Elements) Elements = std::make_unique<TElementList>();
    if (withKeys && !Keys) Keys = std::make_unique<TKeyList>();
}

void TValue::SetNumber(double x) {
    FreeElements();
    Number = x;
    Text.clear();
    Kind = vkNumber;
    Valid = ValidNumber;
}

void TValue::SetString(const std::string& s) {
    std::string copy = s;  // s may live inside an element freed below
    FreeElements();
    Text = std::move(copy);
    Number = 0;
    Kind = vkText;
    Valid = ValidText;
}

void TValue::BuildArrayCopy(const TValue& source, TValue& copy) {
    struct TJob {
        TValue* Target;
        const TValue* Source;
    };
    std::vector<TJob> jobs{{&copy, &source}};
    auto copyOf = [&jobs](TValue* parentTarget, const TValue& from) -> TVarPtr {
        TVarPtr element = NewVariable(parentTarget->ElementParent());
        if (from.IsArray()) {
            jobs.push_back({element.get(), &from});
        } else {
            element->Kind = from.Kind;
            element->Valid = from.Valid;
            if (from.Valid & ValidNumber) element->Number = from.Number;
            if (from.Valid & ValidText) element->Text = from.Text;
        }
        return element;
    };
    // Nested arrays are copied level by level with an explicit stack.
    while (!jobs.empty()) {
        TJob job = jobs.back();
        jobs.pop_back();
        job.Target->MakeArray(job.Source->Keys != nullptr);
        if (const TElementList* list = job.Source->Elements.get()) {
            job.Target->Elements->SetCount(list->Count());  // holes stay holes
            for (int32_t i = list->NextPresent(0); i >= 0; i = list->NextPresent(int64_t{i} + 1))
                job.Target->Elements->Put(i, copyOf(job.Target, *list->Get(i)));
        }
        if (const TKeyList* keys = job.Source->Keys.get())
            for (int32_t k = 0; k < keys->Count(); ++k)
                job.Target->Keys->Add(keys->Strings(k), copyOf(job.Target, *keys->Element(k)));
    }
}

void TValue::AdoptCopy(TValue& copy) {
    MakeArray(copy.Keys != nullptr);
    TVariable* parent = ElementParent();
    if (TElementList* list = copy.Elements.get()) {
        std::vector<std::pair<int32_t, TVarPtr>> items;
        for (int32_t i = list->NextPresent(0); i >= 0; i = list->NextPresent(int64_t{i} + 1))
            items.emplace_back(i, list->GetShared(i));
        const int32_t count = list->Count();
        list->TakeAll();  // drops the copy's hold without detaching
        if (count > Elements->Count()) Elements->SetCount(count);
        for (auto& item : items) {
            item.second->Parent = parent;
            Elements->Put(item.first, std::move(item.second));
        }
    }
    if (TKeyList* keys = copy.Keys.get()) {
        std::vector<std::pair<std::string, TVarPtr>> items;
        for (int32_t k = 0; k < keys->Count(); ++k) items.emplace_back(keys->Strings(k), keys->Objects(k));
        keys->TakeAll();
        for (auto& item : items) {
            item.second->Parent = parent;
            if (TVarPtr* existing = Keys->FindItem(item.first)) {
                Detach(existing->get(), false);
                *existing = std::move(item.second);
            } else {
                Keys->Add(item.first, std::move(item.second));
            }
        }
    }
}

void TValue::AssignArray(const TValue& source) {
    if (!source.IsArray()) return;
    // The copy is built apart from this value first: the source may contain this value
    // (a[0] := a) or lie inside it, and must not change while it is read.
    TValue copy;
    BuildArrayCopy(source, copy);
    AdoptCopy(copy);
}

void TValue::Assign(const TValue& source) {
    if (&source == this) return;
    if (source.IsArray() || Elements || Keys) {
        AssignFreeing(source);
        return;
    }
    // Scalar to scalar: nothing is freed, and the text goes into the buffer this value has.
    Kind = source.Kind;
    Valid = source.Valid;
    Number = (Valid & ValidNumber) ? source.Number : 0;
    if (Valid & ValidText)
        Text = source.Text;
    else
        Text.clear();
}

void TValue::AssignFreeing(const TValue& source) {
    if (source.IsArray()) {
        // The copy is complete before the old elements go, so the source may be one of them.
        TValue copy;
        BuildArrayCopy(source, copy);
        FreeElements();
        Kind = vkUndefined;
        AdoptCopy(copy);
        return;
    }
    const uint8_t kind = source.Kind;
    const uint8_t valid = source.Valid;
    const double number = (valid & ValidNumber) ? source.Number : 0;
    std::string text = (valid & ValidText) ? source.Text : std::string();
    FreeElements();  // may free the source when it is an element of this value
    Kind = kind;
    Valid = valid;
    Number = number;
    Text = std::move(text);
}

double TValue::NumberSlow() {
    switch (Kind) {
        case vkArray:
            return static_cast<double>(Elements ? Elements->Count() : 0) +
                   static_cast<double>(Keys ? Keys->Count() : 0);
        case vkUndefined:
            return 0;
        default:
            break;
    }
    if (Valid & ValidNumber) return Number;
    if (!(Valid & ValidText)) return 0;
    double x = 0;
    try {
        x = CurrentRules->StrToNumber(Text);
    } catch (const EExecError&) {
        throw EExecError(ConvertErrorText);
    }
    Number = x;
    Valid |= ValidNumber;
    return x;
}

std::string TValue::AsString() {
    if (Kind == vkArray) {
        std::string out;
        auto append = [&out](TValue& leaf) {
            std::string text = leaf.AsString();
            if (!out.empty()) out += ',';
            out += text;
        };
        // Nested arrays are walked in place with an explicit stack.
        struct TFrame {
            TValue* Value;
            int64_t NextIndex;
            int32_t NextKey;
        };
        std::vector<TFrame> frames{{this, 0, 0}};
        while (!frames.empty()) {
            TFrame& frame = frames.back();
            TValue* child = nullptr;
            if (frame.Value->Elements && frame.NextIndex >= 0) {
                const int32_t i = frame.Value->Elements->NextPresent(frame.NextIndex);
                if (i >= 0) {
                    frame.NextIndex = int64_t{i} + 1;
                    child = frame.Value->Elements->Get(i);
                } else {
                    frame.NextIndex = -1;
                }
            }
            if (!child && frame.Value->Keys && frame.NextKey < frame.Value->Keys->Count())
                child = frame.Value->Keys->Element(frame.NextKey++);
            if (!child) {
                frames.pop_back();
                continue;
            }
            if (child->IsArray())
                frames.push_back({child, 0, 0});
            else
                append(*child);
        }
        return out;
    }
    if (Valid & ValidText) return Text;
    if (Valid & ValidNumber) {
        Text = FloatToGeneralText(Number);
        Valid |= ValidText;
        return Text;
    }
    return std::string();
}

int64_t TValue::AsInteger() {
    const double x = AsNumber();
    if (!std::isfinite(x)) throw EExecError(ConvertErrorText);
    double r = std::floor(x);
    const double fraction = x - r;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
    // Only values in [-2^63, 2^63) fit.
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) throw EExecError(ConvertErrorText);
    return static_cast<int64_t>(r);
}

bool TValue::AsBoolean() {
    switch (Kind) {
        case vkNumber:
        case vkArray:
            return AsNumber() != 0;
        case vkText:
            return !AsString().empty();
        default:
            return false;
    }
}

void TValue::Clear() {
    FreeElements();
    Text.clear();
    Number = 0;
    Kind = vkUndefined;
    Valid = 0;
}

std::string TValue::DisplayText() {
    switch (Kind) {
        case vkNumber:
            return AsString();
        case vkText: {
            std::string quoted = CurrentRules->QuoteString(Text);
            constexpr size_t Limit = 128;
            if (quoted.size() <= Limit) return quoted;
            // Cut without splitting a double-byte character.
            size_t cut = 0;
            while (cut < Limit) {
                const size_t width = IsSjisLeadByte(static_cast<unsigned char>(quoted[cut])) ? 2 : 1;
                if (cut + width > Limit) break;
                cut += width;
            }
            return quoted.substr(0, cut) + "...\"";
        }
        case vkArray:
            return "<Array(" + std::to_string(AsInteger()) + ")>";
        default:
            return "<Undefined>";
    }
}
