// Typing into the rows and moving the caret over them: single- and double-byte characters,
// tab cells and the indentation; deleting at the caret and the selection.
#include <algorithm>

#include "macroui/editor/edit_cells.h"
#include "macroui/editor/edit_model.h"
#include "platform/text_codec.h"

// Edits rows and steps the caret in two kinds of coordinate: a caret holds a display column, where
// the indentation and the cells of a widened tab count, while row text is cut by raw byte index,
// reached through CaretToByteIndex. An insertion or deletion inside a row rewrites its text,
// shifts the character and block attributes by the same bytes, marks the row dirty and reflows it.
// Inserting then walks the caret on with CaretRight, so a change to the caret steps also changes
// where typing leaves the caret. Edits under one UndoGroup number belong to one undo step, and
// SnapBack is a single flag shared by all models.
bool TAFEditModel::SnapBack = false;

namespace {

// Options switched off for a while and put back afterwards.
class TOptionOff {
public:
    TOptionOff(int& options, int bit) : options_(options), saved_(options) { options_ &= ~bit; }
    // The whole option word goes back, on early returns too, so a change made to another option in
    // the meantime is lost.
    ~TOptionOff() { options_ = saved_; }
    TOptionOff(const TOptionOff&) = delete;
    TOptionOff& operator=(const TOptionOff&) = delete;

private:
    int& options_;
    int saved_;
};

// A tab is shown as its fillers followed by the tab byte: one that is four cells wide from column
// 0 has fillers at 0 to 2 and the tab byte at 3.
bool IsTabCell(char c) { return c == kTabByte || c == kTabFiller; }

}  // namespace

void TAFEditModel::SelChangeNotify() {
    switch (SelArea.SelChange()) {
    case 1:
        if (OnSelect) OnSelect();
        break;
    case 2:
        if (OnDisSelect) OnDisSelect();
        break;
    default:
        break;
    }
}

// A row that does not exist gives 0, which is also a valid index, so callers test the row
// themselves. They also test or clamp the result against zero and the text length before indexing
// with it.
int TAFEditModel::CaretToByteIndex(TEditPos pos) {
    if (pos.Row < 0 || pos.Row >= RowCount()) return 0;
    return RawColOf(DispText(pos.Row), pos.Col, std::max<int>(0, RowAttr(pos.Row).Indent));
}

// The CR counts as text: a caret standing before it passes, while one behind the last cell of a
// row without CR does not.
bool TAFEditModel::CaretInText(TEditPos pos) {
    if (pos.Row < 0 || pos.Row >= RowCount()) return false;
    const int b = CaretToByteIndex(pos);
    return b >= 0 && b < static_cast<int>(Rows(pos.Row).size());
}

// The character's start is looked up first, so a column on the trail byte answers true as well.
bool TAFEditModel::AtDoubleByte(TEditPos pos) {
    if (!CaretInText(pos)) return false;
    const std::string& t = Rows(pos.Row);
    const std::size_t b = static_cast<std::size_t>(CaretToByteIndex(pos));
    return CharLenAt(t, CharStartOf(t, b)) == 2;
}

// True for everything but ASCII letters and digits, and also outside the text, so a loop that runs
// on this answer needs another condition to stop it at the ends.
bool TAFEditModel::AtNonWordChar(TEditPos pos) {
    if (!CaretInText(pos) || AtDoubleByte(pos)) return true;
    const unsigned char c = static_cast<unsigned char>(Rows(pos.Row)[static_cast<std::size_t>(CaretToByteIndex(pos))]);
    return !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

bool TAFEditModel::AtCR(TEditPos pos) {
    return CaretInText(pos) && Rows(pos.Row)[static_cast<std::size_t>(CaretToByteIndex(pos))] == kCrByte;
}

// A column on a trail byte moves to one side of the character and flips SnapBack, so two snaps in
// a row go opposite ways and do not drift. With a character on columns 4 and 5, column 5 becomes 4
// or 6. The mouse sets the flag first and so lands on the lead byte.
TEditPos TAFEditModel::SnapToCharStart(TEditPos pos, bool fromMouse) {
    if (fromMouse) SnapBack = true;
    if (pos.Row < 0 || pos.Row >= RowCount()) return pos;
    const std::string d = DispText(pos.Row);
    if (pos.Col > 0 && pos.Col < static_cast<int>(d.size()) && IsTrailAt(d, static_cast<std::size_t>(pos.Col))) {
        pos.Col += SnapBack ? -1 : 1;
        SnapBack = !SnapBack;
    }
    return pos;
}

// The end lies before the CR: with an indentation of 2 and the text "ab" plus CR, the column is 2
// + 3 - 1 = 4. A caret below the last row stays where it is.
void TAFEditModel::CaretEnd() {
    if (CaretPos.Row >= RowCount()) return;
    const int row = CaretPos.Row;
    CaretPos.Col = std::max<int>(0, RowAttr(row).Indent) + static_cast<int>(ExpandTabs(Rows(row), TabSize, false).size()) -
                   (RowHasCR(row) ? 1 : 0);
}

void TAFEditModel::CaretLeft() {
    TEditPos& c = CaretPos;
    if (c.Row >= RowCount()) {
        if (c.Col > 0) --c.Col;
        return;
    }
    const std::string d = DispText(c.Row);
    const int len = static_cast<int>(d.size());
    const int indent = std::max<int>(0, RowAttr(c.Row).Indent);
    if (c.Col > indent) {
        // Beyond the cells, a free caret moves back one column, while a bound one jumps to the
        // last cell, which is the CR if the row has one.
        if (c.Col > len) {
            c.Col = (Options & aoFreeCaret) ? c.Col - 1 : std::max(0, len - 1);
        } else if (!IsTabCell(d[static_cast<std::size_t>(c.Col - 1)])) {
            // The character before the caret, found from the row's start.
            c.Col = static_cast<int>(CharStartOf(d, static_cast<std::size_t>(c.Col - 1)));
        } else {
            // The fillers stand before their tab byte, so walking back over them reaches the tab's
            // first cell: from column 4 behind a four-cell tab to column 0. The tab byte of a
            // preceding tab ends the walk.
            int k = c.Col - 1;
            while (k > indent && d[static_cast<std::size_t>(k - 1)] == kTabFiller) --k;
            c.Col = k;
        }
        return;
    }
    if (c.Row == 0) {
        c.Col = indent;
        return;
    }
    --c.Row;
    CaretEnd();
}

// A CR is a step of its own, which carries a bound caret into the next row. Inside the indentation
// the first step goes to the start of the text.
void TAFEditModel::CaretRight() {
    TEditPos& c = CaretPos;
    if (c.Row >= RowCount()) {
        ++c.Col;
        return;
    }
    const std::string d = DispText(c.Row);
    const int len = static_cast<int>(d.size());
    const int indent = std::max<int>(0, RowAttr(c.Row).Indent);
    if (c.Col < indent) {
        c.Col = indent;
    } else if (c.Col < len) {
        const char b = d[static_cast<std::size_t>(c.Col)];
        if (IsTabCell(b)) {
            // From any cell of a tab this passes the remaining fillers and then the tab byte: with
            // fillers at 0 to 2 and the byte at 3, the caret goes from 0 to 4.
            int k = c.Col;
            while (k < len && d[static_cast<std::size_t>(k)] == kTabFiller) ++k;
            c.Col = k + 1;
        } else {
            c.Col += static_cast<int>(CharLenAt(d, CharStartOf(d, static_cast<std::size_t>(c.Col))));
        }
    } else if (Options & aoFreeCaret) {
        ++c.Col;
    }
    if (!(Options & aoFreeCaret) && c.Col >= len) {
        if (c.Row < RowCount() - 1) {
            ++c.Row;
            c.Col = std::max<int>(0, RowAttr(c.Row).Indent);
        } else if (RowHasCR(c.Row)) {
            // Behind a CR on the last row the caret may stand one row below the stored ones;
            // InsertTextInGroup creates that row once something is typed there.
            ++c.Row;
            c.Col = 0;
        }
    }
}

// Steps back over non-word characters, then over the word, and one step forward onto its first
// character. In "ab, cd" the caret goes from 6 to 4 and from there to 0. A double-byte character
// is a stop by itself, and so is the end of a row.
void TAFEditModel::CaretWordLeft() {
    // A free caret would walk on past the end of a row instead of changing rows.
    TOptionOff off(Options, aoFreeCaret);
    const TEditPos origin{0, 0};
    CaretLeft();
    if (AtDoubleByte(CaretPos)) return;
    while (AtNonWordChar(CaretPos) && CaretPos != origin && !AtDoubleByte(CaretPos) && !AtCR(CaretPos)) {
        const TEditPos before = CaretPos;
        CaretLeft();
        // On an indented first row CaretLeft halts at the indentation and does not reach column 0,
        // so a caret that no longer moves has to end the loop too.
        if (CaretPos == before) break;
    }
    if (AtCR(CaretPos)) {
        CaretLeft();
    } else {
        while (!AtNonWordChar(CaretPos) && CaretPos != origin && !AtDoubleByte(CaretPos)) {
            const TEditPos before = CaretPos;
            CaretLeft();
            if (CaretPos == before) break;
        }
    }
    if (CaretPos != origin) CaretRight();
}

// Passes the rest of the word, at most one CR and then the non-word characters: in "ab, cd" from 0
// to 2 and on to 4.
void TAFEditModel::CaretWordRight() {
    TOptionOff off(Options, aoFreeCaret);
    if (AtDoubleByte(CaretPos)) {
        CaretRight();
        return;
    }
    auto step = [this]() {
        const TEditPos before = CaretPos;
        CaretRight();
        return CaretPos != before;
    };
    while (CaretInText(CaretPos) && !AtNonWordChar(CaretPos))
        if (!step()) return;
    if (AtCR(CaretPos)) step();
    // AtNonWordChar is also true outside the text, and CaretRight keeps raising the column below
    // the last row, so without CaretInText this loop would not end there.
    while (AtNonWordChar(CaretPos) && CaretInText(CaretPos) && !AtCR(CaretPos) && !AtDoubleByte(CaretPos))
        if (!step()) return;
}

// Changes the row's attribute and leaves its text alone, so the undo entry holds the same text
// twice with the old and new attributes. The old ones must be copied before the change. The caller
// supplies the caret column that fits the new indentation.
void TAFEditModel::IndentCaretRow(int newIndent, int caretCol) {
    const int row = CaretPos.Row;
    if (row < 0 || row >= RowCount()) return;
    const TRowAttr old = RowAttr(row);
    // The field is 16 bits wide, so the value is held to 0 to 32767 before the cast.
    RowAttr(row).Indent = static_cast<std::int16_t>(std::max(0, std::min(newIndent, 32767)));
    RowAttr(row).Dirty = 1;
    UndoBuff.UndoPush(UndoGroup, row, ukReplaced, Rows(row), Rows(row), old, RowAttr(row), CaretPos);
    FireUndoChange(UndoBuff.CanUndo, false);
    CaretPos.Col = caretCol;
}

// Gives the blanks the row starts with, but no further than the caret: with three leading spaces
// and the caret behind the second, two are returned. With jpn the full-width space (0x81 0x40)
// counts too, if both its bytes lie before the caret.
std::string TAFEditModel::AutoIndentText(bool jpn) {
    const int row = CaretPos.Row;
    if (row < 0 || row >= RowCount() || Rows(row).empty()) return std::string();
    const std::string& t = Rows(row);
    const int b = std::max(0, std::min(static_cast<int>(t.size()), CaretToByteIndex(CaretPos)));
    std::size_t n = 0;
    while (static_cast<int>(n) < b) {
        if (t[n] == ' ' || t[n] == kTabByte) {
            ++n;
        } else if (jpn && n + 1 < t.size() && static_cast<int>(n + 1) < b &&
                   static_cast<unsigned char>(t[n]) == 0x81 && static_cast<unsigned char>(t[n + 1]) == 0x40) {
            n += 2;
        } else {
            break;
        }
    }
    return t.substr(0, n);
}

void TAFEditModel::InsertText(std::string text) { InsertTextInGroup(std::move(text), true); }

// With newGroup false the text joins the current undo step. Over a selection the argument has no
// effect, since DeleteSelection raises UndoGroup itself.
void TAFEditModel::InsertTextInGroup(std::string text, bool newGroup) {
    // 1. Typing over a selection replaces it in the same step.
    if (HasSelection()) {
        const bool locked = UpdateLock;
        UpdateLock = true;
        DeleteSelection();
        // The earlier value is put back rather than false, so a caller that already holds the lock
        // keeps it.
        UpdateLock = locked;
    } else if (newGroup) {
        ++UndoGroup;
    }
    // 2. No control characters but tab and CR.
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char ch) {
                                  // Without the cast the bytes of double-byte characters would be
                                  // negative where char is signed, and would be dropped as control
                                  // characters. LF goes too, so a CR LF pair arrives as CR.
                                  const unsigned char c = static_cast<unsigned char>(ch);
                                  return c < 32 && c != 9 && c != 13;
                              }),
               text.end());
    // 3. A caret below the text gets rows down to it.
    if (CaretPos.Row >= RowCount()) {
        const int lastRow = RowCount() - 1;
        // The last row needs a CR first, or the row added after it would count as its
        // continuation. With 2 rows and the caret on row 4, rows 2 and 3 are then added as bare
        // CRs and row 4 empty.
        if (!RowHasCR(lastRow)) ReplaceRow(lastRow, Rows(lastRow) + "\r", false);
        const TRowAttr a = RowAttr(RowCount() - 1);
        while (RowCount() < CaretPos.Row) AddRow("\r", a);
        AddRow(std::string(), a);
    }
    // 4. The insertion point.
    int row = CaretPos.Row;
    std::string d = DispText(row);
    int indent = std::max<int>(0, RowAttr(row).Indent);
    while (CaretPos.Col > 0 && CaretPos.Col < static_cast<int>(d.size()) &&
           d[static_cast<std::size_t>(CaretPos.Col - 1)] == kTabFiller)
        --CaretPos.Col;
    // Typing goes before the CR. For "ab" plus CR and a free caret at column 6, the end is 2, so
    // four blanks are put in front of the text, and the caret returns to 2 to pass them along with
    // it in step 9.
    const int endCol = static_cast<int>(d.size()) - (RowHasCR(row) ? 1 : 0);
    if (CaretPos.Col > endCol) {
        if (Options & aoFreeCaret) text.insert(0, static_cast<std::size_t>(CaretPos.Col - endCol), ' ');
        CaretEnd();
        ShiftSelecting = false;
    } else if (CaretPos.Col < indent) {
        CaretPos.Col = indent;
    }
    int b = RawColOf(d, CaretPos.Col, indent);
    // 5. The start of a continuation row is the end of the row before it.
    if (row > 0 && !RowHasCR(row - 1) && b == 0) {
        // The row changes here while d and indent still describe the row below, so neither may be
        // used from this point on.
        --row;
        b = static_cast<int>(Rows(row).size());
        CaretPos = TEditPos{std::max<int>(0, RowAttr(row).Indent) +
                                static_cast<int>(ExpandTabs(Rows(row), TabSize, false).size()),
                            row};
    }
    const std::string old = Rows(row);
    b = std::max(0, std::min(b, static_cast<int>(old.size())));
    const std::size_t ub = static_cast<std::size_t>(b);
    const int n = static_cast<int>(text.size());
    if (InsertMode) {
        // 6. Insert.
        ReplaceRow(row, old.substr(0, ub) + text + old.substr(ub), false);
        // The 0 goes with inserted bytes; deletions pass 2. Both lists must move by the same n as
        // the text, or marks and blocks would sit on other characters.
        ColAttrsBytesChanged(row, b, 0, n);
        BlkAttrsBytesChanged(row, b, 0, n);
    } else {
        // 7. Overwrite.
        const std::string rest = old.substr(ub);
        std::string next;
        if (text.size() < rest.size()) {
            next = old;
            next.replace(ub, text.size(), text);
            // For empty text at index 0 this wraps around, which is harmless because the emptiness
            // test comes first in the condition below. If the last byte replaced was the lead of a
            // double-byte character, its trail byte would be left alone and becomes a blank:
            // typing "a" over such a character gives "a" and a space.
            const std::size_t lastReplaced = ub + text.size() - 1;
            if (!text.empty() && CharStartOf(old, lastReplaced) == lastReplaced && CharLenAt(old, lastReplaced) == 2)
                next[lastReplaced + 1] = ' ';
        } else {
            // The text reaches the row's end or beyond, and the CR is added again so that
            // overwriting does not join the row to the next one.
            next = old.substr(0, ub) + text + (RowHasCR(row) ? "\r" : "");
        }
        ReplaceRow(row, next, false);
    }
    // 8. The paragraph is broken again.
    RowAttr(row).Dirty = 1;
    ReflowRow(row);
    if (row < RowCount()) NoteRowWidthOf(row);
    // 9. The caret passes the inserted characters.
    {
        // Reflowing may have spread the text over several rows, so the caret is stepped character
        // by character instead of computed. With the free caret off, CaretRight crosses the row
        // ends. The options are back before AfterEdit runs.
        TOptionOff off(Options, aoFreeCaret);
        for (std::size_t i = 0; i < text.size(); i += CharLenAt(text, i)) CaretRight();
    }
    // 10.
    if (!UpdateLock) AfterEdit();
}

// Removes one whole character, one or two bytes, and leaves the caret in place. Removing the CR
// makes the next row a continuation, which the reflow then takes up. False means that there was
// nothing to delete.
bool TAFEditModel::DeleteAtCaret() {
    const int row = CaretPos.Row;
    if (row < 0 || row >= RowCount()) return false;
    const std::string d = DispText(row);
    if (CaretPos.Col >= static_cast<int>(d.size())) return false;
    ++UndoGroup;
    const std::string& t = Rows(row);
    const int b = std::max(0, CaretToByteIndex(CaretPos));
    if (b >= static_cast<int>(t.size())) return false;
    const int n = static_cast<int>(CharLenAt(t, CharStartOf(t, static_cast<std::size_t>(b))));
    std::string next = t;
    next.erase(static_cast<std::size_t>(b), static_cast<std::size_t>(n));
    ReplaceRow(row, next, true);
    ColAttrsBytesChanged(row, b, 2, n);
    BlkAttrsBytesChanged(row, b, 2, n);
    RowAttr(row).Dirty = 1;
    ReflowRow(row);
    return true;
}

void TAFEditModel::DeleteSelection() {
    ++UndoGroup;
    if (SelArea.HasCharSel() || !SelArea.HasRowSel()) {
        const TEditPos s = SelArea.SelStart();
        const TEditPos e = SelArea.SelEnd();
        if (!SelArea.HasCharSel()) {
            // Nothing selected: the caret row is written back unchanged.
            if (CaretPos.Row >= 0 && CaretPos.Row < RowCount()) ReplaceRow(CaretPos.Row, Rows(CaretPos.Row), false);
            CaretPos = ClampPos(SelArea.CurPos);
            SelArea.CollapseSel();
            return;
        }
        if (s.Row < 0 || e.Row >= RowCount()) return;
        // The rows in between go first, each at the same index because the later ones move up. For
        // a selection from row 2 to row 5, row 3 is deleted twice and the end row is then row 3.
        for (int k = 0; k < e.Row - s.Row - 1; ++k) DeleteRow(s.Row + 1);
        const int bs = std::max(0, CaretToByteIndex(s));
        if (e.Row == s.Row) {
            const std::string t = Rows(s.Row);
            const int be = std::max(bs, std::min(static_cast<int>(t.size()), CaretToByteIndex(e)));
            ReplaceRow(s.Row, t.substr(0, static_cast<std::size_t>(std::min<int>(bs, t.size()))) + t.substr(static_cast<std::size_t>(be)), false);
            ColAttrsBytesChanged(s.Row, bs, 2, be - bs);
            BlkAttrsBytesChanged(s.Row, bs, 2, be - bs);
        } else {
            const int er = s.Row + 1;
            const std::string first = Rows(s.Row);
            const std::string second = Rows(er);
            // The end row has moved up by now, so its column is converted with er and not with
            // e.Row.
            const int be = std::max(0, std::min(static_cast<int>(second.size()), CaretToByteIndex(TEditPos{e.Col, er})));
            const std::size_t keep = static_cast<std::size_t>(std::min<int>(bs, first.size()));
            // With "abc" and "defg", both ending in CR, cut at 1 and 2, three bytes leave the
            // first row and two the second. The remaining tail of 3 moves up, giving "afg" and the
            // CR. The attributes are trimmed before they are moved, so they line up with the
            // joined text.
            ColAttrsBytesChanged(s.Row, static_cast<int>(keep), 2, static_cast<int>(first.size() - keep));
            BlkAttrsBytesChanged(s.Row, static_cast<int>(keep), 2, static_cast<int>(first.size() - keep));
            ColAttrsBytesChanged(er, 0, 2, be);
            BlkAttrsBytesChanged(er, 0, 2, be);
            const int tail = static_cast<int>(second.size()) - be;
            ReplaceRow(s.Row, first.substr(0, keep), false);
            MoveColAttrs(er, s.Row, 1, tail);
            MoveBlkAttrs(er, s.Row, 1, tail);
            ReplaceRow(s.Row, first.substr(0, keep) + second.substr(static_cast<std::size_t>(be)), false);
            if (er == RowCount() - 1) ReplaceRow(er, std::string(), false);
            else DeleteRow(er);
        }
        MarkRowsFrom(s.Row);
        ReflowRow(s.Row);
        // Clamped after the reflow, because the rows may have been broken differently by then.
        CaretPos = ClampPos(s);
        SelArea.SetAnchor(CaretPos);
        SelArea.SetCurPos(CaretPos);
        SelArea.CollapseSel();
        return;
    }
    // Whole rows.
    const int first = SelArea.SelFirstRow();
    const int last = std::min(SelArea.SelLastRow(), RowCount() - 1);
    // From the bottom up, so the indexes still to be visited stay valid. The text's last row is
    // emptied instead of deleted, which leaves one empty row when everything was selected.
    for (int r = last; r >= first; --r) {
        if (r == RowCount() - 1) {
            RowAttrs.TakeColAttrs(static_cast<std::size_t>(r));
            ReplaceRow(r, std::string(), false);
        } else {
            DeleteRow(r);
        }
    }
    MarkRowsFrom(first);
    // InsertTextInGroup reads the row at RowCount() - 1, so there must be at least one.
    if (RowCount() == 0) AddRow(std::string(), MakeRowAttr(1, 0, DefWrapPos));
    if (CaretPos.Row < 0) CaretPos = TEditPos{0, 0};
    CaretPos = ClampPos(CaretPos);
    SelArea.ClearRowSel();
}
