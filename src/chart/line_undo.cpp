/*
 * Keeps the undo entries inside the line table and takes back the newest edit. Pushing stores a
 * copy of the record; undoing looks the record up by identity, corrects the chart by XOR drawing,
 * puts the old state back and writes the file. Entries fill places 1 to UndoCount, so the newest
 * is at UndoCount and place 0 stays unused. Records and entries change together, so each undo also
 * drops its entry.
 */
#include "chart/line_undo.h"

#include "chart/higara_set_drawing.h"
#include "chart/line_store.h"
#include "chart/xor_drawing.h"
#include "data/line_files.h"
#include "state/line_table.h"
#include "state/main_state.h"

#include <cstring>
#include <exception>
#include <string>

namespace {

bool Placed(const TLinePoint& p) { return p.X != 0 && p.Y != 0; }

// Shows a line that is not on the chart, or takes away one that is.
void XorDraw(const TLineRec& r) {
    if (r.Kind == 2 || r.Kind == 3) {
        int32_t x = r.Point1.X;
        int32_t y = r.Point1.Y;
        std::string days = r.Text.Str();
        DrawHigaraSet(pmXor, false, false, x, y, static_cast<TColor>(r.Color), days, false,
                      r.LineLength);
        return;
    }
    DrawChartSegment(pmXor, {r.Point1.X, r.Point1.Y}, {r.Point2.X, r.Point2.Y},
                     static_cast<TColor>(r.Color), r.Style, 1);
}

void ClearEntry(int32_t n) {
    std::memset(static_cast<void*>(&LineTable->Undo[n]), 0, sizeof(TLineUndoRec));
}

// n must be the newest entry, because the count falls to n - 1.
void Pop(int32_t n) {
    ClearEntry(n);
    LineTable->UndoCount = n - 1;
}

// Puts the records of a group of deletions back, newest entry first.
void UndoGroup(int32_t n) {
    // Runs down to the first entry outside a group: with entries 5 to 7 in the group, 7 comes back
    // first and UndoCount ends at 4. Records are appended, so they do not return to their old
    // numbers. The file is written once, after the loop.
    while (n >= 1 && LineTable->Undo[n].Group == 1) {
        const TLineRec before = LineTable->Undo[n].Before;
        if (LineTable->Count < MaxLineCount) {
            if (Placed(before.Point1)) XorDraw(before);
            LineTable->Lines[++LineTable->Count] = before;
        }
        ClearEntry(n);
        LineTable->UndoCount = --n;
    }
    SaveLineFile(MainState.MeigaraIndex);
}

void RemoveRecord(int32_t at) {
    // 0 means the record is no longer in the table; the caller still drops the entry.
    if (at == 0) return;
    XorDraw(LineTable->Lines[at]);
    RemoveLineRecord(at);
    SaveLineFile(MainState.MeigaraIndex);
}

}  // namespace

void ClearLineSelection() {
    TMainState& m = MainState;
    m.SelectedLineNo = 0;
    m.LineSelected = false;
    m.MouseDragging = false;
    m.PenPosX = m.PenPosY = 0;
    m.LineAnchorX = m.LineAnchorY = 0;
    m.PressPoint = {};
    m.LineEditArmed = false;
}

void PushLineUndo(int32_t op, int32_t lineNo, uint8_t group) {
    if (!LineTable || lineNo < 1 || lineNo > MaxLineCount) return;
    // The entry goes to UndoCount + 1, which must stay below the array size; a full store takes no
    // more entries.
    if (LineTable->UndoCount < 0 || LineTable->UndoCount + 1 >= LineUndoCapacity) return;
    const bool moved = op == LineUndoMove || op == LineUndoMoveSet;
    const bool plain = op == 1 || op == 2 || op == 4 || op == 5 || op == 6 || op == 7 ||
                       op == 11 || op == 12;
    if (!moved && !plain) return;
    TLineRec& rec = LineTable->Lines[lineNo];
    const uint32_t id = LineRecordId(rec);
    TLineUndoRec& e = LineTable->Undo[++LineTable->UndoCount];
    e = TLineUndoRec{};
    e.Op = op;
    e.LineNo = lineNo;
    e.Group = group;
    // A move is pushed after the record has changed, so its old state comes from LineBeforeEdit.
    // That copy is given the record's identity, without which undo could not find the record.
    if (moved) {
        e.Before = MainState.LineBeforeEdit;
        e.Before.Id = id;
        e.After = rec;
    } else {
        e.Before = rec;
    }
}

void UndoLineEdit() {
    if (!LineTable) return;
    try {
        int32_t n = LineTable->UndoCount;
        if (n <= 0) {
            LineTable->UndoCount = 0;
            return;
        }
        if (n >= LineUndoCapacity) n = LineTable->UndoCount = LineUndoCapacity - 1;
        // A copy, because Pop clears the slot.
        const TLineUndoRec e = LineTable->Undo[n];
        if (e.LineNo <= 0) return;
        const int32_t issue = MainState.MeigaraIndex;
        const int32_t at = FindLineRecordById(e.Before.Id);
        switch (e.Op) {
        case LineUndoNew:
        case LineUndoNewSet:
            RemoveRecord(at);
            ClearLineSelection();
            Pop(n);
            break;
        case LineUndoDelete:
            XorDraw(e.Before);
            RestoreLineRecord(issue, e.Before, 0);
            ClearLineSelection();
            Pop(n);
            break;
        case LineUndoMove:
            if (at != 0) {
                // The chart shows the moved state: drawing After takes it off, drawing Before
                // shows the old one.
                XorDraw(e.After);
                XorDraw(e.Before);
                RestoreLineRecord(issue, e.Before, at);
            }
            Pop(n);
            break;
        case LineUndoColor:
        case LineUndoStyle:
            if (at != 0) {
                // Takes off the line as it looks now, before the old colour or style is drawn.
                XorDraw(LineTable->Lines[at]);
                XorDraw(e.Before);
                RestoreLineRecord(issue, e.Before, at);
            }
            ClearLineSelection();
            Pop(n);
            break;
        case LineUndoDeleteAll:
            // UndoGroup clears its own entries, so no Pop follows; one would drop an older edit.
            UndoGroup(n);
            ClearLineSelection();
            break;
        case LineUndoDeleteAllSets:
            UndoGroup(n);
            MainState.MouseDragging = false;
            MainState.LineEditArmed = false;
            break;
        case LineUndoMoveSet:
            if (at != 0) RestoreLineRecord(issue, e.Before, at);
            Pop(n);
            break;
        default:
            // An entry no undo knows (op 6) would block every older one: drop it.
            Pop(n);
            break;
        }
    } catch (const std::exception&) {
    }
    if (LineTable->Count < 0) LineTable->Count = 0;
    if (LineTable->UndoCount < 0) LineTable->UndoCount = 0;
}
