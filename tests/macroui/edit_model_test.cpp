// The editor's text store: rows and text, tab cells, undo history, selection and ranges.
#include "macroui/editor/edit_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macroui/editor/edit_cells.h"
#include "macroui/editor/gap_vector.h"

namespace {

// A model holding the given rows (each with the default record) and an empty history.
struct TRowsModel : TAFEditModel {
    // Each string is stored as given, so a trailing "\r" marks a row that ends a paragraph.
    // Clearing the history last lets the record counts below cover only a test's own edits.
    explicit TRowsModel(const std::vector<std::string>& rows) {
        for (const std::string& r : rows) AddRow(r, MakeRowAttr(0, 0, DefWrapPos));
        UndoBuff.UndoClearAll();
    }
};

// A row without "\r" runs straight into the next, as "ab" and "c" do. The "\n" is not stored but
// added by GetText after a row's "\r".
TEST(EditModelText, RowsJoinWithCrLfOnlyAfterParagraphEnds) {
    TRowsModel m({"ab", "c\r", "d"});
    EXPECT_EQ(m.GetText(), "abc\r\nd");
    EXPECT_FALSE(m.RowHasCR(0));
    EXPECT_TRUE(m.RowHasCR(1));
}

TEST(EditModelCells, TabsExpandToFillersEndingInTheTabByte) {
    struct Case {
        const char* text;
        const char* fillers;
        const char* spaces;
    } cases[] = {
        {"abc\td", "abc\x09" "d", "abc d"},
        {"\tx", "\x0B\x0B\x0B\x09x", "    x"},
        {"a\tb", "a\x0B\x0B\x09" "b", "a   b"},
        {"abcd\te", "abcd\x0B\x0B\x0B\x09" "e", "abcd    e"},
        // 0x88 0x9F is one character (亜): its trail byte must not start a search.
        {"\x88\x09\tz", "\x88\x09\x0B\x09z", "\x88\x09  z"},
    };
    for (const Case& c : cases) {
        // With tab width 4 a tab fills 4 - column % 4 cells: one at column 3, four at column 0 or
        // 4. The last cell holds 09 and those before it 0B, so the mark form still shows where
        // each tab ends.
        EXPECT_EQ(ExpandTabs(c.text, 4, false), c.fillers) << c.text;
        EXPECT_EQ(ExpandTabs(c.text, 4, true), c.spaces) << c.text;
    }
}

TEST(EditModelCells, RawAndDisplayColumnsAcrossTabsAndIndentation) {
    TRowsModel m({"\tx", "a\tb"});
    const std::string d0 = m.DispText(0);
    EXPECT_EQ(RawColOf(d0, 1, 0), 0);
    EXPECT_EQ(RawColOf(d0, 4, 0), 1);
    EXPECT_EQ(m.DispColOf(1, 0), 4);
    // The indent cells hold 01 and map to negative raw columns, counted back from the text: cell 0
    // of 3 gives -3. Tab stops count from the text start, not the window column, so the tab after
    // "a" still fills three cells.
    m.RowAttr(1).Indent = 3;
    const std::string d1 = m.DispText(1);
    EXPECT_EQ(d1, std::string("\x01\x01\x01" "a\x0B\x0B\x09" "b"));
    EXPECT_EQ(RawColOf(d1, 0, 3), -3);
    EXPECT_EQ(RawColOf(d1, 2, 3), -1);
    EXPECT_EQ(RawColOf(d1, 5, 3), 1);  // second filler: the tab byte
    // Raw column 2 is "b": three indent cells, one for "a" and three for the tab put it in cell 7.
    EXPECT_EQ(m.DispColOf(2, 1), 3 + 4);
    m.RowAttr(0).Indent = 2;
    EXPECT_EQ(RawColOf(m.DispText(0), 0, 2), -2);
}

TEST(EditModelCells, CharacterStartsAreFoundFromTheRowStart) {
    // 亜 is 88 9F: its trail byte is in the lead range.
    const std::string s = "\x88\x9F\x88\x9F" "a";
    EXPECT_EQ(CharStartOf(s, 1), 0u);
    // Byte 2 follows 9F, which looks like a lead byte. Looking back one byte would wrongly make it
    // a trail byte; only pairing bytes from the row start gives 2.
    EXPECT_EQ(CharStartOf(s, 2), 2u);
    EXPECT_EQ(CharStartOf(s, 3), 2u);
    EXPECT_EQ(CharStartOf(s, 4), 4u);
    EXPECT_FALSE(IsTrailAt(s, 2));
    EXPECT_TRUE(IsTrailAt(s, 3));
}

TEST(EditModelCells, ClampPosKeepsRowAndColumnInside) {
    TRowsModel m({"ab\r", "c"});
    // Positions are {column, row}. The row is clamped first, because the column limit is that
    // row's length: 3 for "ab\r", with the "\r" counted.
    EXPECT_EQ(m.ClampPos({9, -4}), (TEditPos{3, 0}));
    EXPECT_EQ(m.ClampPos({-1, 7}), (TEditPos{0, 1}));
}

TEST(EditModelUndo, LimitDropsOldStepsAndOversizedStepsEmptyTheHistory) {
    TRowsModel m({"a"});
    m.SetUndoMax(4);
    // Four one-record steps under a limit of 4 leave three records, the newest being "e".
    for (int i = 0; i < 4; ++i) m.ReplaceRowAsStep(0, std::string(1, static_cast<char>('b' + i)));
    EXPECT_EQ(m.UndoBuff.RecordCount(), 3);
    EXPECT_EQ(m.UndoBuff.UndoTop()->NewText, "e");

    TRowsModel big({"a"});
    big.SetUndoMax(4);
    // Raising the group once and calling ReplaceRow directly puts all six records in one step.
    // Dropping only part of a step would leave an undo that restores half an edit, so the whole
    // history goes.
    ++big.UndoGroup;
    for (int i = 0; i < 6; ++i) big.ReplaceRow(0, std::string(1, static_cast<char>('b' + i)), false);
    EXPECT_EQ(big.UndoBuff.RecordCount(), 0);
    EXPECT_FALSE(big.UndoBuff.CanUndo);
    EXPECT_EQ(big.UndoBuff.UndoTop(), nullptr);

    TRowsModel none({"a"});
    // A limit of 0 turns recording off, while a model whose limit was never set keeps all 500
    // steps below.
    none.SetUndoMax(0);
    none.ReplaceRowAsStep(0, "b");
    EXPECT_EQ(none.UndoBuff.RecordCount(), 0);
    EXPECT_FALSE(none.UndoBuff.CanUndo);

    TRowsModel unlimited({"a"});
    for (int i = 0; i < 500; ++i) unlimited.ReplaceRowAsStep(0, std::to_string(i));
    EXPECT_EQ(unlimited.UndoBuff.RecordCount(), 500);
}

TEST(EditModelUndo, EditedFollowsTheSavedPosition) {
    TRowsModel m({"a", "b"});
    EXPECT_FALSE(m.Edited());
    m.ReplaceRowAsStep(0, "x");
    m.ReplaceRowAsStep(1, "y");
    EXPECT_TRUE(m.Edited());
    m.SetEdited(false);
    EXPECT_FALSE(m.Edited());
    m.ReplaceRowAsStep(0, "z");
    EXPECT_TRUE(m.Edited());
    // Marking the text edited moves SavedPos to 0, away from the three records now in the history,
    // so Edited stays true without a new edit.
    m.SetEdited(true);
    EXPECT_EQ(m.UndoBuff.SavedPos, 0);
    // Undoing back to the saved position reads unedited again.
    m.SetEdited(false);
    m.ReplaceRowAsStep(1, "w");
    // Undo takes two calls: this one restores the row, then UndoBack moves the history position
    // that Edited compares. The record must be applied while it is still the top one.
    m.ReverseUndoRecord(*m.UndoBuff.UndoTop());
    m.UndoBuff.UndoBack();
    EXPECT_FALSE(m.Edited());
    EXPECT_EQ(m.Rows(1), "y");
}

TEST(EditModelRows, PrimitivesFireEventsInOrderAndRecordUndo) {
    TRowsModel m({"one\r", "two"});
    std::vector<std::string> log;
    // The handler gets the text by reference and before it is stored, so the added "!" ends up in
    // the row though the log shows the text without it.
    m.OnLineInsert = [&](int i, std::string& s) {
        log.push_back("insert " + std::to_string(i) + " " + s);
        s += "!";
    };
    m.OnLineDelete = [&](int i) { log.push_back("delete " + std::to_string(i)); };
    m.OnBeforeChange = [&](int i, std::string& s, bool& can) {
        log.push_back("before " + std::to_string(i) + " " + s);
        can = s != "forbidden";
    };
    m.OnChange = [&]() {
        log.push_back("change");
        m.RowAttr(1).Indent = 2;  // undone with the same step
    };
    m.OnUndoChange = [&](bool can, bool redo) { log.push_back(std::string("undo ") + (can ? "1" : "0") + (redo ? "1" : "0")); };

    m.CaretPos = {1, 1};
    m.InsertRow(1, "mid\r", m.MakeRowAttr(0, 0, 60));
    EXPECT_EQ(m.Rows(1), "mid\r!");
    // The veto stops the replacement after the "before" event: no change or undo event follows and
    // no record is made.
    m.ReplaceRowAsStep(2, "forbidden");
    EXPECT_EQ(m.Rows(2), "two");
    m.ReplaceRowAsStep(1, "new\r");
    m.DeleteRowAsStep(0);
    EXPECT_EQ(m.CaretPos.Row, 0);  // the caret row follows a deletion above it
    const std::vector<std::string> want = {"insert 1 mid\r", "undo 10", "before 2 forbidden", "before 1 new\r",
                                           "change", "undo 10", "delete 0", "undo 10"};
    EXPECT_EQ(log, want);
    // ReplaceRow with a handler records two records of one group.
    EXPECT_EQ(m.UndoBuff.RecordCount(), 4);
    // The handlers are detached so that they cannot alter rows or attributes while the loop below
    // puts the old state back.
    m.OnLineInsert = nullptr;
    m.OnChange = nullptr;
    // Undo everything, group by group.
    while (const TUndoBuffItem* r = m.UndoBuff.UndoTop()) {
        m.ReverseUndoRecord(*r);
        m.UndoBuff.UndoBack();
    }
    EXPECT_EQ(m.GetText(), "one\r\ntwo");
    EXPECT_EQ(m.RowAttr(1).Indent, 0);
    EXPECT_EQ(m.CaretPos, (TEditPos{1, 1}));
    EXPECT_THROW(m.DeleteRow(5), std::exception);
}

TEST(EditModelRows, RowRecordsAreTwentyBytesAndGrowOnDemand) {
    TAFEditModel m;
    EXPECT_EQ(m.RowCount(), 0);
    // Asking for record 3 of an empty list creates records 0 to 3, although the model still has no
    // text rows.
    TRowAttr& a = m.RowAttr(3);
    EXPECT_EQ(m.RowAttrs.Count(), 4u);
    EXPECT_EQ(a.WrapPos, 0);
    EXPECT_THROW(m.MakeRowAttr(0, 40000, 60), std::exception);
}

TEST(EditModelRange, RawAndDisplayedRanges) {
    TRowsModel m({"wxyz\r", "ab", "c"});
    EXPECT_EQ(m.RangeText({1, 0}, {0, 2}, false), "xyz\r\nab");
    EXPECT_EQ(m.RangeText({0, 0}, {0, 0}, false), "");
    TRowsModel p({"abcd\r", "e"});
    // An end at column 0 of the next row takes in the line break before it, whereas an end at
    // column 4, on the "\r" itself, leaves it out. An end column of -1 means the whole last row.
    EXPECT_EQ(p.RangeText({2, 0}, {0, 1}, false), "cd\r\n");
    EXPECT_EQ(p.RangeText({2, 0}, {4, 0}, false), "cd");
    EXPECT_EQ(p.RangeText({2, 0}, {-1, 1}, false), "cd\r\ne");
    TRowsModel d({"a\tb\r", "xy"});
    d.RowAttr(1).Indent = 2;
    // The displayed form keeps columns aligned: the unselected "a" becomes a blank before the
    // tab's three, giving four spaces and "b". Row 1 keeps its indent of 2, and here even the last
    // row gets a line break.
    EXPECT_EQ(d.RangeText({1, 0}, {1, 1}, true), "    b\r\n  x\r\n");
    EXPECT_EQ(d.RangeText({0, 9}, {1, 9}, false), "");  // a bad row gives nothing
}

TEST(EditModelSelection, EndsOrderAndChangesReport) {
    TSelArea s;
    EXPECT_EQ(s.SelChange(), 0);
    s.SetAnchor({5, 2});
    s.SetCurPos({1, 2});
    EXPECT_EQ(s.SelStart(), (TEditPos{1, 2}));
    EXPECT_EQ(s.SelEnd(), (TEditPos{5, 2}));
    EXPECT_TRUE(s.PosSelected({1, 2}));
    EXPECT_FALSE(s.PosSelected({5, 2}));
    // SelChange reports against its previous call, so each call resets the comparison: 1 for a new
    // selection, 0 for no change, 2 once it is gone.
    EXPECT_EQ(s.SelChange(), 1);
    EXPECT_EQ(s.SelChange(), 0);
    s.CollapseSel();
    EXPECT_EQ(s.SelChange(), 2);
    s.SetRowSelA(6);
    s.SetRowSelB(3);
    EXPECT_TRUE(s.RowSelected(4));
    // Rows 3 to 6 are selected, whichever end was set first. An insertion inside stretches the
    // range to 7, and deleting its first row shrinks it to 6.
    s.SelRowInserted(4);
    EXPECT_EQ(s.SelLastRow(), 7);
    s.SelRowDeleted(3);
    EXPECT_EQ(s.SelLastRow(), 6);
}

TEST(EditModelBlocks, BoundariesAndLookupFollowRows) {
    TRowsModel m({"abcdef\r", "ghij\r", "kl"});
    TBlkAttr& b = m.BlkAttrs.Item(0);
    // The block runs from column 2 of row 0 up to, not including, column 3 of row 1. BlkBoundary
    // gives the next edge in a row from the given column on, or -10000 when none is left.
    b = TBlkAttr{2, 0, 3, 1, 0x0000FF, 1};
    EXPECT_EQ(m.BlkAttrs.BlkBoundary(0, 0), 2);
    EXPECT_EQ(m.BlkAttrs.BlkBoundary(3, 0), -10000);
    EXPECT_EQ(m.BlkAttrs.BlkBoundary(0, 1), 3);
    TColor c = 0;
    std::uint8_t st = 0;
    EXPECT_TRUE(m.BlkAttrs.BlkLookup(5, 0, c, st));
    EXPECT_EQ(c, 0x0000FF);
    EXPECT_FALSE(m.BlkAttrs.BlkLookup(3, 1, c, st));
    m.InsertRow(0, "new\r", m.MakeRowAttr(0, 0, 60));
    EXPECT_EQ(m.BlkAttrs.Item(0).StartRow, 1);
    EXPECT_EQ(m.BlkAttrs.Item(0).EndRow, 2);
    m.DeleteRow(0);
    EXPECT_EQ(m.BlkAttrs.Item(0).StartRow, 0);
}

TEST(EditModelGapVector, InsertsAndErasesAnywhere) {
    TGapVector<int> g;
    std::vector<int> ref;
    for (int i = 0; i < 200; ++i) {
        // The multipliers scatter the positions so that the gap has to move both ways, with a
        // plain vector as the reference. Inserting before erasing keeps the size at 1 or more, so
        // the modulo below never divides by zero.
        const std::size_t at = static_cast<std::size_t>((i * 37) % (ref.size() + 1));
        g.insert(at, i);
        ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(at), i);
        if (i % 3 == 0) {
            const std::size_t e = static_cast<std::size_t>((i * 11) % ref.size());
            g.erase(e);
            ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(e));
        }
    }
    ASSERT_EQ(g.size(), ref.size());
    for (std::size_t i = 0; i < ref.size(); ++i) EXPECT_EQ(g[i], ref[i]);
    EXPECT_THROW(g.at(ref.size()), std::out_of_range);
}

TEST(EditModelCells, RowNumbersFormatOneNumberOnly) {
    EXPECT_EQ(FormatRowNumber("%5d:", 1), "    1:");
    EXPECT_EQ(FormatRowNumber("%-4d|", 12), "12  |");
    EXPECT_EQ(FormatRowNumber("%03d", 7), "007");
    // Only the number field is filled in: "%s" stays as text instead of reading an argument that
    // was not passed, and "%%" becomes "%".
    EXPECT_EQ(FormatRowNumber("%s%d%%", 3), "%s3%");
}

}  // namespace
