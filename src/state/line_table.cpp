/*
 * Manages the single heap block of chart lines and its undo store. Removal renumbers later
 * records, so lookups that must survive it go by identity.
 */
#include "state/line_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

TLineTable* LineTable = nullptr;

void AllocateLineTable() {
    if (LineTable) return;
    // Zeroed bytes already form an empty table, with both counts and LastId at 0.
    LineTable = static_cast<TLineTable*>(std::calloc(1, sizeof(TLineTable)));
    if (!LineTable) throw std::bad_alloc();
}

void FreeLineTable() {
    std::free(LineTable);
    LineTable = nullptr;
}

uint32_t LineRecordId(TLineRec& rec) {
    // Incrementing first makes the first identity 1, so 0 can mean none.
    if (rec.Id == 0 && LineTable) rec.Id = ++LineTable->LastId;
    return rec.Id;
}

int32_t FindLineRecordById(uint32_t id) {
    if (!LineTable || id == 0) return 0;
    const int32_t count = std::min(LineTable->Count, MaxLineCount);
    for (int32_t i = 1; i <= count; ++i)
        if (LineTable->Lines[i].Id == id) return i;
    return 0;
}

bool RemoveLineRecord(int32_t n) {
    if (!LineTable) return false;
    const int32_t count = std::min(LineTable->Count, MaxLineCount);
    if (n < 1 || n > count) return false;
    // With Count 5 and n 2, records 3 to 5 move to 2 to 4, identities included; place 5 is then
    // cleared.
    for (int32_t i = n; i < count; ++i) LineTable->Lines[i] = LineTable->Lines[i + 1];
    std::memset(static_cast<void*>(&LineTable->Lines[count]), 0, sizeof(TLineRec));
    LineTable->Count = count - 1;
    return true;
}

void ClearLineUndo() {
    if (!LineTable) return;
    LineTable->UndoCount = 0;
    std::memset(static_cast<void*>(&LineTable->Undo), 0, sizeof LineTable->Undo);
}
