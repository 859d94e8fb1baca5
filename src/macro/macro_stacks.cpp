/*
 * Moves values on and off the executor's value stack and keeps the analysers' token stack. Each
 * value entry carries a tag that settles who frees it, and it leaves as a TVItem, which gives the
 * entry back to its stack when destroyed unless Take has handed it on. Temporaries released this
 * way are cleared and kept for NewValue. Links tie neighbouring entries into comma groups or
 * subscript chains, which Pop collapses and PopFirst shortens from below. A TVItem that still has
 * an owner must go before that stack does.
 */
#include "macro/macro_stacks.h"

#include <cstdlib>

#include "macro/macro_token.h"

namespace {
// Recycled temporaries kept per stack; enough for deep expressions without hoarding.
constexpr size_t SpareLimit = 64;
}  // namespace

// ---------------------------------------------------------------------------------------
// TVItem

TVItem& TVItem::operator=(TVItem&& other) noexcept {
    if (this != &other) {
        if (FOwner) FOwner->ReleaseEntry(FEntry);
        FOwner = other.FOwner;
        FEntry = std::move(other.FEntry);
        other.FOwner = nullptr;
        // Moving an entry merely copies its raw pointer, so the source is cleared and cannot
        // release the value a second time.
        other.FEntry.Value = nullptr;
    }
    return *this;
}

TVItem::~TVItem() {
    if (FOwner) FOwner->ReleaseEntry(FEntry);
}

// ---------------------------------------------------------------------------------------
// TVStack

TVStack::~TVStack() {
    // CutTo comes first because it moves released temporaries into FSpare, which the loop then
    // deletes.
    CutTo(0);
    for (TValue* spare : FSpare) delete spare;
}

void TVStack::ReleaseOther(TVEntry& entry) {
    TValue* value = entry.Value;
    entry.Value = nullptr;
    entry.Pinned = false;
    entry.Hold.reset();
    if (!value) return;
    // Only the tag decides here: Hold is already dropped, so a variable behind value may be gone.
    if (entry.Tag == TVEntry::Temp || entry.Tag == TVEntry::Key) {
        value->Clear();
        if (FSpare.size() < SpareLimit)
            FSpare.push_back(value);
        else
            delete value;
    }
}

void TVStack::PushTagged(TValue* value, uint8_t tag, int32_t link) {
    TVEntry& entry = Items.emplace_back();
    entry.Value = value;
    entry.Tag = tag;
    entry.Link = link;
}

void TVStack::PushVariable(const TVarPtr& variable) {
    TVEntry& entry = Items.emplace_back();
    entry.Value = variable.get();
    entry.Tag = TVEntry::Variable;
    entry.Hold = variable;
}

void TVStack::PushVariable(TVariable* variable) {
    TVEntry& entry = Items.emplace_back();
    entry.Value = variable;
    entry.Tag = TVEntry::Variable;
    entry.Hold = variable->weak_from_this().lock();
}

void TVStack::PushEntry(TVEntry entry, int32_t link) {
    entry.Link = link;
    Items.push_back(std::move(entry));
}

// The value passed in must not be the one already on top, since the old entry is released before
// the new one is stored.
void TVStack::ReplaceTop(TValue* value) {
    if (Items.empty()) {
        PushTemp(value);
        return;
    }
    TVEntry& top = Items.back();
    const int32_t link = top.Link;
    ReleaseEntry(top);
    top.Value = value;
    top.Tag = TVEntry::Temp;
    top.Link = link;
}

TVItem TVStack::PopRaw() {
    if (Items.empty()) {
        TVEntry undefined;
        undefined.Value = NewValue();
        return TVItem(this, std::move(undefined));
    }
    TVEntry entry = std::move(Items.back());
    Items.pop_back();
    return TVItem(this, std::move(entry));
}

TVItem TVStack::Pop() {
    const int32_t link = TopLink();
    TVItem item = PopRaw();
    if (link != 0) {
        // With links 0, 1, 2 the top is taken, two entries remain and members is 2, so keep is 0
        // and the whole group goes.
        const int64_t members = std::llabs(static_cast<int64_t>(link));
        const int64_t keep = static_cast<int64_t>(Count()) - members;
        CutTo(keep < 0 ? 0 : static_cast<int32_t>(keep));
    }
    return item;
}

void TVStack::MakeTopOperand() {
    if (Items.empty()) {
        PushTemp(NewValue());
    } else {
        TVItem last = Pop();
        PushEntry(last.Take(), 0);
    }
}

void TVStack::InsertBelowTop(TValue* temp) {
    TVEntry undefined;
    undefined.Value = temp;
    // Needs at least one entry for end() - 1 to exist; calling TopOperand before LeftOperand
    // ensures it.
    Items.insert(Items.end() - 1, std::move(undefined));
}

void TVStack::PushComma(TVItem item) {
    const int32_t link = TopLink();
    PushEntry(item.Take(), link + 1);
}

void TVStack::PushSubscript(TVItem item) {
    if (TopLink() > 0) {
        TVItem last = Pop();
        PushEntry(last.Take(), 0);
    }
    const int32_t link = TopLink();
    PushEntry(item.Take(), link - 1);
}

TVItem TVStack::PopFirst() {
    if (TopLink() == 0) return Pop();
    int32_t i = Count() - 1;
    while (i >= 0 && Items[static_cast<size_t>(i)].Link != 0) {
        int32_t& link = Items[static_cast<size_t>(i)].Link;
        // Links 0, 1, 2 become 0, 0, 1 on the way down; erasing the lowest entry then leaves 0, 1,
        // a valid shorter group.
        link += link > 0 ? -1 : 1;
        --i;
    }
    if (i < 0) return PopRaw();  // a chain without its first member: take the top
    TVEntry entry = std::move(Items[static_cast<size_t>(i)]);
    Items.erase(Items.begin() + i);
    return TVItem(this, std::move(entry));
}

void TVStack::CutTo(int32_t count) {
    if (count < 0) count = 0;
    while (Count() > count) {
        TVEntry entry = std::move(Items.back());
        Items.pop_back();
        ReleaseEntry(entry);
    }
}

// ---------------------------------------------------------------------------------------
// TStack

TStack::TStack() = default;
// Defined here, where TToken is complete, because unique_ptr needs its destructor.
TStack::~TStack() = default;

void TStack::Clear() { Items.clear(); }

void TStack::Push(std::unique_ptr<TToken> token) { Items.push_back(std::move(token)); }

TToken* TStack::Top() const { return Items.empty() ? nullptr : Items.back().get(); }

std::unique_ptr<TToken> TStack::Pop() {
    if (Items.empty()) return nullptr;
    std::unique_ptr<TToken> token = std::move(Items.back());
    Items.pop_back();
    return token;
}

TToken* TStack::Item(int32_t i) const {
    return i >= 0 && i < Count() ? Items[static_cast<size_t>(i)].get() : nullptr;
}
