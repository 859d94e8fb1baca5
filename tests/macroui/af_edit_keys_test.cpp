// The editor control's properties, line breaking, keyboard and input method, driven with
// key and input-method events offscreen.
#include "macroui/af_edit.h"
#include "platform/text_codec.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Drives the widget with synthetic key and input-method events, then checks rows, caret, selection
// and undo records. Text is held in a double-byte encoding and positions count display columns: a
// Japanese character takes two, and a tab runs to the next multiple of four. Most tests load rows
// through the fixture, place the caret, send input and compare. The fixture's loader replaces row
// 0 and appends the others, so the editor must be down to one row before it is used again.
std::vector<std::string> RowsOf(TAFEdit& e) {
    std::vector<std::string> rows;
    for (int i = 0; i < e.RowCount(); ++i) rows.push_back(e.Rows(i));
    return rows;
}

// Groups of the undo records in the history.
std::set<int> UndoGroups(TAFEdit& e) {
    std::set<int> groups;
    // Walking the history moves its position, so the position is kept here and put back
    // afterwards. Without that, the next undo or the next edit would start from the bottom of the
    // history.
    const int pos = e.UndoBuff.UndoPos;
    while (const TUndoBuffItem* r = e.UndoBuff.UndoTop()) {
        groups.insert(r->Group);
        e.UndoBuff.UndoBack();
    }
    e.UndoBuff.UndoPos = pos;
    return groups;
}

// The editor is shown and pending events are processed before a test sends keys, so that layout
// from resize and show has settled.
struct TKeysFixture : ::testing::Test {
    void SetUp() override {
        edit.resize(500, 300);
        edit.show();
        QApplication::processEvents();
    }
    // Needs at least one row, and the rows carry their own CRs. It does not remove rows that are
    // already there beyond row 0.
    void SetText(const std::vector<std::string>& rows) {
        edit.ReplaceRowAsStep(0, rows[0]);
        for (std::size_t i = 1; i < rows.size(); ++i) edit.AddRow(rows[i], edit.MakeRowAttr(0, 0, edit.DefWrapPos));
        // Clearing the history lets a test count just the records and groups its own input makes,
        // and resets the modified state.
        edit.UndoBuff.UndoClearAll();
    }
    // Sends a press and a release together, so auto-repeat or a held Shift cannot be simulated
    // with it. Tests that need those send the events themselves.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&edit, static_cast<Qt::Key>(key), mods);
    }
    TAFEdit edit;
};

TEST_F(TKeysFixture, AControlMadeWithoutAFormStartsWithItsDefaults) {
    TAFEdit fresh;
    EXPECT_EQ(fresh.RowCount(), 1);
    EXPECT_EQ(fresh.Rows(0), "");
    EXPECT_EQ(fresh.UndoMax(), -1);
    EXPECT_EQ(fresh.Options, aoAutoFormat);
    EXPECT_EQ(fresh.ViewOpt, 1023);
    EXPECT_EQ(fresh.DefWrapPos, 60);
    EXPECT_EQ(fresh.TextRect.Left, 6 * fresh.CellWidth);
    EXPECT_EQ(fresh.UndoBuff.RecordCount(), 1);  // adding the first row
    EXPECT_TRUE(fresh.Edited());
    // The first row of a new control is itself an undo record and marks the text as modified until
    // Loaded settles it.
    fresh.Loaded();
    EXPECT_FALSE(fresh.Edited());
    EXPECT_EQ(fresh.AccelRate, 2);
    EXPECT_TRUE(fresh.InsertMode);

    fresh.AddRow("a", fresh.MakeRowAttr(0, 0, 60));
    fresh.AddRow("b", fresh.MakeRowAttr(0, 0, 44));
    // Rows that still hold the old default of 60 follow the new one, while a row set to another
    // width keeps it: 60, 60, 44 becomes 72, 72, 44.
    fresh.SetDefWrapPos(72);
    EXPECT_EQ(fresh.RowAttr(0).WrapPos, 72);
    EXPECT_EQ(fresh.RowAttr(1).WrapPos, 72);
    EXPECT_EQ(fresh.RowAttr(2).WrapPos, 44);

    fresh.RowAttr(2).BackColor = clRed;
    // The same rule holds for the background: row 0 still had the previous colour and follows, but
    // the red row stays.
    fresh.SetColor(clYellow);
    EXPECT_EQ(fresh.RowAttr(0).BackColor, clYellow);
    EXPECT_EQ(fresh.RowAttr(2).BackColor, clRed);

    const int height = fresh.RowHeight;
    fresh.SetRowPich(7);
    // The row pitch is stored without effect on the height. The height is worked out anew when the
    // character pitch is set, which is why the two calls come in this order.
    EXPECT_EQ(fresh.RowHeight, height);
    fresh.SetCharPich(0);
    EXPECT_EQ(fresh.RowHeight, fresh.CharHeight + 7);

    EXPECT_FALSE(fresh.WordChars['1']);
    fresh.SetKeywords({"rsi", "RSI1", "Close"});
    // The digit becomes a word character because the keyword RSI1 contains it.
    EXPECT_TRUE(fresh.WordChars['1']);
    // The list is sorted without regard to case. A plain byte sort would put RSI1 before rsi.
    EXPECT_EQ(fresh.Keywords(), (std::vector<std::string>{"Close", "rsi", "RSI1"}));
}

TEST_F(TKeysFixture, CaretStepsOverDoubleByteCharactersAndTabs) {
    SetText({"x\x82\xA0y"});
    std::vector<int> right, left;
    edit.SetCaretPos({0, 0});
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Right);
        right.push_back(edit.CaretPos.Col);
    }
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Left);
        left.push_back(edit.CaretPos.Col);
    }
    // The character after x fills columns 1 and 2, so the caret goes from 1 to 3 and never rests
    // on 2, between its lead and trail byte.
    EXPECT_EQ(right, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(left, (std::vector<int>{3, 1, 0}));

    // 亜 is 88 9F: Left from after "亜a" lands before the a, then before 亜.
    SetText({"\x88\x9F" "a\x88\x9F"});
    // The byte 9F can also be a lead byte and "a" a valid trail byte, so looking back at just
    // these two would take them for one character. The step has to be judged from the bytes before
    // them as well.
    edit.SetCaretPos({3, 0});
    Key(Qt::Key_Left);
    EXPECT_EQ(edit.CaretPos.Col, 2);
    Key(Qt::Key_Left);
    EXPECT_EQ(edit.CaretPos.Col, 0);

    SetText({"ab\tc"});
    edit.SetCaretPos({2, 0});
    Key(Qt::Key_Right);
    // The tab starts at column 2 and fills columns 2 and 3 up to the stop at 4, so one key press
    // crosses both.
    EXPECT_EQ(edit.CaretPos.Col, 4);
    Key(Qt::Key_Left);
    EXPECT_EQ(edit.CaretPos.Col, 2);
    // Setting the caret directly can leave it inside a tab. Typing there inserts before the tab
    // instead of splitting it.
    edit.CaretPos = {3, 0};
    QTest::keyClicks(&edit, QStringLiteral("Z"));
    EXPECT_EQ(edit.Rows(0), "abZ\tc");
}

TEST_F(TKeysFixture, OverwriteAndFilteredInsertion) {
    SetText({"a\x82\xA2"});
    edit.CaretPos = {1, 0};
    Key(Qt::Key_Insert);
    EXPECT_FALSE(edit.InsertMode);
    QTest::keyClicks(&edit, QStringLiteral("q"));
    // Overwriting a two-column character with a one-column one leaves a space in the freed column,
    // so what follows keeps its place and no lone trail byte remains.
    EXPECT_EQ(edit.Rows(0), "aq ");
    Key(Qt::Key_Insert);
    SetText({""});
    edit.CaretPos = {0, 0};
    edit.InsertText(std::string("p\x01q\tr"));
    // The control character 01 is filtered out, but the tab is kept.
    EXPECT_EQ(edit.Rows(0), "pq\tr");
}

TEST_F(TKeysFixture, EnterRepeatsTheIndentWithAutoIndent) {
    for (bool autoIndent : {true, false}) {
        SetText({"\tcd"});
        edit.Options = aoAutoFormat | (autoIndent ? aoAutoIndent : 0);
        // The tab fills columns 0 to 3 and c column 4, so column 5 lies between c and d.
        edit.CaretPos = {5, 0};
        Key(Qt::Key_Return);
        if (autoIndent) {
            EXPECT_EQ(RowsOf(edit), (std::vector<std::string>{"\tc\r", "\td"}));
            // The new row repeats the leading tab, and the caret stands behind it at column 4, not
            // at byte offset 1.
            EXPECT_EQ(edit.CaretPos, (TEditPos{4, 1}));
        } else {
            EXPECT_EQ(RowsOf(edit), (std::vector<std::string>{"\tc\r", "d"}));
            EXPECT_EQ(edit.CaretPos, (TEditPos{0, 1}));
        }
        while (edit.RowCount() > 1) edit.DeleteRow(1);
    }
}

TEST_F(TKeysFixture, RowsBreakByTheBanRulesAndWords) {
    struct Case {
        int options;
        const char* typed;
        std::vector<std::string> rows;
    } cases[] = {
        // "。" may not begin a row: it hangs, and the break moves on to x.
        {aoJpnBanBreak, "abcdefghij。x", {"abcdefghij。", "x"}},
        // "（" may not end a row: it moves down with what follows.
        {aoJpnBanBreak, "abcdefgh（abc", {"abcdefgh", "（abc"}},
        // Without the ban rules the break falls at the wrap column.
        {0, "abcdefgh（abc", {"abcdefgh（", "abc"}},
        // A word crossing the wrap column moves whole.
        {aoWordWrap, "abcdefg wxyz", {"abcdefg ", "wxyz"}},
        {0, "abcdefg wxyz", {"abcdefg wx", "yz"}},
    };
    for (const Case& c : cases) {
        SetText({""});
        edit.Options = aoAutoFormat | c.options;
        // Ten columns put the break where the cases need it: "abcdefgh（" is exactly 10 wide, and
        // "wxyz" starts at column 8 and would end at 12.
        edit.RowAttr(0).WrapPos = 10;
        edit.CaretPos = {0, 0};
        edit.InsertText(c.typed);
        EXPECT_EQ(RowsOf(edit), c.rows) << c.typed;
        while (edit.RowCount() > 1) edit.DeleteRow(1);
    }
    // Typing on at the end keeps breaking the same paragraph.
    SetText({""});
    edit.Options = aoAutoFormat;
    // The width is set on row 0 alone. Rows made by a break take it over, since the second row
    // below also breaks at 10 and not at the default of 60.
    edit.RowAttr(0).WrapPos = 10;
    edit.CaretPos = {0, 0};
    for (char ch : std::string("0123456789abcdefghijKLM")) edit.InsertText(std::string(1, ch));
    EXPECT_EQ(RowsOf(edit), (std::vector<std::string>{"0123456789", "abcdefghij", "KLM"}));
    EXPECT_EQ(edit.CaretPos, (TEditPos{3, 2}));
    // Broken rows carry no CR, so the text comes back as one unbroken line.
    EXPECT_EQ(edit.GetText(), "0123456789abcdefghijKLM");
    // Without aoAutoFormat a row ends only at a CR.
    edit.Options = 0;
    edit.CaretPos = {3, 2};
    edit.InsertText("NOPQRSTUVWXYZ");
    EXPECT_EQ(edit.Rows(2), "KLMNOPQRSTUVWXYZ");
}

TEST_F(TKeysFixture, BreakLimitsStartUnusedForEveryBreak) {
    edit.Options = aoAutoFormat | aoJpnBanBreak;
    // The counters are static and thus shared by all editors. A value left by an earlier break
    // would use up the allowance of the next one if it were not reset.
    TAFEditModel::TrailMoves = 99;
    TAFEditModel::LeadMoves = 99;
    // At the start of a break computation the pushes are allowed again.
    EXPECT_EQ(edit.BreakPos("abcdefghij。x", 10, 2), 12);
    TAFEditModel::TrailMoves = 99;
    // Text that ends before the break column returns that column unchanged. The call after it
    // shows that a count of 99 set before this short case does not carry over either.
    EXPECT_EQ(edit.BreakPos("abc", 10, 2), 10);
    EXPECT_EQ(edit.BreakPos("abcdefghij。x", 10, 2), 12);
}

TEST_F(TKeysFixture, EachKeystrokeIsOneUndoStep) {
    SetText({""});
    edit.CaretPos = {0, 0};
    QInputMethodEvent commit;
    commit.setCommitString(ToQt(std::string("日本")));
    QApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.Rows(0), "日本");
    EXPECT_EQ(edit.CaretPos.Col, 4);
    // Both characters arrive in one commit and must share one undo group, whereas the three
    // letters typed further down make three groups.
    EXPECT_EQ(UndoGroups(edit).size(), 1u);

    // A composition stays out of the text.
    QInputMethodEvent compose(ToQt(std::string("にほ")), {});
    QApplication::sendEvent(&edit, &compose);
    EXPECT_EQ(edit.Rows(0), "日本");
    EXPECT_EQ(edit.Composition(), ToQt(std::string("にほ")));
    // An event with neither commit nor composition text ends the composition, so nothing is
    // inserted.
    QInputMethodEvent done;
    QApplication::sendEvent(&edit, &done);
    EXPECT_TRUE(edit.Composition().isEmpty());

    edit.UndoBuff.UndoClearAll();
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    EXPECT_EQ(edit.Rows(0), "日本abc");
    EXPECT_EQ(UndoGroups(edit).size(), 3u);
    EXPECT_TRUE(edit.Edited());

    // Ctrl combinations may deliver control characters as key text, and these must not end up in
    // the row.
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(edit.Rows(0), "日本abc");
    EXPECT_EQ(edit.inputMethodQuery(Qt::ImEnabled).toBool(), true);
    // The input method expects widget coordinates, while the caret rectangle is relative to the
    // viewport, so the viewport's offset is added.
    EXPECT_EQ(edit.inputMethodQuery(Qt::ImCursorRectangle).toRectF().toRect().left(),
              edit.CaretRect().left() + edit.viewport()->x());
}

TEST_F(TKeysFixture, DeleteAndBackspaceJoinAndSplitCharacters) {
    SetText({"ab\r", "c\x88\x9Fz"});
    // Delete before the CR joins the next paragraph.
    edit.CaretPos = {2, 0};
    Key(Qt::Key_Delete);
    EXPECT_EQ(RowsOf(edit), (std::vector<std::string>{"abc\x88\x9Fz"}));
    // Delete on a lead byte removes the character.
    edit.CaretPos = {3, 0};
    Key(Qt::Key_Delete);
    EXPECT_EQ(edit.Rows(0), "abcz");
    // At the end of the last row nothing happens.
    edit.CaretPos = {4, 0};
    // A Delete with nothing to remove must not leave a record, or the user would have to undo a
    // step that changed nothing.
    const int records = edit.UndoBuff.RecordCount();
    Key(Qt::Key_Delete);
    EXPECT_EQ(edit.Rows(0), "abcz");
    EXPECT_EQ(edit.UndoBuff.RecordCount(), records);
    // Backspace removes the character before the caret; at (0, 0) nothing.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(edit.Rows(0), "abc");
    edit.CaretPos = {0, 0};
    Key(Qt::Key_Backspace);
    EXPECT_EQ(edit.Rows(0), "abc");
    // Backspace at the start of a row after a CR joins the rows.
    SetText({"ab\r", "cd"});
    edit.CaretPos = {0, 1};
    Key(Qt::Key_Backspace);
    EXPECT_EQ(RowsOf(edit), (std::vector<std::string>{"abcd"}));
    // The caret stays at the seam, column 2, where the CR used to be.
    EXPECT_EQ(edit.CaretPos, (TEditPos{2, 0}));
}

TEST_F(TKeysFixture, ShiftSelectsAndTypingReplacesTheSelection) {
    SetText({"abcdef"});
    edit.CaretPos = {0, 0};
    int selects = 0, deselects = 0;
    edit.OnSelect = [&]() { ++selects; };
    edit.OnDisSelect = [&]() { ++deselects; };
    // Shift held down over three presses of Right.
    for (int i = 0; i < 3; ++i) {
        // Built by hand because a simulated click would release Shift after each arrow and so end
        // the selecting between steps.
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
        QApplication::sendEvent(&edit, &right);
    }
    EXPECT_EQ(edit.SelArea.SelStart(), (TEditPos{0, 0}));
    EXPECT_EQ(edit.SelArea.SelEnd(), (TEditPos{3, 0}));
    // The select event fires when a selection comes into being, not again each time it grows.
    EXPECT_EQ(selects, 1);
    QTest::keyClicks(&edit, QStringLiteral("X"));
    EXPECT_EQ(edit.Rows(0), "Xdef");
    // Replacing the selected "abc" with X counts as one deselection.
    EXPECT_EQ(deselects, 1);
    // Releasing Shift ends the selecting; Right then collapses a selection at the caret.
    for (int i = 0; i < 2; ++i) {
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
        QApplication::sendEvent(&edit, &left);
    }
    EXPECT_TRUE(edit.SelArea.HasCharSel());
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(&edit, &shiftUp);
    Key(Qt::Key_Right);
    EXPECT_FALSE(edit.SelArea.HasCharSel());
    EXPECT_EQ(deselects, 2);
    // Word moves: letters and digits make words.
    SetText({"foo_1 bar, baz"});
    edit.CaretPos = {0, 0};
    Key(Qt::Key_Right, Qt::ControlModifier);
    // The underscore at column 3 is not a word character, so the next word is the 1 at column 4.
    // In the other direction, column 14 goes back to the b of baz at 11.
    EXPECT_EQ(edit.CaretPos.Col, 4);
    edit.CaretPos = {14, 0};
    Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(edit.CaretPos.Col, 11);
}

TEST_F(TKeysFixture, AutoRepeatActsUpToTheAccelerationWhileHeld) {
    SetText({"abcdefghij"});
    edit.CaretPos = {0, 0};
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&edit, &press);
    EXPECT_EQ(edit.CaretPos.Col, 1);
    // The last argument marks the event as auto-repeat.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&edit, &repeat);
    // With the default acceleration of 2, the first repeat moves two columns, from 1 to 3. A
    // repeat still queued after the release moves just one.
    EXPECT_EQ(edit.CaretPos.Col, 3);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&edit, &release);
    QApplication::sendEvent(&edit, &repeat);
    EXPECT_EQ(edit.CaretPos.Col, 4);  // released: no overshoot
}

TEST_F(TKeysFixture, TabIndentsAtTheRowStartAndInsertsElsewhere) {
    SetText({"ab"});
    edit.CaretPos = {0, 0};
    // Tab stays in the control: the event never reaches focus movement.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(&edit, &tab);
    // At column 0 Tab changes the row's indent attribute and leaves the text alone, so the caret's
    // column includes the indent.
    EXPECT_EQ(edit.RowAttr(0).Indent, 4);
    EXPECT_EQ(edit.CaretPos.Col, 4);
    EXPECT_EQ(edit.Rows(0), "ab");
    Key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(edit.RowAttr(0).Indent, 0);
    EXPECT_EQ(edit.Rows(0), "ab");
    edit.CaretPos = {1, 0};
    Key(Qt::Key_Tab);
    EXPECT_EQ(edit.Rows(0), "a\tb");
    edit.Options |= aoTabToSp;
    // In "a\tb" the b sits at column 4, so column 5 is the row's end. Three spaces reach the next
    // stop at 8.
    edit.CaretPos = {5, 0};
    Key(Qt::Key_Tab);
    EXPECT_EQ(edit.Rows(0), "a\tb   ");
}

}  // namespace
