/*
 * Keeps the editor's row, character and block attributes in growable lists, where asking for an
 * entry past the end creates it and those before it. A row's record is a plain 20-byte value, and
 * the character list the row may own sits beside it and is handed in and out as a unique_ptr. The
 * record's own ColAttrs field is therefore zeroed when a record is stored, inserted or written.
 * Blocks are kept apart from the rows and scanned by position.
 */
#include "macroui/editor/edit_attrs.h"

#include <algorithm>

TColAttr& TColAttrList::Item(std::size_t i) {
    // Growth may move the storage, so a reference from an earlier Item call must not be kept
    // across this one.
    if (i >= items_.size()) items_.resize(i + 1);
    return items_[i];
}

void TColAttrList::Insert(std::size_t i, const TColAttr& a) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(i, items_.size())), a);
}

void TColAttrList::Delete(std::size_t i) {
    if (i < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
}

TBlkAttr& TBlkAttrList::Item(std::size_t i) {
    if (i >= items_.size()) items_.resize(i + 1);
    return items_[i];
}

void TBlkAttrList::Delete(std::size_t i) {
    if (i < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
}

// For a block from column 3 to column 9 of one row, asking from column 5 gives 9, the first column
// outside the block.
int TBlkAttrList::BlkBoundary(int col, int row) const {
    int best = -10000;
    auto take = [&](int c) {
        if (c >= col && (best == -10000 || c < best)) best = c;
    };
    for (const TBlkAttr& b : items_) {
        if (b.StartRow == row) take(b.StartCol);
        if (b.EndRow == row) take(b.EndCol);
    }
    return best;
}

// Where blocks overlap, the lower index wins. On false, color and style are left as they were. A
// zeroed entry made by Item is empty and matches nothing.
bool TBlkAttrList::BlkLookup(int col, int row, TColor& color, std::uint8_t& style) const {
    for (const TBlkAttr& b : items_) {
        const bool afterStart = row > b.StartRow || (row == b.StartRow && col >= b.StartCol);
        const bool beforeEnd = row < b.EndRow || (row == b.EndRow && col < b.EndCol);
        if (afterStart && beforeEnd) {
            color = b.Color;
            style = b.Style;
            return true;
        }
    }
    return false;
}

TRowAttr& TAttrList::Item(std::size_t i) {
    if (i >= items_.size()) items_.resize(i + 1);
    return items_[i].Rec;
}

// Only the record is replaced; the row's character list stays.
void TAttrList::Store(std::size_t i, const TRowAttr& a) {
    TRowAttr& rec = Item(i);
    rec = a;
    rec.ColAttrs = 0;
}

void TAttrList::Add(const TRowAttr& a) { Insert(items_.size(), a); }

void TAttrList::Insert(std::size_t i, const TRowAttr& a) {
    TEntry e;
    e.Rec = a;
    e.Rec.ColAttrs = 0;
    items_.insert(i, std::move(e));
}

void TAttrList::Delete(std::size_t i) { items_.erase(i); }

void TAttrList::WriteAll(std::ostream& out) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        TRowAttr rec = items_[i].Rec;
        rec.Reserved = 0;
        rec.ColAttrs = 0;
        out.write(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
}

TColAttrList* TAttrList::ColAttrs(std::size_t i) const {
    return i < items_.size() ? items_[i].Cols.get() : nullptr;
}

TColAttrList& TAttrList::MakeColAttrs(std::size_t i) {
    // Called only for its growth, so that items_[i] exists below.
    Item(i);
    if (!items_[i].Cols) items_[i].Cols = std::make_unique<TColAttrList>();
    return *items_[i].Cols;
}

void TAttrList::SetColAttrs(std::size_t i, std::unique_ptr<TColAttrList> list) {
    Item(i);
    items_[i].Cols = std::move(list);
}

std::unique_ptr<TColAttrList> TAttrList::TakeColAttrs(std::size_t i) {
    if (i >= items_.size()) return nullptr;
    return std::move(items_[i].Cols);
}
