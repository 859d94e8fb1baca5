// Where rows break (the ban lists, the hanging and pull-back limits, word wrap) and the
// rebuilding of a paragraph's rows after an edit, with the attributes that follow bytes.
#include <algorithm>

#include "macroui/editor/edit_cells.h"
#include "macroui/editor/edit_model.h"

int TAFEditModel::TrailMoves = 0;
int TAFEditModel::LeadMoves = 0;

int TAFEditModel::WrapOf(int row) { return (Options & aoAutoFormat) ? RowAttr(row).WrapPos : 65535; }

// Steps by whole characters, so the trail byte of a two-byte character is not taken for a listed
// single-byte one.
bool TAFEditModel::InBanList(const std::string& list, std::string_view ch) const {
    for (std::size_t i = 0; i < list.size(); i += CharLenAt(list, i))
        if (std::string_view(list).substr(i, CharLenAt(list, i)) == ch) return true;
    return false;
}

int TAFEditModel::BreakPos(const std::string& s, int p, int m) {
    // Each break starts with both limits unused.
    TrailMoves = 0;
    LeadMoves = 0;
    return BreakStep(s, p, m);
}

// Moves the candidate p until no rule objects, calling itself after each move; the two counters
// carry the used-up limits from call to call. head is the character that would start the next row,
// tail the one that would end this row.
int TAFEditModel::BreakStep(const std::string& s, int p, int m) {
    const int len = static_cast<int>(s.size());
    if (p >= len || m >= p) return p;
    // A handler replaces the rules below entirely; what it leaves in wrap is the break.
    if (OnWordBreak) {
        int wrap = p;
        OnWordBreak(s, wrap);
        return wrap;
    }
    const int adjust = IsTrailAt(s, static_cast<std::size_t>(p)) ? -1 : 0;
    const int at = p + adjust;
    const std::string_view head = std::string_view(s).substr(static_cast<std::size_t>(at), CharLenAt(s, static_cast<std::size_t>(at)));
    std::string_view tail;
    if (at > 0) {
        const std::size_t ts = CharStartOf(s, static_cast<std::size_t>(at - 1));
        tail = std::string_view(s).substr(ts, static_cast<std::size_t>(at) - ts);
    }
    auto fallBack = [&]() {
        TrailMoves = LeadMoves = 0;
        return at;
    };
    // A character that may not start a row first hangs over the edge, two bytes at a time. With
    // WrapTrailBytes 4 the test passes at 0, 2 and 4, so three moves are possible before the
    // search turns back. A CR hangs too: "abcd\r" at width 4 moves to 6, past the end, and stays
    // whole.
    if ((Options & aoJpnBanBreak) && (InBanList(BanHead, head) || head == "\r")) {
        if (TrailMoves <= WrapTrailBytes) {
            TrailMoves += 2;
            return BreakStep(s, at + 2, m);
        }
        if (LeadMoves <= WrapLeadBytes) {
            LeadMoves += 1;
            return BreakStep(s, at - 1, m);
        }
        return fallBack();
    }
    if ((Options & aoJpnBanBreak) && !tail.empty() && InBanList(BanEnd, tail)) {
        if (LeadMoves <= WrapLeadBytes) {
            LeadMoves += 2;
            return BreakStep(s, p - 2, m);
        }
        return fallBack();
    }
    // A break between two word characters steps back byte by byte. If the space is no word
    // character, "hello world" tried at 8 breaks at 6, before "world". With WrapLeadBytes 10, a
    // long run of letters tried at 20 is given up after eleven moves and cut at 9, where the
    // search stopped.
    if ((Options & aoWordWrap) && !tail.empty() && WordChars[static_cast<unsigned char>(head[0])] &&
        WordChars[static_cast<unsigned char>(tail[0])]) {
        if (LeadMoves <= WrapLeadBytes) {
            LeadMoves += 1;
            return BreakStep(s, p - 1, m);
        }
        return fallBack();
    }
    TrailMoves = LeadMoves = 0;
    return at;
}

void TAFEditModel::MarkRowsFrom(int row) {
    for (int r = std::max(0, row); r < RowCount(); ++r) RowAttr(r).Dirty = 1;
}

// Settles one row and then calls itself for the next until the paragraph ends. Replacements pass
// false for newStep, so they join the undo group in progress. Attributes are moved before the
// current row's text is rewritten, because the Move methods measure that row's old length.
void TAFEditModel::ReflowRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    const std::string text = Rows(row);
    const TRowAttr attr = RowAttr(row);
    const int indent = std::max<int>(0, attr.Indent);
    const std::string d = DispText(row);
    const int len = static_cast<int>(d.size());
    const int w = WrapOf(row);
    const bool last = row == RowCount() - 1;
    // For an empty text both this and size() - 1 equal npos, which is why the test below also
    // needs !text.empty().
    const std::size_t firstCr = text.find(kCrByte);
    const bool fits = BreakPos(d, w, indent + 2) >= len;

    // 1. The paragraph ends on this row.
    if (fits && firstCr == text.size() - 1 && !text.empty()) {
        if (last) AddRow(std::string(), attr);
        return;
    }
    // 2. An empty row inside the text goes.
    if (text.empty()) {
        if (!last) {
            DeleteRow(row);
            SelArea.SelRowDeleted(row);
            MarkRowsFrom(row);
        }
        return;
    }
    // 3. Split: at the break or just after the first CR, whichever comes first.
    if (firstCr != std::string::npos) {
        int e = BreakPos(d, w, indent + 1);
        // One past the CR, so the CR stays on the upper row. For "ab\rcd" with a wide limit, e
        // drops to 3 and "cd" is the remainder.
        const int crCell = static_cast<int>(d.find(kCrByte)) + 1;
        if (crCell < e) e = crCell;
        const int f = std::max(0, std::min(static_cast<int>(text.size()), RawColOf(d, e, indent)));
        const std::string remainder = text.substr(static_cast<std::size_t>(f));
        const int n = static_cast<int>(remainder.size());
        // A remainder with its own CR is a separate paragraph and gets a new row; without one it
        // leads into the text of the next row, if there is one.
        if ((last || RowHasCR(row)) && !remainder.empty()) {
            InsertRow(row + 1, remainder, attr);
            SelArea.SelRowInserted(row + 1);
            MarkRowsFrom(row + 1);
        } else {
            if (last) AddRow(std::string(), attr);
            ReplaceRow(row + 1, remainder + Rows(row + 1), false);
            NoteRowWidthOf(row + 1);
        }
        MoveColAttrs(row, row + 1, 0, n);
        MoveBlkAttrs(row, row + 1, 0, n);
        // A caret at or past the break goes down with its text: break 10, caret column 12 and a
        // next indent of 4 give column 6.
        if (CaretPos.Row == row && CaretPos.Col >= e)
            CaretPos = TEditPos{std::max<int>(0, RowAttr(row + 1).Indent) + (CaretPos.Col - e), row + 1};
        ReplaceRow(row, text.substr(0, static_cast<std::size_t>(f)), false);
        RowAttr(row).Dirty = 1;
        RowAttr(row + 1).Dirty = 1;
        ReflowRow(row + 1);
        return;
    }
    // 4. A row that continues into the next one.
    if (last) {
        if (fits) return;
        // The overflow of the last row needs somewhere to go; with an empty row added, the joining
        // below handles it like any other pair.
        AddRow(std::string(), attr);
        if (SelArea.RowSelected(row)) SelArea.SelRowInserted(row + 1);
    }
    const std::string next = Rows(row + 1);
    const int nextIndent = std::max<int>(0, RowAttr(row + 1).Indent);
    const std::string joined = d + ExpandTabs(next, TabSize, false);
    // The caret is first placed on the joined line; further down it is sent to the next row again
    // if it lies at or past the new break.
    if (CaretPos.Row == row + 1) CaretPos = TEditPos{CaretPos.Col - nextIndent + len, row};
    if (static_cast<int>(joined.size()) < w) {
        MoveColAttrs(row + 1, row, 1, static_cast<int>(next.size()));
        MoveBlkAttrs(row + 1, row, 1, static_cast<int>(next.size()));
        ReplaceRow(row, text + next, false);
        DeleteRow(row + 1);
        SelArea.SelRowDeleted(row + 1);
        MarkRowsFrom(row + 1);
        // The same row is tried again, since it may have room for text from the row that has just
        // moved up.
        if (row + 1 < RowCount()) ReflowRow(row);
        return;
    }
    const int g = BreakPos(joined, w, indent + 1);
    if (CaretPos.Row == row && CaretPos.Col >= g)
        CaretPos = TEditPos{nextIndent + (CaretPos.Col - g), row + 1};
    const int total = static_cast<int>(text.size() + next.size());
    const int h = std::max(0, std::min(total, RawColOf(joined, g, indent)));
    const int tl = static_cast<int>(text.size());
    // With 10 bytes in this row, h = 14 pulls 4 bytes up from the next row, while h = 7 sends 3
    // down to it.
    if (h > tl) {
        const int k = h - tl;
        MoveColAttrs(row + 1, row, 1, k);
        MoveBlkAttrs(row + 1, row, 1, k);
        ReplaceRow(row, text + next.substr(0, static_cast<std::size_t>(k)), false);
        ReplaceRow(row + 1, next.substr(static_cast<std::size_t>(k)), false);
    } else {
        const int k = tl - h;
        MoveColAttrs(row, row + 1, 0, k);
        MoveBlkAttrs(row, row + 1, 0, k);
        ReplaceRow(row + 1, text.substr(static_cast<std::size_t>(h)) + next, false);
        ReplaceRow(row, text.substr(0, static_cast<std::size_t>(h)), false);
    }
    RowAttr(row).Dirty = 1;
    RowAttr(row + 1).Dirty = 1;
    ReflowRow(row + 1);
}

// Mode 0 takes the last n entries of row a to the front of row b; otherwise the first n of a go to
// the end of b. Entries the source lacks are filled in as default ones.
void TAFEditModel::MoveColAttrs(int a, int b, int mode, int n) {
    TColAttrList* src = RowAttrs.ColAttrs(static_cast<std::size_t>(a));
    if (!src || n <= 0 || b < 0 || b >= RowCount()) return;
    TColAttrList& dst = ColAttrsOf(b);
    for (std::size_t i = 0; i < dst.Count(); ++i) dst.Item(i).Marked = 0;
    const int alen = static_cast<int>(Rows(a).size());
    if (mode == 0) {
        // Runs backwards because each entry goes in at index 0: inserting 2, 1, 0 leaves 0, 1, 2.
        for (int i = n - 1; i >= 0; --i) {
            const std::size_t from = static_cast<std::size_t>(std::max(0, alen - n + i));
            dst.Insert(0, from < src->Count() ? src->Item(from) : TColAttr{});
        }
        for (int i = 0; i < n; ++i) {
            const int at = alen - n;
            if (at >= 0) src->Delete(static_cast<std::size_t>(at));
        }
    } else {
        const std::size_t base = Rows(b).size();
        dst.SetCount(base);
        for (int i = 0; i < n; ++i) dst.Add(static_cast<std::size_t>(i) < src->Count() ? src->Item(static_cast<std::size_t>(i)) : TColAttr{});
        for (int i = 0; i < n && src->Count() > 0; ++i) src->Delete(0);
    }
}

// Mode 0 moves the last n bytes of row a down: with 10 bytes and n = 4, a bound at column 8
// becomes column 2 of the next row, and one at column 3 there becomes 7. Otherwise the first n
// bytes move up: behind a 10-byte row, column 3 becomes 13 and column 6 drops to 2.
void TAFEditModel::MoveBlkAttrs(int a, int b, int mode, int n) {
    (void)b;
    const int alen = static_cast<int>(Rows(a).size());
    for (std::size_t i = 0; i < BlkAttrs.Count(); ++i) {
        TBlkAttr& blk = BlkAttrs.Item(i);
        auto move = [&](std::int32_t& row, std::int32_t& col) {
            if (mode == 0) {
                const int k = alen - n;
                if (row == a + 1) col += n;
                else if (row == a && col >= k) {
                    row = a + 1;
                    col -= k;
                }
            } else {
                if (row == a) {
                    if (col <= n) {
                        row = a - 1;
                        col += static_cast<int>(Rows(a - 1).size());
                    } else {
                        col -= n;
                    }
                }
            }
        };
        move(blk.StartRow, blk.StartCol);
        move(blk.EndRow, blk.EndCol);
    }
}

// A row without a list has nothing to adjust. Deletion repeats at one index, because the list
// closes up after each removal.
void TAFEditModel::ColAttrsBytesChanged(int row, int col, int mode, int n) {
    TColAttrList* list = RowAttrs.ColAttrs(static_cast<std::size_t>(row));
    if (!list || n <= 0) return;
    const std::size_t at = static_cast<std::size_t>(std::max(0, std::min(col, static_cast<int>(list->Count()))));
    for (int i = 0; i < n; ++i) {
        if (mode == 0) list->Insert(at, TColAttr{});
        else if (mode == 1) list->Add(TColAttr{});
        else if (mode == 2) list->Delete(at);
    }
}

// Insertion tests strictly, so 2 bytes put in at 5 turn a block from 5 to 9 into 5 to 11, while at
// 9 they leave it alone. In deletion a bound inside the removed bytes falls back to col: removing
// 4 at 3 turns 5 to 9 into 3 to 5.
void TAFEditModel::BlkAttrsBytesChanged(int row, int col, int mode, int n) {
    for (std::size_t i = 0; i < BlkAttrs.Count(); ++i) {
        TBlkAttr& b = BlkAttrs.Item(i);
        if (mode == 0) {
            if (b.StartRow == row && col < b.StartCol) b.StartCol += n;
            if (b.EndRow == row && col < b.EndCol) b.EndCol += n;
        } else if (mode == 2) {
            const bool startIn = b.StartRow == row && b.StartCol >= col && b.StartCol < col + n;
            // EndCol is exclusive, so the block's last byte is at EndCol - 1.
            const bool lastIn = b.EndRow == row && b.EndCol - 1 >= col && b.EndCol - 1 < col + n;
            if (startIn || lastIn)
                for (int r = b.StartRow; r <= b.EndRow && r < RowCount(); ++r)
                    if (r >= 0) RowAttr(r).Dirty = 1;
            if (b.StartRow == row && b.StartCol > col) b.StartCol = std::max(col, b.StartCol - n);
            if (b.EndRow == row && b.EndCol > col) b.EndCol = std::max(col, b.EndCol - n);
        }
    }
}
