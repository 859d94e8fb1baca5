/*
 * Keeps an editor's rows and the records beside them in step as text is inserted, deleted and
 * replaced. A public row edit fires its event, pushes an undo record, and then changes the rows,
 * their attributes and, where rows shift, the block bounds. Records pushed under one UndoGroup
 * belong to one step, so the group is raised only where a new step begins. Undoing uses the same
 * raw insert and delete but pushes nothing. The readers turn rows into display cells or CR LF
 * text.
 */
#include "macroui/editor/edit_model.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "macroui/editor/edit_cells.h"
#include "platform/faults.h"

TAFEditModel::TAFEditModel() { UndoBuff.UndoLimit = -1; }

bool TAFEditModel::RowHasCR(int i) const {
    const std::string& s = Rows(i);
    return !s.empty() && s.back() == kCrByte;
}

// Builds the list on first use with one entry per byte of the row's text, so a caller can index it
// by raw byte column.
TColAttrList& TAFEditModel::ColAttrsOf(int row) {
    const std::size_t r = static_cast<std::size_t>(row);
    TColAttrList* list = RowAttrs.ColAttrs(r);
    if (!list) {
        list = &RowAttrs.MakeColAttrs(r);
        list->SetCount(Rows(row).size());
    }
    return *list;
}

// The size of the result is the row's width in cells: indent 4 with text "ab" gives 6. A negative
// indent counts as none.
std::string TAFEditModel::DispText(int row) {
    const int indent = RowAttr(row).Indent;
    ExpandTabsInto(Rows(row), TabSize, false, work_);
    std::string out(indent > 0 ? static_cast<std::size_t>(indent) : 0, kIndentCell);
    out += work_;
    return out;
}

int TAFEditModel::DispColOf(int rawCol, int row) {
    return DispColOfText(Rows(row), rawCol, RowAttr(row).Indent, TabSize);
}

TEditPos TAFEditModel::ClampPos(TEditPos p) {
    if (p.Row >= RowCount()) p.Row = RowCount() - 1;
    if (p.Row < 0) p.Row = 0;
    const int len = static_cast<int>(DispText(p.Row).size());
    if (p.Col > len) p.Col = len;
    if (p.Col < 0) p.Col = 0;
    return p;
}

// Rows store only the CR of a line end, so the LF is supplied here. A wrapped row has no CR and
// runs into the next: "ab", "cd\r", "ef" give "abcd\r\nef".
std::string TAFEditModel::GetText() const {
    std::string out;
    for (std::size_t i = 0; i < Rows_.size(); ++i) {
        out += Rows_[i];
        if (!Rows_[i].empty() && Rows_[i].back() == kCrByte) out.push_back(kLfByte);
    }
    return out;
}

TRowAttr TAFEditModel::MakeRowAttr(int dirty, int indent, int wrapPos) const {
    const int lo = std::numeric_limits<std::int16_t>::min();
    const int hi = std::numeric_limits<std::int16_t>::max();
    // Checked before the casts below: narrowed to 16 bits, an indent of 40000 would turn into
    // -25536.
    if (indent < lo || indent > hi || wrapPos < lo || wrapPos > hi) throw ERangeError();
    TRowAttr a = ZeroRowAttr();
    a.TextColor = FontColor;
    a.BackColor = Color;
    a.Indent = static_cast<std::int16_t>(indent);
    a.WrapPos = static_cast<std::int16_t>(wrapPos);
    a.Dirty = static_cast<std::uint8_t>(dirty);
    return a;
}

void TAFEditModel::NoteRowWidth(const std::string& text) {
    if (MaxRowWidth >= static_cast<int>(text.size()) + 1) return;
    const int w = static_cast<int>(ExpandTabs(text, TabSize, true).size()) + 2;
    if (w > MaxRowWidth) MaxRowWidth = w;
}

void TAFEditModel::RawInsert(int index, std::string text, const TRowAttr& attr) {
    if (index < 0 || index > RowCount()) throw ERangeError();
    NoteRowWidth(text);
    Rows_.insert(static_cast<std::size_t>(index), std::move(text));
    TRowAttr a = attr;
    a.Dirty = 1;
    // The record may be a copy of another row's, as when ReflowRow splits a row, and must not
    // bring that row's column attributes along.
    a.ColAttrs = 0;
    RowAttrs.Insert(static_cast<std::size_t>(index), a);
    BlkAttrsRowsChanged(index, 0);
}

void TAFEditModel::RawDelete(int index) {
    Rows_.at(static_cast<std::size_t>(index));
    Rows_.erase(static_cast<std::size_t>(index));
    if (static_cast<std::size_t>(index) < RowAttrs.Count()) RowAttrs.Delete(static_cast<std::size_t>(index));
    BlkAttrsRowsChanged(index, 2);
    // A caret below the deleted row moves up with its text; one on that row keeps its number and
    // so lands on the row that follows.
    if (index < CaretPos.Row) --CaretPos.Row;
}

void TAFEditModel::AddRow(std::string text, const TRowAttr& attr) {
    // The handler may rewrite the text, so it runs before the undo record takes it; the record in
    // turn is pushed before the text is moved away.
    if (OnLineInsert) OnLineInsert(RowCount() - 1, text);
    UndoBuff.UndoPush(UndoGroup, RowCount(), ukInserted, std::string(), text, ZeroRowAttr(), attr, CaretPos);
    NoteRowWidth(text);
    Rows_.push_back(std::move(text));
    TRowAttr a = attr;
    a.Dirty = 1;
    RowAttrs.Store(static_cast<std::size_t>(RowCount() - 1), a);
    FireUndoChange(UndoBuff.CanUndo, false);
}

void TAFEditModel::InsertRow(int index, std::string text, const TRowAttr& attr) {
    if (index < 0 || index > RowCount()) throw ERangeError();
    if (OnLineInsert) OnLineInsert(index, text);
    UndoBuff.UndoPush(UndoGroup, index, ukInserted, std::string(), text, ZeroRowAttr(), attr, CaretPos);
    RawInsert(index, std::move(text), attr);
    if (!UpdateLock) RowsChanged();
    FireUndoChange(UndoBuff.CanUndo, false);
}

void TAFEditModel::DeleteRow(int index) {
    const std::string old = Rows(index);
    if (OnLineDelete) OnLineDelete(index);
    // Pushed before RawDelete, since afterwards index names the following row and its attributes.
    UndoBuff.UndoPush(UndoGroup, index, ukDeleted, old, std::string(), RowAttr(index), ZeroRowAttr(), CaretPos);
    RawDelete(index);
    RowsChanged();
    FireUndoChange(UndoBuff.CanUndo, false);
}

void TAFEditModel::DeleteRowAsStep(int index) {
    ++UndoGroup;
    DeleteRow(index);
}

void TAFEditModel::ReplaceRow(int index, std::string text, bool newStep) {
    Rows(index);
    bool canModify = true;
    // The handler can rewrite the text or refuse the edit; a refusal returns before the group is
    // raised or anything is recorded.
    if (OnBeforeChange) OnBeforeChange(index, text, canModify);
    if (!canModify) return;
    TRowAttr copy = RowAttr(index);
    copy.Dirty = 1;
    if (newStep) ++UndoGroup;
    UndoBuff.UndoPush(UndoGroup, index, ukReplaced, Rows(index), text, RowAttr(index), copy, CaretPos);
    Rows_[static_cast<std::size_t>(index)] = text;
    RowAttr(index).Dirty = 1;
    BlkAttrsRowsChanged(index, 3);
    if (OnChange) {
        OnChange();
        // Whatever the handler changed in the row is undone with the same step.
        if (index < RowCount())
            UndoBuff.UndoPush(UndoGroup, index, ukReplaced, text, Rows(index), copy, RowAttr(index), CaretPos);
    }
    FireUndoChange(UndoBuff.CanUndo, false);
}

// Line events still fire, with insert and delete exchanged, but the raw primitives push no record,
// so reversing a step does not create a new one.
void TAFEditModel::ReverseUndoRecord(const TUndoBuffItem& r) {
    switch (r.Kind) {
    case ukInserted:
        if (OnLineDelete) OnLineDelete(r.Row);
        RawDelete(r.Row);
        break;
    case ukDeleted: {
        std::string text = r.OldText;
        if (OnLineInsert) OnLineInsert(r.Row, text);
        RawInsert(r.Row, std::move(text), r.OldAttr);
        break;
    }
    case ukReplaced: {
        Rows(r.Row);
        Rows_[static_cast<std::size_t>(r.Row)] = r.OldText;
        RowAttrs.TakeColAttrs(static_cast<std::size_t>(r.Row));
        RowAttrs.Store(static_cast<std::size_t>(r.Row), r.OldAttr);
        RowAttr(r.Row).Dirty = 1;
        BlkAttrsRowsChanged(r.Row, 3);
        break;
    }
    default:
        break;
    }
    // Set last, because RawDelete may have shifted the caret row.
    CaretPos = TEditPos{r.CaretCol, r.CaretRow};
    RowsChanged();
}

// Insertion tests >=, so a block over rows 2 to 5 becomes 3 to 6 when a row goes in at 2, and 2 to
// 6 when it goes in at 3. Deletion tests >, so a bound on the deleted row itself keeps its number;
// removing row 3 gives 2 to 4.
void TAFEditModel::BlkAttrsRowsChanged(int row, int mode) {
    auto markDirty = [&](int r) {
        if (r >= 0 && r < RowCount()) RowAttr(r).Dirty = 1;
    };
    for (std::size_t i = 0; i < BlkAttrs.Count(); ++i) {
        TBlkAttr& b = BlkAttrs.Item(i);
        if (mode == 0) {
            if (b.StartRow >= row) ++b.StartRow;
            if (b.EndRow >= row) ++b.EndRow;
        } else if (mode == 2 || mode == 3) {
            if (b.StartRow == row || b.EndRow == row)
                for (int r = b.StartRow; r <= b.EndRow && r < RowCount(); ++r) markDirty(r);
            if (mode == 2) {
                if (b.StartRow > row) --b.StartRow;
                if (b.EndRow > row) --b.EndRow;
            }
        }
    }
}

// The end is adjusted first: a negative column means the end of that row, and column 0 means the
// end of the row before. An exception on the way, such as from a row index out of range, gives an
// empty string.
std::string TAFEditModel::RangeText(TEditPos start, TEditPos end, bool asDisplayed) {
    try {
        if (end.Col == 0 && end.Row == 0) return std::string();
        if (end.Col < 0) end.Col = static_cast<int>(Rows(end.Row).size());
        if (end.Col == 0) {
            --end.Row;
            end.Col = static_cast<int>(Rows(end.Row).size());
        }
        const std::string& endRow = Rows(end.Row);
        const bool endAfterCr = end.Col > 0 && static_cast<std::size_t>(end.Col) <= endRow.size() &&
                                endRow[static_cast<std::size_t>(end.Col) - 1] == kCrByte;
        auto noCr = [](std::string s) {
            if (!s.empty() && s.back() == kCrByte) s.pop_back();
            return s;
        };
        auto cut = [](const std::string& s, int from, int to) {
            const std::size_t f = static_cast<std::size_t>(std::max(0, std::min(from, static_cast<int>(s.size()))));
            const std::size_t t = static_cast<std::size_t>(std::max(static_cast<int>(f), std::min(to, static_cast<int>(s.size()))));
            return s.substr(f, t - f);
        };
        std::string out;
        if (!asDisplayed) {
            std::vector<std::string> lines;
            for (int r = start.Row; r <= end.Row; ++r) {
                const std::string& row = Rows(r);
                const int from = r == start.Row ? start.Col : 0;
                const int to = r == end.Row ? end.Col : static_cast<int>(row.size());
                const std::string part = noCr(cut(row, from, to));
                // Only a row after a CR opens a new line; a wrapped row is added to the line
                // before it. The first test also keeps back() from running on an empty list.
                if (r == start.Row || RowHasCR(r - 1)) lines.push_back(part);
                else lines.back() += part;
            }
            for (const std::string& l : lines) out += l + "\r\n";
            // When the range does not end just after a CR, the last CR LF goes, and trailing
            // blanks and control bytes with it. The unsigned cast keeps bytes from 0x80 up from
            // comparing as negative.
            if (!endAfterCr)
                while (!out.empty() && static_cast<unsigned char>(out.back()) <= 32) out.pop_back();
            return out;
        }
        for (int r = start.Row; r <= end.Row; ++r) {
            const int indent = RowAttr(r).Indent;
            std::string line(static_cast<std::size_t>(std::max(0, indent)), ' ');
            line += ExpandTabs(start.Row == end.Row ? Rows(r) : noCr(Rows(r)), TabSize, true);
            if (r == start.Row) {
                // The part before the start is blanked, not cut, so columns stay in line: "abcd"
                // without indent from column 2 gives two spaces and "cd".
                const std::size_t blank = std::min(line.size(), static_cast<std::size_t>(std::max(0, DispColOf(start.Col, r))));
                line.replace(0, blank, blank, ' ');
            }
            if (r == end.Row) line = line.substr(0, std::min(line.size(), static_cast<std::size_t>(std::max(0, DispColOf(end.Col, r)))));
            out += line + "\r\n";
        }
        return out;
    } catch (...) {
        return std::string();
    }
}
