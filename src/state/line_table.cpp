#include "state/line_table.h"

#include <cstdlib>
#include <new>

TLineTable* LineTable = nullptr;

void AllocateLineTable() {
    if (LineTable) return;
    LineTable = static_cast<TLineTable*>(std::calloc(1, sizeof(TLineTable)));
    if (!LineTable) throw std::bad_alloc();
}

void FreeLineTable() {
    std::free(LineTable);
    LineTable = nullptr;
}
