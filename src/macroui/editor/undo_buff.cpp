/*
 * Keeps the undo records in slots 0 to UndoPos - 1. A push writes at UndoPos; an undo reads
 * UndoTop and then steps UndoPos down with UndoBack, which leaves the record in its slot for a
 * later push to overwrite. With a negative UndoLimit the slots grow, otherwise old groups make
 * room.
 */
#include "macroui/editor/undo_buff.h"

void TUndoBuff::UndoPush(std::int32_t group, std::int32_t row, std::uint8_t kind, const std::string& oldText,
                         const std::string& newText, const TRowAttr& oldAttr, const TRowAttr& newAttr,
                         TEditPos caretPos) {
    // After another group, three pushes of one group give 0, 1 and 2.
    GroupRun = group == LastGroup ? GroupRun + 1 : 0;
    CanUndo = true;
    if (UndoLimit < 0) {
        // Growing one slot early keeps a free slot behind the new record: with 100 slots, the push
        // at position 99 adds the 101st.
        if (UndoPos >= SlotCount() - 1) slots_.emplace_back();
    } else {
        if (GroupRun >= SlotCount()) {
            // The current step alone no longer fits the history.
            CanUndo = false;
            if (GroupRun == SlotCount()) UndoClearAll();
            return;
        }
        if (SlotCount() != UndoLimit) UndoSetSlots(UndoLimit);
        if (UndoPos >= SlotCount() - 1) {
            // Drop the oldest step whole.
            const std::int32_t oldest = slots_.empty() || !slots_.front() ? 0 : slots_.front()->Group;
            while (UndoPos > 0 && !slots_.empty() && slots_.front() && slots_.front()->Group == oldest) {
                // Each slot taken from the front is replaced by an empty one at the back, so the
                // slot count holds while the remaining records move down with UndoPos.
                slots_.pop_front();
                slots_.emplace_back();
                --UndoPos;
            }
        }
        if (UndoPos >= SlotCount()) {  // a limit of 0 keeps nothing
            CanUndo = false;
            return;
        }
    }
    std::unique_ptr<TUndoBuffItem>& slot = slots_[static_cast<std::size_t>(UndoPos)];
    if (!slot) slot = std::make_unique<TUndoBuffItem>();
    TUndoBuffItem& r = *slot;
    r.Group = group;
    r.Row = row;
    r.CaretCol = caretPos.Col;
    r.CaretRow = caretPos.Row;
    r.Kind = kind;
    r.OldText = oldText;
    r.NewText = newText;
    r.OldAttr = oldAttr;
    r.OldAttr.ColAttrs = 0;
    r.NewAttr = newAttr;
    ++UndoPos;
    LastGroup = group;
}

const TUndoBuffItem* TUndoBuff::UndoTop() const {
    if (UndoPos <= 0 || UndoPos > SlotCount()) return nullptr;
    // The buffer still owns the record, and a later push may reuse it, so the pointer is for
    // immediate use.
    return slots_[static_cast<std::size_t>(UndoPos - 1)].get();
}

void TUndoBuff::UndoBack() {
    if (UndoPos > 0) --UndoPos;
}

void TUndoBuff::UndoClearAll() {
    // Only the records are freed; the slots stay, so SlotCount does not change.
    for (auto& s : slots_) s.reset();
    UndoPos = 0;
    SavedPos = 0;
    CanUndo = false;
}

void TUndoBuff::UndoSetSlots(int n) {
    if (n < 0) n = 0;
    slots_.resize(static_cast<std::size_t>(n));
    if (UndoPos > n) UndoPos = n;
    if (SavedPos > n) SavedPos = n;
}
