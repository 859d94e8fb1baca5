#include "indicators/segment_layers.h"

#include <algorithm>

TSegmentLayers::TSegmentLayers(int32_t slotCount, int32_t margin,
                               std::function<void(int32_t)> drawSlot)
    : margin_(std::max(margin, 1)), drawSlot_(std::move(drawSlot)),
      slots_(static_cast<size_t>(std::max(slotCount, 0))),
      cursors_(slots_.size() * slots_.size()) {}

TSegmentLayers::~TSegmentLayers() {
    try {
        DrawAll();
    } catch (...) {
        // A loop that ends on a fault keeps what it drew.
    }
}

namespace {

// The first index from `from` on whose box fails `pred`, where pred holds for a leading
// run, found by walking from `hint` (where the last such search of a line ended: lines run
// left to right, so it moves little).
template <typename TBoxes, typename TPred>
size_t PartitionFrom(const TBoxes& boxes, size_t from, size_t hint, TPred pred) {
    size_t k = std::clamp(hint, from, boxes.size());
    while (k > from && !pred(boxes[k - 1])) --k;
    while (k < boxes.size() && pred(boxes[k])) ++k;
    return k;
}

}  // namespace

void TSegmentLayers::Reserve(int32_t slot, TPoint from, TPoint to) {
    const auto widen = [this](int32_t v, int32_t by) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t(v) + by, INT32_MIN, INT32_MAX));
    };
    TBox box{widen(std::min(from.X, to.X), -margin_), widen(std::min(from.Y, to.Y), -margin_),
             widen(std::max(from.X, to.X), margin_), widen(std::max(from.Y, to.Y), margin_), 0};
    slots_.at(static_cast<size_t>(slot));  // a slot of this set
    for (size_t other = 0; other < slots_.size(); ++other) {
        if (static_cast<int32_t>(other) == slot) continue;
        const TSlot& o = slots_[other];
        if (o.Boxes.empty() || !Meet(box, o.Union)) continue;
        // Lines run left to right: only the boxes from the first reaching past box.Left
        // on are looked at, and while the boxes' left edges keep in order, only those up to
        // the last starting before box.Right.
        TCursor& cursor = cursors_[static_cast<size_t>(slot) * slots_.size() + other];
        const size_t begin = cursor.Begin = PartitionFrom(
            o.Boxes, 0, cursor.Begin, [&box](const TBox& b) { return b.RightSoFar < box.Left; });
        const size_t end = cursor.End =
            o.LeftInOrder ? PartitionFrom(o.Boxes, begin, cursor.End,
                                          [&box](const TBox& b) { return b.Left <= box.Right; })
                          : o.Boxes.size();
        for (size_t b = begin; b < end; ++b) {
            if (Meet(box, o.Boxes[b])) {
                DrawSlot(static_cast<int32_t>(other));
                break;
            }
        }
    }
    TSlot& s = slots_.at(static_cast<size_t>(slot));
    if (s.Boxes.empty()) {
        s.Union = box;
        s.LeftInOrder = true;
        box.RightSoFar = box.Right;
    } else {
        s.LeftInOrder = s.LeftInOrder && s.Boxes.back().Left <= box.Left;
        s.Union.Left = std::min(s.Union.Left, box.Left);
        s.Union.Top = std::min(s.Union.Top, box.Top);
        s.Union.Right = std::max(s.Union.Right, box.Right);
        s.Union.Bottom = std::max(s.Union.Bottom, box.Bottom);
        box.RightSoFar = std::max(s.Boxes.back().RightSoFar, box.Right);
    }
    s.Boxes.push_back(box);
}

void TSegmentLayers::DrawSlot(int32_t slot) {
    TSlot& s = slots_[static_cast<size_t>(slot)];
    s.Boxes.clear();
    drawSlot_(slot);
}

void TSegmentLayers::DrawAll() {
    for (size_t slot = 0; slot < slots_.size(); ++slot)
        if (!slots_[slot].Boxes.empty()) DrawSlot(static_cast<int32_t>(slot));
}
