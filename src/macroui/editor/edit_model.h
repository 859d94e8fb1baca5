#pragma once
// What the macro editor control holds, apart from any window: the rows as CP932 byte
// strings, their attributes, the undo history, the selection and the caret, and the row
// primitives through which every edit passes (each records undo and fires its events).
#include <cstdint>
#include <bitset>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "macroui/editor/edit_attrs.h"
#include "macroui/editor/gap_vector.h"
#include "macroui/editor/sel_area.h"
#include "macroui/editor/undo_buff.h"
#include "platform/canvas_types.h"

// Editing options (the Options bits).
enum : int {
    aoFreeCaret = 1,
    aoAutoIndent = 2,
    aoAutoJpnIndent = 4,
    aoAutoFormat = 8,
    aoWordWrap = 16,
    aoJpnBanBreak = 32,
    aoTabToSp = 64,
};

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

    // Line breaking (edit_reflow.cpp). The break before which s is cut, for the candidate p
    // and the smallest break m (>= the length of s: no break).
    int BreakPos(const std::string& s, int p, int m);
    void ReflowRow(int row);
    void MoveColAttrs(int a, int b, int mode, int n);
    void MoveBlkAttrs(int a, int b, int mode, int n);
    void ColAttrsBytesChanged(int row, int col, int mode, int n);
    void BlkAttrsBytesChanged(int row, int col, int mode, int n);
    void MarkRowsFrom(int row);
    // The wrap column of a row: its WrapPos with aoAutoFormat, else no limit.
    int WrapOf(int row);

    // Typing and caret steps (edit_typing.cpp).
    void InsertText(std::string text);
    void DeleteSelection();
    // Delete at the caret without a selection; false when there was nothing to delete.
    bool DeleteAtCaret();
    void CaretLeft();
    void CaretRight();
    void CaretWordLeft();
    void CaretWordRight();
    void CaretEnd();
    TEditPos SnapToCharStart(TEditPos pos, bool fromMouse);
    int CaretToByteIndex(TEditPos pos);
    bool CaretInText(TEditPos pos);
    bool AtNonWordChar(TEditPos pos);
    bool AtDoubleByte(TEditPos pos);
    bool AtCR(TEditPos pos);
    // Tab at the row start raises the row's indentation (with aoAutoFormat); Ctrl+Backspace
    // lowers it. Both are one undo record.
    void IndentCaretRow(int newIndent, int caretCol);
    // The leading tabs and spaces (and with jpn full-width spaces) of the caret row before
    // the caret, for Enter's auto indent.
    std::string AutoIndentText(bool jpn);
    bool HasSelection() const { return SelArea.HasCharSel() || SelArea.HasRowSel(); }
    // InsertText within the current undo group (pasting keeps one group).
    void InsertTextInGroup(std::string text, bool newGroup);

    // Editing operations and stream forms (edit_commands.cpp, edit_streams.cpp).
    // The records of the newest undo group reversed; false when there was none.
    bool UndoRecords();
    void ClearRowsAndHistory();
    void AppendLine(std::string text);
    void InsertLine(int index, std::string text);
    void FreeColAttrs(int row);
    // The text a copy takes (false without a selection); a raw copy of a row selection
    // also keeps the rows with their records for a later paste.
    bool CopyText(bool asDisplayed, std::string& text);
    // A paste of clipboard text: rows copied whole come back whole, other text is typed.
    void PasteText(const std::string& text);
    void InsertClipRows(const std::vector<std::string>& rows, const std::vector<TRowAttr>* attrs);
    void LoadFromStream(std::istream& in, int flags);
    void SaveToStream(std::ostream& out, int flags);
    // The file is opened before anything is cleared: a file that cannot be read leaves the
    // text as it was and raises EInOutError.
    void LoadFromFile(const std::string& fileName, int flags);
    void SaveToFile(const std::string& fileName, int flags);

    std::vector<std::string> ClipRows;
    std::vector<TRowAttr> ClipAttrs;
    void SelChangeNotify();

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
    int Options = aoAutoFormat;
    bool InsertMode = true;
    bool ReadOnly = false;
    bool ShiftSelecting = false;
    std::string BanHead;
    std::string BanEnd;
    int WrapLeadBytes = 10;
    int WrapTrailBytes = 4;
    std::bitset<256> WordChars;

    std::function<void(int index, std::string& newLine)> OnLineInsert;
    std::function<void(int index)> OnLineDelete;
    std::function<void(int index, std::string& newLine, bool& canModify)> OnBeforeChange;
    std::function<void()> OnChange;
    std::function<void(bool canUndo, bool canRedo)> OnUndoChange;
    std::function<void(const std::string& line, int& wrapPos)> OnWordBreak;
    std::function<void()> OnSelect;
    std::function<void()> OnDisSelect;

    // Counters of the break search in progress, shared by every control.
    static int TrailMoves;
    static int LeadMoves;
    // Which way a caret on a trail byte moves, shared by every control.
    static bool SnapBack;

protected:
    // The control's scroll bars follow the row count.
    virtual void RowsChanged() {}
    // After an edit (unless UpdateLock): bring the caret into view and repaint dirty rows.
    virtual void AfterEdit() {}
    // The text was replaced or cleared: the view starts again at the top.
    virtual void TextReset() {}
    void ClearRows() { Rows_.clear(); }

private:
    int BreakStep(const std::string& s, int p, int m);
    bool InBanList(const std::string& list, std::string_view ch) const;
    void RawInsert(int index, std::string text, const TRowAttr& attr);
    void RawDelete(int index);
    void NoteRowWidth(const std::string& text);
    void NoteRowWidthOf(int row) { NoteRowWidth(Rows(row)); }
    // A row's text replaced without undo or events (loading).
    void ReplaceRowsText(int row, std::string text) { Rows_.at(static_cast<std::size_t>(row)) = std::move(text); }

    TGapVector<std::string> Rows_;
    std::string work_;
};
