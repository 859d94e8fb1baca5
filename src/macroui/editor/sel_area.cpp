/*
 * Orders the two ends of the character selection whenever they are asked for, so the anchor may
 * lie before or after the moving end, and keeps the row bounds in step with inserted and deleted
 * rows.
 */
#include "macroui/editor/sel_area.h"

TEditPos TSelArea::SelStart() const {
    if (AnchorPos.Row == CurPos.Row) return AnchorPos.Col >= CurPos.Col ? CurPos : AnchorPos;
    return AnchorPos < CurPos ? AnchorPos : CurPos;
}

TEditPos TSelArea::SelEnd() const {
    if (AnchorPos.Row == CurPos.Row) return AnchorPos.Col >= CurPos.Col ? AnchorPos : CurPos;
    return AnchorPos < CurPos ? CurPos : AnchorPos;
}

bool TSelArea::PosSelected(TEditPos p) const {
    if (!HasCharSel()) return false;
    // The end is exclusive: with ends at columns 2 and 5 of one row, columns 2 to 4 are selected
    // and 5 is not.
    return !(p < SelStart()) && p < SelEnd();
}

void TSelArea::SelRowInserted(int row) {
    if (!HasRowSel() || row < SelFirstRow() || row > SelLastRow()) return;
    if (RowSelA > RowSelB) ++RowSelA; else ++RowSelB;
}

void TSelArea::SelRowDeleted(int row) {
    if (!HasRowSel() || row < SelFirstRow() || row > SelLastRow()) return;
    if (RowSelA > RowSelB) --RowSelA; else --RowSelB;
}

int TSelArea::SelChange() {
    const bool now = HasRowSel() || HasCharSel();
    // HadSel moves on with each call, so a change is reported once and an immediate second call
    // gives 0.
    const int result = now == HadSel ? 0 : (now ? 1 : 2);
    HadSel = now;
    return result;
}
