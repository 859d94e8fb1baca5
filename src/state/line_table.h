#pragma once
// The objects drawn on the chart of the shown issue: trend lines, day-count sets, holdings
// and captioned lines, anchored to dates and prices. One block for the whole run,
// allocated with the main state; the line engine edits it and the line files
// (data/line_files.h) keep it per issue.
#include "state/settings_record.h"
#include "state/short_string.h"

#include <cstdint>
#include <type_traits>

struct TLinePoint {
    int32_t X;
    int32_t Y;
};

struct TLineRec {
    int32_t Kind;              // 0 empty; 1 trend line; 2, 3 day-count set; 4, 5 holding
                               // bought / sold; 6 captioned line; 7 carried, never drawn
    int32_t StoredStyle;       // style argument of the last store of this slot
    ShortString<6> Date1;      // YYMMDD of the first point, or a count of bars past the last
    ShortString<6> Date2;
    float Price1;              // always a whole number
    float Price2;              // for holdings the number of shares
    int32_t PriceScale;        // the price multiplier; below 2 counts as 1
    int32_t Shares;            // shares of a holding
    uint8_t AshiKind;          // bar period shown when the record was stored
    TLinePoint Point1;         // pixel cache of the line engine; 0 = not placed
    TLinePoint Point2;
    ShortString<255> Text;     // day list of a day-count set, numbers joined by "-"
    int32_t Color;             // TColor
    int32_t Style;             // pen style: 1 dash, 2 dot, 3 solid
    int32_t LineLength;        // length of the vertical lines of a day-count set
    int32_t Reserve;           // carried through the file, never used
    ShortString<30> Caption;   // caption of a kind-6 line
    // Identity of the record while the table is in memory (never written); undo entries
    // find their record by it, whatever removals moved it. 0 = not given yet.
    uint32_t Id;
};

// One undo entry: what an edit changed, bound to the record by its identity.
struct TLineUndoRec {
    uint8_t Group;     // 1 = one of the entries of a deletion of all lines
    int32_t Op;        // the undo operation
    int32_t LineNo;    // record number at the time of the edit
    TLineRec Before;   // the record before the edit
    TLineRec After;    // the record after a move (ops 3 and 13)
};

constexpr int MaxLineCount = 300;
constexpr int LineUndoCapacity = 50;  // the last entry is never filled

struct TLineTable {
    int32_t Count;      // records in use, 0..300
    int32_t UndoCount;  // undo entries in use, 0..49
    TRangeArray<TLineRec, 1, MaxLineCount> Lines;
    TRangeArray<TLineUndoRec, 1, LineUndoCapacity> Undo;
    uint32_t LastId;    // last identity given to a record
};
static_assert(std::is_trivial_v<TLineTable>, "cleared as bytes");

// Allocated by InitMainState, released by FreeMainState; nullptr in between.
extern TLineTable* LineTable;
void AllocateLineTable();
void FreeLineTable();

// The record's identity, given now when it has none.
uint32_t LineRecordId(TLineRec& rec);
// Record number (1..Count) of the record with identity id; 0 when none holds it.
int32_t FindLineRecordById(uint32_t id);
// Removes record n: later records move down one place, the last place is cleared and
// Count drops by one. False for a number outside 1..Count.
bool RemoveLineRecord(int32_t n);
// Empties the undo store.
void ClearLineUndo();
