// Lines drawn by the canvas against the same lines drawn by Qt's painter, and batched
// segments against one MoveTo/LineTo per segment: the pictures must match pixel for pixel
// whatever the pen, the pen mode, the clip and the segments' slopes and lengths.
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPen>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

using SegmentList = std::vector<std::pair<TPoint, TPoint>>;

constexpr int kWidth = 640;
constexpr int kHeight = 400;

// A picture with every pixel different, so that raster modes show what they combine.
void FillNoise(TBitmap& b, std::uint32_t seed) {
    std::mt19937 rng(seed);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.Canvas().SetPixel(x, y, static_cast<TColor>(rng() & 0xFFFFFF));
}

// Segments of every kind: short and long (0..2000 pixels), upright, slanted at all slopes,
// zero-length, partly or wholly outside the image, and runs joined end to start.
SegmentList RandomSegments(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> startX(-300, kWidth + 300), startY(-300, kHeight + 300);
    std::uniform_int_distribution<int> length(0, 2000), small(0, 6), kind(0, 9);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    SegmentList segments;
    TPoint last{kWidth / 2, kHeight / 2};
    for (int i = 0; i < count; ++i) {
        TPoint from = kind(rng) < 4 ? last : TPoint{startX(rng), startY(rng)};
        const int k = kind(rng);
        const int len = k < 5 ? small(rng) : length(rng);
        const double a = angle(rng);
        TPoint to{from.X + static_cast<int>(len * std::cos(a)),
                  from.Y + static_cast<int>(len * std::sin(a))};
        if (k == 7) to.X = from.X;  // upright
        if (k == 8) to.Y = from.Y;
        if (k == 9) to = TPoint{from.X + len / 4, from.Y - len / 4};  // exact diagonal
        segments.emplace_back(from, to);
        last = to;
    }
    return segments;
}

struct PenCase {
    const char* name;
    int width;
    TPenStyle style;
    TPenMode mode;
    TBrushStyle brush;
    bool clip;
};

const PenCase kPenCases[] = {
    {"solid copy", 1, psSolid, pmCopy, bsSolid, false},
    {"width 0 copy", 0, psSolid, pmCopy, bsClear, false},
    {"inside frame copy", 1, psInsideFrame, pmCopy, bsSolid, false},
    {"solid copy clipped", 1, psSolid, pmCopy, bsSolid, true},
    {"wide copy", 3, psSolid, pmCopy, bsSolid, false},
    {"xor", 1, psSolid, pmXor, bsSolid, false},
    {"not xor clipped", 1, psSolid, pmNotXor, bsSolid, true},
    {"merge pen not", 1, psSolid, pmMergePenNot, bsClear, false},
    {"not copy", 1, psSolid, pmNotCopy, bsSolid, false},
    {"nop", 1, psSolid, pmNop, bsSolid, false},
    {"dash on solid brush", 1, psDash, pmCopy, bsSolid, false},
    {"dot on clear brush", 1, psDot, pmCopy, bsClear, false},
    {"dash dot xor", 1, psDashDot, pmXor, bsSolid, false},
    {"dash dot dot", 0, psDashDotDot, pmCopy, bsSolid, true},
};

// Pixels that differ between two images of one size (the first few reported).
int DifferingPixels(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && ++differing <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") differs";
    return differing;
}

const TColor kColors[] = {clBlack, clRed, RGB(0x12, 0x9A, 0xE4), clWhite, RGB(200, 180, 20)};

// A canvas held against the painter: both start from the same noise and, when a clip is
// given, clip to the same rectangle; lines go to both, then the pictures are compared.
class TCanvasAgainstPainter {
public:
    TCanvasAgainstPainter(QSize size, std::uint32_t noiseSeed, const QRect* clip)
        : bitmap_(size.width(), size.height()), reference_(Noised(bitmap_, noiseSeed)), painter_(&reference_) {
        painter_.setRenderHint(QPainter::Antialiasing, false);
        if (!clip) return;
        bitmap_.Canvas().SetClipRect(TRect{clip->left(), clip->top(), clip->right() + 1, clip->bottom() + 1});
        painter_.setClipRect(*clip);
    }
    TCanvas& Canvas() { return bitmap_.Canvas(); }
    QPainter& Painter() { return painter_; }
    int DifferingPixelsAfterDrawing() {
        painter_.end();
        return DifferingPixels(bitmap_.Image(), reference_);
    }

private:
    static QImage Noised(TBitmap& b, std::uint32_t seed) {
        FillNoise(b, seed);
        return b.Image().copy();
    }
    TBitmap bitmap_;
    QImage reference_;
    QPainter painter_;
};

}  // namespace

TEST(CanvasSegments, BatchedSegmentsMatchOneLineToPerSegment) {
    std::mt19937 rng(20261216);
    for (const PenCase& pc : kPenCases) {
        SCOPED_TRACE(pc.name);
        TBitmap batched(kWidth, kHeight), single(kWidth, kHeight);
        FillNoise(batched, 7);
        FillNoise(single, 7);
        for (TBitmap* b : {&batched, &single}) {
            TCanvas& c = b->Canvas();
            c.Pen.Width = pc.width;
            c.Pen.Style = pc.style;
            c.Pen.Mode = pc.mode;
            c.Brush.Style = pc.brush;
            c.Brush.Color = RGB(30, 60, 90);
            if (pc.clip) c.SetClipRect(TRect{37, 21, kWidth - 50, kHeight - 33});
        }
        // Several calls with a colour each, like the lines of one indicator.
        for (TColor color : kColors) {
            const SegmentList segments = RandomSegments(rng, 80);
            batched.Canvas().Pen.Color = color;
            batched.Canvas().Segments(segments);
            TCanvas& c = single.Canvas();
            c.Pen.Color = color;
            for (const auto& [from, to] : segments) {
                c.MoveTo(from.X, from.Y);
                c.LineTo(to.X, to.Y);
            }
            EXPECT_EQ(single.Canvas().PenPos, batched.Canvas().PenPos);
        }
        EXPECT_EQ(0, DifferingPixels(batched.Image(), single.Image()));
    }
}

// On images the canvas does not write into itself the slanted segments of thin solid pens
// go to the painter in batches; the picture is still that of one LineTo per segment.
TEST(CanvasSegments, BatchesOnOtherImageFormatsMatchOneLineToPerSegment) {
    std::mt19937 rng(99);
    for (bool clipped : {false, true}) {
        SCOPED_TRACE(clipped ? "clipped" : "not clipped");
        QImage batchedImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        batchedImage.fill(0xFF204060u);
        QImage singleImage = batchedImage.copy();
        {
            TCanvas batched(&batchedImage), single(&singleImage);
            for (TCanvas* c : {&batched, &single})
                if (clipped) c->SetClipRect(TRect{37, 21, kWidth - 50, kHeight - 33});
            for (TColor color : kColors) {
                const SegmentList segments = RandomSegments(rng, 200);
                batched.Pen.Color = color;
                batched.Segments(segments);
                single.Pen.Color = color;
                for (const auto& [from, to] : segments) {
                    single.MoveTo(from.X, from.Y);
                    single.LineTo(to.X, to.Y);
                }
            }
        }
        EXPECT_EQ(0, DifferingPixels(batchedImage, singleImage));
    }
}

// Slanted one-pixel solid lines are the painter's own: a plain QPainter drawLine per
// segment (pen one pixel wide, flat ends, no antialiasing) gives the same picture, clipped
// or not, on images of several sizes.
TEST(CanvasLines, ThinSolidLinesMatchThePaintersLines) {
    std::mt19937 rng(4242);
    const QSize sizes[] = {QSize(kWidth, kHeight), QSize(1, 1), QSize(3, 700), QSize(1920, 1080)};
    for (const QSize& size : sizes) {
        for (bool clipped : {false, true}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height()
                                            << (clipped ? " clipped" : ""));
            const QRect clip(size.width() / 5, size.height() / 7, size.width() / 2 + 1,
                             size.height() / 2 + 1);
            TCanvasAgainstPainter both(size, 3, clipped ? &clip : nullptr);
            TCanvas& c = both.Canvas();
            QPainter& p = both.Painter();
            for (TColor color : kColors) {
                QPen pen(TColorToQColor(color));
                pen.setWidth(1);
                pen.setCapStyle(Qt::FlatCap);
                p.setPen(pen);
                c.Pen.Color = color;
                for (const auto& [from, to] : RandomSegments(rng, 120)) {
                    // Upright lines are the canvas's own fills (the start pixel drawn, as
                    // GDI does, where the painter draws the lower end).
                    if (from.X == to.X || from.Y == to.Y) continue;
                    c.MoveTo(from.X, from.Y);
                    c.LineTo(to.X, to.Y);
                    p.drawLine(QLineF(from.X, from.Y, to.X, to.Y));
                }
            }
            EXPECT_EQ(0, both.DifferingPixelsAfterDrawing());
        }
    }
}

// Upright lines of round-capped pens two and three pixels wide (the canvas fills them) and
// wider ones (stroked) against the painter's lines: every length, partly or wholly outside
// the image, clipped or not.
TEST(CanvasLines, WideUprightLinesMatchThePaintersLines) {
    std::mt19937 rng(977);
    std::uniform_int_distribution<int> x(-5, kWidth + 5), y(-40, kHeight + 40), length(-60, 60), far(-3000, 3000);
    for (int width : {2, 3, 4}) {
        for (bool clipped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "width " << width << (clipped ? " clipped" : ""));
            const QRect clip(70, 50, 301, 201);
            TCanvasAgainstPainter both(QSize(kWidth, kHeight), 5, clipped ? &clip : nullptr);
            TCanvas& c = both.Canvas();
            QPainter& p = both.Painter();
            c.Pen.Width = width;
            for (TColor color : kColors) {
                QPen pen(TColorToQColor(color));
                pen.setWidth(width);
                pen.setCapStyle(Qt::RoundCap);
                pen.setJoinStyle(Qt::RoundJoin);
                p.setPen(pen);
                c.Pen.Color = color;
                for (int i = 0; i < 300; ++i) {
                    const int at = x(rng), from = y(rng);
                    const int to = i % 10 == 0 ? far(rng) : from + length(rng);
                    c.MoveTo(at, from);
                    c.LineTo(at, to);
                    p.drawLine(QLineF(at, from, at, to));
                }
            }
            EXPECT_EQ(0, both.DifferingPixelsAfterDrawing());
        }
    }
}

// Dotted and dashed upright lines (the canvas writes those drawn down or to the right
// itself) against the painter's: a solid line in the brush colour under the gaps when the
// brush is solid, then the dashes, every pattern, start and length, clipped or not.
TEST(CanvasLines, DashedUprightLinesMatchThePaintersLines) {
    struct Pattern {
        TPenStyle style;
        QVector<qreal> dashes;
    };
    const Pattern patterns[] = {{psDot, {3, 3}}, {psDash, {18, 6}}, {psDashDot, {9, 6, 3, 6}},
                                {psDashDotDot, {9, 3, 3, 3, 3, 3}}};
    std::mt19937 rng(4646);
    std::uniform_int_distribution<int> x(-3, kWidth + 3), y(-60, kHeight + 60), length(-90, 90),
        far(-3000, 3000);
    for (const Pattern& pattern : patterns) {
        for (TBrushStyle brush : {bsSolid, bsClear}) {
            for (bool clipped : {false, true}) {
                SCOPED_TRACE(testing::Message() << "style " << int(pattern.style)
                                                << (brush == bsSolid ? " opaque" : " clear")
                                                << (clipped ? " clipped" : ""));
                const QRect clip(70, 50, 301, 201);
                TCanvasAgainstPainter both(QSize(kWidth, kHeight), 11, clipped ? &clip : nullptr);
                TCanvas& c = both.Canvas();
                QPainter& p = both.Painter();
                c.Pen.Style = pattern.style;
                c.Brush.Style = brush;
                for (TColor color : kColors) {
                    const TColor gapColor = RGB(30, 60, 90);
                    c.Pen.Color = color;
                    c.Brush.Color = gapColor;
                    QPen gapPen(TColorToQColor(gapColor));
                    gapPen.setWidth(1);
                    gapPen.setCapStyle(Qt::FlatCap);
                    QPen dashPen(TColorToQColor(color));
                    dashPen.setWidth(1);
                    dashPen.setCapStyle(Qt::FlatCap);
                    dashPen.setDashPattern(pattern.dashes);
                    for (int i = 0; i < 200; ++i) {
                        const bool vertical = i % 2 == 0;
                        const int at = vertical ? x(rng) : y(rng) % kHeight;
                        const int from = vertical ? y(rng) : x(rng) - 40;
                        const int to = i % 7 == 0 ? far(rng) : i % 11 == 0 ? 1000 : from + length(rng);
                        if (to == from) continue;  // the canvas leaves the lone end pixel out
                        const QLineF line = vertical ? QLineF(at, from, at, to) : QLineF(from, at, to, at);
                        c.MoveTo(static_cast<int>(line.x1()), static_cast<int>(line.y1()));
                        c.LineTo(static_cast<int>(line.x2()), static_cast<int>(line.y2()));
                        if (brush == bsSolid) {
                            p.setPen(gapPen);
                            p.drawLine(line);
                        }
                        p.setPen(dashPen);
                        p.drawLine(line);
                    }
                }
                EXPECT_EQ(0, both.DifferingPixelsAfterDrawing());
            }
        }
    }
}

// Lines that share end points (a polyline drawn as segments) keep each left-out end pixel
// left out only where the next segment does not draw it.
TEST(CanvasSegments, JoinedSegmentsDrawEachStartPixel) {
    TBitmap b(20, 20);
    TCanvas& c = b.Canvas();
    c.Segments({{TPoint{2, 2}, TPoint{10, 6}}, {TPoint{10, 6}, TPoint{4, 15}}});
    EXPECT_EQ(clBlack, c.GetPixel(2, 2));
    EXPECT_EQ(clBlack, c.GetPixel(10, 6));   // the second segment's start
    EXPECT_EQ(clWhite, c.GetPixel(4, 15));   // the last end is left out
    EXPECT_EQ((TPoint{4, 15}), c.PenPos);
}
