/*
 * Draws on small bitmaps with TCanvas and reads the result back pixel by pixel, pinning which
 * pixels lines, shapes, text, copies and raster modes touch. The tests mostly follow one path:
 * make a TBitmap, set Pen, Brush or Font on its canvas, draw, then compare single pixels with Px
 * or count changed ones with CountOther. Other tests cover resizing, copying, the change hook,
 * remembered text widths, devices without pixels, extreme coordinates and a file round trip. Each
 * test builds its own bitmaps, so none needs another to run first. Within a test the canvas keeps
 * its settings, pen position and picture, so later steps build on earlier ones.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <QPicture>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A white bitmap of the given size.
TBitmap White(int w, int h) { return TBitmap(w, h); }

TColor Px(TBitmap& b, int x, int y) { return b.Canvas().GetPixel(x, y); }

// Pixels of a rectangle (right and bottom exclusive) that are not `background`.
int CountOther(TBitmap& b, const TRect& r, TColor background) {
    // A position outside the bitmap reads as -1 and would count as different, so callers keep the
    // rectangle inside the image. An empty or inverted rectangle never enters the loops and gives
    // 0.
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (Px(b, x, y) != background) ++n;
    return n;
}

// A picture with every pixel different, to test raster operations on.
void FillPattern(TBitmap& b) {
    // Pixel (1, 0) gets RGB(7, 3, 5) and pixel (0, 1) gets RGB(1, 11, 5), so even neighbours
    // differ in more than one component.
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.Canvas().SetPixel(x, y, RGB(x * 7 + y, y * 11 + x * 3, (x ^ y) * 5));
}

}  // namespace

TEST(Canvas, ColorsAreBgrValuesAndConvertToQt) {
    EXPECT_EQ(0x0000FF, clRed);
    // Red sits in the low byte of a TColor, whereas a QRgb holds it above green and blue. Every
    // conversion therefore has to exchange the two ends.
    EXPECT_EQ(RGB(255, 0, 0), clRed);
    EXPECT_EQ(RGB(0, 0, 255), clBlue);
    EXPECT_EQ(255, GetBValue(clBlue));
    EXPECT_EQ(QColor(255, 0, 0), TColorToQColor(clRed));
    // Teal and olive are each other with red and blue swapped, so a conversion that forgot the
    // exchange would turn one into the other here and in the next check.
    EXPECT_EQ(qRgb(0, 128, 128), TColorToQRgb(clTeal));
    EXPECT_EQ(clOlive, QColorToTColor(QColor(128, 128, 0)));
    EXPECT_EQ(clPurple, QRgbToTColor(qRgb(128, 0, 128)));
    // ColorToRGB resolves system colours such as clBtnFace to real values and passes plain colours
    // such as clYellow through unchanged.
    EXPECT_EQ(RGB(240, 240, 240), ColorToRGB(clBtnFace));
    EXPECT_EQ(clWhite, ColorToRGB(clWindow));
    EXPECT_EQ(clYellow, ColorToRGB(clYellow));
    EXPECT_EQ(QColor(0, 0, 0), TColorToQColor(clWindowText));
}

TEST(Canvas, LineToLeavesOutTheEndPixelAndMovesThePen) {
    TBitmap b = White(20, 20);
    TCanvas& c = b.Canvas();
    c.MoveTo(2, 5);
    c.LineTo(8, 5);
    // The pen stops on the pixel that was left out, so a following LineTo paints it as its own
    // first pixel and a joined path has no gap and no doubled pixel.
    EXPECT_EQ((TPoint{8, 5}), c.PenPos);
    for (int x = 2; x < 8; ++x) EXPECT_EQ(clBlack, Px(b, x, 5)) << x;
    EXPECT_EQ(clWhite, Px(b, 8, 5));
    EXPECT_EQ(clWhite, Px(b, 1, 5));
    c.LineTo(8, 12);  // continues from the pen position, down
    for (int y = 5; y < 12; ++y) EXPECT_EQ(clBlack, Px(b, 8, y)) << y;
    EXPECT_EQ(clWhite, Px(b, 8, 12));
    c.MoveTo(10, 10);
    c.LineTo(15, 15);  // diagonal
    for (int i = 0; i < 5; ++i) EXPECT_EQ(clBlack, Px(b, 10 + i, 10 + i));
    EXPECT_EQ(clWhite, Px(b, 15, 15));
    // The first line covers x 2..7 (6 pixels), the second y 5..11 (7, with the corner the first
    // left out), the diagonal 10..14 (5). The total of 18 also shows that nothing else was
    // painted.
    EXPECT_EQ(6 + 7 + 5, CountOther(b, Rect(0, 0, 20, 20), clWhite));
}

TEST(Canvas, PenWidthStyleAndClearPen) {
    TBitmap b = White(40, 20);
    TCanvas& c = b.Canvas();
    c.Pen.Width = 3;
    c.MoveTo(5, 10);
    c.LineTo(30, 10);
    EXPECT_EQ(clBlack, Px(b, 15, 10));
    int rows = 0;
    // Adds one for each black pixel in column 15, which is far enough from both ends of the line
    // that their shape does not matter.
    for (int y = 0; y < 20; ++y) rows += Px(b, 15, y) == clBlack;
    EXPECT_EQ(3, rows);

    c.Pen.Width = 1;
    c.Pen.Style = psClear;
    c.MoveTo(0, 2);
    c.LineTo(39, 2);
    // A clear pen paints nothing but still moves the pen position, which code that chains LineTo
    // calls relies on.
    EXPECT_EQ((TPoint{39, 2}), c.PenPos);
    // Only rows 0..4 are counted, which keeps the thick line around row 10 out of the result.
    EXPECT_EQ(0, CountOther(b, Rect(0, 0, 40, 5), clWhite));
}

TEST(Canvas, DottedAndDashedPensPaintGapsInTheSolidBrushColour) {
    TBitmap b = White(40, 10);
    TCanvas& c = b.Canvas();
    c.Pen.Style = psDot;
    c.Pen.Color = clRed;
    // With a clear brush the gaps stay untouched; the second line below uses a solid brush and
    // gets them painted lime.
    c.Brush.Style = bsClear;
    c.MoveTo(0, 1);
    c.LineTo(36, 1);
    // Three on, three off, from the start of the line.
    for (int x = 0; x < 36; ++x)
        EXPECT_EQ((x / 3) % 2 == 0 ? clRed : clWhite, Px(b, x, 1)) << x;

    c.Brush.Style = bsSolid;
    c.Brush.Color = clLime;
    c.MoveTo(0, 3);
    c.LineTo(36, 3);
    for (int x = 0; x < 36; ++x)
        EXPECT_EQ((x / 3) % 2 == 0 ? clRed : clLime, Px(b, x, 3)) << x;
    EXPECT_EQ(clWhite, Px(b, 36, 3));

    // The dash pattern is 18 pixels on and 6 off: red at 0..17, lime at 18..23, red again from 24.
    // The pixels checked are those on either side of each change.
    c.Pen.Style = psDash;
    c.MoveTo(0, 5);
    c.LineTo(40, 5);
    EXPECT_EQ(clRed, Px(b, 0, 5));
    EXPECT_EQ(clRed, Px(b, 17, 5));
    EXPECT_EQ(clLime, Px(b, 18, 5));
    EXPECT_EQ(clLime, Px(b, 23, 5));
    EXPECT_EQ(clRed, Px(b, 24, 5));

    // Wider pens draw solid, as GDI's.
    c.Pen.Width = 2;
    c.Pen.Style = psDot;
    c.MoveTo(0, 8);
    c.LineTo(30, 8);
    // The first and last two pixels are left unchecked, so the test does not fix how a wide pen
    // shapes its ends.
    for (int x = 2; x < 28; ++x) EXPECT_EQ(clRed, Px(b, x, 8)) << x;
}

TEST(Canvas, RectangleFillsWithTheBrushAndOutlinesWithThePen) {
    TBitmap b = White(12, 10);
    TCanvas& c = b.Canvas();
    c.Pen.Color = clBlue;
    c.Brush.Color = clRed;
    c.Rectangle(2, 2, 8, 6);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            TColor want = clWhite;
            // Rectangle(2, 2, 8, 6) leaves out its right and bottom coordinates: it covers x 2..7
            // and y 2..5. The outer ring of that area belongs to the pen and the remaining 4 by 2
            // pixels to the brush.
            if (x >= 2 && x <= 7 && y >= 2 && y <= 5)
                want = (x == 2 || x == 7 || y == 2 || y == 5) ? clBlue : clRed;
            EXPECT_EQ(want, Px(b, x, y)) << x << "," << y;
        }
    }
    // Corners given the other way round make the same rectangle.
    TBitmap b2 = White(12, 10);
    b2.Canvas().Pen.Color = clBlue;
    b2.Canvas().Brush.Color = clRed;
    b2.Canvas().Rectangle(8, 6, 2, 2);
    // Comparing whole images covers the outline, the fill and the untouched surroundings in one
    // step.
    EXPECT_EQ(b.Image(), b2.Image());

    // A clear brush leaves the inside alone.
    c.Brush.Style = bsClear;
    c.Pen.Color = clBlack;
    c.Rectangle(1, 1, 11, 9);
    EXPECT_EQ(clBlack, Px(b, 1, 1));
    EXPECT_EQ(clBlack, Px(b, 10, 8));
    // Still red from the first rectangle, which shows that the larger, unfilled one did not paint
    // over it.
    EXPECT_EQ(clRed, Px(b, 4, 4));
    EXPECT_EQ(clWhite, Px(b, 11, 9));
}

TEST(Canvas, RectangleWithClearPenOrStyledPen) {
    TBitmap b = White(12, 10);
    TCanvas& c = b.Canvas();
    c.Pen.Style = psClear;  // GDI fills one pixel less then
    c.Brush.Color = clRed;
    c.Rectangle(2, 2, 8, 6);
    // The filled area is x 2..6 and y 2..4. A visible outline would have made it 6 by 4.
    EXPECT_EQ(5 * 3, CountOther(b, Rect(0, 0, 12, 10), clWhite));
    // The same count inside the expected area proves that all 15 pixels lie there and none
    // outside.
    EXPECT_EQ(15, CountOther(b, Rect(2, 2, 7, 5), clWhite));

    TBitmap d = White(40, 40);
    TCanvas& e = d.Canvas();
    e.Pen.Style = psDot;
    e.Pen.Color = clBlue;
    e.Brush.Style = bsClear;
    e.Rectangle(5, 5, 35, 30);
    // The top edge is 30 pixels long and three on, three off paints about 15 of them. The range of
    // 12 to 18 leaves open at which point of the pattern the edge begins.
    EXPECT_GE(CountOther(d, Rect(5, 5, 35, 6), clWhite), 12);  // dots along the top
    EXPECT_LE(CountOther(d, Rect(5, 5, 35, 6), clWhite), 18);
    EXPECT_EQ(clWhite, Px(d, 20, 20));
    EXPECT_EQ(0, CountOther(d, Rect(0, 30, 40, 40), clWhite));
    EXPECT_EQ(0, CountOther(d, Rect(35, 0, 40, 40), clWhite));
    // The whole outline has 2 * 30 + 2 * 23 = 106 pixels, roughly half of them painted, so more
    // than 40 can only be reached if the other sides are dotted as well.
    EXPECT_GT(CountOther(d, Rect(0, 0, 40, 40), clWhite), 40);

    TBitmap f = White(40, 40);
    TCanvas& g = f.Canvas();
    g.Pen.Width = 3;
    // An inside-frame pen puts its whole width within the rectangle. A 3 pixel outline centred on
    // the edge would spill into the strips that are required to stay white below.
    g.Pen.Style = psInsideFrame;
    g.Brush.Color = clYellow;
    g.Rectangle(5, 5, 35, 30);
    EXPECT_EQ(0, CountOther(f, Rect(0, 30, 40, 40), clWhite));
    EXPECT_EQ(0, CountOther(f, Rect(35, 0, 40, 40), clWhite));
    EXPECT_EQ(0, CountOther(f, Rect(0, 0, 5, 40), clWhite));
    EXPECT_EQ(clBlack, Px(f, 6, 20));
    EXPECT_EQ(clYellow, Px(f, 20, 20));
}

TEST(Canvas, FillRectFillsWithTheBrushOnlyRightAndBottomExclusive) {
    TBitmap b = White(10, 10);
    TCanvas& c = b.Canvas();
    c.Brush.Color = clGreen;
    c.Pen.Color = clRed;
    c.FillRect(Rect(1, 1, 4, 3));
    EXPECT_EQ(6, CountOther(b, Rect(0, 0, 10, 10), clWhite));
    // The total over the bitmap and the total over 3 by 2 pixels are both 6, so the rectangle is
    // full and nothing lies beside it. The red pen leaves no outline.
    EXPECT_EQ(6, CountOther(b, Rect(1, 1, 4, 3), clWhite));
    EXPECT_EQ(clGreen, Px(b, 3, 2));
    EXPECT_EQ(clWhite, Px(b, 4, 2));
    EXPECT_EQ(clWhite, Px(b, 3, 3));
    c.FillRect(Rect(8, 8, 6, 6));  // inverted: nothing
    c.Brush.Style = bsClear;
    c.FillRect(Rect(5, 5, 9, 9));  // clear brush: nothing
    c.Pen.Mode = pmXor;            // pen mode does not apply to FillRect
    c.Brush.Style = bsSolid;
    c.Brush.Color = clBlue;
    c.FillRect(Rect(0, 9, 2, 10));
    // White xor blue would be yellow, so plain blue shows that the fill replaced the pixel.
    EXPECT_EQ(clBlue, Px(b, 0, 9));
    // Six green pixels from the first call and two blue ones from the last; the inverted rectangle
    // and the clear brush added none.
    EXPECT_EQ(8, CountOther(b, Rect(0, 0, 10, 10), clWhite));
    c.FillRect(Rect(-100000000, -5, 100000000, 1));  // far coordinates are clipped
    // Of the rows -5..0 only row 0 lies in the image, and it must be filled to its last column.
    EXPECT_EQ(clBlue, Px(b, 9, 0));
}

TEST(Canvas, EllipsePolygonPolylineStayInTheirBounds) {
    TBitmap b = White(30, 30);
    TCanvas& c = b.Canvas();
    c.Pen.Color = clBlack;
    c.Brush.Color = clYellow;
    c.Ellipse(2, 3, 14, 11);  // x 2..13, y 3..10
    EXPECT_EQ(0, CountOther(b, Rect(0, 0, 30, 3), clWhite));
    EXPECT_EQ(0, CountOther(b, Rect(0, 0, 2, 30), clWhite));
    EXPECT_EQ(0, CountOther(b, Rect(14, 0, 30, 12), clWhite));
    EXPECT_EQ(0, CountOther(b, Rect(0, 11, 30, 12), clWhite));
    EXPECT_EQ(clYellow, Px(b, 8, 7));
    // These four points lie on the outermost column or row of each side, so the outline has to
    // reach its bounds as well as stay within them.
    EXPECT_EQ(clBlack, Px(b, 2, 7));
    EXPECT_EQ(clBlack, Px(b, 13, 7));
    EXPECT_EQ(clBlack, Px(b, 8, 3));
    EXPECT_EQ(clBlack, Px(b, 8, 10));

    c.Brush.Color = clAqua;
    c.Polygon({Point(15, 15), Point(28, 15), Point(15, 28)});
    EXPECT_EQ(clAqua, Px(b, 18, 18));
    // This point is on the side from the last corner back to the first, which Polygon draws
    // although the caller does not repeat the first corner.
    EXPECT_EQ(clBlack, Px(b, 15, 20));
    EXPECT_EQ(clBlack, Px(b, 20, 15));
    EXPECT_EQ(clWhite, Px(b, 27, 27));

    c.Pen.Color = clRed;
    c.Polyline({Point(2, 20), Point(10, 20), Point(10, 27)});
    EXPECT_EQ(clRed, Px(b, 2, 20));
    // The inner corner is painted: only the very last point of a Polyline is left out, not the end
    // of each segment.
    EXPECT_EQ(clRed, Px(b, 10, 20));
    EXPECT_EQ(clRed, Px(b, 10, 26));
    EXPECT_EQ(clWhite, Px(b, 10, 27));  // the last pixel is left out
    EXPECT_EQ(clWhite, Px(b, 5, 24));   // not filled, not closed
}

TEST(Canvas, XorDrawnTwiceRestoresThePictureExactly) {
    TBitmap b = White(64, 48);
    FillPattern(b);
    // The copy owns its pixels, so the drawing that follows cannot change what the result is
    // compared with.
    const QImage before = b.Image().copy();
    TCanvas& c = b.Canvas();
    // Every pen and brush setting that matters is assigned inside the lambda, because both passes
    // must paint identical pixels with identical colours. Then (p xor c) xor c gives p again, and
    // since xor does not depend on order, shapes may overlap freely.
    auto drawAll = [&c] {
        c.Pen.Mode = pmXor;
        c.Pen.Color = RGB(0x5A, 0xC3, 0x3C);
        c.Brush.Color = RGB(0x81, 0x18, 0xE7);
        c.Brush.Style = bsSolid;
        c.Pen.Width = 1;
        c.Pen.Style = psSolid;
        c.MoveTo(1, 1);
        c.LineTo(60, 40);
        c.LineTo(60, 2);  // meets the previous line at its end
        c.LineTo(1, 1);
        c.Rectangle(5, 5, 30, 25);
        c.Ellipse(20, 10, 50, 40);
        c.Polygon({Point(10, 30), Point(40, 44), Point(3, 46), Point(45, 28)});  // crossed
        c.Polyline({Point(0, 47), Point(63, 0), Point(63, 47), Point(30, 20)});
        c.Pen.Style = psDot;  // gaps in the brush colour, also combined
        c.MoveTo(0, 20);
        c.LineTo(64, 20);
        c.Pen.Style = psSolid;
        c.Pen.Width = 3;
        c.MoveTo(2, 44);
        c.LineTo(50, 8);
        c.Arc(8, 8, 56, 40, 56, 24, 8, 24);
        c.Pen.Width = 1;
    };
    drawAll();
    // Guards against an empty success: if nothing had been drawn at all, the comparison after the
    // second pass would hold too.
    EXPECT_NE(before, b.Image());
    drawAll();
    EXPECT_EQ(before, b.Image());
}

TEST(Canvas, XorAndNotXorCombinePenAndScreen) {
    TBitmap b = White(20, 10);
    TCanvas& c = b.Canvas();
    c.Pen.Mode = pmXor;
    c.Pen.Color = clRed;
    c.MoveTo(0, 1);
    c.LineTo(10, 1);
    // In BGR values 0xFFFFFF xor 0x0000FF is 0xFFFF00, which is aqua.
    EXPECT_EQ(clAqua, Px(b, 3, 1));  // white xor red
    EXPECT_EQ(clWhite, Px(b, 10, 1));

    c.Pen.Mode = pmNotXor;
    c.Pen.Color = clBlack;
    c.MoveTo(0, 3);
    c.LineTo(10, 3);
    EXPECT_EQ(clBlack, Px(b, 3, 3));  // not (white xor black)
    c.MoveTo(0, 3);
    c.LineTo(10, 3);
    EXPECT_EQ(clWhite, Px(b, 3, 3));  // drawn twice: back again
    c.Pen.Color = clRed;
    c.MoveTo(0, 4);
    c.LineTo(10, 4);
    // The inverse of 0xFFFF00 is 0x0000FF: on a white background pmNotXor shows the pen's own
    // colour, yet a second drawing still takes it away.
    EXPECT_EQ(clRed, Px(b, 3, 4));  // not (white xor red)

    c.Pen.Mode = pmNot;
    c.MoveTo(0, 6);
    c.LineTo(5, 6);
    // pmNot inverts the picture and ignores the pen colour, which is still red here.
    EXPECT_EQ(clBlack, Px(b, 0, 6));
    c.Pen.Mode = pmNop;
    c.MoveTo(0, 7);
    c.LineTo(5, 7);
    EXPECT_EQ(clWhite, Px(b, 0, 7));
    c.Pen.Mode = pmMask;
    c.Pen.Color = clYellow;
    c.MoveTo(0, 8);
    c.LineTo(5, 8);
    // pmMask keeps the bits that pen and picture share: white and yellow give yellow (0x00FFFF),
    // and the lime pen below reduces that to 0x00FF00.
    EXPECT_EQ(clYellow, Px(b, 0, 8));
    c.Pen.Color = clLime;
    c.MoveTo(0, 8);
    c.LineTo(5, 8);
    EXPECT_EQ(clLime, Px(b, 0, 8));  // yellow and lime
}

TEST(Canvas, XorFilledShapeCombinesEachPixelOnce) {
    // The grabbed-point mark: pen and brush in (background xor red), drawn with pmXor,
    // shows a pure red disc over the background, outline included.
    const TColor background = RGB(0x20, 0x40, 0x60);
    TBitmap b(30, 30);
    TCanvas& c = b.Canvas();
    c.Brush.Color = background;
    c.FillRect(Rect(0, 0, 30, 30));
    c.Pen.Mode = pmXor;
    // Xor with the background cancels it: background xor (background xor red) leaves red. A pixel
    // combined by both the fill and the outline would fall back to the background colour, which is
    // why each may be touched only once.
    c.Pen.Color = background ^ clRed;
    c.Brush.Color = background ^ clRed;
    c.Ellipse(5, 5, 16, 16);
    int red = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            TColor p = Px(b, x, y);
            // A blended edge pixel would be neither of the two colours, so this also demands hard
            // edges.
            EXPECT_TRUE(p == background || p == clRed) << x << "," << y;
            red += p == clRed;
        }
    // A disc 11 pixels across has an area of about 95, so 60 is a loose lower bound; a bare
    // outline would not reach it.
    EXPECT_GT(red, 60);
    EXPECT_EQ(clRed, Px(b, 10, 10));
    // The leftmost outline pixel, which would show the background if the fill had also covered it.
    EXPECT_EQ(clRed, Px(b, 5, 10));
    c.Ellipse(5, 5, 16, 16);
    EXPECT_EQ(0, CountOther(b, Rect(0, 0, 30, 30), background));
}

TEST(Canvas, PixelsReadAndWriteInsideTheImageOnly) {
    TBitmap b = White(5, 4);
    TCanvas& c = b.Canvas();
    c.SetPixel(2, 3, clPurple);
    EXPECT_EQ(clPurple, c.GetPixel(2, 3));
    c.Pixels(0, 0) = clTeal;
    // Pixels returns something that can be assigned to and converted to a colour; the cast asks
    // for the colour, so that TColor values are compared.
    EXPECT_EQ(clTeal, static_cast<TColor>(c.Pixels(0, 0)));
    // -1 marks a position outside the image. Reads there answer with it and writes are ignored, so
    // callers need no bounds check of their own.
    EXPECT_EQ(-1, c.GetPixel(-1, 0));
    EXPECT_EQ(-1, c.GetPixel(5, 0));
    EXPECT_EQ(-1, c.GetPixel(0, 4));
    EXPECT_EQ(-1, static_cast<TColor>(c.Pixels(100000, -100000)));
    c.SetPixel(5, 0, clRed);
    c.SetPixel(-1, -1, clRed);
    c.SetPixel(0, 2147483647, clRed);
    // Only the two valid writes, at (2, 3) and (0, 0), may have left a trace.
    EXPECT_EQ(2, CountOther(b, Rect(0, 0, 5, 4), clWhite));

    TBitmap empty;
    EXPECT_EQ(0, empty.Width());
    EXPECT_EQ(-1, empty.Canvas().GetPixel(0, 0));
    empty.Canvas().LineTo(10, 10);  // nothing to draw on: nothing happens
    empty.Canvas().TextOut(0, 0, "abc");
    // Text is measured and the pen moved even without a single pixel to paint, so layout code gets
    // the same positions on an empty bitmap.
    EXPECT_EQ((TPoint{empty.Canvas().TextWidth("abc"), 0}), empty.Canvas().PenPos);
}

TEST(Canvas, TextOutWritesCp932TextWithItsTopLeftAtThePoint) {
    TBitmap b = White(120, 40);
    TCanvas& c = b.Canvas();
    EXPECT_EQ(9, c.Font.Size);
    const std::string text = "日本語あ";
    const int w = c.TextWidth(text), h = c.TextHeight(text);
    EXPECT_GT(c.TextWidth("あ"), c.TextWidth("a"));
    EXPECT_GT(c.TextWidth("a"), 0);
    EXPECT_EQ(c.TextWidth("あ") * 4, w);  // full-width characters of a full-width face
    // 9 points at 96 dots per inch are 9 * 96 / 72 = 12 pixels, the least height expected; the
    // upper limit leaves room for the face's line spacing.
    EXPECT_GE(h, 12);
    EXPECT_LE(h, 16);
    c.Font.Color = clRed;
    c.Brush.Style = bsClear;
    c.TextOut(10, 5, text);
    // After text the pen stands at the right end of the cell, on the same top line. The empty
    // string below moves it to the given point itself.
    EXPECT_EQ((TPoint{10 + w, 5}), c.PenPos);
    c.TextOut(3, 4, "");
    EXPECT_EQ((TPoint{3, 4}), c.PenPos);
    int inside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            bool painted = Px(b, x, y) != clWhite;
            // The measured width and height are taken as the exact cell: a glyph pixel outside it
            // fails the test, so TextOut and the two measuring calls have to agree.
            bool inCell = x >= 10 && x < 10 + w && y >= 5 && y < 5 + h;
            if (!inCell) {
                EXPECT_FALSE(painted) << x << "," << y;
            }
            inside += painted;
        }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(clRed, QColorToTColor(TColorToQColor(c.Font.Color)));

    // An opaque background in the brush colour fills the text cell.
    c.Brush.Style = bsSolid;
    c.Brush.Color = clYellow;
    c.TextOut(10, 22, "a");
    EXPECT_EQ(clYellow, Px(b, 10, 22));
    // The last column and row of the cell belong to the background, and the next column no longer
    // does. The height measured for the Japanese text applies because the font is the same.
    EXPECT_EQ(clYellow, Px(b, 10 + c.TextWidth("a") - 1, 22 + h - 1));
    EXPECT_EQ(clWhite, Px(b, 10 + c.TextWidth("a"), 22));

    c.Font.Size = 12;
    EXPECT_GT(c.TextHeight("A"), h);

    // Windows' Japanese faces map to the installed ones; unknown faces fall back.
    c.Font.Size = 9;
    // Measured with the default face, so the next check requires the named face to lead to a font
    // of the same width.
    const int wa = c.TextWidth("あ");
    c.Font.Name = "ＭＳ ゴシック";
    EXPECT_EQ(wa, c.TextWidth("あ"));
    c.Font.Name = "No Such Face";
    EXPECT_GT(c.TextWidth("あ"), c.TextWidth("a"));
}

// Text widths are remembered per font and device: measured again and again in mixed faces,
// sizes, styles and resolutions (more fonts and texts than are kept at once), every width
// is the one a thread that never measured before finds.
TEST(Canvas, RememberedTextWidthsAreThoseMeasuredAfresh) {
    struct Font {
        const char* name;
        int size;
        TFontStyles style;
    };
    const Font fonts[] = {{"ＭＳ ゴシック", 9, 0}, {"ＭＳ ゴシック", 8, 0}, {"ＭＳ ゴシック", 9, fsBold},
                          {"ＭＳ Ｐゴシック", 9, 0}, {"ＭＳ Ｐゴシック", 14, fsItalic}, {"ＭＳ 明朝", 12, 0}};
    std::vector<std::string> texts = {"1", "12", "2026", "(-35)", "W", "iiii", "日経平均", "ｶｲﾘ率"};
    for (int i = 0; i < 2500; ++i) texts.push_back(std::to_string(i * 7));
    QImage printerPage(200, 100, QImage::Format_RGB32);
    printerPage.setDotsPerMeterX(11811);  // 300 dpi
    printerPage.setDotsPerMeterY(11811);
    auto measureAll = [&](std::vector<int>& widths) {
        TBitmap screen(100, 50);
        TCanvas printer(&printerPage, 300);
        for (std::size_t t = 0; t < texts.size(); ++t) {
            for (std::size_t f = 0; f < std::size(fonts); ++f) {
                // The first 21 texts go through all six fonts. Later ones are measured only where
                // t + f is a multiple of 5, one or two fonts each: t = 21 takes font 4, t = 25
                // takes fonts 0 and 5. That keeps the run short while still visiting thousands of
                // pairs.
                if (t > 20 && (t + f) % 5 != 0) continue;
                // Screen and printer alternate for the same text and font, so a width remembered
                // without regard to the device would be handed to the wrong one at once.
                for (TCanvas* c : {&screen.Canvas(), &printer}) {
                    c->Font.Name = fonts[f].name;
                    c->Font.Size = fonts[f].size;
                    c->Font.Style = fonts[f].style;
                    widths.push_back(c->TextWidth(texts[t]));
                }
            }
        }
    };
    std::vector<int> remembered, again, fresh;
    measureAll(remembered);
    measureAll(again);
    // Joining at once makes sure that fresh is complete before it is compared and that the two
    // threads never use the shared page image at the same time.
    std::thread([&] { measureAll(fresh); }).join();
    EXPECT_EQ(remembered, fresh);
    EXPECT_EQ(again, fresh);
    // The first two entries are the same text in the same font, measured on the screen and then at
    // 300 dpi.
    EXPECT_NE(remembered[0], remembered[1]);  // the printer's resolution counts
}

TEST(Canvas, TurnedTextRunsUpward) {
    TBitmap b = White(40, 80);
    TCanvas& c = b.Canvas();
    c.Brush.Style = bsClear;
    // 900 stands for a quarter turn, in tenths of a degree.
    c.Font.Orientation = 900;
    const int w = c.TextWidth("ABC"), h = c.TextHeight("ABC");
    c.TextOut(10, 70, "ABC");
    // The text starts at (10, 70) and runs up, so its measured width now extends along y from 70 -
    // w to 70 and its height along x from 10. The measurements themselves are those of the
    // unturned text.
    EXPECT_GT(CountOther(b, Rect(10, 70 - w, 10 + h, 70), clWhite), 10);
    EXPECT_EQ(0, CountOther(b, Rect(0, 71, 40, 80), clWhite));
    EXPECT_EQ(0, CountOther(b, Rect(0, 0, 10, 80), clWhite));
}

TEST(Canvas, TextWidthsKeptPerFontMatchAFreshMeasurement) {
    // An image canvas keeps the widths it measured; a canvas on the image as a plain
    // device measures every time. Texts and fonts in an order that revisits each pair.
    QImage image(10, 10, QImage::Format_RGB32);
    TBitmap b = White(10, 10);
    TCanvas& kept = b.Canvas();
    // The cast passes the image as a general paint device, so that this canvas takes the path
    // without remembered widths.
    TCanvas fresh(static_cast<QPaintDevice*>(&image), 96);
    struct TFontCase {
        const char* Name;
        int Size;
        TFontStyles Style;
    };
    const TFontCase fonts[] = {{"ＭＳ ゴシック", 9, 0}, {"ＭＳ ゴシック", 20, 0}, {"ＭＳ ゴシック", 9, fsBold},
                               {"No Such Face", 9, 0}, {"ＭＳ Ｐゴシック", 9, 0}};
    const std::string texts[] = {"1234567", "始値   ", "W", "WW", " 12,345.6"};
    std::vector<int> first;
    for (int round = 0; round < 2; ++round) {
        size_t n = 0;
        for (const TFontCase& f : fonts)
            for (const std::string& t : texts) {
                for (TCanvas* c : {&kept, &fresh}) {
                    c->Font.Name = f.Name;
                    c->Font.Size = f.Size;
                    c->Font.Style = f.Style;
                }
                const int w = kept.TextWidth(t);
                EXPECT_EQ(fresh.TextWidth(t), w) << f.Name << " " << f.Size << " " << t;
                // n numbers the 25 pairs of font and text in the same order in both rounds, so
                // first[n] is the width the same pair had when it was measured for the first time.
                if (round == 0) first.push_back(w);
                else EXPECT_EQ(first[n], w);
                ++n;
            }
    }
    // Replacing the whole font and changing only its size are two ways to make remembered widths
    // stale; both have to be noticed before the next measurement.
    kept.Font = TFont{};
    EXPECT_GT(kept.TextWidth("WW"), kept.TextWidth("W"));
    kept.Font.Size = 20;
    const int wide = kept.TextWidth("W");
    kept.Font.Size = 9;
    EXPECT_GT(wide, kept.TextWidth("W"));
}

TEST(Canvas, BlankTextPaintsItsBackgroundAndTheLinesOfItsFont) {
    TBitmap b = White(80, 60);
    TCanvas& c = b.Canvas();
    const int w = c.TextWidth("    "), h = c.TextHeight("    ");
    // An assertion that stops the test, since the bounds derived from w further down mean little
    // for a width near zero.
    ASSERT_GT(w, 4);
    c.Font.Color = clRed;
    c.Brush.Style = bsClear;
    c.TextOut(2, 2, "    ");
    EXPECT_EQ(0, CountOther(b, Rect(0, 0, 80, 60), clWhite));
    EXPECT_EQ((TPoint{2 + w, 2}), c.PenPos);
    c.Font.Style = fsUnderline;
    c.TextOut(2, 2, "    ");
    // The underline runs below blanks too, so blank text cannot simply be skipped; half the width
    // is the least it has to paint.
    EXPECT_GT(CountOther(b, Rect(2, 2, 2 + w, 2 + h), clWhite), w / 2);
    c.Font.Style = 0;
    c.Brush.Style = bsSolid;
    c.Brush.Color = clYellow;
    c.TextOut(2, 30, "    ");
    // Exactly w * h pixels means that the cell is filled without holes and that nothing is painted
    // around it.
    EXPECT_EQ(w * h, CountOther(b, Rect(0, 30, 80, 60), clWhite));
    EXPECT_EQ(clYellow, Px(b, 2 + w - 1, 30 + h - 1));
    // Spaces after the text leave its glyphs where they stand.
    for (const std::string text : {"始値", "H-L", "ﾎﾞﾘﾝU1", "1,234"}) {
        TBitmap with = White(80, 20), without = White(80, 20);
        for (TBitmap* t : {&with, &without}) t->Canvas().Brush.Style = bsClear;
        with.Canvas().TextOut(3, 2, text + "     ");
        without.Canvas().TextOut(3, 2, text);
        EXPECT_TRUE(with.Image() == without.Image()) << text;
        // Two empty pictures would be equal as well, so this makes sure that the text was drawn.
        EXPECT_GT(CountOther(with, Rect(0, 0, 80, 20), clWhite), 3) << text;
    }
    // A colour change alone keeps the font, and the next text takes the new colour.
    c.Brush.Style = bsClear;
    c.Font.Color = clBlue;
    c.TextOut(40, 30, "A");
    int blue = 0, red = 0;
    for (int y = 30; y < 60; ++y)
        for (int x = 40; x < 80; ++x) {
            const TColor p = Px(b, x, y);
            // The margin of 60 ignores white and grey, whose red and blue are alike, and still
            // counts softened edge pixels of a glyph.
            blue += GetBValue(p) > GetRValue(p) + 60;
            red += GetRValue(p) > GetBValue(p) + 60;
        }
    EXPECT_GT(blue, 3);
    EXPECT_EQ(0, red);
}

TEST(Canvas, CopyRectCopiesScalesMirrorsAndCopiesWithinOneImage) {
    TBitmap src = White(4, 4);
    src.Canvas().SetPixel(0, 0, clRed);
    src.Canvas().SetPixel(3, 0, clBlue);
    src.Canvas().SetPixel(1, 2, clLime);

    TBitmap dst = White(16, 16);
    TCanvas& c = dst.Canvas();
    c.CopyRect(Rect(0, 0, 4, 4), src.Canvas(), Rect(0, 0, 4, 4));
    EXPECT_EQ(clRed, Px(dst, 0, 0));
    EXPECT_EQ(clBlue, Px(dst, 3, 0));
    EXPECT_EQ(clLime, Px(dst, 1, 2));

    // Each source pixel becomes a block of 2 by 2: (x, y) goes to (8 + 2x, 8 + 2y), so blue at (3,
    // 0) lands at (14, 8) and lime at (1, 2) at (10, 12).
    c.CopyRect(Rect(8, 8, 16, 16), src.Canvas(), Rect(0, 0, 4, 4));  // twice the size
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            EXPECT_EQ(clRed, Px(dst, 8 + dx, 8 + dy));
            EXPECT_EQ(clBlue, Px(dst, 14 + dx, 8 + dy));
            EXPECT_EQ(clLime, Px(dst, 10 + dx, 12 + dy));
        }
    // The white neighbour of the red pixel stays pure white: enlarging repeats pixels and does not
    // blend them.
    EXPECT_EQ(clWhite, Px(dst, 10, 8));

    // A left edge greater than the right one flips the copy: source column x arrives at 3 - x, so
    // red moves from 0 to 3 and blue from 3 to 0.
    c.CopyRect(Rect(4, 0, 0, 4) /* mirrored */, src.Canvas(), Rect(0, 0, 4, 4));
    EXPECT_EQ(clBlue, Px(dst, 0, 0));
    EXPECT_EQ(clRed, Px(dst, 3, 0));

    // Within one image, overlapping: the source is read before it is overwritten.
    c.MoveTo(0, 6);
    c.LineTo(6, 6);
    // The line covers x 0..5; moved two to the right it covers 2..7, and together with the part
    // left in place 0..7 is black.
    c.CopyRect(Rect(2, 6, 8, 7), c, Rect(0, 6, 6, 7));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(clBlack, Px(dst, x, 6)) << x;

    // Draw and StretchDraw of a whole bitmap.
    c.Draw(12, 0, src);
    EXPECT_EQ(clRed, Px(dst, 12, 0));
    EXPECT_EQ(clBlue, Px(dst, 15, 0));
    c.StretchDraw(Rect(0, 0, 8, 8), src);
    EXPECT_EQ(clRed, Px(dst, 1, 1));
    EXPECT_EQ(clBlue, Px(dst, 7, 0));
}

TEST(Canvas, FloodFillFillsTheSurfaceOrUpToTheBorder) {
    TBitmap b = White(20, 20);
    TCanvas& c = b.Canvas();
    c.Brush.Style = bsClear;
    c.Rectangle(2, 2, 12, 12);
    c.Brush.Style = bsSolid;
    c.Brush.Color = clRed;
    // fsSurface spreads over connected pixels that have the given colour, here the white inside of
    // the frame.
    c.FloodFill(5, 5, clWhite, fsSurface);
    EXPECT_EQ(clRed, Px(b, 5, 5));
    EXPECT_EQ(clRed, Px(b, 10, 10));
    EXPECT_EQ(clBlack, Px(b, 2, 5));
    EXPECT_EQ(clWhite, Px(b, 15, 15));
    // The frame occupies 2..11, which leaves 3..10 inside: 8 by 8 pixels, all of them red.
    EXPECT_EQ(64, CountOther(b, Rect(3, 3, 11, 11), clWhite));

    c.Brush.Color = clBlue;
    c.FloodFill(15, 15, clBlack, fsBorder);  // everything outside the black frame
    EXPECT_EQ(clBlue, Px(b, 0, 0));
    EXPECT_EQ(clBlue, Px(b, 19, 19));
    // fsBorder would run over any colour but black, so the red area survives only because the
    // frame around it is closed.
    EXPECT_EQ(clRed, Px(b, 5, 5));
    c.FloodFill(5, 5, clBlue, fsSurface);  // the seed does not have the colour: nothing
    EXPECT_EQ(clRed, Px(b, 5, 5));
}

TEST(Canvas, ArcDrawsCounterClockwiseFromStartToEndRadial) {
    TBitmap b = White(60, 60);
    TCanvas& c = b.Canvas();
    // The centre is (30, 30); the start radial points right to (50, 30) and the end radial left to
    // (10, 30). Counter-clockwise from right to left leads over the top.
    c.Arc(10, 10, 50, 50, 50, 30, 10, 30);  // the upper half
    EXPECT_GT(CountOther(b, Rect(0, 0, 60, 30), clWhite), 40);
    // Rows 30 and 31 are left out of both counts, since the ends of the arc may touch them.
    EXPECT_EQ(0, CountOther(b, Rect(0, 32, 60, 60), clWhite));
}

TEST(Canvas, BitmapsResizeCopyAndStaySafeWhilePainting) {
    TBitmap b(10, 10);
    b.Canvas().Brush.Color = clRed;
    b.Canvas().FillRect(Rect(0, 0, 10, 10));  // painter active
    b.SetSize(20, 15);                        // ends it, keeps the picture
    EXPECT_EQ(20, b.Width());
    EXPECT_EQ(15, b.Height());
    EXPECT_EQ(clRed, Px(b, 9, 9));
    // Newly gained area to the right and below is white, the same as in a new bitmap.
    EXPECT_EQ(clWhite, Px(b, 10, 9));
    EXPECT_EQ(clWhite, Px(b, 5, 14));
    // The brush is not set again: its red has to survive the resize together with the picture.
    b.Canvas().FillRect(Rect(15, 0, 20, 5));
    EXPECT_EQ(clRed, Px(b, 19, 0));

    TBitmap copy = b;  // deep: drawing on one leaves the other
    copy.Canvas().SetPixel(0, 0, clBlue);
    copy.Canvas().FillRect(Rect(0, 1, 1, 2));
    EXPECT_EQ(clRed, Px(b, 0, 0));
    EXPECT_EQ(clBlue, Px(copy, 0, 0));
    // The copy also takes over the drawing settings, so it can be painted on without setting them
    // up again.
    EXPECT_EQ(clRed, copy.Canvas().Brush.Color);

    TBitmap moved = std::move(copy);
    EXPECT_EQ(clBlue, Px(moved, 0, 0));
    moved.SetSize(-5, 3);
    // A negative size is taken as nothing, and drawing afterwards has to be harmless.
    EXPECT_EQ(0, moved.Width());
    moved.Canvas().Rectangle(0, 0, 5, 5);  // nothing to draw on
}

// Whoever shows a bitmap hears once that its picture changes, by any kind of drawing, until
// the picture is read again; the hook stays with its bitmap when pictures move in.
TEST(Canvas, ChangeHookTellsOncePerChangeUntilThePictureIsRead) {
    TBitmap shown(20, 20);
    int told = 0;
    shown.SetChangeHook([&told] { ++told; });
    // Most entries draw more than once in a row, so a hook that fired for every call would be told
    // more than once.
    const std::vector<std::pair<const char*, std::function<void(TCanvas&)>>> changes = {
        {"line", [](TCanvas& c) { c.MoveTo(0, 0); c.LineTo(10, 10); c.LineTo(10, 0); }},
        {"fill", [](TCanvas& c) { c.FillRect(0, 0, 5, 5); }},
        {"text", [](TCanvas& c) { c.TextOut(1, 1, "12"); }},
        {"pixels", [](TCanvas& c) { c.SetPixel(1, 1, clRed); c.SetPixel(2, 1, clRed); }},
        {"flood", [](TCanvas& c) { c.Brush.Color = clBlue; c.FloodFill(15, 15, clWhite, fsSurface); }},
    };
    for (const auto& [name, draw] : changes) {
        SCOPED_TRACE(name);
        // Reading the picture makes the hook ready again. Without it the change from the previous
        // round would still be outstanding and the next drawing would go unreported.
        shown.Image();
        told = 0;
        draw(shown.Canvas());
        EXPECT_EQ(1, told);
    }
    shown.Image();
    told = 0;
    shown.SetSize(30, 30);
    EXPECT_EQ(1, told);
    shown.Image();
    TBitmap other(5, 5);
    shown = std::move(other);
    // One call from the resize and one from the move, because told is not reset in between.
    EXPECT_EQ(2, told);
    EXPECT_EQ(5, shown.Width());
    other.Image();
    other.Canvas().SetPixel(0, 0, clRed);  // the picture moved out tells no one
    EXPECT_EQ(2, told);
    shown.SetChangeHook(nullptr);
    shown.Canvas().SetPixel(0, 0, clRed);
    EXPECT_EQ(2, told);
}

TEST(Canvas, DrawsOnOtherPaintDevicesWithoutPixelAccess) {
    // A printer or PDF writer has no pixels to combine: raster modes draw like copy.
    QPicture picture;
    TBitmap source = White(4, 4);
    source.Canvas().SetPixel(1, 1, clRed);
    {
        TCanvas c(&picture, 96);
        c.Brush.Color = clWhite;
        c.FillRect(Rect(0, 0, 40, 20));
        c.Pen.Mode = pmXor;
        c.Pen.Color = clBlue;
        c.MoveTo(0, 10);
        c.LineTo(40, 10);
        c.Pen.Mode = pmCopy;
        c.Draw(30, 0, source);
        c.Font.Color = clBlack;
        c.TextOut(2, 0, "表");
        EXPECT_EQ(-1, c.GetPixel(1, 1));
        c.FloodFill(1, 1, clWhite, fsSurface);
        // The recording has to be finished before the picture can be played back further down.
        c.EndPaint();
    }
    TBitmap b = White(40, 20);
    // Plays the recording straight onto the bitmap's image, bypassing its canvas; the painter is
    // ended before any pixel is read.
    QPainter p(const_cast<QImage*>(&b.Image()));
    p.drawPicture(0, 0, picture);
    p.end();
    // Xor on the white fill would have given yellow, so blue confirms that the line was drawn as a
    // plain copy.
    EXPECT_EQ(clBlue, Px(b, 25, 10));
    // The red source pixel (1, 1) drawn at offset (30, 0).
    EXPECT_EQ(clRed, Px(b, 31, 1));
    EXPECT_GT(CountOther(b, Rect(2, 0, 20, 9), clWhite), 10);
}

TEST(Canvas, FarCoordinatesAreClippedNotOverflowed) {
    TBitmap b = White(20, 20);
    TCanvas& c = b.Canvas();
    // The smallest int is written as a subtraction because the literal 2147483648 does not fit an
    // int.
    c.MoveTo(-2147483647 - 1, 10);
    c.LineTo(2147483647, 10);
    EXPECT_EQ(clBlack, Px(b, 0, 10));
    EXPECT_EQ(clBlack, Px(b, 19, 10));
    // From here on the calls only have to return. Right minus left exceeds an int in several of
    // these shapes, so sizes cannot be computed in plain int before clipping.
    c.Rectangle(-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647);
    c.Ellipse(-2147483647 - 1, 5, 2147483647, 2147483647);
    c.Polygon({Point(-2147483647 - 1, 0), Point(2147483647, 19), Point(0, 2147483647)});
    c.Polyline({Point(-2147483647 - 1, 0), Point(2147483647, 19), Point(0, 2147483647)});
    c.TextOut(2147483647, 0, "abc");
    c.CopyRect(Rect(-2147483647 - 1, 0, 2147483647, 20), c, Rect(0, 0, 20, 20));
    c.Arc(-2147483647 - 1, 0, 2147483647, 20, 0, 0, 1, 1);
    SUCCEED();
}

// Renders a small chart-like picture; with CANVAS_SAMPLE_PNG set it is saved there for
// looking at (the test run itself leaves no file behind).
TEST(Canvas, SamplePicture) {
    TBitmap b(360, 200);
    TCanvas& c = b.Canvas();
    c.Brush.Color = RGB(0, 0, 64);
    c.FillRect(Rect(0, 0, 360, 200));
    c.Pen.Color = clGray;
    c.Pen.Style = psDot;
    for (int y = 40; y < 200; y += 40) {
        c.MoveTo(0, y);
        c.LineTo(360, y);
    }
    c.Pen.Style = psSolid;
    for (int i = 0; i < 40; ++i) {
        int x = 10 + i * 8;
        // The multipliers and remainders give a scattered but repeatable series, with open between
        // 100 and 140 and close between 97 and 143. For i = 0: open 100, close 97, high 89, low
        // 106. Smaller y is higher on the picture, so this close lies above its open and the
        // candle is red.
        int open = 120 + ((i * 37) % 41) - 20, close = 120 + ((i * 53) % 47) - 23;
        int high = std::min(open, close) - 8 - i % 5, low = std::max(open, close) + 6 + i % 7;
        TColor color = close < open ? clRed : clAqua;
        c.Pen.Color = color;
        c.MoveTo(x + 2, high);
        c.LineTo(x + 2, low);
        c.Brush.Color = color;
        // The body is 5 pixels wide, x to x + 4, with the wick in its middle column. The added 1
        // makes up for the exclusive bottom edge, so a candle with equal open and close still
        // shows one row.
        c.Rectangle(x, std::min(open, close), x + 5, std::max(open, close) + 1);
    }
    c.Pen.Color = clYellow;
    c.Pen.Width = 2;
    c.MoveTo(10, 150);
    for (int i = 1; i < 40; ++i) c.LineTo(10 + i * 8, 150 - (i * i) % 60);
    c.Pen.Width = 1;
    c.Brush.Color = clLime;
    c.Ellipse(300, 20, 340, 50);
    c.Brush.Style = bsClear;
    c.Font.Color = clWhite;
    c.Font.Style = fsBold;
    c.TextOut(8, 6, "日経平均 12,345円 (Ｑｕｅｌｂａ)");
    c.Font.Style = 0;
    c.Brush.Style = bsSolid;
    c.Brush.Color = clNavy;
    c.Font.Color = clYellow;
    c.TextOut(8, 176, "移動平均線 25日");
    c.Brush.Style = bsClear;
    c.Font.Orientation = 900;
    c.Font.Color = clSilver;
    c.TextOut(340, 190, "出来高");
    c.Font.Orientation = 0;
    // The crosshair inverts what lies under it: the background RGB(0, 0, 64) turns into RGB(255,
    // 255, 191). Where the two lines cross, the second undoes the first.
    c.Pen.Mode = pmXor;
    c.Pen.Color = clWhite;
    c.MoveTo(180, 0);
    c.LineTo(180, 200);
    c.MoveTo(0, 100);
    c.LineTo(360, 100);
    c.Pen.Mode = pmCopy;
    EXPECT_NE(clBlack, Px(b, 180, 50));

    if (const char* out = std::getenv("CANVAS_SAMPLE_PNG")) {
        fs::create_directories(fs::path(out).parent_path());
        EXPECT_TRUE(b.SaveToFile(out));
    }
    // Saving and loading round trip through a temporary file.
    fs::path tmp = fs::temp_directory_path() / "quelba_canvas_test.bmp";
    // Stops the test if saving fails, since the comparison below needs the file.
    ASSERT_TRUE(b.SaveToFile(tmp));
    TBitmap loaded;
    ASSERT_TRUE(loaded.LoadFromFile(tmp));
    EXPECT_EQ(b.Image(), loaded.Image());
    fs::remove(tmp);
    // With the file gone, loading has to report failure through its result.
    EXPECT_FALSE(loaded.LoadFromFile(tmp));
}
