#pragma once
// The editor's undo history: a list of slots holding row records. Records of one user step
// share a group number and are undone together; a limit on the slots drops whole old steps.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "macroui/editor/edit_attrs.h"

struct TEditPos {
    int Col = 0;
    int Row = 0;
    friend bool operator==(const TEditPos& a, const TEditPos& b) { return a.Col == b.Col && a.Row == b.Row; }
    friend bool operator!=(const TEditPos& a, const TEditPos& b) { return !(a == b); }
    // Row-then-column order.
    friend bool operator<(const TEditPos& a, const TEditPos& b) {
        return a.Row < b.Row || (a.Row == b.Row && a.Col < b.Col);
    }
};

enum TUndoKind : std::uint8_t { ukInserted = 0, ukDeleted = 1, ukReplaced = 2 };

struct TUndoBuffItem {
    std::int32_t Group = 0;
    std::int32_t Row = 0;
    std::int32_t CaretCol = 0;
    std::int32_t CaretRow = 0;
    std::uint8_t Kind = 0;
    std::string OldText;
    std::string NewText;
    TRowAttr OldAttr = ZeroRowAttr();
    TRowAttr NewAttr = ZeroRowAttr();
};

class TUndoBuff {
public:
    TUndoBuff() { slots_.resize(100); }

    void UndoPush(std::int32_t group, std::int32_t row, std::uint8_t kind, const std::string& oldText,
                  const std::string& newText, const TRowAttr& oldAttr, const TRowAttr& newAttr,
                  TEditPos caretPos);
    const TUndoBuffItem* UndoTop() const;
    void UndoBack();
    void UndoClearAll();
    void UndoSetSlots(int n);

    bool Edited() const { return UndoPos != SavedPos; }
    void SetEdited(bool edited) { SavedPos = edited ? 0 : UndoPos; }
    int SlotCount() const { return static_cast<int>(slots_.size()); }
    // Records held (the slots in use).
    int RecordCount() const { return UndoPos; }

    std::int32_t LastGroup = 0;
    std::int32_t GroupRun = 0;
    bool CanUndo = false;
    std::int32_t UndoPos = 0;
    std::int32_t SavedPos = 0;
    std::int32_t UndoLimit = -1;  // the UndoMax property; -1 unlimited

private:
    std::deque<std::unique_ptr<TUndoBuffItem>> slots_;
};
