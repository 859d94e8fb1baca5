// The editor control's mouse and scroll codes, driven offscreen.
#include "macroui/af_edit.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the viewport with synthetic mouse events and the scroll handler with direct codes, then
// checks caret, selection and top row. Tests name a cell by column and row, and the fixture
// converts it to pixels using the current scroll position and cell size. Clicks inside the text
// area place the caret or select characters, while clicks left of it select whole rows. Scroll
// acceleration is kept in a static counter shared by all editors, so a test that measures steps
// resets it first.
struct TMouseFixture : ::testing::Test {
    void SetUp() override {
        edit.resize(500, 200);
        edit.show();
        QApplication::processEvents();
    }
    // Gives a viewport point dx pixels right of the column's left edge and halfway down the row,
    // well clear of its neighbours. Scrolled-off columns and rows are subtracted, so the cell must
    // be in view for the point to fall inside the viewport.
    QPoint At(int col, int row, int dx = 1) const {
        return QPoint((col - edit.LeftCol) * edit.CellWidth + edit.TextRect.Left + dx - edit.ClickSlack +
                          edit.ClickSlack,
                      (row - edit.TopRow) * edit.RowHeight + edit.TextRect.Top + edit.RowHeight / 2);
    }
    TAFEdit edit;
};

TEST_F(TMouseFixture, ClicksPlaceTheCaretOffTrailBytes) {
    edit.SetText("a\x88\x9F" "b\r\nsecond");
    // The pointer over the trail byte's cell, left half (ClickSlack is added).
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(2 * edit.CellWidth + edit.TextRect.Left, At(0, 0).y()));
    // The two-byte character fills columns 1 and 2. A click on column 2 moves back to its start,
    // because a caret between the bytes would let an edit split it.
    EXPECT_EQ(edit.CaretPos, (TEditPos{1, 0}));
    // Below the last row lands on the last row.
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier, At(2, 9));
    EXPECT_EQ(edit.CaretPos.Row, 1);
    // Shift+click selects from the caret without moving it.
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::ShiftModifier, At(4, 0));
    EXPECT_TRUE(edit.SelArea.HasCharSel());
    // The caret was at column 2 of row 1 and the Shift+click came above it, yet the start is
    // reported as the earlier position whichever way the selection was made.
    EXPECT_EQ(edit.SelArea.SelStart(), (TEditPos{4, 0}));
    EXPECT_EQ(edit.SelArea.SelEnd(), (TEditPos{2, 1}));
    // Points above and left of the text are clamped to the first position instead of giving
    // negative ones.
    EXPECT_EQ(edit.MouseToPos(-50, -50), (TEditPos{0, 0}));
}

TEST_F(TMouseFixture, DoubleClicksSelectWordsAndCharacters) {
    edit.SetText("x foo_1 y\x82\xA0z");
    struct Case {
        int col;
        TEditPos start, end;
        bool selected;
    } cases[] = {
        {3, {2, 0}, {5, 0}, true},     // the second o of foo: "foo" (the underscore ends it)
        {10, {9, 0}, {11, 0}, true},   // the trail byte of あ: that character
        {1, {0, 0}, {0, 0}, false},    // a blank: nothing
    };
    for (const Case& c : cases) {
        // Both ends at the same position make an empty selection, so one left by the previous case
        // cannot satisfy this one.
        edit.SelArea.SetAnchor({0, 0});
        edit.SelArea.SetCurPos({0, 0});
        // The first click of the pair places the caret.
        QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier, At(c.col, 0));
        QTest::mouseDClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier, At(c.col, 0));
        EXPECT_EQ(edit.SelArea.HasCharSel(), c.selected) << c.col;
        // The case without a selection has no meaningful ends to compare.
        if (c.selected) {
            EXPECT_EQ(edit.SelArea.SelStart(), c.start) << c.col;
            EXPECT_EQ(edit.SelArea.SelEnd(), c.end) << c.col;
        }
    }
}

TEST_F(TMouseFixture, TheMarginSelectsRowsAndShiftExtendsFromTheAnchor) {
    edit.SetText("r0\r\nr1\r\nr2\r\nr3\r\nr4");
    const int y2 = At(0, 2).y(), y4 = At(0, 4).y(), y0 = At(0, 0).y();
    // Four pixels from the left edge lies in the margin, ahead of the text area.
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, y2));
    EXPECT_TRUE(edit.SelArea.HasRowSel());
    EXPECT_EQ(edit.SelArea.SelFirstRow(), 2);
    EXPECT_EQ(edit.SelArea.SelLastRow(), 2);
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(4, y4));
    EXPECT_EQ(edit.SelArea.SelFirstRow(), 2);
    EXPECT_EQ(edit.SelArea.SelLastRow(), 4);
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(4, y0));
    // The anchor stays on row 2. Extending up to row 0 therefore drops rows 3 and 4 instead of
    // growing the range to 0 to 4.
    EXPECT_EQ(edit.SelArea.SelFirstRow(), 0);
    EXPECT_EQ(edit.SelArea.SelLastRow(), 2);
    // The caret stands at the start of row 3, just below the last selected row.
    EXPECT_EQ(edit.CaretPos, (TEditPos{0, 3}));
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_FALSE(edit.SelArea.HasRowSel());
}

TEST_F(TMouseFixture, DraggingSelectsText) {
    edit.SetText("abcdefgh\r\nijklmnop");
    QTest::mousePress(edit.viewport(), Qt::LeftButton, Qt::NoModifier, At(1, 0));
    // A move names no button as its cause but lists the left one as held, which is what tells a
    // drag from mere hovering.
    QMouseEvent move(QEvent::MouseMove, QPointF(At(5, 1)), QPointF(edit.viewport()->mapToGlobal(At(5, 1))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &move);
    QTest::mouseRelease(edit.viewport(), Qt::LeftButton, Qt::NoModifier, At(5, 1));
    EXPECT_EQ(edit.SelArea.SelStart(), (TEditPos{1, 0}));
    // The end follows the pointer across the row break, and the caret goes with it.
    EXPECT_EQ(edit.SelArea.SelEnd(), (TEditPos{5, 1}));
    EXPECT_EQ(edit.CaretPos, (TEditPos{5, 1}));
}

TEST_F(TMouseFixture, LineStepsAccelerateUntilTheEndOfScrolling) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "row\r\n";
    edit.SetText(text);
    // A rate of 3 leaves room for the three growing steps of 1, 2 and 3 rows.
    edit.AccelRate = 3;
    // The counter outlives a single editor, so a value left by another test would make the first
    // step too long.
    TAFEdit::ScrollAccel = 0;
    std::vector<int> steps;
    for (int i = 0; i < 3; ++i) {
        const int before = edit.TopRow;
        edit.VScroll(TAFEdit::SB_LINEDOWN);
        steps.push_back(edit.TopRow - before);
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    edit.VScroll(TAFEdit::SB_ENDSCROLL);
    const int before = edit.TopRow;
    edit.VScroll(TAFEdit::SB_LINEDOWN);
    // The end code resets the run, so the next step is one row again, not a fourth accelerated
    // one.
    EXPECT_EQ(edit.TopRow - before, 1);
    EXPECT_EQ(edit.verticalScrollBar()->value(), edit.TopRow);

    edit.VScroll(TAFEdit::SB_ENDSCROLL);
    edit.SetTopRow(0);
    edit.CaretPos = {0, 0};
    edit.VScroll(TAFEdit::SB_LINEUP);
    // A line up at the top must leave both the top row and the scroll bar at 0.
    EXPECT_EQ(edit.TopRow, 0);
    EXPECT_EQ(edit.verticalScrollBar()->value(), 0);
    // Keys end a run of steps.
    edit.VScroll(TAFEdit::SB_LINEDOWN);
    QTest::keyClick(&edit, Qt::Key_Right);
    edit.VScroll(TAFEdit::SB_ENDSCROLL);
    EXPECT_EQ(TAFEdit::ScrollAccel, 0);
}

}  // namespace
