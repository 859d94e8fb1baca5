#pragma once
// What the macro editor control holds, apart from any window: the rows as CP932 byte
// strings, their attributes, the undo history, the selection and the caret, and the row
// primitives through which every edit passes (each records undo and fires its events).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "macroui/editor/edit_attrs.h"
#include "macroui/editor/gap_vector.h"
#include "macroui/editor/sel_area.h"
#include "macroui/editor/undo_buff.h"
#include "platform/canvas_types.h"

class TAFEditModel {
public:
    TAFEditModel();
    virtual ~TAFEditModel() = default;
    TAFEditModel(const TAFEditModel&) = delete;
    TAFEditModel& operator=(const TAFEditModel&) = delete;

    // Rows and their records.
    int RowCount() const { return static_cast<int>(Rows_.size()); }
    const std::string& Rows(int i) const { return Rows_.at(static_cast<std::size_t>(i)); }
    TRowAttr& RowAttr(int i) { return RowAttrs.Item(static_cast<std::size_t>(i)); }
    bool RowHasCR(int i) const;
    TColAttrList& ColAttrsOf(int row);
    // Indentation cells (byte 1) followed by the row's text with tabs as filler cells.
    std::string DispText(int row);
    int DispColOf(int rawCol, int row);
    TEditPos ClampPos(TEditPos p);
    std::string GetText() const;
    // The text between two (raw byte index, row) positions; asDisplayed gives each row as
    // shown (indentation and tabs as spaces).
    std::string RangeText(TEditPos start, TEditPos end, bool asDisplayed);
    TRowAttr MakeRowAttr(int dirty, int indent, int wrapPos) const;

    // Row primitives.
    void AddRow(std::string text, const TRowAttr& attr);
    void InsertRow(int index, std::string text, const TRowAttr& attr);
    void DeleteRow(int index);
    void DeleteRowAsStep(int index);
    void ReplaceRow(int index, std::string text, bool newStep);
    void ReplaceRowAsStep(int index, std::string text) { ReplaceRow(index, std::move(text), true); }
    // Reverses one undo record (without recording) and puts the caret where it stood.
    void ReverseUndoRecord(const TUndoBuffItem& record);

    // Block bounds follow rows: mode 0 a row inserted at row, 2 deleted, 3 replaced.
    void BlkAttrsRowsChanged(int row, int mode);

    int UndoMax() const { return UndoBuff.UndoLimit; }
    void SetUndoMax(int n) { UndoBuff.UndoLimit = n; }
    bool Edited() const { return UndoBuff.Edited(); }
    void SetEdited(bool edited) { UndoBuff.SetEdited(edited); }
    void FireUndoChange(bool canUndo, bool canRedo) {
        if (OnUndoChange) OnUndoChange(canUndo, canRedo);
    }

    TAttrList RowAttrs;
    TBlkAttrList BlkAttrs;
    TUndoBuff UndoBuff;
    std::int32_t UndoGroup = 0;
    TSelArea SelArea;
    TEditPos CaretPos;
    int TabSize = 4;
    TColor Color = clWindow;        // the control's background
    TColor FontColor = clWindowText;  // the control font's colour
    int DefWrapPos = 60;
    int MaxRowWidth = 0;
    bool UpdateLock = false;

    std::function<void(int index, std::string& newLine)> OnLineInsert;
    std::function<void(int index)> OnLineDelete;
    std::function<void(int index, std::string& newLine, bool& canModify)> OnBeforeChange;
    std::function<void()> OnChange;
    std::function<void(bool canUndo, bool canRedo)> OnUndoChange;

protected:
    // The control's scroll bars follow the row count.
    virtual void RowsChanged() {}
    void ClearRows() { Rows_.clear(); }

private:
    void RawInsert(int index, std::string text, const TRowAttr& attr);
    void RawDelete(int index);
    void NoteRowWidth(const std::string& text);

    TGapVector<std::string> Rows_;
    std::string work_;
};
