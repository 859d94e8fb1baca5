// The editor control's keyboard, caret and input method.
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleHints>
#include <algorithm>

#include "macroui/af_edit.h"
#include "macroui/editor/edit_cells.h"
#include "platform/text_codec.h"

namespace {

// Turns key presses, typed characters and input-method text into caret moves, selection changes
// and edits. keyPressEvent sends a press through KeyDown and KeyTable first, then passes its text
// through OnKeyPress, HandleSpecialChar and InsertText, so one press can act twice, as a key and
// as a character. The arrow and page keys finish in ScrollToCaret, which adjusts TopRow and
// LeftCol, calls UpdateCaret and lets ShiftSelecting decide whether the selection grows or
// collapses. Rows whose look changes are flagged Dirty and drawn by RepaintDirtyRows, so flagging
// comes before that call.
bool IsNavigationKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// Qt reports Shift+Tab as Key_Backtab, so both forms of the key are listed.
bool IsClaimedKey(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left || key == Qt::Key_Right ||
           key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

// The result is in viewport coordinates and may lie outside the view when the caret is scrolled
// off. With CellWidth 8, TextRect.Left 40 and LeftCol 10, column 12 gives x = 56.
QRect TAFEdit::CaretRect() const {
    const int x = (CaretPos.Col - LeftCol) * CellWidth + TextRect.Left;
    const int y = (CaretPos.Row - TopRow) * RowHeight + TextRect.Top;
    int w = 2;
    // Overwrite mode shows a block as wide as the character under it. The row test is needed
    // because a free caret may stand below the last row, where there is no text to measure.
    if (!InsertMode) {
        bool onLead = false;
        if (CaretPos.Row >= 0 && CaretPos.Row < RowCount()) {
            const std::string d = const_cast<TAFEdit*>(this)->DispText(CaretPos.Row);
            const std::size_t c = static_cast<std::size_t>(std::max(0, CaretPos.Col));
            onLead = c < d.size() && CharStartOf(d, c) == c && CharLenAt(d, c) == 2;
        }
        w = onLead ? CharHeight : CharHeight / 2;
    }
    return QRect(x, y, w, CharHeight);
}

// Draws nothing without focus or under UpdateLock. A composition takes the place of the caret and
// does not blink.
void TAFEdit::PaintCaret(QPainter& p) {
    if (!hasFocus() || UpdateLock) return;
    const QRect rc = CaretRect();
    if (!preedit_.isEmpty()) {
        // The composition stays out of the text: drawn at the caret, underlined.
        QFont f = font();
        f.setUnderline(true);
        p.setFont(f);
        const QFontMetrics fm(f);
        const QRect box(rc.left(), rc.top(), fm.horizontalAdvance(preedit_) + 2, RowHeight);
        p.fillRect(box, ResolveColor(Color));
        p.setPen(ResolveColor(FontColor));
        p.drawText(QPoint(rc.left(), rc.top() + fontAscent_), preedit_);
        return;
    }
    if (!caretOn_) return;
    const QRect text(TextRect.Left, TextRect.Top, TextRect.Right - TextRect.Left, TextRect.Bottom - TextRect.Top);
    // Tests just the top left corner, so a block caret that begins inside the text area is drawn
    // even if it reaches past the right edge.
    if (!text.contains(rc.topLeft())) return;
    p.save();
    // XOR with white inverts the pixels, which keeps the character under a block caret readable.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(rc, Qt::white);
    p.restore();
}

void TAFEdit::UpdateCaret() {
    // A row below the text is accepted with aoFreeCaret; otherwise nothing is refreshed.
    if (CaretPos.Row < 0 || (CaretPos.Row >= RowCount() && !(Options & aoFreeCaret))) return;
    // Snapping comes before the UpdateLock test, so the caret leaves the middle of a double-byte
    // character even while drawing is held back.
    CaretPos = SnapToCharStart(CaretPos, false);
    if (UpdateLock) return;
    const QRect rc = CaretRect();
    // The union with the previous rectangle erases the caret at its old place as well as drawing
    // the new one.
    viewport()->update(lastCaretRect_.united(rc).adjusted(-1, 0, 1, 0));
    lastCaretRect_ = rc;
    caretOn_ = true;
    if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImFont);
    if (OnStatusChange) OnStatusChange();
    // The ruler depends on both the caret column and LeftCol. The last values are stored after
    // these comparisons; storing them earlier would hide the change.
    if (CaretPos.Col != lastCaretCol_ || LeftCol != lastLeftCol_) PaintRuler();
    if (TopRow != lastScrollTop_ || LeftCol != lastScrollLeft_) UpdateScrollBars();
    lastCaretCol_ = CaretPos.Col;
    lastLeftCol_ = LeftCol;
    lastScrollTop_ = TopRow;
    lastScrollLeft_ = LeftCol;
}

// Call this before changing SelArea: it reads the present selection, and rows that drop out of it
// would otherwise keep their highlight.
void TAFEdit::MarkSelRowsDirty() {
    if (!SelArea.HasCharSel()) return;
    const int a = std::max(0, SelArea.SelStart().Row);
    const int b = std::min(RowCount() - 1, SelArea.SelEnd().Row);
    for (int r = a; r <= b; ++r) RowAttr(r).Dirty = 1;
}

void TAFEdit::ScrollToCaret() {
    const int oldTop = TopRow, oldLeft = LeftCol;
    const int vis = std::max(1, VisibleRows());
    const int row = CaretPos.Row;
    // Keeps the caret off the last visible row. With 20 visible rows from TopRow 0, row 19 scrolls
    // by one, and row 30 gives TopRow 12, leaving the caret second from the bottom.
    if (row < TopRow - 1) TopRow = row;
    else if (row == TopRow - 1) --TopRow;
    else if (row == TopRow + vis - 1) ++TopRow;
    else if (row > TopRow + vis - 1) TopRow = row - vis + 2;
    TopRow = std::max(0, TopRow);
    const int cols = std::max(1, VisibleCols());
    const int col = CaretPos.Col;
    // The same rule for columns: with 80 visible from LeftCol 0, column 100 gives LeftCol 22.
    if (col < LeftCol - 1) LeftCol = col;
    else if (col == LeftCol - 1) --LeftCol;
    else if (col == LeftCol + cols - 1) ++LeftCol;
    else if (col > LeftCol + cols - 1) LeftCol = col - cols + 2;
    LeftCol = std::max(0, LeftCol);
    if (TopRow != oldTop || LeftCol != oldLeft) {
        UpdateScrollBars();
        Paint();
    }
    // Must come before the selection is updated, because it may snap CaretPos to a character start
    // and SelArea should take the snapped position.
    UpdateCaret();
    const int oldCurRow = SelArea.CurPos.Row;
    // While Shift extends the selection the anchor stays, so just the rows between the old and new
    // end change their look: moving from row 3 to row 5 flags rows 3 to 5.
    if (ShiftSelecting) {
        SelArea.SetCurPos(ClampPos(CaretPos));
        const int a = std::max(0, std::min(oldCurRow, SelArea.CurPos.Row));
        const int b = std::min(RowCount() - 1, std::max(oldCurRow, SelArea.CurPos.Row));
        for (int r = a; r <= b; ++r) RowAttr(r).Dirty = 1;
    } else if (SelArea.HasCharSel()) {
        MarkSelRowsDirty();
        SelArea.SetAnchor(ClampPos(CaretPos));
        SelArea.SetCurPos(ClampPos(CaretPos));
    } else {
        // Without a selection both ends follow the caret, ready for a later extension to start
        // there.
        SelArea.SetAnchor(ClampPos(CaretPos));
        SelArea.SetCurPos(ClampPos(CaretPos));
    }
    RepaintDirtyRows();
}

void TAFEdit::AfterEdit() {
    ScrollToCaret();
    RepaintDirtyRows();
}

// ---------------------------------------------------------------------------------------
// Key down

bool TAFEdit::event(QEvent* e) {
    // Tab and the arrows belong to the text, never to focus movement.
    if (e->type() == QEvent::KeyPress && IsClaimedKey(static_cast<QKeyEvent*>(e)->key())) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    return QAbstractScrollArea::event(e);
}

bool TAFEdit::focusNextPrevChild(bool) { return false; }

void TAFEdit::keyPressEvent(QKeyEvent* e) {
    // KeyDown compares heldKey_ when it multiplies auto-repeats; keyReleaseEvent clears it.
    if (!e->isAutoRepeat()) heldKey_ = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers() | QGuiApplication::queryKeyboardModifiers();
    // The key is passed by value, so a key replaced by OnKeyDown affects KeyDown alone. The
    // character step below reads the event again.
    KeyDown(e->key(), mods, e->isAutoRepeat());
    // The character of the key, as the window system's character message.
    QString text = e->text();
    // Gives Shift+Tab the tab character, so it reaches the tab case of HandleSpecialChar.
    if (e->key() == Qt::Key_Backtab) text = QStringLiteral("\t");
    if (e->key() == Qt::Key_Delete || text.isEmpty()) {
        e->accept();
        return;
    }
    std::string ch = FromQt(text);
    if (OnKeyPress) OnKeyPress(ch);
    // A double-byte character has two bytes and skips HandleSpecialChar. ReadOnly is tested last,
    // so special characters still get their handling in a read-only text, and an OnKeyPress that
    // empties ch suppresses insertion.
    if (!ch.empty() && !(ch.size() == 1 && HandleSpecialChar(ch[0], mods)) && !ReadOnly) InsertText(ch);
    SelChangeNotify();
    e->accept();
}

void TAFEdit::keyReleaseEvent(QKeyEvent* e) {
    // Releases that belong to auto-repeat are ignored; taking them as real would clear heldKey_
    // and end the extra steps in KeyDown.
    if (!e->isAutoRepeat()) {
        if (e->key() == heldKey_) heldKey_ = 0;
        if (e->key() == Qt::Key_Shift) ShiftSelecting = false;
        if (OnKeyUp) OnKeyUp(e->key());
    }
    e->accept();
}

void TAFEdit::KeyDown(int key, Qt::KeyboardModifiers mods, bool repeat) {
    if (OnKeyDown) OnKeyDown(key, mods);
    // An auto-repeat performs up to four steps: AccelRate 2 gives two, AccelRate 10 gives four. A
    // first press leaves n at 0 and performs one.
    int n = repeat ? std::min(AccelRate, 4) : 0;
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool composing = !preedit_.isEmpty();
    lastKeyComposing_ = composing;
    if (shift && !composing) {
        // The first navigation key with Shift drops the old selection and anchors a new one at the
        // caret. Later keys find ShiftSelecting set and keep that anchor.
        if (!ShiftSelecting && IsNavigationKey(key)) {
            MarkSelRowsDirty();
            SelArea.SetAnchor(ClampPos(CaretPos));
            SelArea.SetCurPos(ClampPos(CaretPos));
            RepaintDirtyRows();
        }
        ShiftSelecting = true;
        if (CaretPos.Row >= 0 && CaretPos.Row < RowCount()) RowAttr(CaretPos.Row).Dirty = 1;
    } else {
        ShiftSelecting = false;
    }
    if (ctrl && !composing && (key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X)) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        if (key == Qt::Key_C) {
            CopyToClipboard(false);
        } else if (key == Qt::Key_V) {
            ++UndoGroup;
            PasteFromClipboard();
        } else {
            CutToClipboard();
        }
        QGuiApplication::restoreOverrideCursor();
        return;
    }
    // KeyTable clears this when the key could do nothing, such as Delete in a read-only text,
    // which spares the pointless repeats.
    bool tail = true;
    KeyTable(key, mods, tail);
    if (tail) {
        while (n > 1 && heldKey_ == key && key != 0) {
            // Passing false for repeat keeps the recursion one level deep. OnKeyDown is called
            // again for each extra step.
            KeyDown(key, mods, false);
            --n;
        }
    }
    SelChangeNotify();
}

void TAFEdit::KeyTable(int key, Qt::KeyboardModifiers mods, bool& tail) {
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const int vis = VisibleRows();
    switch (key) {
    case Qt::Key_Backspace:
        // Ctrl+Backspace at the start of a row's text lowers the indent by TabSize, stopping at 0:
        // with TabSize 4, 6 becomes 2 and then 0. Ordinary deletion is done in HandleSpecialChar.
        if (ctrl && (Options & aoAutoFormat) && !(CaretPos.Col == 0 && CaretPos.Row == 0) &&
            CaretPos.Row < RowCount() && CaretToByteIndex(CaretPos) == 0 && !ReadOnly) {
            ++UndoGroup;
            const int indent = std::max(0, RowAttr(CaretPos.Row).Indent - TabSize);
            IndentCaretRow(indent, indent);
            RepaintDirtyRows();
            ScrollToCaret();
        } else if (ReadOnly) {
            tail = false;
        }
        break;
    case Qt::Key_Clear:
        InsertMode = !InsertMode;
        break;
    case Qt::Key_PageUp:
        if (TopRow < 1 && CaretPos.Row < 1) break;
        TopRow = std::max(0, TopRow - vis);
        CaretPos.Row = std::max(0, CaretPos.Row - vis);
        // ScrollToCaret compares TopRow with its value on entry, so a change made here would go
        // unnoticed and has to be painted first.
        Paint();
        ScrollToCaret();
        break;
    case Qt::Key_PageDown:
        if (RowCount() - TopRow < 1 || CaretPos.Row >= RowCount() - 1) break;
        CaretPos.Row += vis;
        TopRow += vis;
        // With 100 rows and 20 visible, a caret on row 90 and TopRow 85 end at 99 and 80. A free
        // caret may go on below the text.
        if (!(Options & aoFreeCaret)) {
            CaretPos.Row = std::min(CaretPos.Row, RowCount() - 1);
            TopRow = std::min(TopRow, std::max(0, RowCount() - vis));
        }
        Paint();
        ScrollToCaret();
        break;
    case Qt::Key_End:
        if (ctrl) {
            CaretPos.Row = RowCount() - 1;
            // Columns count display cells, so the end is the indent plus the width with tabs
            // expanded.
            CaretPos.Col = std::max<int>(0, RowAttr(CaretPos.Row).Indent) +
                           static_cast<int>(ExpandTabs(Rows(CaretPos.Row), TabSize, false).size());
        } else {
            if (CaretPos.Row >= RowCount()) {
                tail = false;
                break;
            }
            CaretEnd();
        }
        ScrollToCaret();
        break;
    case Qt::Key_Home:
        if (ctrl) CaretPos = TEditPos{std::max<int>(0, RowAttr(0).Indent), 0};
        else CaretPos.Col = CaretPos.Row < RowCount() ? std::max<int>(0, RowAttr(CaretPos.Row).Indent) : 0;
        if (LeftCol != 0) {
            LeftCol = 0;
            UpdateScrollBars();
            Paint();
            UpdateCaret();
        } else {
            ScrollToCaret();
        }
        break;
    case Qt::Key_Left:
        if (ctrl) CaretWordLeft();
        else CaretLeft();
        ScrollToCaret();
        break;
    case Qt::Key_Right:
        if (ctrl) CaretWordRight();
        else CaretRight();
        ScrollToCaret();
        break;
    case Qt::Key_Up:
        if (CaretPos.Row == TopRow && TopRow > 0) {
            --TopRow;
            --CaretPos.Row;
            UpdateScrollBars();
            Paint();
            ScrollToCaret();
        } else if (CaretPos.Row > 0) {
            --CaretPos.Row;
            ScrollToCaret();
        }
        break;
    case Qt::Key_Down:
        // From the second-to-last visible row on, view and caret move together, so the caret keeps
        // its place on screen and ScrollToCaret finds nothing more to scroll.
        if (CaretPos.Row >= TopRow + vis - 2 && (CaretPos.Row < RowCount() - 2 || (Options & aoFreeCaret))) {
            ++TopRow;
            ++CaretPos.Row;
            UpdateScrollBars();
            Paint();
            ScrollToCaret();
        } else if (CaretPos.Row < RowCount() - 1 || (Options & aoFreeCaret)) {
            ++CaretPos.Row;
            ScrollToCaret();
        }
        break;
    case Qt::Key_Insert:
        if (shift) {
            ++UndoGroup;
            PasteFromClipboard();
        } else if (ctrl) {
            CopyToClipboard(false);
        } else {
            InsertMode = !InsertMode;
        }
        // The caret's width depends on InsertMode, so it must be refreshed after a toggle.
        UpdateCaret();
        if (OnStatusChange) OnStatusChange();
        break;
    case Qt::Key_Delete:
        if (ReadOnly) {
            tail = false;
            break;
        }
        if (HasSelection()) {
            ++UndoGroup;
            if (shift) CopyToClipboard(false);
            DeleteSelection();
            // Brings the view up when the deletion has put the caret above TopRow.
            TopRow = std::min(TopRow, std::max(0, CaretPos.Row));
            UpdateCaret();
            RepaintDirtyRows();
        } else if (DeleteAtCaret()) {
            UpdateCaret();
            RepaintDirtyRows();
        } else {
            tail = false;
        }
        break;
    default:
        // KeyDown sets ShiftSelecting for the Shift key itself. Clearing it here lets the next
        // navigation key set the anchor, and keeps a capital letter from extending the selection.
        if (key == Qt::Key_Shift || key == Qt::Key_Space || (key >= Qt::Key_0 && key <= Qt::Key_9) ||
            (key >= Qt::Key_A && key <= Qt::Key_Z))
            ShiftSelecting = false;
        break;
    }
    (void)shift;
}

// ---------------------------------------------------------------------------------------
// Characters

bool TAFEdit::HandleSpecialChar(char ch, Qt::KeyboardModifiers mods) {
    ShiftSelecting = false;
    switch (ch) {
    case '\b':
        if (HasSelection()) {
            ++UndoGroup;
            KeyDown(Qt::Key_Delete, mods, false);
        } else if (!(CaretPos.Col == 0 && CaretPos.Row == 0)) {
            ++UndoGroup;
            // Backspace is a step left followed by Delete, in one undo group. Shift is removed so
            // that the step does not select and Delete does not copy.
            KeyDown(Qt::Key_Left, mods & ~Qt::ShiftModifier, false);
            KeyDown(Qt::Key_Delete, mods & ~Qt::ShiftModifier, false);
        }
        return true;
    case '\t':
        ++UndoGroup;
        if ((Options & aoAutoFormat) && CaretPos.Row < RowCount() && CaretToByteIndex(CaretPos) <= 0 &&
            !HasSelection()) {
            const TRowAttr& a = RowAttr(CaretPos.Row);
            // Leaves at least eight columns before the wrap position: indent 70 with TabSize 4 and
            // WrapPos 80 gives 72, not 74.
            const int indent = std::min(a.Indent + TabSize, a.WrapPos - 8);
            IndentCaretRow(indent, std::max(0, indent));
            RepaintDirtyRows();
            ScrollToCaret();
        } else if (Options & aoTabToSp) {
            // Fills up to the next tab stop: with TabSize 4, column 6 takes two spaces and column
            // 8 takes four.
            if (!ReadOnly) InsertText(std::string(static_cast<std::size_t>(TabSize - CaretPos.Col % TabSize), ' '));
        } else if (!ReadOnly) {
            InsertText("\t");
        }
        return true;
    case '\r': {
        std::string indent;
        if (Options & (aoAutoIndent | aoAutoJpnIndent)) indent = AutoIndentText((Options & aoAutoJpnIndent) != 0);
        const bool insert = InsertMode;
        const int options = Options;
        // The row break is inserted in insert mode and without a free caret, whatever the user has
        // set; both settings are put back afterwards.
        InsertMode = true;
        Options &= ~aoFreeCaret;
        if (!ReadOnly) InsertText("\r" + indent);
        InsertMode = insert;
        Options = options;
        return true;
    }
    case 27:
        SelArea.CollapseSel();
        SelArea.ClearRowSel();
        Paint();
        return true;
    default:
        // Swallows the control characters that Ctrl shortcuts produce, so they are not inserted
        // after KeyDown has acted on the key.
        return (mods & Qt::ControlModifier) && !lastKeyComposing_;
    }
}

// ---------------------------------------------------------------------------------------
// Focus and the input method

void TAFEdit::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    caretOn_ = true;
    // The flash time covers a full on and off cycle, so 1000 ms gives a 500 ms timer. At zero the
    // timer is not started here and the caret stays visible.
    if (flash > 0) blink_.start(flash / 2);
    UpdateCaret();
    UpdateScrollBars();
}

void TAFEdit::focusOutEvent(QFocusEvent* e) {
    blink_.stop();
    viewport()->update(CaretRect());
    QAbstractScrollArea::focusOutEvent(e);
}

void TAFEdit::inputMethodEvent(QInputMethodEvent* e) {
    if (!e->commitString().isEmpty()) {
        ++UndoGroup;
        // Cleared before the insertion so that the finished composition is not drawn over the text
        // it has become. The event may also carry a new composition, which is taken afterwards.
        preedit_.clear();
        if (!ReadOnly) InsertText(FromQt(e->commitString()));
    }
    preedit_ = e->preeditString();
    // CaretRect does not cover the composition text, so the area is widened by 400 pixels.
    viewport()->update(CaretRect().adjusted(0, 0, 400, RowHeight));
    e->accept();
}

QVariant TAFEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImCursorRectangle:
        // CaretRect is relative to the viewport, while the input method expects widget
        // coordinates.
        return QRectF(CaretRect().translated(viewport()->pos()));
    case Qt::ImFont:
        return font();
    case Qt::ImEnabled:
        return true;
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
