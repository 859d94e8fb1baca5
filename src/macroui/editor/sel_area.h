#pragma once
// The editor's selection: a character selection between an anchor and a moving end, and a
// row selection between two row bounds, each on its own.
#include "macroui/editor/undo_buff.h"

class TSelArea {
public:
    TEditPos AnchorPos;
    TEditPos CurPos;
    int RowSelA = -1;
    int RowSelB = -1;
    bool HadSel = false;
    int SelMaxIndent = -1;
    int SelMinWrap = 100000;
    int DragCol = 0;

    TEditPos SelStart() const;
    TEditPos SelEnd() const;
    int SelFirstRow() const { return RowSelA < RowSelB ? RowSelA : RowSelB; }
    int SelLastRow() const { return RowSelA < RowSelB ? RowSelB : RowSelA; }
    void SetAnchor(TEditPos p) { AnchorPos = p; }
    void SetCurPos(TEditPos p) { CurPos = p; }
    void SetRowSelA(int row) { RowSelA = row; }
    void SetRowSelB(int row) { RowSelB = row; }
    bool HasCharSel() const { return AnchorPos != CurPos; }
    bool HasRowSel() const { return RowSelA >= 0; }
    bool PosSelected(TEditPos p) const;
    bool RowSelected(int row) const { return HasRowSel() && row >= SelFirstRow() && row <= SelLastRow(); }
    void CollapseSel() { AnchorPos = CurPos; }
    void ClearRowSel() { RowSelA = RowSelB = -1; }
    // A row was inserted or deleted at row: the larger bound follows when row lies between.
    void SelRowInserted(int row);
    void SelRowDeleted(int row);
    // 0 unchanged, 1 a selection appeared, 2 it vanished.
    int SelChange();
    // SelMaxIndent and SelMinWrap over the selected rows; indent and wrap give a row's values.
    template <class IndentOf, class WrapOf>
    void SelIndentRange(IndentOf indent, WrapOf wrap) {
        SelMaxIndent = -1;
        SelMinWrap = 100000;
        if (!HasRowSel()) return;
        for (int r = SelFirstRow(); r <= SelLastRow(); ++r) {
            if (indent(r) > SelMaxIndent) SelMaxIndent = indent(r);
            if (wrap(r) < SelMinWrap) SelMinWrap = wrap(r);
        }
    }
};
