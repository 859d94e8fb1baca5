// The editor's editing operations: undo by steps, the clipboard, and the plain and
// attributed stream forms, including damaged attributed streams.
#include "macroui/af_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/faults.h"
#include "platform/text_codec.h"

namespace {

// Drives the editor's text operations and compares the resulting rows, attributes and stream bytes
// with literal expectations. Rows are read back in their stored form, where a row that ends a
// paragraph keeps its CR and a row without one runs on into the next. Streams go through in-memory
// strings, so a saved image can be inspected at fixed offsets, altered byte by byte and loaded
// again. The helpers take the model base type, which lets them serve both the widget and a bare
// model that needs no window. Tests that use the clipboard share one process-wide object, so the
// fixture empties it before each test.
std::vector<std::string> RowsOf(TAFEditModel& e) {
    std::vector<std::string> rows;
    for (int i = 0; i < e.RowCount(); ++i) rows.push_back(e.Rows(i));
    return rows;
}

// The string stream carries the length of the bytes, so NULs and truncated images reach the loader
// unchanged.
void Load(TAFEditModel& e, const std::string& bytes, int flags) {
    std::istringstream in(bytes);
    e.LoadFromStream(in, flags);
}

std::string Save(TAFEditModel& e, int flags) {
    std::ostringstream out;
    e.SaveToStream(out, flags);
    return out.str();
}

// Overwrites four existing bytes in place, low byte first, so s must already reach at + 4. The
// cast to unsigned makes the shifts well defined for negative values: 200 becomes C8 00 00 00 and
// -1 becomes FF FF FF FF.
void PutLE32(std::string& s, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

struct TCommandsFixture : ::testing::Test {
    void SetUp() override {
        QGuiApplication::clipboard()->clear();
        edit.resize(500, 300);
    }
    TAFEdit edit;
};

TEST_F(TCommandsFixture, PastedLinesBecomeRowsAndOneUndoTakesThemBack) {
    QGuiApplication::clipboard()->setText(QStringLiteral("p\r\nq\r\n"));
    edit.PasteFromClipboard();
    // The line end after q opens a further row, so two terminated lines give three rows, the last
    // one empty and without a CR.
    EXPECT_EQ(RowsOf(edit), (std::vector<std::string>{"p\r", "q\r", ""}));

    edit.ClearText();
    QGuiApplication::clipboard()->setText(QStringLiteral("a\nb\nc"));
    edit.PasteFromClipboard();
    // Bare LFs are stored as CR too, so rows look the same whichever line end the clipboard used.
    EXPECT_EQ(RowsOf(edit), (std::vector<std::string>{"a\r", "b\r", "c"}));

    // A large paste goes in whole and comes out with one Undo.
    edit.SetText("first\r\nlast");
    edit.CaretPos = {2, 0};
    QString big;
    for (int i = 0; i < 1500; ++i) big += QStringLiteral("line %1\r\n").arg(i);
    QGuiApplication::clipboard()->setText(big);
    edit.PasteFromClipboard();
    // The paste splits "first" after "fi". The 1500 pasted lines fill rows 0 to 1499, the first of
    // them prefixed by "fi", then "rst" and "last" follow, which makes 1502.
    EXPECT_EQ(edit.RowCount(), 1502);
    EXPECT_EQ(edit.Rows(0), "filine 0\r");
    EXPECT_EQ(edit.Rows(1499), "line 1499\r");
    EXPECT_EQ(edit.Rows(1500), "rst\r");
    EXPECT_EQ(edit.Rows(1501), "last");
    edit.Undo();
    EXPECT_EQ(edit.GetText(), "first\r\nlast");
    // Undoing back to the state SetText left also clears the modified mark, so SetText itself must
    // not count as an edit.
    EXPECT_FALSE(edit.Edited());
}

TEST_F(TCommandsFixture, TypingOverASelectionIsUndoneInOneStep) {
    edit.SetText("hello world\r\nnext");
    // The selection is half open: columns 6 to 11 cover "world" and leave the CR alone.
    edit.SelArea.SetAnchor({6, 0});
    edit.SelArea.SetCurPos({11, 0});
    edit.CaretPos = {11, 0};
    QTest::keyClicks(&edit, QStringLiteral("X"));
    EXPECT_EQ(edit.Rows(0), "hello X\r");
    // Removing "world" and inserting X must share one undo step. If they were separate, this
    // single Undo would leave "hello " with the word still gone.
    edit.Undo();
    EXPECT_EQ(edit.GetText(), "hello world\r\nnext");
    // Three typed letters take three undos.
    edit.CaretPos = {0, 1};
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    edit.Undo();
    EXPECT_EQ(edit.Rows(1), "abnext");
    edit.Undo();
    edit.Undo();
    EXPECT_EQ(edit.Rows(1), "next");
    EXPECT_FALSE(edit.Edited());
}

TEST_F(TCommandsFixture, RowsCopiedFromTheMarginPasteBackWhole) {
    edit.SetText("r0\r\nr1\r\nr2\r\nr3\r\nr4\r\nr5");
    edit.RowAttr(2).BackColor = clRed;
    edit.RowAttr(3).Indent = 4;
    // Both row ends are inclusive, so 2 and 4 copy three rows, and the clipboard text ends with a
    // line break because whole rows were taken.
    edit.SelArea.SetRowSelA(2);
    edit.SelArea.SetRowSelB(4);
    edit.CopyToClipboard(false);
    EXPECT_EQ(FromQt(QGuiApplication::clipboard()->text()), "r2\r\nr3\r\nr4\r\n");
    // The clipboard text carries no colours or indents, so the editor has to recognise its own
    // copied rows by their text. The second pass offers the same rows with bare LFs, and they must
    // still bring their attributes back.
    for (bool lfOnly : {false, true}) {
        edit.SetText("r0\r\nr1\r\nr2\r\nr3\r\nr4\r\nr5");
        if (lfOnly) QGuiApplication::clipboard()->setText(QStringLiteral("r2\nr3\nr4\n"));
        edit.SelArea.ClearRowSel();
        edit.CaretPos = {0, 1};
        edit.PasteFromClipboard();
        // Six rows plus three pasted ones. They go in ahead of row 1, so r2 to r4 take rows 1 to 3
        // and r1 moves to row 4. The red of old row 2 is now on row 1 and the indent of old row 3
        // on row 2.
        EXPECT_EQ(edit.RowCount(), 9) << lfOnly;
        EXPECT_EQ(edit.Rows(1), "r2\r");
        EXPECT_EQ(edit.Rows(3), "r4\r");
        EXPECT_EQ(edit.Rows(4), "r1\r");
        EXPECT_EQ(edit.RowAttr(1).BackColor, clRed);
        EXPECT_EQ(edit.RowAttr(2).Indent, 4);
    }
    // Another copy in between: the same text pastes as plain text.
    edit.SetText("abc");
    edit.SelArea.SetAnchor({0, 0});
    edit.SelArea.SetCurPos({2, 0});
    // Copying the characters "ab" replaces what the editor remembered of the row copy, so later
    // text that resembles those rows gets no attributes from it.
    edit.CopyToClipboard(false);
    edit.SelArea.CollapseSel();
    QGuiApplication::clipboard()->setText(QStringLiteral("r2\r\nr3\r\nr4"));
    edit.SetText("x");
    edit.PasteFromClipboard();
    // The text has no line break after r4, so its last piece joins the x already in the row.
    EXPECT_EQ(RowsOf(edit), (std::vector<std::string>{"r2\r", "r3\r", "r4x"}));
    EXPECT_EQ(edit.RowAttr(0).BackColor, edit.Color);
}

TEST_F(TCommandsFixture, AttributedStreamsRoundTripAndDamagedOnesLoadEmpty) {
    edit.SetText("one\r\n\ttwo\r\nthree");
    edit.RowAttr(0).BackColor = clYellow;
    edit.RowAttr(1).TextColor = clBlue;
    edit.RowAttr(1).Indent = 8;
    edit.RowAttr(2).WrapPos = 33;
    edit.RowAttr(2).Style = fsBold;
    // Flag 1 selects the attributed form: a 268-byte header, the text, then the row attributes.
    const std::string bytes = Save(edit, 1);
    ASSERT_GE(bytes.size(), 268u);
    std::int32_t total = 0, offset = 0, n = 0;
    // The header starts with three 32-bit values: the total size at 0, the offset where the
    // attributes begin at 4 and the row count at 8. Copying them straight into integers relies on
    // a little-endian host.
    std::memcpy(&total, bytes.data(), 4);
    std::memcpy(&offset, bytes.data() + 4, 4);
    std::memcpy(&n, bytes.data() + 8, 4);
    EXPECT_EQ(total, static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(n, 3);
    // The text takes 5 bytes for "one", 6 for the tabbed "two" and 6 for "three", so the
    // attributes begin at 285. The last row has no CR but still gets an LF, which gives one LF per
    // row for the loader to count.
    EXPECT_EQ(offset, 268 + 5 + 6 + 6);
    EXPECT_EQ(bytes.substr(268, offset - 268), "one\r\n\ttwo\r\nthree\n");

    TAFEdit back;
    Load(back, bytes, 1);
    EXPECT_EQ(RowsOf(back), RowsOf(edit));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(back.RowAttr(r).BackColor, edit.RowAttr(r).BackColor) << r;
        EXPECT_EQ(back.RowAttr(r).TextColor, edit.RowAttr(r).TextColor) << r;
        EXPECT_EQ(back.RowAttr(r).Indent, edit.RowAttr(r).Indent) << r;
        EXPECT_EQ(back.RowAttr(r).WrapPos, edit.RowAttr(r).WrapPos) << r;
        EXPECT_EQ(back.RowAttr(r).Style, edit.RowAttr(r).Style) << r;
    }
    EXPECT_FALSE(back.Edited());

    std::vector<std::string> damaged;
    damaged.push_back(bytes + "x");                      // total one byte off
    damaged.push_back(bytes.substr(0, bytes.size() - 1));
    std::string low = bytes;
    PutLE32(low, 4, 200);                                // attributes inside the header
    damaged.push_back(low);
    std::string many = bytes;
    PutLE32(many, 8, 1000000);                           // more rows than the data holds
    damaged.push_back(many);
    std::string neg = bytes;
    PutLE32(neg, 8, -1);
    damaged.push_back(neg);
    std::string fewer = bytes;                           // a row's LF lost: two rows only
    // Byte 272 is the LF after "one\r". Overwriting it leaves two LFs against a row count of 3.
    fewer[268 + 4] = 'X';
    damaged.push_back(fewer);
    damaged.push_back(bytes.substr(0, 100));             // shorter than the header
    damaged.push_back(std::string());
    // Cuts at 0, 7, 14 and so on fall in the header, the text and the attributes. The loop stops
    // short of the full size, so each piece disagrees with the total stored in it or is too short
    // to hold one.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) damaged.push_back(bytes.substr(0, cut));
    for (const std::string& d : damaged) {
        TAFEditModel m;
        Load(m, d, 1);
        // Rejected data leaves one empty row, not zero rows and not a partly loaded text.
        EXPECT_EQ(RowsOf(m), (std::vector<std::string>{""})) << d.size();
    }
}

TEST_F(TCommandsFixture, PlainStreamsWithTabsIndentationAndLineEnds) {
    struct Case {
        std::string bytes;
        int flags;
        std::vector<std::string> rows;
    } cases[] = {
        {"a\r\nb\r\n", 0, {"a\r", "b\r", ""}},
        {"a\nb\rc\n\rd", 0, {"a\r", "b\r", "c\r", "d"}},
        {std::string("ab\0cd\r\nx", 8), 0, {"ab"}},
        {"\t\t\tz", 4, {"z"}},
        {"\ta\tb", 2, {"    a   b"}},
        {"", 0, {""}},
    };
    // A pair such as LF CR counts as one line end, and a NUL ends the text, dropping what follows
    // it. Flag 2 expands tabs to stops four columns apart: in "\ta\tb" the a lands on column 4 and
    // the second tab needs three spaces to reach column 8.
    for (const Case& c : cases) {
        TAFEditModel m;
        Load(m, c.bytes, c.flags);
        EXPECT_EQ(RowsOf(m), c.rows) << c.bytes;
    }
    TAFEditModel m;
    Load(m, "\t\t\tz", 4);
    // With flag 4 the leading tabs leave the text and become indentation, three tabs of 4 columns
    // making 12.
    EXPECT_EQ(m.RowAttr(0).Indent, 12);
    // A line longer than the read buffer becomes rows without CR.
    Load(m, std::string(70000, 'q') + "\r\n", 0);
    // The first 65536 characters fill a row that has no CR, and the remaining 4464 follow in the
    // next row with the line's CR, so both still form one paragraph.
    EXPECT_EQ(m.Rows(0).size(), 65536u);
    EXPECT_EQ(m.Rows(1), std::string(70000 - 65536, 'q') + "\r");

    edit.SetText("top\r\nin\r\nwrapped");
    edit.RowAttr(1).Indent = 4;
    edit.RowAttr(2).Indent = 4;
    edit.ReplaceRow(1, "in", false);  // row 1 now continues into row 2
    // Flag 16 writes the indent as spaces, at the start of a paragraph. Row 2 continues row 1, so
    // its own indent of 4 is left out and its text follows "in" directly.
    EXPECT_EQ(Save(edit, 16), "top\r\n    inwrapped");
    // Flag 8 writes the same indent as a tab.
    EXPECT_EQ(Save(edit, 8), "top\r\n\tinwrapped");
    // Adding 32 ends each row with a line break, even a continued one, so row 2 now starts a line
    // and its indent is written.
    EXPECT_EQ(Save(edit, 16 | 32), "top\r\n    in\r\n    wrapped");
    edit.SetText("a\tb\r\nc");
    EXPECT_EQ(Save(edit, 2), "a   b\r\nc");
    EXPECT_EQ(Save(edit, 0), "a\tb\r\nc");
}

TEST_F(TCommandsFixture, FilesLoadAndSaveAndAnUnreadableFileLeavesTheText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = FromQt(dir.path()) + "/マクロ.sim";
    edit.SetText("x := 1;\r\ny := 2;");
    edit.RowAttr(1).Indent = 4;
    edit.ReplaceRowAsStep(0, "x := 3;\r");
    EXPECT_TRUE(edit.Edited());
    edit.SaveToFile(path, 16);
    EXPECT_FALSE(edit.Edited());
    TAFEdit other;
    other.LoadFromFile(path, 4);
    // The indent was saved as four spaces. Flag 4 turns leading tabs into indentation but leaves
    // spaces in the text, so they come back as characters.
    EXPECT_EQ(RowsOf(other), (std::vector<std::string>{"x := 3;\r", "    y := 2;"}));
    EXPECT_THROW(other.LoadFromFile(path + ".missing", 4), EInOutError);
    // The open has to fail before the old rows are discarded, or the user would lose the text
    // along with the load.
    EXPECT_EQ(other.Rows(0), "x := 3;\r");
}

TEST_F(TCommandsFixture, ClearSelectAllAndLines) {
    edit.SetText("a\r\nb");
    edit.SelectAll();
    EXPECT_EQ(edit.SelArea.SelFirstRow(), 0);
    EXPECT_EQ(edit.SelArea.SelLastRow(), 1);
    // Deleting a row selection that holds the last row leaves that row, empty.
    edit.DeleteSelection();
    EXPECT_EQ(RowsOf(edit), (std::vector<std::string>{""}));
    edit.Undo();
    EXPECT_EQ(edit.GetText(), "a\r\nb");
    edit.InsertLine(1, "mid\r");
    edit.AppendLine("end");
    // The CR is part of the text handed to InsertLine. AppendLine adds none to the row before it,
    // so "b" stays without one.
    EXPECT_EQ(RowsOf(edit), (std::vector<std::string>{"a\r", "mid\r", "b", "end"}));
    edit.ClearText();
    EXPECT_EQ(RowsOf(edit), (std::vector<std::string>{""}));
    // Clearing drops the undo history as well, unlike deleting a selection, which can be undone
    // above.
    EXPECT_FALSE(edit.UndoBuff.CanUndo);
    EXPECT_EQ(edit.MaxRowWidth, 0);
}

}  // namespace
