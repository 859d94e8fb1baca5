#pragma once
// The editor's attribute records: one 20-byte record per row (the same bytes go to the
// attributed file form), per-character colours of a row, and coloured blocks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "macroui/editor/gap_vector.h"
#include "platform/canvas_types.h"

#pragma pack(push, 1)
struct TRowAttr {
    std::int32_t TextColor;
    std::int32_t BackColor;
    std::int16_t Indent;
    std::int16_t Reserved;  // written as 0
    std::int16_t WrapPos;
    std::uint8_t Style;  // bold 1, italic 2, underline 4, strike-out 8
    std::uint8_t Dirty;
    // The per-character list lives beside the record in TAttrList; in files these bytes carry
    // nothing, and in memory they are 0.
    std::uint32_t ColAttrs;
};
#pragma pack(pop)
static_assert(sizeof(TRowAttr) == 20, "row record is 20 bytes");
static_assert(offsetof(TRowAttr, TextColor) == 0 && offsetof(TRowAttr, BackColor) == 4 &&
                  offsetof(TRowAttr, Indent) == 8 && offsetof(TRowAttr, Reserved) == 10 &&
                  offsetof(TRowAttr, WrapPos) == 12 && offsetof(TRowAttr, Style) == 14 &&
                  offsetof(TRowAttr, Dirty) == 15 && offsetof(TRowAttr, ColAttrs) == 16,
              "row record layout");

inline TRowAttr ZeroRowAttr() { return TRowAttr{0, 0, 0, 0, 0, 0, 0, 0}; }

struct TColAttr {
    TColor Color = 0;
    std::uint8_t Style = 0;
    std::uint8_t Marked = 0;  // 1: this byte is drawn in its own colour and style
};

class TColAttrList {
public:
    std::size_t Count() const { return items_.size(); }
    TColAttr& Item(std::size_t i);  // created (zeroed) on demand
    void Add(const TColAttr& a) { items_.push_back(a); }
    void Insert(std::size_t i, const TColAttr& a);
    void Delete(std::size_t i);
    void Clear() { items_.clear(); }
    void SetCount(std::size_t n) { items_.resize(n); }

private:
    std::vector<TColAttr> items_;
};

struct TBlkAttr {
    std::int32_t StartCol = 0;
    std::int32_t StartRow = 0;
    std::int32_t EndCol = 0;
    std::int32_t EndRow = 0;
    TColor Color = 0;
    std::uint8_t Style = 0;
};

class TBlkAttrList {
public:
    std::size_t Count() const { return items_.size(); }
    TBlkAttr& Item(std::size_t i);  // created (zeroed) on demand
    void Delete(std::size_t i);
    void Clear() { items_.clear(); }
    void SetCount(std::size_t n) { items_.resize(n); }

    // The nearest block start or end on the row at or after col; -10000 when there is none.
    int BlkBoundary(int col, int row) const;
    // The first block whose half-open range holds (row, col).
    bool BlkLookup(int col, int row, TColor& color, std::uint8_t& style) const;

private:
    std::vector<TBlkAttr> items_;
};

// One record per row, in step with the rows; each may own a per-character list.
class TAttrList {
public:
    std::size_t Count() const { return items_.size(); }
    TRowAttr& Item(std::size_t i);  // the list grows to i + 1 entries, new ones zeroed
    void Store(std::size_t i, const TRowAttr& a);
    void Add(const TRowAttr& a);
    void Insert(std::size_t i, const TRowAttr& a);
    void Delete(std::size_t i);  // releases the row's character list too
    void Clear() { items_.clear(); }
    void SetCount(std::size_t n) { items_.resize(n); }
    void WriteAll(std::ostream& out) const;

    // The row's character list or none.
    TColAttrList* ColAttrs(std::size_t i) const;
    TColAttrList& MakeColAttrs(std::size_t i);
    void SetColAttrs(std::size_t i, std::unique_ptr<TColAttrList> list);
    std::unique_ptr<TColAttrList> TakeColAttrs(std::size_t i);

private:
    struct TEntry {
        TRowAttr Rec = ZeroRowAttr();
        std::unique_ptr<TColAttrList> Cols;
    };
    TGapVector<TEntry> items_;
};
