// The editor control's mouse: caret placement, drag selection with scrolling past the
// edges, row selection in the margin, the wrap and indent markers on the ruler, word
// selection by double click; and the vertical and horizontal scroll codes.
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "macroui/af_edit.h"
#include "macroui/editor/edit_cells.h"

// Places the caret, selects text and rows, drags the indent and wrap markers, and carries out
// scroll codes. mousePressEvent chooses MouseMode by where the pointer is: 1 for rows in the
// margin, 2 and 3 for the wrap and indent markers on the ruler, 4 for text. mouseMoveEvent and
// DragTo follow that mode, and mouseReleaseEvent completes it and returns to 0. Selection changes
// flag rows Dirty for RepaintDirtyRows, while vertical scrolling repaints through Paint.
// ScrollAccel grows over successive VScroll calls until SB_ENDSCROLL clears it.
int TAFEdit::ScrollAccel = 0;

TEditPos TAFEdit::MouseToPos(int x, int y) const {
    TEditPos p;
    // ClickSlack lets a click just left of a cell edge count for the next cell: with CellWidth 8,
    // TextRect.Left 40 and LeftCol 0, x = 61 gives column 3 instead of 2. The lower limit of 1
    // avoids dividing by zero.
    p.Col = (x + ClickSlack - TextRect.Left) / std::max(1, CellWidth) + LeftCol;
    p.Row = (y - TextRect.Top) / std::max(1, RowHeight) + TopRow;
    // Rows are held to the existing text, with 0 for an empty one. Columns have no upper limit and
    // may lie beyond the row's end.
    p.Row = std::max(0, std::min(p.Row, RowCount() - 1));
    p.Col = std::max(0, p.Col);
    return p;
}

// Takes the two rows in either order and ignores the part outside the text, so callers may pass -1
// or a row past the end.
void TAFEdit::MarkRowsBetween(int a, int b) {
    if (a > b) std::swap(a, b);
    for (int r = std::max(0, a); r <= std::min(b, RowCount() - 1); ++r) RowAttr(r).Dirty = 1;
}

void TAFEdit::SetPointerCursor(QPoint pt) {
    const int x = pt.x(), y = pt.y();
    if (!(x > 0 && x < TextRect.Right && y > 0 && y < TextRect.Bottom)) {
        viewport()->unsetCursor();
        return;
    }
    if (x > TextRect.Left && y > TextRect.Top) {
        viewport()->setCursor(Qt::IBeamCursor);
    } else if (x > TextRect.Left) {
        const TEditPos p = MouseToPos(x, y);
        bool marker = false;
        // The markers belong to the first selected row; without a row selection the ruler offers
        // nothing to drag.
        if (SelArea.HasRowSel() && SelArea.SelFirstRow() < RowCount()) {
            const TRowAttr& a = RowAttr(SelArea.SelFirstRow());
            marker = p.Col == a.WrapPos || p.Col == a.Indent;
        }
        if (marker) viewport()->setCursor(Qt::SizeHorCursor);
        else viewport()->unsetCursor();
    } else if (y > TextRect.Top) {
        viewport()->setCursor(RevCursor());
    }
}

void TAFEdit::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
    setFocus(Qt::MouseFocusReason);
    const QPoint pt = e->position().toPoint();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    TEditPos p = MouseToPos(pt.x(), pt.y());
    // Must run before the shape is read: the horizontal size cursor it sets is what tells the code
    // below that the pointer is on a marker.
    SetPointerCursor(pt);
    const Qt::CursorShape shape = viewport()->cursor().shape();
    if (pt.x() > TextRect.Left && pt.y() <= TextRect.Top && shape == Qt::SizeHorCursor) {
        const TRowAttr& a = RowAttr(SelArea.SelFirstRow());
        if (p.Col == a.WrapPos) MouseMode = 2;
        else if (a.Indent == std::min(p.Col, a.WrapPos - 8)) MouseMode = 3;
        if (MouseMode) {
            SelArea.DragCol = p.Col;
            markerLine_ = true;
            viewport()->update();
        }
    } else if (pt.x() <= TextRect.Left && pt.y() > TextRect.Top) {
        // The rows of the character selection are flagged before CollapseSel, since afterwards
        // their range can no longer be read.
        MarkSelRowsDirty();
        RowAttr(p.Row).Dirty = 1;
        SelArea.CollapseSel();
        // Shift keeps the first end of the row selection and moves the other. The old range is
        // flagged here and the new one below, so rows leaving the selection are redrawn too.
        if (shift && SelArea.HasRowSel()) {
            MarkRowsBetween(SelArea.SelFirstRow(), SelArea.SelLastRow());
            SelArea.SetRowSelB(p.Row);
        } else {
            if (SelArea.HasRowSel()) MarkRowsBetween(SelArea.SelFirstRow(), SelArea.SelLastRow());
            SelArea.SetRowSelA(p.Row);
            SelArea.SetRowSelB(p.Row);
        }
        MarkRowsBetween(SelArea.SelFirstRow(), SelArea.SelLastRow());
        SelArea.SelIndentRange([this](int r) { return static_cast<int>(RowAttr(r).Indent); },
                               [this](int r) { return static_cast<int>(RowAttr(r).WrapPos); });
        // No row index equals -1, so the first DragTo of this drag is not skipped as unchanged.
        LastDragRow = -1;
        RepaintDirtyRows();
        MouseMode = 1;
    } else if (pt.y() > TextRect.Top) {
        // A click on the second cell of a double-byte character must not leave the caret between
        // its two bytes.
        p = SnapToCharStart(p, true);
        if (SelArea.HasRowSel()) {
            MarkRowsBetween(SelArea.SelFirstRow(), SelArea.SelLastRow());
            SelArea.ClearRowSel();
        }
        if (!preedit_.isEmpty()) {
            // The local copy is cleared and the input method is reset as well, so neither side
            // carries the composition on at the new place.
            preedit_.clear();
            QGuiApplication::inputMethod()->reset();
        }
        if (shift) {
            // The old rows are read before the ends change, so that the flagged range covers both
            // the former and the new selection.
            const int oldA = SelArea.SelStart().Row, oldB = SelArea.SelEnd().Row;
            SelArea.SetAnchor(ClampPos(CaretPos));
            SelArea.SetCurPos(ClampPos(p));
            MarkRowsBetween(std::min(oldA, SelArea.SelStart().Row), std::max(oldB, SelArea.SelEnd().Row));
        } else {
            MarkSelRowsDirty();
            SelArea.SetAnchor(ClampPos(p));
            SelArea.SetCurPos(ClampPos(p));
            CaretPos = p;
            UpdateCaret();
        }
        MouseMode = 4;
        RepaintDirtyRows();
    }
    SelChangeNotify();
    e->accept();
}

void TAFEdit::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (MouseMode == 0) {
        SetPointerCursor(pt);
        return;
    }
    if (!(e->buttons() & Qt::LeftButton) && (MouseMode == 1 || MouseMode == 4)) return;
    if (MouseMode == 2 || MouseMode == 3) {
        const TEditPos p = MouseToPos(pt.x(), pt.y());
        // Eight columns stay between indent and wrap over the whole selection: with SelMaxIndent 4
        // the wrap marker stops at 12, and with SelMinWrap 80 the indent marker stops at 72. The
        // rows themselves change on release.
        SelArea.DragCol = MouseMode == 2 ? std::max(p.Col, SelArea.SelMaxIndent + 8)
                                         : std::max(0, std::min(p.Col, SelArea.SelMinWrap - 8));
        viewport()->update();
        return;
    }
    dragPointer_ = pt;
    DragTo(pt);
    // Past an edge the drag goes on scrolling while the pointer stays there.
    const bool outside = pt.y() < TextRect.Top || pt.y() >= TextRect.Top + VisibleRows() * RowHeight ||
                         pt.x() < TextRect.Left || pt.x() >= TextRect.Right;
    if (outside) {
        // Started just when idle, because starting a running QTimer again would put off its next
        // tick with each mouse move.
        if (!dragScroll_.isActive()) dragScroll_.start();
    } else {
        dragScroll_.stop();
    }
}

void TAFEdit::DragTo(QPoint pt) {
    TEditPos p = MouseToPos(pt.x(), pt.y());
    const int vis = std::max(1, VisibleRows());
    const int cols = std::max(1, VisibleCols());
    if (MouseMode == 1) {
        int row = p.Row;
        // Below the view, the drag runs AccelRate rows ahead: with 20 visible rows, TopRow 0 and
        // AccelRate 2, row 21 is reached and TopRow becomes 2.
        if (pt.y() >= TextRect.Top + vis * RowHeight && TopRow + vis < RowCount()) {
            row = std::min(RowCount() - 1, TopRow + vis + std::max(1, AccelRate) - 1);
            TopRow = std::max(0, row - vis + 1);
            Paint();
        } else if (pt.y() < TextRect.Top && TopRow > 0) {
            row = std::max(0, TopRow - std::max(1, AccelRate));
            TopRow = row;
            Paint();
        }
        if (row == LastDragRow) return;
        SelArea.SetRowSelB(row);
        // Covers the rows passed since the last step, so that rows leaving the selection when the
        // drag turns back lose their highlight.
        MarkRowsBetween(LastDragRow < 0 ? row : LastDragRow, row);
        MarkRowsBetween(SelArea.SelFirstRow(), SelArea.SelLastRow());
        LastDragRow = row;
        SelArea.SelIndentRange([this](int r) { return static_cast<int>(RowAttr(r).Indent); },
                               [this](int r) { return static_cast<int>(RowAttr(r).WrapPos); });
        UpdateScrollBars();
        RepaintDirtyRows();
        return;
    }
    if (MouseMode != 4) return;
    p = SnapToCharStart(p, true);
    p.Col = std::min(p.Col, std::max(MaxRowWidth, 0));
    if (pt.y() >= TextRect.Top + vis * RowHeight && TopRow + vis < RowCount()) {
        // Text dragging scrolls one row per call and puts the selection end on the edge row, so it
        // grows with the view.
        TopRow = std::min(RowCount() - 1, TopRow + 1);
        p.Row = std::min(RowCount() - 1, TopRow + vis - 1);
        Paint();
    } else if (pt.y() < TextRect.Top && TopRow > 0) {
        --TopRow;
        p.Row = TopRow;
        Paint();
    }
    // The view may scroll as far as the wider of the longest row and the default wrap position.
    if (pt.x() >= TextRect.Right && LeftCol + cols < std::max(MaxRowWidth, DefWrapPos)) {
        ++LeftCol;
        p.Col = LeftCol + cols;
        Paint();
    } else if (pt.x() < TextRect.Left && LeftCol > 0) {
        --LeftCol;
        p.Col = LeftCol;
        Paint();
    }
    if (p == CaretPos) return;
    // Read before SetCurPos overwrites it; the rows from the old end to the new one need
    // redrawing.
    const int oldRow = SelArea.CurPos.Row;
    SelArea.SetCurPos(ClampPos(p));
    MarkRowsBetween(oldRow, p.Row);
    MarkRowsBetween(CaretPos.Row, p.Row);
    CaretPos = p;
    UpdateScrollBars();
    RepaintDirtyRows();
}

void TAFEdit::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(e);
    dragScroll_.stop();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (MouseMode) {
    case 1:
        // The caret goes to the start of the row after the selection: rows 2 to 4 put it on row 5.
        CaretPos = TEditPos{0, std::min(SelArea.SelLastRow() + 1, RowCount())};
        PaintRuler();
        UpdateCaret();
        break;
    case 2:
    case 3: {
        markerLine_ = false;
        if (!ReadOnly && SelArea.HasRowSel()) {
            ++UndoGroup;
            const int first = SelArea.SelFirstRow();
            const int last = std::min(SelArea.SelLastRow(), RowCount() - 1);
            // Taken once from the first row before the loop changes it, so the rows shift by the
            // same amount and keep their relative indents: indents 4 and 6 dragged to column 8
            // become 8 and 10. With Shift they take the dragged column itself, limited by WrapPos
            // - 8.
            const int d = SelArea.DragCol - RowAttr(first).Indent;
            for (int r = first; r <= last; ++r) {
                // The old attributes are recorded before they are overwritten. Old and new text
                // are the same because just the attributes change here, and the shared UndoGroup
                // ties the rows together.
                UndoBuff.UndoPush(UndoGroup, r, ukReplaced, Rows(r), Rows(r), RowAttr(r), RowAttr(r), CaretPos);
                TRowAttr& a = RowAttr(r);
                if (MouseMode == 2) a.WrapPos = static_cast<std::int16_t>(SelArea.DragCol);
                else if (shift) a.Indent = static_cast<std::int16_t>(std::max(0, std::min(SelArea.DragCol, a.WrapPos - 8)));
                else a.Indent = static_cast<std::int16_t>(std::max(a.Indent + d, 0));
                a.Dirty = 1;
            }
            // Runs after the attributes of the whole range are set. The end is worked out again on
            // each pass, so a row count altered by reflowing is respected.
            for (int r = first; r <= std::min(SelArea.SelLastRow(), RowCount() - 1); ++r) ReflowRow(r);
            FireUndoChange(UndoBuff.CanUndo, false);
        }
        SelArea.SelIndentRange([this](int r) { return static_cast<int>(RowAttr(r).Indent); },
                               [this](int r) { return static_cast<int>(RowAttr(r).WrapPos); });
        Paint();
        PaintRuler();
        break;
    }
    case 4:
        UpdateCaret();
        break;
    default:
        break;
    }
    MouseMode = 0;
    SelChangeNotify();
    e->accept();
}

// Works from CaretPos, which the press before the double click has already placed. A caret beyond
// the row's text selects nothing.
void TAFEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(e);
    const int row = CaretPos.Row;
    if (row >= RowCount() || e->position().x() < LeftMgn) return;
    const std::string& t = Rows(row);
    const int b = CaretToByteIndex(CaretPos);
    if (b < 0 || b >= static_cast<int>(t.size())) return;
    // The selection is kept in display columns, while the searches below count bytes.
    auto disp = [this, row](int byte) { return DispColOf(byte, row); };
    const std::size_t ub = static_cast<std::size_t>(b);
    TColAttrList* cols = RowAttrs.ColAttrs(static_cast<std::size_t>(row));
    // Accepts ASCII digits and letters; an underscore ends the word, so a double click on the b of
    // "abc_1" selects "abc".
    auto isWord = [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    };
    // A run in its own colour takes precedence over character and word rules, so it is selected
    // whole even if it contains spaces or symbols.
    if (cols && ub < cols->Count() && cols->Item(ub).Marked) {
        // A run of characters in their own colour, within the row.
        const TColAttr mark = cols->Item(ub);
        auto same = [&](std::size_t i) {
            return i < cols->Count() && cols->Item(i).Marked && cols->Item(i).Color == mark.Color &&
                   cols->Item(i).Style == mark.Style;
        };
        std::size_t from = ub, to = ub;
        while (from > 0 && same(from - 1)) --from;
        while (to < t.size() && same(to)) ++to;
        SelArea.SetAnchor({disp(static_cast<int>(from)), row});
        SelArea.SetCurPos({disp(static_cast<int>(to)), row});
    } else if (CharLenAt(t, CharStartOf(t, ub)) == 2) {
        // Going back to the character's start makes either of its bytes select the full character.
        const std::size_t s = CharStartOf(t, ub);
        SelArea.SetAnchor({disp(static_cast<int>(s)), row});
        SelArea.SetCurPos({disp(static_cast<int>(s + 2)), row});
    } else if (isWord(t[ub])) {
        // The trail byte of a CP932 character can have the value of an ASCII letter, so IsTrailAt
        // keeps such a byte from being taken as part of the word.
        std::size_t from = ub, to = ub;
        while (from > 0 && isWord(t[from - 1]) && !IsTrailAt(t, from - 1)) --from;
        while (to < t.size() && isWord(t[to]) && !IsTrailAt(t, to)) ++to;
        SelArea.SetAnchor({disp(static_cast<int>(from)), row});
        SelArea.SetCurPos({disp(static_cast<int>(to)), row});
    } else {
        return;
    }
    if (SelArea.HasCharSel() && OnSelect) OnSelect();
    SelArea.HadSel = SelArea.HasCharSel() || SelArea.HasRowSel();
    RowAttr(row).Dirty = 1;
    RepaintDirtyRows();
}

// ---------------------------------------------------------------------------------------
// Scroll codes

bool TAFEdit::eventFilter(QObject* watched, QEvent* event) {
    // A click on the vertical bar ends its run of steps.
    if (watched == verticalScrollBar() && event->type() == QEvent::MouseButtonRelease) VScroll(SB_ENDSCROLL);
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TAFEdit::SetScrollBarPos(Qt::Orientation bar, int position) {
    QScrollBar* b = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    // With signals blocked, a position set by the code emits no valueChanged and is not mistaken
    // for scrolling by the user.
    const QSignalBlocker block(b);
    b->setValue(position);
}

void TAFEdit::VScroll(int code, int position) {
    if (code == SB_ENDSCROLL) {
        ScrollAccel = 0;
        return;
    }
    // Successive calls speed up to AccelRate and do not fall below 1: with AccelRate 3 the steps
    // are 1, 2, 3, 3.
    ScrollAccel = std::max(std::min(ScrollAccel + 1, AccelRate), 1);
    const bool shift = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    const int vis = std::max(1, VisibleRows());
    const int oldTop = TopRow;
    // Keeps the caret within the view after a thumb move, unless Shift is held: with TopRow 10 and
    // 20 visible rows, row 3 becomes 10 and row 35 becomes 28.
    auto pullCaret = [&]() {
        if (shift) return;
        if (CaretPos.Row < TopRow) CaretPos.Row = TopRow;
        else if (TopRow + vis < CaretPos.Row + 2) CaretPos.Row = TopRow + vis - 2;
        CaretPos.Row = std::max(0, std::min(CaretPos.Row, RowCount() - 1));
    };
    switch (code) {
    case SB_LINEUP:
        for (int i = 0; i < ScrollAccel; ++i) {
            // Slows down near the top and, as the loop reads ScrollAccel again, also ends it: from
            // TopRow 2 at speed 2 the view moves one row.
            if (TopRow - ScrollAccel <= 0) ScrollAccel = 1;
            if (TopRow > 0) {
                --TopRow;
                if (!shift && CaretPos.Row - TopRow > vis - 2) --CaretPos.Row;
            }
        }
        break;
    case SB_LINEDOWN:
        if (TopRow <= RowCount() - vis) {
            TopRow += ScrollAccel;
            // A caret overtaken by the top edge moves by the same number of rows as the view.
            if (!shift && CaretPos.Row < TopRow) CaretPos.Row += ScrollAccel;
        }
        break;
    case SB_PAGEUP:
        for (int i = 0; i < ScrollAccel; ++i) {
            TopRow = std::max(TopRow - vis, 0);
            if (!shift) CaretPos.Row -= vis;
            CaretPos.Row = std::max(CaretPos.Row, 0);
        }
        break;
    case SB_PAGEDOWN:
        for (int i = 0; i < ScrollAccel; ++i) {
            // The lower end comes from the scroll bar's maximum less one page, not from RowCount.
            TopRow = std::max(0, std::min(TopRow + vis, verticalScrollBar()->maximum() - vis));
            if (!shift) CaretPos.Row += vis;
            CaretPos.Row = std::min(CaretPos.Row, RowCount() - 1);
        }
        break;
    case SB_THUMBPOSITION:
        // Without focus the view stays where it is and just the scroll bars are refreshed.
        if (!hasFocus()) {
            UpdateScrollBars();
            return;
        }
        TopRow = std::max(0, position);
        pullCaret();
        break;
    case SB_THUMBTRACK:
        if (!ThumbTrack) return;
        TopRow = std::max(0, position);
        pullCaret();
        break;
    default:
        return;
    }
    if (TopRow != oldTop || code == SB_LINEUP || code == SB_LINEDOWN) Paint();
    SetScrollBarPos(Qt::Vertical, TopRow);
    UpdateCaret();
    UpdateScrollBars();
}

void TAFEdit::HScroll(int code, int position) {
    const int cols = std::max(1, VisibleCols());
    const int oldLeft = LeftCol;
    switch (code) {
    case 0:
        if (LeftCol < 1) return;
        --LeftCol;
        break;
    case 1:
        // Makes room for two columns past the default wrap position even when the rows are
        // shorter.
        MaxRowWidth = std::max(MaxRowWidth, DefWrapPos + 2);
        if (LeftCol > MaxRowWidth - cols) return;
        ++LeftCol;
        break;
    case 2:
        // Paging left keeps two columns of overlap: with 80 visible, LeftCol 100 becomes 22. Below
        // one full width it goes straight to 0.
        LeftCol = LeftCol < cols ? 0 : LeftCol - (cols - 2);
        break;
    case 3:
        if (2 * cols + position > horizontalScrollBar()->maximum()) LeftCol = horizontalScrollBar()->maximum() + 1;
        else LeftCol += cols - 2;
        break;
    case 4:
    case 5:
        if (code == 5 && !ThumbTrack) return;
        LeftCol = std::max(0, position);
        break;
    default:
        return;
    }
    if (LeftCol != oldLeft) {
        // One-column steps move the pixels and draw only the uncovered strip.
        const int dx = (oldLeft - LeftCol) * CellWidth;
        if (std::abs(oldLeft - LeftCol) == 1) {
            // Moving right by one column with CellWidth 8 gives dx = -8, so the picture shifts
            // left.
            viewport()->scroll(dx, 0, QRect(TextRect.Left, TextRect.Top, TextRect.Right - TextRect.Left,
                                            TextRect.Bottom - TextRect.Top));
            // The ruler lies outside the scrolled rectangle and must be drawn separately.
            PaintRuler();
        } else {
            Paint();
        }
    }
    SetScrollBarPos(Qt::Horizontal, LeftCol);
    UpdateCaret();
}
