// Editing operations of the editor: undo by groups, clearing, appending and inserting
// lines, copying the selection and pasting text or whole copied rows.
#include <algorithm>

#include "macroui/editor/edit_cells.h"
#include "macroui/editor/edit_model.h"

// Undoes one whole group. The group number is read once, then records are reversed from the top
// until the top belongs to another group or none is left: with groups 4, 5, 5 and the last on top,
// one call reverses both 5s and leaves 4.
bool TAFEditModel::UndoRecords() {
    const TUndoBuffItem* top = UndoBuff.UndoTop();
    if (!top) return false;
    const std::int32_t group = top->Group;
    while ((top = UndoBuff.UndoTop()) != nullptr && top->Group == group) {
        // Copied so that the reversal does not work through a pointer into the buffer. UndoBack
        // must follow, or the loop would meet the same record again.
        const TUndoBuffItem record = *top;
        ReverseUndoRecord(record);
        UndoBuff.UndoBack();
    }
    // If the reversal leaves no rows, a blank one is added before ClampPos, so the caret has a row
    // to stand on.
    if (RowCount() == 0) AddRow(std::string(), MakeRowAttr(1, 0, DefWrapPos));
    CaretPos = ClampPos(CaretPos);
    FireUndoChange(UndoBuff.UndoPos > 0, true);
    return true;
}

void TAFEditModel::ClearRowsAndHistory() {
    RowAttrs.Clear();
    ClearRows();
    BlkAttrs.Clear();
    UndoBuff.UndoClearAll();
    FireUndoChange(false, false);
    SelArea.ClearRowSel();
    SelArea.CollapseSel();
    MaxRowWidth = 0;
}

// The new row inherits the last row's record, so its colours, indent and wrap position carry on;
// an empty text has no such row and gets a default record. The new group number keeps this line
// apart from the preceding edit when undoing.
void TAFEditModel::AppendLine(std::string text) {
    ++UndoGroup;
    if (RowCount() == 0) {
        AddRow(std::move(text), MakeRowAttr(1, 0, DefWrapPos));
    } else {
        TRowAttr a = RowAttr(RowCount() - 1);
        a.Dirty = 1;
        AddRow(std::move(text), a);
    }
    RowsChanged();
}

void TAFEditModel::InsertLine(int index, std::string text) {
    ++UndoGroup;
    // At index 0 or below there is no row above to inherit from, so a default record is used and a
    // negative index becomes 0.
    if (index < 1) {
        InsertRow(std::max(0, index), std::move(text), MakeRowAttr(1, 0, DefWrapPos));
    } else {
        TRowAttr a = RowAttr(index - 1);
        a.Dirty = 1;
        InsertRow(index, std::move(text), a);
    }
    ++CaretPos.Row;
}

// The returned unique_ptr is dropped at once, which frees the list. A row outside the list,
// negative ones included, does nothing.
void TAFEditModel::FreeColAttrs(int row) { RowAttrs.TakeColAttrs(static_cast<std::size_t>(row)); }

// A character selection takes precedence over a row selection. With neither, the result is false
// and both text and the kept rows stay as they were.
bool TAFEditModel::CopyText(bool asDisplayed, std::string& text) {
    TEditPos from, to;
    if (SelArea.HasCharSel()) {
        const TEditPos s = SelArea.SelStart(), e = SelArea.SelEnd();
        // Byte indexes below 0 are raised to 0, the start of the row's text.
        from = TEditPos{std::max(0, CaretToByteIndex(s)), s.Row};
        to = TEditPos{std::max(0, CaretToByteIndex(e)), e.Row};
    } else if (SelArea.HasRowSel()) {
        const int last = std::min(SelArea.SelLastRow(), RowCount() - 1);
        from = TEditPos{0, SelArea.SelFirstRow()};
        to = TEditPos{static_cast<int>(Rows(last).size()), last};
    } else {
        return false;
    }
    text = RangeText(from, to, asDisplayed);
    // A raw copy always resets the kept rows and refills them only for a pure row selection, so
    // PasteText cannot mistake an older row copy for this one. A copy as displayed leaves them
    // alone.
    if (!asDisplayed) {
        ClipRows.clear();
        ClipAttrs.clear();
        if (SelArea.HasRowSel() && !SelArea.HasCharSel()) {
            for (int r = SelArea.SelFirstRow(); r <= std::min(SelArea.SelLastRow(), RowCount() - 1); ++r) {
                ClipRows.push_back(Rows(r));
                TRowAttr a = RowAttr(r);
                a.ColAttrs = 0;
                ClipAttrs.push_back(a);
            }
        }
    }
    return true;
}

namespace {

// The texts agree when they hold the same bytes once every CR and LF is skipped.
bool SameWithoutLineEnds(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && (a[i] == '\r' || a[i] == '\n')) ++i;
        while (j < b.size() && (b[j] == '\r' || b[j] == '\n')) ++j;
        // Reached with line ends skipped on both sides, so "ab" and "ab" followed by CR LF agree.
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (a[i] != b[j]) return false;
        ++i;
        ++j;
    }
}

}  // namespace

// Inserts whole rows at the caret row and records each for undo under the current UndoGroup; the
// caller opens the group. The caret moves down past the new rows.
void TAFEditModel::InsertClipRows(const std::vector<std::string>& rows, const std::vector<TRowAttr>* attrs) {
    const int at = std::max(0, std::min(CaretPos.Row, RowCount()));
    // Taken by value before the loop, since afterwards index at holds an inserted row. It serves
    // rows that have no record of their own in attrs.
    const TRowAttr base = at < RowCount() ? RowAttr(at) : MakeRowAttr(1, 0, DefWrapPos);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int q = at + static_cast<int>(i);
        TRowAttr a = attrs && i < attrs->size() ? (*attrs)[i] : base;
        a.ColAttrs = 0;
        a.Dirty = 1;
        // CaretPos does not change inside the loop, so every record carries the caret from before
        // the insertion.
        UndoBuff.UndoPush(UndoGroup, q, ukInserted, std::string(), rows[i], ZeroRowAttr(), a, CaretPos);
        RawInsert(q, rows[i], a);
    }
    CaretPos.Row += static_cast<int>(rows.size());
}

void TAFEditModel::PasteText(const std::string& text) {
    if (text.empty()) return;
    if (HasSelection()) {
        const bool locked = UpdateLock;
        UpdateLock = true;
        DeleteSelection();
        UpdateLock = locked;
        // Cancels the ++UndoGroup below, so the paste uses the group number DeleteSelection left
        // behind.
        --UndoGroup;
    }
    std::string joined;
    for (const std::string& r : ClipRows) joined += r + "\r\n";
    // The kept rows are used only while the pasted text still matches them; otherwise the text is
    // pasted as plain lines. Line ends are ignored because rows may hold their own CR besides the
    // CR LF added here.
    const bool rowBlock = !ClipRows.empty() && SameWithoutLineEnds(text, joined);
    // Both flags are forced on for the paste and given back their old values at the end.
    const bool locked = UpdateLock, insert = InsertMode;
    UpdateLock = true;
    InsertMode = true;
    ++UndoGroup;
    if (rowBlock) {
        // Whole rows before the caret row, with their records.
        std::vector<std::string> rows(ClipRows.begin(), ClipRows.end() - 1);
        std::vector<TRowAttr> attrs(ClipAttrs.begin(), ClipAttrs.begin() + static_cast<std::ptrdiff_t>(rows.size()));
        if (CaretPos.Row >= RowCount()) CaretPos.Row = RowCount() - 1;
        CaretPos.Col = 0;
        InsertClipRows(rows, &attrs);
        if (!ClipRows.back().empty()) {
            TRowAttr a = ClipAttrs.back();
            a.ColAttrs = 0;
            InsertRow(CaretPos.Row, ClipRows.back(), a);
            ++CaretPos.Row;
        }
        CaretPos.Col = std::max<int>(0, RowAttr(std::min(CaretPos.Row, RowCount() - 1)).Indent);
        // Marks from the first pasted row: three rows pasted at row 5 leave the caret at 8, and 8
        // - 3 = 5.
        MarkRowsFrom(std::max(0, CaretPos.Row - static_cast<int>(ClipRows.size())));
    } else {
        // Lines at CR LF, CR or LF; the text ends with a break when its last byte is one.
        std::vector<std::string> lines;
        std::string line;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\r' || c == '\n') {
                lines.push_back(line);
                line.clear();
                // CR LF is one break, so its LF is skipped and does not add an empty line.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                line.push_back(c);
            }
        }
        const bool endsWithBreak = text.back() == '\r' || text.back() == '\n';
        // After a final break there is no further line to store: "a", CR, "b", CR gives two lines,
        // and the last gets its CR back below. As text is not empty, lines holds at least one
        // entry.
        if (!endsWithBreak) lines.push_back(line);
        const std::size_t n = lines.size();
        const std::string cr = "\r";
        if (n <= 1000) {
            for (std::size_t i = 0; i + 1 < n; ++i) InsertTextInGroup(lines[i] + cr, false);
        } else {
            // Large pastes put the middle lines in as whole rows, without line breaking.
            InsertTextInGroup(lines[0] + cr, false);
            std::vector<std::string> whole;
            whole.reserve(n - 2);
            for (std::size_t i = 1; i + 1 < n; ++i) whole.push_back(lines[i] + cr);
            // The first and last lines still go through InsertTextInGroup, as they may join text
            // already in the caret's row. Passing no records gives the middle rows that of the row
            // at the caret.
            InsertClipRows(whole, nullptr);
        }
        const std::string last = lines.back() + (endsWithBreak ? cr : std::string());
        if (!last.empty()) InsertTextInGroup(last, false);
        FireUndoChange(UndoBuff.CanUndo, false);
    }
    UpdateLock = locked;
    InsertMode = insert;
}
