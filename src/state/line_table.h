#pragma once
// The objects drawn on the chart of the shown issue: trend lines, day-count sets, holdings
// and captioned lines, anchored to dates and prices. One block for the whole run,
// allocated with the main state; the line engine edits it and the line files
// (data/line_files.h) keep it per issue.
#include "core/settings_record.h"
#include "core/short_string.h"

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
};

constexpr int MaxLineCount = 300;

struct TLineTable {
    int32_t Count;      // records in use, 0..300
    int32_t UndoCount;  // undo entries in use
    TRangeArray<TLineRec, 1, MaxLineCount> Lines;
};
static_assert(std::is_trivial_v<TLineTable>, "cleared as bytes");

// Allocated by InitMainState, released by FreeMainState; nullptr in between.
extern TLineTable* LineTable;
void AllocateLineTable();
void FreeLineTable();
