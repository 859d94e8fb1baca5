#pragma once
// The undo store of drawn-line and day-count edits. Each entry is bound to its record by
// the record's identity, so an undo acts on the record it was recorded for even after
// deletions moved the records.
#include <cstdint>

// Undo operations: 1 new line, 2 line deleted, 3 line moved, 4 colour changed, 5 style
// changed, 7 one of all lines deleted (group), 11 new day-count set, 12 one of all sets
// deleted (group), 13 set moved or its day list changed.
constexpr int32_t LineUndoNew = 1;
constexpr int32_t LineUndoDelete = 2;
constexpr int32_t LineUndoMove = 3;
constexpr int32_t LineUndoColor = 4;
constexpr int32_t LineUndoStyle = 5;
constexpr int32_t LineUndoDeleteAll = 7;
constexpr int32_t LineUndoNewSet = 11;
constexpr int32_t LineUndoDeleteAllSets = 12;
constexpr int32_t LineUndoMoveSet = 13;

// Records an entry for record lineNo (ops 3 and 13 take the grabbed record from
// MainState.LineBeforeEdit). At most 49 entries are held; later edits are not recorded.
void PushLineUndo(int32_t op, int32_t lineNo, uint8_t group);

// Reverts the newest entry (a group of deletions of all lines or sets as one), XOR-drawing
// the change on the chart and writing the line file of the shown issue.
void UndoLineEdit();

// Clears the line selection and the drag state of line editing.
void ClearLineSelection();
