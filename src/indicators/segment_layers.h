#pragma once
// Lines of several colours drawn in one loop, queued per line (a slot) so that each line's
// segments reach the canvas together, with the pixels they get drawn one by one.
//
// Two slots' queued segments never share a pixel: before a segment is queued, every other
// slot holding a queued segment that may touch it is drawn. Drawing a slot early is then
// invisible (its pixels are no other queued segment's), and a pixel two lines share still
// ends in the colour of the segment drawn over it last. Within a slot the order does not
// matter: one colour, one pen.
#include "platform/canvas.h"  // TPoint

#include <cstdint>
#include <functional>
#include <vector>

class TSegmentLayers {
public:
    // drawSlot(slot) draws the slot's queued segments and empties its queue. margin: how
    // far a segment's pixels may reach past the box of its ends (the pen's width and more).
    TSegmentLayers(int32_t slotCount, int32_t margin, std::function<void(int32_t)> drawSlot);
    ~TSegmentLayers();
    TSegmentLayers(const TSegmentLayers&) = delete;
    TSegmentLayers& operator=(const TSegmentLayers&) = delete;

    // Call before queueing the segment from-to in `slot`: draws the other slots it may
    // touch, and notes it as queued.
    void Reserve(int32_t slot, TPoint from, TPoint to);
    // Draws every slot (before anything else is drawn on the canvas).
    void DrawAll();

private:
    struct TBox {
        int32_t Left, Top, Right, Bottom;
        int32_t RightSoFar;  // the rightmost Right of the slot's boxes up to this one
    };
    struct TSlot {
        std::vector<TBox> Boxes;
        TBox Union{};
        bool LeftInOrder = true;  // the boxes' left edges never fall
    };
    // Where the last search of one slot's segment among another slot's boxes ended.
    struct TCursor {
        size_t Begin = 0, End = 0;
    };
    void DrawSlot(int32_t slot);
    static bool Meet(const TBox& a, const TBox& b) {
        return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
    }

    int32_t margin_;
    std::function<void(int32_t)> drawSlot_;
    std::vector<TSlot> slots_;
    std::vector<TCursor> cursors_;  // [slot x slot count + other slot]
};
